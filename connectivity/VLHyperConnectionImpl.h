// Sets up one byte-stream path between a client and an agent that the cloud gateway introduced to
// each other (connect token, relay list, key). Both meet on the rendezvous stream, then try in turn:
// UDP discovery and an exchange of candidates; peer-to-peer datagrams (helped by a NAT punch) and
// KUDP over the same UDP socket; direct TCP to the agent's listeners; and, when nothing direct
// works, the relay tunnel (the rendezvous stream itself). The first path to pass its hello wins;
// any that passes later is closed.
//
// The same class serves both roles: with a target machine UID it is the client and decides, without
// one it is the agent and answers. Without a cipher (a peer without crypt methods, or no key) no
// direct path is offered or taken: the relay tunnel is used.
//
// Everything runs on the run loop given to `start`; no lock. Observers are added before `start`.
#pragma once

#include "VLHyperConnection.h"

#include "KProxySettings.h"
#include "core/KData.h"

#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <cstdint>
#include <string>
#include <vector>

class KAESCryptorECB;
class KArray;
class KDictionary;
class KIOPlistStream;
class KInputStream;
class KMutableArray;
class KOutputStream;
class KSocketKUDP;
class KString;
class VLHyperConnectionImpl;
class VLHyperDirect;
class VLHyperMessage;
class VLHyperNATPunch;
class VLHyperP2P;
class VLHyperPeerInfo;
class VLHyperProto;
class VLHyperUDP;

// The switches and lists of one peer connection set-up.
struct VLHyperSettings {
    bool tcpEnabled = true;
    bool udpEnabled = true;
    bool relayTcpAllowed = true;
    bool relayWsAllowed = true;
    bool relayWssAllowed = true;
    bool natPunchEnabled = true;
    KSmartPtr<KProxySettings> proxySettings;
    std::vector<uint16_t> udpPorts;
    bool udpPortsStrict = false;
    std::vector<uint16_t> tcpPorts;
    // Candidate strings appended to the own list.
    std::vector<std::string> extraCandidates;
    // The key of hellos and datagrams (16, 24 or 32 bytes); null refuses every direct path.
    KSmartPtr<KData> cryptKey;
    // The limit of the whole set-up, from the start to an established path.
    double failSeconds = 120.0;
};

// (connection, code).
typedef KSelectorMethod<VLHyperConnectionImpl*, int32_t> VLHyperConnectionFailed;
// (connection, input, output).
typedef KSelectorMethod<VLHyperConnectionImpl*, KInputStream*, KOutputStream*> VLHyperConnectionEstablished;

K_CLASS_STATICS(VLHyperConnectionImpl);

class VLHyperConnectionImpl : public KInherits<VLHyperConnection, VLHyperConnectionImpl_statics::typeNameVal> {
public:
    // The peer connection goes by "VLHyperConnection", the name its users know it by: the
    // interface they hold is split off so that the synchronous VUNE client needs none of the
    // set-up. Code that needs the set-up finds this class with kQueryClass by its own name.
    const char* className() const override { return VLHyperConnection_statics::typeNameVal; }

    static constexpr double kFailInterval = 120.0;
    static constexpr double kDirectInterval = 10.0;
    // The other side's candidates tried, of each kind: a side has one per interface address and
    // port, and a list past that would only have the client open connections by the thousand.
    static constexpr uint64_t kMaximumPeerEndpoints = 64;

    // `ownMachineUID` null: a generated one. `targetMachineUID` null: the agent role.
    VLHyperConnectionImpl(KString* token, KArray* relays, KString* ownMachineUID, KString* targetMachineUID,
                          const VLHyperSettings& settings, KData* cryptKey);
    ~VLHyperConnectionImpl() override;

    void addFailureObserver(VLHyperConnectionFailed* selector) { m_failureObservers.emplace_back(selector); }
    void addEstablishedObserver(VLHyperConnectionEstablished* selector) {
        m_establishedObservers.emplace_back(selector);
    }

    // The rendezvous stream's connect result; 0 = started (the 120 s limit runs).
    KResult start(KRunLoop* runLoop);
    // Stops everything once; no observer is performed.
    void cancel();

    // VLHyperConnection
    int32_t mode() override { return m_mode; }
    KSmartPtr<KObject> cryptKey() override;
    KSmartPtr<KSocket> makeSocket() override;
    KSmartPtr<KSocketEndpoint> peerAddress() override;

