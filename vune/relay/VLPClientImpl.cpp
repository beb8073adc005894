/*
 * Speaks the VUNE wire protocol as blocking requests and replies. The public operations take the
 * mutex and go through exchange to writeMessage and readMessage, which release it around stream
 * calls and leave the reply's body in m_frame, where the next read overwrites it. setStreams comes
 * first, then hello, which settles the framing for later messages. m_input and m_output change
 * along the way: crypto streams wrap them once encryption is agreed, and channel zero of the
 * virtual dispatcher takes their place before a separate relay on a connection that is not direct
 * TCP.
 */
#include "KSocketDispatcherVirtual.h"
#include "VLHyperConnection.h"
#include "relay/VLPClient.h"
#include "session/VLPControlMessages.h"
#include "session/VLPWire.h"

#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "crypto/KCryptInputStream.h"
#include "crypto/KCryptOutputStream.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "streams/KByteReader.h"
#include "streams/KWriteByteBuffer.h"

#include <cstring>
#include <vector>

namespace {

const char kModule[] = "VLPClient";

// Each request is answered by the type one above it, and exchange is given both: a relay request 2
// expects 3.
enum : uint32_t {
    MessageRelayRequest = 2,
    MessageRelayReply = 3,
    MessageEncryptionRequest = 6,
    MessageEncryptionReply = 7,
    MessageDispatcherRequest = 8,
    MessageDispatcherReply = 9,
};

// The status word at the head of a reply's body, little-endian as every field of the legacy frames.
int32_t statusOf(const KData* frame) { return KByteReader(frame->bytes(), frame->length()).s32leAt(0); }

// The address is the same wildcard for every virtual endpoint, so the port alone tells them apart:
// 0 for channel zero, 1 for relays.
KSmartPtr<KSocketEndpoint> virtualPort(int64_t port) {
    return KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), port);
}

}  // namespace

VLPClientImpl::VLPClientImpl() : m_cancelled(false), m_frame(KMutableData::mutableData()), m_varintFraming(false) {}

// An in-place relay hands out the client's own streams, and these are cancelled here, so the
// client has to outlive such a relay.
VLPClientImpl::~VLPClientImpl() {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        cancelInternal();
    }
    logMessage(kModule, this, kLogDebug, "dtor");
}

void VLPClientImpl::setStreams(KInputStream* input, KOutputStream* output, VLHyperConnection* connection) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_input = input;
    m_output = output;
    m_connection = connection;
    // Cleared first, so that a connection without a usable key does not inherit an earlier one.
    // Framing, dispatcher and cancelled state are not reset, which is why a client takes its
    // streams only once.
    m_encryptionKey = nullptr;
    if (connection) {
        KSmartPtr<KObject> key = connection->cryptKey();
        // The key comes as a plain object; one that is not a KData counts as no key.
        m_encryptionKey = KSmartPtr<KData>(kQueryClass<KData>(key));
    }
}

void VLPClient::setTransport(KInputStream* input, KOutputStream* output, KObject* path) {
    setStreams(input, output, path ? kQueryClass<VLHyperConnection>(path) : nullptr);
}

KSmartPtr<VLHyperConnection> VLPClientImpl::connection() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_connection;
}

bool VLPClientImpl::usesVarintFraming() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_varintFraming;
}

bool VLPClientImpl::dispatcherRunning() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Already true while channel zero is still connecting, since the dispatcher is stored before
    // that wait.
    return m_dispatcher != nullptr;
}

void VLPClientImpl::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return;
    // Flag and streams are handled under one hold of the mutex: an operation whose wait is broken
    // off must retake it, then finds the flag and answers KResultCancelled instead of the stream's
    // own error.
    m_cancelled = true;
    cancelInternal();
}

void VLPClientImpl::cancelInternal() {
    // Once channel zero has taken over, m_input and m_output are sockets of the dispatcher, and
    // the client reaches the original streams only through it.
    if (m_dispatcher) {
        m_dispatcher->cancel();
        m_dispatcher = nullptr;
    }
    logMessage(kModule, this, kLogDebug, "cancelInternal");
    if (m_input)
        m_input->cancel();
    if (m_output)
        m_output->cancel();
}

