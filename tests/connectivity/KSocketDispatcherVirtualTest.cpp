// Virtual sockets: two dispatchers over one loopback TCP connection (listen, connect, accept,
// data both ways, close, refusals), and one dispatcher against frames the test writes and reads
// itself (ids, unknown frame types, error frames, duplicate ids, full backlogs, data for a socket
// the application let go of).
#include "KSocketDispatcherVirtual.h"
#include "../KeFoundation/LoopbackPair.h"

#include "core/KData.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "net/KSocketPosix.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using loopback::TcpPair;
using loopback::waitFor;

namespace {

KSmartPtr<KSocketEndpoint> port(int64_t value) {
    return KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), value);
}

KSmartPtr<KSocketDispatcherVirtual> dispatcherOver(KSocket* socket) {
    KSmartPtr<KSocketDispatcherVirtual> d = KSocketDispatcherVirtual::dispatcherWithStreams(
        KSocketInputStream::inputStreamWithSocket(socket), KSocketOutputStream::outputStreamWithSocket(socket));
    d->startReader();
    return d;
}

// The wire's 16-bit fields are little-endian on every host.
std::string le16(uint16_t value) { return {char(value & 0xff), char(value >> 8)}; }

std::string frame(uint8_t type, uint16_t id, const std::string& payload = "") {
    return std::string(1, char(type)) + le16(id) + le16(uint16_t(payload.size())) + payload;
}

std::string portPayload(uint16_t value) { return le16(value); }

// Everything a virtual socket gives until its end (or the time is up).
std::string readAll(KSocket* socket, size_t expected, double seconds = 10) {
    std::string out;
    char chunk[8192];
    const double deadline = loopback::now() + seconds;
    while (loopback::now() < deadline) {
        uint64_t n = 0;
        const KResult r = socket->receiveFrom(chunk, sizeof chunk, &n, nullptr);
        if (r == KResultOK) {
            out.append(chunk, n);
            if (out.size() >= expected && expected > 0)
                break;
            continue;
        }
        if (r != KResultNoData)
            break;
        socket->pollReadWithTimeout(0.05);
    }
    return out;
}

void writeAll(KSocket* socket, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        uint64_t n = 0;
        const KResult r = socket->sendTo(bytes.data() + done, bytes.size() - done, &n, nullptr);
        if (r == KResultInProgress) {
            socket->pollWriteWithTimeout(0.05);
            continue;
        }
        ASSERT_EQ(r, KResultOK);
        done += n;
    }
}

struct DispatcherPair {
    TcpPair tcp;
    KSmartPtr<KSocket> other;
    KSmartPtr<KSocketDispatcherVirtual> a, b;
    DispatcherPair() {
        other = KSmartPtr<KSocket>(new KSocketPosix(tcp.peer, 0));
        tcp.peer = -1;
        a = dispatcherOver(tcp.socket);
        b = dispatcherOver(other);
    }
    ~DispatcherPair() {
        a->cancel();
        b->cancel();
    }
};

// One dispatcher; the test is the peer and speaks frames on the raw descriptor.
struct RawPeer {
    TcpPair tcp;
    KSmartPtr<KSocketDispatcherVirtual> d;
    RawPeer() { d = dispatcherOver(tcp.socket); }
    ~RawPeer() { d->cancel(); }
    std::string next() {
        std::string head = tcp.receive(5, 5);
        if (head.size() != 5)
            return "";
        const uint16_t length = uint16_t(uint8_t(head[3]) | uint8_t(head[4]) << 8);
        return head + tcp.receive(length, 5);
    }
};

}  // namespace

TEST(KSocketDispatcherVirtual, ConnectAcceptCarryDataBothWaysAndClose) {
    DispatcherPair pair;
    KSmartPtr<KSocketVirtual> listener = pair.a->openSocket();
    ASSERT_EQ(listener->bind(port(7)), KResultOK);
    ASSERT_EQ(listener->listen(-1), KResultOK);
    KSmartPtr<KSocketVirtual> client = pair.b->openSocket();
    ASSERT_EQ(client->connect(port(7)), KResultInProgress);
    EXPECT_EQ(listener->pollReadWithTimeout(5), KResultOK) << "the request is queued";
    KSmartPtr<KSocket> served;
    ASSERT_EQ(listener->accept(&served), KResultOK);
    ASSERT_TRUE(served);
    EXPECT_EQ(client->pollConnectWithTimeout(5), KResultOK);
    EXPECT_EQ(client->localAddress()->port(), 1) << "the first connection id is 1";
    EXPECT_EQ(served->peerAddress()->port(), 1);
    EXPECT_EQ(served->localAddress()->port(), 7);

    // More than both receive buffers and the output buffer, in both directions at once.
    std::string up(400000, '\0'), down(300000, '\0');
    for (size_t i = 0; i < up.size(); ++i)
        up[i] = char(i * 7 + i / 251);
    for (size_t i = 0; i < down.size(); ++i)
        down[i] = char(i * 13 + 1);
    std::string gotUp, gotDown;
    std::thread reader([&] { gotUp = readAll(served, up.size()); });
    std::thread writer([&] { writeAll(served, down); });
    writeAll(client, up);
    gotDown = readAll(client, down.size());
    reader.join();
    writer.join();
    EXPECT_TRUE(gotUp == up) << gotUp.size();
    EXPECT_TRUE(gotDown == down) << gotDown.size();

    // The peer lets go: its buffered bytes still come, then the end.
    writeAll(client, "last words");
    client = nullptr;
    EXPECT_EQ(readAll(served, 0, 2), "last words");
    EXPECT_EQ(served->pollReadWithTimeout(1), KResultEndOfStream);
    EXPECT_EQ(static_cast<KSocketVirtual*>(served.get())->pollStatus(1), 8u);
}

