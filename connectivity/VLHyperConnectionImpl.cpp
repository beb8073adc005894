#include "VLHyperConnectionImpl.h"

#include "KSocketKUDP.h"
#include "VLHyperDirect.h"
#include "VLHyperMessage.h"
#include "VLHyperNATPunch.h"
#include "VLHyperP2P.h"
#include "VLHyperProto.h"
#include "VLHyperUDP.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KGUID.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KSHA.h"
#include "net/KIOPlistStream.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

const char* const kModule = "VLHyperConn";

// Every address of every interface that is up, in the system's order.
KSmartPtr<KMutableArray> interfaceAddresses() {
    KSmartPtr<KMutableArray> addresses = KMutableArray::array();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP))
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const uint64_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        int64_t port = 0;
        if (KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithSockaddr(entry->ifa_addr, length, &port))
            addresses->addObject(address);
    }
    ::freeifaddrs(list);
    return addresses;
}

KSmartPtr<KArray> stringsOf(const std::vector<std::string>& texts) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (const std::string& text : texts)
        list->addObject(KString::stringWithUTF8String(text.c_str()));
    return KSmartPtr<KArray>(list.get());
}

}  // namespace

#define HYPER_LOG(...) logMessage(kModule, this, kLogDebug, __VA_ARGS__)

VLHyperConnectionImpl::VLHyperConnectionImpl(KString* token, KArray* relays, KString* ownMachineUID,
                                             KString* targetMachineUID, const VLHyperSettings& settings,
                                             KData* cryptKey)
    : m_settings(settings),
      m_relays(relays),
      m_ownMachineUID(ownMachineUID),
      m_targetMachineUID(targetMachineUID),
      m_cryptKey(cryptKey),
      m_token(token),
      m_isClient(targetMachineUID != nullptr) {
    if (!m_ownMachineUID) {
        m_ownMachineUID = KGUID::randomGUID()->stringValue();
        HYPER_LOG("using generated machineid");
    }
}

VLHyperConnectionImpl::~VLHyperConnectionImpl() {
    cancel();
    HYPER_LOG("dtor");
    restoreTTL();
}

KResult VLHyperConnectionImpl::start(KRunLoop* runLoop) {
    m_runLoop = runLoop;
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(m_ownMachineUID, KSTR("machineuid"));
    if (m_isClient)
        info->setObjectForKey(m_targetMachineUID, KSTR("targetmachineuid"));
    if (m_token)
        info->setObjectForKey(m_token, KSTR("token"));
    KSmartPtr<KMutableArray> internal = KMutableArray::array();
    KSmartPtr<KMutableArray> addresses = interfaceAddresses();
    for (uint64_t i = 0; i < addresses->count(); ++i)
        if (KSocketAddress* address = kQueryClass<KSocketAddress>(addresses->objectPointerAtIndex(i)))
            internal->addObject(address->string());
    info->setObjectForKey(internal, KSTR("internal_addresses"));
    info->setObjectForKey(KSTR("1.1"), KSTR("hyperversion"));
    info->setObjectForKey(KMutableArray::arrayWithObject(KSTR("aes128_cbc")), KSTR("crypt_methods"));
    if (m_settings.udpEnabled)
        info->setObjectForKey(KMutableArray::arrayWithObject(KSTR("kudp")), KSTR("udp_protocols"));
    HYPER_LOG("preparing client info");
    m_rendezvous = new VLHyperProto(runLoop, m_relays, info, m_token, m_settings.proxySettings);
    m_rendezvous->failureHandlers.push_back(kSelector(this, &VLHyperConnectionImpl::protoFailed));
    m_rendezvous->receivedHandlers.push_back(kSelector(this, &VLHyperConnectionImpl::didReadMessage));
    m_rendezvous->sentHandlers.push_back(kSelector(this, &VLHyperConnectionImpl::didWriteMessage));
    const KResult result =
        m_rendezvous->connect(m_settings.relayTcpAllowed, m_settings.relayWsAllowed, m_settings.relayWssAllowed);
    if (result == KResultOK)
        m_failTimer = runLoop->addTimer(kSelector(this, &VLHyperConnectionImpl::failTimerFired), false, "hyperfail",
                                        m_settings.failSeconds > 0 ? m_settings.failSeconds : kFailInterval);
    return result;
}

// ---- Rendezvous messages

