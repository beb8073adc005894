// One RDP protocol instance: the connection sequence from TCP to the active session, the
// session's input, output and static channels, on the thread that calls it. The session
// controller makes one instance per connection attempt, hands it a connector whose streams are
// open and its client operations (MRDPOps), and then calls rdp_check_fds whenever the transport
// may have input.
#pragma once

#include "rdpSettings.h"
#include "rdpUpdate.h"

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class KInputStream;
class KOutputStream;
class KSSLCertificate;
class KString;
class VLRemoteConnector;
class rdpInstance;
struct rdp_mppc_dec;
struct rdp_mppc_enc;
class rdpTransport;
struct rdpGdi;
struct rdpCache;
struct rdpGraphics;
struct rdpRail;

// The host and port whose certificate is checked.
struct rdpHostAndPort {
    KSmartPtr<KString> host;
    int64_t port;
};

K_CLASS_STATICS(MRDPOps);

// The client side's answers to the core, called on the connection thread.
class MRDPOps : public MObject {
    K_INTERFACE(MRDPOps, MObject)
public:
    // Before the first byte is sent: the settings may still change, channels are registered.
    // 0 to go on; anything else ends the connection (-3 when it was cancelled meanwhile).
    virtual int32_t preConnect(rdpInstance* instance) = 0;
    // Once the session is active (and again after a reactivation).
    virtual bool postConnect(rdpInstance* instance) = 0;
    // Credentials for the server, in and out; false ends the connection.
    virtual bool authenticate(KSmartPtr<KString>* username, KSmartPtr<KString>* password,
                              KSmartPtr<KString>* domain) = 0;
    // A server certificate the core did not accept by itself; false ends the connection.
    virtual bool verifyCertificate(const rdpHostAndPort& hostAndPort, KSSLCertificate* certificate) = 0;
    // One inbound static-channel chunk (CHANNEL_FLAG_FIRST / _LAST in flags).
    virtual int32_t receiveChannelData(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t length,
                                       uint32_t flags, size_t totalLength) = 0;
    // A message of the RD gateway for the user (UTF-8). A consent message asks the user to
    // agree before the connection goes on (true: agreed); a service message is shown and its
    // answer not used. Without a user to ask, consent is refused.
    enum GatewayMessageKind : int32_t { gatewayConsentMessage = 1, gatewayServiceMessage = 2 };
    virtual bool gatewayMessage(int32_t kind, const std::string& text) {
        (void)text;
        return kind != gatewayConsentMessage;
    }
};

// The session context of the core; the controller and the renderer hang their objects on it.
struct rdpContext {
    rdpInstance* instance = nullptr;
    void* connection = nullptr;  // back pointer to the session controller
    rdpSettings* settings = nullptr;
    rdpUpdate* update = nullptr;
    rdpGdi* gdi = nullptr;
    rdpCache* cache = nullptr;
    rdpRail* rail = nullptr;
    rdpGraphics* graphics = nullptr;
    // Called on every server heartbeat: (period, count1, count2).
    std::vector<std::function<void(rdpContext*, uint8_t, uint8_t, uint8_t)>> heartbeatCallbacks;
    // Set by a handler that found the update it was given malformed (a cache reference outside
    // the cache, a length that does not match its data); the update parser then ends the update
    // as malformed. The first error stays.
    KResult updateError = 0;
    // Set once the renderer has appended its handlers and the caches' to the update tables: a
    // renderer made again for the same context (after a reactivation) reuses them, since they
    // find the renderer through the context.
    bool gdiHandlersBound = false;
};

// The connect result whose detail is the connect error code below; it shares its value with the
// TLS negotiation failure, which is also what it most often stands for.
inline constexpr KResult kRDPConnectResultSeeErrorCode = KResultTLSNegotiationFailed;

// The core's connect error codes: the detail behind a connect result of
// kRDPConnectResultSeeErrorCode or KResultFail.
enum : int32_t {
    kRDPConnectErrorPreConnectFailed = 10001,
    kRDPConnectErrorConnectUndefined = 10002,
    kRDPConnectErrorPostConnectFailed = 10003,
    kRDPConnectErrorDNSError = 10004,
    kRDPConnectErrorDNSNameNotFound = 10005,
    kRDPConnectErrorConnectFailed = 10006,
    kRDPConnectErrorMCSConnectInitialError = 10007,
    kRDPConnectErrorTLSConnectFailed = 10008,
    kRDPConnectErrorAuthenticationFailed = 10009,
    kRDPConnectErrorInsufficientPrivileges = 10010,
    kRDPConnectErrorGatewayFailed = 10010,  // the RD gateway failed or refused the connection
    kRDPConnectErrorConnectCancelled = 10011,
};

// Static virtual channel chunk flags (CHANNEL_PDU_HEADER).
enum : uint32_t {
    kRDPChannelFlagFirst = 0x01,
    kRDPChannelFlagLast = 0x02,
    kRDPChannelFlagShowProtocol = 0x10,
    kRDPChannelFlagSuspend = 0x20,
    kRDPChannelFlagResume = 0x40,
    kRDPChannelChunkLength = 1600,
};

K_CLASS_STATICS(rdpInstance);

class rdpInstance : public KInherits<KObject, rdpInstance_statics::typeNameVal> {
public:
    rdpInstance();
    ~rdpInstance() override;

