// The peer-to-peer path through real NATs: namespaces of tests/peers/natnet.sh with a client and an
// agent each behind its own nftables NAT (full cone, port-restricted cone, symmetric) and UDP
// reflectors between them. Discovery must name each NAT kind, the datagram connect must get
// through cone NATs and not through symmetric ones, and KUDP must carry data over the path it
// found.
#include "HyperTestSupport.h"
#include "KUDPTestSupport.h"
#include "TestSkips.h"

#include "KSocketKUDP.h"
#include "VLHyperDirect.h"

#include "crypto/KAESCryptorECB.h"

#include <gtest/gtest.h>

using namespace hypertest;

namespace {

#define NATNET_OR_SKIP(net)                                                                                            \
    if (!(net).ready) {                                                                                                \
        SKIP_OR_FAIL_IN_CI() << (net).error;                                                                           \
    }

const char* const kClientUID = "client-machine";
const char* const kAgentUID = "agent-machine";

std::vector<std::string> reflectors(const NatNet& net) { return {net["REFLECTOR1"], net["REFLECTOR2"]}; }

// Both sides discover, exchange candidates (what the rendezvous carries) and attempt; the client
// punches first when its NAT keeps ports. True when the client got its acknowledgement.
bool meet(const NatNet& net, PeerSide& client, PeerSide& agent, KString* token) {
    client.discover(reflectors(net), "client-session");
    agent.discover(reflectors(net), "agent-session");
    if (!waitFor([&] { return client.recorder->discoveryDone && agent.recorder->discoveryDone; }, 15.0))
        return false;
    client.startP2P(token);
    agent.startP2P(token);
    if (client.recorder->natType == VLHyperUDP_NAT_SamePort)
        client.startPunch();
    KSmartPtr<KMutableArray> toAgent = agent.recorder->candidateEndpoints();
    KSmartPtr<KMutableArray> toClient = client.recorder->candidateEndpoints();
    agent.attempt(toClient);
    client.attempt(toAgent);
    waitFor([&] { return client.recorder->acks > 0 || client.recorder->p2pFailures > 0; }, 8.0);
    return client.recorder->acks > 0;
}

}  // namespace