void VLHyperConnectionImpl::send(VLHyperMessage* message, KIOPlistStream* stream, bool readNext) {
    if (!m_rendezvous)
        return;
    m_rendezvous->sendMessage(message, stream);
    if (readNext)
        m_rendezvous->readNextMessage(stream);
}

void VLHyperConnectionImpl::protoFailed(VLHyperProto*, int32_t code) {
    HYPER_LOG("proto failed");
    fail(code);
}

void VLHyperConnectionImpl::didReadMessage(VLHyperProto*, VLHyperMessage* message, KIOPlistStream* stream) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone)
        return;
    HYPER_LOG("didRead %K on %K", message->name(), stream);
    if (m_isClient)
        handleClientMessage(message, stream);
    else
        handleAgentMessage(message, stream);
}

void VLHyperConnectionImpl::didWriteMessage(VLHyperProto*, VLHyperMessage* message, KIOPlistStream*) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    // A finished write that no sent message stands for (the stream's own "clientinfo") names none.
    KString* name = message ? message->name() : nullptr;
    HYPER_LOG("didWrite %K", name);
    if (!m_isClient && !m_cancelled && m_mode == ModeNone && name && name->isEqual(KSTR("starttunnel")) && m_rendezvous)
        establishedAsAgent(m_rendezvous->mainInputStream(), m_rendezvous->mainOutputStream(), ModeRelayTunnel);
}

void VLHyperConnectionImpl::handleClientMessage(VLHyperMessage* message, KIOPlistStream* stream) {
    KString* name = message->name();
    if (name->isEqual(KSTR("peerinfo"))) {
        if (KSmartPtr<KDictionary> info = m_rendezvous->selectMainStream(stream))
            m_tunnelInfo = info;
        if (!handlePeerInfo(message))
            return;
        if (m_peerInfo->versionMajor() < 1 || (m_peerInfo->versionMajor() == 1 && m_peerInfo->versionMinor() < 1)) {
            // Through fail, which also ends the 120 s limit: the owner hears of this once, not
            // again with -2 when the limit runs out.
            fail(KResultGSPeerTooOld);
            return;
        }
        createCryptor();
        if (!m_cryptor) {
            // Nothing direct can be checked without a cipher: the relay carries the session.
            HYPER_LOG("no cipher for direct paths, using relay.");
            startTunnel();
            return;
        }
        if (m_settings.udpEnabled && startUDPDiscovery())
            return;
        sendCandidates(KMutableArray::array(), VLHyperUDP_NAT_Unknown);
    } else if (!m_rendezvous->mainStream() && (name->isEqual(KSTR("candidates")) || name->isEqual(KSTR("p2p")) ||
                                               name->isEqual(KSTR("starttunnel")))) {
        // The agent's answers travel on the main stream, which the peer information chooses: a
        // relay that sends one first leaves no stream to answer on or to carry the session.
        HYPER_LOG("%K before the peer information, failing", name);
        fail(KResultVLPBadRelayMessage);
    } else if (name->isEqual(KSTR("candidates"))) {
        if (m_remoteCandidates) {
            // The agent answers once; another list would start the direct attempts over, after
            // the client may have asked for the tunnel already.
            HYPER_LOG("candidates again from agent, ignoring");
            m_rendezvous->readNextMessage(stream);
            return;
        }
        clientGotCandidates(message);
    } else if (name->isEqual(KSTR("p2p"))) {
        clientGotP2P(message);
    } else if (name->isEqual(KSTR("starttunnel"))) {
        HYPER_LOG("got server starttunel reply, established");
        established(ModeRelayTunnel, m_rendezvous->mainInputStream(), m_rendezvous->mainOutputStream());
    } else {
        HYPER_LOG("unknown message client %K, ignoring", name);
        m_rendezvous->readNextMessage(stream);
    }
}