// The caller holds the mutex, once. That hold is given up during the write and is back on return,
// so fields read before the call may have changed after it.
KResult VLPClientImpl::writeMessage(uint32_t type, const void* body, uint64_t length) {
    std::vector<uint8_t> bytes;
    KSmartPtr<KOutputStream> output;
    {
        // This second hold ends with the scope; if it lasted, the unlock below would not free the
        // recursive mutex and cancel would have to wait for the write.
        KLocker<KRecursiveMutex> lock(m_mutex);
        KResult r = vlpEncodeFrame(m_varintFraming, type, static_cast<const uint8_t*>(body), length, &bytes);
        if (r != KResultOK)
            return r;
        output = m_output;
    }
    if (!output)
        return KResultFail;
    // Released around the write, so that cancel can reach the stream.
    m_mutex.unlock();
    const KResult r = output->write(bytes.data(), bytes.size());
    m_mutex.lock();
    // A cancel outranks the stream's result, even when the write itself went through.
    if (m_cancelled)
        return KResultCancelled;
    return r;
}

KResult VLPClientImpl::readExactly(void* buffer, uint64_t length) {
    // The local reference keeps the stream alive while the mutex is free.
    KSmartPtr<KInputStream> input = m_input;
    if (!input)
        return KResultFail;
    m_mutex.unlock();
    uint64_t count = 0;
    const KResult r = input->readFully(buffer, length, &count);
    m_mutex.lock();
    if (m_cancelled)
        return KResultCancelled;
    return r;
}

// On success the type is in the out-parameter and m_frame holds the body alone, whichever framing
// is in use.
KResult VLPClientImpl::readMessage(uint32_t* type) {
    if (m_varintFraming) {
        // A varint carries seven bits a byte, so ten bytes are enough for 64 bits.
        uint8_t prefix[10];
        uint64_t used = 0;
        int64_t length = 0;
        for (;;) {
            // Ten bytes that all ask for another are refused before an eleventh could be written
            // past the buffer.
            if (used == sizeof prefix) {
                logMessage(kModule, this, kLogDebug, "bad varint");
                return KResultFail;
            }
            // Read one byte at a time, because the prefix's length is unknown and a larger read
            // would swallow the start of the frame. With 0x96 0x01, the high bit of the first byte
            // asks for more, the second ends the loop, and used is 2.
            KResult r = readExactly(prefix + used, 1);
            if (r != KResultOK)
                return r;
            ++used;
            if (!(prefix[used - 1] & 0x80))
                break;
        }
        VLPReader reader(prefix, used);
        // Checked before m_frame is resized, so that a length from the wire cannot ask for more
        // than kVLPMaximumFrameLength.
        if (reader.readVarint(&length) != KResultOK || length <= 0 || uint64_t(length) > kVLPMaximumFrameLength) {
            // A frame holds at least its type; a negative or huge length is no frame at all.
            logMessage(kModule, this, kLogDebug, "bad frame length %lld", static_cast<long long>(length));
            return KResultFail;
        }
        m_frame->setLength(uint64_t(length));
        KResult r = readExactly(m_frame->mutableBytes(), uint64_t(length));
        if (r != KResultOK)
            return r;
        VLPReader body(m_frame->bytes(), m_frame->length());
        int64_t t = 0;
        if (body.readVarint(&t) != KResultOK || t < 0)
            return KResultFail;
        // Here the length counts the type as well, so the type is cut off the front. With a length
        // of 5 and a one-byte type, skip is 1, four bytes move down and the frame ends at length
        // 4. The ranges overlap, hence memmove.
        const uint64_t skip = body.position;
        std::memmove(m_frame->mutableBytes(), static_cast<const uint8_t*>(m_frame->bytes()) + skip,
                     m_frame->length() - skip);
        m_frame->setLength(m_frame->length() - skip);
        *type = uint32_t(t);
        return KResultOK;
    }
    // The legacy header is two little-endian 16-bit fields, and its length counts the body only:
    // 03 00 05 00 is type 3 with five bytes to follow. Zero is valid and leaves an empty frame.
    uint8_t header[4];
    KResult r = readExactly(header, sizeof header);
    if (r != KResultOK)
        return r;
    const KByteReader fields(header);
    const uint16_t t = fields.u16leAt(0);
    const uint16_t length = fields.u16leAt(2);
    m_frame->setLength(length);
    if (length > 0) {
        r = readExactly(m_frame->mutableBytes(), length);
        if (r != KResultOK)
            return r;
    }
    *type = t;
    return KResultOK;
}

