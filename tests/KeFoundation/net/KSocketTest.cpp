/*
 * Exercises the socket classes against real system sockets on the loopback addresses and on Unix
 * paths, with Python scripts playing the remote side. The blocking tests drive a socket directly
 * and lean on small helpers that repeat partial reads and writes until the wanted bytes are
 * through. Tests about closing put the waiting call on a Waiter's thread, so that the test's own
 * thread can close the socket under it. The run loop tests share a fixture that runs a loop on a
 * second thread, and a SocketProbe collects the callbacks under a mutex for the test to inspect.
 * Listeners bind to port 0, so a test must read the port back from localAddress before it can
 * point a client at it.
 */
#include "net/KSocket.h"
#include "../PythonPeer.h"
#include "../TemporaryDirectory.h"
#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "net/KIOLoop.h"
#include "net/KServerSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketPosix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }
std::string text(KString* string) { return string ? KString::UTF8String(string) : std::string("<null>"); }

// Numeric addresses, so no name lookup is involved. Any family other than IPv6 gets the IPv4
// address.
const char* hostOf(int32_t family) { return family == KSocketAddressFamilyIPv6 ? "::1" : "127.0.0.1"; }

KSmartPtr<KSocketEndpoint> loopback(int32_t family, int64_t port) {
    return KSocketEndpoint::endpointWithString(str(hostOf(family)), port);
}

// Reads an int-sized option straight from the system, past the socket class, so that setters are
// checked against an independent source. A failed call gives -1. Options with another layout, such
// as the timeval of SO_RCVTIMEO, need their own getsockopt call.
int optionOf(KSocket* socket, int level, int name) {
    int value = -1;
    socklen_t size = sizeof value;
    if (getsockopt(socket->descriptor(), level, name, &value, &size) != 0)
        return -1;
    return value;
}

// Reads until `expected` bytes came or `timeout` seconds passed; waits are the socket's own.
std::string receiveAll(KSocket* socket, size_t expected, double timeout) {
    std::string received;
    // The deadline is looked at between steps, and one wait lasts up to 0.2 s, so a timeout of 5
    // can take about 5.2 s. End of stream or an error leaves the loop early with what has come so
    // far, and the caller's comparison then shows the shortfall.
    const double deadline = PythonPeer::now() + timeout;
    while (received.size() < expected && PythonPeer::now() < deadline) {
        char buffer[4096];
        uint64_t length = 0;
        // The whole buffer is offered, not just the missing count, so surplus bytes that arrive in
        // the same read stay in the result and make an equality check fail.
        const KResult r = socket->receiveFrom(buffer, sizeof buffer, &length, nullptr);
        if (r == 0)
            received.append(buffer, length);
        else if (r == KResultNoData)
            socket->pollReadWithTimeout(0.2);
        else
            break;
    }
    return received;
}

// Gives 0 once all bytes are handed over, or the first error other than "in progress". An empty
// string gives 0 without a call to the socket.
KResult sendAll(KSocket* socket, const std::string& bytes) {
    size_t offset = 0;
    while (offset < bytes.size()) {
        uint64_t sent = 0;
        const KResult r = socket->sendTo(bytes.data() + offset, bytes.size() - offset, &sent, nullptr);
        // No room to send at the moment. The result of the wait is not needed, because the next
        // sendTo reports the state of the socket anyway.
        if (r == KResultInProgress) {
            socket->pollWriteWithTimeout(1.0);
            continue;
        }
        if (r != 0)
            return r;
        // A stream may take part of the data: if 4 of 11 bytes go out, the next call starts at
        // offset 4 and offers the remaining 7.
        offset += sent;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Creation

TEST(KSocketTest, CreationGivesTheKindsOfTheTableAndNothingElse) {
    // The first three fields are the arguments and the rest is the expected outcome. The last
    // three are read only where exists is true, so their zeros in the other rows mean nothing.
    // Family 3 yields a stream socket for kind 1 as well as for kind 0, and {1, 1, true} expects
    // no address reuse although it was asked for.
    struct Row {
        int32_t family;
        int32_t kind;
        bool reuse;
        bool exists;
        int domain;
        int type;
        int reuseAddress;
    } rows[] = {
        {1, 0, true, true, AF_INET, SOCK_STREAM, 1},
        {1, 0, false, true, AF_INET, SOCK_STREAM, 0},
        {1, 1, true, true, AF_INET, SOCK_DGRAM, 0},
        {2, 0, true, true, AF_INET6, SOCK_STREAM, 1},
        {2, 1, true, true, AF_INET6, SOCK_DGRAM, 0},
        {3, 0, true, true, AF_UNIX, SOCK_STREAM, 1},
        {3, 1, true, true, AF_UNIX, SOCK_STREAM, 1},
        {2, 2, true, false, 0, 0, 0},
        {0, 0, true, false, 0, 0, 0},
        {4, 0, true, false, 0, 0, 0},
        {1, 3, true, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.family) + "/" + std::to_string(row.kind));
        KSmartPtr<KSocket> socket = KSocket::socketWithFamily(row.family, row.kind, row.reuse);
        // An unsupported pair must give null, and the row ends here because there is no descriptor
        // to inspect.
        if (!row.exists) {
            EXPECT_EQ(socket, nullptr);
            continue;
        }
        ASSERT_NE(socket, nullptr);
        ASSERT_GE(socket->descriptor(), 0);
        EXPECT_EQ(optionOf(socket, SOL_SOCKET, SO_DOMAIN), row.domain);
        EXPECT_EQ(optionOf(socket, SOL_SOCKET, SO_TYPE), row.type);
        // Both sides are reduced to set or not set, so the test does not depend on which nonzero
        // number the system reports.
        EXPECT_EQ(optionOf(socket, SOL_SOCKET, SO_REUSEADDR) != 0, row.reuseAddress != 0);
        // New sockets are non-blocking from the start; the polling helpers above rely on it.
        EXPECT_TRUE(fcntl(socket->descriptor(), F_GETFL) & O_NONBLOCK);
        EXPECT_NE(kQueryClass<MRunLoopSourceNative>(socket), nullptr);
    }
    // The flag of udpSocket has no effect: datagram sockets never reuse addresses.
    KSmartPtr<KSocket> udp = KSocket::udpSocket(KSocketAddressFamilyIPv4, true);
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(optionOf(udp, SOL_SOCKET, SO_REUSEADDR), 0);
    // An ICMP socket may be refused by the system; the object exists either way.
    EXPECT_NE(KSocket::socketWithFamily(1, 2, false), nullptr);
    // The TCP factory turns the Unix family down, though the table shows that socketWithFamily has
    // stream sockets for AF_UNIX. Path sockets come from unixSocket.
    EXPECT_EQ(KSocket::tcpSocket(KSocketAddressFamilyUnix), nullptr);
}

TEST(KSocketTest, QueryClassAnswersTheSocketLayersAndTheirInterfaces) {
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    // The lookup goes by type name, and has to find the concrete class, its bases and the two run
    // loop interfaces in the same object.
    for (const char* name : {KSocketPosix_statics::typeNameVal, KServerSocket_statics::typeNameVal,
                             KSocket_statics::typeNameVal, KObject_statics::typeNameVal,
                             MRunLoopSource_statics::typeNameVal, MRunLoopSourceNative_statics::typeNameVal}) {
        SCOPED_TRACE(name);
        EXPECT_NE(socket->queryClass(name), nullptr);
    }
    EXPECT_STREQ(socket->className(), "KSocketPosix");
    MRunLoopSourceNative* native = kQueryClass<MRunLoopSourceNative>(socket);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->nativeHandle(), socket->descriptor());
    EXPECT_EQ(native->object(), socket.get());
    // A socket that is neither bound nor connected has zero counters, the wildcard name and no
    // peer part.
    EXPECT_EQ(text(socket->description()), "<KSocketPosix[tr 0 tw 0][name 0.0.0.0:0][wp -1]>");
}

