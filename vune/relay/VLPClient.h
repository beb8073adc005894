// The synchronous VUNE client: carries other protocols (VNC, RDP, tunnelled ports) through a VUNE
// server. Each operation writes one request, blocks until the answer is read and returns a
// result; there is no thread of its own and no observer. After the version exchange (and, on a
// peer connection that is not direct TCP, the switch to the stream encryption of its key) it asks
// the server for relays to a TCP port of the remote computer: in place, so that the client's own
// stream becomes the relayed byte stream, or as separate connections (one more TCP connection to
// a direct peer, else virtual sockets multiplexed over the client's own stream).
//
// One caller thread at a time; only cancel comes from other threads. The mutex is released around
// every blocking read, write and connect, so cancel ends a wait at once (the operation answers
// KResultCancelled).
//
// Created through the class factory under "VLPClient".
#pragma once

#include "MVLRelaySource.h"
#include "connection/MVLAgentClient.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/MCancellable.h"
#include "session/VLPClientBase.h"

#include <cstdint>

class KData;
class KInputStream;
class KMutableData;
class KOutputStream;
class KSocket;
class KSocketDispatcherVirtual;
class KSocketEndpoint;
class VLHyperConnection;

K_CLASS_STATICS(VLPClient);

// It is also the VNC and RDP connections' way to their servers (MVLAgentClient), which name the
// path object only as an object.
class VLPClient : public KInheritsImplementsN<VLPClientBase, VLPClient_statics::typeNameVal, MCancellable,
                                              MVLRelaySource, MVLAgentClient> {
public:
    // Once, before hello. The connection (may be null) is the peer connection the streams run on;
    // its key, when it has one, serves the stream encryption.
    void setStreams(KInputStream* input, KOutputStream* output, VLHyperConnection* connection) override = 0;
    void cancel() override = 0;
    KSmartPtr<VLHyperConnection> connection() override = 0;
    // The version exchange, then the encryption when wanted and possible.
    KResult hello(bool encryptionWanted) override = 0;
    // setStreams with the path object's peer connection, when it is one.
    void setTransport(KInputStream* input, KOutputStream* output, KObject* path) override;
    // 0 with the relay's streams in the out-parameters; on failure they are left as they were.
    KResult startRelay(uint16_t port, bool inPlace, KSmartPtr<KInputStream>* input,
                       KSmartPtr<KOutputStream>* output) override = 0;
    virtual KSmartPtr<KSocket> newRelaySocket() = 0;
    virtual KSmartPtr<KSocketEndpoint> relayAddress() = 0;
};

K_CLASS_STATICS(VLPClientImpl);

class VLPClientImpl : public KInherits<VLPClient, VLPClientImpl_statics::typeNameVal> {
public:
    // The client's protocol version in its hello.
    static constexpr int32_t kMajor = 1, kMinor = 4, kPatch = 0;
    // A separate relay's connect.
    static constexpr double kConnectTimeout = 60.0;
    // Where a separate relay goes without a peer connection.
    static constexpr int64_t kLocalRelayPort = 5800;

    VLPClientImpl();
    ~VLPClientImpl() override;

    void setStreams(KInputStream* input, KOutputStream* output, VLHyperConnection* connection) override;
    void cancel() override;
    KSmartPtr<VLHyperConnection> connection() override;
    KResult hello(bool encryptionWanted) override;
    KResult startRelay(uint16_t port, bool inPlace, KSmartPtr<KInputStream>* input,
                       KSmartPtr<KOutputStream>* output) override;
    KSmartPtr<KSocket> newRelaySocket() override;
    KSmartPtr<KSocketEndpoint> relayAddress() override;

    bool usesVarintFraming();
    bool dispatcherRunning();

private:
    KResult writeMessage(uint32_t type, const void* body, uint64_t length);
    KResult readMessage(uint32_t* type);
    KResult readExactly(void* buffer, uint64_t length);
    KResult readServerError(bool logText);
    // Sends a request and reads its reply into the frame: the server's error message becomes its
    // code, any other reply than `replyType` a failure, and a reply that cannot be read
    // `unreadable` (0: the read's own result).
    KResult exchange(uint32_t type, const void* body, uint64_t length, uint32_t replyType, KResult unreadable = 0);
    KResult enableEncryption();
    KResult startVirtualDispatcher();
    void cancelInternal();

    KRecursiveMutex m_mutex;
    KSmartPtr<VLHyperConnection> m_connection;
    bool m_cancelled;
    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KMutableData> m_frame;
    KSmartPtr<KData> m_encryptionKey;
    KSmartPtr<KSocketDispatcherVirtual> m_dispatcher;
    bool m_varintFraming;
};
