// The HTTP CONNECT and SOCKS 5 clients against tinyproxy and Dante (tests/peers/start-proxies.sh),
// tunnelling to an echoing listener of the test's own on 127.0.0.1.
#include "net/KProxyClients.h"
#include "../PeerRun.h"
#include "ProxyPeers.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KIOLoop.h"
#include "net/KProxyHandshake.h"
#include "net/KProxyInfo.h"
#include "net/KSocketConnector.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

using proxypeers::ProxyPeers;
using proxypeers::ProxyRun;

[[maybe_unused]] ::testing::Environment* const gProxyEnvironment = ProxyRun::registerEnvironment();

// A listener on 127.0.0.1 that echoes every connection, one after another.
class EchoTarget {
public:
    EchoTarget() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof in;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 && ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length) == 0)
            m_port = ntohs(in.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EchoTarget() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    void serve() {
        while (!m_stop) {
            pollfd p = {m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            char buffer[4096];
            while (!m_stop) {
                pollfd q = {c, POLLIN, 0};
                if (::poll(&q, 1, 100) <= 0)
                    continue;
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0 || ::send(c, buffer, size_t(n), MSG_NOSIGNAL) != n)
                    break;
            }
            ::close(c);
        }
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct ProxyCase {
    const char* name;
    const char* type;
    const char* portKey;
    // Variables of the user name and password; null for an open proxy.
    const char* userKey;
    const char* passwordKey;
};

const ProxyCase kProxies[] = {
    {"tinyproxy open", "https", "TINYPROXY_OPEN_PORT", nullptr, nullptr},
    {"tinyproxy Basic", "http", "TINYPROXY_AUTH_PORT", "PEER_USER", "PROXY_PASSWORD"},
    {"Dante open", "socks", "DANTED_NONE_PORT", nullptr, nullptr},
    {"Dante user name", "socks5", "DANTED_USER_PORT", "PEER_USER", "PEER_PASSWORD"},
};

// The peers, or null after skipping (failing under CI=true) when they could not start.
const ProxyPeers* proxies() {
    const ProxyPeers& peers = ProxyRun::get();
    return peers.failure.empty() ? &peers : nullptr;
}

KSmartPtr<KString> variable(const ProxyPeers& peers, const char* key) {
    return key ? KString::stringWithUTF8String(peers.value(key).c_str()) : nullptr;
}

// The streams of a plain connection to the proxy, with a bounded time-out.
KSmartPtr<KSocketConnector> connectToProxy(int port) {
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    if (connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), port), nullptr, 5) != 0)
        return nullptr;
    connector->inputStream()->setTimeout(10);
    connector->outputStream()->setTimeout(10);
    return connector;
}

KSmartPtr<KProxyClient> clientFor(const ProxyCase& c, const ProxyPeers& peers) {
    KSmartPtr<KProxyInfo> info(new KProxyInfo(KString::stringWithUTF8String(c.type), KSTR("127.0.0.1"),
                                              peers.port(c.portKey), variable(peers, c.userKey),
                                              variable(peers, c.passwordKey)));
    return KProxyClient::proxyClientForProxy(info);
}

::testing::AssertionResult echoes(KInputStream* input, KOutputStream* output) {
    if (!input || !output)
        return ::testing::AssertionFailure() << "no tunnel streams";
    const std::string message = "both ways through the proxy";
    if (KResult r = output->write(message.data(), message.size()))
        return ::testing::AssertionFailure() << "write " << r;
    std::string back(message.size(), '\0');
    uint64_t count = 0;
    if (KResult r = input->readFully(&back[0], back.size(), &count))
        return ::testing::AssertionFailure() << "read " << r << " after " << count;
    if (back != message)
        return ::testing::AssertionFailure() << "echoed " << back;
    return ::testing::AssertionSuccess();
}

K_CLASS_STATICS(CompletionRecorder);
class CompletionRecorder : public KInherits<KObject, CompletionRecorder_statics::typeNameVal> {
public:
    void done(KProxyClient*, KResult result) {
        m_result = result;
        m_calls++;
    }
    std::atomic<int> m_calls{0};
    std::atomic<int> m_result{1};
};

}  // namespace

