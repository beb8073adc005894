// Whole VNC and RDP sessions to a cloud computer whose servers only its agent can reach: the
// program's own VNC and RDP connections for cloud entries get their ticket from the tests' cloud
// service, meet the agent through the tests' relay on 127.0.0.1, and ask the agent's VUNE server
// (the tests' VUNE peer) for a relay to the protocol's port: in place for VNC, over a virtual
// socket of its own for RDP. Behind the VUNE server are the tests' real servers, TigerVNC's Xvnc
// and xrdp, so each session shows that server's picture; the VNC session's input reaches the
// server's display. A relay the agent's server cannot open ends the RDP session with the relay's
// own error.
#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/FakeCloudService.h"
#include "../connectivity/HyperRelayPeer.h"
#include "../rdp/RDPTestSupport.h"
#include "../vnc/JoinableConnection.h"
// The VNC tests' fixture server beneath the session helpers uses OpenSSL's older calls, which
// this binary's precompiled headers have declared deprecated already.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "../vnc/RFBConnectionTestRenderer.h"
#pragma GCC diagnostic pop
#include "CloudAgentService.h"
#include "TestSkips.h"
#include "VNCSessionPeers.h"
#include "VUNEPeer.h"
#include "XrdpPeer.h"
#include "XrdpScreen.h"

#include "cloud/VLGSConnection.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KURL.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Seconds the tests' relay lives: longer than a test may take.
const int kRelayLifetime = 300;

// The cloud service, the relay and the agent of one test, the agent's path ending at the tests'
// VUNE server. The program's side asks the service for its ticket on this (the main) thread.
class CloudComputer {
public:
    // Empty on success, else why not.
    // With a key (16 bytes) both ends get it with the ticket; the agent offers no listener, so
    // the path is still the relay tunnel, and the VUNE client encrypts its stream with the key.
    // With `tls` the program's side reaches the relay only over TLS (websockify in front of it,
    // "wss"), under a certificate of a test CA that the test trusts for its life.
    std::string start(const std::string& token, const std::string& key = "", bool tls = false) {
        if (service.port() <= 0)
            return "the cloud service did not start";
        VUNEPeer::Options options;
        options.streamKey = key;
        if (!peer.start(options))
            return peer.failure();
        std::vector<std::string> relayArguments;
        if (tls) {
            if (std::system("command -v websockify >/dev/null && command -v openssl >/dev/null") != 0)
                return "websockify and openssl are missing (scripts/install-deps.sh)";
            char pattern[] = "/tmp/relayed-tls-XXXXXX";
            if (!mkdtemp(pattern))
                return "no folder for the relay's certificates";
            m_tlsDirectory = pattern;
            relayArguments = {"--websockify", "--tls-dir", m_tlsDirectory + "/ca"};
        }
        if (!hypertest::startRelay(relay, relayArguments, kRelayLifetime))
            return "the relay did not start";
        const std::string tcp = "tcp://127.0.0.1:" + std::to_string(relay.port());
        KSmartPtr<KMutableArray> relays = hypertest::relayList({tcp.c_str()});
        KSmartPtr<KMutableArray> clientRelays = relays;
        if (tls) {
            std::string line;
            if (!relay.readLine(&line, 30) || line.rfind("ws ", 0) != 0 || !relay.readLine(&line, 30) ||
                line.rfind("wss ", 0) != 0)
                return "the relay's websockify fronts did not start";
            const std::string wss = "wss://localhost:" + line.substr(4) + "/";
            clientRelays = hypertest::relayList({wss.c_str()});
            setenv("SSL_CERT_FILE", (m_tlsDirectory + "/ca/ca.pem").c_str(), 1);
        }
        // Without a key no hello can be checked: the path is the relay tunnel, over which every
        // relay but one in place needs a virtual socket.
        VLHyperSettings agentSettings;
        agentSettings.udpEnabled = false;
        agentSettings.tcpEnabled = false;
        KSmartPtr<KData> pathKey = key.empty() ? nullptr : KData::dataWithBytes(key.data(), key.size());
        m_agent = std::make_unique<hypertest::HyperSide>("", relays, "agent-machine", nullptr, agentSettings,
                                                         pathKey.get(), token.c_str());
        if (m_agent->start() != KResultOK)
            return "the agent did not start";
        KSmartPtr<KMutableDictionary> ticket = KMutableDictionary::dictionary();
        ticket->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
        ticket->setObjectForKey(clientRelays, KSTR("tunnels"));
        ticket->setObjectForKey(KString::stringWithUTF8String(token.c_str()), KSTR("token"));
        if (pathKey)
            ticket->setObjectForKey(pathKey, KSTR("cryptkey"));
        service.setReply("/api/clientconnect", fakecloud::plistReply(ticket));
        cloud = VLGSConnection::sharedConnection();
        if (cloud->setupWithURL(
                KURL::URLWithString(KString::stringWithStdString(service.baseURL(), KStringEncodingUTF8)),
                KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"),
                KSTR("sw-1")) != KResultOK)
            return "the cloud connection could not be set up";
        return "";
    }

