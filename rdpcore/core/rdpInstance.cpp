/*
 * Runs the client side of one RDP session over a pair of byte streams. connect() chooses the
 * streams and then goes in fixed order through security negotiation, MCS connect, channel joins,
 * key exchange where encryption is on, client info, and a receive loop that lasts until the
 * session is active. After that rdp_check_fds() feeds received PDUs to processPDU(), which strips
 * layer after layer down to updates, channel data or session state. The phase decides how PDUs are
 * read and whether input is sent, held or refused. Failures are recorded through fail(), and
 * abort() may come from another thread.
 */
#include "rdpInstance.h"

#include "RDPBulk.h"
#include "RDPConnectionPDU.h"
#include "RDPCredSSP.h"
#include "RDPDer.h"
#include "RDPGatewayLayer.h"
#include "RDPLicenseClient.h"
#include "RDPSharePDU.h"
#include "RDPStandardSecurity.h"
#include "RDPTransport.h"
#include "RDPUpdateParser.h"
#include "wStream.h"

#include "KSSLCertificate.h"
#include "connection/VLRemoteConnector.h"
#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "streams/KByteReader.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Licensing preamble message types and the error alert's codes.
enum : uint8_t { kLicenseErrorAlert = 0xFF };
// Together in one error alert these two values end licensing with success: the server wants no
// license exchange from this client. processLicense() tests both.
enum : uint32_t { kLicenseStatusValidClient = 0x00000007, kLicenseNoTransition = 0x00000002 };

// Server's channel id, the source of its share PDUs and the target of the client's synchronize.
constexpr uint16_t kServerChannelId = 0x03EA;

// Channel options that change how chunks are flagged.
constexpr uint32_t kChannelOptionShowProtocol = 0x00200000;

const char kModule[] = "RDPCore";

// The largest TS Request the authentication accepts from the server.
constexpr size_t kMaxTSRequest = 65536;
// RDP_NEG_FAILURE's code of a server that allows standard RDP security alone.
constexpr uint32_t kRDPNegFailureSSLNotAllowedByServer = 0x02;
// The Early User Authorization Result of an extended hybrid connection.
enum : uint32_t { kAuthorizationSuccess = 0x00000000, kAuthorizationAccessDenied = 0x00000005 };

// The subjectPublicKey of a SubjectPublicKeyInfo: the BIT STRING's content after its
// unused-bits byte, which is what network-level authentication binds to.
bool subjectPublicKey(const uint8_t* spki, size_t length, std::vector<uint8_t>* out) {
    // The key info is a SEQUENCE holding an algorithm SEQUENCE and a BIT STRING (tag 0x03); the
    // algorithm is read to step over it. A BIT STRING with unused bits, or with nothing after the
    // unused-bits byte, is refused, so `out` is not empty on success. Content of 271 bytes gives a
    // key of 270.
    rdpder::Reader outer(spki, length);
    rdpder::Reader info;
    rdpder::Reader algorithm;
    rdpder::Reader bits;
    if (!outer.read(rdpder::kSequence, &info) || !info.read(rdpder::kSequence, &algorithm) || !info.read(0x03, &bits) ||
        bits.remaining() < 2 || bits.data()[0] != 0)
        return false;
    out->assign(bits.data() + 1, bits.data() + bits.remaining());
    return true;
}

// Length callback for rdpTransport::readMessage(). The authorization result carries no length of
// its own, so its size is 4 bytes whatever the bytes hold.
size_t authorizationResultLength(const uint8_t*, size_t) { return 4; }

}  // namespace

// State and protocol steps of one rdpInstance, created in its constructor and deleted in its
// destructor. The mutex covers the publishing of `gateway` and `transport` and the abort flag; the
// rest is unlocked, so sending, receiving and connecting have to stay on one thread.
class rdpInstance::Impl {
public:
    // runUntilActive() starts kLicensing; the valid-client alert, a finished license exchange or a
    // server that skips licensing leads to kCapabilities, the answered Demand Active to
    // kFinalizing, and the font map to kActive. A Deactivate All takes the session back to
    // kCapabilities, from where the same path is walked again. kEnded comes from the server's
    // ultimatum or from disconnect().
    enum Phase { kIdle, kLicensing, kCapabilities, kFinalizing, kActive, kEnded };

    rdpInstance* self = nullptr;
    // The owner's callbacks, borrowed. It may be null, so the methods here test it before they
    // call through it.
    MRDPOps* ops = nullptr;
    // Handed out by rdpInstance::context() once contextNew() has pointed it at the instance,
    // `settings` and `update`. Those live beside it, so its pointers hold as long as the Impl
    // does.
    rdpContext context;
    rdpSettings settings;
    rdpUpdate update;
    bool hasContext = false;
    // Zero while nothing went wrong, negative for a failure of the session, positive for a status
    // a channel recorded. replaces() decides which one stays.
    KResult lastError = 0;
    // The kRDPConnectError code for the owner. A step that knows the precise cause sets it itself,
    // and connect() then leaves it alone.
    int32_t connectError = 0;
    // How long the connection waited for the owner's answers (the certificate, the credentials):
    // the time the server is given to answer does not count it.
    double ownerSeconds = 0;
    // Set when the handshake failed in a way that another security choice may get past. This
    // connection is finished by then: the owner has to open a new one with the other choice.
    rdpInstance::SecurityRetry securityRetry = rdpInstance::kRetryNone;
    std::string errorText;
    // The raw code of the server's last error info PDU, kept even when there is no text for it.
    uint32_t errorInfo = 0;
    std::vector<std::function<void(rdpInstance*, uint32_t, uint32_t)>> logonErrorCallbacks;

    std::mutex transportMutex;  // guards `transport` against abort from other threads
    // Created by connect() and not reset afterwards, so the pointer rdpInstance::transport() hands
    // out lasts until the next connect() or the end of the instance.
    std::unique_ptr<rdpTransport> transport;
    KSmartPtr<RDPGatewayLayer> gateway;  // under transportMutex, when the session runs through one
    // Remembers an abort that came before the gateway or the transport existed; openGateway() and
    // connect() pass it on as soon as they create one. Nothing clears it, so an aborted instance
    // stays aborted.
    bool abortRequested = false;

    // Standard RDP security.
    std::unique_ptr<RDPStandardSecurity> security;
    // Turned on by securityExchange() right after the client random has gone out, since the server
    // cannot decrypt anything before it has that.
    bool encryptOutput = false;  // client-to-server PDUs are encrypted
    // Copied from the security object once its keys are made. FIPS mode adds four header bytes
    // (length 0x10, version 1, padding count) before the signature and pads the data.
    bool fips = false;
    // Set once the server flags that it takes encrypted licensing PDUs, and kept from then on.
    // Until then license replies go out in the clear even under standard security.
    bool licenseEncryptCS = false;
    uint8_t clientRandom[32] = {};
    // Created at the first licensing PDU that needs an answer, and kept because the exchange runs
    // over several PDUs.
    std::unique_ptr<RDPLicenseClient> license;

    // Holds a pointer to `bulk`, so it has to be destroyed before the decompression history is.
    std::unique_ptr<RDPUpdateParser> parser;
    // The bulk contexts live as long as the instance: the decompression history of the received
    // PDUs and a 64 KB compressor (null when memory ran out).
    rdp_mppc_dec bulk = {};
    // Optional tap on the update stream, called with decrypted data before it is parsed. The flag
    // is true for fast-path updates and false for slow-path ones.
    std::function<void(bool, const uint8_t*, size_t)> updateRecorder;
    // Initializes `bulk`, so it has to stay declared after it: members are initialized in the
    // order of their declaration. When this fails, connect() tries once more if compression is
    // wanted.
    bool bulkReady = mppc_dec_init(&bulk);
    rdp_mppc_enc* bulkCompressor = mppc_enc_new(2);

    Phase phase = kIdle;
    // Set by the server's disconnect ultimatum or by our answer to a denied shutdown. It is no
    // error in itself: the receive loops stop and shallDisconnect() reports it.
    bool serverEnded = false;
    rdpServerCapabilities serverCaps;
    // The most payload bytes in one chunk of channel data. It holds the default until a Demand
    // Active names a usable size.
    uint32_t vcChunkSize = kRDPChannelChunkLength;
    bool useFastPathInput = false;
    bool gotSynchronize = false, gotCooperate = false, gotGranted = false, gotFontMap = false;
    // Tells the first activation from later ones: after it, input is held instead of refused
    // during capabilities and finalizing, and a changed desktop size is reported.
    bool activatedOnce = false;
    uint64_t updatesReceived = 0;

    // Input given while the server reactivates the session (from its Deactivate All until the
    // new activation is finished): a client sends no input while deactivated, and this input goes
    // out in its order once the session is active again. Bounded: beyond the limit further input
    // is dropped.
    struct HeldInput {
        // Both forms of the event are kept, because the new Demand Active may change
        // `useFastPathInput`, and the choice between them is made when the event is sent.
        std::vector<uint8_t> fast;
        uint16_t slowType = 0;
        uint8_t slow[6] = {};
    };
    static constexpr size_t kHeldInputLimit = 1024;
    std::vector<HeldInput> heldInput;

    // The order matters: the parser goes first because it points at `bulk`. The history is
    // released only if its initialization succeeded.
    ~Impl() {
        parser.reset();
        if (bulkReady)
            mppc_dec_uninit(&bulk);
        mppc_enc_free(bulkCompressor);
    }

    // ---- Errors
    // The first failure is kept; a channel's status (a positive code a plugin recorded) gives way
    // to the session's own failure, which is what ends it.
    static bool replaces(KResult recorded, KResult code) { return recorded == 0 || (recorded > 0 && code < 0); }

    // Returns `code` even when an earlier failure is kept, so callers can return the call's result
    // directly. Code and text change together: if the server's error info was recorded first and
    // the connection then closes, the caller gets the disconnect code, while lastError() and
    // errorText() still name the server's reason.
    KResult fail(KResult code, const std::string& text) {
        if (replaces(lastError, code)) {
            lastError = code;
            errorText = text;
        }
        return code;
    }
    KResult protocolError(const std::string& text) { return fail(KResultRDPProtocolError, text); }

    // ---- Sending
    bool standardSecurity() const { return settings.useRdpSecurityLayer && settings.encryptionLevel != 0; }

