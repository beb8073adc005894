// The peer-to-peer datagram connect of a peer connection: finds a working UDP path between the
// client and the agent on the socket their UDP discovery bound (so the mappings discovery opened
// are reused). Each side sends a small datagram {"machine_uid", "token", "is_ack"} every 20 ms to
// the other side's candidate endpoints, learns the endpoints valid datagrams come from, and is
// acknowledged when a valid datagram says the other side has already heard from it. The owner then
// runs KUDP over the same socket towards the acknowledged endpoint; without acknowledgement for
// 5 s the attempt fails.
//
// A datagram is valid only with the peer's machine UID and the connection's token: the token is
// what keeps a stranger who learned the candidate endpoints from steering the path to itself, so a
// datagram without one is refused like one with a wrong one.
//
// With a cryptor the property list travels AES-ECB encrypted: u32 length (host order), the list,
// then 1 to 16 random bytes up to a multiple of 16.
//
// Everything runs on the owner's run loop; no lock.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "net/KSocketEndpoint.h"

#include <cstdint>
#include <vector>

class KAESCryptorECB;
class KArray;
class KData;
class KDictionary;
class KIOUDPStream;
class KInputStream;
class KMutableArray;
class KSocket;
class KString;
class VLHyperP2P;

// Performed with (the P2P, the acknowledged endpoint).
typedef KSelectorMethod<VLHyperP2P*, KSocketEndpoint*> VLHyperP2PAckedSelector;
// Performed with (the P2P).
typedef KSelectorMethod<VLHyperP2P*> VLHyperP2PFailedSelector;

K_CLASS_STATICS(VLHyperP2P);

class VLHyperP2P : public KInherits<KObject, VLHyperP2P_statics::typeNameVal> {
public:
    static constexpr double kFailInterval = 5.0;
    static constexpr double kResendInterval = 0.02;

    // `cryptor` may be null (datagrams in the clear); `blockSize` is the cipher's (16).
    VLHyperP2P(KRunLoop* runLoop, KString* token, KSocket* socket, KString* ownMachineUID, KString* peerMachineUID,
               KAESCryptorECB* cryptor, int32_t blockSize);
    ~VLHyperP2P() override;

    void addAckedObserver(VLHyperP2PAckedSelector* selector);
    void addFailedObserver(VLHyperP2PFailedSelector* selector);

    // Starts receiving.
    void startPartyWait();
    // Starts or extends the sending (targets: KArray of KSocketEndpoint, or null) and re-arms the
    // 5 s limit.
    void startConnectAttempts(KArray* targets);
    // Once; reading and sending end, the socket stays open.
    void stop();

    KSmartPtr<KSocketEndpoint> ackedEndpoint() { return m_ackedEndpoint; }
    KSocket* socket() const { return m_socket.get(); }
    bool isStopped() const { return m_stopped; }
    uint64_t targetCount() const;

    // ---- The wire form, free of sockets.

    // The datagram's property list as it goes out (encrypted when there is a cryptor; `random`
    // supplies the padding).
    static KSmartPtr<KData> encodeDatagram(KString* machineUID, KString* token, bool isAck, KAESCryptorECB* cryptor,
                                           int32_t blockSize, KInputStream* random);
    // The dictionary a datagram carries, or null for anything that does not decode.
    static KSmartPtr<KDictionary> decodeDatagram(const void* bytes, uint64_t length, KAESCryptorECB* cryptor,
                                                 int32_t blockSize);
    // A decoded datagram is from the peer when it names the peer's machine and carries the
    // connection's token (a connection without a token accepts none). A datagram without a token
    // is refused too: a machine UID is no secret, and such a datagram would let anyone on the
    // path steer the KUDP connection to an endpoint of its own; every peer sends the token.
    static bool isFromPeer(KDictionary* datagram, KString* token, KString* peerMachineUID);

private:
    void armFailTimer();
    void beginSending();
    void sendToTargets(KRunLoop* runLoop, int32_t timerId);
    void datagramReceived(KIOUDPStream* stream, KSocketEndpoint* sender, KData* datagram, KResult result);
    void failTimerFired(KRunLoop* runLoop, int32_t timerId);
    bool hasTarget(KSocketEndpoint* endpoint);

    const KSmartPtr<KRunLoop> m_runLoop;
    const KSmartPtr<KSocket> m_socket;
    KSmartPtr<KIOUDPStream> m_stream;
    const KSmartPtr<KString> m_token;
    const KSmartPtr<KString> m_ownMachineUID;
    const KSmartPtr<KString> m_peerMachineUID;
    KTimerHandle m_failTimer;
    KTimerHandle m_resendTimer;
    KSmartPtr<KMutableArray> m_targets;
    bool m_isAck;
    bool m_stopped;
    bool m_attemptsEnabled;
    KSmartPtr<KSocketEndpoint> m_ackedEndpoint;
    KSmartPtr<KInputStream> m_random;
    const KSmartPtr<KAESCryptorECB> m_cryptor;
    const int32_t m_blockSize;
    std::vector<KSmartPtr<VLHyperP2PAckedSelector>> m_ackedObservers;
    std::vector<KSmartPtr<VLHyperP2PFailedSelector>> m_failedObservers;
};
