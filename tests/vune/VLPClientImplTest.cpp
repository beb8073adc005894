// The synchronous VUNE client against the tests' VUNE peer (tests/peers/vune-peer.py with
// vune_relay.py): the version exchange in both framings, relays in place and separate (over one
// more TCP connection and over virtual sockets), to an echoing TCP service of the test's own, and
// the failures a caller sees.
#include "../KeFoundation/PythonPeer.h"
#include "KSocketDispatcherVirtual.h"
#include "LogRecorder.h"
#include "TestSkips.h"
#include "VLConnectorTunnel.h"
#include "VLHyperConnection.h"
#include "VNCSessionPeers.h"
#include "VUNEPeer.h"
#include "relay/VLPClient.h"

#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketConnector.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Seconds the services the relays reach stay up: the tests' own bound.
const int kPeerLifetime = 600;

// Passes every connection on to 127.0.0.1:argv[1] and keeps what crossed it, each direction in a
// file of the folder argv[2] ("up", "down"); prints its port first.
const char kWireTap[] = R"(
import os, socket, sys, threading
target, folder = int(sys.argv[1]), sys.argv[2]
lock = threading.Lock()
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
def pump(a, b, name):
    while True:
        try:
            d = a.recv(65536)
        except OSError:
            d = b""
        if not d:
            break
        with lock, open(os.path.join(folder, name), "ab") as f:
            f.write(d)
        try:
            b.sendall(d)
        except OSError:
            break
    for c in (a, b):
        try:
            c.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
while True:
    c, _ = s.accept()
    t = socket.create_connection(("127.0.0.1", target))
    threading.Thread(target=pump, args=(c, t, "up"), daemon=True).start()
    threading.Thread(target=pump, args=(t, c, "down"), daemon=True).start()
)";

// Comes ahead of the class because the base class takes FakePeerConnection_statics::typeNameVal as
// a template argument, so the statics must exist before the class itself is declared.
K_CLASS_STATICS(FakePeerConnection);

// A peer connection as the set-up would hand it over: its mode, key and the way to the peer.
class FakePeerConnection : public KInherits<VLHyperConnection, FakePeerConnection_statics::typeNameVal> {
public:
    FakePeerConnection(int32_t mode, std::string relayPortFile)
        : m_mode(mode), m_relayPortFile(std::move(relayPortFile)) {}
    int32_t mode() override { return m_mode; }
    // Null unless the test assigned the public key field. Tests that use a key assign it before
    // connect() hands this object to the client.
    KSmartPtr<KObject> cryptKey() override { return key; }
    KSmartPtr<KSocket> makeSocket() override { return KSocket::tcpSocket(KSocketAddressFamilyIPv4); }
    // The port is read from the file at each call and not in the constructor, so the object can be
    // built before the number is needed. atoi gives 0 for text that does not start with a number,
    // so an unreadable port shows up as an endpoint on port 0.
    KSmartPtr<KSocketEndpoint> peerAddress() override {
        const int port = std::atoi(PeerProcess::readWhole(m_relayPortFile).c_str());
        return KSocketEndpoint::endpointWithAddress(KSocketAddress::loopbackIPv4Address(), port);
    }
    KSmartPtr<KObject> key;

private:
    const int32_t m_mode;
    const std::string m_relayPortFile;
};

class VLPClientImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The VUNE peer of each test may first wait its turn behind other tests' servers: the
        // services it relays to live as long as the test may.
        if (!echo.start(peer_scripts::threadedTcpEcho(), {}, 20.0, kPeerLifetime))
            SKIP_OR_FAIL_IN_CI() << "the echo service did not start";
    }

    // Starts the fixture's single peer object, which a test may stop and start again with another
    // version or fault. On false the reason is in failure. Callers write ASSERT_TRUE(startPeer())
    // << failure, and since the streamed part is evaluated only once the assertion has failed, the
    // text is already filled in by then.
    bool startPeer(const std::string& version = "1.4.0", const std::string& fault = "") {
        VUNEPeer::Options options;
        options.version = version;
        options.fault = fault;
        if (!peer.start(options)) {
            failure = peer.failure();
            return false;
        }
        return true;
    }

    // A client over a new TCP connection to the peer (or to the port given).
    KSmartPtr<VLPClient> connect(VLHyperConnection* connection = nullptr, int port = 0) {
        // This function's reference to the connector ends on return. The client is given nothing
        // but the two streams and works on from those.
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        // Port 0 stands for the peer's own port. The wire tap and the error server pass theirs,
        // which puts the client in front of them without the client knowing.
        if (connector->connectSynchronously(
                KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), port ? port : peer.port()), nullptr, 10) !=
            KResultOK)
            return nullptr;
        // Bounds each wait for the server, so a silent one fails the test instead of hanging it.
        // The cancel test relies on this being well above its own limit of 5 seconds.
        connector->inputStream()->setTimeout(15);
        // The client is made by type name through the class factory, the way a caller who knows
        // just the interface gets it. Tests that look inside cast the result to VLPClientImpl with
        // static_cast, which holds as long as that is the class registered under this name.
        KSmartPtr<VLPClient> client(
            kQueryClass<VLPClient>(KClassFactory::shared()->createInstance(false, VLPClient_statics::typeNameVal, 0)));
        if (client)
            client->setStreams(connector->inputStream(), connector->outputStream(), connection);
        return client;
    }

    // Sends all the bytes and then reads back as many. The first read comes after the last write,
    // so everything between the two ends has to keep moving or hold what the echo service already
    // returns. A failure gives a short text in brackets in place of the data, which can't equal
    // what was sent, so the caller's comparison fails.
    static std::string roundTrip(KInputStream* input, KOutputStream* output, const std::string& bytes) {
        if (output->write(bytes.data(), bytes.size()) != KResultOK)
            return "(write failed)";
        std::string back(bytes.size(), '\0');
        // Set by readFully even when it fails, and used to tell how far the stream got.
        uint64_t count = 0;
        input->setTimeout(10);
        if (input->readFully(&back[0], back.size(), &count) != KResultOK)
            return "(read failed after " + std::to_string(count) + ")";
        return back;
    }

    // Members are destroyed in reverse order, so the peer goes before the echo service its relays
    // lead to.
    PythonPeer echo;
    VUNEPeer peer;
    std::string failure;
};

// Bytes that show a lost, doubled or misplaced block. With seed 7, byte 1 is 7 and byte 97 is 679
// + 1 = 680, kept as 168. Without the i / 97 part the text would repeat every 256 bytes and a
// missing block of that size could pass unseen; with it the text repeats after 97 * 256 = 24832
// bytes. Different seeds tell two streams apart.
std::string pattern(size_t length, int seed) {
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i)
        out[i] = char(i * seed + i / 97);
    return out;
}

}  // namespace

