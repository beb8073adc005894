// Whole VUNE sessions to a cloud computer, in the NAT namespaces of tests/peers/natnet.sh: the
// program's own VUNE connection for a cloud entry asks the tests' cloud service for a ticket, meets
// the agent through the relay in the public namespace and runs the session over the path the two
// find: peer-to-peer KUDP behind cone NATs, the relay tunnel behind symmetric ones, a direct TCP
// connection where the agent is routed. The agent is the tests' VUNE server behind an agent end of
// the test's own, so the session shows that server's screen. The path is logged and reported in
// the connection's information, as the viewer shows it.
#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/FakeCloudService.h"
#include "../connectivity/HyperAgentPeer.h"
#include "../connectivity/HyperRelayPeer.h"
#include "CloudAgentService.h"
#include "LogRecorder.h"
#include "NetnsThread.h"
#include "TestSkips.h"
#include "VUNEKUDPBridge.h"
#include "VUNEPeer.h"

#include "VLRemoteConnectionVLP.h"
#include "cloud/VLGSConnection.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "connection/VLRemoteConnector.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLogger.h"
#include "core/KNumber.h"
#include "core/KURL.h"
#include "entries/VLPSettings.h"
#include "streams/MStreamSocketInfo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kStreamKey[] = "cloud-path-key-1";
// What the information card says of the session's cipher: the KUDP packets' own over UDP, the
// stream cipher over the other paths.
const char kKUDPCipher[] = "AES-128-CBC per packet, fixed IV, no MAC";
const char kStreamCipher[] = "AES-128-CBC, one chain from a zero IV";

// The calling thread inside a namespace for the object's life; threads it starts meanwhile are
// born there.
class ScopedNetns {
public:
    explicit ScopedNetns(const std::string& name) : m_home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        entered = m_home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~ScopedNetns() {
        if (entered)
            ::setns(m_home, CLONE_NEWNET);
        if (m_home >= 0)
            ::close(m_home);
    }
    ScopedNetns(const ScopedNetns&) = delete;
    ScopedNetns& operator=(const ScopedNetns&) = delete;

    bool entered = false;

private:
    const int m_home;
};

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The picture the session shows beside the one the server paints, in dB.
double screenPSNR(VLRemoteConnectionVLP* connection, const std::string& expectedPath) {
    const std::vector<uint8_t> expected = readFile(expectedPath);
    KSmartPtr<RFBFramebuffer> fb = connection->mainFrameBuffer();
    if (!fb || expected.size() != size_t(fb->size().width) * size_t(fb->size().height) * 3)
        return 0;
    std::unique_lock<KRecursiveMutex> lock(fb->mutex());
    double error = 0;
    const int width = fb->size().width;
    for (int y = 0; y < fb->size().height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d =
                    double(fb->bitmap()->rowPointer(y)[4 * x + c]) - expected[3 * size_t(y * width + x) + c];
                error += d * d;
            }
    const double mse = error / double(expected.size());
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

// What the comparison saw, for a failure's message.
std::string screenState(VLRemoteConnectionVLP* connection, const std::string& expectedPath) {
    KSmartPtr<RFBFramebuffer> fb = connection->mainFrameBuffer();
    std::string text = "expected " + std::to_string(readFile(expectedPath).size()) + " bytes, frame buffer ";
    if (!fb)
        return text + "none\n";
    std::unique_lock<KRecursiveMutex> lock(fb->mutex());
    return text + std::to_string(fb->size().width) + "x" + std::to_string(fb->size().height) + ", frames shown " +
           std::to_string(connection->framesShown()) + ", state " + std::to_string(connection->state()) + "\n";
}

K_CLASS_STATICS(CloudSessionOwner);

// Lets the session go on once it is authenticated, as the dispatcher does.
class CloudSessionOwner : public KInherits<KObject, CloudSessionOwner_statics::typeNameVal> {
public:
    void auth(VLRemoteConnection* connection, int32_t code) {
        authCodes.push_back(code);
        if (code == 0)
            connection->continueWithInit();
    }
    void error(VLRemoteConnection*, int32_t code) { errors.push_back(code); }
    std::vector<int32_t> authCodes;
    std::vector<int32_t> errors;
};

KSmartPtr<KMutableDictionary> ticket(KArray* relays, const char* token) {
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
    reply->setObjectForKey(relays, KSTR("tunnels"));
    reply->setObjectForKey(KString::stringWithUTF8String(token), KSTR("token"));
    reply->setObjectForKey(KData::dataWithBytes(kStreamKey, 16), KSTR("cryptkey"));
    return reply;
}

}  // namespace