    // One slow-path PDU on a channel: the MCS header, the security header when standard security
    // is on (or `securityFlags` ask for one), and the payload, encrypted when it must be.
    KResult sendOnChannel(uint16_t channelId, const uint8_t* payload, size_t length, uint16_t securityFlags = 0,
                          bool encrypt = true) {
        std::vector<uint8_t> body;
        // Flags of their own force a header even without standard security; licensing and the
        // message channel need that. Under standard security a PDU carries the header even when it
        // is not encrypted.
        const bool withHeader = securityFlags != 0 || standardSecurity();
        const bool encrypted = encrypt && encryptOutput && security;
        if (withHeader) {
            // Room for the largest header: 4 bytes of flags, 4 for FIPS, 8 of signature and the
            // padding. A payload of 100 bytes makes 4 + 8 + 100 = 112, or in FIPS mode, padded to
            // 104, 4 + 4 + 8 + 104 = 120.
            KSmartPtr<wStream> h = wStream::initWithCapacity(length + 32);
            const uint16_t flags = uint16_t(securityFlags | (encrypted ? kSecEncrypt : 0));
            h->writeU16(flags);
            h->writeU16(0);
            if (encrypted) {
                // The encryption works in place, so it gets a copy and the caller's payload stays
                // as it is. The 8 spare bytes take the padding that FIPS mode adds up to the
                // cipher's block; without FIPS they are not sent.
                std::vector<uint8_t> data(payload, payload + length);
                data.resize(length + 8);
                uint8_t signature[8] = {};
                uint8_t pad = 0;
                if (!security->encrypt(data.data(), length, false, signature, &pad))
                    return fail(KResultRDPSecurityFailed, "encrypting a PDU for the server failed");
                if (fips) {
                    h->writeU16(0x10);
                    h->writeU8(1);
                    h->writeU8(pad);
                }
                h->write(signature, 8);
                h->write(data.data(), length + (fips ? pad : 0));
            } else {
                h->write(payload, length);
            }
            body.assign(h->buffer(), h->buffer() + h->position());
        } else {
            body.assign(payload, payload + length);
        }
        KSmartPtr<wStream> s = wStream::initWithCapacity(body.size() + 16);
        // The MCS header needs the final length of the body, which is why the security layer is
        // built completely before this one.
        rdpMCSWriteSendDataRequest(s, settings.mcsUserId, channelId, body.size());
        s->write(body.data(), body.size());
        return sendX224(s->buffer(), s->position());
    }

    // Wraps an MCS PDU in the X.224 data header. MCS control PDUs come here directly, without the
    // security header that channel data gets.
    KResult sendX224(const uint8_t* payload, size_t length) {
        const std::vector<uint8_t> pdu = rdpX224Data(payload, length);
        return sendRaw(pdu);
    }

    // The last step of all sending. A cancelled write keeps its own code, so that the owner can
    // tell its abort from a broken connection; other failures become a transport error with the
    // cause in the text.
    KResult sendRaw(const std::vector<uint8_t>& pdu) {
        if (!transport)
            return fail(KResultRDPNotConnected, "the session is not connected");
        const KResult result = transport->write(pdu.data(), pdu.size());
        if (result != KResultOK) {
            if (result == KResultCancelled)
                return fail(KResultCancelled, "the connection was cancelled");
            return fail(KResultRDPTransportFailed,
                        "sending to the server failed: " + std::string(resultDescription(result)));
        }
        return KResultOK;
    }

    // Sends a share data PDU on the I/O channel. It needs the share id of the last Demand Active
    // and the MCS user id, so it makes sense only after both have arrived.
    KResult sendData(uint8_t type2, const uint8_t* body, size_t length) {
        const std::vector<uint8_t> pdu = rdpShareData(type2, serverCaps.shareId, settings.mcsUserId, body, length);
        return sendOnChannel(settings.ioChannelId, pdu.data(), pdu.size());
    }

    // Builds one fast-path input PDU: a header byte, the length, the optional security fields and
    // the events. The length counts the whole PDU including itself, so it is worked out before
    // anything is written.
    KResult sendFastPathInput(const uint8_t* events, size_t length, uint8_t count) {
        const bool encrypted = encryptOutput && security;
        std::vector<uint8_t> data(events, events + length);
        uint8_t signature[8] = {};
        uint8_t pad = 0;
        if (encrypted) {
            // The same in-place scheme as in sendOnChannel(): 8 spare bytes for the padding, then
            // the buffer is cut to what is really sent.
            data.resize(length + 8);
            if (!security->encrypt(data.data(), length, false, signature, &pad))
                return fail(KResultRDPSecurityFailed, "encrypting input for the server failed");
            data.resize(length + (fips ? pad : 0));
        }
        const size_t extra = encrypted ? 8 + (fips ? 4 : 0) : 0;
        // Starts from a one-byte length. From 128 bytes on the length takes two bytes with the top
        // bit set, and the total grows by that byte: 127 is written as 0x7F, while 128 becomes 129
        // and is written as 0x80 0x81.
        size_t total = 1 + 1 + extra + data.size();
        if (total >= 0x80)
            ++total;
        KSmartPtr<wStream> s = wStream::initWithCapacity(total);
        // The event count sits in bits 2 to 5, and bit 7 marks encryption: one event gives 0x04 in
        // the clear and 0x84 encrypted.
        s->writeU8(uint8_t((count & 0x0F) << 2 | (encrypted ? 0x80 : 0)));
        if (total >= 0x80)
            s->writeU16BE(uint16_t(0x8000 | total));
        else
            s->writeU8(uint8_t(total));
        if (encrypted) {
            if (fips) {
                s->writeU16(0x10);
                s->writeU8(1);
                s->writeU8(pad);
            }
            s->write(signature, 8);
        }
        s->write(data.data(), data.size());
        return sendRaw(std::vector<uint8_t>(s->buffer(), s->buffer() + s->position()));
    }

    // One slow-path or fast-path input event. `fast`: the fast-path event; `slow`: the
    // slow-path message type and its 6 bytes.
    KResult sendInput(const std::vector<uint8_t>& fast, uint16_t slowType, const uint8_t slow[6]) {
        // `activatedOnce` separates a reactivation from the first connection. Before the first
        // activation there is no session the input could belong to, and it is refused below.
        if (activatedOnce && (phase == kCapabilities || phase == kFinalizing)) {
            // Reactivating: the session goes on, the input waits for it.
            if (heldInput.size() < kHeldInputLimit) {
                HeldInput held;
                held.fast = fast;
                held.slowType = slowType;
                std::memcpy(held.slow, slow, sizeof held.slow);
                heldInput.push_back(std::move(held));
            }
            return KResultOK;
        }
        // Covers the time before the first activation and after the end. This is returned without
        // fail(), so stray input does not overwrite or create the session's error.
        if (phase != kActive)
            return KResultRDPNotConnected;
        return sendInputNow(fast, slowType, slow);
    }

    // Sends without looking at the phase, for sendInput() and sendHeldInput(), which have settled
    // that question. The slow-path form is one event in 16 bytes: count 2, padding 2, time 4, type
    // 2, data 6.
    KResult sendInputNow(const std::vector<uint8_t>& fast, uint16_t slowType, const uint8_t slow[6]) {
        if (useFastPathInput)
            return sendFastPathInput(fast.data(), fast.size(), 1);
        KSmartPtr<wStream> s = wStream::initWithCapacity(16);
        s->writeU16(1);
        s->writeU16(0);
        s->writeU32(0);  // event time
        s->writeU16(slowType);
        s->write(slow, 6);
        return sendData(kPDUType2Input, s->buffer(), s->position());
    }

    // ---- Receiving, connection phase
    KResult readPDU(rdpReceivedPDU* pdu, double deadline) {
        // `ownerSeconds` is added at each read, so questions asked earlier in the connection count
        // too: with a limit of 60 seconds and 45 spent on a certificate prompt, the server still
        // has its full 60.
        return readFailure(transport->readPDU(pdu, deadline + ownerSeconds));
    }

    // Runs `ask` (a question to the owner) with its time left out of the connection's time limit.
    template <class Ask>
    auto askOwner(Ask ask) {
        const double asked = rdpTransport::now();
        auto answer = ask();
        ownerSeconds += rdpTransport::now() - asked;
        return answer;
    }

    // The connection's error for a failed read of the connection phase.
    KResult readFailure(KResult result) {
        // Translates the transport's result into the session's error and records it. A reset
        // connection has no case of its own and ends as a transport failure with its description.
        if (result == KResultOK)
            return KResultOK;
        if (result == KResultTimeout)
            return fail(KResultRDPConnectTimeout, "the server did not answer in time");
        if (result == KResultCancelled)
            return fail(KResultCancelled, "the connection was cancelled");
        if (result == KResultRDPProtocolError)
            return protocolError("the server sent data that is not an RDP PDU");
        if (result == KResultEndOfStream)
            return fail(KResultRDPServerDisconnected, "the server closed the connection");
        return fail(KResultRDPTransportFailed,
                    "reading from the server failed: " + std::string(resultDescription(result)));
    }

    // The MCS payload of a slow-path PDU read in the connection phase.
    KResult readMCS(std::vector<uint8_t>* payload, double deadline) {
        // Reads exactly one PDU and copies its MCS part out. During MCS connect and the channel
        // joins client and server take turns, so any fast-path PDU here is out of place.
        rdpReceivedPDU pdu;
        KResult result = readPDU(&pdu, deadline);
        if (result != KResultOK)
            return result;
        if (pdu.fastPath)
            return protocolError("the server sent a fast-path PDU before the session was active");
        size_t offset = 0;
        std::string error;
        if (!rdpX224DataPayload(pdu.data.data(), pdu.data.size(), &offset, &error))
            return protocolError(error);
        payload->assign(pdu.data.begin() + long(offset), pdu.data.end());
        return KResultOK;
    }

    // ---- Connection steps
    KResult negotiate(double deadline);
    KResult startTLS();
    // The RD gateway's channel to the server, as the transport's streams.
    KResult openGateway(double deadline, KSmartPtr<KInputStream>* input, KSmartPtr<KOutputStream>* output);
    KResult askCredentials();
    KResult authenticateNLA(double deadline, bool earlyAuthorization);
    KResult logonRefused(const std::string& reason);
    KResult connectMCS(double deadline);
    KResult joinChannels(double deadline);
    KResult securityExchange();
    KResult sendClientInfo();
    KResult runUntilActive(double deadline);

    // ---- Session receive
    KResult processPDU(const rdpReceivedPDU& pdu);
    KResult processSlowPath(const uint8_t* data, size_t length);
    KResult processChannelPDU(uint16_t channelId, uint8_t* data, size_t length);
    KResult processLicense(const uint8_t* data, size_t length, uint16_t flags);
    KResult processShareControl(const uint8_t* data, size_t length);
    KResult processDemandActive(const uint8_t* data, size_t length);
    KResult processData(const uint8_t* data, size_t length);
    KResult processDataBody(uint8_t type2, const uint8_t* data, size_t length);
    KResult processSaveSessionInfo(const uint8_t* data, size_t length);
    KResult processMessageChannel(uint16_t flags, const uint8_t* data, size_t length);
    KResult processFastPath(std::vector<uint8_t>& data);
    KResult processStaticChannel(uint16_t channelId, const uint8_t* data, size_t length);
    KResult unwrapSecurity(uint8_t* data, size_t length, uint16_t* flags, size_t* offset, size_t* payloadLength);
    KResult finishActivation();
    KResult sendHeldInput();
};

// ---- Connection sequence