void VLHyperConnectionImpl::handleAgentMessage(VLHyperMessage* message, KIOPlistStream* stream) {
    KString* name = message->name();
    if (name->isEqual(KSTR("peerinfo"))) {
        if (!handlePeerInfo(message))
            return;
        createCryptor();
        m_rendezvous->readNextMessage(stream);
        if (m_settings.udpEnabled)
            startUDPDiscovery();
    } else if (name->isEqual(KSTR("candidates"))) {
        if (KSmartPtr<KDictionary> info = m_rendezvous->selectMainStream(stream))
            m_tunnelInfo = info;
        KDictionary* fields = message->parameters();
        m_clientCandidates = fields->arrayForKey(KSTR("candidates"));
        if (!m_clientCandidates)
            m_clientCandidates = KMutableArray::array();
        m_clientNAT = fields->intForKey(KSTR("nat"));
        HYPER_LOG("candidates from client %K, NAT %d", m_clientCandidates.get(), m_clientNAT);
        agentCandidatesReady();
    } else if (name->isEqual(KSTR("p2p"))) {
        agentGotP2P(message, stream);
    } else if (name->isEqual(KSTR("starttunnel"))) {
        if (KSmartPtr<KDictionary> info = m_rendezvous->selectMainStream(stream))
            m_tunnelInfo = info;
        stopUDP();
        stopTCP();
        send(VLHyperMessage::responseWithName(KSTR("starttunnel"), nullptr), stream, false);
    } else {
        HYPER_LOG("unknown message server %K, ignoring", name);
        m_rendezvous->readNextMessage(stream);
    }
}

bool VLHyperConnectionImpl::handlePeerInfo(VLHyperMessage* message) {
    // A later "peerinfo" replaces only what it carries: the peer when it names one, the own
    // endpoint when it gives both address and port.
    if (KSmartPtr<VLHyperPeerInfo> peer = VLHyperPeerInfo::peerInfoWithMessage(message))
        m_peerInfo = peer;
    if (VLHyperPeerInfo::namesExternalEndpoint(message))
        m_ownExternalEndpoint = VLHyperPeerInfo::externalEndpointOfMessage(message);
    if (!m_peerInfo) {
        HYPER_LOG("peerinfo without peer information");
        fail(KResultVLPBadRelayMessage);
        return false;
    }
    return true;
}

void VLHyperConnectionImpl::createCryptor() {
    m_cryptor = nullptr;
    // A peer without crypt methods, or no key, gets no cipher: direct paths are then refused
    // rather than run in the clear.
    if (!m_peerInfo || !m_peerInfo->cryptMethods() || m_peerInfo->cryptMethods()->count() == 0 || !m_cryptKey ||
        m_cryptKey->length() == 0)
        return;
    m_cryptor = KAESCryptorECB::cryptorWithKey(m_cryptKey->bytes(), int32_t(m_cryptKey->length() * 8));
    if (!m_cryptor)
        HYPER_LOG("the key fits no cipher");
}

// ---- Discovery and candidates

bool VLHyperConnectionImpl::startUDPDiscovery() {
    if (m_discovery)
        return false;
    KSmartPtr<KMutableArray> endpoints = m_rendezvous->udpEndpoints();
    if (!endpoints || endpoints->count() < 2) {
        HYPER_LOG("less than 2 UDP endpoints, not starting UDP.");
        return false;
    }
    HYPER_LOG("have %u UDP endpoints, starting UDP discovery.", unsigned(endpoints->count()));
    const char* token = m_token ? KString::UTF8String(m_token) : "";
    KSmartPtr<KData> digest = sha256OfBytes(token, std::char_traits<char>::length(token));
    m_discovery = kNew<VLHyperUDP>(digest->hexString().get(), endpoints.get(), m_settings.udpPorts,
                                   m_settings.udpPortsStrict, 10.0);
    m_discovery->addSuccessSelector(kSelector(this, &VLHyperConnectionImpl::udpDiscoveryFinished));
    m_discovery->addFailureSelector(kSelector(this, &VLHyperConnectionImpl::udpDiscoveryFailed));
    m_discovery->start(m_runLoop);
    return true;
}

void VLHyperConnectionImpl::udpDiscoveryFinished(VLHyperUDP* udp, int32_t natType, KArray* candidates) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled)
        return;
    HYPER_LOG("UDP discovery finished, NAT type %d, candidates: %K", natType, candidates);
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    if (candidates)
        list->addObjectsFromArray(candidates);
    if (KSmartPtr<KSocketEndpoint> bound = udp->boundEndpoint()) {
        HYPER_LOG("Adding local candidates");
        KSmartPtr<KSocketAddress> boundAddress = bound->address();
        KSmartPtr<KMutableArray> addresses = interfaceAddresses();
        for (uint64_t i = 0; boundAddress && i < addresses->count(); ++i) {
            KSocketAddress* address = kQueryClass<KSocketAddress>(addresses->objectPointerAtIndex(i));
            if (!address || address->family() != boundAddress->family())
                continue;
            KSmartPtr<KString> local =
                KString::stringWithUTF8Format("udp://%K:%d?type=local", address->string().get(), int(bound->port()));
            HYPER_LOG("local %K", local.get());
            list->addObject(local);
        }
    }
    if (m_isClient) {
        HYPER_LOG("sending candidates to agent: %K", list.get());
        sendCandidates(list, natType);
    } else {
        m_remoteCandidates = list;
        m_remoteNAT = natType;
        agentCandidatesReady();
    }
}