    // Pumps the main thread until the agent's end of the path is up, then joins it to the VUNE
    // server; false when it did not come up.
    bool serveAgent(double seconds) {
        if (!main.pumpUntil([&] { return m_agent->recorder->establishedCount > 0 || m_agent->recorder->failures > 0; },
                            seconds) ||
            m_agent->recorder->establishedCount == 0)
            return false;
        const int fd = cloudagent::connectLoopback(peer.port());
        if (fd < 0)
            return false;
        m_service = std::make_unique<cloudagent::AgentService>(*m_agent, fd);
        return m_service->running();
    }

    int32_t pathMode() { return m_agent ? m_agent->recorder->mode.load() : 0; }

    ~CloudComputer() {
        m_service.reset();
        m_agent.reset();
        if (cloud)
            cloud->disconnect();
        if (!m_tlsDirectory.empty()) {
            unsetenv("SSL_CERT_FILE");
            relay.stop();
            std::system(("rm -rf '" + m_tlsDirectory + "'").c_str());
        }
    }

    cloudtest::MainThread main;
    fakecloud::Service service;
    KSmartPtr<VLGSConnection> cloud;
    PythonPeer relay;
    VUNEPeer peer;

private:
    std::string m_tlsDirectory;
    std::unique_ptr<hypertest::HyperSide> m_agent;
    std::unique_ptr<cloudagent::AgentService> m_service;
};

void makeCloudEntry(RFBServerSettings* entry) {
    entry->setValueForKey(KSTR("agent.useCloud"), KSTR("agent.useAgentKind"));
    entry->setValueForKey(KSTR("agent-machine"), KSTR("agent.machineUID"));
}

// The frame buffer's pixels that differ from the picture (32 bits a pixel), -1 for another size.
int64_t differingFromPicture(RFBFramebuffer* framebuffer, const PeerPicture& picture) {
    xrdpscreen::Picture shown;
    if (!framebuffer || !xrdpscreen::readFrameBuffer(framebuffer, &shown) || shown.width != picture.width ||
        shown.height != picture.height)
        return -1;
    int64_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        const uint8_t* expected = &picture.rgb[3 * i];
        const uint32_t wanted = uint32_t(expected[0]) << 16 | uint32_t(expected[1]) << 8 | expected[2];
        if (shown.pixels[i] != wanted)
            ++differing;
    }
    return differing;
}

