#include "net/KSocketConnector.h"
#include "../PythonPeer.h"
#include "core/KClassFactory.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KIOLoop.h"
#include "net/KProxyClient.h"
#include "net/KProxyInfo.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketFactory.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "streams/MStreamSocketInfo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Malformed: getaddrinfo refuses it without asking a name server.
const char kUnresolvable[] = "bad..host";
// The scheme of the tests' own proxy client, which no real client speaks.
const char kLineScheme[] = "linetest";

std::mutex gLogMutex;
std::vector<std::string> gLog;

void captureLog(int32_t, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (module && std::strcmp(module, "KSocketConnector") == 0)
        gLog.push_back(message);
}

class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(captureLog)) {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLog.clear();
    }
    ~LogCapture() { setLogSink(m_previous); }
    static bool contains(const std::string& line) {
        std::lock_guard<std::mutex> lock(gLogMutex);
        for (const std::string& logged : gLog)
            if (logged == line)
                return true;
        return false;
    }

private:
    KLogSink m_previous;
};

double now() { return PythonPeer::now(); }

// Runs the loop on this thread until `done` or the time is up.
bool runUntil(KRunLoop* loop, const std::function<bool()>& done, double seconds = 10) {
    const double deadline = now() + seconds;
    while (!done()) {
        if (now() > deadline)
            return false;
        loop->runForTimeInterval(0.02);
    }
    return true;
}

// Writes a few bytes through the streams and reads them back from an echoing peer.
::testing::AssertionResult echoes(KInputStream* input, KOutputStream* output) {
    if (!input || !output)
        return ::testing::AssertionFailure() << "no streams";
    const char message[] = "ping-through";
    const uint64_t length = sizeof(message) - 1;
    if (KResult r = output->write(message, length))
        return ::testing::AssertionFailure() << "write " << r;
    input->setTimeout(5);
    char back[sizeof(message)] = {};
    uint64_t count = 0;
    if (KResult r = input->readFully(back, length, &count))
        return ::testing::AssertionFailure() << "read " << r << " after " << count;
    if (std::memcmp(back, message, length) != 0)
        return ::testing::AssertionFailure() << "echoed " << back;
    return ::testing::AssertionSuccess();
}

// A listening socket made with the system's calls, so that the tests control its backlog.
struct RawListener {
    int fd = -1;
    int port = 0;
    std::vector<int> fillers;

