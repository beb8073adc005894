// The whole peer connection set-up, client and agent against the relay service of tests/peers: in
// the NAT namespaces of tests/peers/natnet.sh the two meet through the relay and end on
// peer-to-peer KUDP behind cone NATs and on the relay tunnel behind symmetric ones; on loopback a
// reachable agent is taken directly over TCP, and without a key nothing direct is taken. Every case
// carries bytes to the agent and back and names its path.
#include "HyperAgentPeer.h"
#include "HyperRelayPeer.h"
#include "TestSkips.h"

#include "../support/NetnsThread.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace hypertest;

namespace {

const char* const kClientUID = "client-machine";
const char* const kAgentUID = "agent-machine";

KSmartPtr<KData> testKey() { return KData::dataWithBytes("0123456789abcdef", 16); }

// The connection's lines announcing that the agent's path is up, and those weighing the TCP entry
// points.
std::atomic<int> gEstablishedServerLines{0};
std::atomic<int> gSameAddressLines{0};

void countEstablishedServerLines(int32_t, const char* module, const void*, const char* message) {
    if (!module || !message)
        return;
    if (std::strcmp(module, "VLHyperConn") == 0 && std::strcmp(message, "established server") == 0)
        gEstablishedServerLines++;
    if (std::strcmp(module, "VLHyperDirect") == 0 &&
        std::strcmp(message, "same external IP addresses, allowing TCP entry points") == 0)
        gSameAddressLines++;
}

// Bytes from the client's end come back from the agent's echo unchanged.
void expectRoundTrip(HyperSide& client, HyperSide& agent) {
    agent.echo();
    std::string sent(100000, '\0');
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = char((i * 7 + i / 251) & 0xff);
    ASSERT_EQ(client.recorder->output->write(sent.data(), sent.size()), KResultOK);
    std::string received(sent.size(), '\0');
    client.recorder->input->setTimeout(15.0);
    uint64_t count = 0;
    ASSERT_EQ(client.recorder->input->readFully(&received[0], received.size(), &count), KResultOK);
    EXPECT_EQ(count, sent.size());
    EXPECT_TRUE(received == sent);
}

struct Relay {
    PythonPeer peer;
    bool started = false;
};

}  // namespace