// The body of a server error in the frame: its code, after logging it. The handshake logs the
// code, a relay request the server's text.
KResult VLPClientImpl::readServerError(bool logText) {
    VLPServerErrorMessage error;
    // An error message that cannot be decoded gives the decoder's result, not a server code.
    const KResult r = error.decode(static_cast<const uint8_t*>(m_frame->bytes()), m_frame->length());
    if (r != KResultOK)
        return r;
    KSmartPtr<KString> message = error.text ? error.text : KSTR("");
    if (logText)
        logMessage(kModule, this, kLogDebug, "server reporting error: %K", static_cast<KObject*>(message.get()));
    else
        logMessage(kModule, this, kLogDebug, "server reporting error %d", int(error.code));
    return KResult(error.code);
}

KResult VLPClientImpl::hello(bool encryptionWanted) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return KResultCancelled;
    logMessage(kModule, this, kLogDebug, "sending client hello");
    KWriteByteBuffer version;
    // Goes out in the legacy framing, as m_varintFraming starts out false, and the server's hello
    // is read the same way.
    VLPHelloMessage(kMajor, kMinor, kPatch).encode(&version);
    KResult r = writeMessage(VLPMessageClientHello, version.bytes(), version.length());
    if (r != KResultOK)
        return r;
    uint32_t type = 0;
    r = readMessage(&type);
    if (r != KResultOK)
        return r;
    // A server error is not decoded at this point; like any other unexpected type it ends as
    // KResultFail.
    if (type != VLPMessageServerHello)
        return KResultFail;
    VLPHelloMessage server;
    r = server.decode(static_cast<const uint8_t*>(m_frame->bytes()), m_frame->length());
    // Too short a hello keeps its own code, while other decoding errors are folded into
    // KResultFail.
    if (r != KResultOK)
        return r == KResultInsufficientData ? KResultInsufficientData : KResultFail;
    const int32_t major = server.major, minor = server.minor, patch = server.patch;
    logMessage(kModule, this, kLogDebug, "Got server hello %d.%d.%d", major, minor, patch);
    if (vlpVersionUsesVarintFrames(major, minor)) {
        logMessage(kModule, this, kLogDebug, "Switching to VLP1.3 mode");
        // Switched only after both hellos have passed, so the next frame in either direction is
        // the first in the new framing.
        m_varintFraming = true;
    }
    // When one of these conditions is missing, the streams stay as they are and the hello still
    // succeeds.
    if (m_connection && m_connection->mode() != VLHyperConnection::ModeDirectTCP && encryptionWanted && m_encryptionKey)
        return enableEncryption();
    return KResultOK;
}

KResult VLPClientImpl::exchange(uint32_t type, const void* body, uint64_t length, uint32_t replyType,
                                KResult unreadable) {
    KResult r = writeMessage(type, body, length);
    if (r != KResultOK)
        return r;
    uint32_t reply = 0;
    r = readMessage(&reply);
    // The caller's code replaces a read failure only, not a failed write, and never hides a
    // cancel. startRelay passes KResultGSAgentNoService, so a stream that ends instead of
    // answering is reported as that.
    if (r != KResultOK)
        return unreadable == 0 ? r : (m_cancelled ? KResultCancelled : unreadable);
    if (reply == VLPMessageServerError)
        return readServerError(type == MessageRelayRequest);
    if (reply != replyType) {
        logMessage(kModule, this, kLogDebug, "server wrong message type %d, failing", int(reply));
        return KResultFail;
    }
    return KResultOK;
}

