#include "KWebSocketClientGeneric.h"

#include "KSSLStream.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLockedValue.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "core/KURL.h"
#include "crypto/KBase64.h"
#include "crypto/KRandomStream.h"
#include "crypto/KSHA.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyInfo.h"
#include "net/KSocket.h"
#include "net/KSocketConnector.h"
#include "net/KSocketInputStream.h"
#include "streams/KByteReader.h"

#include <cstring>
#include <ctime>

namespace {

const char kModule[] = "KWebSocketClient";
const char kAcceptGUID[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
const uint64_t kMaximumHeader = 16384;

enum : uint8_t { OpContinuation = 0, OpText = 1, OpBinary = 2, OpClose = 8, OpPing = 9, OpPong = 10 };

double monotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void randomBytes(void* bytes, uint64_t length) {
    uint64_t count = 0;
    KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    if (!random || random->read(bytes, length, &count) != KResultOK || count != length) {
        // The mask only keeps proxies from reading frames as requests; it is no secret.
        uint8_t* out = static_cast<uint8_t*>(bytes);
        for (uint64_t i = 0; i < length; ++i)
            out[i] = uint8_t(std::rand());
    }
}

std::string text(KString* string) { return string ? std::string(string->UTF8String()) : std::string(); }

// The host as a name or an address, without the brackets of an IPv6 literal.
std::string bareHost(KString* host) {
    std::string h = text(host);
    if (h.size() > 2 && h.front() == '[' && h.back() == ']')
        return h.substr(1, h.size() - 2);
    return h;
}

// Path and query of the URL as written, "/" when it has none.
std::string requestTarget(KURL* url) {
    std::string whole = text(url->absoluteString());
    std::string::size_type scheme = whole.find("://");
    std::string::size_type slash = scheme == std::string::npos ? std::string::npos : whole.find('/', scheme + 3);
    std::string::size_type query = scheme == std::string::npos ? std::string::npos : whole.find('?', scheme + 3);
    std::string::size_type start = slash < query ? slash : query;
    std::string target = start == std::string::npos ? "/" : whole.substr(start);
    std::string::size_type fragment = target.find('#');
    if (fragment != std::string::npos)
        target.erase(fragment);
    if (target.empty() || target[0] == '?')
        target.insert(0, "/");
    return target;
}

bool hasToken(const std::string& value, const char* token) {
    std::string lower;
    for (char c : value)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(token) != std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Output

KWebSocketOutputStream::KWebSocketOutputStream(KOutputStream* transport) : m_transport(transport), m_generation(0) {}

KResult KWebSocketOutputStream::write(const void* bytes, uint64_t length) {
    return writeFrame(OpBinary, bytes, length);
}

KResult KWebSocketOutputStream::writeFrame(uint8_t opcode, const void* bytes, uint64_t length) {
    if (!bytes && length > 0)
        return KResultInvalidArguments;
    std::string frame;
    frame += char(0x80 | opcode);
    if (length < 126) {
        frame += char(0x80 | length);
    } else if (length <= 0xFFFF) {
        frame += char(0x80 | 126);
        frame += char(length >> 8);
        frame += char(length & 0xFF);
    } else {
        frame += char(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((length >> shift) & 0xFF);
    }
    uint8_t mask[4];
    randomBytes(mask, sizeof mask);
    frame.append(reinterpret_cast<const char*>(mask), sizeof mask);
    const std::string::size_type start = frame.size();
    frame.append(static_cast<const char*>(bytes), length);
    for (uint64_t i = 0; i < length; ++i)
        frame[start + i] = char(uint8_t(frame[start + i]) ^ mask[i & 3]);
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_transport->write(frame.data(), frame.size());
}

KResult KWebSocketOutputStream::writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                                           KAsyncWriteCompletion* completion) {
    if (!runLoop)
        return KResultInvalidArguments;
    const KResult result = write(bytes, length);
    uint64_t generation;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_completion = completion;
        generation = ++m_generation;
    }
    runLoop->performSelector(kBind(this, &KWebSocketOutputStream::finishAsync, generation, result), false);
    return KResultOK;
}

void KWebSocketOutputStream::finishAsync(uint64_t generation, KResult result) {
    KSmartPtr<KAsyncWriteCompletion> completion;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (generation != m_generation)
            return;
        completion = std::move(m_completion);
        m_completion = nullptr;
    }
    if (completion)
        completion->perform(this, result);
}

void KWebSocketOutputStream::cancelWriteAsync() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_completion = nullptr;
    ++m_generation;
}