    explicit RawListener(const char* address, int backlog = 8) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        inet_pton(AF_INET, address, &in.sin_addr);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
        EXPECT_EQ(::listen(fd, backlog), 0);
        socklen_t length = sizeof in;
        getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length);
        port = ntohs(in.sin_port);
    }
    ~RawListener() {
        for (int filler : fillers)
            ::close(filler);
        if (fd >= 0)
            ::close(fd);
    }
    // Connects until the accept queue takes no more: a connect that then does not complete
    // within its wait shows that further SYNs go unanswered.
    bool fillBacklog() {
        for (int i = 0; i < 32; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            fillers.push_back(s);
            sockaddr_in in = {};
            in.sin_family = AF_INET;
            in.sin_port = htons(uint16_t(port));
            inet_pton(AF_INET, "127.0.0.1", &in.sin_addr);
            if (::connect(s, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0)
                continue;
            pollfd entry = {s, POLLOUT, 0};
            if (::poll(&entry, 1, 300) == 0)
                return true;
        }
        return false;
    }
    bool hasPendingConnection() {
        pollfd entry = {fd, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }
};

// A port on which nothing listens.
int closedPort() {
    RawListener listener("127.0.0.1");
    return listener.port;
}

// The outcome of asynchronous connects.
K_CLASS_STATICS(ConnectProbe);
class ConnectProbe : public KInherits<KObject, ConnectProbe_statics::typeNameVal> {
public:
    void finished(KSocketConnector* connector, KResult result) {
        results.push_back(result);
        connectors.push_back(connector);
    }
    KSmartPtr<KSocketConnectorDelegate> delegate() { return kSelector(this, &ConnectProbe::finished); }

    std::vector<KResult> results;
    std::vector<KSocketConnector*> connectors;
};

K_CLASS_STATICS(CountingSocketFactory);
class CountingSocketFactory
    : public KInheritsImplements1<KObject, KSocketFactory, CountingSocketFactory_statics::typeNameVal> {
public:
    KSmartPtr<KSocket> createSocket(int32_t family) override {
        families.push_back(family);
        return KSocket::tcpSocket(family);
    }
    std::vector<int32_t> families;
};

// ---- The tests' proxy client: "CONNECT host:port user:password" on a line, "OK" or "NO" back.

// The input stream of the last tunnel a client opened.
KSmartPtr<KInputStream> gLastTunnelInput;

K_CLASS_STATICS(LineProxyClient);
class LineProxyClient : public KInherits<KProxyClient, LineProxyClient_statics::typeNameVal> {
public:
    // What a refusal answers, passed on by the connector unchanged.
    static constexpr KResult kRefused = KResultNotFound;

    bool supportsProxy(KProxyInfo* proxy) override {
        return proxy && KString::stringsEqual(proxy->type(), KSTR(kLineScheme));
    }

    KResult connectSynchronously(KString*, KInputStream* input, KOutputStream* output, KHostEndpoint* target,
                                 KString* user, KString* password) override {
        m_input = input;
        m_output = output;
        if (KResult r = sendRequest(target, user, password))
            return r;
        std::string line;
        for (;;) {
            char c = 0;
            uint64_t count = 0;
            const KResult r = input->readFully(&c, 1, &count);
            if (r != KResultOK)
                return r;
            if (c == '\n')
                break;
            line += c;
        }
        return finish(line);
    }

    KResult connectAsynchronously(KRunLoop* runLoop, KString*, KInputStream* input, KOutputStream* output,
                                  KHostEndpoint* target, KString* user, KString* password,
                                  KProxyClientCompletion* completion) override {
        m_input = input;
        m_output = output;
        m_runLoop = runLoop;
        m_completion = completion;
        if (KResult r = sendRequest(target, user, password))
            return r;
        m_source = input->runLoopSource();
        return runLoop->addSource(kdetail::fullObject(m_source.get()), kSelector(this, &LineProxyClient::readable),
                                  KRunLoopSourceRead, "LineProxyClient");
    }

    void cancelAsynchronousConnect() override {
        stopReading();
        m_completion = nullptr;
    }
    KSmartPtr<KInputStream> inputStream() override { return m_tunnelInput; }
    KSmartPtr<KOutputStream> outputStream() override { return m_tunnelOutput; }
    void cancel() override {
        if (m_input)
            m_input->cancel();
        if (m_output)
            m_output->cancel();
    }

private:
    KResult sendRequest(KHostEndpoint* target, KString* user, KString* password) {
        const std::string request = std::string("CONNECT ") + KString::UTF8String(target->host()) + ":" +
                                    std::to_string(target->port()) + " " + (user ? KString::UTF8String(user) : "-") +
                                    ":" + (password ? KString::UTF8String(password) : "-") + "\n";
        return m_output->write(request.data(), request.size());
    }

    KResult finish(const std::string& line) {
        if (line != "OK")
            return kRefused;
        // The tunnel's streams are new objects, so that the test sees the connector take them.
        KSmartPtr<KSocket> socket = kQueryClass<MStreamSocketInfo>(m_input)->socket();
        m_tunnelInput = KSocketInputStream::inputStreamWithSocket(socket);
        m_tunnelOutput = KSocketOutputStream::outputStreamWithSocket(socket);
        gLastTunnelInput = m_tunnelInput;
        return KResultOK;
    }

    void stopReading() {
        if (m_source && m_runLoop)
            m_runLoop->removeSource(kdetail::fullObject(m_source.get()), KRunLoopSourceRead);
        m_source = nullptr;
    }

    void readable(KObject*, uint32_t) {
        KSmartPtr<LineProxyClient> self(this);
        for (;;) {
            char c = 0;
            uint64_t count = 0;
            const KResult r = m_input->read(&c, 1, &count);
            if (r == KResultNoData)
                return;
            if (r != KResultOK) {
                complete(r);
                return;
            }
            if (c == '\n')
                break;
            m_line += c;
        }
        complete(finish(m_line));
    }

    void complete(KResult result) {
        stopReading();
        KSmartPtr<KProxyClientCompletion> completion = m_completion;
        m_completion = nullptr;
        if (completion)
            completion->perform(this, result);
    }

    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<MRunLoopSource> m_source;
    KSmartPtr<KProxyClientCompletion> m_completion;
    std::string m_line;
    KSmartPtr<KInputStream> m_tunnelInput;
    KSmartPtr<KOutputStream> m_tunnelOutput;
};

// Accepts one connection after another, prints each request line, and echoes what follows an
// accepted request.
const char* lineProxyScript() {
    return R"PY(
import socket, sys, threading
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((sys.argv[1], 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
def serve(c):
    line = b''
    while not line.endswith(b'\n'):
        d = c.recv(1)
        if not d:
            break
        line += d
    text = line.decode().strip()
    print(text, flush=True)
    if text == 'CONNECT ' + sys.argv[2]:
        c.sendall(b'OK\n')
        while True:
            d = c.recv(65536)
            if not d:
                break
            c.sendall(d)
    else:
        c.sendall(b'NO\n')
    c.close()
while True:
    c, _ = s.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
)PY";
}

const char kTarget[] = "target..host";
const int kTargetPort = 5900;
const char kExpectedRequest[] = "target..host:5900 alice:secret";

KSmartPtr<KProxyInfo> proxyInfo(const char* scheme, const char* host, int64_t port) {
    return kNew<KProxyInfo>(KString::stringWithUTF8String(scheme), KString::stringWithUTF8String(host), port,
                            KSTR("alice"), KSTR("secret"));
}

class KSocketConnectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        KSmartPtr<KClassFactory> factory = KClassFactory::shared();
        if (factory->indexOfName(true, LineProxyClient_statics::typeNameVal) == KNotFound)
            factory->registerCreatorForInterface(LineProxyClient_statics::typeNameVal,
                                                 KProxyClient_statics::typeNameVal, kCreateObject<LineProxyClient>, 1);
    }

    bool startEcho(PythonPeer& peer, const char* host) { return peer.start(peer_scripts::tcpEcho(), {host}); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST_F(KSocketConnectorTest, OnlyLoopbackAddressesAndLocalhostAreLocal) {
    struct Case {
        const char* host;
        bool local;
    } cases[] = {
        {"localhost", true},  {"LOCALHOST", true}, {"LocalHost", true},          {"127.0.0.1", true}, {"::1", true},
        {"127.0.0.2", false}, {"[::1]", false},    {"localhost.example", false}, {"10.0.0.1", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KSocketConnector::isLocalHost(KString::stringWithUTF8String(c.host)), c.local) << c.host;
    EXPECT_FALSE(KSocketConnector::isLocalHost(nullptr));
}

TEST_F(KSocketConnectorTest, SynchronousConnectsGiveWorkingStreamsOverIPv4AndIPv6) {
    for (const char* host : {"127.0.0.1", "::1", "localhost"}) {
        SCOPED_TRACE(host);
        PythonPeer peer;
        ASSERT_TRUE(startEcho(peer, std::strcmp(host, "localhost") == 0 ? "127.0.0.1" : host));
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        EXPECT_EQ(connector->connectSynchronously(
                      KHostEndpoint::endpointWithHost(KString::stringWithUTF8String(host), peer.port()), nullptr, 5),
                  KResultOK);
        ASSERT_TRUE(connector->socket());
        EXPECT_EQ(connector->socket()->peerAddress()->port(), peer.port());
        EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
    }
}

TEST_F(KSocketConnectorTest, SynchronousFailuresKeepTheirCodes) {
    {
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        EXPECT_EQ(connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR(kUnresolvable), 80), nullptr, 5),
                  KResultRFBResolveError);
        EXPECT_FALSE(connector->inputStream());
    }
    {
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        EXPECT_EQ(connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), closedPort()),
                                                  nullptr, 5),
                  KResultConnectionRefused);
        EXPECT_FALSE(connector->inputStream());
    }
    {
        // A proxy whose own host cannot be resolved.
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        connector->setProxy(proxyInfo(kLineScheme, kUnresolvable, 1080));
        EXPECT_EQ(
            connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR(kTarget), kTargetPort), nullptr, 5),
            KResultProxyConnectFailed);
    }
    {
        // A proxy on which nothing listens.
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        connector->setProxy(proxyInfo(kLineScheme, "127.0.0.1", closedPort()));
        EXPECT_EQ(
            connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR(kTarget), kTargetPort), nullptr, 5),
            KResultProxyConnectFailed);
    }
}