TEST_F(VLPClientImplTest, InPlaceRelayCarriesTheStreamInBothFramings) {
    // One version on each side of the framing change: 1.4.0 must lead to varint frames and 1.2.0
    // to the legacy ones. The relay has to behave the same in both.
    for (const char* version : {"1.4.0", "1.2.0"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(startPeer(version)) << failure;
        KSmartPtr<VLPClient> client = connect();
        ASSERT_TRUE(client);
        ASSERT_EQ(client->hello(true), KResultOK) << "no connection: no encryption is asked";
        EXPECT_EQ(static_cast<VLPClientImpl*>(client.get())->usesVarintFraming(), std::string(version) == "1.4.0");
        KSmartPtr<KInputStream> input;
        KSmartPtr<KOutputStream> output;
        // With true the relay takes over the client's own connection, so the streams returned
        // carry the relayed bytes from here on.
        ASSERT_EQ(client->startRelay(uint16_t(echo.port()), true, &input, &output), KResultOK);
        ASSERT_TRUE(input && output);
        const std::string data = pattern(200000, 7);
        EXPECT_TRUE(roundTrip(input, output, data) == data);
        // The peer is another process and its log line may arrive a little later than the bytes,
        // hence a wait of up to 5 seconds and not a single look.
        EXPECT_TRUE(peer.waitForLine("relay port=" + std::to_string(echo.port()) + " in-place=1 result=0", 5))
            << peer.logText();
        // A relay in place has the connection to itself and needs no dispatcher to share it out.
        EXPECT_FALSE(static_cast<VLPClientImpl*>(client.get())->dispatcherRunning());
        client->cancel();
        // The next round starts the same peer object with the other version, so this one has to be
        // down first.
        peer.stop();
    }
}

TEST_F(VLPClientImplTest, SeparateRelaysGoOverVirtualSocketsOnARelayedPath) {
    ASSERT_TRUE(startPeer()) << failure;
    // The mode decides how a separate relay travels: with this one it goes over virtual sockets on
    // the client's connection, with ModeDirectTCP over a TCP connection of its own.
    KSmartPtr<FakePeerConnection> path = kNew<FakePeerConnection>(VLHyperConnection::ModeRelayTunnel, "");
    KSmartPtr<VLPClient> client = connect(path);
    ASSERT_TRUE(client);
    ASSERT_EQ(client->hello(false), KResultOK);
    KSmartPtr<KInputStream> in1, in2;
    KSmartPtr<KOutputStream> out1, out2;
    ASSERT_EQ(client->startRelay(uint16_t(echo.port()), false, &in1, &out1), KResultOK);
    // The first separate relay brings the dispatcher up. The second one, below, has to find it
    // running and share it.
    EXPECT_TRUE(static_cast<VLPClientImpl*>(client.get())->dispatcherRunning());
    ASSERT_EQ(client->startRelay(uint16_t(echo.port()), false, &in2, &out2), KResultOK);
    // Both relays at once, each with its own bytes.
    const std::string a = pattern(150000, 3), b = pattern(90000, 11);
    std::string backA;
    // The two relays are driven at once, one from this thread and one from the new one. No ASSERT
    // may stand between here and the join: a failing one returns from the test, and destroying a
    // thread that was not joined ends the whole program.
    std::thread first([&] { backA = roundTrip(in1, out1, a); });
    EXPECT_TRUE(roundTrip(in2, out2, b) == b);
    // backA is written by the other thread without a lock, so it may be read only after the join.
    first.join();
    EXPECT_TRUE(backA == a);
    EXPECT_EQ(peer.lines("dispatcher").size(), 1u) << "the dispatcher starts once";
    EXPECT_EQ(peer.lines("relay-connect how=virtual").size(), 2u) << peer.logText();
    KSmartPtr<KSocketEndpoint> address = client->relayAddress();
    EXPECT_EQ(address->port(), 1);
    client->cancel();
}

// With the key of a path that is not direct, the stream switches to the cipher of that key after
// the hello: a relay in place and one over a virtual socket carry their bytes both ways, and
// none of those bytes crosses the wire in the clear.
TEST_F(VLPClientImplTest, ThePathsKeyEncryptsTheStreamAndTheRelaysOnIt) {
    // Sixteen characters and the terminator, so the array is one byte longer than the key. That is
    // why the length 16 is given below and not sizeof.
    const char key[] = "relay-path-key-9";
    // One readable phrase of 54 characters over and over: 2223 copies, 120042 bytes. Any stretch
    // that crossed the wire unencrypted would hold it, which makes the plain search at the end
    // enough.
    std::string text;
    while (text.size() < 120000)
        text += "relayed bytes that never cross the wire in the clear. ";
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "over a virtual socket");
        VUNEPeer::Options options;
        // The peer must hold the same key as the path. Without it the peer refuses the encryption,
        // as the next test shows.
        options.streamKey = key;
        ASSERT_TRUE(peer.start(options)) << peer.failure();
        std::string folder = "/tmp/velmora-wiretap-XXXXXX";
        // mkdtemp replaces the X's in the buffer itself, so it needs the string's own storage, and
        // folder holds the real name afterwards.
        ASSERT_TRUE(::mkdtemp(&folder[0]));
        PythonPeer tap;
        // The tap stands between client and peer: it connects on to the peer's port, and the
        // client is given the tap's. Both kinds of relay tried here stay on that one connection,
        // so their bytes pass through it.
        ASSERT_TRUE(tap.start(kWireTap, {std::to_string(peer.port()), folder}, 20.0, kPeerLifetime));
        KSmartPtr<FakePeerConnection> path = kNew<FakePeerConnection>(VLHyperConnection::ModeRelayTunnel, "");
        path->key = KData::dataWithBytes(key, 16);
        KSmartPtr<VLPClient> client = connect(path, tap.port());
        ASSERT_TRUE(client);
        ASSERT_EQ(client->hello(true), KResultOK);
        EXPECT_TRUE(peer.waitForLine("relay-encryption", 5)) << peer.logText();
        KSmartPtr<KInputStream> input;
        KSmartPtr<KOutputStream> output;
        ASSERT_EQ(client->startRelay(uint16_t(echo.port()), inPlace, &input, &output), KResultOK);
        // The dispatcher is expected for the virtual socket and not for the relay in place, which
        // shows that each round took the way it was meant to.
        EXPECT_EQ(static_cast<VLPClientImpl*>(client.get())->dispatcherRunning(), !inPlace);
        EXPECT_TRUE(roundTrip(input, output, text) == text);
        client->cancel();
        peer.stop();
        tap.stop();
        // The tap appends each chunk and closes the file before it passes the chunk on. Whatever
        // made the round trip is therefore on disk by now, even though the tap has been stopped.
        const std::string up = PeerProcess::readWhole(folder + "/up");
        const std::string down = PeerProcess::readWhole(folder + "/down");
        // Guards the search below, which an empty or short file would pass without proving
        // anything. Each direction must hold at least the whole text and some framing.
        EXPECT_GT(up.size(), text.size());
        EXPECT_GT(down.size(), text.size());
        for (const std::string* wire : {&up, &down})
            EXPECT_EQ(wire->find("never cross the wire"), std::string::npos) << "relayed bytes in the clear";
        // rmdir removes empty folders only, so the two files go first.
        std::remove((folder + "/up").c_str());
        std::remove((folder + "/down").c_str());
        ::rmdir(folder.c_str());
    }
}