void KWebSocketOutputStream::cancel() {
    KOutputStream::cancel();
    m_transport->cancel();
}

// ---------------------------------------------------------------------------------------------
// Input

KWebSocketInputStream::KWebSocketInputStream(KInputStream* transport, KData* leftover, KSocket* socket,
                                             KWebSocketOutputStream* output)
    : m_transport(transport),
      m_socket(socket),
      m_output(output),
      m_socketInput(socket ? KSmartPtr<KInputStream>(KSocketInputStream::inputStreamWithSocket(socket)) : nullptr),
      m_payloadStart(0),
      m_end(KResultOK) {
    if (leftover && leftover->length() > 0)
        m_raw.assign(static_cast<const char*>(leftover->bytes()), leftover->length());
}

KResult KWebSocketInputStream::decodeFrames() {
    for (;;) {
        if (m_raw.size() < 2)
            return KResultNoData;
        const uint8_t first = uint8_t(m_raw[0]);
        const uint8_t second = uint8_t(m_raw[1]);
        uint64_t length = second & 0x7F;
        uint64_t offset = 2;
        if (length == 126) {
            if (m_raw.size() < 4)
                return KResultNoData;
            length = KByteReader(m_raw.data(), m_raw.size()).u16beAt(2);
            offset = 4;
        } else if (length == 127) {
            if (m_raw.size() < 10)
                return KResultNoData;
            length = KByteReader(m_raw.data(), m_raw.size()).u64beAt(2);
            offset = 10;
        }
        const bool masked = (second & 0x80) != 0;
        if (length > kMaximumMessage) {
            logMessage(kModule, this, kLogDebug, "frame of %llu bytes refused",
                       static_cast<unsigned long long>(length));
            return KResultFail;
        }
        const uint64_t maskOffset = offset;
        if (masked)
            offset += 4;
        if (m_raw.size() < offset + length)
            return KResultNoData;
        std::string payload = m_raw.substr(offset, length);
        if (masked)
            for (uint64_t i = 0; i < length; ++i)
                payload[i] = char(uint8_t(payload[i]) ^ uint8_t(m_raw[maskOffset + (i & 3)]));
        m_raw.erase(0, offset + length);
        switch (first & 0x0F) {
        case OpContinuation:
        case OpText:
        case OpBinary:
            if (m_payload.size() - m_payloadStart + payload.size() > kMaximumMessage)
                return KResultFail;
            m_payload += payload;
            break;
        case OpPing:
            m_output->writeFrame(OpPong, payload.data(), payload.size());
            break;
        case OpPong:
            break;
        case OpClose:
            m_output->writeFrame(OpClose, payload.data(), payload.size() >= 2 ? 2 : 0);
            return KResultEndOfStream;
        default:
            logMessage(kModule, this, kLogDebug, "unknown opcode %d", first & 0x0F);
            return KResultFail;
        }
    }
}

KResult KWebSocketInputStream::fill() {
    if (m_payload.size() > m_payloadStart)
        return KResultOK;
    if (m_end != KResultOK)
        return m_end;
    for (;;) {
        KResult decoded = decodeFrames();
        if (m_payload.size() > m_payloadStart)
            return KResultOK;
        if (decoded != KResultNoData) {
            m_end = decoded;
            return decoded;
        }
        char chunk[16384];
        uint64_t count = 0;
        KResult result = m_transport->read(chunk, sizeof chunk, &count);
        if (result == KResultNoData)
            return KResultNoData;
        if (result != KResultOK) {
            m_end = result;
            return result;
        }
        m_raw.append(chunk, count);
    }
}

KResult KWebSocketInputStream::waitForData(double timeout) {
    const double deadline = monotonicSeconds() + timeout;
    for (;;) {
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (isCancelled())
                return KResultCancelled;
            KResult result = fill();
            if (result != KResultNoData)
                return result;
        }
        const double left = deadline - monotonicSeconds();
        if (left <= 0)
            return KResultNoData;
        KResult waited = m_transport->waitForData(left);
        if (waited != KResultOK && waited != KResultNoData)
            return waited;
    }
}

KResult KWebSocketInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (length)
        *length = 0;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultCancelled;
    KResult result = fill();
    if (result != KResultOK)
        return result;
    uint64_t available = m_payload.size() - m_payloadStart;
    uint64_t count = available < capacity ? available : capacity;
    std::memcpy(buffer, m_payload.data() + m_payloadStart, count);
    m_payloadStart += count;
    if (m_payloadStart == m_payload.size()) {
        m_payload.clear();
        m_payloadStart = 0;
    }
    if (length)
        *length = count;
    return KResultOK;
}

