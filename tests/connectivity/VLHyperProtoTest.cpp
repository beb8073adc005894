// The rendezvous stream against the tests' own relay service (tests/peers/rendezvous-relay.py):
// every entry attempted at once, "clientinfo" per stream with that stream's own local endpoint,
// the choice of the main stream, messages passed between a client and an agent, and the
// failures the owner hears of.
#include "VLHyperProto.h"
#include "../KeFoundation/LoopbackPair.h"
#include "../KeFoundation/PythonPeer.h"
#include "HyperRelayPeer.h"
#include "LogRecorder.h"
#include "TestPaths.h"
#include "TestSkips.h"
#include "VLHyperMessage.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KIOLoop.h"
#include "net/KIOPlistStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hypertest::HyperOwner;
using hypertest::relayList;
using hypertest::sideInfo;
using hypertest::startRelay;
using loopback::runUntil;

namespace {

std::string text(KObject* object) {
    if (!object)
        return "(null)";
    KSmartPtr<KString> d = object->description();
    return d ? d->UTF8String() : "";
}

class VLHyperProtoTest : public ::testing::Test {
protected:
    // The closes of the test's owners queue the release of their streams on the loop: it runs
    // them, then drops what is still queued, so that nothing the loop holds outlives the test.
    void TearDown() override {
        loop->runForTimeInterval(0.05);
        loop->stop();
    }

    // The relay's next line, while the loop runs the attempts.
    bool relayLine(PythonPeer& relay, std::string* line) {
        return runUntil(loop, [&] { return relay.readLine(line, 0.01); });
    }

    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
};

}  // namespace

TEST_F(VLHyperProtoTest, ClientAndAgentMeetAndPassMessagesOnTheirMainStreams) {
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    PythonPeer relay;
    ASSERT_TRUE(startRelay(relay)) << relay.firstLine();
    const std::string url = "tcp://127.0.0.1:" + std::to_string(relay.port());
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, "tok1"));
    KSmartPtr<HyperOwner> agent = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(false, "tok1"));
    ASSERT_EQ(client->proto->connect(true, true, true), KResultOK);
    ASSERT_EQ(agent->proto->connect(true, false, false), KResultOK);

    // Each side introduces itself with the local endpoint of its own stream.
    std::string line;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(relayLine(relay, &line));
        EXPECT_EQ(line.rfind("clientinfo ", 0), 0u) << line;
        EXPECT_NE(line.find("\"internal_ip\": \"127.0.0.1\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"internal_port\": "), std::string::npos) << line;
        EXPECT_NE(line.find("\"type\": \"request\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"hyperversion\": \"1.1\""), std::string::npos) << line;
    }
    ASSERT_TRUE(runUntil(loop, [&] { return !client->received.empty() && !agent->received.empty(); }));
    for (HyperOwner* side : {client.get(), agent.get()}) {
        ASSERT_EQ(text(side->received[0]->name()), "peerinfo");
        KSmartPtr<VLHyperPeerInfo> peer = VLHyperPeerInfo::peerInfoWithMessage(side->received[0]);
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->versionMajor(), 1);
        EXPECT_TRUE(peer->cryptMethods());
        EXPECT_TRUE(VLHyperPeerInfo::externalEndpointOfMessage(side->received[0]));
        EXPECT_TRUE(side->sent.empty()) << "the clientinfo write reports to nobody";
        KSmartPtr<KDictionary> description = side->proto->selectMainStream(side->streams[0]);
        ASSERT_TRUE(description);
        EXPECT_EQ(text(description->objectForKey(KSTR("url"))), url);
        EXPECT_EQ(description->objectForKey(KSTR("proxy_url")), nullptr);
        EXPECT_EQ(side->proto->selectMainStream(side->streams[0]), nullptr) << "only the first choice counts";
        EXPECT_EQ(side->proto->readNextMessage(nullptr), KResultOK);
    }

    KSmartPtr<KMutableDictionary> fields = KMutableDictionary::dictionary();
    fields->setObjectForKey(KMutableArray::arrayWithObject(KSTR("udp://192.0.2.1:4000")), KSTR("candidates"));
    fields->setObjectForKey(KNumber::numberWithInt(1), KSTR("nat"));
    KSmartPtr<VLHyperMessage> candidates = VLHyperMessage::requestWithName(KSTR("candidates"), fields);
    ASSERT_EQ(client->proto->sendMessage(candidates, nullptr), KResultOK);
    ASSERT_TRUE(runUntil(loop, [&] { return agent->received.size() == 2 && client->sent.size() == 1; }));
    EXPECT_EQ(client->sent[0], candidates.get()) << "the sent handlers name the message";
    EXPECT_TRUE(agent->received[1]->isRequest());
    EXPECT_EQ(agent->received[1]->parameters()->intForKey(KSTR("nat")), 1);

    ASSERT_EQ(agent->proto->sendMessage(VLHyperMessage::responseWithName(KSTR("starttunnel"), nullptr), nullptr),
              KResultOK);
    ASSERT_TRUE(runUntil(loop, [&] { return client->received.size() == 2; }));
    EXPECT_FALSE(client->received[1]->isRequest());
    EXPECT_EQ(text(client->received[1]->name()), "starttunnel");
    EXPECT_TRUE(client->failures.empty());
    EXPECT_TRUE(agent->failures.empty());

    // The other side going away fails the main stream with the stream's own code.
    client->proto->readNextMessage(nullptr);
    agent->proto->close();
    agent = nullptr;
    ASSERT_TRUE(runUntil(loop, [&] { return !client->failures.empty(); }));
    EXPECT_LT(client->failures[0], 0);
    const std::string logged = log->text();
    EXPECT_NE(logged.find("protodata: "), std::string::npos) << logged;
    const std::string connected = "didConnect 127.0.0.1:" + std::to_string(relay.port()) + " result 0";
    EXPECT_NE(logged.find(connected), std::string::npos) << logged;
    EXPECT_EQ(logged.find("tok1"), std::string::npos) << "the token reached the log:\n" << logged;
}