TEST(KProxyClients, picksTheClientOfTheProxyType) {
    const struct {
        const char* type;
        const char* client;
    } cases[] = {{"http", "KHTTPProxyClient"},
                 {"HTTPS", "KHTTPProxyClient"},
                 {"socks", "KSocksProxyClient"},
                 {"socks5", "KSocksProxyClient"},
                 {"ftp", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        KSmartPtr<KProxyInfo> info(
            new KProxyInfo(KString::stringWithUTF8String(c.type), KSTR("127.0.0.1"), 8080, nullptr, nullptr));
        KSmartPtr<KProxyClient> client = KProxyClient::proxyClientForProxy(info);
        if (!c.client) {
            EXPECT_FALSE(client) << c.type;
            continue;
        }
        ASSERT_TRUE(client) << c.type;
        EXPECT_STREQ(client->className(), c.client) << c.type;
    }
}

TEST(KProxyClients, tunnelsToTheTargetSynchronouslyAndOnARunLoop) {
    const ProxyPeers* peers = proxies();
    if (!peers) {
        SKIP_OR_FAIL_IN_CI() << ProxyRun::get().failure;
        return;
    }
    EchoTarget target;
    ASSERT_GT(target.port(), 0);
    for (const ProxyCase& c : kProxies) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(peers->port(c.portKey), 0) << c.portKey << " missing from peers.env";
        // SOCKS carries the target as a domain name when it is not an address.
        const bool socks = std::strncmp(c.type, "socks", 5) == 0;
        for (const char* host : {"127.0.0.1", socks ? "localhost" : "127.0.0.1"}) {
            KSmartPtr<KSocketConnector> proxy = connectToProxy(peers->port(c.portKey));
            ASSERT_TRUE(proxy);
            KSmartPtr<KProxyClient> client = clientFor(c, *peers);
            ASSERT_TRUE(client);
            ASSERT_EQ(client->connectSynchronously(KSTR(c.type), proxy->inputStream(), proxy->outputStream(),
                                                   KHostEndpoint::endpointWithHost(KSTR(host), target.port()),
                                                   variable(*peers, c.userKey), variable(*peers, c.passwordKey)),
                      0)
                << host;
            EXPECT_TRUE(echoes(client->inputStream(), client->outputStream())) << host;
        }

        KSmartPtr<KSocketConnector> proxy = connectToProxy(peers->port(c.portKey));
        ASSERT_TRUE(proxy);
        KSmartPtr<KProxyClient> client = clientFor(c, *peers);
        KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
        KSmartPtr<CompletionRecorder> recorder(new CompletionRecorder);
        ASSERT_GE(client->connectAsynchronously(loop, KSTR(c.type), proxy->inputStream(), proxy->outputStream(),
                                                KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), target.port()),
                                                variable(*peers, c.userKey), variable(*peers, c.passwordKey),
                                                kSelector(recorder.get(), &CompletionRecorder::done)),
                  0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder->m_calls == 0 && std::chrono::steady_clock::now() < deadline)
            loop->runForTimeInterval(0.02);
        ASSERT_EQ(recorder->m_calls, 1);
        EXPECT_EQ(recorder->m_result, 0);
        EXPECT_TRUE(echoes(client->inputStream(), client->outputStream()));
    }
}