    // The client operations, borrowed (the controller outlives its instances).
    void setOps(MRDPOps* ops);
    // Makes the context, its settings record and its update tables. `contextSize` is kept for
    // the record's sake; the context is the struct above.
    bool contextNew(size_t contextSize);
    rdpContext* context();
    rdpSettings* settings();
    rdpUpdate* update();

    // Called with the two fields of the server's Logon Errors Info (ErrorNotificationData,
    // ErrorNotificationType).
    void appendLogonErrorCallback(std::function<void(rdpInstance*, uint32_t, uint32_t)> callback);

    // Runs the connection sequence over the connector's open streams until the session is active
    // (post-connect returned). Negative on failure; kRDPConnectResultSeeErrorCode and KResultFail leave the detail in
    // connectErrorCode(). Gives up after `timeoutSeconds`. Streams the caller opened to the
    // server itself (a relay through the computer's agent) take the connector's place.
    KResult connect(VLRemoteConnector* connector, double timeoutSeconds, KInputStream* relayInput = nullptr,
                    KOutputStream* relayOutput = nullptr);
    // Ends the session: the disconnect-provider ultimatum when asked, then the transport.
    void disconnect(bool sendUltimatum);
    // True once the server has ended the session (deactivation without reactivation, a
    // disconnect ultimatum, a fatal error info) or the transport has closed.
    bool shallDisconnect();
    // The session error: 0, or the first negative code recorded.
    KResult lastError();
    void setLastErrorFromCode(KResult code);
    int32_t connectErrorCode();
    // What a failed connect() says a new connection to the same server could do differently.
    enum SecurityRetry {
        kRetryNone,
        // The server allows only standard RDP security, which the settings allow too, and was
        // asked for TLS or network level authentication: it takes a request for standard
        // security alone.
        kRetryStandardSecurity,
        // The server dropped network level authentication at its first NTLM message in SPNEGO:
        // it may take the bare NTLM messages (settings nlaBareNtlm).
        kRetryBareNtlm,
    };
    SecurityRetry securityRetry();
    // The server's last Set Error Info code (0: none).
    uint32_t serverErrorInfo();
    // Update PDUs received (fast-path output PDUs and slow-path update PDUs), for diagnostics.
    uint64_t updatesReceived();
    // The bulk contexts made with the instance and freed with it: the decompression history the
    // received PDUs share (null when it could not be allocated) and the 64 KB compressor (null
    // likewise), which the session itself does not use.
    rdp_mppc_dec* bulkDecompressor();
    rdp_mppc_enc* bulkCompressor();
    // Called with every update PDU, decrypted and decompressed, before it is parsed: the updates
    // of a fast-path output PDU (`fastPath`), or the body of a slow-path update PDU. How a session
    // is recorded for replay (the benchmarks do); none by default.
    void setUpdateRecorder(std::function<void(bool fastPath, const uint8_t* data, size_t length)> recorder);
    // The chunk size of static-channel data: the server's virtual channel capability, else 1600.
    uint32_t channelChunkSize();
    // The text of the last error, or null.
    KSmartPtr<KString> errorText();
    // From any thread: makes every blocking read and write of the transport end.
    void abort();
    rdpTransport* transport();
    // The RD gateway transport the session runs through ("RDG HTTP"), or null for a direct one.
    const char* gatewayTransportName();
    // The descriptor the session loop waits on for input, -1 when the transport has none (then
    // the loop polls on a short time-out), and whether input already waits in a buffer above it
    // (decrypted TLS records), so that the loop must not wait.
    int32_t readHandle();
    bool hasBufferedInput();

    // Splits one complete static-channel message into chunks and sends them. 0 on success.
    int32_t sendChannelData(uint16_t channelId, const uint8_t* data, size_t length);

    // Input, on the connection thread. 0 on success.
    int32_t input_send_synchronize_event(uint32_t toggleFlags);
    int32_t input_send_keyboard_event(uint16_t flags, uint16_t code);
    // KBD_FLAGS_DOWN or KBD_FLAGS_RELEASE with the scancode's 0x100 (extended) and 0x200
    // (extended1) bits; the low byte is the key code.
    int32_t input_send_keyboard_event_ex(bool down, uint32_t scancode);
    int32_t input_send_unicode_keyboard_event(uint16_t flags, uint16_t code);
    int32_t input_send_mouse_event(uint16_t flags, uint16_t x, uint16_t y);
    int32_t input_send_extended_mouse_event(uint16_t flags, uint16_t x, uint16_t y);
    // Frame acknowledge for the graphics of the session (TS_FRAME_ACKNOWLEDGE_PDU).
    int32_t sendFrameAcknowledge(uint32_t frameId);
    // Suppress Output / Refresh Rect.
    int32_t sendSuppressOutput(bool allow, int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t sendRefreshRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    class Impl;
    Impl* impl() const { return m_impl; }

private:
    Impl* m_impl;
};

// Reads what the transport has and processes it: the updates reach the update tables, channel
// chunks reach MRDPOps::receiveChannelData. `didWork` is set when something was processed.
// Negative on failure (the session error is recorded).
int32_t rdp_check_fds(rdpInstance* instance, bool* didWork, int32_t* result);