TEST(KSocketTest, SocketsWithoutADescriptorAnswerNotReadyOrTheSystemsBadDescriptor) {
    // Wraps an invalid descriptor to stand for a socket whose creation failed. Its description has
    // no name part, since there is no local address to ask for.
    KSmartPtr<KSocketPosix> failed = kNew<KSocketPosix>(-1, IPPROTO_TCP);
    EXPECT_EQ(text(failed->description()), "<KSocketPosix[tr 0 tw 0][wp -1]>");

    KSmartPtr<KSocket> closed = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    closed->close();
    // The casts give the list a single element type. Both objects are KSocketPosix underneath,
    // which has KServerSocket among its bases, so the downcasts in the loop are valid.
    for (KSocket* socket : {static_cast<KSocket*>(failed.get()), closed.get()}) {
        char buffer[4];
        uint64_t length = 99;
        EXPECT_EQ(socket->receiveFrom(buffer, sizeof buffer, &length, nullptr), KResultNotReady);
        EXPECT_EQ(socket->sendTo("x", 1, &length, nullptr), KResultNotReady);
        KSmartPtr<KSocket> accepted;
        EXPECT_EQ(static_cast<KServerSocket*>(socket)->accept(&accepted), KResultNotReady);
        // The waits are given a full second, yet the expected answer is "not ready" and not a
        // time-out or "no data".
        EXPECT_EQ(socket->pollReadWithTimeout(1), KResultNotReady);
        EXPECT_EQ(socket->pollWriteWithTimeout(1), KResultNotReady);
        EXPECT_EQ(socket->pollReadWriteWithTimeout(nullptr, nullptr, 1), KResultNotReady);
        EXPECT_EQ(static_cast<KServerSocket*>(socket)->acceptWithTimeout(&accepted, 1), KResultNotReady);
        // From here the expected code changes: bind, connect and listen answer with the bad
        // descriptor result, where transfers and waits answer "not ready".
        EXPECT_EQ(socket->bind(loopback(KSocketAddressFamilyIPv4, 0)), KResultBadDescriptor);
        EXPECT_EQ(socket->connect(loopback(KSocketAddressFamilyIPv4, 1)), KResultBadDescriptor);
        EXPECT_EQ(static_cast<KServerSocket*>(socket)->listen(1), KResultBadDescriptor);
        EXPECT_EQ(socket->descriptor(), -1);
        EXPECT_EQ(socket->localAddress(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Echo against real peers

class KSocketFamilyTest : public ::testing::TestWithParam<int32_t> {};

// Runs once for each address family. The order matters: the counters and the "no data" answer are
// checked after the whole echo is read, and end of stream after the peer has stopped.
TEST_P(KSocketFamilyTest, TcpEchoWithCountersAddressesAndEndOfStream) {
    const int32_t family = GetParam();
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::tcpEcho(), {hostOf(family)}));

    KSmartPtr<KSocket> socket = KSocket::tcpSocket(family);
    ASSERT_EQ(socket->connectWithTimeout(loopback(family, peer.port()), 5), 0);
    ASSERT_EQ(sendAll(socket, "hello, peer"), 0);
    EXPECT_EQ(receiveAll(socket, 11, 5), "hello, peer");
    // "hello, peer" is 11 bytes, sent once and echoed once, so both counters stand at 11.
    EXPECT_EQ(socket->bytesWritten(), 11u);
    EXPECT_EQ(socket->bytesRead(), 11u);

    char buffer[16];
    // Preset to a value no read here could give, to show that the call writes 0 even when it
    // brings no data.
    uint64_t length = 77;
    EXPECT_EQ(socket->receiveFrom(buffer, sizeof buffer, &length, nullptr), KResultNoData);
    EXPECT_EQ(length, 0u);

    KSmartPtr<KSocketEndpoint> peerEndpoint = socket->peerAddress();
    ASSERT_NE(peerEndpoint, nullptr);
    EXPECT_TRUE(peerEndpoint->isEqual(loopback(family, peer.port())));
    KSmartPtr<KSocketEndpoint> local = socket->localAddress();
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->address()->isLoopback());
    const std::string description = text(socket->description());
    // The ports differ from run to run, so the expected text is put together from the endpoints'
    // own descriptions. Compared with a fresh socket, a peer part now stands before the name.
    EXPECT_EQ(description, "<KSocketPosix[tr 11 tw 11][peer " + text(peerEndpoint->description()) + "][name " +
                               text(local->description()) + "][wp -1]>");

    // Each flag starts as the opposite of what is expected, so the test fails if the call leaves
    // either of them untouched.
    bool readable = true;
    bool writable = false;
    EXPECT_EQ(socket->pollReadWriteWithTimeout(&readable, &writable, 1), 0);
    EXPECT_FALSE(readable);
    EXPECT_TRUE(writable);

    peer.stop();
    // A closed stream counts as readable, so the wait succeeds although no bytes follow. The
    // receive after it tells the end of the stream apart from "no data", again with a length of 0.
    EXPECT_EQ(socket->pollReadWithTimeout(5), 0);
    length = 77;
    EXPECT_EQ(socket->receiveFrom(buffer, sizeof buffer, &length, nullptr), KResultEndOfStream);
    EXPECT_EQ(length, 0u);
}

TEST_P(KSocketFamilyTest, UdpEchoStoresTheSenderAndUpdatesAGivenEndpointInPlace) {
    const int32_t family = GetParam();
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::udpEcho(), {hostOf(family)}));

    // Port 0 lets the system pick a free one. The peer answers to the address the datagram came
    // from.
    KSmartPtr<KSocket> socket = KSocket::udpSocketBoundToEndpoint(loopback(family, 0), false);
    ASSERT_NE(socket, nullptr);
    KSmartPtr<KSocketEndpoint> target = loopback(family, peer.port());
    // Starts out null, so the first receive has to create the endpoint, and the second finds one
    // already there.
    KSmartPtr<KSocketEndpoint> sender;
    // Kept for comparing identity only and never dereferenced; sender holds the object itself.
    KSocketEndpoint* first = nullptr;
    for (const char* datagram : {"one", "second datagram"}) {
        SCOPED_TRACE(datagram);
        uint64_t sent = 0;
        // The destination is passed with each datagram because this socket is never connected.
        ASSERT_EQ(socket->sendTo(datagram, std::strlen(datagram), &sent, target), 0);
        EXPECT_EQ(sent, std::strlen(datagram));
        ASSERT_EQ(socket->pollReadWithTimeout(5), 0);
        char buffer[64];
        uint64_t length = 0;
        ASSERT_EQ(socket->receiveFrom(buffer, sizeof buffer, &length, &sender), 0);
        EXPECT_EQ(std::string(buffer, length), datagram);
        ASSERT_NE(sender, nullptr);
        EXPECT_TRUE(sender->isEqual(target));
        if (!first)
            first = sender.get();
        EXPECT_EQ(sender.get(), first);  // the same endpoint, updated
    }

    // A destination that cannot be written is refused before anything is sent.
    uint64_t sent = 9;
    // 70000 does not fit a 16-bit port, whose highest value is 65535. The endpoint can still be
    // made, and the refusal comes from sendTo.
    KSmartPtr<KSocketEndpoint> badPort = loopback(family, 70000);
    EXPECT_EQ(socket->sendTo("x", 1, &sent, badPort), KResultInvalidArguments);
}

