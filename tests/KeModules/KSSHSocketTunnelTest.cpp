// The local socket tunnel through a real OpenSSH server to a socat echo on 127.0.0.1.
#include "KSSHSocketTunnel.h"
#include "KSSHSession.h"
#include "core/KData.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include "SSHPeer.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

KSmartPtr<KSSHSession> authenticatedSession() {
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    if (!socket || socket->connectWithTimeout(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), sshPeer().port),
                                              5) != KResultOK)
        return nullptr;
    KSmartPtr<KSSHSession> session = KSSHSession::sessionWithSocket(socket);
    if (!session)
        return nullptr;
    session->setTimeout(20);
    if (session->handshake() != KResultOK ||
        session->authenticateWithPublicKey(str(sshPeer().value("PEER_USER")), nullptr,
                                           KData::dataWithContentsOfFile(str(sshPeer().value("SSH_KEY"))),
                                           nullptr) != KResultOK)
        return nullptr;
    return session;
}

KSmartPtr<KSSHSocketTunnel> tunnelTo(KSSHSession* session, int port) {
    return KSSHSocketTunnel::tunnelWithSession(session, KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), port),
                                               KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0));
}

// A plain blocking client socket, as any program using the local endpoint would have.
int connectTo(KSocketEndpoint* endpoint) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(endpoint->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    struct timeval timeout = {20, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return s;
}

// Sends `bytes` on one thread while reading the echo on this one; the echo's bytes.
std::vector<uint8_t> echoThrough(int s, const std::vector<uint8_t>& bytes) {
    std::thread writer([&] {
        size_t offset = 0;
        while (offset < bytes.size()) {
            const ssize_t n =
                ::send(s, bytes.data() + offset, std::min<size_t>(65536, bytes.size() - offset), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            offset += size_t(n);
        }
        ::shutdown(s, SHUT_WR);
    });
    std::vector<uint8_t> echoed;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        echoed.insert(echoed.end(), buffer, buffer + n);
    }
    writer.join();
    return echoed;
}

K_CLASS_STATICS(ErrorRecorder);
class ErrorRecorder : public KInherits<KObject, ErrorRecorder_statics::typeNameVal> {
public:
    void errorOccurred(int32_t code) {
        last = code;
        ++count;
    }
    std::atomic<int32_t> last{0};
    std::atomic<int> count{0};
};

}  // namespace

TEST(KSSHSocketTunnelTest, CarriesAMebibyteToTheTargetAndBackIntact) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    KSmartPtr<KSSHSocketTunnel> tunnel = tunnelTo(session, sshPeer().echoPort);
    ASSERT_TRUE(tunnel);
    KSmartPtr<KSocketEndpoint> local = tunnel->localEndpoint();
    ASSERT_TRUE(local);
    EXPECT_GT(local->port(), 0);
    tunnel->start();

    std::vector<uint8_t> bytes(1 << 20);
    std::mt19937 random(1234);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    // Two connections at once share the session's one thread.
    std::vector<uint8_t> echoed[2];
    std::thread second([&] {
        const int s = connectTo(local);
        if (s >= 0) {
            echoed[1] = echoThrough(s, bytes);
            ::close(s);
        }
    });
    const int s = connectTo(local);
    ASSERT_GE(s, 0);
    echoed[0] = echoThrough(s, bytes);
    ::close(s);
    second.join();
    for (const auto& e : echoed) {
        ASSERT_EQ(e.size(), bytes.size());
        EXPECT_TRUE(e == bytes);
    }
    tunnel->stop();
}

TEST(KSSHSocketTunnelTest, AFailedChannelOpenReachesTheErrorObservers) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    ClosedLoopbackPort closed;
    ASSERT_GT(closed.port(), 0);
    KSmartPtr<KSSHSocketTunnel> tunnel = tunnelTo(session, closed.port());
    ASSERT_TRUE(tunnel);
    KSmartPtr<ErrorRecorder> recorder = kNew<ErrorRecorder>();
    tunnel->addErrorObserver(kSelector(recorder.get(), &ErrorRecorder::errorOccurred));
    tunnel->start();

    const int s = connectTo(tunnel->localEndpoint());
    ASSERT_GE(s, 0);
    // The forwarded connection is closed once the server refuses the channel.
    char byte;
    EXPECT_LE(::recv(s, &byte, 1, 0), 0);
    ::close(s);
    EXPECT_EQ(recorder->count.load(), 1);
    EXPECT_EQ(recorder->last.load(), KResultSSHFailed);

    // Observers that left hear nothing more.
    tunnel->removeErrorObserversOfTarget(recorder.get());
    const int again = connectTo(tunnel->localEndpoint());
    ASSERT_GE(again, 0);
    EXPECT_LE(::recv(again, &byte, 1, 0), 0);
    ::close(again);
    EXPECT_EQ(recorder->count.load(), 1);
}

TEST(KSSHSocketTunnelTest, StopEndsForwardedConnectionsAndTheListener) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    KSmartPtr<KSSHSocketTunnel> tunnel = tunnelTo(session, sshPeer().echoPort);
    ASSERT_TRUE(tunnel);
    tunnel->start();
    KSmartPtr<KSocketEndpoint> local = tunnel->localEndpoint();
    const int s = connectTo(local);
    ASSERT_GE(s, 0);
    ASSERT_EQ(::send(s, "x", 1, 0), 1);
    char byte = 0;
    ASSERT_EQ(::recv(s, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'x');

    const auto start = std::chrono::steady_clock::now();
    tunnel->stop();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_LE(::recv(s, &byte, 1, 0), 0);
    ::close(s);
    EXPECT_LT(connectTo(local), 0);
    // A stopped tunnel does not start again.
    tunnel->start();
    EXPECT_LT(connectTo(local), 0);
}

TEST(KSSHSocketTunnelTest, NoTunnelWithoutAPlaceToListen) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    KSmartPtr<KHostEndpoint> target = KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), sshPeer().echoPort);
    // The sshd's own port is taken.
    EXPECT_FALSE(KSSHSocketTunnel::tunnelWithSession(
        session, target, KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), sshPeer().port)));
    EXPECT_FALSE(KSSHSocketTunnel::tunnelWithSession(nullptr, target,
                                                     KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0)));
}