KResult rdpInstance::Impl::negotiate(double deadline) {
    // Each enabled protocol adds its bits. Network level authentication runs inside TLS, so it
    // brings the TLS bit along even when `tlsSecurity` is off; a server may then choose TLS alone.
    uint32_t requested = kRDPProtocolRDP;
    if (settings.tlsSecurity)
        requested |= kRDPProtocolSSL;
    if (settings.nlaSecurity)
        requested |= kRDPProtocolSSL | kRDPProtocolHybrid | kRDPProtocolHybridEx;
    // Nothing is left to ask for: TLS and NLA are off and standard security is not allowed. This
    // is caught before any byte goes to the server.
    if (!settings.rdpSecurity && requested == kRDPProtocolRDP)
        return fail(KResultRDPUnsupportedSecurity, "no security protocol is enabled for the connection");
    settings.requestedProtocols = requested;
    rdpX224ConnectionRequest request;
    request.requestedProtocols = requested;
    request.negotiate = settings.negotiateSecurityLayer || requested != kRDPProtocolRDP;
    if (!settings.username.empty()) {
        std::string name;
        // The cookie takes the first 9 characters of the user name without line breaks, since the
        // cookie is itself a line ended by CR LF. "administrator" goes out as "administr".
        for (char c : settings.username.substr(0, 9))
            if (c != '\r' && c != '\n')
                name += c;
        request.cookie = "Cookie: mstshash=" + name;
    }
    KResult result = sendRaw(request.encode());
    if (result != KResultOK)
        return result;
    rdpReceivedPDU pdu;
    result = readPDU(&pdu, deadline);
    if (result != KResultOK)
        return result;
    if (pdu.fastPath)
        return protocolError("the server did not answer the connection request with an X.224 confirm");
    rdpX224ConnectionConfirm confirm;
    std::string error;
    if (!confirm.decode(pdu.data.data(), pdu.data.size(), &error))
        return protocolError(error);
    // A refusal ends this connection in any case. The retry hint is set only when standard
    // security is allowed and was not already what we asked for, so that the owner does not repeat
    // the same request.
    if (confirm.kind == rdpX224ConnectionConfirm::kFailure) {
        logMessage(kModule, nullptr, kLogInfo, "the server refused the security negotiation (failure code %u)",
                   unsigned(confirm.failureCode));
        // A server of standard security alone refuses every request for TLS or CredSSP: the client
        // may ask again on a new connection for standard security.
        if (confirm.failureCode == kRDPNegFailureSSLNotAllowedByServer && settings.rdpSecurity &&
            requested != kRDPProtocolRDP)
            securityRetry = rdpInstance::kRetryStandardSecurity;
        return fail(KResultRDPNegotiationFailed, rdpNegotiationFailureText(confirm.failureCode));
    }
    // A confirm without a negotiation response comes from a server that knows no negotiation; it
    // counts as a choice of standard RDP security.
    const uint32_t selected = confirm.kind == rdpX224ConnectionConfirm::kResponse ? confirm.selectedProtocol : 0;
    settings.selectedProtocol = selected;
    // Standard security starts no handshake here. It is marked in the settings, and the keys
    // follow in securityExchange() after the channels are joined.
    if (selected == kRDPProtocolRDP) {
        if (!settings.rdpSecurity)
            return fail(KResultRDPNegotiationFailed,
                        "The server offers only standard RDP security, which the connection's settings do not allow.");
        settings.useRdpSecurityLayer = true;
        return KResultOK;
    }
    if (selected == kRDPProtocolSSL) {
        // A choice that was not requested is refused, so the server cannot move the connection to
        // a protocol the settings have turned off.
        if (!(requested & kRDPProtocolSSL))
            return protocolError("the server chose TLS security, which was not offered");
        if (settings.nlaSecurity)
            logMessage(kModule, nullptr, kLogDebug, "the server did not choose network level authentication, TLS only");
        return startTLS();
    }
    // Both hybrid forms are TLS first and CredSSP inside it. The extended form differs in the
    // authorization result that the server sends at the end.
    if (selected == kRDPProtocolHybrid || selected == kRDPProtocolHybridEx) {
        if (!(requested & selected))
            return protocolError("the server chose network level authentication, which was not offered");
        result = startTLS();
        if (result != KResultOK)
            return result;
        return authenticateNLA(deadline, selected == kRDPProtocolHybridEx);
    }
    return fail(KResultRDPUnsupportedSecurity,
                "The server chose a security protocol that is not supported (" + std::to_string(selected) + ").");
}

// Opens the gateway's channel to the server and returns its two streams, over which connect() runs
// the session as it would over a direct connection. On failure the streams stay untouched and the
// layer's own error text is recorded.
KResult rdpInstance::Impl::openGateway(double deadline, KSmartPtr<KInputStream>* input,
                                       KSmartPtr<KOutputStream>* output) {
    // Null when no gateway class is registered with the program; that ends the connection with a
    // clear message.
    KSmartPtr<RDPGatewayLayer> layer = RDPGatewayLayer::create();
    if (!layer)
        return fail(KResultRDPGatewayConnectFailed, "This program cannot connect through an RD gateway.");
    {
        // The layer is published before open(), which may take long, so that abort() on another
        // thread can reach it. An abort that came earlier is passed on at once.
        std::lock_guard<std::mutex> lock(transportMutex);
        gateway = layer;
        if (abortRequested)
            layer->abort();
    }
    const KResult result = layer->open(settings, ops, deadline);
    // The gateway's password is wiped as soon as open() returns, whether it succeeded or not. A
    // second connect() with the same settings therefore has to be given the password again.
    OPENSSL_cleanse(&settings.gatewayPassword[0], settings.gatewayPassword.size());
    settings.gatewayPassword.clear();
    if (result != KResultOK)
        return fail(result, layer->errorText());
    *input = layer->inputStream();
    *output = layer->outputStream();
    return KResultOK;
}

// Runs the TLS handshake on the existing transport. Later reads and writes through it go inside
// TLS without the callers noticing.
KResult rdpInstance::Impl::startTLS() {
    KSmartPtr<KString> host = KString::stringWithUTF8String(settings.serverHostname.c_str());
    // The answer about the certificate is given during the handshake: accepted without a question
    // when the settings say so, refused when there is no owner to ask, otherwise the owner's
    // decision. The time it takes is kept out of the server's limit by askOwner().
    const KResult result = transport->startTLS(host, [this](KSSLCertificate* certificate) {
        if (settings.ignoreCertificate)
            return true;
        if (!ops)
            return false;
        rdpHostAndPort hostAndPort{KString::stringWithUTF8String(settings.serverHostname.c_str()),
                                   int64_t(settings.serverPort)};
        return askOwner([&] { return ops->verifyCertificate(hostAndPort, certificate); });
    });
    // A refused certificate is told apart from a failed handshake, because the first is the
    // owner's decision and the second a matter of the protocol.
    if (result == KResultRDPCertificateRejected)
        return fail(result, "The server's certificate was not accepted.");
    if (result == KResultCancelled)
        return fail(result, "the connection was cancelled");
    if (result != KResultOK)
        return fail(KResultRDPTLSFailed, "The TLS handshake with the server failed.");
    return KResultOK;
}

// Asks the owner unless both user name and password are there already, so a second call after the
// first one's answer asks nothing. Without an owner it succeeds and leaves the settings as they
// are, possibly with empty credentials.
KResult rdpInstance::Impl::askCredentials() {
    if ((!settings.username.empty() && !settings.password.empty()) || !ops)
        return KResultOK;
    KSmartPtr<KString> user = KString::stringWithUTF8String(settings.username.c_str());
    KSmartPtr<KString> password = KString::stringWithUTF8String(settings.password.c_str());
    KSmartPtr<KString> domain = KString::stringWithUTF8String(settings.domain.c_str());
    // The owner may replace the three strings through their pointers. What it leaves is taken over
    // as it stands, and null becomes an empty string.
    if (!askOwner([&] { return ops->authenticate(&user, &password, &domain); }))
        return fail(KResultRDPAuthenticationCancelled, "No credentials were given for the server.");
    settings.username = user ? user->UTF8String() : std::string();
    settings.password = password ? password->UTF8String() : std::string();
    settings.domain = domain ? domain->UTF8String() : std::string();
    return KResultOK;
}

// Sets the connect error itself, so that connect() reports failed authentication. It serves the
// cases in which the server turned down the credentials or the user, as opposed to a failure of
// the protocol.
KResult rdpInstance::Impl::logonRefused(const std::string& reason) {
    logMessage(kModule, nullptr, kLogInfo, "network level authentication: the server refused the logon: %s",
               reason.c_str());
    connectError = kRDPConnectErrorAuthenticationFailed;
    return fail(KResultRFBAuthFailed, reason);
}

// CredSSP over the TLS connection, bound to the public key of the server's TLS certificate; for
// an extended hybrid connection the server's authorization result follows.
KResult rdpInstance::Impl::authenticateNLA(double deadline, bool earlyAuthorization) {
    // Runs after startTLS(), since the public key comes from the TLS certificate, and before the
    // MCS connect, which such a server accepts only from an authenticated client.
    KResult result = askCredentials();
    if (result != KResultOK)
        return result;
    KSmartPtr<KSSLCertificate> certificate = transport->peerCertificate();
    KSmartPtr<KData> spki = certificate ? certificate->publicKeyData() : nullptr;
    KSmartPtr<KData> der = certificate ? certificate->certificateData() : nullptr;
    std::vector<uint8_t> publicKey;
    // Without the public key the exchange could not be bound to this TLS connection, so a
    // certificate that yields none ends the attempt before any token is sent.
    if (!spki || !der ||
        !subjectPublicKey(static_cast<const uint8_t*>(spki->bytes()), size_t(spki->length()), &publicKey))
        return fail(KResultRDPSecurityFailed, "The server's certificate has no public key to authenticate with.");
    settings.tlsPublicKey = publicKey;
    const uint8_t* derBytes = static_cast<const uint8_t*>(der->bytes());
    const std::vector<uint8_t> certificateDer(derBytes, derBytes + der->length());

    RDPCredSSP credssp(settings.username, settings.domain, settings.password, publicKey, certificateDer);
    credssp.setBareNtlm(settings.nlaBareNtlm);
    std::vector<uint8_t> out;
    std::vector<uint8_t> in;
    RDPCredSSP::Step step = credssp.start(&out);
    int sent = 0;
    // While the step is kSend, `out` is a request that wants an answer. The loop ends in one of
    // two ways: refused, or finished with the last message still unsent in `out`.
    while (step == RDPCredSSP::kSend) {
        if ((result = sendRaw(out)) != KResultOK)
            return result;
        ++sent;
        const KResult read =
            transport->readMessage(rdpcredssp::requestLength, kMaxTSRequest, &in, deadline + ownerSeconds);
        // `sent` tells what the server is reacting to. After one message it has seen the opening
        // token and no proof of the password; from the second on it has the response computed from
        // the credentials, so a close then counts as a refused logon.
        if ((read == KResultEndOfStream || read == KResultConnectionReset) && sent >= 2)
            // A server that refuses the NTLM response may just close the connection.
            return logonRefused("the server closed the connection after the NTLM response");
        if ((read == KResultEndOfStream || read == KResultConnectionReset) && !credssp.bareNtlm()) {
            // The tokens may hold SPNEGO's messages or NTLM's alone; a server that takes only
            // NTLM's drops the connection at the first SPNEGO token.
            logMessage(kModule, nullptr, kLogInfo,
                       "network level authentication: the server closed the connection at the first SPNEGO token");
            securityRetry = rdpInstance::kRetryBareNtlm;
            return fail(KResultRDPSecurityFailed,
                        "The server ended network level authentication at its first message.");
        }
        if (read == KResultRDPProtocolError)
            return protocolError("the server's answer in network level authentication is not a TS Request");
        if (read != KResultOK)
            return readFailure(read);
        step = credssp.process(in.data(), in.size(), &out);
        // The server's answer is wiped once it has been processed; the buffer is used again in the
        // next round.
        OPENSSL_cleanse(in.data(), in.size());
    }
    if (step == RDPCredSSP::kRefused) {
        // An error for the first SPNEGO token is no refused logon: no credentials were sent yet.
        if (sent == 1 && !credssp.bareNtlm()) {
            logMessage(kModule, nullptr, kLogInfo,
                       "network level authentication: the first SPNEGO token was refused: %s", credssp.error.c_str());
            securityRetry = rdpInstance::kRetryBareNtlm;
            return fail(KResultRDPSecurityFailed,
                        "Network level authentication with the server failed: " + credssp.error + ".");
        }
        // An error code in the server's own answer is its verdict on the logon. Without one the
        // exchange failed on this side or in its format, which is reported as a security failure
        // and not as wrong credentials.
        if (credssp.serverErrorCode != 0)
            return logonRefused(credssp.error);
        logMessage(kModule, nullptr, kLogInfo, "network level authentication failed: %s", credssp.error.c_str());
        return fail(KResultRDPSecurityFailed,
                    "Network level authentication with the server failed: " + credssp.error + ".");
    }
    logMessage(kModule, nullptr, kLogDebug, "network level authentication: CredSSP version %u, credentials sent",
               unsigned(credssp.negotiatedVersion()));
    // The last message holds the encrypted credentials and gets no TS Request in return. It is
    // wiped after sending, whatever the result of the write.
    result = sendRaw(out);
    OPENSSL_cleanse(out.data(), out.size());
    if (result != KResultOK)
        return result;
    if (!earlyAuthorization)
        return KResultOK;
    // These 4 bytes come inside TLS without TPKT framing, so they have to be taken here, ahead of
    // the first readPDU(), which would take them for the start of a PDU.
    const KResult read = transport->readMessage(authorizationResultLength, 4, &in, deadline + ownerSeconds);
    if (read == KResultEndOfStream || read == KResultConnectionReset)
        return logonRefused("the server closed the connection instead of authorizing the user");
    if (read != KResultOK)
        return readFailure(read);
    const uint32_t authorization = KByteReader(in.data(), in.size()).u32leAt(0);
    if (authorization == kAuthorizationAccessDenied)
        return logonRefused("the server denied this user access (early user authorization)");
    if (authorization != kAuthorizationSuccess)
        return protocolError("the server's early user authorization result is unknown (" +
                             std::to_string(authorization) + ")");
    return KResultOK;
}