TEST_F(KSocketConnectorTest, ATimedConnectToAFullBacklogTimesOut) {
    RawListener listener("127.0.0.1", 0);
    ASSERT_TRUE(listener.fillBacklog());
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    const double start = now();
    EXPECT_EQ(connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), listener.port),
                                              nullptr, 0.5),
              KResultTimeout);
    const double elapsed = now() - start;
    EXPECT_GE(elapsed, 0.45);
    EXPECT_LT(elapsed, 5.0);
}

TEST_F(KSocketConnectorTest, CancelEndsASynchronousConnectPromptly) {
    RawListener listener("127.0.0.1", 0);
    ASSERT_TRUE(listener.fillBacklog());
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    std::atomic<KResult> result{1};
    std::thread connecting([&] {
        result = connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), listener.port),
                                                 nullptr, 30);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double start = now();
    connector->cancel();
    connecting.join();
    EXPECT_EQ(result.load(), KResultCancelled);
    EXPECT_LT(now() - start, 5.0);
}

TEST_F(KSocketConnectorTest, TheSocketFactoryMakesTheSockets) {
    PythonPeer peer;
    ASSERT_TRUE(startEcho(peer, "::1"));
    KSmartPtr<CountingSocketFactory> factory = kNew<CountingSocketFactory>();
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    EXPECT_EQ(connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("::1"), peer.port()), factory, 5),
              KResultOK);
    EXPECT_EQ(factory->families, std::vector<int32_t>{KSocketAddressFamilyIPv6});
    EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
}