// The last argument names the instances, so test names end in /IPv4 and /IPv6 instead of an index.
INSTANTIATE_TEST_SUITE_P(Loopback, KSocketFamilyTest,
                         ::testing::Values(KSocketAddressFamilyIPv4, KSocketAddressFamilyIPv6),
                         [](const ::testing::TestParamInfo<int32_t>& row) {
                             return std::string(row.param == KSocketAddressFamilyIPv4 ? "IPv4" : "IPv6");
                         });

TEST(KSocketTest, UnixDomainEchoAndPathsThatDoNotFit) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    const std::string path = directory.path("echo.sock");
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::unixEcho(), {path}));

    KSmartPtr<KSocket> socket = KSocket::unixSocket();
    const KResult connected = socket->connectWithTimeout(KSocketEndpoint::endpointWithUnixPath(str(path.c_str())), 5);
    ASSERT_EQ(connected, 0);
    ASSERT_EQ(sendAll(socket, "over a path"), 0);
    EXPECT_EQ(receiveAll(socket, 11, 5), "over a path");
    // The description of a path endpoint is the path itself, without a port.
    EXPECT_EQ(text(socket->peerAddress()->description()), path);

    // Cut to 107 bytes the path would name another socket: it is refused instead.
    const std::string tooLong = directory.path(std::string(150, 'x'));
    // The file name alone has 150 characters, so the path is too long whatever the temporary
    // directory is called. Making the endpoint works; connect and bind refuse it with an overflow,
    // and the factory that binds turns the failure into null.
    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithUnixPath(str(tooLong.c_str()));
    KSmartPtr<KSocket> other = KSocket::unixSocket();
    EXPECT_EQ(other->connect(endpoint), KResultOverflow);
    EXPECT_EQ(other->bind(endpoint), KResultOverflow);
    EXPECT_EQ(KSocket::tcpSocketBoundToEndpoint(endpoint, true), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Listening and accepting

TEST(KSocketTest, WaitsOnAQuietListenerTimeOut) {
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    ASSERT_NE(listener, nullptr);
    // The factory returns a plain KSocket, and the calls for listening and accepting are reached
    // through this query on the same object. The listener variable has to stay alive while server
    // is used.
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    ASSERT_EQ(server->listen(4), 0);

    double start = PythonPeer::now();
    // The two waits name the same event differently: a poll that runs out answers "no data", while
    // acceptWithTimeout answers with a time-out.
    EXPECT_EQ(listener->pollReadWithTimeout(0.2), KResultNoData);
    // The bound is a little under the 0.2 s asked for, to leave room for timer rounding, and still
    // shows that the call did wait.
    EXPECT_GE(PythonPeer::now() - start, 0.15);
    KSmartPtr<KSocket> accepted;
    start = PythonPeer::now();
    EXPECT_EQ(server->acceptWithTimeout(&accepted, 0.2), KResultTimeout);
    EXPECT_GE(PythonPeer::now() - start, 0.15);
    EXPECT_EQ(accepted, nullptr);
    // A timed-out wait leaves the socket usable.
    EXPECT_EQ(listener->pollReadWithTimeout(0), KResultNoData);
}

TEST(KSocketTest, AnAcceptedIPv6ConnectionKnowsItsPeer) {
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv6, 0), true);
    ASSERT_NE(listener, nullptr);
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    ASSERT_EQ(server->listen(4), 0);
    // Known only now, since the listener was bound to port 0.
    const int64_t port = listener->localAddress()->port();

    PythonPeer client;
    // The system completes the connection from the listen queue, so the script can connect and
    // send before accept is called here. It prints its own local port, which the accepted socket
    // must report as its peer's port, and then sleeps to keep the connection open.
    ASSERT_TRUE(client.start(R"PY(
import socket, sys, time
c = socket.create_connection(('::1', int(sys.argv[1])))
print(c.getsockname()[1], flush=True)
c.sendall(b'from the client')
time.sleep(30)
)PY",
                             {std::to_string(port)}));

    KSmartPtr<KSocket> accepted;
    ASSERT_EQ(server->acceptWithTimeout(&accepted, 5), 0);
    ASSERT_NE(accepted, nullptr);
    KSmartPtr<KSocketEndpoint> peerEndpoint = accepted->peerAddress();
    ASSERT_NE(peerEndpoint, nullptr);
    EXPECT_EQ(peerEndpoint->address()->family(), KSocketAddressFamilyIPv6);
    EXPECT_TRUE(peerEndpoint->address()->isLoopback());
    EXPECT_EQ(peerEndpoint->port(), client.port());
    // An accepted socket must be non-blocking like a created one; receiveAll below would otherwise
    // hang in a read instead of polling.
    EXPECT_TRUE(fcntl(accepted->descriptor(), F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(receiveAll(accepted, 15, 5), "from the client");
}

// ---------------------------------------------------------------------------------------------
// Time-outs and cancellation

TEST(KSocketTest, ATimedConnectToAFullBacklogTimesOut) {
    // A listener that never accepts holds one connection in its queue; the system drops the
    // SYNs of the next ones, so their connects hear nothing at all.
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(kQueryClass<KServerSocket>(listener)->listen(0), 0);
    KSmartPtr<KSocketEndpoint> target = loopback(KSocketAddressFamilyIPv4, listener->localAddress()->port());
    // Holds the connecting sockets open for the rest of the test. Letting them go early could free
    // the place in the queue that has to stay taken.
    std::vector<KSmartPtr<KSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        KSmartPtr<KSocket> filler = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        // The result is ignored on purpose: the first fillers may connect, the later ones run into
        // their 0.3 s limit, and either outcome helps to fill the queue.
        filler->connectWithTimeout(target, 0.3);
        fillers.push_back(filler);
    }

    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    const double start = PythonPeer::now();
    EXPECT_EQ(socket->connectWithTimeout(target, 0.4), KResultTimeout);
    EXPECT_GE(PythonPeer::now() - start, 0.3);
}