// Exchanges the settings blocks with the server inside the MCS connect PDUs. The answer brings the
// channel ids and, for standard security, the encryption method, server random and certificate
// that securityExchange() uses.
KResult rdpInstance::Impl::connectMCS(double deadline) {
    const std::vector<uint8_t> blocks = rdpClientData::encodeBlocks(settings);
    const std::vector<uint8_t> initial = rdpMCSConnectInitial(blocks);
    KResult result = sendX224(initial.data(), initial.size());
    if (result != KResultOK)
        return result;
    std::vector<uint8_t> payload;
    result = readMCS(&payload, deadline);
    if (result != KResultOK)
        return result;
    rdpServerData server;
    std::string error;
    if (!rdpMCSConnectResponse(payload.data(), payload.size(), &server, &error))
        return fail(KResultRDPMCSConnectFailed, error);
    settings.serverRdpVersion = server.version;
    settings.ioChannelId = server.ioChannelId;
    settings.messageChannelId = server.messageChannelId;
    settings.encryptionMethods = server.encryptionMethod;
    settings.encryptionLevel = server.encryptionLevel;
    settings.serverRandom = server.serverRandom;
    settings.serverCertificate = server.serverCertificate;
    // At most 16 channels count as offered. The server answers with ids in the order of the offer,
    // so the index ties an id to its channel.
    const size_t offered = std::min<size_t>(settings.channels.size(), 16);
    if (server.channelIds.size() > offered)
        return protocolError("the server assigned more channels than were offered");
    // A channel for which the server named no id gets 0. joinChannels() passes over it and
    // sendChannelData() refuses it, because it is never marked as joined.
    for (size_t i = 0; i < offered; ++i)
        settings.channels[i].channelId = i < server.channelIds.size() ? server.channelIds[i] : 0;
    if (settings.channels.size() > offered)
        settings.channels.resize(offered);
    // Encryption level 0 means no encryption, whatever methods the server lists. Clearing the
    // methods turns `encryptionEnabled` off, and connect() skips the key exchange.
    if (settings.useRdpSecurityLayer && settings.encryptionLevel == 0)
        settings.encryptionMethods = 0;
    settings.encryptionEnabled = settings.useRdpSecurityLayer && settings.encryptionMethods != 0;
    return KResultOK;
}

// The user id from the attach confirm comes first, as each join request carries it. Then every
// channel is joined one at a time, with its confirm read before the next request goes out.
KResult rdpInstance::Impl::joinChannels(double deadline) {
    std::vector<uint8_t> pdu = rdpMCSErectDomainRequest();
    KResult result = sendX224(pdu.data(), pdu.size());
    if (result != KResultOK)
        return result;
    pdu = rdpMCSAttachUserRequest();
    if ((result = sendX224(pdu.data(), pdu.size())) != KResultOK)
        return result;
    std::vector<uint8_t> payload;
    if ((result = readMCS(&payload, deadline)) != KResultOK)
        return result;
    std::string error;
    uint16_t userId = 0;
    if (!rdpMCSAttachUserConfirm(payload.data(), payload.size(), &userId, &error))
        return fail(KResultRDPMCSConnectFailed, error);
    settings.mcsUserId = userId;

    // The user's own channel and the I/O channel are joined before the virtual channels that have
    // an id; the message channel comes last, if the server has one.
    std::vector<uint16_t> ids = {userId, settings.ioChannelId};
    for (const rdpChannelDef& channel : settings.channels)
        if (channel.channelId)
            ids.push_back(channel.channelId);
    if (settings.messageChannelId)
        ids.push_back(settings.messageChannelId);
    for (uint16_t id : ids) {
        pdu = rdpMCSChannelJoinRequest(userId, id);
        if ((result = sendX224(pdu.data(), pdu.size())) != KResultOK)
            return result;
        if ((result = readMCS(&payload, deadline)) != KResultOK)
            return result;
        uint16_t joined = 0;
        if (!rdpMCSChannelJoinConfirm(payload.data(), payload.size(), &joined, &error))
            return fail(KResultRDPChannelJoinFailed, error);
        // A confirm for another channel would mean that requests and answers are out of step, so
        // the connection ends here.
        if (joined != id)
            return fail(KResultRDPChannelJoinFailed,
                        "the server joined channel " + std::to_string(joined) + " instead of " + std::to_string(id));
        // sendChannelData() looks for this mark. The user, I/O and message channels are not in the
        // list and go without one.
        for (rdpChannelDef& channel : settings.channels)
            if (channel.channelId == id)
                channel.joined = true;
    }
    return KResultOK;
}

// Makes the session keys of standard RDP security. Both sides derive them from the client random
// and the server random, so the client random travels encrypted with the public key of the
// server's certificate.
KResult rdpInstance::Impl::securityExchange() {
    if (RAND_bytes(clientRandom, sizeof clientRandom) != 1)
        return fail(KResultRDPSecurityFailed, "no random numbers for the session keys");
    if (settings.serverRandom.size() != 32)
        return protocolError("the server's security data has no server random");
    RDPServerCertificate certificate;
    std::string error;
    if (!RDPServerCertificate::parse(settings.serverCertificate.data(), settings.serverCertificate.size(), &certificate,
                                     &error))
        return fail(KResultRDPSecurityFailed, "The server's certificate cannot be read: " + error);
    std::vector<uint8_t> encrypted;
    if (!RDPStandardSecurity::encryptClientRandom(certificate, clientRandom, &encrypted))
        return fail(KResultRDPSecurityFailed, "encrypting the client random failed");
    security = std::make_unique<RDPStandardSecurity>();
    // The keys are made before anything is sent: if the server's method cannot be used, the server
    // hears nothing of an exchange that would lead nowhere.
    if (!security->init(settings.encryptionMethods, clientRandom, settings.serverRandom.data()))
        return fail(KResultRDPSecurityFailed, "the session keys for the server's encryption method cannot be made");
    fips = security->isFIPS();
    KSmartPtr<wStream> s = wStream::initWithCapacity(encrypted.size() + 4);
    s->writeU32(uint32_t(encrypted.size()));
    s->write(encrypted.data(), encrypted.size());
    // This PDU has the security header but is not encrypted at this layer, as the server can make
    // its keys only from its content. Encryption of our PDUs begins with the next one, the client
    // info.
    const KResult result = sendOnChannel(settings.ioChannelId, s->buffer(), s->position(), kSecExchangePkt, false);
    encryptOutput = true;
    return result;
}

// The owner is asked only for an automatic logon; otherwise the user signs in on the server's own
// screen. After NLA with full credentials askCredentials() returns without a question.
KResult rdpInstance::Impl::sendClientInfo() {
    if (settings.autoLogonEnabled) {
        const KResult asked = askCredentials();
        if (asked != KResultOK)
            return asked;
    }
    std::vector<uint8_t> info = rdpClientInfo(settings, clientRandom);
    const KResult result = sendOnChannel(settings.ioChannelId, info.data(), info.size(), kSecInfoPkt);
    // The password has done its work: it does not stay in memory for the rest of the session.
    OPENSSL_cleanse(info.data(), info.size());
    // Runs even if the send failed. NLA, the other user of the password, is over by now, and no
    // later step of the connection reads it.
    if (!settings.password.empty())
        OPENSSL_cleanse(&settings.password[0], settings.password.size());
    settings.password.clear();
    return result;
}

// Handles licensing, capabilities and finalizing by the same processPDU() that serves the running
// session; the phase moves forward inside the handlers, and this loop watches it. All reads share
// the one deadline.
KResult rdpInstance::Impl::runUntilActive(double deadline) {
    phase = kLicensing;
    while (phase != kActive) {
        // Checked before each read, since nothing more is coming after the server's ultimatum. If
        // the server sent an error info PDU with a known text before, that text is the one that
        // stays recorded.
        if (serverEnded)
            return fail(KResultRDPServerDisconnected, "the server ended the connection before the session was active");
        rdpReceivedPDU pdu;
        const KResult result = readPDU(&pdu, deadline);
        if (result != KResultOK)
            return result;
        const KResult processed = processPDU(pdu);
        if (processed < 0)
            return processed;
    }
    return KResultOK;
}