TEST(KProxyClients, wrongCredentialsAndARefusedTargetEndWithAClearError) {
    const ProxyPeers* peers = proxies();
    if (!peers) {
        SKIP_OR_FAIL_IN_CI() << ProxyRun::get().failure;
        return;
    }
    EchoTarget target;
    ClosedLoopbackPort closed;
    const struct {
        const ProxyCase& proxy;
        const char* password;  // null: the right one
        bool refusedTarget;
        KResult expected;
    } cases[] = {
        {kProxies[1], "wrong-password", false, KResultProxyAuthFailed},
        {kProxies[3], "wrong-password", false, KResultProxyAuthFailed},
        {kProxies[0], nullptr, true, KResultProxyConnectFailed},
        {kProxies[2], nullptr, true, KResultConnectionRefused},
        {kProxies[3], nullptr, true, KResultConnectionRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.proxy.name) + (c.refusedTarget ? ", refused target" : ", wrong password"));
        KSmartPtr<KSocketConnector> proxy = connectToProxy(peers->port(c.proxy.portKey));
        ASSERT_TRUE(proxy);
        KSmartPtr<KProxyClient> client = clientFor(c.proxy, *peers);
        KSmartPtr<KString> password =
            c.password ? KString::stringWithUTF8String(c.password) : variable(*peers, c.proxy.passwordKey);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client->connectSynchronously(KSTR(c.proxy.type), proxy->inputStream(), proxy->outputStream(),
                                               KHostEndpoint::endpointWithHost(
                                                   KSTR("127.0.0.1"), c.refusedTarget ? closed.port() : target.port()),
                                               variable(*peers, c.proxy.userKey), password),
                  c.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9)) << "waited for the time-out";
        EXPECT_FALSE(client->inputStream());
    }
}

// Answers cut short or malformed fail, and no answer byte past the proxy's reply is taken.
TEST(KProxyHandshake, readsExactlyTheProxyAnswer) {
    {
        KHTTPConnectHandshake h("example.org", 443, "user", "pass");
        EXPECT_NE(h.pendingOutput().find("CONNECT example.org:443 HTTP/1.1\r\n"), std::string::npos);
        EXPECT_NE(h.pendingOutput().find("Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos);
        const std::string answer = "HTTP/1.1 200 Connection established\r\nX: y\r\n\r\n";
        for (size_t i = 0; i < answer.size(); ++i)
            ASSERT_EQ(h.feed(uint8_t(answer[i])),
                      i + 1 == answer.size() ? KProxyHandshake::Open : KProxyHandshake::NeedMore);
    }
    for (const char* bad : {"SSH-2.0-x\r\n\r\n", "HTTP/1.1 2x0 OK\r\n\r\n", "HTTP/1.1 407 Auth\r\n\r\n"}) {
        KHTTPConnectHandshake h("10.0.0.1", 80, nullptr, nullptr);
        KProxyHandshake::Status s = KProxyHandshake::NeedMore;
        for (const char* p = bad; *p && s == KProxyHandshake::NeedMore; ++p)
            s = h.feed(uint8_t(*p));
        EXPECT_EQ(s, KProxyHandshake::Failed) << bad;
    }
    EXPECT_EQ(KHTTPConnectHandshake("a\r\nb", 80, nullptr, nullptr).error(), KResultInvalidArguments);
    {
        KSOCKS5Handshake h("example.org", 80, nullptr, nullptr);
        EXPECT_EQ(h.pendingOutput(), std::string("\x05\x01\x00", 3));
        h.pendingOutput().clear();
        EXPECT_EQ(h.feed(5), KProxyHandshake::NeedMore);
        EXPECT_EQ(h.feed(0), KProxyHandshake::NeedMore);
        EXPECT_EQ(h.pendingOutput(), std::string("\x05\x01\x00\x03\x0b"
                                                 "example.org\x00\x50",
                                                 18));
        // A domain-name bound address of 3 bytes.
        const std::string reply("\x05\x00\x00\x03\x03"
                                "abc\x01\x02",
                                10);
        for (size_t i = 0; i < reply.size(); ++i)
            ASSERT_EQ(h.feed(uint8_t(reply[i])),
                      i + 1 == reply.size() ? KProxyHandshake::Open : KProxyHandshake::NeedMore);
    }
    {
        KSOCKS5Handshake h("127.0.0.1", 80, nullptr, nullptr);
        h.feed(5);
        EXPECT_EQ(h.feed(0xff), KProxyHandshake::Failed);
        EXPECT_EQ(h.error(), KResultProxyAuthTypeInvalid);
    }
    EXPECT_EQ(KSOCKS5Handshake(std::string(256, 'a'), 80, nullptr, nullptr).error(), KResultInvalidArguments);
    EXPECT_EQ(KSOCKS5Handshake("host", 0, nullptr, nullptr).error(), KResultInvalidArguments);
}