TEST(VLHyperConnectionTest, ConeNATsMeetOnKUDPSymmetricOnesOnTheTunnel) {
    struct Case {
        const char* client;
        const char* agent;
        int32_t mode;
        const char* name;
    } cases[] = {
        {"full", "full", VLHyperConnection::ModeKUDP, "KUDP"},
        {"restricted", "restricted", VLHyperConnection::ModeKUDP, "KUDP"},
        {"symmetric", "symmetric", VLHyperConnection::ModeRelayTunnel, "Tunnel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " / " + c.agent);
        NatNet net(c.client, c.agent);
        if (!net.ready) {
            SKIP_OR_FAIL_IN_CI() << net.error;
        }
        Relay relay;
        ASSERT_TRUE(inNamespace(net["PUB_NS"], [&] {
            relay.started = startRelay(relay.peer, {"--host", "198.18.0.1"});
        }));
        ASSERT_TRUE(relay.started) << "the relay did not start";
        const std::string tcp = "tcp://198.18.0.1:" + std::to_string(relay.peer.port());
        const std::string udp1 = "udp://" + net["REFLECTOR1"];
        const std::string udp2 = "udp://" + net["REFLECTOR2"];
        KSmartPtr<KMutableArray> relays = relayList({tcp.c_str(), udp1.c_str(), udp2.c_str()});
        VLHyperSettings settings;
        // The agents' listeners sit on private addresses no client reaches here.
        settings.tcpEnabled = false;
        settings.relayWsAllowed = false;
        settings.relayWssAllowed = false;
        HyperSide agent(net["AGENT_NS"], relays, kAgentUID, nullptr, settings, testKey(), "nat-token");
        HyperSide client(net["CLIENT_NS"], relays, kClientUID, kAgentUID, settings, testKey(), "nat-token");
        ASSERT_TRUE(agent.thread.entered() && client.thread.entered());
        ASSERT_EQ(agent.start(), KResultOK);
        ASSERT_EQ(client.start(), KResultOK);
        ASSERT_TRUE(client.waitEstablished(40.0)) << "client failure " << client.recorder->failure;
        ASSERT_TRUE(agent.waitEstablished(10.0)) << "agent failure " << agent.recorder->failure;
        EXPECT_EQ(client.recorder->mode, c.mode);
        EXPECT_EQ(agent.recorder->mode, c.mode);
        EXPECT_EQ(client.recorder->modeName, c.name);
        expectRoundTrip(client, agent);
        // The path is reported once.
        EXPECT_EQ(client.recorder->establishedCount, 1);
        EXPECT_EQ(agent.recorder->establishedCount, 1);
        client.thread.call([&] {
            KSmartPtr<KDictionary> info = client.connection->tunnelInfoDictionary();
            EXPECT_STREQ(KString::UTF8String(info->stringForKey(KSTR("mode")).get()),
                         c.mode == VLHyperConnection::ModeKUDP ? "kudp" : "tunnel");
        });
    }
}

TEST(VLHyperConnectionTest, LoopbackTakesDirectTCPAndNoKeyTakesTheTunnel) {
    struct Case {
        const char* token;
        bool withKey;
        int32_t mode;
    } cases[] = {
        {"direct-token", true, VLHyperConnection::ModeDirectTCP},
        // Without a key no hello can be checked: nothing direct is offered or taken.
        {"nokey-token", false, VLHyperConnection::ModeRelayTunnel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        PythonPeer relay;
        if (!startRelay(relay)) {
            SKIP_OR_FAIL_IN_CI() << "the relay did not start";
        }
        const std::string tcp = "tcp://127.0.0.1:" + std::to_string(relay.port());
        KSmartPtr<KMutableArray> relays = relayList({tcp.c_str()});
        VLHyperSettings settings;
        settings.udpEnabled = false;
        settings.relayWsAllowed = false;
        settings.relayWssAllowed = false;
        KSmartPtr<KData> key = c.withKey ? testKey() : nullptr;
        HyperSide agent("", relays, kAgentUID, nullptr, settings, key, c.token);
        HyperSide client("", relays, kClientUID, kAgentUID, settings, key, c.token);
        gEstablishedServerLines = 0;
        gSameAddressLines = 0;
        const KLogSink previous = setLogSink(&countEstablishedServerLines);
        ASSERT_EQ(agent.start(), KResultOK);
        ASSERT_EQ(client.start(), KResultOK);
        const bool clientUp = client.waitEstablished(20.0);
        const bool agentUp = agent.waitEstablished(10.0);
        setLogSink(previous);
        ASSERT_TRUE(clientUp) << "client failure " << client.recorder->failure;
        ASSERT_TRUE(agentUp) << "agent failure " << agent.recorder->failure;
        // The agent announces its path once, a direct one and the tunnel alike; the client never.
        EXPECT_EQ(gEstablishedServerLines.load(), 1);
        // On loopback the service sees both sides at one address: each side weighs the entry points
        // and says so when it sends its candidates, although only the agent makes them.
        EXPECT_EQ(gSameAddressLines.load(), c.withKey ? 2 : 0);
        EXPECT_EQ(client.recorder->mode, c.mode);
        EXPECT_EQ(agent.recorder->mode, c.mode);
        EXPECT_STREQ(client.connection->className(), "VLHyperConnection");
        EXPECT_NE(kQueryClass<VLHyperConnectionImpl>(static_cast<KObject*>(client.connection.get())), nullptr);
        expectRoundTrip(client, agent);
        client.thread.call([&] {
            if (c.mode == VLHyperConnection::ModeDirectTCP) {
                // A further connection to the same peer: a TCP socket towards the agent's listener.
                ASSERT_TRUE(client.connection->peerAddress());
                EXPECT_TRUE(client.connection->makeSocket());
            } else {
                EXPECT_FALSE(client.connection->makeSocket());
            }
        });
    }
}

// A discovery that binds no socket (its one allowed port is taken) fails on both sides: each
// sends its candidates without a peer-to-peer attempt and the two meet on the tunnel.
TEST(VLHyperConnectionTest, ADiscoveryWithoutSocketLeavesTheTunnel) {
    PythonPeer relay;
    if (!startRelay(relay)) {
        SKIP_OR_FAIL_IN_CI() << "the relay did not start";
    }
    KSmartPtr<KSocket> holder = KSocket::udpSocketBoundToEndpoint(
        KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), 0), false);
    ASSERT_TRUE(holder);
    const uint16_t taken = uint16_t(holder->localAddress()->port());
    const std::string tcp = "tcp://127.0.0.1:" + std::to_string(relay.port());
    KSmartPtr<KMutableArray> relays = relayList({tcp.c_str(), "udp://127.0.0.1:9", "udp://127.0.0.1:10"});
    VLHyperSettings settings;
    settings.tcpEnabled = false;
    settings.relayWsAllowed = false;
    settings.relayWssAllowed = false;
    settings.udpPorts = {taken};
    settings.udpPortsStrict = true;
    HyperSide agent("", relays, kAgentUID, nullptr, settings, testKey(), "nosocket-token");
    HyperSide client("", relays, kClientUID, kAgentUID, settings, testKey(), "nosocket-token");
    ASSERT_EQ(agent.start(), KResultOK);
    ASSERT_EQ(client.start(), KResultOK);
    ASSERT_TRUE(client.waitEstablished(20.0)) << "client failure " << client.recorder->failure;
    ASSERT_TRUE(agent.waitEstablished(10.0)) << "agent failure " << agent.recorder->failure;
    EXPECT_EQ(client.recorder->mode, VLHyperConnection::ModeRelayTunnel);
    EXPECT_EQ(agent.recorder->mode, VLHyperConnection::ModeRelayTunnel);
    expectRoundTrip(client, agent);
}