TEST(KSocketDispatcherVirtual, RefusalsAndPortsInUse) {
    DispatcherPair pair;
    KSmartPtr<KSocketVirtual> nobody = pair.b->openSocket();
    ASSERT_EQ(nobody->connect(port(9)), KResultInProgress);
    EXPECT_EQ(nobody->pollConnectWithTimeout(5), KResultConnectionRefused);
    EXPECT_EQ(nobody->connect(port(9)), KResultFail) << "only an idle socket connects";

    KSmartPtr<KSocketVirtual> first = pair.a->openSocket();
    ASSERT_EQ(first->bind(port(5)), KResultOK);
    EXPECT_EQ(first->bind(port(5)), KResultSocketAddressInUse);
    EXPECT_EQ(pair.a->openSocket()->bind(port(5)), KResultSocketAddressInUse);

    pair.a->cancel();
    EXPECT_EQ(pair.a->openSocket(), nullptr);
    EXPECT_EQ(first->pollReadWithTimeout(0), KResultCancelled);
    EXPECT_EQ(first->bind(port(6)), KResultEndOfStream);
}

TEST(KSocketDispatcherVirtual, UnknownFramesAreSkippedWholeAndErrorsStayWithTheirConnection) {
    RawPeer peer;
    KSmartPtr<KSocketVirtual> listener = peer.d->openSocket();
    ASSERT_EQ(listener->bind(port(3)), KResultOK);
    ASSERT_EQ(listener->listen(-1), KResultOK);

    // Two connections from the peer, ids 40 and 41.
    peer.tcp.send(frame(KVirtualFrameConnect, 40, portPayload(3)) + frame(KVirtualFrameConnect, 41, portPayload(3)));
    KSmartPtr<KSocket> s40, s41;
    ASSERT_EQ(listener->pollReadWithTimeout(5), KResultOK);
    ASSERT_EQ(listener->accept(&s40), KResultOK);
    ASSERT_TRUE(waitFor([&] { return listener->accept(&s41) == KResultOK; }, 30));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameAccept, 40));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameAccept, 41));

    // A frame type this side does not know, with a payload that looks like frames: skipped whole.
    const std::string disguised = frame(KVirtualFrameData, 40, "WRONG");
    peer.tcp.send(frame(9, 40, disguised) + frame(KVirtualFrameData, 40, "right"));
    EXPECT_EQ(readAll(s40, 5, 5), "right");

    // A duplicate id is refused, and the live connection of that id goes on.
    peer.tcp.send(frame(KVirtualFrameConnect, 41, portPayload(3)));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameReject, 41));

    // An error frame ends only the connection it names.
    peer.tcp.send(frame(KVirtualFrameError, 41));
    EXPECT_TRUE(waitFor([&] { return s41->pollReadWithTimeout(0) == KResultFail; }, 30));
    peer.tcp.send(frame(KVirtualFrameData, 40, "still"));
    EXPECT_EQ(readAll(s40, 5, 5), "still");

    // A malformed connect is rejected, and so is one beyond a full backlog.
    peer.tcp.send(frame(KVirtualFrameConnect, 50, "x"));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameReject, 50));
    KSmartPtr<KSocketVirtual> narrow = peer.d->openSocket();
    ASSERT_EQ(narrow->bind(port(4)), KResultOK);
    ASSERT_EQ(narrow->listen(0), KResultOK);
    peer.tcp.send(frame(KVirtualFrameConnect, 51, portPayload(4)));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameReject, 51));

    // Data for a socket the application closed ends that connection alone.
    s40->close();
    peer.tcp.send(frame(KVirtualFrameData, 40, "late"));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameDisconnect, 40));

    // Frames for no connection are answered with an error frame; a stray disconnect only logged.
    peer.tcp.send(frame(KVirtualFrameDisconnect, 77) + frame(KVirtualFrameData, 77, "?") +
                  frame(KVirtualFrameAccept, 78));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameError, 77));
    EXPECT_EQ(peer.next(), frame(KVirtualFrameError, 78));

    // This side's own connects get fresh ids, never one a live connection uses.
    KSmartPtr<KSocketVirtual> out1 = peer.d->openSocket();
    ASSERT_EQ(out1->connect(port(8)), KResultInProgress);
    EXPECT_EQ(peer.next(), std::string("\x00\x01\x00\x02\x00\x08\x00", 7)) << "type, id, length, port: little-endian";
    peer.tcp.send(frame(KVirtualFrameAccept, 1));
    EXPECT_EQ(out1->pollConnectWithTimeout(5), KResultOK);
    EXPECT_TRUE(listener->pollReadWithTimeout(0) == KResultNoData) << "the listener is untouched";
}

TEST(KSocketDispatcherVirtual, TheTransportFailingFailsEverySocket) {
    RawPeer peer;
    KSmartPtr<KSocketVirtual> a = peer.d->openSocket();
    ASSERT_EQ(a->connect(port(1)), KResultInProgress);
    EXPECT_EQ(peer.next(), frame(KVirtualFrameConnect, 1, portPayload(1)));
    peer.tcp.send(frame(KVirtualFrameAccept, 1));
    ASSERT_EQ(a->pollConnectWithTimeout(5), KResultOK);
    peer.tcp.closePeer();
    EXPECT_TRUE(waitFor(
        [&] {
            KResult r = a->pollReadWithTimeout(0);
            return r != KResultNoData && r != KResultOK;
        },
        5));
    uint64_t n = 0;
    char c;
    EXPECT_NE(a->receiveFrom(&c, 1, &n, nullptr), KResultOK);
}