TEST_F(KSocketConnectorTest, AsynchronousConnectToLocalhostReachesTheIPv4Listener) {
    PythonPeer peer;
    ASSERT_TRUE(startEcho(peer, "127.0.0.1"));
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    ASSERT_EQ(connector->connectAsynchronously(loop, KSTR("localhost"), peer.port(), probe->delegate(), nullptr),
              KResultOK);
    EXPECT_EQ(connector->connectAsynchronously(loop, KSTR("localhost"), peer.port(), probe->delegate(), nullptr),
              KResultFail);
    ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
    EXPECT_EQ(probe->results, std::vector<KResult>{KResultOK});
    EXPECT_EQ(probe->connectors[0], connector.get());
    ASSERT_TRUE(connector->socket());
    EXPECT_EQ(connector->socket()->peerAddress()->address()->family(), KSocketAddressFamilyIPv4);
    EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
    loop->runForTimeInterval(0.05);
    EXPECT_EQ(probe->results.size(), 1u);
}

TEST_F(KSocketConnectorTest, AsynchronousConnectToIPv6) {
    PythonPeer peer;
    ASSERT_TRUE(startEcho(peer, "::1"));
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    ASSERT_EQ(connector->connectAsynchronously(loop, KSTR("::1"), peer.port(), probe->delegate(), nullptr), KResultOK);
    ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
    EXPECT_EQ(probe->results, std::vector<KResult>{KResultOK});
    EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
}