void VLHyperConnectionImpl::udpDiscoveryFailed(VLHyperUDP*) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled)
        return;
    if (m_isClient) {
        HYPER_LOG("client: udp failed, sending zero candidates to agent");
        sendCandidates(KMutableArray::array(), VLHyperUDP_NAT_Unknown);
    } else {
        HYPER_LOG("server: udp failed, sending empty candidates");
        m_remoteCandidates = KMutableArray::array();
        m_remoteNAT = VLHyperUDP_NAT_Unknown;
        agentCandidatesReady();
    }
}

KSmartPtr<VLHyperDirect> VLHyperConnectionImpl::direct() {
    if (!m_direct) {
        m_direct =
            kNew<VLHyperDirect>(m_runLoop, m_isClient ? VLHyperDirect::RoleClient : VLHyperDirect::RoleAgent, m_cryptor,
                                m_ownMachineUID, m_peerInfo ? m_peerInfo->machineUID() : nullptr, m_token);
        m_direct->addEstablishedObserver(kSelector(this, &VLHyperConnectionImpl::directEstablished));
        m_direct->addFailedObserver(kSelector(this, &VLHyperConnectionImpl::directFailed));
    }
    return m_direct;
}

KSmartPtr<KArray> VLHyperConnectionImpl::addTCPEntryPoints(KArray* list) {
    KSmartPtr<KSocketAddress> peerExternal = m_peerInfo ? m_peerInfo->externalAddress() : nullptr;
    KSmartPtr<KSocketAddress> ownExternal = m_ownExternalEndpoint ? m_ownExternalEndpoint->address() : nullptr;
    // Both roles weigh (and log) whether entry points are offered; only the agent makes them.
    const bool offered = VLHyperDirect::offersTCPEntryPoints(peerExternal, ownExternal, m_cryptor != nullptr);
    if (m_isClient || !m_settings.tcpEnabled || !offered)
        return KSmartPtr<KArray>(list);
    KSmartPtr<KArray> listeners = direct()->openListeners(interfaceAddresses().get(), m_settings.tcpPorts);
    KSmartPtr<KMutableArray> all = KMutableArray::array();
    all->addObjectsFromArray(listeners);
    if (list)
        all->addObjectsFromArray(list);
    return KSmartPtr<KArray>(all.get());
}

void VLHyperConnectionImpl::sendCandidates(KArray* given, int32_t nat) {
    KSmartPtr<KArray> list = addTCPEntryPoints(given);
    if (!m_settings.extraCandidates.empty()) {
        KSmartPtr<KMutableArray> all = KMutableArray::array();
        all->addObjectsFromArray(list);
        all->addObjectsFromArray(stringsOf(m_settings.extraCandidates));
        list = all.get();
        HYPER_LOG("new all candidates: %K", list.get());
    }
    m_ownCandidateEndpoints = VLHyperCandidates::endpointsWithScheme(list, KSTR("udp")).get();
    m_ownNAT = nat;
    HYPER_LOG("candidates %K, nat %d", list.get(), nat);
    if (m_settings.udpEnabled && m_discovery && createP2P())
        m_p2p->startPartyWait();
    KSmartPtr<KMutableDictionary> fields = KMutableDictionary::dictionary();
    fields->setObjectForKey(list, KSTR("candidates"));
    fields->setObjectForKey(KNumber::numberWithInt(nat), KSTR("nat"));
    send(m_isClient ? VLHyperMessage::requestWithName(KSTR("candidates"), fields).get()
                    : VLHyperMessage::responseWithName(KSTR("candidates"), fields).get(),
         nullptr);
}