// The peer gives no key away: encryption asked for on a path with a key of the client's alone is
// refused with the server's code, and nothing else is sent.
TEST_F(VLPClientImplTest, AServerWithoutTheKeyRefusesEncryption) {
    programLog();
    ASSERT_TRUE(startPeer()) << failure;
    KSmartPtr<FakePeerConnection> path = kNew<FakePeerConnection>(VLHyperConnection::ModeRelayTunnel, "");
    path->key = KData::dataWithBytes("relay-path-key-9", 16);
    KSmartPtr<VLPClient> client = connect(path);
    ASSERT_TRUE(client);
    // The number the server sent comes back as it is, not turned into a general failure.
    EXPECT_EQ(client->hello(true), -7);
    EXPECT_NE(programLog().text().find("server reporting error -7\n"), std::string::npos) << programLog().text();
    // The line must not appear, so the peer is given a second in which it could have written it.
    EXPECT_FALSE(peer.waitForLine("relay-encryption", 1));
    client->cancel();
}

TEST_F(VLPClientImplTest, SeparateRelayOnADirectPathOpensAnotherTCPConnection) {
    ASSERT_TRUE(startPeer()) << failure;
    // The port for the second connection lies in a file of the peer's run directory, whose name is
    // known only once the peer runs. FakePeerConnection reads it when the client asks for the
    // peer's address.
    KSmartPtr<FakePeerConnection> path =
        kNew<FakePeerConnection>(VLHyperConnection::ModeDirectTCP, peer.runDirectory() + "/relay-port");
    // The peer has no key here. On a relayed path this same setup ends in -7, so a hello that
    // succeeds shows that the direct mode, and not a missing key, kept the client from asking.
    path->key = KData::dataWithBytes("0123456789abcdef", 16);
    KSmartPtr<VLPClient> client = connect(path);
    ASSERT_TRUE(client);
    ASSERT_EQ(client->hello(true), KResultOK) << "a direct path asks for no encryption";
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    ASSERT_EQ(client->startRelay(uint16_t(echo.port()), false, &input, &output), KResultOK);
    EXPECT_FALSE(static_cast<VLPClientImpl*>(client.get())->dispatcherRunning());
    const std::string data = pattern(70000, 5);
    EXPECT_TRUE(roundTrip(input, output, data) == data);
    // The round trip alone would look the same over a virtual socket. The peer's log tells which
    // way the relay came.
    EXPECT_TRUE(peer.waitForLine("relay-connect how=tcp", 5)) << peer.logText();
    client->cancel();
}