KSmartPtr<MRunLoopSource> KWebSocketInputStream::runLoopSource() {
    return m_socketInput ? m_socketInput->runLoopSource() : m_transport->runLoopSource();
}

void KWebSocketInputStream::cancel() {
    KInputStream::cancel();
    m_transport->cancel();
}

KSmartPtr<KSocket> KWebSocketInputStream::socket() { return m_socket; }

// ---------------------------------------------------------------------------------------------
// Client

KWebSocketClientGeneric::KWebSocketClientGeneric() : m_cancelled(false) {}

KWebSocketClientGeneric::~KWebSocketClientGeneric() = default;

void KWebSocketClientGeneric::setProxy(KProxyInfo* proxy) { kSetLockedValue(m_mutex, m_proxy, proxy); }

void KWebSocketClientGeneric::setHeaders(KDictionary* headers) { kSetLockedValue(m_mutex, m_headers, headers); }

KSmartPtr<KURL> KWebSocketClientGeneric::url() { return kLockedValue(m_mutex, m_url); }

KSmartPtr<KInputStream> KWebSocketClientGeneric::inputStream() { return kLockedValue(m_mutex, m_input); }

KSmartPtr<KOutputStream> KWebSocketClientGeneric::outputStream() { return kLockedValue(m_mutex, m_output); }

KResult KWebSocketClientGeneric::connect(KRunLoop* runLoop, KURL* url, KWebSocketClientCompletion* completion) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!runLoop || !url || !url->scheme() || !url->host() || m_thread)
        return KResultInvalidArguments;
    if (!url->scheme()->isEqual(KSTR("ws")) && !url->scheme()->isEqual(KSTR("wss")))
        return KResultNotSupported;
    m_url = url;
    m_runLoop = runLoop;
    m_completion = completion;
    m_connector = KSocketConnector::connector();
    m_thread = KThread::threadWithSelector(kBind(this, &KWebSocketClientGeneric::run), "KWebSocketClient", true);
    if (!m_thread)
        return KResultFail;
    m_thread->start();
    return KResultOK;
}

void KWebSocketClientGeneric::cancel() {
    KSmartPtr<KSocketConnector> connector;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_cancelled = true;
        m_completion = nullptr;
        connector = m_connector;
        input = m_input;
        output = m_output;
    }
    if (connector) {
        connector->cancel();
        if (KSmartPtr<KSocket> socket = connector->socket())
            socket->close();
        if (KSmartPtr<KInputStream> raw = connector->inputStream())
            raw->cancel();
    }
    if (input)
        input->cancel();
    if (output)
        output->cancel();
}

void KWebSocketClientGeneric::run() {
    KSmartPtr<KWebSocketClientGeneric> self(this);
    const KResult result = upgrade();
    KSmartPtr<KRunLoop> loop;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return;
        loop = m_runLoop;
    }
    loop->performSelector(kBind(this, &KWebSocketClientGeneric::finish, result), false);
}

void KWebSocketClientGeneric::finish(KResult result) {
    KSmartPtr<KWebSocketClientCompletion> completion;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return;
        completion = std::move(m_completion);
        m_completion = nullptr;
    }
    if (completion)
        completion->perform(this, result);
}