TEST(KSocketTest, ConnectToAClosedLoopbackPortIsRefused) {
    // Finds a port that nobody listens on: the system picks a free one, its number is noted, and
    // the socket is closed again. Loopback answers a connect to it with a refusal at once, well
    // inside the 5 s.
    KSmartPtr<KSocket> placeholder = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    const int64_t port = placeholder->localAddress()->port();
    placeholder->close();
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    EXPECT_EQ(socket->connectWithTimeout(loopback(KSocketAddressFamilyIPv4, port), 5), KResultConnectionRefused);
}

// The waiter of the cases below, on a thread of its own.
struct Waiter {
    // Set last, after result and endedAt. A thread that has seen it true may therefore read
    // endedAt, which is not atomic itself.
    std::atomic<bool> done{false};
    // Starts nonzero, so a body that has not returned cannot pass for a success.
    std::atomic<KResult> result{1};
    double endedAt = 0;
    std::thread thread;

    template <class F>
    void start(F body) {
        // The body is copied into the thread, so a temporary lambda may be passed. Whatever the
        // lambda captures by reference must outlive the thread.
        thread = std::thread([this, body] {
            result = body();
            endedAt = PythonPeer::now();
            done = true;
        });
    }
    // Joins even when a failed ASSERT leaves the test early, because destroying a joinable
    // std::thread ends the process. Declare a Waiter after the variables its body refers to, so
    // that it is destroyed, and the thread finished, before they are.
    ~Waiter() {
        if (thread.joinable())
            thread.join();
    }
};