// Called for the font map of every activation, so postConnect() runs again after a reactivation.
// The phase is set first, which lets the owner send input and channel data from inside that call.
KResult rdpInstance::Impl::finishActivation() {
    phase = kActive;
    if (ops && !ops->postConnect(self)) {
        connectError = kRDPConnectErrorPostConnectFailed;
        return fail(KResultFail, "the client could not set up the session");
    }
    // Set after the owner has agreed, so a first activation that fails in postConnect() does not
    // count. The held input goes out last.
    activatedOnce = true;
    return sendHeldInput();
}

// ---- Receiving

KResult rdpInstance::Impl::unwrapSecurity(uint8_t* data, size_t length, uint16_t* flags, size_t* offset,
                                          size_t* payloadLength) {
    // Reads the security header and decrypts in place, so `data` has to be writable. The payload
    // is returned as an offset and a length within it: it starts at 4 without encryption, at 12
    // with it (4 + 8 of signature), and at 16 in FIPS mode.
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    *flags = s->readU16();
    s->readU16();
    if (!s->ok())
        return protocolError("a security header from the server is truncated");
    if (*flags & kSecEncrypt) {
        if (!security)
            return protocolError("the server sent an encrypted PDU without standard security");
        uint8_t pad = 0;
        if (fips) {
            s->readU16();
            s->readU8();
            pad = s->readU8();
        }
        uint8_t signature[8];
        s->read(signature, 8);
        if (!s->ok())
            return protocolError("a security header from the server is truncated");
        const size_t start = s->position();
        const size_t encryptedLength = length - start;
        // Has to come before the subtraction below: `pad` is the server's byte, and a value larger
        // than the data would wrap the unsigned length around.
        if (pad > encryptedLength)
            return protocolError("an encrypted PDU from the server is shorter than its padding");
        if (!security->decrypt(data + start, encryptedLength, (*flags & kSecSecureChecksum) != 0, signature, pad))
            return fail(KResultRDPSecurityFailed, "a PDU from the server failed its decryption or signature check");
        *offset = start;
        *payloadLength = encryptedLength - pad;
        return KResultOK;
    }
    *offset = s->position();
    *payloadLength = length - s->position();
    return KResultOK;
}

KResult rdpInstance::Impl::processPDU(const rdpReceivedPDU& pdu) {
    if (pdu.fastPath) {
        // Copied because processFastPath() decrypts in place and cuts the padding off, while the
        // received PDU is const here.
        std::vector<uint8_t> data = pdu.data;
        return processFastPath(data);
    }
    return processSlowPath(pdu.data.data(), pdu.data.size());
}

// Takes off the X.224 and MCS layers. Of the MCS PDUs two kinds matter here, channel data and the
// disconnect ultimatum; others are passed over without an error.
KResult rdpInstance::Impl::processSlowPath(const uint8_t* data, size_t length) {
    size_t offset = 0;
    std::string error;
    if (!rdpX224DataPayload(data, length, &offset, &error))
        return protocolError(error);
    uint8_t type = 0;
    uint16_t channelId = 0;
    size_t userOffset = 0, userLength = 0;
    if (!rdpMCSReadDomainPDU(data + offset, length - offset, &type, &channelId, &userOffset, &userLength, &error))
        return protocolError(error);
    // The server's orderly end of the session, so it returns OK and records no error. The receive
    // loops see `serverEnded` and stop.
    if (type == kMCSDisconnectProviderUltimatum) {
        serverEnded = true;
        phase = kEnded;
        return KResultOK;
    }
    if (type != kMCSSendDataIndication)
        return KResultOK;
    // A writable copy for the decryption. It lives until processChannelPDU() returns, so pointers
    // that handlers pass on, such as channel data for the owner, do not outlast the call.
    std::vector<uint8_t> user(data + offset + userOffset, data + offset + userOffset + userLength);
    return processChannelPDU(channelId, user.data(), user.size());
}

KResult rdpInstance::Impl::processChannelPDU(uint16_t channelId, uint8_t* data, size_t length) {
    // Licensing and the message channel always carry a security header; every PDU does under
    // standard security.
    const bool messageChannel = settings.messageChannelId && channelId == settings.messageChannelId;
    // The phase matters on a TLS connection: there the I/O channel has security headers during
    // licensing and none afterwards, so reading one later would eat 4 bytes of the share control
    // header.
    const bool withHeader = standardSecurity() || phase == kLicensing || messageChannel;
    uint16_t flags = 0;
    size_t offset = 0, payloadLength = length;
    if (withHeader) {
        const KResult result = unwrapSecurity(data, length, &flags, &offset, &payloadLength);
        if (result != KResultOK)
            return result;
    }
    const uint8_t* payload = data + offset;
    // The license flag is looked at before the channel and the phase, so a licensing PDU reaches
    // its handler wherever it arrives.
    if (flags & kSecLicensePkt)
        return processLicense(payload, payloadLength, flags);
    if (messageChannel)
        return processMessageChannel(flags, payload, payloadLength);
    if (phase == kLicensing && channelId == settings.ioChannelId && !standardSecurity()) {
        // A server that skips licensing goes straight to the capabilities; the bytes taken as a
        // security header belong to the share control header then.
        payload = data;
        payloadLength = length;
        phase = kCapabilities;
    }
    if (channelId == settings.ioChannelId)
        return processShareControl(payload, payloadLength);
    return processStaticChannel(channelId, payload, payloadLength);
}

KResult rdpInstance::Impl::processLicense(const uint8_t* data, size_t length, uint16_t flags) {
    if (flags & kSecLicenseEncryptCS)
        licenseEncryptCS = true;
    if (length < 4)
        return protocolError("a licensing PDU from the server is truncated");
    // The preamble is type (1 byte), flags (1) and size (2, little-endian). The size counts the
    // preamble too, hence the minimum of 4, and bytes after it are ignored.
    const KByteReader preamble(data, length);
    const uint8_t type = preamble.u8At(0);
    const size_t messageSize = preamble.u16leAt(2);
    if (messageSize < 4 || messageSize > length)
        return protocolError("a licensing PDU from the server is truncated");
    // Twelve bytes are the preamble of 4 and the two 4-byte codes. An alert with other codes falls
    // through to the license client, which decides what it means.
    if (type == kLicenseErrorAlert && messageSize >= 12) {
        KSmartPtr<wStream> s = wStream::readerOver(data + 4, messageSize - 4);
        const uint32_t code = s->readU32();
        const uint32_t transition = s->readU32();
        if (code == kLicenseStatusValidClient && transition == kLicenseNoTransition) {
            phase = kCapabilities;
            return KResultOK;
        }
    }
    if (!license)
        license = std::make_unique<RDPLicenseClient>(&settings);
    std::vector<uint8_t> reply;
    std::string error;
    const RDPLicenseClient::Result step = license->process(data, messageSize, &reply, &error);
    if (step == RDPLicenseClient::kRefused)
        return fail(KResultRDPLicensingFailed,
                    "Licensing with the server failed" + (error.empty() ? std::string(".") : ": " + error));
    // The license client may have nothing to send at a step. A reply goes out with the license
    // flag, which gives it a security header even on a TLS connection.
    if (!reply.empty()) {
        const KResult result =
            sendOnChannel(settings.ioChannelId, reply.data(), reply.size(), kSecLicensePkt, licenseEncryptCS);
        if (result != KResultOK)
            return result;
    }
    if (step == RDPLicenseClient::kFinished)
        phase = kCapabilities;
    return KResultOK;
}

// One payload may hold several share control PDUs one after another; each starts with total length
// (2 bytes), type (2) and source (2), and the length includes these 6. Lengths of 22 and 40 put
// the second PDU at offset 22 with a body of 34.
KResult rdpInstance::Impl::processShareControl(const uint8_t* data, size_t length) {
    const KByteReader fields(data, length);
    size_t position = 0;
    while (position < length) {
        if (length - position < 2)
            return protocolError("a share control header from the server is truncated");
        const size_t total = fields.u16leAt(position);
        // 0x8000 in the place of the length marks a PDU of 8 bytes without the usual header. It is
        // tested before the range check, which would reject it.
        if (total == 0x8000) {
            // Flow control PDU: nothing for the client.
            position += std::min<size_t>(8, length - position);
            continue;
        }
        if (total < 6 || total > length - position)
            return protocolError("a share control PDU from the server is truncated");
        // The low four bits are the type; the bits above hold the protocol version and have to be
        // masked off before the comparison.
        const uint16_t type = uint16_t(fields.u16leAt(position + 2) & 0x0F);
        const uint8_t* body = data + position + 6;
        const size_t bodyLength = total - 6;
        KResult result = KResultOK;
        switch (type) {
        case kPDUTypeDemandActive:
            result = processDemandActive(body, bodyLength);
            break;
        case kPDUTypeDeactivateAll:
            // From here until the next font map sendInput() holds input back, and sending channel
            // data is refused.
            phase = kCapabilities;
            break;
        case kPDUTypeData:
            result = processData(body, bodyLength);
            break;
        default:
            break;
        }
        if (result != KResultOK)
            return result;
        // `total` is at least 6 here, so the loop moves forward with every PDU and comes to an
        // end.
        position += total;
    }
    return KResultOK;
}

// Takes over the server's capabilities, confirms them and sends the whole finalizing sequence. It
// runs at the first activation and at every reactivation, so it also has to cope with settings
// changed by an earlier run.
KResult rdpInstance::Impl::processDemandActive(const uint8_t* data, size_t length) {
    rdpServerCapabilities caps;
    std::string error;
    if (!caps.decodeDemandActive(data, length, &error))
        return protocolError(error);
    // Stored before anything is sent, because sendData() takes the share id from here and a
    // reactivation may bring a new one.
    serverCaps = caps;
    settings.shareId = caps.shareId;
    settings.serverSupportsFastPathInput = caps.hasInput && (caps.inputFlags & (0x0008 | 0x0020)) != 0;
    settings.serverSupportsUnicodeInput = caps.hasInput && (caps.inputFlags & 0x0010) != 0;
    settings.serverSupportsHorizontalWheel = caps.hasInput && (caps.inputFlags & 0x0100) != 0;
    // This setting and `largePointer` are only ever turned off here, and the multifragment size
    // only lowered. What one Demand Active took away stays away after a later one.
    if (!(caps.generalExtraFlags & 0x0001))
        settings.fastPathOutput = false;
    // Compared before the settings are overwritten just below. A width or height of 0 counts as no
    // answer and leaves the desktop size alone.
    const bool resized = caps.desktopWidth && caps.desktopHeight &&
                         (caps.desktopWidth != settings.desktopWidth || caps.desktopHeight != settings.desktopHeight);
    if (caps.desktopWidth && caps.desktopHeight) {
        settings.desktopWidth = caps.desktopWidth;
        settings.desktopHeight = caps.desktopHeight;
    }
    // A size outside this range keeps the value in force. Zero above all has to stay out:
    // sendChannelData() advances by this amount and would not come to an end.
    if (caps.vcChunkSize >= 1 && caps.vcChunkSize <= 0x3FFF0)
        vcChunkSize = caps.vcChunkSize;
    if (caps.multifragMaxRequestSize && caps.multifragMaxRequestSize < settings.multifragMaxRequestSize)
        settings.multifragMaxRequestSize = caps.multifragMaxRequestSize;
    if (!caps.largePointer)
        settings.largePointer = false;
    useFastPathInput = settings.fastPathInput && settings.serverSupportsFastPathInput;
    // At the first activation the owner gets the size from the settings in postConnect();
    // afterwards it has a frame buffer already and has to be told. The settings hold the new size
    // by now, and the confirm has not been sent yet.
    if (resized && activatedOnce)
        update.DesktopResize.call(&context);

    const std::vector<uint8_t> confirm = rdpConfirmActive(settings, serverCaps);
    const std::vector<uint8_t> pdu =
        rdpShareControl(kPDUTypeConfirmActive, settings.mcsUserId, confirm.data(), confirm.size());
    KResult result = sendOnChannel(settings.ioChannelId, pdu.data(), pdu.size());
    if (result != KResultOK)
        return result;
    // Set before the finalizing PDUs go out. The font map completes the activation only in this
    // phase.
    phase = kFinalizing;
    gotSynchronize = gotCooperate = gotGranted = gotFontMap = false;

    // The four PDUs go out in this order without waiting for answers in between: synchronize,
    // control "cooperate" (4), control "request" (1), font list. The server's font map answers the
    // last one. The channel id 0x03EA is written as EA 03.
    const uint8_t synchronize[] = {1, 0, uint8_t(kServerChannelId), uint8_t(kServerChannelId >> 8)};
    if ((result = sendData(kPDUType2Synchronize, synchronize, sizeof synchronize)) != KResultOK)
        return result;
    const uint8_t cooperate[] = {4, 0, 0, 0, 0, 0, 0, 0};
    if ((result = sendData(kPDUType2Control, cooperate, sizeof cooperate)) != KResultOK)
        return result;
    const uint8_t requestControl[] = {1, 0, 0, 0, 0, 0, 0, 0};
    if ((result = sendData(kPDUType2Control, requestControl, sizeof requestControl)) != KResultOK)
        return result;
    const uint8_t fontList[] = {0, 0, 0, 0, 3, 0, 0x32, 0};
    return sendData(kPDUType2FontList, fontList, sizeof fontList);
}