void VLHyperConnectionImpl::clientGotCandidates(VLHyperMessage* message) {
    KDictionary* fields = message->parameters();
    m_remoteCandidates = fields->arrayForKey(KSTR("candidates"));
    if (!m_remoteCandidates)
        m_remoteCandidates = KMutableArray::array();
    HYPER_LOG("candidates from agent: %K", m_remoteCandidates.get());
    m_remoteNAT = fields->intForKey(KSTR("nat"));
    const bool ownUDP = m_ownCandidateEndpoints && m_ownCandidateEndpoints->count() > 0;
    if (ownUDP && m_ownNAT == VLHyperUDP_NAT_SamePort && m_settings.natPunchEnabled && m_discovery &&
        m_discovery->socket()) {
        KSocketEndpoint* first = kQueryClass<KSocketEndpoint>(m_ownCandidateEndpoints->objectPointerAtIndex(0));
        if (first) {
            m_natPunch =
                kNew<VLHyperNATPunch>(m_runLoop, first->address().get(), 1000, 64535, m_discovery->socket(), 5);
            m_natPunch->start();
        }
    }
    if (m_remoteCandidates->count() == 0) {
        if (ownUDP && createP2P()) {
            m_p2p->startConnectAttempts(nullptr);
        } else {
            HYPER_LOG("empty candidates on both sides, using relay.");
            startTunnel();
        }
        return;
    }
    if (m_remoteCandidates->count() > kMaximumPeerEndpoints)
        HYPER_LOG("%u candidates from agent, trying the first %u of each kind", unsigned(m_remoteCandidates->count()),
                  unsigned(kMaximumPeerEndpoints));
    m_agentTCPEndpoints =
        VLHyperCandidates::endpointsWithScheme(m_remoteCandidates, KSTR("tcp"), kMaximumPeerEndpoints).get();
    KSmartPtr<KMutableArray> targets =
        VLHyperCandidates::endpointsWithScheme(m_remoteCandidates, KSTR("udp"), kMaximumPeerEndpoints);
    if (ownUDP && m_settings.udpEnabled && createP2P()) {
        HYPER_LOG("there is a chance we can UDP.");
        m_p2p->startConnectAttempts(targets);
    } else {
        HYPER_LOG("there is no chance we can UDP, checking TCP or relay.");
        tryTCPOrRelay();
    }
}

void VLHyperConnectionImpl::agentCandidatesReady() {
    KSmartPtr<KMutableArray> endpoints = m_rendezvous ? m_rendezvous->udpEndpoints() : nullptr;
    if (m_settings.udpEnabled && endpoints && endpoints->count() > 1) {
        if (!m_remoteCandidates || !m_clientCandidates) {
            HYPER_LOG("don't yet have candidates (%p client) (%p server)", static_cast<void*>(m_clientCandidates.get()),
                      static_cast<void*>(m_remoteCandidates.get()));
            return;
        }
        sendCandidates(m_remoteCandidates, m_remoteNAT);
        HYPER_LOG("we've client candidates, creating p2p and starting connect attempts");
        if (createP2P()) {
            m_p2p->startConnectAttempts(
                VLHyperCandidates::endpointsWithScheme(m_clientCandidates, KSTR("udp"), kMaximumPeerEndpoints));
        }
        return;
    }
    // The agent's list answers the client's: without that request there is nothing to answer.
    if (!m_clientCandidates)
        return;
    HYPER_LOG("we don't have UDP (or UDP tunnels), sending empty candidates");
    sendCandidates(KMutableArray::array(), VLHyperUDP_NAT_Unknown);
}

// ---- Peer-to-peer and KUDP

bool VLHyperConnectionImpl::createP2P() {
    if (m_p2p)
        return true;
    // A discovery that failed before it bound its socket leaves nothing to send datagrams from.
    if (!m_discovery || !m_discovery->socket())
        return false;
    m_p2p = kNew<VLHyperP2P>(m_runLoop, m_token, m_discovery->socket(), m_ownMachineUID,
                             m_peerInfo ? m_peerInfo->machineUID() : nullptr, m_cryptor, 16);
    m_p2p->addAckedObserver(kSelector(this, &VLHyperConnectionImpl::p2pAcked));
    m_p2p->addFailedObserver(kSelector(this, &VLHyperConnectionImpl::p2pFailed));
    return true;
}

void VLHyperConnectionImpl::restoreTTL() {
    // The punch puts the socket's TTL back itself; ending it here makes sure that happens before
    // KUDP takes the socket.
    if (m_natPunch)
        m_natPunch->stop();
}