TEST(KSocketTest, ClosingFromAnotherThreadEndsALongWaitAtOnce) {
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::tcpEcho(), {"127.0.0.1"}));

    // Two different ways to be stuck: a poll with a time limit of its own, and a receive that
    // blocks in the system.
    struct Case {
        const char* name;
        std::function<KResult(KSocket*)> wait;
    } cases[] = {
        {"pollRead", [](KSocket* s) { return s->pollReadWithTimeout(30); }},
        {"blockingReceive",
         [](KSocket* s) {
             // Sockets start out non-blocking; without this the receive would return "no data"
             // straight away and there would be no wait to end.
             s->setBlocking(true);
             char buffer[8];
             uint64_t length = 0;
             return s->receiveFrom(buffer, sizeof buffer, &length, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        ASSERT_EQ(socket->connectWithTimeout(loopback(KSocketAddressFamilyIPv4, peer.port()), 5), 0);
        Waiter waiter;
        waiter.start([&] { return c.wait(socket); });
        // Gives the thread time to get into its wait. The check after it makes sure that the call
        // had not already returned before the close.
        usleep(100 * 1000);
        EXPECT_FALSE(waiter.done);
        const double closedAt = PythonPeer::now();
        socket->close();
        // Half the waits' own 30 s: only the close can have ended them by then.
        const double deadline = closedAt + 15.0;
        while (!waiter.done && PythonPeer::now() < deadline)
            usleep(1000);
        ASSERT_TRUE(waiter.done);
        EXPECT_EQ(waiter.result.load(), KResultCancelled);
        EXPECT_LT(waiter.endedAt - closedAt, 15.0);
        // A wait begun after the close is told "not ready"; "cancelled" is for the one that was
        // under way when the close came.
        EXPECT_EQ(socket->pollReadWithTimeout(1), KResultNotReady);
    }
}

TEST(KSocketTest, ClosingAListenerEndsAnAcceptWait) {
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    ASSERT_EQ(server->listen(4), 0);
    Waiter waiter;
    // The accepted pointer lives on the waiter's thread, so the test thread shares nothing with it
    // but the listener.
    waiter.start([&] {
        KSmartPtr<KSocket> accepted;
        return server->acceptWithTimeout(&accepted, 30);
    });
    usleep(50 * 1000);
    listener->close();
    const double deadline = PythonPeer::now() + 15.0;
    while (!waiter.done && PythonPeer::now() < deadline)
        usleep(1000);
    ASSERT_TRUE(waiter.done);
    EXPECT_EQ(waiter.result.load(), KResultCancelled);
}

TEST(KSocketTest, ACloseRacingAReceiveNeverHandsItAnotherSocketsDescriptor) {
    // The receiver spins on a socket that another thread closes; right after the close a new
    // socket that has a datagram waiting is opened, and it would get the same descriptor number
    // if the old one were closed under the receiver. The receiver must end with the close,
    // never with the other socket's datagram.
    KSmartPtr<KSocket> sender = KSocket::udpSocket(KSocketAddressFamilyIPv4, false);
    // Counts the rounds in which the new socket got the old number. At least one is required at
    // the end, since without any reuse the rounds would not have tried the case in question.
    int reused = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        KSmartPtr<KSocket> closing = KSocket::udpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), false);
        ASSERT_NE(closing, nullptr);
        const int oldDescriptor = closing->descriptor();
        // Set before each receive, so the close below cannot come before the receiver has entered
        // its loop.
        std::atomic<bool> spinning{false};
        Waiter waiter;
        waiter.start([&] {
            char buffer[16];
            for (;;) {
                uint64_t length = 0;
                spinning = true;
                const KResult r = closing->receiveFrom(buffer, sizeof buffer, &length, nullptr);
                // "No data" means the socket is still open and empty, so the loop goes on. Any
                // other result ends it, including a 0 for a datagram, which the check after the
                // join then rejects.
                if (r != KResultNoData)
                    return r;
            }
        });
        while (!spinning)
            std::this_thread::yield();
        closing->close();
        // Opened directly after the close because the system hands out the lowest free descriptor
        // number, which is then likely to be the one just given up.
        KSmartPtr<KSocket> fresh = KSocket::udpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), false);
        ASSERT_NE(fresh, nullptr);
        // The comparison adds 1 or 0.
        reused += fresh->descriptor() == oldDescriptor;
        uint64_t sent = 0;
        ASSERT_EQ(sender->sendTo("stray", 5, &sent, fresh->localAddress()), 0);
        // Joined by hand so that the result is final before it is checked; the destructor then
        // finds nothing left to join.
        waiter.thread.join();
        EXPECT_TRUE(waiter.result == -3 || waiter.result == -120) << waiter.result;
    }
    // The number does come back once no call holds it any more.
    EXPECT_GT(reused, 0);
}

// ---------------------------------------------------------------------------------------------
// Options