KResult rdpInstance::Impl::sendHeldInput() {
    // The queue is swapped out first, so no event can be sent twice. If a send fails, the events
    // after it are dropped with the local list.
    std::vector<HeldInput> held;
    held.swap(heldInput);
    for (const HeldInput& input : held) {
        const KResult result = sendInputNow(input.fast, input.slowType, input.slow);
        if (result != KResultOK)
            return result;
    }
    return KResultOK;
}

// Reads the 12-byte share data header and, where the flag is set, decompresses the body. The
// lengths in the header are skipped: the body is what the share control length left over.
KResult rdpInstance::Impl::processData(const uint8_t* data, size_t length) {
    if (length < 12)
        return protocolError("a share data header from the server is truncated");
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    s->readU32();  // share id
    s->readU8();
    s->readU8();
    s->readU16();  // uncompressed length
    const uint8_t type2 = s->readU8();
    const uint8_t compressed = s->readU8();
    s->readU16();
    const uint8_t* body = data + 12;
    size_t bodyLength = length - 12;
    if (compressed & PACKET_COMPRESSED) {
        if (!bulkReady)
            return protocolError("the server sent a compressed PDU although no compression was offered");
        uint32_t roff = 0, rlen = 0;
        // A PDU that does not decompress is dropped; the session goes on.
        if (bodyLength > 0x7FFFFFFF || decompress_rdp(&bulk, body, int(bodyLength), compressed, &roff, &rlen) != 1 ||
            uint64_t(roff) + rlen > RDP_BULK_HISTORY_SIZE) {
            logMessage(kModule, nullptr, kLogDebug, "decompress_rdp() failed\n");
            return KResultOK;
        }
        // Parsed in place: the history keeps these bytes until the next compressed PDU.
        return processDataBody(type2, bulk.history_buf + roff, rlen);
    }
    return processDataBody(type2, body, bodyLength);
}

// Dispatches a share data PDU by its second type. Unknown types are ignored, so a server may send
// PDUs this client does not know.
KResult rdpInstance::Impl::processDataBody(uint8_t type2, const uint8_t* data, size_t length) {
    switch (type2) {
    case kPDUType2Synchronize:
        gotSynchronize = true;
        break;
    case kPDUType2Control: {
        if (length < 2)
            return protocolError("a control PDU from the server is truncated");
        const uint16_t action = KByteReader(data, length).u16leAt(0);
        if (action == 4)
            gotCooperate = true;
        else if (action == 2)
            gotGranted = true;
        break;
    }
    case kPDUType2FontMap:
        gotFontMap = true;
        // A font map in any other phase has no effect beyond its flag, so a repeated one does not
        // run postConnect() a second time.
        if (phase == kFinalizing)
            return finishActivation();
        break;
    case kPDUType2Update:
        ++updatesReceived;
        if (updateRecorder)
            updateRecorder(false, data, length);
        // Without a parser the update is counted and recorded, and then dropped. A negative result
        // means malformed data and ends the session.
        if (parser && parser->processSlowPathUpdate(data, length) < 0)
            return protocolError("an update from the server is malformed");
        break;
    case kPDUType2Pointer:
        if (parser && parser->processSlowPathPointer(data, length) < 0)
            return protocolError("a pointer update from the server is malformed");
        break;
    case kPDUType2SetErrorInfo: {
        if (length < 4)
            return protocolError("an error info PDU from the server is truncated");
        const uint32_t code = KByteReader(data, length).u32leAt(0);
        errorInfo = code;
        const std::string text = rdpErrorInfoText(code);
        // Recorded but not returned: the session reads on, since the server usually closes the
        // connection itself. shallDisconnect() already answers true once this error is the
        // recorded one. Codes without a text are kept in `errorInfo` alone.
        if (!text.empty())
            fail(KResultRDPServerError, text);
        break;
    }
    case kPDUType2SaveSessionInfo:
        return processSaveSessionInfo(data, length);
    // The server's answer to a shutdown request while a user is still logged on. The client then
    // leaves by itself with an ultimatum, and the session ends as if the server had closed it; a
    // failure of this last send makes no difference.
    case kPDUType2ShutdownDenied: {
        const std::vector<uint8_t> ultimatum = rdpMCSDisconnectProviderUltimatum();
        sendX224(ultimatum.data(), ultimatum.size());
        serverEnded = true;
        break;
    }
    default:
        break;
    }
    return KResultOK;
}

KResult rdpInstance::Impl::processSaveSessionInfo(const uint8_t* data, size_t length) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    const uint32_t infoType = s->readU32();
    if (!s->ok())
        return protocolError("a session info PDU from the server is truncated");
    // Both forms are read for their session id. In the short form it follows fixed fields of 4 +
    // 52 + 4 + 512 = 572 bytes, so it sits at offset 576 of the body, after the info type.
    if (infoType == 0 || infoType == 1) {
        // Logon info: domain (52 bytes), user name (512 bytes), then the session id. Long logon
        // info: its version (2 bytes) and size (4), then the session id.
        s->seek(infoType == 0 ? 4 + 52 + 4 + 512 : 2 + 4);
        const uint32_t sessionId = s->readU32();
        if (!s->ok())
            return protocolError(infoType == 0 ? "the logon info from the server is truncated"
                                               : "the long logon info from the server is truncated");
        settings.clientSessionId = sessionId;
    } else if (infoType == 3) {
        s->readU16();
        const uint32_t fields = s->readU32();
        if (!s->ok())
            return protocolError("the extended logon info from the server is truncated");
        // The optional parts follow in the order of their bits, each with a size of its own. If
        // the first bit is clear, the second part stands right at this place.
        if (fields & 0x1) {
            const uint32_t size = s->readU32();
            if (!s->ok() || size < 28 || !s->checkRemaining(size))
                return protocolError("the auto-reconnect cookie from the server is truncated");
            std::memcpy(settings.autoReconnectCookie, s->pointer(), 28);
            // Skips by the size the server gave, not by the 28 bytes copied, so a longer cookie
            // field does not shift the logon errors after it.
            s->seek(size);
        }
        if (fields & 0x2) {
            const uint32_t size = s->readU32();
            if (!s->ok() || size < 8 || !s->checkRemaining(size))
                return protocolError("the logon errors info from the server is truncated");
            const uint32_t type = s->readU32();
            const uint32_t notification = s->readU32();
            // Note the order: the callbacks get the second value from the wire first, then the
            // first one.
            for (auto& callback : logonErrorCallbacks)
                callback(self, notification, type);
        }
    }
    return KResultOK;
}

KResult rdpInstance::Impl::processMessageChannel(uint16_t flags, const uint8_t* data, size_t length) {
    // Message channel PDUs are told apart by the flags of the security header, not by a type in
    // the body. Byte 0 of a heartbeat is skipped, and the next three go to the callbacks.
    if (flags & kSecHeartbeat) {
        if (length < 4)
            return protocolError("a heartbeat from the server is truncated");
        for (auto& callback : context.heartbeatCallbacks)
            callback(&context, data[1], data[2], data[3]);
        return KResultOK;
    }
    if (flags & kSecAutodetectReq) {
        if (length < 6)
            return protocolError("a network detection request from the server is truncated");
        const KByteReader header(data, length);
        const uint16_t sequence = header.u16leAt(2);
        const uint16_t request = header.u16leAt(4);
        std::vector<uint8_t> reply;
        // The request type chooses the form of the reply; other types get none. A reply starts
        // with its own length, 0x06 or 0x0E for 6 and 14 bytes, and repeats the sequence number,
        // by which the server matches it to its request.
        if (request == 0x0001 || request == 0x1001) {
            reply = {0x06, 0x01, uint8_t(sequence), uint8_t(sequence >> 8), 0x00, 0x00};
        } else if (request == 0x002B || request == 0x0429 || request == 0x0629) {
            const uint16_t response = request == 0x002B ? 0x0003 : 0x000B;
            reply = {0x0E,
                     0x01,
                     uint8_t(sequence),
                     uint8_t(sequence >> 8),
                     uint8_t(response),
                     uint8_t(response >> 8),
                     1,
                     0,
                     0,
                     0,
                     0,
                     0,
                     0,
                     0};
        }
        if (!reply.empty())
            return sendOnChannel(settings.messageChannelId, reply.data(), reply.size(), kSecAutodetectRsp);
    }
    return KResultOK;
}

// Each chunk starts with the length of the whole message and its flags, 4 bytes each. Chunks are
// passed on one by one as they come: putting a message together is left to the receiver, which
// gets the total and the first and last flags for it.
KResult rdpInstance::Impl::processStaticChannel(uint16_t channelId, const uint8_t* data, size_t length) {
    if (length < 8)
        return protocolError("a virtual channel PDU from the server is truncated");
    const KByteReader header(data, length);
    const uint32_t total = header.u32leAt(0);
    const uint32_t flags = header.u32leAt(4);
    if (ops)
        ops->receiveChannelData(self, channelId, data + 8, length - 8, flags, total);
    return KResultOK;
}