TEST_F(VLPClientImplTest, FailuresReachTheCallerAndLeaveTheOutParametersAlone) {
    ASSERT_TRUE(startPeer()) << failure;
    // A port where nothing listens: the server's result comes back.
    {
        KSmartPtr<VLPClient> client = connect();
        ASSERT_TRUE(client);
        ASSERT_EQ(client->hello(false), KResultOK);
        PythonPeer closed;
        // Bound but never listening: the port stays taken, so no other program can start a service
        // on it, while each connection to it is refused. The sleep keeps the socket open during
        // the test.
        ASSERT_TRUE(closed.start("import socket\ns = socket.socket(); s.bind(('127.0.0.1', 0))\n"
                                 "print(s.getsockname()[1], flush=True)\nimport time\ntime.sleep(60)\n"));
        // One out parameter starts with a stream and the other empty, so both a replaced and a
        // newly set value would be noticed. Comparing the bare pointer is enough, since input
        // still holds its reference.
        KSmartPtr<KInputStream> input = KInputStream::inputStreamWithFileAtPath(KSTR("/dev/null"));
        KInputStream* before = input.get();
        KSmartPtr<KOutputStream> output;
        EXPECT_EQ(client->startRelay(uint16_t(closed.port()), true, &input, &output), KResultFail);
        EXPECT_EQ(input.get(), before);
        EXPECT_FALSE(output);
    }
    // Encryption on a relayed path with a key: this server has none to share and says so.
    {
        // ModeKUDP counts as a path that is not direct, just like the relay tunnel: with a key
        // present, encryption is asked for.
        KSmartPtr<FakePeerConnection> path = kNew<FakePeerConnection>(VLHyperConnection::ModeKUDP, "");
        path->key = KData::dataWithBytes("0123456789abcdef", 16);
        KSmartPtr<VLPClient> client = connect(path);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->hello(true), -7);
    }
    peer.stop();
    // Cancelled from another thread while it waits for the server's hello.
    ASSERT_TRUE(startPeer("1.4.0", "stall")) << failure;
    KSmartPtr<VLPClient> client = connect();
    ASSERT_TRUE(client);
    // The pause lets the main thread get into hello() first, so that the cancel meets a read that
    // is already waiting. The lambda uses client by reference, and the join below comes before
    // client can go out of scope.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client->cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client->hello(false), KResultCancelled);
    canceller.join();
    // The limit lies far below the 15 seconds of the stream's read timeout, so the wait was ended
    // by the cancel and not by the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    peer.stop();
    // A refusal whose status word differs in every byte comes back whole: the word is little-endian.
    ASSERT_TRUE(startPeer("1.4.0", "relay-status")) << failure;
    KSmartPtr<VLPClient> refused = connect();
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->hello(false), KResultOK);
    PythonPeer closed;
    ASSERT_TRUE(closed.start("import socket\ns = socket.socket(); s.bind(('127.0.0.1', 0))\n"
                             "print(s.getsockname()[1], flush=True)\nimport time\ntime.sleep(60)\n"));
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    // The first block got KResultFail for the same kind of closed port. The other code here can
    // therefore only come from the status word the faulty peer sends.
    EXPECT_EQ(refused->startRelay(uint16_t(closed.port()), true, &input, &output), KResultGSAgentNoVNCService);
}