TEST(KSocketTest, OptionsReadBackAsSet) {
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::tcpEcho(), {"127.0.0.1"}));
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    ASSERT_EQ(socket->connectWithTimeout(loopback(KSocketAddressFamilyIPv4, peer.port()), 5), 0);

    // Preset to true so that the false read back must come from the getter. It is set to true by
    // the setter afterwards, which is called twice to show that repeating it is no error.
    bool noDelay = true;
    ASSERT_EQ(socket->noDelay(&noDelay), 0);
    EXPECT_FALSE(noDelay);
    EXPECT_EQ(socket->setNoDelay(), 0);
    EXPECT_EQ(socket->setNoDelay(), 0);
    ASSERT_EQ(socket->noDelay(&noDelay), 0);
    EXPECT_TRUE(noDelay);

    EXPECT_EQ(socket->setKeepAlive(true), 0);
    EXPECT_TRUE(socket->isKeepAlive());
    EXPECT_EQ(socket->setKeepAliveIdle(45), 0);
    EXPECT_EQ(socket->keepAliveIdle(), 45);
    EXPECT_EQ(socket->setKeepAliveInterval(7), 0);
    EXPECT_EQ(socket->keepAliveInterval(), 7);
    EXPECT_EQ(socket->setKeepAliveCount(3), 0);
    EXPECT_EQ(socket->keepAliveCount(), 3);

    // The system doubles buffer sizes, and what is read back is what counts.
    EXPECT_EQ(socket->setReceiveBufferSize(65536), -1);
    // 65536 asked for, 131072 read back.
    EXPECT_EQ(socket->receiveBufferSize(), 131072);
    EXPECT_GT(socket->sendBufferSize(), 0);

    EXPECT_EQ(socket->setTTL(17), 0);
    long long ttl = 0;
    EXPECT_EQ(socket->ttl(&ttl), 0);
    EXPECT_EQ(ttl, 17);
    // A null output pointer is accepted, and the call still reports success.
    EXPECT_EQ(socket->ttl(nullptr), 0);

    EXPECT_EQ(socket->setReceiveTimeout(1.25), 0);
    // Read as a timeval, which optionOf cannot do. 1.25 s splits into 1 s and 250000 microseconds,
    // and the tolerance of 4000 allows for the system rounding to its clock ticks.
    timeval tv = {};
    socklen_t size = sizeof tv;
    ASSERT_EQ(getsockopt(socket->descriptor(), SOL_SOCKET, SO_RCVTIMEO, &tv, &size), 0);
    EXPECT_EQ(tv.tv_sec, 1);
    EXPECT_NEAR(double(tv.tv_usec), 250000.0, 4000.0);
    EXPECT_EQ(socket->setSendTimeout(0.5), 0);

    EXPECT_EQ(socket->pendingOutputBytes(), 0);
    EXPECT_EQ(socket->reservedHandle(), -1);
    EXPECT_EQ(socket->reservedOperation(), KResultNotImplemented);
    EXPECT_GT(socket->receiveLowWatermark(), 0);
    EXPECT_EQ(socket->readWaitHandle(), socket->descriptor());

    // Checked through the descriptor's own flags in both directions, so the object's idea of its
    // mode cannot hide a flag that was not changed.
    EXPECT_EQ(socket->setBlocking(true), 0);
    EXPECT_FALSE(fcntl(socket->descriptor(), F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(socket->setBlocking(false), 0);
    EXPECT_TRUE(fcntl(socket->descriptor(), F_GETFL) & O_NONBLOCK);

    KSmartPtr<KSocket> udp = KSocket::udpSocket(KSocketAddressFamilyIPv4, false);
    EXPECT_EQ(udp->setBroadcast(true), 0);
    EXPECT_EQ(optionOf(udp, SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_EQ(udp->setMulticastTTL(4), 0);
}

TEST(KSocketTest, ADetachedDescriptorOutlivesCloseAndDestruction) {
    // Declared outside the block because the number is needed after the socket object is gone.
    int descriptor;
    {
        KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        descriptor = socket->descriptor();
        // Must come before close: from here on the object no longer closes the descriptor, though
        // after close it still reports -1 for itself.
        EXPECT_EQ(socket->detachDescriptor(), 0);
        socket->close();
        EXPECT_EQ(socket->descriptor(), -1);
    }
    // 0 means the descriptor is open with no descriptor flags set; a closed one would give -1.
    EXPECT_EQ(fcntl(descriptor, F_GETFD), 0);
    // Wraps the same number in a new object and asks for its type, to show that it still is the
    // stream socket. The temporary lives until the end of the full expression, so the descriptor
    // is held during the query.
    EXPECT_EQ(optionOf(kNew<KSocketPosix>(descriptor, IPPROTO_TCP), SOL_SOCKET, SO_TYPE), SOCK_STREAM);
}

// ---------------------------------------------------------------------------------------------
// Asynchronous connect and accept on a run loop

K_CLASS_STATICS(SocketProbe);
// Target of the connect and accept selectors. The callbacks arrive on the loop's thread while the
// test reads from its own, so events and sockets are touched under the mutex. The tests also use
// its retain count to see whether a selector has been let go.
class SocketProbe : public KInherits<KObject, SocketProbe_statics::typeNameVal> {
public:
    void connected(KSocket* socket, KResult result) { record("connect", result, nullptr); }
    // Records first and registers again afterwards, because one acceptAsync reports one
    // connection. After an error it does not register again, which keeps a failing listener from
    // reporting in a loop.
    void accepted(KSocket* listener, KResult result, KSocket* socket) {
        record("accept", result, socket);
        if (rearm && result == 0)
            kQueryClass<KServerSocket>(static_cast<KObject*>(listener))->acceptAsync(loop, acceptSelector, nullptr);
    }
    // Turns a callback into text such as "accept 0". An accepted socket is also stored in a smart
    // pointer, so that it stays open after the callback has returned; connect passes null here.
    void record(const char* what, KResult result, KSocket* socket) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::string(what) + " " + std::to_string(result));
        if (socket)
            sockets.push_back(socket);
        changed.notify_all();
    }
    // Returns at once if enough events are already there, so a callback that came before the wait
    // is not missed. False means the time ran out first.
    bool waitForEvents(size_t count, double timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(timeout), [&] { return events.size() >= count; });
    }
    // Returns a copy, so the caller can compare it without holding the lock.
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

    // Atomic because the test clears it while the loop's thread may be reading it in a callback.
    std::atomic<bool> rearm{false};
    // Not owned; the fixture holds the loop for the length of the test.
    KRunLoop* loop = nullptr;
    // Kept so that the same selector can be registered again. It holds the probe in turn, so the
    // test that sets it must clear it at the end or the two keep each other alive.
    KSmartPtr<KSocketAcceptSelector> acceptSelector;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<KSmartPtr<KSocket>> sockets;
};

class KSocketRunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = KIOLoop::ioLoop();
        ASSERT_NE(loop, nullptr);
        // Keeps the loop busy until the test stops it.
        thread = std::thread([this] { loop->runUntilStopped(); });
    }
    // The stop has to come before the join, as the thread runs the loop until it is told to stop.
    // The loop itself is released later, with the fixture, when no thread uses it any more.
    void TearDown() override {
        loop->stop();
        thread.join();
    }

    KSmartPtr<KIOLoop> loop;
    std::thread thread;
};

TEST_F(KSocketRunLoopTest, AcceptAsyncReportsEachConnectionOnce) {
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    ASSERT_EQ(server->listen(8), 0);
    KSmartPtr<SocketProbe> probe = kNew<SocketProbe>();
    KSmartPtr<SocketProbe> ignored = kNew<SocketProbe>();
    // The three fields are filled in before the first acceptAsync, because a callback on the
    // loop's thread may read them from then on.
    probe->rearm = true;
    probe->loop = loop;
    probe->acceptSelector = kSelector(probe.get(), &SocketProbe::accepted);
    ASSERT_EQ(server->acceptAsync(loop, probe->acceptSelector, nullptr), 0);
    // A second call while one is pending keeps the first selector.
    ASSERT_EQ(server->acceptAsync(loop, kSelector(ignored.get(), &SocketProbe::accepted), nullptr), 0);

    PythonPeer clients;
    // Makes three connections 50 ms apart and keeps them in a list, so that none is closed while
    // the test looks at the accepted sockets.
    ASSERT_TRUE(clients.start(R"PY(
import socket, sys, time
print('start', flush=True)
held = []
for i in range(3):
    held.append(socket.create_connection(('127.0.0.1', int(sys.argv[1]))))
    time.sleep(0.05)
print('done', flush=True)
time.sleep(30)
)PY",
                              {std::to_string(listener->localAddress()->port())}));
    std::string line;
    ASSERT_TRUE(clients.readLine(&line, 10));
    ASSERT_TRUE(probe->waitForEvents(3, 10));
    usleep(200 * 1000);  // time for a duplicate report to show
    // Compared as a whole list, so a fourth report fails the test just like a missing one.
    EXPECT_EQ(probe->snapshot(), (std::vector<std::string>{"accept 0", "accept 0", "accept 0"}));
    EXPECT_TRUE(ignored->snapshot().empty());
    {
        // The loop is still running and the listener still registered, so the list is read under
        // the lock even now.
        std::lock_guard<std::mutex> lock(probe->mutex);
        ASSERT_EQ(probe->sockets.size(), 3u);
        for (KSocket* accepted : probe->sockets) {
            ASSERT_NE(accepted, nullptr);
            EXPECT_TRUE(accepted->peerAddress()->address()->isLoopback());
        }
    }
    // The listener is registered for the next connection; taking that out ends the cycle
    // between the loop and the listener.
    probe->rearm = false;
    // Called after rearm is cleared, so that later callbacks do not register the listener again.
    server->cancelAccept();
    EXPECT_EQ(loop->sourceCount(), 0u);
    // Breaks the cycle between the probe and its selector.
    probe->acceptSelector = nullptr;
}