// Layout: header byte, length of 1 or 2 bytes, the FIPS fields (4) if used, the signature (8) if
// encrypted, then the updates. `position` moves past each part, and each part is checked against
// the size before it is read.
KResult rdpInstance::Impl::processFastPath(std::vector<uint8_t>& data) {
    if (data.size() < 2)
        return protocolError("a fast-path PDU from the server is truncated");
    const uint8_t header = data[0];
    // The top bit of the first length byte announces a second one, so the content starts at 3
    // instead of 2. The length itself is not read again, as the transport has delivered exactly
    // one PDU.
    size_t position = (data[1] & 0x80) ? 3 : 2;
    if (position > data.size())
        return protocolError("a fast-path PDU from the server is truncated");
    if (header & 0x80) {
        if (!security)
            return protocolError("the server sent an encrypted fast-path PDU without standard security");
        uint8_t pad = 0;
        if (fips) {
            if (data.size() < position + 4)
                return protocolError("a fast-path PDU from the server is truncated");
            // The padding count is the last of the four FIPS bytes; length and version before it
            // are skipped.
            pad = data[position + 3];
            position += 4;
        }
        if (data.size() < position + 8)
            return protocolError("a fast-path PDU from the server is truncated");
        uint8_t signature[8];
        std::memcpy(signature, data.data() + position, 8);
        position += 8;
        const size_t encryptedLength = data.size() - position;
        if (pad > encryptedLength)
            return protocolError("an encrypted fast-path PDU from the server is shorter than its padding");
        if (!security->decrypt(data.data() + position, encryptedLength, (header & 0x40) != 0, signature, pad))
            return fail(KResultRDPSecurityFailed,
                        "a fast-path PDU from the server failed its decryption or signature check");
        // The padding goes off the end, so the recorder and the parser see just the updates.
        data.resize(data.size() - pad);
    }
    ++updatesReceived;
    if (updateRecorder)
        updateRecorder(true, data.data() + position, data.size() - position);
    if (parser && parser->processFastPathUpdates(data.data() + position, data.size() - position) < 0)
        return protocolError("a fast-path update from the server is malformed");
    return KResultOK;
}

// ---- rdpInstance

rdpInstance::rdpInstance() : m_impl(new Impl) { m_impl->self = this; }
// Deletes the transport and the gateway along with the Impl, so no other thread may still be in
// abort() at this point.
rdpInstance::~rdpInstance() { delete m_impl; }

void rdpInstance::setOps(MRDPOps* ops) { m_impl->ops = ops; }

// Has to run before context() gives anything but null. connect() calls it when the owner did not;
// calling it again just sets the same pointers.
bool rdpInstance::contextNew(size_t /*contextSize*/) {
    m_impl->context.instance = this;
    m_impl->context.settings = &m_impl->settings;
    m_impl->context.update = &m_impl->update;
    m_impl->hasContext = true;
    return true;
}

rdpContext* rdpInstance::context() { return m_impl->hasContext ? &m_impl->context : nullptr; }
rdpSettings* rdpInstance::settings() { return &m_impl->settings; }
rdpUpdate* rdpInstance::update() { return &m_impl->update; }

void rdpInstance::appendLogonErrorCallback(std::function<void(rdpInstance*, uint32_t, uint32_t)> callback) {
    m_impl->logonErrorCallbacks.push_back(std::move(callback));
}

// Returns KResultOK once the session is active; otherwise kRDPConnectResultSeeErrorCode, with the
// details in connectErrorCode(), lastError() and errorText(). It blocks, with the owner's
// callbacks coming from inside it.
KResult rdpInstance::connect(VLRemoteConnector* connector, double timeoutSeconds, KInputStream* relayInput,
                             KOutputStream* relayOutput) {
    Impl& d = *m_impl;
    if (!d.hasContext)
        contextNew(0);
    // The first code wins: a step such as logonRefused() or finishActivation() knows the cause
    // better than the mapping at the end of this method.
    auto connectFailure = [&d](int32_t code) {
        if (d.connectError == 0)
            d.connectError = code;
        return kRDPConnectResultSeeErrorCode;
    };
    // The preparation may ask the owner (the size of a full-screen session): the time limit starts
    // after it.
    if (d.ops && d.ops->preConnect(this) != 0) {
        d.fail(KResultFail, "the client could not prepare the connection");
        return connectFailure(kRDPConnectErrorPreConnectFailed);
    }
    // A time limit of zero or less means 60 seconds. The one deadline covers all steps from the
    // gateway to the active session, not each step by itself.
    const double deadline = rdpTransport::now() + (timeoutSeconds > 0 ? timeoutSeconds : 60);
    d.ownerSeconds = 0;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    // The source of the streams is chosen in this order: given relay streams, if both are there;
    // the gateway, unless the host is one it is bypassed for; then the connector. If none of them
    // applies, the check below reports it.
    if (relayInput && relayOutput) {
        input = relayInput;
        output = relayOutput;
    } else if (d.settings.gatewayEnabled &&
               !(d.settings.gatewayBypassLocal && rdpGatewayBypassesHost(d.settings.serverHostname))) {
        const KResult opened = d.openGateway(deadline, &input, &output);
        if (opened != KResultOK)
            return connectFailure(opened == KResultCancelled ? kRDPConnectErrorConnectCancelled
                                                             : kRDPConnectErrorGatewayFailed);
    } else if (connector) {
        // A connection with a gateway leaves the connector closed until it is known not to be needed.
        if (!connector->inputStream() && connector->openConnection(connector->isReconnecting()) < 0) {
            d.fail(KResultRDPNotConnected, "the connection to the server could not be opened");
            return connectFailure(kRDPConnectErrorConnectFailed);
        }
        input = connector->inputStream();
        output = connector->outputStream();
    }
    if (!input || !output) {
        d.fail(KResultRDPNotConnected, "the connection to the server is not open");
        return connectFailure(kRDPConnectErrorConnectFailed);
    }
    {
        // Created under the lock, because abort() may look at the pointer from another thread. An
        // abort that came while there was no transport is passed on here, so the first read or
        // write sees it.
        std::lock_guard<std::mutex> lock(d.transportMutex);
        d.transport = std::make_unique<rdpTransport>(input, output);
        if (d.gateway)
            d.transport->setLayered();
        if (d.abortRequested)
            d.transport->abort();
    }
    // A second try at the history, for an instance whose first one failed. If there is still none,
    // compression is switched off before the capabilities and the client info are written, so the
    // server is not invited to compress.
    if (d.settings.compressionEnabled && !d.bulkReady)
        d.bulkReady = mppc_dec_init(&d.bulk);
    if (!d.bulkReady)
        d.settings.compressionEnabled = false;
    // The parser borrows the context and the history, and has to exist before runUntilActive(),
    // where the first updates may come in.
    d.parser = std::make_unique<RDPUpdateParser>(&d.context, d.bulkReady ? &d.bulk : nullptr);

    // Each step depends on the one before and runs only if that one succeeded. The client info
    // comes after the key exchange, so that under standard security the password in it is
    // encrypted.
    KResult result = d.negotiate(deadline);
    if (result == KResultOK)
        result = d.connectMCS(deadline);
    if (result == KResultOK)
        result = d.joinChannels(deadline);
    if (result == KResultOK && d.settings.encryptionEnabled)
        result = d.securityExchange();
    if (result == KResultOK)
        result = d.sendClientInfo();
    if (result == KResultOK)
        result = d.runUntilActive(deadline);
    if (result == KResultOK)
        return KResultOK;

    // Sorts the many results into the few codes the owner tells apart. Anything not listed stays
    // "undefined", while lastError() and the text keep the exact cause.
    int32_t code = kRDPConnectErrorConnectUndefined;
    switch (result) {
    case KResultCancelled:
        code = kRDPConnectErrorConnectCancelled;
        break;
    case KResultRDPTLSFailed:
    case KResultRDPCertificateRejected:
        code = kRDPConnectErrorTLSConnectFailed;
        break;
    case KResultRDPMCSConnectFailed:
    case KResultRDPChannelJoinFailed:
        code = kRDPConnectErrorMCSConnectInitialError;
        break;
    case KResultRDPAuthenticationCancelled:
    case KResultRFBAuthFailed:
        code = kRDPConnectErrorAuthenticationFailed;
        break;
    case KResultRDPTransportFailed:
    case KResultRDPServerDisconnected:
    case KResultRDPNotConnected:
        code = kRDPConnectErrorConnectFailed;
        break;
    default:
        break;
    }
    // An abort can surface as a read error, a failed handshake or a closed stream, depending on
    // where it struck. The transport's own flag settles it: the connection was cancelled.
    if (d.transport && d.transport->aborted())
        code = kRDPConnectErrorConnectCancelled;
    return connectFailure(code);
}

void rdpInstance::disconnect(bool sendUltimatum) {
    Impl& d = *m_impl;
    // The ultimatum goes out before the lock is taken, so that abort() on another thread can still
    // break a write that blocks. It is left out before licensing has begun and on a connection
    // that is already closed or aborted.
    if (d.transport && sendUltimatum && !d.transport->closed() && !d.transport->aborted() && d.phase != Impl::kIdle) {
        const std::vector<uint8_t> ultimatum = rdpMCSDisconnectProviderUltimatum();
        d.sendX224(ultimatum.data(), ultimatum.size());
    }
    d.phase = Impl::kEnded;
    std::lock_guard<std::mutex> lock(d.transportMutex);
    // The gateway is closed before the transport is aborted, as the session's streams run through
    // it.
    if (d.gateway)
        d.gateway->close();
    if (d.transport)
        d.transport->abort();
}

// Asks whether the session is over for any reason: never connected, ended by either side,
// transport gone, or an error the server reported. In the last case the connection may still be
// open, and the owner should close it.
bool rdpInstance::shallDisconnect() {
    Impl& d = *m_impl;
    if (!d.transport)
        return true;
    return d.serverEnded || d.phase == Impl::kEnded || d.transport->closed() || d.transport->aborted() ||
           d.lastError == KResultRDPServerError;
}

KResult rdpInstance::lastError() { return m_impl->lastError; }

// For codes from outside, such as a channel's positive status. It follows the same rule as fail()
// but leaves the text alone: a recorded status gives way to a session failure, a recorded failure
// to nothing.
void rdpInstance::setLastErrorFromCode(KResult code) {
    if (Impl::replaces(m_impl->lastError, code))
        m_impl->lastError = code;
}

int32_t rdpInstance::connectErrorCode() { return m_impl->connectError; }

rdpInstance::SecurityRetry rdpInstance::securityRetry() { return m_impl->securityRetry; }

KSmartPtr<KString> rdpInstance::errorText() {
    if (m_impl->errorText.empty())
        return nullptr;
    return KString::stringWithUTF8String(m_impl->errorText.c_str());
}

uint32_t rdpInstance::serverErrorInfo() { return m_impl->errorInfo; }
uint64_t rdpInstance::updatesReceived() { return m_impl->updatesReceived; }
// Null while the history is not initialized. The history belongs to the session's receive path:
// decompressing anything else with it would put it out of step with the server's.
rdp_mppc_dec* rdpInstance::bulkDecompressor() { return m_impl->bulkReady ? &m_impl->bulk : nullptr; }
rdp_mppc_enc* rdpInstance::bulkCompressor() { return m_impl->bulkCompressor; }
void rdpInstance::setUpdateRecorder(std::function<void(bool, const uint8_t*, size_t)> recorder) {
    m_impl->updateRecorder = std::move(recorder);
}
uint32_t rdpInstance::channelChunkSize() { return m_impl->vcChunkSize; }