TEST_F(VLHyperProtoTest, EveryEntryIsTriedAndTheMainStreamDropsTheOthers) {
    PythonPeer relay;
    ASSERT_TRUE(startRelay(relay, {"--fault", "silent"})) << relay.firstLine();
    const std::string url = "tcp://127.0.0.1:" + std::to_string(relay.port());
    const std::string closed = "tcp://127.0.0.1:" + std::to_string(hypertest::closedPort());
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(
        loop, relayList({url.c_str(), "udp://127.0.0.1:3478", closed.c_str(), url.c_str()}), sideInfo(true, "t"));
    ASSERT_EQ(client->proto->connect(true, true, true), KResultOK);
    std::string first, second, line;
    ASSERT_TRUE(relayLine(relay, &first));
    ASSERT_TRUE(relayLine(relay, &second));
    EXPECT_NE(first, second) << "each stream tells its own local port";
    ASSERT_TRUE(runUntil(loop, [&] { return client->proto->candidateCount() == 2; }));
    KSmartPtr<KIOPlistStream> chosen = client->proto->candidateStream(1);
    ASSERT_TRUE(client->proto->selectMainStream(chosen));
    EXPECT_EQ(client->proto->candidateCount(), 1u);
    ASSERT_TRUE(relayLine(relay, &line));
    EXPECT_EQ(line, "close client") << "the stream not chosen is closed";
    EXPECT_EQ(client->proto->mainStream(), chosen.get());
    loop->runForTimeInterval(0.2);
    EXPECT_TRUE(client->failures.empty()) << "the refused entry fails nothing while streams remain";
}

TEST_F(VLHyperProtoTest, EntriesWithoutAUsableSchemeStartNothing) {
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(
        loop, relayList({"udp://127.0.0.1:3478", "http://127.0.0.1:80/", "wss://127.0.0.1:443/tunnel", "udp://h:9"}),
        sideInfo(true, "t"));
    EXPECT_EQ(client->proto->connect(true, true, false), KResultFail) << "wss is off and ws does not match it";
    KSmartPtr<KMutableArray> udp = client->proto->udpEndpoints();
    ASSERT_EQ(udp->count(), 2u);
    KSmartPtr<KHostEndpoint> e = udp->objectOfClassAtIndex<KHostEndpoint>(1);
    EXPECT_EQ(text(e->host()), "h");
    EXPECT_EQ(e->port(), 9);
    loop->runForTimeInterval(0.1);
    EXPECT_TRUE(client->failures.empty());
}