TEST_F(KSocketRunLoopTest, ConnectAsyncReportsOnceOrAnswersAtOnce) {
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::tcpEcho(), {"127.0.0.1"}));
    KSmartPtr<SocketProbe> probe = kNew<SocketProbe>();

    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    const KResult started = socket->connectAsync(loop, loopback(KSocketAddressFamilyIPv4, peer.port()),
                                                 kSelector(probe.get(), &SocketProbe::connected), nullptr);
    // The connect may be pending, -101, and then reports through the selector, or may be done
    // already, 0, and then there is no event to wait for. Both are valid, and which one comes is
    // up to the system.
    ASSERT_TRUE(started == -101 || started == 0) << started;
    if (started == -101) {
        ASSERT_TRUE(probe->waitForEvents(1, 5));
        EXPECT_EQ(probe->snapshot(), std::vector<std::string>{"connect 0"});
    }
    ASSERT_EQ(sendAll(socket, "async"), 0);
    EXPECT_EQ(receiveAll(socket, 5, 5), "async");

    // A refused connect reports an error (or fails at once).
    KSmartPtr<KSocket> closedPort = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    // The same trick as in the blocking test: note a free port and close its socket, so that
    // nothing listens there.
    const int64_t port = closedPort->localAddress()->port();
    closedPort->close();
    KSmartPtr<SocketProbe> refused = kNew<SocketProbe>();
    KSmartPtr<KSocket> other = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    const KResult r = other->connectAsync(loop, loopback(KSocketAddressFamilyIPv4, port),
                                          kSelector(refused.get(), &SocketProbe::connected), "test connect");
    if (r == -101) {
        ASSERT_TRUE(refused->waitForEvents(1, 5));
        // The two ways of failing differ in their code: the callback reports -1, while a failure
        // within the call itself gives the refused result.
        EXPECT_EQ(refused->snapshot(), std::vector<std::string>{"connect -1"});
    } else {
        EXPECT_EQ(r, KResultConnectionRefused);
    }
    usleep(100 * 1000);
    // Checked after a pause, so that a second report, or one that follows an immediate failure,
    // has time to show.
    EXPECT_EQ(refused->snapshot().size(), r == -101 ? 1u : 0u);
    EXPECT_EQ(loop->sourceCount(), 0u);
}

TEST_F(KSocketRunLoopTest, AnAsyncConnectThatSucceedsAtOnceIsReportedOnlyByItsResult) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    const std::string path = directory.path("async.sock");
    PythonPeer peer;
    ASSERT_TRUE(peer.start(peer_scripts::unixEcho(), {path}));
    KSmartPtr<SocketProbe> probe = kNew<SocketProbe>();
    KSmartPtr<KSocket> socket = KSocket::unixSocket();
    // A connect to a local path can complete within the call, which is the case wanted here. The
    // pending answer is accepted too, and the expected number of events below follows from it.
    const KResult started = socket->connectAsync(loop, KSocketEndpoint::endpointWithUnixPath(str(path.c_str())),
                                                 kSelector(probe.get(), &SocketProbe::connected), nullptr);
    ASSERT_TRUE(started == 0 || started == -101) << started;
    ASSERT_EQ(sendAll(socket, "local"), 0);
    EXPECT_EQ(receiveAll(socket, 5, 5), "local");
    usleep(100 * 1000);
    EXPECT_EQ(probe->snapshot().size(), started == 0 ? 0u : 1u);
    // One reference is the test's own pointer, so the selector that held the probe is gone,
    // whether or not it was ever called.
    EXPECT_EQ(probe->retainCount(), 1);
    EXPECT_EQ(loop->sourceCount(), 0u);
}

TEST_F(KSocketRunLoopTest, ACancelledOrClosedAsyncConnectNeverReports) {
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    ASSERT_EQ(kQueryClass<KServerSocket>(listener)->listen(0), 0);
    KSmartPtr<KSocketEndpoint> target = loopback(KSocketAddressFamilyIPv4, listener->localAddress()->port());
    std::vector<KSmartPtr<KSocket>> fillers;
    // Fills the listen queue so that the connects below stay pending. Against a free queue they
    // could finish before the test gets to cancel them.
    for (int i = 0; i < 3; ++i) {
        KSmartPtr<KSocket> filler = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        filler->connectWithTimeout(target, 0.3);
        fillers.push_back(filler);
    }

    KSmartPtr<SocketProbe> probe = kNew<SocketProbe>();
    KSmartPtr<KSocket> cancelled = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    KSmartPtr<KSocket> closed = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    // Two pending connects share one probe: one is ended by cancelConnect, the other by close, and
    // neither may leave a trace.
    ASSERT_EQ(cancelled->connectAsync(loop, target, kSelector(probe.get(), &SocketProbe::connected), nullptr),
              KResultInProgress);
    ASSERT_EQ(closed->connectAsync(loop, target, kSelector(probe.get(), &SocketProbe::connected), nullptr),
              KResultInProgress);
    // One source in the loop for each pending connect.
    EXPECT_EQ(loop->sourceCount(), 2u);
    const int32_t before = probe->retainCount();
    EXPECT_GT(before, 1);  // held for the pending selectors
    cancelled->cancelConnect();
    closed->close();
    EXPECT_EQ(loop->sourceCount(), 0u);
    // Checked without a pause: both calls must have dropped their selectors by the time they
    // return, and not at some later turn of the loop.
    EXPECT_EQ(probe->retainCount(), 1);
    // Leaves time for a late callback to arrive before the event list is taken as empty.
    usleep(200 * 1000);
    EXPECT_TRUE(probe->snapshot().empty());
}

TEST_F(KSocketRunLoopTest, ClosingAListenerTakesItsPendingAcceptOut) {
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(loopback(KSocketAddressFamilyIPv4, 0), true);
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    ASSERT_EQ(server->listen(4), 0);
    KSmartPtr<SocketProbe> probe = kNew<SocketProbe>();
    // No client connects in this test, so the registration stays pending until the close.
    ASSERT_EQ(server->acceptAsync(loop, kSelector(probe.get(), &SocketProbe::accepted), "test accept"), 0);
    EXPECT_EQ(loop->sourceCount(), 1u);
    listener->close();
    // The close alone has to take the source out; cancelAccept is not called here. The selector's
    // hold on the probe must be gone as well, with no report made.
    EXPECT_EQ(loop->sourceCount(), 0u);
    EXPECT_EQ(probe->retainCount(), 1);
    EXPECT_TRUE(probe->snapshot().empty());
}

}  // namespace