KResult VLPClientImpl::enableEncryption() {
    logMessage(kModule, this, kLogDebug, "enabling client stream encryption");
    const uint8_t one = 1;
    const KResult r = exchange(MessageEncryptionRequest, &one, 1, MessageEncryptionReply);
    if (r != KResultOK)
        return r;
    // The status word fills bytes 0 to 3 and at least one more must follow: a body of four bytes
    // is refused, one of five passes.
    if (m_frame->length() <= 4)
        return KResultInsufficientData;
    const int32_t result = statusOf(m_frame.get());
    if (result != 0)
        return result;
    // Built in locals and stored only after both have accepted the key, so a failure leaves the
    // client's streams unchanged.
    KSmartPtr<KCryptInputStream> input = kNew<KCryptInputStream>(m_input.get());
    KSmartPtr<KCryptOutputStream> output = kNew<KCryptOutputStream>(m_output.get());
    if (input->setKey(m_encryptionKey) != KResultOK || output->setKey(m_encryptionKey) != KResultOK)
        return KResultVLPNoSessionKey;
    logMessage(kModule, this, kLogDebug, "encryption enabled");
    // Request and reply have passed over the former streams; everything from the next message on
    // goes through the cipher.
    m_input = input;
    m_output = output;
    return KResultOK;
}

KResult VLPClientImpl::startVirtualDispatcher() {
    // One dispatcher serves all separate relays of the client, so later ones skip the request.
    if (m_dispatcher)
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "starting virtual dispatcher");
    KResult r = exchange(MessageDispatcherRequest, nullptr, 0, MessageDispatcherReply);
    if (r != KResultOK)
        return r;
    // Unlike the other replies, the status word alone is enough here: four bytes pass.
    if (m_frame->length() < 4)
        return KResultInsufficientData;
    const int32_t result = statusOf(m_frame.get());
    if (result != 0)
        return result;
    // Takes the streams as they are now, so the virtual sockets run inside the encryption if hello
    // enabled it.
    KSmartPtr<KSocketDispatcherVirtual> dispatcher = KSocketDispatcherVirtual::dispatcherWithStreams(m_input, m_output);
    // Stored before the wait below, so that a cancel arriving while the mutex is free can reach
    // it.
    m_dispatcher = dispatcher;
    // From here the dispatcher reads the stream. The client must not read it directly any more, or
    // each would take bytes meant for the other.
    dispatcher->startReader();
    KSmartPtr<KSocketVirtual> channel = dispatcher->openSocket();
    if (!channel)
        return KResultCancelled;
    logMessage(kModule, this, kLogDebug, "Connecting channel zero");
    m_mutex.unlock();
    r = channel->connectWithTimeout(virtualPort(0), kConnectTimeout);
    m_mutex.lock();
    if (m_cancelled)
        return KResultCancelled;
    if (r < 0)
        return r;
    logMessage(kModule, this, kLogDebug, "Channel zero connected");
    // Channel zero replaces the client's own streams, so later requests, the relay request first,
    // travel through the dispatcher.
    m_input = KSocketInputStream::inputStreamWithSocket(channel);
    m_output = KSocketOutputStream::outputStreamWithSocket(channel);
    return KResultOK;
}