void VLHyperConnectionImpl::p2pAcked(VLHyperP2P* p2p, KSocketEndpoint* endpoint) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone)
        return;
    if (!m_isClient) {
        HYPER_LOG("we have P2P acked as server %K", endpoint);
        return;
    }
    HYPER_LOG("we have P2P acked as client, sending p2p %K", endpoint);
    p2p->stop();
    restoreTTL();
    KSmartPtr<KMutableDictionary> fields = KMutableDictionary::dictionary();
    fields->setObjectForKey(endpoint->address()->string(), KSTR("remoteAddress"));
    fields->setObjectForKey(KNumber::numberWithInt(int32_t(endpoint->port())), KSTR("remotePort"));
    const bool kudp = m_peerInfo && m_peerInfo->offersKUDP() && m_settings.udpEnabled;
    fields->setObjectForKey(kudp ? KSTR("kudp") : KSTR("udt"), KSTR("udp_protocol"));
    send(VLHyperMessage::requestWithName(KSTR("p2p"), fields), nullptr);
}

void VLHyperConnectionImpl::p2pFailed(VLHyperP2P*) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone)
        return;
    if (m_isClient)
        tryTCPOrRelay();
    else
        HYPER_LOG("P2P failed, waiting client");
}

void VLHyperConnectionImpl::clientGotP2P(VLHyperMessage* message) {
    HYPER_LOG("message p2p reply");
    KSmartPtr<KSocketEndpoint> endpoint = m_p2p ? m_p2p->ackedEndpoint() : nullptr;
    KSocket* udp = m_p2p ? m_p2p->socket() : nullptr;
    KSmartPtr<KString> protocol = message->parameters()->stringForKey(KSTR("udp_protocol"));
    if (!protocol)
        protocol = KSTR("kudp");
    if (!endpoint || !udp || !protocol->isEqual(KSTR("kudp"))) {
        // Only KUDP runs over the punched socket here.
        HYPER_LOG("unknown udp protocol %K requested", protocol.get());
        fallBackToTunnel();
        return;
    }
    m_p2pLocalEndpoint = udp->localAddress();
    HYPER_LOG("creating kudp socket based on %p", static_cast<void*>(udp));
    m_kudpSocket = KSocketKUDP::socketOverUDPSocket(udp);
    HYPER_LOG("Connecting kudp to %K", endpoint.get());
    const KResult result =
        m_kudpSocket
            ? m_kudpSocket->connectAsync(m_runLoop, endpoint, kSelector(this, &VLHyperConnectionImpl::kudpConnected),
                                         "VLHyperConnection udp connect")
            : KResultFail;
    if (result != KResultInProgress) {
        HYPER_LOG("kudp connectasync fail %d", int(result));
        // No connect runs that the direct timer could wait for: the tunnel now, not in 10 s.
        fallBackToTunnel();
        return;
    }
    armDirectTimer();
}

void VLHyperConnectionImpl::agentGotP2P(VLHyperMessage* message, KIOPlistStream* stream) {
    if (m_p2p)
        m_p2p->stop();
    KDictionary* fields = message->parameters();
    KSmartPtr<KString> address = fields->stringForKey(KSTR("remoteAddress"));
    const int32_t port = fields->intForKey(KSTR("remotePort"));
    KSmartPtr<KString> protocol = fields->stringForKey(KSTR("udp_protocol"));
    if (!protocol)
        protocol = KSTR("udt");
    HYPER_LOG("message p2p from client, %K:%d", address.get(), port);
    KSocket* udp = m_p2p ? m_p2p->socket() : nullptr;
    if (protocol->isEqual(KSTR("kudp")) && udp) {
        HYPER_LOG("creating kudp socket based on %p", static_cast<void*>(udp));
        m_kudpSocket = KSocketKUDP::socketOverUDPSocket(udp);
        if (!m_kudpSocket || m_kudpSocket->listen(10) != KResultOK ||
            m_kudpSocket->acceptAsync(m_runLoop, kSelector(this, &VLHyperConnectionImpl::kudpAccepted),
                                      "VLHyperConnection p2p udp accept") != KResultOK)
            HYPER_LOG("kudp accept fail");
    } else {
        // The client falls back to the tunnel when nothing runs over the socket.
        HYPER_LOG("unknown udp protocol requested: %K", protocol.get());
    }
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
    answer->setObjectForKey(protocol, KSTR("udp_protocol"));
    send(VLHyperMessage::responseWithName(KSTR("p2p"), answer), stream);
}