TEST_F(KSocketConnectorTest, AsynchronousFailuresReachTheDelegateOnce) {
    struct Case {
        const char* name;
        const char* host;
        int port;
        std::vector<KResult> expected;
    } cases[] = {
        {"unresolvable", kUnresolvable, 80, {KResultRFBResolveError}},
        // A refused connect is reported by the loop as an error on the socket.
        {"refused", "127.0.0.1", closedPort(), {KResultFail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
        KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        ASSERT_EQ(connector->connectAsynchronously(loop, KSTR(c.host), c.port, probe->delegate(), nullptr), KResultOK);
        ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
        loop->runForTimeInterval(0.05);
        EXPECT_EQ(probe->results, c.expected);
        EXPECT_FALSE(connector->inputStream());
    }
}

TEST_F(KSocketConnectorTest, AfterCancelConnectAsynchronouslyTheDelegateIsNeverPerformed) {
    RawListener listener("127.0.0.1", 0);
    ASSERT_TRUE(listener.fillBacklog());
    PythonPeer peer;
    ASSERT_TRUE(startEcho(peer, "127.0.0.1"));
    struct Case {
        const char* name;
        int port;
        bool runFirst;  // cancel while connecting, or before the name is even resolved
    } cases[] = {
        {"connecting", listener.port, true},
        {"resolving", peer.port(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
        KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        ASSERT_EQ(connector->connectAsynchronously(loop, KSTR("127.0.0.1"), c.port, probe->delegate(), nullptr),
                  KResultOK);
        if (c.runFirst)
            loop->runForTimeInterval(0.3);
        connector->cancelConnectAsynchronously();
        loop->runForTimeInterval(0.5);
        EXPECT_TRUE(probe->results.empty());
        EXPECT_EQ(loop->sourceCount(), 0u);
        // Not reusable after a cancel.
        EXPECT_EQ(connector->connectAsynchronously(loop, KSTR("127.0.0.1"), c.port, probe->delegate(), nullptr),
                  KResultFail);
    }
}

TEST_F(KSocketConnectorTest, ConnectToEndpointAsynchronously) {
    PythonPeer peer;
    ASSERT_TRUE(startEcho(peer, "127.0.0.1"));
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    const KResult started = connector->connectToEndpointAsynchronously(
        loop, KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), peer.port()), probe->delegate());
    if (started == KResultOK) {
        // Connected at once: the socket is there, nothing else happens.
        ASSERT_TRUE(connector->socket());
        loop->runForTimeInterval(0.05);
        EXPECT_TRUE(probe->results.empty());
    } else {
        ASSERT_EQ(started, KResultInProgress);
        ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
        EXPECT_EQ(probe->results, std::vector<KResult>{KResultOK});
        EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
    }
}

// ---- The proxy hook.

TEST_F(KSocketConnectorTest, SynchronousConnectGoesThroughTheProxyClient) {
    PythonPeer proxy;
    ASSERT_TRUE(proxy.start(lineProxyScript(), {"127.0.0.1", kExpectedRequest}));
    LogCapture capture;
    KSmartPtr<KProxyInfo> info = proxyInfo(kLineScheme, "127.0.0.1", proxy.port());
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    connector->setProxy(info);
    ASSERT_EQ(connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR(kTarget), kTargetPort), nullptr, 5),
              KResultOK);
    std::string line;
    ASSERT_TRUE(proxy.readLine(&line, 5));
    EXPECT_EQ(line, std::string("CONNECT ") + kExpectedRequest);
    KSmartPtr<KInputStream> input = connector->inputStream();
    ASSERT_TRUE(input);
    // The tunnel's streams are the client's, not the ones the connector made.
    EXPECT_EQ(input.get(), gLastTunnelInput.get());
    gLastTunnelInput = nullptr;
    EXPECT_TRUE(echoes(input, connector->outputStream()));
    EXPECT_TRUE(LogCapture::contains("using proxy " + std::string(KString::UTF8String(info->description()))));
    EXPECT_TRUE(LogCapture::contains("using proxy client LineProxyClient"));

    // A refusal is the client's own code.
    KSmartPtr<KSocketConnector> refused = KSocketConnector::connector();
    refused->setProxy(info);
    EXPECT_EQ(refused->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("elsewhere..host"), 22), nullptr, 5),
              LineProxyClient::kRefused);
}

