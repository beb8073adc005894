// The client side of a VUNE session's handshake: version exchange (and the switch to varint
// frames above 1.2), the authentication types and the user's choice, Diffie-Hellman
// authentication or re-authentication with a session token, the switch to the encrypted
// streams, client and server information, the session list and the user's choice, and the
// start of the multichannel session. Afterwards it answers pings, keeps the round-trip time the
// server reports and hands channel-open confirmations to the modules.
//
// It is driven by the control messages that the transport source delivers (handleMessage) and by
// its owner's answers (setCredentials, selectSession), which may come from any thread. One
// recursive mutex guards it; the owner's observers run with it held.
//
// A session is always encrypted: an authentication that succeeds without a key (no pre-shared
// key, no Diffie-Hellman exchange) fails the handshake with KResultVLPNoSessionKey.
#pragma once

#include "session/VLPClientAuthDH2.h"
#include "session/VLPClientBase.h"
#include "session/VLPControlMessages.h"
#include "session/VLPTransportDest.h"
#include "session/VLPTransportSrc.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "core/MCancellable.h"
#include "entries/VLPClientAuthCredentials.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

K_CLASS_STATICS(VLPClientAsync);
K_CLASS_STATICS(VLPClientAsyncImpl);

// The handshake client as its owner drives it: the class factory makes it by this name, and every
// operation of the owner's is one of these.
class VLPClientAsync : public KInheritsImplementsN<VLPClientBase, VLPClientAsync_statics::typeNameVal, MCancellable> {
public:
    virtual bool isCancelled() = 0;
    virtual KSmartPtr<VLPTransportSrc> transportSource() = 0;
    virtual KSmartPtr<VLPTransportDest> transportDestination() = 0;
    virtual void serverVersion(int32_t* major, int32_t* minor, int32_t* patch) = 0;
    virtual void setClientCaps(const std::vector<int64_t>& caps) = 0;
    virtual void start(int32_t sessionKind, KString* configString, VLPTransportSrc* source,
                       VLPTransportDest* destination) = 0;
    virtual void close(int32_t code) = 0;
    // The 64-byte token of the last successful authentication, or null.
    virtual KSmartPtr<KData> authData() = 0;
    // The streams the session runs on now: the crypt streams once the stream cipher is on.
    virtual KSmartPtr<KInputStream> inputStream() = 0;
    virtual KSmartPtr<KOutputStream> outputStream() = 0;
    virtual KSmartPtr<KString> serverOSName() = 0;
    virtual KSmartPtr<KString> serverOSVersion() = 0;
    virtual std::vector<int64_t> serverFeatures() = 0;
    virtual std::vector<int64_t> serverCapabilities() = 0;
    virtual int64_t roundTripTime() = 0;
    virtual void setCredentials(VLPClientAuthCredentials* credentials) = 0;
    // Null starts the server's default session.
    virtual void selectSession(KString* sessionID) = 0;
    virtual void sendBooleanOption(bool flag) = 0;
    virtual void notifyObserveMode(bool flag) = 0;
    // "N/A" when none is kept.
    virtual KSmartPtr<KString> errorText() = 0;
};

class VLPClientAsyncImpl : public KInherits<VLPClientAsync, VLPClientAsyncImpl_statics::typeNameVal> {
public:
    enum : int32_t {
        stateCreated = 0,
        stateWaitHello = 1,
        stateWaitAuthTypes = 2,
        stateAuthenticating = 3,
        stateWaitEncryption = 4,
        stateWaitServerInfo = 5,
        stateWaitSessionList = 6,
        stateWaitSelectResult = 7,
        stateStarted = 8,
        stateFailed = 9,
    };
    // What protects the session since the switch to the encrypted streams.
    enum Cipher : int32_t {
        CipherNone = 0,
        // AES-128-CBC over the byte stream, one chain in each direction from an all-zero IV.
        CipherStream = 1,
        // AES-128-CBC in each KUDP packet under a fixed IV, without a MAC.
        CipherKUDPPackets = 2,
    };
    static constexpr int32_t kClientMajor = 1;
    static constexpr int32_t kClientMinor = 4;
    static constexpr int32_t kClientPatch = 0;
    static constexpr uint64_t kSessionTokenLength = 64;

    VLPClientAsyncImpl();
    ~VLPClientAsyncImpl() override;