void VLHyperConnectionImpl::kudpConnected(KSocket* socket, KResult result) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone)
        return;
    if (result != KResultOK) {
        HYPER_LOG("udp %s fail, starting tunnel", socket ? socket->className() : "kudp");
        fallBackToTunnel();
        return;
    }
    HYPER_LOG("udp %s connected", socket ? socket->className() : "kudp");
    direct()->startClientDirectStream(socket);
}

void VLHyperConnectionImpl::kudpAccepted(KSocket* listening, KResult result, KSocket* socket) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone)
        return;
    if (result != KResultOK || !socket) {
        HYPER_LOG("main %s accept fail, ignoring", listening ? listening->className() : "kudp");
        return;
    }
    HYPER_LOG("agent udp accepted");
    direct()->startServerDirectStream(socket);
}

// ---- TCP and tunnel

void VLHyperConnectionImpl::tryTCPOrRelay() {
    if (m_agentTCPEndpoints && m_agentTCPEndpoints->count() > 0 && m_settings.tcpEnabled && m_cryptor) {
        HYPER_LOG("we have TCP enabled and TCP candidates");
        direct()->connectTCP(m_agentTCPEndpoints);
        armDirectTimer();
        return;
    }
    HYPER_LOG("P2P failed, no TCP, using relay.");
    startTunnel();
}

void VLHyperConnectionImpl::directEstablished(VLHyperDirect*, KInputStream* input, KOutputStream* output, int32_t mode,
                                              KSocket* socket) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone) {
        // A path has been handed on already; a second would start a second session.
        HYPER_LOG("late direct stream, closing");
        if (socket)
            socket->close();
        return;
    }
    const int32_t path = mode == VLHyperDirect::ModeKUDP ? ModeKUDP : ModeDirectTCP;
    if (!m_isClient) {
        establishedAsAgent(input, output, path);
        return;
    }
    if (socket)
        m_peerEndpoint = socket->peerAddress();
    established(path, input, output);
}

void VLHyperConnectionImpl::directFailed(VLHyperDirect*, KResult result) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    if (m_cancelled || m_mode != ModeNone || !m_isClient)
        return;
    HYPER_LOG("no direct stream left (%d), starting tunnel", int(result));
    fallBackToTunnel();
}

void VLHyperConnectionImpl::startTunnel() {
    HYPER_LOG("starting tunnel");
    send(VLHyperMessage::requestWithName(KSTR("starttunnel"), nullptr), nullptr);
}

void VLHyperConnectionImpl::fallBackToTunnel() {
    stopUDP();
    stopTCP();
    startTunnel();
}

void VLHyperConnectionImpl::establishedAsAgent(KInputStream* input, KOutputStream* output, int32_t mode) {
    HYPER_LOG("established server");
    established(mode, input, output);
}

void VLHyperConnectionImpl::established(int32_t mode, KInputStream* input, KOutputStream* output) {
    m_mode = mode;
    HYPER_LOG("established %K", modeName().get());
    stopUDP();
    stopTCP();
    if (mode != ModeRelayTunnel && m_rendezvous) {
        m_rendezvous->close();
        m_rendezvous = nullptr;
    }
    m_failTimer.invalidate();
    const std::vector<KSmartPtr<VLHyperConnectionEstablished>> observers = m_establishedObservers;
    for (const KSmartPtr<VLHyperConnectionEstablished>& observer : observers)
        observer->perform(this, input, output);
}

// ---- Timers, stopping, failing

void VLHyperConnectionImpl::armDirectTimer() {
    m_directTimer.invalidate();
    m_directTimer = m_runLoop->addTimer(kSelector(this, &VLHyperConnectionImpl::directTimerFired), false, "tcpfail",
                                        kDirectInterval);
}

void VLHyperConnectionImpl::failTimerFired(KRunLoop*, int32_t) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    HYPER_LOG("hyper failed by timer");
    m_failTimer.invalidate();
    cancel();
    const std::vector<KSmartPtr<VLHyperConnectionFailed>> observers = m_failureObservers;
    for (const KSmartPtr<VLHyperConnectionFailed>& observer : observers)
        observer->perform(this, KResultTimeout);
}

void VLHyperConnectionImpl::directTimerFired(KRunLoop*, int32_t) {
    KSmartPtr<VLHyperConnectionImpl> self(this);
    m_directTimer.invalidate();
    if (m_cancelled || m_mode != ModeNone)
        return;
    HYPER_LOG("Direct stream timed out, starting tunnel");
    fallBackToTunnel();
}