KResult VLPClientImpl::startRelay(uint16_t port, bool inPlace, KSmartPtr<KInputStream>* input,
                                  KSmartPtr<KOutputStream>* output) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return KResultCancelled;
    // Done ahead of the relay request, which then already goes over channel zero. In-place relays
    // and direct TCP need no dispatcher.
    if (!inPlace && m_connection && m_connection->mode() != VLHyperConnection::ModeDirectTCP) {
        logMessage(kModule, this, kLogDebug, "separate relay requested, tunnel or KUDP mode, starting VD if needed");
        KResult r = startVirtualDispatcher();
        if (r < 0)
            return r;
    }
    logMessage(kModule, this, kLogDebug, "starting non-encrypted relay :%d in place %d", int(port), int(inPlace));
    // The body is four bytes: a zero, the in-place flag and the port. An in-place relay to port
    // 5900 gives 0, 1 and then 5900 in two bytes.
    VLPWriter request;
    request.u8(0);
    request.u8(inPlace ? 1 : 0);
    request.u16(port);
    KResult r = exchange(MessageRelayRequest, request.bytes.data(), request.bytes.size(), MessageRelayReply,
                         KResultGSAgentNoService);
    if (r != KResultOK)
        return r;
    // Byte 4 is read below, so five bytes are the least: 00 00 00 00 01 means status 0 with an
    // encrypted relay.
    if (m_frame->length() <= 4)
        return KResultInsufficientData;
    const uint8_t* body = static_cast<const uint8_t*>(m_frame->bytes());
    const int32_t result = statusOf(m_frame.get());
    if (result != 0)
        return result;
    const bool encrypted = body[4] == 1;
    KSmartPtr<KInputStream> relayInput;
    KSmartPtr<KOutputStream> relayOutput;
    if (inPlace) {
        // From now on these streams carry the relayed protocol, so no further request may be sent
        // through this client.
        relayInput = m_input;
        relayOutput = m_output;
    } else {
        KSmartPtr<KSocket> socket = newRelaySocket();
        KSmartPtr<KSocketEndpoint> endpoint = relayAddress();
        if (!socket || !endpoint)
            return KResultFail;
        logMessage(kModule, this, kLogDebug, "connecting to %K", static_cast<KObject*>(endpoint.get()));
        m_mutex.unlock();
        r = socket->connectWithTimeout(endpoint, kConnectTimeout);
        m_mutex.lock();
        // Checked before the connect's result, so that a cancel during the wait is reported as
        // such.
        if (m_cancelled)
            return KResultCancelled;
        if (r < 0)
            return r;
        logMessage(kModule, this, kLogDebug, "connected to %K", static_cast<KObject*>(endpoint.get()));
        relayInput = KSocketInputStream::inputStreamWithSocket(socket);
        relayOutput = KSocketOutputStream::outputStreamWithSocket(socket);
    }
    // Each relay gets its own pair of crypto streams with the shared key. In place they go on top
    // of what m_input and m_output already are, which may itself be a crypto pair.
    if (encrypted && m_encryptionKey) {
        KSmartPtr<KCryptInputStream> cryptInput = kNew<KCryptInputStream>(relayInput.get());
        KSmartPtr<KCryptOutputStream> cryptOutput = kNew<KCryptOutputStream>(relayOutput.get());
        if (cryptInput->setKey(m_encryptionKey) != KResultOK || cryptOutput->setKey(m_encryptionKey) != KResultOK)
            return KResultVLPNoSessionKey;
        relayInput = cryptInput;
        relayOutput = cryptOutput;
    }
    *input = relayInput;
    *output = relayOutput;
    return KResultOK;
}

// Tests dispatcher, connection and neither in the same order as relayAddress. The two must stay in
// step, or a socket of one kind would be given an endpoint of another.
KSmartPtr<KSocket> VLPClientImpl::newRelaySocket() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_dispatcher)
        return m_dispatcher->openSocket();
    if (m_connection)
        return m_connection->makeSocket();
    return KSocket::tcpSocket(KSocketAddressFamilyIPv4);
}

KSmartPtr<KSocketEndpoint> VLPClientImpl::relayAddress() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Relays connect to virtual port 1, apart from channel zero on port 0, which carries the
    // client's requests.
    if (m_dispatcher)
        return virtualPort(1);
    if (m_connection)
        return m_connection->peerAddress();
    // Without a peer connection the relay is expected on this machine, at port 5800 of the
    // loopback address, which suits the IPv4 socket newRelaySocket makes in that case.
    return KSocketEndpoint::endpointWithAddress(KSocketAddress::loopbackIPv4Address(), kLocalRelayPort);
}