// The agent here is a bare rendezvous stream, so that it can announce what our own agent never
// would: an old version, or no crypt methods.
TEST(VLHyperConnectionTest, OldPeersAreRefusedAndPeersWithoutCipherGetTheTunnel) {
    struct Case {
        const char* version;
        bool cryptMethods;
        int32_t failure;  // 0: the client asks for the tunnel
    } cases[] = {
        {"1.0", true, -10052},
        {"0.9", true, -10052},
        {"1.1", false, 0},
        {"2.0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.cryptMethods ? " with" : " without") + " crypt methods");
        PythonPeer relay;
        if (!startRelay(relay)) {
            SKIP_OR_FAIL_IN_CI() << "the relay did not start";
        }
        const std::string tcp = "tcp://127.0.0.1:" + std::to_string(relay.port());
        KSmartPtr<KMutableArray> relays = relayList({tcp.c_str()});
        LoopThread agentLoop;
        KSmartPtr<HyperOwner> agent;
        agentLoop.call([&] {
            KSmartPtr<KMutableDictionary> info = sideInfo(false, "old-token");
            info->setObjectForKey(KString::stringWithUTF8String(c.version), KSTR("hyperversion"));
            if (!c.cryptMethods)
                info->removeObjectForKey(KSTR("crypt_methods"));
            agent = kNew<HyperOwner>(agentLoop.loop(), relays, info);
            agent->proto->connect(true, false, false);
        });
        VLHyperSettings settings;
        settings.udpEnabled = false;
        HyperSide client("", relays, "client-uid", "agent-uid", settings, testKey(), "old-token");
        ASSERT_EQ(client.start(), KResultOK);
        if (c.failure != 0) {
            ASSERT_TRUE(waitFor([&] { return client.recorder->failures > 0; }, 10.0));
            EXPECT_EQ(client.recorder->failure, c.failure);
            // Nothing more is said to such a peer.
            std::string line;
            while (relay.readLine(&line, 0.5))
                EXPECT_EQ(line.rfind("pass client", 0), std::string::npos) << line;
        } else {
            // No hello could be checked: the client asks for the relay at once, offering nothing.
            std::string line;
            bool asked = false;
            while (!asked && relay.readLine(&line, 10.0)) {
                EXPECT_NE(line, "pass client candidates");
                asked = line == "pass client starttunnel";
            }
            EXPECT_TRUE(asked);
            EXPECT_EQ(client.recorder->failures, 0);
        }
        agentLoop.call([&] { agent = nullptr; });
    }
}
