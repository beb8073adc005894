// The direct paths of a peer connection: whether TCP entry points are offered, the agent's TCP
// listeners, the client's TCP connects, and the hello every direct socket (TCP or KUDP) passes
// before it is handed on as mode 1 (tcp) or 2 (kudp).
//
// Hello: a 1024-byte block, AES-ECB under the connection's key: u32 length (host order), the
// binary property list {"machine_uid": the sender's, "token": the connect token}, random bytes
// (at least one). Each end checks the other's token and machine UID. A direct path without a key
// would carry the session to whoever answers first, unchecked: without a cipher (a peer without
// crypt methods, or no key) direct paths are refused and the relay tunnel is left.
//
// A stream whose hello fails is dropped on its own, on either side; the client reports the failure
// once no stream remains. The first stream to pass wins; any that passes later is closed.
//
// Everything runs on the owner's run loop; no lock.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class KAESCryptorECB;
class KArray;
class KData;
class KIOStream;
class KInputStream;
class KMutableArray;
class KOutputStream;
class KServerSocket;
class KSocket;
class KSocketAddress;
class KSocketEndpoint;
class KString;
class VLHyperDirect;

// Performed with (the direct paths, input, output, mode: 1 tcp, 2 kudp, the socket).
typedef KSelectorMethod<VLHyperDirect*, KInputStream*, KOutputStream*, int32_t, KSocket*> VLHyperDirectEstablished;
// Performed with (the direct paths, code) when the client has no direct stream left.
typedef KSelectorMethod<VLHyperDirect*, KResult> VLHyperDirectFailed;

K_CLASS_STATICS(VLHyperDirect);

class VLHyperDirect : public KInherits<KObject, VLHyperDirect_statics::typeNameVal> {
public:
    enum Role : int32_t { RoleClient = 0, RoleAgent = 1 };
    enum Mode : int32_t { ModeNone = 0, ModeTCP = 1, ModeKUDP = 2 };
    static constexpr uint64_t kHelloSize = 1024;
    static constexpr int32_t kListenBacklog = 10;

    // `cryptor` null refuses every direct path (see above).
    VLHyperDirect(KRunLoop* runLoop, int32_t role, KAESCryptorECB* cryptor, KString* ownMachineUID,
                  KString* peerMachineUID, KString* token);
    ~VLHyperDirect() override;

    void addEstablishedObserver(VLHyperDirectEstablished* selector);
    void addFailedObserver(VLHyperDirectFailed* selector);

    // Whether TCP entry points are offered: both sides behind one external address, or both
    // external addresses private (a VPN, say); otherwise only under a cipher. Never without one.
    static bool offersTCPEntryPoints(KSocketAddress* peerExternal, KSocketAddress* ownExternal, bool hasCryptor);
    // Agent: a TCP listener on each address (the first of `ports` that binds, else any port),
    // accepting on the run loop; answers the "tcp://" candidates, in address order.
    KSmartPtr<KArray> openListeners(KArray* addresses, const std::vector<uint16_t>& ports);
    // Client: connects to each endpoint; every connected socket starts a direct stream.
    void connectTCP(KArray* endpoints);
    // Client: the hello over a connected socket (TCP or KUDP).
    void startClientDirectStream(KSocket* socket);
    // Agent: the hello over an accepted socket (TCP or KUDP).
    void startServerDirectStream(KSocket* socket);
    // Ends connects, accepts and streams that have not won.
    void stop();

    // Read from any thread.
    int32_t mode() const { return m_mode.load(); }
    uint64_t pendingStreamCount() const { return m_streams.size(); }

    // ---- The hello, free of sockets.

    // Null when the dictionary does not fit the block or no random bytes can be had.
    static KSmartPtr<KData> helloData(KAESCryptorECB* cryptor, KString* machineUID, KString* token,
                                      KInputStream* random);
    // 0 when the block is a hello of `peerMachineUID` with `token`; negative otherwise.
    static KResult checkHello(const void* bytes, uint64_t length, KAESCryptorECB* cryptor, KString* token,
                              KString* peerMachineUID);

private:
    struct Stream {
        KSmartPtr<KIOStream> io;
        KSmartPtr<KSocket> socket;
    };

    void startStream(KSocket* socket, const char* name);
    void tcpConnected(KSocket* socket, KResult result);
    void tcpAccepted(KSocket* listener, KResult result, KSocket* socket);
    // The read's own failure, or what the hello it brought says of the peer.
    KResult readHello(KData* bytes, KResult result);
    void clientDirectStreamRead(KIOStream* stream, KData* bytes, KResult result);
    void serverDirectStreamRead(KIOStream* stream, KData* bytes, KResult result);
    void serverDirectStreamWritten(KIOStream* stream, KResult result);
    void establish(KIOStream* stream);
    void dropStream(KIOStream* stream);
    Stream* streamOf(KIOStream* stream);

    const KSmartPtr<KRunLoop> m_runLoop;
    const int32_t m_role;
    const KSmartPtr<KAESCryptorECB> m_cryptor;
    const KSmartPtr<KString> m_ownMachineUID;
    const KSmartPtr<KString> m_peerMachineUID;
    const KSmartPtr<KString> m_token;
    KSmartPtr<KInputStream> m_random;
    std::vector<KSmartPtr<KSocket>> m_listeners;
    std::vector<KSmartPtr<KSocket>> m_connecting;
    std::vector<Stream> m_streams;
    // Agent: the listener each accepted socket came from.
    std::map<KSocket*, KSmartPtr<KSocket>> m_listenerOfSocket;
    std::atomic<int32_t> m_mode;
    bool m_stopped;
    std::vector<KSmartPtr<VLHyperDirectEstablished>> m_establishedObservers;
    std::vector<KSmartPtr<VLHyperDirectFailed>> m_failedObservers;
};