TEST(VLCloudSessionTest, EachPathCarriesASessionToTheAgentsScreen) {
    struct Case {
        const char* nat;
        bool udp;
        int32_t mode;
        const char* modeName;
        const char* transport;
        const char* cipher;
    } cases[] = {
        {"full", true, VLHyperConnection::ModeKUDP, "KUDP", "UDP", kKUDPCipher},
        {"restricted", true, VLHyperConnection::ModeKUDP, "KUDP", "UDP", kKUDPCipher},
        {"symmetric", true, VLHyperConnection::ModeRelayTunnel, "Tunnel", "Relay", kStreamCipher},
        {"none", false, VLHyperConnection::ModeDirectTCP, "TCP", "TCP", kStreamCipher},
    };
    programLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nat);
        hypertest::NatNet net(c.nat, c.nat);
        if (!net.ready) {
            SKIP_OR_FAIL_IN_CI() << net.error;
        }
        VUNEPeer peer;
        VUNEPeer::Options options;
        options.streamKey = kStreamKey;
        options.bridgeListen = true;
        if (!peer.start(options)) {
            SKIP_OR_FAIL_IN_CI() << peer.failure();
        }
        // The agent's connection to its server, made here in the tests' own namespace.
        const int serverFd =
            cloudagent::connectLoopback(c.mode == VLHyperConnection::ModeKUDP ? peer.bridgePort() : peer.port());
        ASSERT_GE(serverFd, 0);

        PythonPeer relay;
        bool relayStarted = false;
        ASSERT_TRUE(inNamespace(net["PUB_NS"], [&] {
            relayStarted = hypertest::startRelay(relay, {"--host", "198.18.0.1"});
        }));
        ASSERT_TRUE(relayStarted) << "the relay did not start";
        const std::string tcp = "tcp://198.18.0.1:" + std::to_string(relay.port());
        const std::string udp1 = "udp://" + net["REFLECTOR1"];
        const std::string udp2 = "udp://" + net["REFLECTOR2"];
        KSmartPtr<KMutableArray> relays = hypertest::relayList({tcp.c_str(), udp1.c_str(), udp2.c_str()});
        const std::string token = std::string("cloud-session-") + c.nat;

        VLHyperSettings agentSettings;
        // Only a routed agent offers listeners a client could reach.
        agentSettings.tcpEnabled = c.mode == VLHyperConnection::ModeDirectTCP;
        agentSettings.udpEnabled = c.udp;
        agentSettings.relayWsAllowed = false;
        agentSettings.relayWssAllowed = false;
        hypertest::HyperSide agent(net["AGENT_NS"], relays, "agent-machine", nullptr, agentSettings,
                                   KData::dataWithBytes(kStreamKey, 16), token.c_str());
        ASSERT_TRUE(agent.thread.entered());
        ASSERT_EQ(agent.start(), KResultOK);

        // The program's side lives in the client's namespace: its cloud service, its session thread
        // and the path's thread.
        ScopedNetns inClient(net["CLIENT_NS"]);
        ASSERT_TRUE(inClient.entered);
        cloudtest::MainThread main;
        fakecloud::Service cloudService;
        ASSERT_GT(cloudService.port(), 0);
        cloudService.setReply("/api/clientconnect", fakecloud::plistReply(ticket(relays, token.c_str())));
        KSmartPtr<VLGSConnection> cloud = VLGSConnection::sharedConnection();
        ASSERT_EQ(cloud->setupWithURL(
                      KURL::URLWithString(KString::stringWithStdString(cloudService.baseURL(), KStringEncodingUTF8)),
                      KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"), KSTR("sw-1")),
                  KResultOK);

        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVLP"), KSTR("Cloud computer"), KSTR("agent-machine"), nullptr);
        KSmartPtr<VLPSettings> vlp(kQueryClass<VLPSettings>(entry));
        ASSERT_TRUE(vlp);
        vlp->setValueForKey(KSTR("agent.useCloud"), KSTR("agent.useAgentKind"));
        vlp->setValueForKey(KSTR("agent-machine"), KSTR("agent.machineUID"));
        vlp->setBoolForKey(false, KSTR("vlp.enableSound"));
        vlp->setIntForKey(6, KSTR("vlp.authType"));
        vlp->setValueForKey(KString::stringWithUTF8String(options.user.c_str()), KSTR("vlp.username"));
        vlp->setValueForKey(KString::stringWithUTF8String(options.password.c_str()), KSTR("vlp.password"));
        KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
        args->settings = vlp;
        args->flags = c.udp ? 0 : VLRemoteConnector::kOptionNoPeerToPeerUDP;
        KSmartPtr<VLRemoteConnection> made = VLRemoteConnection::connectionWithInitArgs(args.get());
        KSmartPtr<VLRemoteConnectionVLP> session(kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(made.get())));
        ASSERT_TRUE(session);
        KSmartPtr<CloudSessionOwner> owner = kNew<CloudSessionOwner>();
        session->authObservers.addObserver(kSelector(owner.get(), &CloudSessionOwner::auth));
        session->errorObservers.addObserver(kSelector(owner.get(), &CloudSessionOwner::error));
        ASSERT_EQ(session->start(), KResultOK);

        ASSERT_TRUE(
            main.pumpUntil([&] { return agent.recorder->establishedCount > 0 || agent.recorder->failures > 0; }, 60))
            << programLog().text();
        ASSERT_EQ(agent.recorder->establishedCount, 1) << "agent failure " << agent.recorder->failure;
        EXPECT_EQ(agent.recorder->mode, c.mode);
        cloudagent::AgentService service(agent, serverFd);
        ASSERT_TRUE(service.running());

        const bool shown = main.pumpUntil([&] { return session->framesShown() >= 1; }, 60);
        EXPECT_TRUE(shown) << peer.logText() << programLog().text();
        if (shown) {
            EXPECT_TRUE(peer.waitForLine("credentials type=6 user=vunetester result=ok", 10)) << peer.logText();
            EXPECT_TRUE(peer.waitForLine("video-start display=1 width=68 height=44", 10)) << peer.logText();
            EXPECT_TRUE(main.pumpUntil([&] { return session->state() == VLRemoteConnectionVLP::stateValidating; }, 20))
                << "state " << session->state();
            session->continueWithInit();
            // The picture the server painted, once the frame buffer has its size and the peer's
            // file is there; a busy machine may take a while over either.
            double score = 0;
            main.pumpUntil(
                [&] {
                    score = screenPSNR(session.get(), peer.runDirectory() + "/video-expected.rgb");
                    return score > 30.0;
                },
                20);
            EXPECT_GT(score, 30.0) << screenState(session.get(), peer.runDirectory() + "/video-expected.rgb")
                                   << peer.logText() << programLog().text();
            // The viewer's connection information names the path, and so does the log.
            KSmartPtr<KDictionary> info = session->connectionInfo();
            ASSERT_TRUE(info);
            EXPECT_STREQ(KString::UTF8String(info->stringForKey(KSTR("kRemoteConnectionTransport")).get()),
                         c.transport);
            EXPECT_STREQ(KString::UTF8String(info->stringForKey(KSTR("kRemoteConnectionEncryption")).get()), c.cipher);
            const std::string line = std::string("hyper connection succeeded, mode ") + c.modeName + ".";
            EXPECT_NE(programLog().text().find(line), std::string::npos) << line;
            if (c.mode == VLHyperConnection::ModeKUDP) {
                EXPECT_TRUE(peer.waitForLine("kudp", 1)) << peer.logText();
            }
        }
        // Neither the path's key nor the password is in the program's log, in clear or in hex.
        const std::string log = programLog().text();
        EXPECT_EQ(log.find(kStreamKey), std::string::npos);
        EXPECT_EQ(log.find("636c6f75642d70617468"), std::string::npos);
        EXPECT_EQ(log.find(options.password), std::string::npos);
        EXPECT_EQ(owner->authCodes, std::vector<int32_t>{0});
        EXPECT_TRUE(owner->errors.empty());
        session->cancel();
        // Everything below goes with this round (the cloud service, the main thread's hooks, the
        // agent): the session's threads must have ended first.
        ASSERT_TRUE(main.pumpUntil([&] { return session->isFinished(); }, 60)) << programLog().text();
        cloud->disconnect();
    }
}