void VLHyperConnectionImpl::stopUDP() {
    if (m_p2p)
        m_p2p->stop();
    if (m_kudpSocket && m_mode != ModeKUDP) {
        if (m_isClient) {
            HYPER_LOG("stopping UDP connect");
            m_kudpSocket->cancelConnect();
            m_directTimer.invalidate();
        } else {
            HYPER_LOG("stopping UDP accept");
            m_kudpSocket->cancelAccept();
        }
    }
}

void VLHyperConnectionImpl::stopTCP() {
    if (m_direct && m_mode == ModeNone) {
        if (m_isClient)
            HYPER_LOG("stopping TCP client sockets");
        m_direct->stop();
    }
    m_directTimer.invalidate();
}

void VLHyperConnectionImpl::cancel() {
    if (m_cancelled)
        return;
    HYPER_LOG("cancel");
    m_cancelled = true;
    m_failTimer.invalidate();
    if (m_rendezvous) {
        m_rendezvous->close();
        m_rendezvous = nullptr;
    }
    if (m_discovery) {
        m_discovery->stop();
        m_discovery = nullptr;
    }
    stopUDP();
    if (m_direct)
        m_direct->stop();
    m_directTimer.invalidate();
}

void VLHyperConnectionImpl::fail(int32_t code) {
    if (m_cancelled)
        return;
    HYPER_LOG("hyper failed");
    m_failTimer.invalidate();
    const std::vector<KSmartPtr<VLHyperConnectionFailed>> observers = m_failureObservers;
    for (const KSmartPtr<VLHyperConnectionFailed>& observer : observers)
        observer->perform(this, code);
}

// ---- What the owner asks

KSmartPtr<KObject> VLHyperConnectionImpl::cryptKey() { return KSmartPtr<KObject>(m_cryptKey.get()); }

KSmartPtr<KString> VLHyperConnectionImpl::modeName() {
    switch (m_mode) {
    case ModeDirectTCP:
        return KSTR("TCP");
    case ModeKUDP:
        return KSTR("KUDP");
    case ModeRelayTunnel:
        return KSTR("Tunnel");
    case ModeWSLocal:
        return KSTR("WSLocal");
    default:
        return KSTR("Unknown");
    }
}

KSmartPtr<KDictionary> VLHyperConnectionImpl::tunnelInfoDictionary() {
    static const char* const names[] = {"unknown", "tcp", "kudp", "tunnel", "wslocal"};
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    const int32_t index = m_mode >= 0 && m_mode <= 4 ? m_mode : 0;
    info->setObjectForKey(KString::stringWithUTF8String(names[index]), KSTR("mode"));
    if (m_tunnelInfo)
        info->setObjectForKey(m_tunnelInfo, KSTR("tunnel_info"));
    if (m_token)
        info->setObjectForKey(m_token, KSTR("token"));
    return KSmartPtr<KDictionary>(info.get());
}

KSmartPtr<KSocketEndpoint> VLHyperConnectionImpl::peerAddress() { return m_peerEndpoint; }

KSmartPtr<KSocket> VLHyperConnectionImpl::makeSocket() {
    if (m_mode == ModeKUDP && m_p2pLocalEndpoint) {
        KSmartPtr<KSocketKUDP> socket = KSocketKUDP::socketBoundToEndpoint(m_p2pLocalEndpoint);
        return KSmartPtr<KSocket>(socket.get());
    }
    if (m_mode == ModeDirectTCP && m_peerEndpoint && m_peerEndpoint->address()) {
        KSmartPtr<KSocket> socket = KSocket::tcpSocket(m_peerEndpoint->address()->family());
        if (socket && socket->setKeepAlive(true) != KResultOK)
            HYPER_LOG("clientSocket set keep alive failed");
        return socket;
    }
    return nullptr;
}

bool VLHyperConnectionImpl::isPeerAddressPrivate() {
    if (m_mode == ModeRelayTunnel || !m_peerEndpoint || !m_peerEndpoint->address())
        return false;
    return m_peerEndpoint->address()->isPrivate();
}

KSmartPtr<KString> VLHyperConnectionImpl::peerMachineUID() {
    return m_peerInfo ? KSmartPtr<KString>(m_peerInfo->machineUID()) : nullptr;
}
