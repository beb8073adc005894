#include "net/KProxyClients.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyInfo.h"

#include <strings.h>

#include <string>

namespace {

const char* orNull(KString* text) { return text ? KString::UTF8String(text) : nullptr; }

}  // namespace

KHandshakingProxyClient::~KHandshakingProxyClient() { stopReading(); }

bool KHandshakingProxyClient::typeIsOneOf(KProxyInfo* proxy, const char* const* types) {
    if (!proxy || !proxy->type())
        return false;
    const char* type = KString::UTF8String(proxy->type());
    if (!type)
        return false;
    for (; *types; ++types)
        if (::strcasecmp(type, *types) == 0)
            return true;
    return false;
}

KResult KHandshakingProxyClient::begin(KInputStream* input, KOutputStream* output, KHostEndpoint* target, KString* user,
                                       KString* password) {
    if (!input || !output || !target || !target->host())
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_input = input;
    m_output = output;
    m_open = false;
    const char* host = KString::UTF8String(target->host());
    m_handshake = makeHandshake(target, user, password);
    if (!host || !m_handshake)
        return KResultInvalidArguments;
    if (KResult error = m_handshake->error())
        return error;
    return sendPending();
}

KResult KHandshakingProxyClient::sendPending() {
    std::string& pending = m_handshake->pendingOutput();
    if (pending.empty())
        return KResultOK;
    const KResult r = m_output->write(pending.data(), pending.size());
    pending.clear();
    return r;
}

KResult KHandshakingProxyClient::connectSynchronously(KString*, KInputStream* input, KOutputStream* output,
                                                      KHostEndpoint* target, KString* user, KString* password) {
    if (KResult r = begin(input, output, target, user, password))
        return r;
    for (;;) {
        uint8_t byte = 0;
        uint64_t count = 0;
        const KResult r = input->readFully(&byte, 1, &count);
        if (r != KResultOK)
            // The proxy closing before its answer is complete is a refusal without a reason.
            return r == KResultEndOfStream ? KResultProxyConnectFailed : r;
        KLocker<KRecursiveMutex> lock(m_mutex);
        const KProxyHandshake::Status status = m_handshake->feed(byte);
        if (status == KProxyHandshake::Failed)
            return m_handshake->error();
        if (KResult w = sendPending())
            return w;
        if (status == KProxyHandshake::Open) {
            m_open = true;
            return KResultOK;
        }
    }
}

KResult KHandshakingProxyClient::connectAsynchronously(KRunLoop* runLoop, KString*, KInputStream* input,
                                                       KOutputStream* output, KHostEndpoint* target, KString* user,
                                                       KString* password, KProxyClientCompletion* completion) {
    if (!runLoop || !completion)
        return KResultInvalidArguments;
    if (KResult r = begin(input, output, target, user, password))
        return r;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_source = input->runLoopSource();
    if (!m_source)
        return KResultNotSupported;
    m_runLoop = runLoop;
    m_completion = completion;
    const KResult r =
        runLoop->addSource(kdetail::fullObject(m_source.get()), kSelector(this, &KHandshakingProxyClient::readable),
                           KRunLoopSourceRead, "KProxyClient");
    if (r < 0) {
        m_source = nullptr;
        m_runLoop = nullptr;
        m_completion = nullptr;
    }
    return r;
}

void KHandshakingProxyClient::readable(KObject*, uint32_t) {
    KSmartPtr<KHandshakingProxyClient> self(this);
    KResult result = KResultOK;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_completion || !m_handshake)
            return;
        for (;;) {
            uint8_t byte = 0;
            uint64_t count = 0;
            const KResult r = m_input->read(&byte, 1, &count);
            if (r == KResultNoData)
                return;
            if (r != KResultOK) {
                result = r == KResultEndOfStream ? KResultProxyConnectFailed : r;
                break;
            }
            const KProxyHandshake::Status status = m_handshake->feed(byte);
            if (status == KProxyHandshake::Failed) {
                result = m_handshake->error();
                break;
            }
            if (KResult w = sendPending()) {
                result = w;
                break;
            }
            if (status == KProxyHandshake::Open) {
                m_open = true;
                break;
            }
        }
    }
    complete(result);
}

void KHandshakingProxyClient::stopReading() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_source && m_runLoop)
        m_runLoop->removeSource(kdetail::fullObject(m_source.get()), KRunLoopSourceRead);
    m_source = nullptr;
    m_runLoop = nullptr;
}

void KHandshakingProxyClient::complete(KResult result) {
    KSmartPtr<KProxyClientCompletion> completion;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        stopReading();
        completion = m_completion;
        m_completion = nullptr;
    }
    if (result < 0)
        logMessage("KProxyClient", this, kLogDebug, "proxy handshake failed with %d", int(result));
    if (completion)
        completion->perform(this, result);
}

void KHandshakingProxyClient::cancelAsynchronousConnect() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_completion = nullptr;
    stopReading();
}

KSmartPtr<KInputStream> KHandshakingProxyClient::inputStream() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_open ? m_input : nullptr;
}

KSmartPtr<KOutputStream> KHandshakingProxyClient::outputStream() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_open ? m_output : nullptr;
}

void KHandshakingProxyClient::cancel() {
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        input = m_input;
        output = m_output;
    }
    if (input)
        input->cancel();
    if (output)
        output->cancel();
}

bool KHTTPProxyClient::supportsProxy(KProxyInfo* proxy) {
    static const char* const kTypes[] = {"http", "https", nullptr};
    return typeIsOneOf(proxy, kTypes);
}

std::unique_ptr<KProxyHandshake> KHTTPProxyClient::makeHandshake(KHostEndpoint* target, KString* user,
                                                                 KString* password) {
    return std::unique_ptr<KProxyHandshake>(
        new KHTTPConnectHandshake(KString::UTF8String(target->host()), target->port(), orNull(user), orNull(password)));
}

bool KSocksProxyClient::supportsProxy(KProxyInfo* proxy) {
    static const char* const kTypes[] = {"socks", "socks5", "socks5h", nullptr};
    return typeIsOneOf(proxy, kTypes);
}

std::unique_ptr<KProxyHandshake> KSocksProxyClient::makeHandshake(KHostEndpoint* target, KString* user,
                                                                  KString* password) {
    return std::unique_ptr<KProxyHandshake>(
        new KSOCKS5Handshake(KString::UTF8String(target->host()), target->port(), orNull(user), orNull(password)));
}