namespace {

// A server that answers the hello at 1.2.0 (legacy frames) and every relay request with the server
// error body argv[1] (hex); prints its port first.
const char kErrorServer[] = R"(
import socket, struct, sys
body = bytes.fromhex(sys.argv[1])
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept()
def read(n):
    d = b""
    while len(d) < n:
        more = c.recv(n - len(d))
        if not more:
            sys.exit(0)
        d += more
    return d
def frame():
    t, n = struct.unpack("<HH", read(4))
    return t, read(n)
frame()
c.sendall(struct.pack("<HH", 1, 15) + b"VLP001.002.000\0")
frame()
c.sendall(struct.pack("<HH", 101, len(body)) + body)
c.recv(1)
)";

}  // namespace

TEST_F(VLPClientImplTest, AServerErrorGivesItsCodeOrWhyItCouldNotBeRead) {
    struct Case {
        const char* name;
        const char* body;
        KResult result;
    };
    // The last body begins with the same byte as the two that give -42 and still counts as
    // insufficient: a code is reported only when the text after it is complete too.
    const Case cases[] = {
        {"code -42 with an empty text", "5300", -42},
        {"code -42 with its text", "53044f4b", -42},
        {"no body at all", "", KResultInsufficientData},
        {"a code cut short", "80", KResultInsufficientData},
        {"a text longer than the body", "53064f4b", KResultInsufficientData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server script accepts a single connection and then ends, so each case needs a server
        // of its own.
        PythonPeer server;
        ASSERT_TRUE(server.start(kErrorServer, {c.body}));
        KSmartPtr<VLPClient> client = connect(nullptr, server.port());
        ASSERT_TRUE(client);
        ASSERT_EQ(client->hello(false), KResultOK);
        KSmartPtr<KInputStream> input;
        KSmartPtr<KOutputStream> output;
        // No service is needed on this port, because the server answers with its error body
        // whatever port is asked for.
        EXPECT_EQ(client->startRelay(5900, true, &input, &output), c.result);
        EXPECT_FALSE(input);
        client->cancel();
    }
}

// ---- The tunnel connector: a local port that leads through the client's relays.

namespace {

// A small web server of the test's own, serving one file of known bytes.
const char kWebServer[] = R"(
import http.server
body = bytes((i * 31 + i // 7) % 256 for i in range(300000))
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a):
        pass
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";

// The same formula as in kWebServer, and the two must be changed together. Byte 10, for example,
// is 310 + 1 = 311, and 311 % 256 = 55 on both sides.
std::string expectedBody() {
    std::string out(300000, '\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = char((i * 31 + i / 7) % 256);
    return out;
}

// curl's output for the URL, or empty when it fails.
std::string curl(const std::string& url) {
    std::string out;
    FILE* pipe = ::popen(("curl -s --max-time 20 '" + url + "'").c_str(), "r");
    if (!pipe)
        return out;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    // A transfer that breaks off makes curl exit with an error. The part already read is then
    // dropped, so a caller sees either a complete answer or nothing.
    return ::pclose(pipe) == 0 ? out : std::string();
}

K_CLASS_STATICS(TunnelFailures);
// Keeps the codes the tunnel reports, in their order. The list has no lock, and the test reads it
// after the tunnel was stopped.
class TunnelFailures : public KInherits<KObject, TunnelFailures_statics::typeNameVal> {
public:
    void failed(VLConnectorTunnel*, int32_t code) { codes.push_back(code); }
    std::vector<int32_t> codes;
};

K_CLASS_STATICS(RefusingRelays);
class RefusingRelays : public KInheritsImplements1<KObject, MVLRelaySource, RefusingRelays_statics::typeNameVal> {
public:
    // Refuses without touching the out parameters, so the tunnel gets a code and no streams.
    KResult startRelay(uint16_t, bool, KSmartPtr<KInputStream>*, KSmartPtr<KOutputStream>*) override { return -42; }
};

}  // namespace

TEST_F(VLPClientImplTest, TunnelConnectorCarriesHTTPToARemotePort) {
    if (std::system("command -v curl >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "curl is missing (scripts/install-deps.sh)";
    PythonPeer web;
    ASSERT_TRUE(web.start(kWebServer, {}, 20.0, kPeerLifetime));
    // The tunnel asks for separate relays, and the mode decides how the client carries them: over
    // virtual sockets in the first round and over further TCP connections in the second.
    for (int32_t mode : {int32_t(VLHyperConnection::ModeRelayTunnel), int32_t(VLHyperConnection::ModeDirectTCP)}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(startPeer()) << failure;
        KSmartPtr<FakePeerConnection> path = kNew<FakePeerConnection>(mode, peer.runDirectory() + "/relay-port");
        KSmartPtr<VLPClient> client = connect(path);
        ASSERT_TRUE(client);
        ASSERT_EQ(client->hello(false), KResultOK);
        KSmartPtr<VLConnectorTunnel> tunnel(kQueryClass<VLConnectorTunnel>(
            KClassFactory::shared()->createInstance(false, VLConnectorTunnel_statics::typeNameVal, 0)));
        ASSERT_TRUE(tunnel);
        // There is no entry address until start() has opened the local port.
        EXPECT_EQ(tunnel->entryAddress(), nullptr);
        // MVLRelaySource::startRelay takes a port and no host, so only the port of this endpoint
        // can matter to the far side.
        ASSERT_EQ(tunnel->start(
                      client, KSocketEndpoint::endpointWithAddress(KSocketAddress::loopbackIPv4Address(), web.port())),
                  KResultOK);
        KSmartPtr<KSocketEndpoint> entry = tunnel->entryAddress();
        ASSERT_TRUE(entry);
        EXPECT_EQ(std::string(entry->address()->string()->UTF8String()), "127.0.0.1");
        const std::string url = "http://127.0.0.1:" + std::to_string(entry->port()) + "/file";
        const std::string expected = expectedBody();
        // Two requests in a row, each over its own relay to the same remote port.
        EXPECT_TRUE(curl(url) == expected);
        EXPECT_TRUE(curl(url) == expected);
        // One relay for each local connection, and none of them in place: that would use up the
        // client's connection and leave nothing for the second request.
        EXPECT_EQ(peer.lines("relay port=" + std::to_string(web.port()) + " in-place=0 result=0").size(), 2u)
            << peer.logText();
        // The tunnel goes first, because it draws its relays from the client.
        tunnel->stop();
        client->cancel();
        peer.stop();
    }
}

TEST_F(VLPClientImplTest, TunnelConnectorReportsARefusedRelayAndClosesTheLocalConnection) {
    KSmartPtr<RefusingRelays> relays = kNew<RefusingRelays>();
    KSmartPtr<VLConnectorTunnelImpl> tunnel = kNew<VLConnectorTunnelImpl>();
    KSmartPtr<TunnelFailures> failures = kNew<TunnelFailures>();
    // Subscribed before start(), so that no failure can come before the handler is there. The
    // tunnel is created as VLConnectorTunnelImpl here because the handler list is reached through
    // that type.
    tunnel->failedHandlers.push_back(kSelector(failures.get(), &TunnelFailures::failed));
    ASSERT_EQ(tunnel->start(relays, KSocketEndpoint::endpointWithAddress(KSocketAddress::loopbackIPv4Address(), 80)),
              KResultOK);
    KSmartPtr<KSocket> local = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    // The connection itself succeeds, since the local port is listening. The refusal of the relay
    // shows only afterwards, when the tunnel closes it again.
    ASSERT_EQ(local->connectWithTimeout(tunnel->entryAddress(), 5), KResultOK);
    char c;
    uint64_t n = 0;
    // Waits for the close to arrive. A closed connection may be reported as readable or as the end
    // of the stream, so both are accepted, and the receive below settles that no data came.
    const KResult readable = local->pollReadWithTimeout(5);
    EXPECT_TRUE(readable == KResultOK || readable == KResultEndOfStream) << readable;
    EXPECT_NE(local->receiveFrom(&c, 1, &n, nullptr), KResultOK) << "the local connection is closed";
    tunnel->stop();
    ASSERT_EQ(failures->codes.size(), 1u);
    EXPECT_EQ(failures->codes[0], -42);
}

// ---- A VNC server reached through the VUNE server: the RFB handshake over an in-place relay.

TEST_F(VLPClientImplTest, VNCServerAnswersThroughAnInPlaceRelay) {
    OwnVNCPeers vnc("vlprelay");
    startVNCSessionPeers(vnc, "vlprelay", "none");
    if (!vnc.ready)
        SKIP_OR_FAIL_IN_CI() << vnc.skipReason;
    const int vncPort = vnc.port("TIGERVNC_NONE_PORT");
    ASSERT_GT(vncPort, 0);
    ASSERT_TRUE(startPeer()) << failure;
    KSmartPtr<VLPClient> client = connect();
    ASSERT_TRUE(client);
    ASSERT_EQ(client->hello(false), KResultOK);
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    ASSERT_EQ(client->startRelay(uint16_t(vncPort), true, &input, &output), KResultOK);
    input->setTimeout(10);
    // Gives exactly n bytes or an empty string, never a part, so a short read fails the comparison
    // or size check that follows.
    auto readBytes = [&](size_t n) {
        std::string out(n, '\0');
        uint64_t count = 0;
        return input->readFully(&out[0], n, &count) == KResultOK ? out : std::string();
    };
    // RFC 6143: version, security type None, ClientInit, ServerInit with the screen's size.
    EXPECT_EQ(readBytes(12), "RFB 003.008\n");
    ASSERT_EQ(output->write("RFB 003.008\n", 12), KResultOK);
    const std::string count = readBytes(1);
    ASSERT_EQ(count.size(), 1u);
    // The byte before gives the number of types. The cast matters where char is signed: a count
    // above 127 would otherwise turn into an enormous length.
    const std::string types = readBytes(uint8_t(count[0]));
    ASSERT_NE(types.find('\x01'), std::string::npos) << "None is offered";
    ASSERT_EQ(output->write("\x01", 1), KResultOK);
    // In version 3.8 the server sends this result even when the security type is None, so it has
    // to be read before ClientInit is answered.
    EXPECT_EQ(readBytes(4), std::string(4, '\0')) << "security result OK";
    ASSERT_EQ(output->write("\x01", 1), KResultOK);
    // The fixed part of ServerInit: two bytes each for width and height, 16 for the pixel format
    // and four for the length of the name. The name itself stays unread.
    const std::string init = readBytes(24);
    ASSERT_EQ(init.size(), 24u);
    // RFB numbers are big-endian: 800 arrives as 03 20, which is 3 * 256 + 32, and 600 as 02 58,
    // which is 2 * 256 + 88.
    const int width = (uint8_t(init[0]) << 8) | uint8_t(init[1]);
    const int height = (uint8_t(init[2]) << 8) | uint8_t(init[3]);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    client->cancel();
}