// What a command prints on the server's display, asked until it holds `expected` or the time is up.
std::string pollDisplay(const std::string& display, const std::string& command, const std::string& expected) {
    std::string last;
    for (int i = 0; i < 100; ++i) {
        last = run("DISPLAY=" + display + " timeout 5 " + command + " 2>/dev/null");
        if (last.find(expected) != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
}

// One VNC session of a cloud entry over a path with the key given (none when empty), the relay
// reached over TLS or not, to Xvnc behind the agent's VUNE server: the first frame is the server's
// picture pixel for pixel, the pointer and a key reach the server's display, and the information
// card says what protects the session (`encryption`).
void runVNCSession(const OwnVNCPeers& vnc, int vncPort, const std::string& key, bool tls,
                   const std::string& encryption) {
    CloudComputer computer;
    const std::string token = std::string(key.empty() ? "relayed-vnc" : "relayed-vnc-key") + (tls ? "-tls" : "");
    const std::string failure = computer.start(token, key, tls);
    if (!failure.empty()) {
        SKIP_OR_FAIL_IN_CI() << failure;
    }

    KSmartPtr<RFBSettings> entry = vncSessionEntry("Cloud VNC", vncPort);
    entry->setSecurityType(1);
    makeCloudEntry(entry.get());
    KSmartPtr<JoinableConnection> connection = kNew<JoinableConnection>();
    KSmartPtr<SessionTestRenderer> renderer = kNew<SessionTestRenderer>();
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();
    ASSERT_EQ(startTestSession(connection.get(), renderer.get(), recorder.get(), entry.get()), KResultOK);
    struct Ending {
        JoinableConnection* connection;
        ~Ending() {
            connection->cancel();
            connection->joinThread();
        }
    } ending{connection.get()};

    ASSERT_TRUE(computer.serveAgent(30)) << "the agent's end of the path did not come up";
    EXPECT_EQ(computer.pathMode(), VLHyperConnection::ModeRelayTunnel);
    ASSERT_TRUE(
        computer.main.pumpUntil([&] { return recorder->count("established") > 0 || recorder->count("error"); }, 60))
        << testing::PrintToString(recorder->lines()) << computer.peer.logText();
    ASSERT_EQ(recorder->count("established"), 1u) << testing::PrintToString(recorder->lines());
    EXPECT_TRUE(computer.peer.waitForLine("relay port=" + std::to_string(vncPort) + " in-place=1 result=0", 5))
        << computer.peer.logText();
    // With the key the VUNE stream and the relay in it run the key's cipher; without it the stream
    // stays as it is.
    EXPECT_EQ(computer.peer.waitForLine("relay-encryption", key.empty() ? 0.5 : 5), !key.empty())
        << computer.peer.logText();

    PeerPicture picture;
    ASSERT_TRUE(picture.load(vnc.value("TIGERVNC_PATTERN")));
    EXPECT_EQ(differingFromPicture(connection->framebuffer().get(), picture), 0);
    EXPECT_EQ(renderer->layerCount(), 1u);
    KSmartPtr<KDictionary> info = connection->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(rdptest::textOf(info->stringForKey(KSTR("kRemoteConnectionTransport")).get()), "Relay");
    EXPECT_EQ(rdptest::textOf(info->stringForKey(KSTR("kRemoteConnectionEncryption")).get()), encryption);
    // The card the viewer shows has the line.
    const std::string card = rdptest::textOf(kNew<VLRemoteConnectionInfo>(connection.get())->infoLines().get());
    EXPECT_NE(card.find("\nEncryption: " + encryption + "\n"), std::string::npos) << card;

    // Input goes the same way: the server's pointer moves, and a key reaches its display.
    const std::string display = vnc.value("TIGERVNC_NONE_DISPLAY");
    ASSERT_EQ(connection->sendPointerEvent(0, 321, 123, false), KResultOK);
    EXPECT_NE(pollDisplay(display, "xdotool getmouselocation", "x:321 y:123").find("x:321 y:123"), std::string::npos);
    const bool wasOn = run("DISPLAY=" + display + " xset q").find("Caps Lock:   on") != std::string::npos;
    const std::string wanted = wasOn ? "Caps Lock:   off" : "Caps Lock:   on";
    ASSERT_EQ(connection->sendKeyEvent(0xFFE5, true, 0, 0), KResultOK);
    ASSERT_EQ(connection->sendKeyEvent(0xFFE5, false, 0, 0), KResultOK);
    EXPECT_NE(pollDisplay(display, "xset q", wanted).find(wanted), std::string::npos);
    ASSERT_EQ(connection->sendKeyEvent(0xFFE5, true, 0, 0), KResultOK);
    ASSERT_EQ(connection->sendKeyEvent(0xFFE5, false, 0, 0), KResultOK);
    EXPECT_TRUE(recorder->count("error") == 0) << testing::PrintToString(recorder->lines());
}

}  // namespace

// The VNC connection's cloud route: a relay in place through the agent's VUNE server to Xvnc, on a
// path without a key and on one whose key encrypts the stream, the relay reached in the clear and
// over TLS. The information card tells the protection as it is: none on a clear relay without a
// key, the relay's TLS (which ends at the relay), the stream cipher of the key.
TEST(VLRelayedSession, AVNCSessionRunsThroughTheAgentsVUNEServer) {
    OwnVNCPeers vnc("relayedvnc");
    startVNCSessionPeers(vnc, "relayedvnc", "none");
    if (!vnc.ready) {
        SKIP_OR_FAIL_IN_CI() << vnc.skipReason;
    }
    if (run("command -v xdotool 2>/dev/null").empty()) {
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed to look at the server's display";
    }
    const int vncPort = vnc.port("TIGERVNC_NONE_PORT");
    ASSERT_GT(vncPort, 0);
    const struct {
        const char* what;
        const char* key;
        bool tls;
        const char* encryption;
    } cases[] = {
        {"no key, a clear relay", "", false, "None"},
        {"the path's key, a clear relay", "relay-vnc-key-16", false, "AES-128-CBC, one chain from a zero IV"},
        {"no key, the relay over TLS", "", true, "TLS to the relay"},
        {"the path's key, the relay over TLS", "relay-vnc-key-16", true, "AES-128-CBC, one chain from a zero IV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runVNCSession(vnc, vncPort, c.key, c.tls, c.encryption);
    }
}

namespace {

// One RDP session of a cloud entry over a path with the key given (none when empty): a relay of
// its own over a virtual socket of the agent's path to xrdp, the session active and its frame
// buffer the session's screen.
void runRDPSession(const XrdpPeer& xrdp, const std::string& key) {
    CloudComputer computer;
    const std::string failure = computer.start(key.empty() ? "relayed-rdp" : "relayed-rdp-key", key);
    if (!failure.empty()) {
        SKIP_OR_FAIL_IN_CI() << failure;
    }

    KSmartPtr<RDPSettings> entry = rdptest::rdpEntry("agent-machine", xrdp.port("XRDP_TLS_PORT"));
    rdptest::setText(entry.get(), "rdp.username", xrdp.value("PEER_USER").c_str());
    rdptest::setText(entry.get(), "rdp.password", xrdp.value("PEER_PASSWORD").c_str());
    rdptest::setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(640, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(480, KSTR("rdp.desktopHeight"));
    entry->setIntForKey(32, KSTR("rdp.colorDepth"));
    makeCloudEntry(entry.get());
    KSmartPtr<VLRemoteConnection> connection =
        VLRemoteConnection::connectionWithInitArgs(rdptest::initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_NE(rdp, nullptr);
    KSmartPtr<rdptest::RecordingObserver> observer = kNew<rdptest::RecordingObserver>();
    observer->observe(rdp);
    ASSERT_EQ(rdp->start(), KResultOK);
    struct Ending {
        RDPConnection* rdp;
        ~Ending() {
            rdp->cancel();
            EXPECT_TRUE(rdptest::waitUntil([&] { return rdp->isFinished(); }, 20))
                << "the connection thread did not end";
        }
    } ending{rdp};

    ASSERT_TRUE(computer.serveAgent(30)) << "the agent's end of the path did not come up";
    ASSERT_TRUE(computer.main.pumpUntil([&] { return observer->firstFrames.load() >= 1 || rdp->isFinished(); }, 60))
        << "no first frame" << computer.peer.logText();
    ASSERT_EQ(observer->firstFrames.load(), 1) << rdptest::errorOf(rdp) << computer.peer.logText();
    EXPECT_TRUE(computer.peer.waitForLine("dispatcher", 1)) << computer.peer.logText();
    EXPECT_EQ(computer.peer.waitForLine("relay-encryption", key.empty() ? 0.5 : 1), !key.empty())
        << computer.peer.logText();
    EXPECT_TRUE(
        computer.peer.waitForLine("relay-connect how=virtual port=" + std::to_string(xrdp.port("XRDP_TLS_PORT")), 1))
        << computer.peer.logText();
    KSmartPtr<KDictionary> info = rdp->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(rdptest::textOf(info->stringForKey(KSTR("kRemoteConnectionTransport")).get()), "Relay");
    EXPECT_FALSE(info->objectForKey(KSTR("kRemoteConnectionRDPTransportLayer")));
    // The counts are the relay's: the whole session went over it.
    KSmartPtr<KNumber> bytesIn = info->numberForKey(KSTR("kRemoteConnectionTotalBytesIn"));
    ASSERT_TRUE(bytesIn);
    EXPECT_GT(bytesIn->longLongValue(), 1000);

    // The screen and the frame buffer agree once the session's start script drew its picture and
    // the server sent it.
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    xrdpscreen::Picture expected;
    xrdpscreen::Picture shown;
    int64_t differing = -1;
    std::string why;
    computer.main.pumpUntil(
        [&] {
            if (!xrdpscreen::grabSessionScreen(xrdp, &expected, &why) ||
                !xrdpscreen::readFrameBuffer(frameBuffer.get(), &shown) || shown.width != expected.width ||
                shown.height != expected.height)
                return false;
            differing = 0;
            for (size_t i = 0; i < shown.pixels.size(); ++i)
                differing += shown.pixels[i] != expected.pixels[i];
            return differing == 0;
        },
        30);
    ASSERT_FALSE(expected.pixels.empty()) << "the session's screen could not be grabbed: " << why;
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(rdp->state(), RDPConnection::stateRunning);
}

}  // namespace

// The RDP connection's cloud route, on a path without a key and on one whose key encrypts the
// VUNE stream that carries the relay (the session's certificate is not checked on this route).
TEST(VLRelayedSession, AnRDPSessionRunsThroughTheAgentsVUNEServer) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& xrdp = xrdpPeer();
    for (const char* tool : {"/usr/bin/xwd", "/usr/bin/convert"})
        if (access(tool, X_OK) != 0) {
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
        }
    for (const std::string key : {"", "relay-rdp-key-16"}) {
        SCOPED_TRACE(key.empty() ? "no key" : "with the path's key");
        runRDPSession(xrdp, key);
    }
}

// Where nothing listens on the computer, the agent's server refuses the relay: the RDP session
// ends with the relay's own failure, once, and without a reconnect.
TEST(VLRelayedSession, ARelayTheAgentCannotOpenEndsTheRDPSessionWithItsOwnError) {
    CloudComputer computer;
    const std::string failure = computer.start("relayed-refused");
    if (!failure.empty()) {
        SKIP_OR_FAIL_IN_CI() << failure;
    }
    // A port that was free a moment ago.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(fd);
    const int port = ntohs(address.sin_port);

    KSmartPtr<RDPSettings> entry = rdptest::rdpEntry("agent-machine", port);
    makeCloudEntry(entry.get());
    KSmartPtr<VLRemoteConnection> connection =
        VLRemoteConnection::connectionWithInitArgs(rdptest::initArgs(entry.get(), 0));
    RDPConnection* rdp = connection ? kQueryClass<RDPConnection>(connection) : nullptr;
    ASSERT_NE(rdp, nullptr);
    KSmartPtr<rdptest::RecordingObserver> observer = kNew<rdptest::RecordingObserver>();
    observer->observe(rdp);
    ASSERT_EQ(rdp->start(), KResultOK);
    ASSERT_TRUE(computer.serveAgent(30)) << "the agent's end of the path did not come up";
    EXPECT_TRUE(computer.main.pumpUntil([&] { return rdp->isFinished(); }, 30)) << computer.peer.logText();
    EXPECT_TRUE(computer.peer.waitForLine("relay port=" + std::to_string(port) + " in-place=0 result=-1", 1))
        << computer.peer.logText();
    EXPECT_EQ(observer->finishedList(), std::vector<int32_t>{KResultRDPRelayStartFailed});
    EXPECT_EQ(observer->firstFrames.load(), 0);
    rdp->cancel();
}