namespace {

K_CLASS_STATICS(DelayedCounter);
class DelayedCounter : public KInherits<KObject, DelayedCounter_statics::typeNameVal> {
public:
    void hit() { ++hits; }
    std::atomic<int> hits{0};
};

}  // namespace

// The session's workers and the cloud connection's timers ask for delayed main-thread calls on
// their own threads while the test turns the loop: every call is kept and runs once.
TEST(VLCloudSessionTest, DelayedMainThreadCallsMayBeAskedForOnAnyThread) {
    cloudtest::MainThread main;
    KSmartPtr<DelayedCounter> counter = kNew<DelayedCounter>();
    constexpr int kThreads = 4, kCalls = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kCalls; ++i)
                performSelectorOnMainThreadAfterDelay(kBind(counter.get(), &DelayedCounter::hit), 5.0);
        });
    go = true;
    // Meanwhile the test's own thread reads the list and moves the clock short of the calls.
    size_t seen = 0;
    for (int i = 0; i < 200; ++i) {
        seen = std::max(seen, main.pendingCount());
        main.advance(0.0);
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(main.pendingCount(), size_t(kThreads * kCalls));
    EXPECT_EQ(main.delays().size(), size_t(kThreads * kCalls));
    EXPECT_EQ(counter->hits, 0);
    main.advance(5.0);
    EXPECT_EQ(counter->hits, kThreads * kCalls);
    EXPECT_EQ(main.pendingCount(), 0u);
    EXPECT_LE(seen, size_t(kThreads * kCalls));
}