TEST_F(VLHyperProtoTest, FailuresReachTheOwnerWithTheirCodes) {
    struct Case {
        const char* fault;
        bool refused;
        int32_t code;
    } cases[] = {
        // A property list that is no message is the relay's own fault, with a code of its own.
        {"notdict", false, KResultVLPBadRelayMessage},
        // A body that is no property list is a read error: before a main stream is chosen it
        // drops that stream, and with it the last one.
        {"garbage", false, KResultGSNoTunnelsConnectable},
        {"close", false, KResultGSNoTunnelsConnectable},
        {"", true, KResultGSNoTunnelsConnectable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused ? "refused" : c.fault);
        PythonPeer relay;
        std::string url;
        if (c.refused) {
            url = "tcp://127.0.0.1:" + std::to_string(hypertest::closedPort());
        } else {
            ASSERT_TRUE(startRelay(relay, {"--fault", c.fault})) << relay.firstLine();
            url = "tcp://127.0.0.1:" + std::to_string(relay.port());
        }
        KSmartPtr<HyperOwner> client = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, "t"));
        ASSERT_EQ(client->proto->connect(true, false, false), KResultOK);
        ASSERT_TRUE(runUntil(loop, [&] { return !client->failures.empty(); }));
        EXPECT_EQ(client->failures[0], c.code);
        EXPECT_TRUE(client->received.empty());
        client->proto->close();
        loop->runForTimeInterval(0.1);
        EXPECT_EQ(client->failures.size(), 1u) << "nothing is reported after close";
    }
}

namespace {

// The relay with websockify in front (plain and TLS); the test CA's directory is the test's own.
struct WebSocketRelay {
    PythonPeer relay;
    std::string tlsDirectory;
    int wsPort = 0;
    int wssPort = 0;

    bool start() {
        char pattern[] = "/tmp/hyper-tls-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        tlsDirectory = pattern;
        if (!startRelay(relay, {"--websockify", "--tls-dir", tlsDirectory + "/ca"}))
            return false;
        std::string line;
        if (!relay.readLine(&line, 30) || line.rfind("ws ", 0) != 0)
            return false;
        wsPort = std::atoi(line.c_str() + 3);
        if (!relay.readLine(&line, 30) || line.rfind("wss ", 0) != 0)
            return false;
        wssPort = std::atoi(line.c_str() + 4);
        return wsPort > 0 && wssPort > 0;
    }
    ~WebSocketRelay() {
        relay.stop();
        if (!tlsDirectory.empty())
            std::system(("rm -rf '" + tlsDirectory + "'").c_str());
    }
};

// SSL_CERT_FILE for the life of a test: the TLS library's own way to extend the system's trust.
struct TrustFile {
    explicit TrustFile(const std::string& path) { setenv("SSL_CERT_FILE", path.c_str(), 1); }
    ~TrustFile() { unsetenv("SSL_CERT_FILE"); }
};

}  // namespace