TEST(VLHyperNATPathTest, DiscoveryNamesEachNATKind) {
    struct Case {
        const char* kind;
        int32_t type;
        size_t candidates;
    } cases[] = {
        {"none", VLHyperUDP_NAT_None, 1},
        {"full", VLHyperUDP_NAT_SamePort, 1},
        {"restricted", VLHyperUDP_NAT_SamePort, 1},
        {"symmetric", VLHyperUDP_NAT_RandomPort, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        NatNet net(c.kind, "restricted");
        NATNET_OR_SKIP(net);
        PeerSide client(net["CLIENT_NS"], kClientUID, kAgentUID);
        ASSERT_TRUE(client.thread.entered());
        client.discover(reflectors(net), "kinds");
        ASSERT_TRUE(waitFor([&] { return client.recorder->discoveryDone.load(); }, 15.0));
        EXPECT_EQ(client.recorder->natType, c.type);
        ASSERT_EQ(client.recorder->candidates.size(), c.candidates);
        // Every candidate names the client's public side.
        for (const std::string& candidate : client.recorder->candidates)
            EXPECT_EQ(candidate.rfind("udp://" + net["CLIENT_PUBLIC"] + ":", 0), 0u) << candidate;
    }
}

TEST(VLHyperNATPathTest, DatagramConnectGetsThroughConeNATsNotSymmetricOnes) {
    struct Case {
        const char* client;
        const char* agent;
        bool meets;
    } cases[] = {
        {"full", "full", true},
        {"restricted", "restricted", true},
        {"full", "restricted", true},
        {"restricted", "full", true},
        // The symmetric side's mapping towards the peer is new and unknown to both; only a peer
        // behind a full cone lets it in and then learns it.
        {"symmetric", "full", true},
        {"symmetric", "restricted", false},
        {"restricted", "symmetric", false},
        {"symmetric", "symmetric", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " / " + c.agent);
        NatNet net(c.client, c.agent);
        NATNET_OR_SKIP(net);
        PeerSide client(net["CLIENT_NS"], kClientUID, kAgentUID);
        PeerSide agent(net["AGENT_NS"], kAgentUID, kClientUID);
        const bool met = meet(net, client, agent, KSTR("connect-token"));
        EXPECT_EQ(met, c.meets);
        if (met) {
            // The acknowledged endpoint is the agent's public side.
            KSmartPtr<KSocketAddress> address = client.recorder->ackedEndpoint->address();
            EXPECT_EQ(KString::UTF8String(address->string().get()), net["AGENT_PUBLIC"]);
        } else {
            EXPECT_GT(client.recorder->p2pFailures.load(), 0);
        }
        if (client.punch) {
            // The punch ran over the range and left the socket's TTL as it found it.
            ASSERT_TRUE(waitFor([&] { return client.punch->isFinished(); }, 10.0));
            EXPECT_EQ(client.punch->nextPort(), 65535u);
            long long ttl = 0;
            ASSERT_EQ(client.udp->socket()->ttl(&ttl), KResultOK);
            EXPECT_EQ(ttl, 64);
        }
    }
}

TEST(VLHyperNATPathTest, KUDPCarriesDataOverThePunchedPath) {
    for (const char* kind : {"restricted", "full"}) {
        SCOPED_TRACE(kind);
        NatNet net(kind, "restricted");
        NATNET_OR_SKIP(net);
        PeerSide client(net["CLIENT_NS"], kClientUID, kAgentUID);
        PeerSide agent(net["AGENT_NS"], kAgentUID, kClientUID);
        ASSERT_TRUE(meet(net, client, agent, KSTR("kudp-token")));
        // The client stops at its acknowledgement, the agent once told so (the rendezvous's "p2p").
        client.stopP2P();
        agent.stopP2P();
        KSmartPtr<KSocketKUDP> listener = KSocketKUDP::socketOverUDPSocket(agent.udp->socket());
        ASSERT_TRUE(listener);
        ASSERT_EQ(listener->listen(10), KResultOK);
        KSmartPtr<KSocketKUDP> socket = KSocketKUDP::socketOverUDPSocket(client.udp->socket());
        ASSERT_TRUE(socket);
        ASSERT_EQ(socket->connect(client.recorder->ackedEndpoint.get()), KResultInProgress);
        ASSERT_EQ(socket->pollWriteWithTimeout(10.0), KResultOK);
        KSmartPtr<KSocket> accepted;
        ASSERT_EQ(listener->acceptWithTimeout(&accepted, 10.0), KResultOK);
        KSmartPtr<KSocketKUDP> server(static_cast<KSocketKUDP*>(accepted.get()));

        // The hello of direct streams confirms the path before anything of the session crosses it.
        const uint8_t key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
        KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(key, 128);
        KSmartPtr<VLHyperDirect> clientDirect;
        KSmartPtr<VLHyperDirect> agentDirect;
        agent.thread.call([&] {
            agentDirect = kNew<VLHyperDirect>(agent.thread.loop(), VLHyperDirect::RoleAgent, cryptor, KSTR(kAgentUID),
                                              KSTR(kClientUID), KSTR("kudp-token"));
            agentDirect->startServerDirectStream(server);
        });
        client.thread.call([&] {
            clientDirect = kNew<VLHyperDirect>(client.thread.loop(), VLHyperDirect::RoleClient, cryptor,
                                               KSTR(kClientUID), KSTR(kAgentUID), KSTR("kudp-token"));
            clientDirect->startClientDirectStream(socket);
        });
        ASSERT_TRUE(waitFor(
            [&] {
                return clientDirect->mode() == VLHyperDirect::ModeKUDP &&
                       agentDirect->mode() == VLHyperDirect::ModeKUDP;
            },
            10.0));

        const std::string up = kudptest::pattern(400000, 3);
        const std::string down = kudptest::pattern(200000, 4);
        std::string gotUp;
        std::thread serverSide([&] {
            gotUp = kudptest::readBytes(server.get(), up.size(), 30.0);
            EXPECT_TRUE(kudptest::writeBytes(server.get(), down, 30.0));
        });
        EXPECT_TRUE(kudptest::writeBytes(socket.get(), up, 30.0));
        const std::string gotDown = kudptest::readBytes(socket.get(), down.size(), 30.0);
        serverSide.join();
        EXPECT_TRUE(gotUp == up);
        EXPECT_TRUE(gotDown == down);
        // The agent's peer is the client's public side: the data went through both NATs.
        KSmartPtr<KSocketEndpoint> peer = server->peerAddress();
        ASSERT_TRUE(peer);
        EXPECT_EQ(KString::UTF8String(peer->address()->string().get()), net["CLIENT_PUBLIC"]);
        client.thread.call([&] { clientDirect = nullptr; });
        agent.thread.call([&] { agentDirect = nullptr; });
        socket->close();
        server->close();
        listener->close();
    }
}

TEST(VLHyperNATPathTest, AStrangerWithoutTheTokenCannotSteerThePath) {
    // Behind a full cone anyone can reach the client's candidate; a stranger in the public
    // namespace who knows it and the agent's machine UID sends datagrams without a token, and
    // others with a wrong one.
    NatNet net("full", "restricted");
    NATNET_OR_SKIP(net);
    PeerSide client(net["CLIENT_NS"], kClientUID, kAgentUID);
    client.discover(reflectors(net), "stranger");
    ASSERT_TRUE(waitFor([&] { return client.recorder->discoveryDone.load(); }, 15.0));
    client.startP2P(KSTR("the-token"));
    client.attempt(nullptr);
    KSmartPtr<KMutableArray> candidates = client.recorder->candidateEndpoints();
    ASSERT_EQ(candidates->count(), 1u);
    KSmartPtr<KSocketEndpoint> target(kQueryClass<KSocketEndpoint>(candidates->objectPointerAtIndex(0)));
    KSmartPtr<KSocket> stranger;
    ASSERT_TRUE(inNamespace(net["PUB_NS"], [&] {
        stranger = KSocket::udpSocketBoundToEndpoint(endpointOf("198.18.0.1", 0).get(), false);
    }));
    ASSERT_TRUE(stranger);
    for (int i = 0; i < 20; ++i) {
        for (KString* token : std::vector<KString*>{nullptr, KSTR("guess")}) {
            KSmartPtr<KData> datagram =
                VLHyperP2P::encodeDatagram(KSTR("agent-machine"), token, true, nullptr, 16, nullptr);
            uint64_t sent = 0;
            ASSERT_EQ(stranger->sendTo(datagram->bytes(), datagram->length(), &sent, target.get()), KResultOK);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(client.recorder->acks.load(), 0);
    uint64_t targets = 1;
    client.thread.call([&] { targets = client.p2p->targetCount(); });
    EXPECT_EQ(targets, 0u);
    // The stranger heard nothing back.
    EXPECT_NE(stranger->pollReadWithTimeout(0.1), KResultOK);
}