// May be called from any thread and at any time while the instance lives. It makes blocked calls
// of the connection end with a cancelled result, and it leaves the phase and the errors to the
// session's thread.
void rdpInstance::abort() {
    std::lock_guard<std::mutex> lock(m_impl->transportMutex);
    m_impl->abortRequested = true;
    if (m_impl->gateway) {
        // The gateway's close first: a few bytes, so that it ends the channel at once.
        m_impl->gateway->close();
        m_impl->gateway->abort();
    }
    if (m_impl->transport)
        m_impl->transport->abort();
}

rdpTransport* rdpInstance::transport() { return m_impl->transport.get(); }
const char* rdpInstance::gatewayTransportName() {
    std::lock_guard<std::mutex> lock(m_impl->transportMutex);
    return m_impl->gateway ? m_impl->gateway->transportName() : nullptr;
}
int32_t rdpInstance::readHandle() { return m_impl->transport ? m_impl->transport->readHandle() : -1; }
bool rdpInstance::hasBufferedInput() { return m_impl->transport && m_impl->transport->hasBufferedInput(); }

// Splits a message into chunks, each with an 8-byte header of the whole length and the flags. With
// a chunk size of 1600, 4000 bytes go out as 1600 (first), 1600 (no position flag) and 800 (last),
// each naming 4000 as the total.
int32_t rdpInstance::sendChannelData(uint16_t channelId, const uint8_t* data, size_t length) {
    Impl& d = *m_impl;
    const rdpChannelDef* channel = nullptr;
    for (const rdpChannelDef& c : d.settings.channels)
        if (c.channelId == channelId && c.joined)
            channel = &c;
    if (!channel || d.phase != Impl::kActive)
        return KResultRDPNotConnected;
    // The header has 32 bits for the length, so a longer message could not be announced correctly.
    if (length > 0xFFFFFFFFu)
        return d.fail(KResultInvalidArguments, "a channel message is too long");
    const size_t chunk = d.vcChunkSize;
    size_t sent = 0;
    // Tested at the end, so an empty message still goes out as one chunk that is both first and
    // last.
    do {
        const size_t part = std::min(chunk, length - sent);
        uint32_t flags = 0;
        if (sent == 0)
            flags |= kRDPChannelFlagFirst;
        if (sent + part == length)
            flags |= kRDPChannelFlagLast;
        if (channel->options & kChannelOptionShowProtocol)
            flags |= kRDPChannelFlagShowProtocol;
        KSmartPtr<wStream> s = wStream::initWithCapacity(part + 8);
        s->writeU32(uint32_t(length));
        s->writeU32(flags);
        s->write(data + sent, part);
        // A failure in the middle leaves the message incomplete on the server's side. The error is
        // returned and the remaining chunks are not sent.
        const KResult result = d.sendOnChannel(channelId, s->buffer(), s->position());
        if (result != KResultOK)
            return result;
        sent += part;
    } while (sent < length);
    return 0;
}

int32_t rdpInstance::input_send_synchronize_event(uint32_t toggleFlags) {
    // Slow-path form: two bytes of padding, then the toggle flags as 32 bits, little-endian. The
    // fast-path form is one byte with event code 3 in the top three bits and the flags in the low
    // five: flags 0x04 give 0x64.
    const uint8_t slow[6] = {
        0, 0, uint8_t(toggleFlags), uint8_t(toggleFlags >> 8), uint8_t(toggleFlags >> 16), uint8_t(toggleFlags >> 24)};
    return m_impl->sendInput({uint8_t(3 << 5 | (toggleFlags & 0x1F))}, 0x0000, slow);
}

// Translates slow-path keyboard flags to fast-path bits: 0x8000 (release) to 0x01, 0x0100 to 0x02
// and 0x0200 to 0x04. Flags 0x8100 with code 0x1D give the fast event 03 1D and the slow bytes 00
// 81 1D 00 00 00. Other flags, such as 0x4000, reach the server in the slow form alone.
int32_t rdpInstance::input_send_keyboard_event(uint16_t flags, uint16_t code) {
    uint8_t fastFlags = 0;
    if (flags & 0x8000)
        fastFlags |= 0x01;
    if (flags & 0x0100)
        fastFlags |= 0x02;
    if (flags & 0x0200)
        fastFlags |= 0x04;
    const uint8_t slow[6] = {uint8_t(flags), uint8_t(flags >> 8), uint8_t(code), uint8_t(code >> 8), 0, 0};
    return m_impl->sendInput({uint8_t(0 << 5 | fastFlags), uint8_t(code)}, 0x0004, slow);
}

// Splits a scancode that carries its prefix in bits 8 and 9. Releasing 0x11D gives flags 0x8000 |
// 0x0100 = 0x8100 and code 0x1D.
int32_t rdpInstance::input_send_keyboard_event_ex(bool down, uint32_t scancode) {
    uint16_t flags = down ? 0x4000 : 0x8000;
    if (scancode & 0x100)
        flags |= 0x0100;
    if (scancode & 0x200)
        flags |= 0x0200;
    return input_send_keyboard_event(flags, uint16_t(scancode & 0xFF));
}

// Sends a UTF-16 code unit instead of a scancode, so a character outside the basic plane takes two
// calls. Pressing U+00E9 gives 80 E9 00 in the fast form, and its release 81 E9 00.
int32_t rdpInstance::input_send_unicode_keyboard_event(uint16_t flags, uint16_t code) {
    const uint8_t slow[6] = {uint8_t(flags), uint8_t(flags >> 8), uint8_t(code), uint8_t(code >> 8), 0, 0};
    return m_impl->sendInput({uint8_t(4 << 5 | ((flags & 0x8000) ? 0x01 : 0)), uint8_t(code), uint8_t(code >> 8)},
                             0x0005, slow);
}

int32_t rdpInstance::input_send_mouse_event(uint16_t flags, uint16_t x, uint16_t y) {
    // Flags, x and y, little-endian, are the same six bytes in both forms; the fast one puts the
    // event code in front. For x = 300 the bytes are 2C 01.
    const uint8_t slow[6] = {uint8_t(flags),  uint8_t(flags >> 8), uint8_t(x),
                             uint8_t(x >> 8), uint8_t(y),          uint8_t(y >> 8)};
    return m_impl->sendInput({uint8_t(1 << 5), slow[0], slow[1], slow[2], slow[3], slow[4], slow[5]}, 0x8001, slow);
}

// Same layout as the plain mouse event, with event code 2 (first byte 0x40) and message type
// 0x8002.
int32_t rdpInstance::input_send_extended_mouse_event(uint16_t flags, uint16_t x, uint16_t y) {
    const uint8_t slow[6] = {uint8_t(flags),  uint8_t(flags >> 8), uint8_t(x),
                             uint8_t(x >> 8), uint8_t(y),          uint8_t(y >> 8)};
    return m_impl->sendInput({uint8_t(2 << 5), slow[0], slow[1], slow[2], slow[3], slow[4], slow[5]}, 0x8002, slow);
}

// Tells the server that the frame with this id has been dealt with. Like the two methods below it
// is refused outside the active phase and not held: after a reactivation it would refer to a state
// that is gone.
int32_t rdpInstance::sendFrameAcknowledge(uint32_t frameId) {
    if (m_impl->phase != Impl::kActive)
        return KResultRDPNotConnected;
    const uint8_t body[4] = {uint8_t(frameId), uint8_t(frameId >> 8), uint8_t(frameId >> 16), uint8_t(frameId >> 24)};
    return m_impl->sendData(kPDUType2FrameAcknowledge, body, sizeof body);
}

// Turns the server's screen updates off or on. The rectangle follows only when output is allowed,
// so the body is 4 bytes for off and 12 for on. The coordinates are cut to 16 bits.
int32_t rdpInstance::sendSuppressOutput(bool allow, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->phase != Impl::kActive)
        return KResultRDPNotConnected;
    KSmartPtr<wStream> s = wStream::initWithCapacity(12);
    s->writeU8(allow ? 1 : 0);
    s->writeZero(3);
    if (allow) {
        s->writeU16(uint16_t(left));
        s->writeU16(uint16_t(top));
        s->writeU16(uint16_t(right));
        s->writeU16(uint16_t(bottom));
    }
    return m_impl->sendData(kPDUType2SuppressOutput, s->buffer(), s->position());
}

// Asks the server to draw an area again. The leading 1 is the number of rectangles, followed by
// three bytes of padding and the rectangle itself.
int32_t rdpInstance::sendRefreshRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->phase != Impl::kActive)
        return KResultRDPNotConnected;
    KSmartPtr<wStream> s = wStream::initWithCapacity(12);
    s->writeU8(1);
    s->writeZero(3);
    s->writeU16(uint16_t(left));
    s->writeU16(uint16_t(top));
    s->writeU16(uint16_t(right));
    s->writeU16(uint16_t(bottom));
    return m_impl->sendData(kPDUType2RefreshRect, s->buffer(), s->position());
}

// Handles what has arrived on an active session without waiting for more. Returns 0, or -1 with
// `*result` set the same way and the cause recorded in the instance; both out parameters may be
// null.
int32_t rdp_check_fds(rdpInstance* instance, bool* didWork, int32_t* result) {
    if (didWork)
        *didWork = false;
    if (result)
        *result = 0;
    rdpInstance::Impl& d = *instance->impl();
    rdpTransport* transport = instance->transport();
    if (!transport) {
        d.fail(KResultRDPNotConnected, "the session is not connected");
        if (result)
            *result = -1;
        return -1;
    }
    // At most 64 PDUs in a call, so a busy server cannot keep the caller from its other work. PDUs
    // may then remain in the transport's buffer, where waiting on the socket would not show them;
    // hasBufferedInput() tells.
    for (int i = 0; i < 64; ++i) {
        rdpReceivedPDU pdu;
        const KResult polled = transport->pollPDU(&pdu);
        if (polled == 0)
            break;
        if (polled < 0) {
            if (polled == KResultCancelled)
                d.fail(KResultCancelled, "the connection was cancelled");
            else if (polled == KResultEndOfStream)
                d.fail(KResultRDPServerDisconnected, "the server closed the connection");
            else if (polled == KResultRDPProtocolError)
                d.protocolError("the server sent data that is not an RDP PDU");
            else
                d.fail(KResultRDPTransportFailed,
                       "reading from the server failed: " + std::string(resultDescription(polled)));
            if (result)
                *result = -1;
            return -1;
        }
        if (didWork)
            *didWork = true;
        const KResult processed = d.processPDU(pdu);
        // The handlers have recorded their error already, so it is just passed on. A result above
        // zero does not end the session.
        if (processed < 0) {
            if (result)
                *result = -1;
            return -1;
        }
        // An orderly end by the server returns 0, not an error. The caller finds out through
        // shallDisconnect().
        if (d.serverEnded)
            break;
    }
    return 0;
}