TEST_F(VLHyperProtoTest, WebSocketAndSecureWebSocketEntriesCarryTheMessages) {
    if (std::system("command -v websockify >/dev/null && command -v openssl >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "websockify and openssl are missing (scripts/install-deps.sh)";
    WebSocketRelay fronts;
    ASSERT_TRUE(fronts.start()) << fronts.relay.firstLine();
    TrustFile trust(fronts.tlsDirectory + "/ca/ca.pem");
    struct Case {
        const char* scheme;
        int port;
        const char* host;
    } cases[] = {{"ws", fronts.wsPort, "127.0.0.1"}, {"wss", fronts.wssPort, "localhost"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        const std::string url = std::string(c.scheme) + "://" + c.host + ":" + std::to_string(c.port) + "/tunnel";
        const std::string token = std::string("tok-") + c.scheme;
        KSmartPtr<HyperOwner> client =
            kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, token.c_str()), KSTR("route-7"));
        const std::string tcp = "tcp://127.0.0.1:" + std::to_string(fronts.relay.port());
        KSmartPtr<HyperOwner> agent = kNew<HyperOwner>(loop, relayList({tcp.c_str()}), sideInfo(false, token.c_str()));
        ASSERT_EQ(client->proto->connect(false, true, true), KResultOK);
        ASSERT_EQ(agent->proto->connect(true, true, true), KResultOK);
        ASSERT_TRUE(runUntil(
            loop, [&] { return !client->received.empty() && !agent->received.empty(); }, 20))
            << (client->failures.empty() ? 0 : client->failures[0]);
        EXPECT_EQ(text(client->received[0]->name()), "peerinfo");
        KSmartPtr<KDictionary> description = client->proto->selectMainStream(client->streams[0]);
        ASSERT_TRUE(description);
        EXPECT_EQ(text(description->objectForKey(KSTR("url"))), url);
        agent->proto->selectMainStream(agent->streams[0]);
        agent->proto->readNextMessage(nullptr);
        client->proto->readNextMessage(nullptr);

        // Larger than one WebSocket frame's short forms, both ways.
        KSmartPtr<KMutableArray> many = KMutableArray::array();
        for (int i = 0; i < 3000; ++i)
            many->addObject(KString::stringWithUTF8Format("udp://192.0.2.%d:%d", i % 250, 1000 + i));
        KSmartPtr<KDictionary> fields = KDictionary::dictionaryWithObjectForKey(many, KSTR("candidates"));
        ASSERT_EQ(client->proto->sendMessage(VLHyperMessage::requestWithName(KSTR("candidates"), fields), nullptr),
                  KResultOK);
        ASSERT_TRUE(runUntil(
            loop, [&] { return agent->received.size() == 2; }, 20));
        KSmartPtr<KArray> got = agent->received[1]->parameters()->arrayForKey(KSTR("candidates"));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->count(), 3000u);
        ASSERT_EQ(agent->proto->sendMessage(VLHyperMessage::responseWithName(KSTR("candidates"), fields), nullptr),
                  KResultOK);
        ASSERT_TRUE(runUntil(
            loop, [&] { return client->received.size() == 2; }, 20));
        EXPECT_EQ(client->received[1]->parameters()->arrayForKey(KSTR("candidates"))->count(), 3000u);
        EXPECT_EQ(client->sent.size(), 1u);
        EXPECT_TRUE(client->failures.empty());
    }
}

TEST_F(VLHyperProtoTest, SecureWebSocketToAnUntrustedRelayFails) {
    if (std::system("command -v websockify >/dev/null && command -v openssl >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "websockify and openssl are missing (scripts/install-deps.sh)";
    WebSocketRelay fronts;
    ASSERT_TRUE(fronts.start()) << fronts.relay.firstLine();
    const std::string url = "wss://localhost:" + std::to_string(fronts.wssPort) + "/";
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, "t"));
    ASSERT_EQ(client->proto->connect(true, true, true), KResultOK);
    ASSERT_TRUE(runUntil(
        loop, [&] { return !client->failures.empty(); }, 20));
    EXPECT_EQ(client->failures[0], KResultGSNoTunnelsConnectable);
    EXPECT_TRUE(client->received.empty());
}

// What a WebSocket upgrade request carries: a listener of the test's own prints the request's
// header lines and answers the upgrade properly.
TEST_F(VLHyperProtoTest, WebSocketAttemptsCarryTheRouteCookie) {
    PythonPeer server;
    const char* script = R"(
import base64, hashlib, socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept()
data = b""
while b"\r\n\r\n" not in data:
    data += c.recv(4096)
head = data.split(b"\r\n\r\n")[0].decode()
for line in head.split("\r\n"):
    print(line, flush=True)
key = [l.split(":", 1)[1].strip() for l in head.split("\r\n") if l.lower().startswith("sec-websocket-key:")][0]
accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
c.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " + accept + "\r\n\r\n").encode())
print("done", flush=True)
b = c.recv(2)
print("frame opcode=%d masked=%d" % (b[0] & 15, b[1] >> 7), flush=True)
c.recv(65536)
)";
    ASSERT_TRUE(server.start(script));
    const std::string url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/relay?x=1";
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, "t"), KSTR("r42"));
    ASSERT_EQ(client->proto->connect(false, true, false), KResultOK);
    std::vector<std::string> lines;
    std::string line;
    while (relayLine(server, &line) && line != "done")
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /relay?x=1 HTTP/1.1");
    auto has = [&](const std::string& wanted) {
        for (const std::string& l : lines)
            if (l == wanted)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Cookie: TVDTUNNELROUTE=r42"));
    EXPECT_TRUE(has("Sec-WebSocket-Version: 13"));
    EXPECT_TRUE(has("Upgrade: websocket"));
    EXPECT_TRUE(has("Host: 127.0.0.1:" + std::to_string(server.port())));
    // The "clientinfo" goes out in a masked binary message.
    ASSERT_TRUE(relayLine(server, &line));
    EXPECT_EQ(line, "frame opcode=2 masked=1");
}