    KSmartPtr<KString> modeName();
    // "mode", "tunnel_info" when known, "token".
    KSmartPtr<KDictionary> tunnelInfoDictionary();
    bool isPeerAddressPrivate();
    KSmartPtr<KString> peerMachineUID();
    bool isClient() const { return m_isClient; }
    KString* ownMachineUID() const { return m_ownMachineUID.get(); }

private:
    void protoFailed(VLHyperProto* proto, int32_t code);
    void didReadMessage(VLHyperProto* proto, VLHyperMessage* message, KIOPlistStream* stream);
    void didWriteMessage(VLHyperProto* proto, VLHyperMessage* message, KIOPlistStream* stream);
    void handleClientMessage(VLHyperMessage* message, KIOPlistStream* stream);
    void handleAgentMessage(VLHyperMessage* message, KIOPlistStream* stream);
    bool handlePeerInfo(VLHyperMessage* message);
    void createCryptor();
    bool startUDPDiscovery();
    void udpDiscoveryFinished(VLHyperUDP* udp, int32_t natType, KArray* candidates);
    void udpDiscoveryFailed(VLHyperUDP* udp);
    void sendCandidates(KArray* list, int32_t nat);
    KSmartPtr<KArray> addTCPEntryPoints(KArray* list);
    void clientGotCandidates(VLHyperMessage* message);
    void agentCandidatesReady();
    // The peer-to-peer exchange over the discovery's socket, made once; false when there is no
    // socket to run it on.
    bool createP2P();
    void p2pAcked(VLHyperP2P* p2p, KSocketEndpoint* endpoint);
    void p2pFailed(VLHyperP2P* p2p);
    void clientGotP2P(VLHyperMessage* message);
    void agentGotP2P(VLHyperMessage* message, KIOPlistStream* stream);
    void kudpConnected(KSocket* socket, KResult result);
    void kudpAccepted(KSocket* listener, KResult result, KSocket* socket);
    void tryTCPOrRelay();
    void directEstablished(VLHyperDirect* direct, KInputStream* input, KOutputStream* output, int32_t mode,
                           KSocket* socket);
    void directFailed(VLHyperDirect* direct, KResult result);
    void startTunnel();
    void fallBackToTunnel();
    // The agent's path is up (a checked direct stream, or the tunnel it answered): the steps of
    // `established`, announced as the server's.
    void establishedAsAgent(KInputStream* input, KOutputStream* output, int32_t mode);
    void established(int32_t mode, KInputStream* input, KOutputStream* output);
    void send(VLHyperMessage* message, KIOPlistStream* stream, bool readNext = true);
    void armDirectTimer();
    void failTimerFired(KRunLoop* runLoop, int32_t timerId);
    void directTimerFired(KRunLoop* runLoop, int32_t timerId);
    void stopUDP();
    void stopTCP();
    void fail(int32_t code);
    void restoreTTL();
    KSmartPtr<VLHyperDirect> direct();

    KSmartPtr<KRunLoop> m_runLoop;
    const VLHyperSettings m_settings;
    const KSmartPtr<KArray> m_relays;
    KSmartPtr<KString> m_ownMachineUID;
    const KSmartPtr<KString> m_targetMachineUID;
    const KSmartPtr<KData> m_cryptKey;
    const KSmartPtr<KString> m_token;
    KSmartPtr<VLHyperProto> m_rendezvous;
    bool m_cancelled = false;
    bool m_isClient;
    KSmartPtr<VLHyperPeerInfo> m_peerInfo;
    KSmartPtr<KSocketEndpoint> m_ownExternalEndpoint;
    KTimerHandle m_failTimer;
    KTimerHandle m_directTimer;
    KSmartPtr<VLHyperUDP> m_discovery;
    KSmartPtr<VLHyperP2P> m_p2p;
    KSmartPtr<VLHyperNATPunch> m_natPunch;
    KSmartPtr<VLHyperDirect> m_direct;
    int32_t m_clientNAT = 6;
    KSmartPtr<KArray> m_clientCandidates;
    int32_t m_remoteNAT = 6;
    KSmartPtr<KArray> m_remoteCandidates;
    KSmartPtr<KSocketKUDP> m_kudpSocket;
    int32_t m_mode = ModeNone;
    KSmartPtr<KSocketEndpoint> m_peerEndpoint;
    KSmartPtr<KSocketEndpoint> m_p2pLocalEndpoint;
    KSmartPtr<KDictionary> m_tunnelInfo;
    KSmartPtr<KArray> m_agentTCPEndpoints;
    KSmartPtr<KArray> m_ownCandidateEndpoints;
    int32_t m_ownNAT = 6;
    KSmartPtr<KAESCryptorECB> m_cryptor;
    std::vector<KSmartPtr<VLHyperConnectionFailed>> m_failureObservers;
    std::vector<KSmartPtr<VLHyperConnectionEstablished>> m_establishedObservers;
};