    // On a cloud path the connection is the peer connection whose key is the pre-shared stream
    // key; null on a direct path.
    void setStreams(KInputStream* input, KOutputStream* output, VLHyperConnection* connection) override;
    // `key` is a pre-shared stream key (the cloud path's); null on a direct path. No connection is
    // kept.
    void setStreams(KInputStream* input, KOutputStream* output, KData* key);
    // A direct path: neither a connection nor a key.
    void setStreams(KInputStream* input, KOutputStream* output, std::nullptr_t);
    KSmartPtr<VLHyperConnection> connection() override;
    void setClientCaps(const std::vector<int64_t>& caps) override;
    void start(int32_t sessionKind, KString* configString, VLPTransportSrc* source,
               VLPTransportDest* destination) override;
    void setCredentials(VLPClientAuthCredentials* credentials) override;
    void selectSession(KString* sessionID) override;
    void notifyObserveMode(bool flag) override;
    void sendBooleanOption(bool flag) override;
    void close(int32_t code) override;
    void cancel() override;

    // One control message the transport source delivered.
    virtual void handleMessage(uint32_t type, const uint8_t* body, uint64_t length);

    int32_t state();
    bool isCancelled() override;
    void serverVersion(int32_t* major, int32_t* minor, int32_t* patch) override;
    KSmartPtr<KData> authData() override;
    KSmartPtr<KString> serverOSName() override;
    KSmartPtr<KString> serverOSVersion() override;
    std::vector<int64_t> serverFeatures() override;
    std::vector<int64_t> serverCapabilities() override;
    int64_t roundTripTime() override;
    Cipher cipher();
    KSmartPtr<KString> errorText() override;
    KSmartPtr<VLPTransportSrc> transportSource() override;
    KSmartPtr<VLPTransportDest> transportDestination() override;
    KSmartPtr<KInputStream> inputStream() override;
    KSmartPtr<KOutputStream> outputStream() override;

    // ---- Observers, filled by the owner before start.
    std::function<void(KArray* types)> onAuthTypes;
    std::function<void(int32_t code, KString* text)> onAuthFailed;
    std::function<void(KArray* sessions)> onSessionList;
    std::function<void()> onStarted;
    std::function<void(KResult code)> onError;

    // Runs `work` with the client's lock held, as the client's own reports run: for a caller that
    // stands in for one of them (a fast reconnection restarts the session without a new start).
    void performLocked(const std::function<void()>& work) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        work();
    }

private:
    KResult writeMessage(uint32_t type, const std::vector<uint8_t>& body);
    KResult writeMessage(uint32_t type, const VLPControlMessage& message);
    void failWithError(KResult code, KString* text);
    void reportServerError(KResult code, KString* text);
    void cancelInternal();
    void handleServerHello(const uint8_t* body, uint64_t length);
    void handleAuthTypes(const uint8_t* body, uint64_t length);
    void handleDHParams(const uint8_t* body, uint64_t length);
    void handleAuthResult(const uint8_t* body, uint64_t length);
    void handleEncryptionReply(const uint8_t* body, uint64_t length);
    void sendClientInfo();
    void handleServerInfo(const uint8_t* body, uint64_t length);
    void handleSessionList(const uint8_t* body, uint64_t length);
    void sessionSelect(KString* sessionID);
    void startSession();
    void handleStarted(uint32_t type, const uint8_t* body, uint64_t length);
    void setState(int32_t state);
    // Sends a message and waits in state `next` for its answer; a message that cannot be written
    // fails the session, with `failure` logged when given.
    void sendThenWait(uint32_t type, const VLPControlMessage& message, const char* failure, int32_t next);

    std::recursive_mutex m_mutex;
    KSmartPtr<VLHyperConnection> m_connection;
    int32_t m_state;
    bool m_closing;
    bool m_cancelled;
    int32_t m_serverMajor;
    int32_t m_serverMinor;
    int32_t m_serverPatch;
    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KData> m_encryptionKey;
    KSmartPtr<KString> m_configString;
    KSmartPtr<VLPClientAuthDH2> m_authenticator;
    KSmartPtr<VLPClientAuthCredentials> m_credentials;
    KSmartPtr<KData> m_sessionToken;
    std::vector<int64_t> m_clientCapabilities;
    VLPServerInfoMessage m_serverInfo;
    VLPSessionListMessage m_sessionList;
    KSmartPtr<KString> m_errorText;
    int64_t m_roundTripTime;
    Cipher m_cipher;
    int32_t m_sessionKind;
    bool m_varintFraming;
    // The last offered authentication types.
    KSmartPtr<KMutableArray> m_authTypes;
    KSmartPtr<VLPTransportSrc> m_source;
    KSmartPtr<VLPTransportDest> m_destination;
};