TEST_F(KSocketConnectorTest, AnAsynchronousConnectGoesThroughTheProxyClient) {
    PythonPeer proxy;
    ASSERT_TRUE(proxy.start(lineProxyScript(), {"127.0.0.1", kExpectedRequest}));
    KSmartPtr<KProxyInfo> info = proxyInfo(kLineScheme, "127.0.0.1", proxy.port());
    struct Case {
        const char* host;
        std::vector<KResult> expected;
    } cases[] = {
        {kTarget, {KResultOK}},
        {"elsewhere..host", {LineProxyClient::kRefused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
        KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        connector->setProxy(info);
        ASSERT_EQ(connector->connectAsynchronously(loop, KSTR(c.host), kTargetPort, probe->delegate(), nullptr),
                  KResultOK);
        ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
        loop->runForTimeInterval(0.05);
        EXPECT_EQ(probe->results, c.expected);
        if (c.expected[0] == KResultOK) {
            EXPECT_FALSE(connector->socket());  // the tunnel has the socket
            EXPECT_EQ(connector->inputStream().get(), gLastTunnelInput.get());
            EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
        }
        gLastTunnelInput = nullptr;
    }
}

TEST_F(KSocketConnectorTest, LocalHostsNeverGoThroughTheProxy) {
    PythonPeer peer;
    ASSERT_TRUE(startEcho(peer, "127.0.0.1"));
    // Through this proxy every connect would fail.
    KSmartPtr<KProxyInfo> info = proxyInfo(kLineScheme, "127.0.0.1", closedPort());
    for (const char* host : {"LOCALHOST", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        connector->setProxy(info);
        EXPECT_EQ(connector->connectSynchronously(
                      KHostEndpoint::endpointWithHost(KString::stringWithUTF8String(host), peer.port()), nullptr, 5),
                  KResultOK);
        EXPECT_TRUE(echoes(connector->inputStream(), connector->outputStream()));
    }
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    connector->setProxy(info);
    ASSERT_EQ(connector->connectAsynchronously(loop, KSTR("localhost"), peer.port(), probe->delegate(), nullptr),
              KResultOK);
    ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
    EXPECT_EQ(probe->results, std::vector<KResult>{KResultOK});
}

TEST_F(KSocketConnectorTest, AProxyThatNoClientSpeaksFailsInsteadOfGoingAroundIt) {
    // The target listens on a loopback address that does not count as this machine, so a direct
    // connect would succeed and be seen here.
    RawListener target("127.0.0.2");
    KSmartPtr<KProxyInfo> info = proxyInfo("gopher", "127.0.0.1", 1080);
    LogCapture capture;
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    connector->setProxy(info);
    EXPECT_EQ(
        connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("127.0.0.2"), target.port), nullptr, 5),
        KResultProxyConnectFailed);
    EXPECT_TRUE(
        LogCapture::contains("no proxy client for proxy <KProxyInfo: gopher:127.0.0.1:1080 has user, has pass>"));
    EXPECT_FALSE(connector->inputStream());

    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<ConnectProbe> probe = kNew<ConnectProbe>();
    KSmartPtr<KSocketConnector> asynchronous = KSocketConnector::connector();
    asynchronous->setProxy(info);
    EXPECT_EQ(asynchronous->connectAsynchronously(loop, KSTR("127.0.0.2"), target.port, probe->delegate(), nullptr),
              KResultProxyConnectFailed);
    loop->runForTimeInterval(0.3);
    EXPECT_TRUE(probe->results.empty());
    EXPECT_FALSE(target.hasPendingConnection());
}