KResult KWebSocketClientGeneric::upgrade() {
    KSmartPtr<KURL> url;
    KSmartPtr<KProxyInfo> proxy;
    KSmartPtr<KDictionary> headers;
    KSmartPtr<KSocketConnector> connector;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        url = m_url;
        proxy = m_proxy;
        headers = m_headers;
        connector = m_connector;
    }
    const bool secure = url->scheme()->isEqual(KSTR("wss"));
    const std::string host = bareHost(url->host());
    KSmartPtr<KString> hostString = KString::stringWithUTF8String(host.c_str());
    KSmartPtr<KNumber> portNumber = url->port();
    const int64_t port = portNumber ? portNumber->longLongValue() : (secure ? 443 : 80);
    connector->setProxy(proxy);
    KResult result =
        connector->connectSynchronously(KHostEndpoint::endpointWithHost(hostString, port), nullptr, kTimeout);
    if (result != KResultOK) {
        logMessage(kModule, this, kLogDebug, "connect to %s:%lld failed %d", host.c_str(), static_cast<long long>(port),
                   result);
        return result;
    }
    KSmartPtr<KInputStream> input = connector->inputStream();
    KSmartPtr<KOutputStream> output = connector->outputStream();
    if (!input || !output)
        return KResultFail;
    input->setTimeout(kTimeout);
    output->setTimeout(kTimeout);
    if (secure) {
        KSmartPtr<KSSLStream> tls(kQueryClass<KSSLStream>(
            KClassFactory::shared()->createInstance(false, KSSLStream_statics::typeNameVal, 0)));
        if (!tls || tls->initialize(input, output, hostString, 0) != KResultOK)
            return KResultFail;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            m_tls = tls;
        }
        result = tls->handshake();
        if (result != KResultOK) {
            KSmartPtr<KString> reason = tls->trustFailureReason();
            logMessage(kModule, this, kLogDebug, "TLS handshake failed %d %K", result,
                       static_cast<KObject*>(reason.get()));
            return result;
        }
        input = tls->sslInput();
        output = tls->sslOutput();
        input->setTimeout(kTimeout);
    }

    uint8_t nonce[16];
    randomBytes(nonce, sizeof nonce);
    const std::string key = text(base64EncodeBytes(nonce, sizeof nonce));
    std::string request = "GET " + requestTarget(url) + " HTTP/1.1\r\nHost: ";
    request += text(url->host());
    if (KURL::textNamesPort(url->absoluteString()))
        request += ":" + std::to_string(port);
    request += "\r\nUpgrade: websocket\r\nSec-WebSocket-Key: " + key +
               "\r\nSec-WebSocket-Version: 13\r\nConnection: Upgrade\r\n";
    if (headers) {
        KSmartPtr<KMutableArray> names = headers->allKeys();
        for (uint64_t i = 0; names && i < names->count(); ++i) {
            KSmartPtr<KString> name = names->stringAtIndex(i);
            KSmartPtr<KString> value = name ? headers->stringForKey(name) : nullptr;
            const std::string n = text(name), v = text(value);
            // A header cannot carry a line break of its own into the request.
            if (n.empty() || n.find_first_of("\r\n:") != std::string::npos ||
                v.find_first_of("\r\n") != std::string::npos)
                continue;
            request.append(n).append(": ").append(v).append("\r\n");
        }
    }
    request += "\r\n";
    result = output->write(request.data(), request.size());
    if (result != KResultOK)
        return result;

    std::string response;
    std::string::size_type end;
    while ((end = response.find("\r\n\r\n")) == std::string::npos) {
        if (response.size() > kMaximumHeader)
            return KResultFail;
        result = input->waitForData(kTimeout);
        if (result != KResultOK)
            return result == KResultNoData ? KResultTimeout : result;
        char chunk[4096];
        uint64_t count = 0;
        result = input->read(chunk, sizeof chunk, &count);
        if (result == KResultNoData)
            continue;
        if (result != KResultOK)
            return result;
        response.append(chunk, count);
    }
    const std::string head = response.substr(0, end);
    const std::string rest = response.substr(end + 4);
    if (head.compare(0, 9, "HTTP/1.1 ") != 0 || head.compare(9, 3, "101") != 0) {
        logMessage(kModule, this, kLogDebug, "upgrade refused: %s", head.substr(0, head.find("\r\n")).c_str());
        return KResultFail;
    }
    // Sec-WebSocket-Accept must be the key's digest; Upgrade and Connection must name the switch.
    KSmartPtr<KSHA> sha = KSHA::sha1();
    const std::string proof = key + kAcceptGUID;
    sha->update(proof.data(), proof.size());
    const std::string expected = text(base64EncodeData(sha->digest()));
    bool accepted = false, upgraded = false, connection = false;
    std::string::size_type line = head.find("\r\n");
    while (line != std::string::npos) {
        std::string::size_type next = head.find("\r\n", line + 2);
        std::string field = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
        line = next;
        std::string::size_type colon = field.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = field.substr(0, colon);
        std::string value = field.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(0, 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (hasToken(name, "sec-websocket-accept") && name.size() == 20)
            accepted = value == expected;
        else if (hasToken(name, "upgrade") && name.size() == 7)
            upgraded = hasToken(value, "websocket");
        else if (hasToken(name, "connection") && name.size() == 10)
            connection = hasToken(value, "upgrade");
    }
    if (!accepted || !upgraded || !connection) {
        logMessage(kModule, this, kLogDebug, "upgrade answer not valid");
        return KResultFail;
    }
    KSmartPtr<KWebSocketOutputStream> messages = kNew<KWebSocketOutputStream>(output);
    KSmartPtr<KWebSocketInputStream> payload = kNew<KWebSocketInputStream>(
        input, KData::dataWithBytes(rest.data(), rest.size()), connector->socket(), messages);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return KResultCancelled;
    m_input = payload;
    m_output = messages;
    return KResultOK;
}
