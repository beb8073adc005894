#include "RFBNetworkSource.h"

#include "../KeFoundation/PythonPeer.h"
#include "../KeFoundation/ScriptedInputStream.h"

#include "core/KString.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"

#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tests' server: it takes one connection on a port of its own, which it prints first; the body
// runs with that connection as c.
std::string oneConnectionServer(const char* body) {
    return std::string("import socket, sys, time\n"
                       "s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)\n"
                       "s.bind(('127.0.0.1', 0))\n"
                       "s.listen(1)\n"
                       "print(s.getsockname()[1], flush=True)\n"
                       "c, _ = s.accept()\n") +
           body;
}

KSmartPtr<RFBNetworkSource> sourceOver(const std::string& bytes, KSmartPtr<KDataInputStream>& keep) {
    keep = KDataInputStream::inputStreamWithBytes(bytes.data(), bytes.size());
    return RFBNetworkSource::sourceWithStream(keep.get());
}

TEST(RFBNetworkSource, StartsWithTwoBuffersOf2048Bytes) {
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    EXPECT_EQ(source->networkBufferSize(), 2048u);
    EXPECT_EQ(source->zlibBufferSize(), 2048u);
    EXPECT_NE(source->networkBuffer(), nullptr);
    EXPECT_NE(source->zlibBuffer(), nullptr);
}

TEST(RFBNetworkSource, GrowsToThePowerOfTwoThatHoldsTheRequestAndNeverShrinks) {
    struct Case {
        uint64_t request;
        uint64_t capacity;
    } cases[] = {{5, 2048}, {2048, 2048}, {2049, 4096}, {4096, 4096}, {100000, 131072}, {10, 131072}};
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    for (const Case& c : cases) {
        EXPECT_EQ(source->growNetworkBuffer(c.request), KResultOK) << c.request;
        EXPECT_EQ(source->networkBufferSize(), c.capacity) << c.request;
        EXPECT_EQ(source->growZlibBuffer(c.request), KResultOK) << c.request;
        EXPECT_EQ(source->zlibBufferSize(), c.capacity) << c.request;
    }
}

TEST(RFBNetworkSource, GrowingKeepsTheContents) {
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    std::memcpy(source->networkBuffer(), "keep", 4);
    ASSERT_EQ(source->growNetworkBuffer(70000), KResultOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(source->networkBuffer()), 4), "keep");
}

TEST(RFBNetworkSource, RefusesToGrowPastItsLimitAndKeepsTheBuffer) {
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    source->setMaximumBufferSize(1 << 20);
    EXPECT_EQ(source->growNetworkBuffer((1 << 20) + 1), KResultOverflow);
    EXPECT_EQ(source->growZlibBuffer(0xFFFFFFFFull), KResultOverflow);
    EXPECT_EQ(source->networkBufferSize(), 2048u);
    EXPECT_EQ(source->growNetworkBuffer(1 << 20), KResultOK);
    EXPECT_EQ(source->networkBufferSize(), uint64_t(1) << 20);
}

TEST(RFBNetworkSource, ReadFullyGathersPiecesAndPassesFailuresUp) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->addBytes("RFB ");
    scripted->addRead(KResultNoData);
    scripted->addBytes("003.008\n");
    scripted->addRead(KResultConnectionReset);
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    char text[12];
    ASSERT_EQ(source->readFully(text, 12), KResultOK);
    EXPECT_EQ(std::string(text, 12), "RFB 003.008\n");
    char more[4];
    EXPECT_EQ(source->readFully(more, 4), KResultConnectionReset);
}

TEST(RFBNetworkSource, SkipsBytesLargerThanItsBufferInStep) {
    std::string bytes(5000, 'x');
    bytes += "next";
    KSmartPtr<KDataInputStream> stream;
    KSmartPtr<RFBNetworkSource> source = sourceOver(bytes, stream);
    ASSERT_EQ(source->skipBytes(5000), KResultOK);
    char next[4];
    ASSERT_EQ(source->readFully(next, 4), KResultOK);
    EXPECT_EQ(std::string(next, 4), "next");
    EXPECT_EQ(source->skipBytes(1), KResultEndOfStream);
}

TEST(RFBNetworkSource, CancelReachesTheWrappedStream) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->blockUntilCancelled = true;
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    source->cancel();
    EXPECT_TRUE(scripted->isCancelled());
    EXPECT_TRUE(source->isCancelled());
    EXPECT_EQ(source->queryClass(RFBNetworkSource_statics::typeNameVal), static_cast<void*>(source.get()));
    EXPECT_NE(kQueryClass<KInputStream>(source), nullptr);
}

// Reads straight into memory that another thread locks (the framebuffer's rows): pieces are
// gathered, failures passed up, and no wait holds the guard.
TEST(RFBNetworkSource, GuardedReadsGatherPiecesAndPassFailuresUp) {
    struct Case {
        const char* what;
        std::vector<std::pair<KResult, std::string>> reads;
        KResult waitAnswer;
        KResult want;
    } cases[] = {
        {"pieces with a wait between",
         {{KResultOK, "RFB "}, {KResultNoData, ""}, {KResultOK, "003.008\n"}},
         KResultOK,
         KResultOK},
        {"the connection fails midway",
         {{KResultOK, "RFB "}, {KResultConnectionReset, ""}},
         KResultOK,
         KResultConnectionReset},
        {"the stream ends midway", {{KResultOK, "RFB 003"}, {KResultEndOfStream, ""}}, KResultOK, KResultEndOfStream},
        {"no data within the time-out", {{KResultOK, "RFB "}, {KResultNoData, ""}}, KResultNoData, KResultTimeout},
        {"the wait sees the end", {{KResultNoData, ""}}, KResultEndOfStream, KResultEndOfStream},
    };
    for (const Case& c : cases) {
        KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
        for (const auto& read : c.reads)
            scripted->addRead(read.first, read.second);
        scripted->addWait(c.waitAnswer);
        // The time-out counts from the call: with none left, one silent wait ends the read.
        scripted->setTimeout(0);
        KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
        KRecursiveMutex guard;
        char text[12] = {};
        EXPECT_EQ(c.want, source->readFullyGuarded(text, 12, guard)) << c.what;
        if (c.want == KResultOK) {
            EXPECT_EQ("RFB 003.008\n", std::string(text, 12)) << c.what;
        }
    }
}

TEST(RFBNetworkSource, GuardedReadsWaitWithoutTheGuardAndEndOnCancel) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->addBytes("RFB ");
    scripted->addRead(KResultNoData);
    scripted->blockUntilCancelled = true;
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    KRecursiveMutex guard;
    KResult result = KResultOK;
    char text[12];
    std::thread reader([&] { result = source->readFullyGuarded(text, 12, guard); });
    for (int i = 0; i < 3000 && !scripted->waitStarted(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(scripted->waitStarted());
    // The renderer's side: the guard is free while the reader waits for the network.
    EXPECT_TRUE(guard.tryLock());
    guard.unlock();
    source->cancel();
    reader.join();
    EXPECT_EQ(KResultCancelled, result);
}

// Fields are read from memory: the connection is read in large pieces, held bytes come out in
// order and long payloads go past the held area.
TEST(RFBNetworkSource, ReadsTheConnectionInLargePieces) {
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + (i >> 8));
    KSmartPtr<KDataInputStream> stream;
    KSmartPtr<RFBNetworkSource> source = sourceOver(bytes, stream);
    uint64_t offset = 0;
    // Half of it in fields of 1 to 5 bytes, as the engine reads headers and tiles.
    while (offset < bytes.size() / 2) {
        char field[5];
        const uint64_t length = 1 + offset % 5;
        ASSERT_EQ(source->readFully(field, length), KResultOK) << offset;
        ASSERT_EQ(std::string(field, length), bytes.substr(offset, length)) << offset;
        offset += length;
    }
    EXPECT_LE(source->receiveCalls(), (bytes.size() / 2) / RFBReadAheadStream::capacity + 1);
    EXPECT_EQ(stream->position() - source->heldLength(), offset);
    // What is held comes first, then the rest straight from the connection.
    std::vector<char> rest(bytes.size() - offset);
    ASSERT_EQ(source->readFully(rest.data(), rest.size()), KResultOK);
    EXPECT_EQ(std::string(rest.data(), rest.size()), bytes.substr(offset));
    EXPECT_LE(source->receiveCalls(), 16u);
    EXPECT_EQ(source->heldLength(), 0u);
    char after;
    EXPECT_EQ(source->readFully(&after, 1), KResultEndOfStream);
}

// Over a real socket: a message that the server writes in pieces comes in with one receive call
// once the reader knows its length, the wait never asks for more than the reader needs, and a
// reader that reads again without waiting is not left without the bytes that are there.
TEST(RFBNetworkSource, OverASocketAMessageInPiecesTakesOneReceiveCall) {
    PythonPeer peer;
    ASSERT_TRUE(peer.start(oneConnectionServer(R"PY(
c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
c.recv(1)
for i in range(4):
    c.sendall(bytes((i * 50000 + j) * 7 % 251 for j in range(50000)))
    time.sleep(0.01)
c.recv(1)
c.sendall(b'xyz')
c.recv(1)
c.sendall(b'tail')
time.sleep(30)
)PY")));
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    ASSERT_EQ(socket->connectWithTimeout(
                  KSocketEndpoint::endpointWithString(KString::stringWithUTF8String("127.0.0.1"), peer.port()), 5),
              KResultOK);
    KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(socket.get());
    input->setTimeout(10);
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(input.get());
    auto go = [&] {
        uint64_t sent = 0;
        return socket->write("g", 1, &sent, nullptr) == KResultOK && sent == 1;
    };

    ASSERT_TRUE(go());
    std::vector<uint8_t> message(200000);
    ASSERT_EQ(source->readFully(message.data(), message.size()), KResultOK);
    for (size_t j = 0; j < message.size(); ++j)
        ASSERT_EQ(message[j], uint8_t(j * 7 % 251)) << j;
    // One, or two when the pieces came slower than the wait took the first.
    EXPECT_LE(source->receiveCalls(), 2u);

    // Three bytes are all there will be: a wait for more would run into the time-out.
    ASSERT_TRUE(go());
    const auto start = std::chrono::steady_clock::now();
    char field[3];
    ASSERT_EQ(source->readFully(field, 3), KResultOK);
    EXPECT_EQ(std::string(field, 3), "xyz");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The wait left the mark at a power of two not above what it wanted, for the next wait;
    // before TLS reads the socket itself it goes back to one byte.
    EXPECT_EQ(socket->receiveLowWatermark(), 2);
    source->resetLowWatermark();
    EXPECT_EQ(socket->receiveLowWatermark(), 1);

    // Reads without a wait between them: the second at the latest asks the socket.
    ASSERT_TRUE(go());
    ASSERT_EQ(socket->pollReadWithTimeout(20), KResultOK) << "the tail has arrived";
    char tail[8];
    uint64_t got = 0;
    for (int i = 0; i < 2 && got == 0; ++i)
        ASSERT_GE(source->read(tail, sizeof tail, &got), KResultNoData);
    EXPECT_EQ(std::string(tail, got), "tail");
}

TEST(RFBNetworkSource, HeldBytesAreTakenInPlaceOnlyWhenAllHaveArrived) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->addBytes("abcdef");
    scripted->addRead(KResultNoData);
    scripted->addBytes("gh");
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    EXPECT_EQ(source->takeIfHeld(1), nullptr);
    char a;
    ASSERT_EQ(source->readFully(&a, 1), KResultOK);
    EXPECT_EQ(a, 'a');
    uint8_t* held = source->takeIfHeld(3);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(held), 3), "bcd");
    // Two are held; three would need a wait, so nothing is taken.
    EXPECT_EQ(source->takeIfHeld(3), nullptr);
    EXPECT_EQ(source->heldLength(), 2u);
    char rest[4];
    ASSERT_EQ(source->readFully(rest, 4), KResultOK);
    EXPECT_EQ(std::string(rest, 4), "efgh");
}

}  // namespace

// The wait between messages over a socket lasts its whole time only when nothing happens: a wake
// from another thread ends it (also one that came before it), and so do the server's bytes and
// its end. Over a stream that is not a socket's, nothing can wake it.
TEST(RFBNetworkSource, AWaitBetweenMessagesEndsOnAWakeOnDataAndAtTheServersEnd) {
    KSmartPtr<KDataInputStream> memory;
    EXPECT_FALSE(sourceOver("abc", memory)->waitWakes());

    PythonPeer peer;
    ASSERT_TRUE(peer.start(oneConnectionServer(R"PY(
c.recv(1)
c.sendall(b'data')
c.recv(1)
c.close()
time.sleep(30)
)PY")));
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    ASSERT_EQ(socket->connectWithTimeout(
                  KSocketEndpoint::endpointWithString(KString::stringWithUTF8String("127.0.0.1"), peer.port()), 5),
              KResultOK);
    KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(socket.get());
    input->setTimeout(10);
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(input.get());
    ASSERT_TRUE(source->waitWakes());
    auto go = [&] {
        uint64_t sent = 0;
        return socket->write("g", 1, &sent, nullptr) == KResultOK && sent == 1;
    };
    using Clock = std::chrono::steady_clock;
    const auto quick = std::chrono::seconds(5);
    const double longWait = 20;

    // Nothing comes: the wait lasts its time.
    auto start = Clock::now();
    EXPECT_EQ(source->waitForDataOrWake(0.2), KResultNoData);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));

    // A wake from another thread.
    start = Clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        source->wakeWait();
    });
    EXPECT_EQ(source->waitForDataOrWake(longWait), KResultNoData);
    waker.join();
    EXPECT_LT(Clock::now() - start, quick);

    // A wake before the wait ends it at once, once: the next wait lasts its time again.
    source->wakeWait();
    source->wakeWait();
    start = Clock::now();
    EXPECT_EQ(source->waitForDataOrWake(longWait), KResultNoData);
    EXPECT_LT(Clock::now() - start, quick);
    start = Clock::now();
    EXPECT_EQ(source->waitForDataOrWake(0.2), KResultNoData);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));

    // The server's bytes, then its end.
    ASSERT_TRUE(go());
    start = Clock::now();
    EXPECT_EQ(source->waitForDataOrWake(longWait), KResultOK);
    char data[4];
    ASSERT_EQ(source->readFully(data, 4), KResultOK);
    EXPECT_EQ(std::string(data, 4), "data");
    ASSERT_TRUE(go());
    EXPECT_NE(source->waitForDataOrWake(longWait), KResultNoData);
    EXPECT_LT(Clock::now() - start, quick);
}

// A wait between messages that ends with nothing come gives the held area's pages back; the
// next burst is read into it as before, and a wait that a message ends keeps them.
TEST(RFBNetworkSource, AWaitThatFindsNothingGivesTheHeldAreasPagesBack) {
    PythonPeer peer;
    ASSERT_TRUE(peer.start(oneConnectionServer(R"PY(
for seed in (3, 5):
    c.recv(1)
    c.sendall(bytes((j * seed) % 251 for j in range(60000)))
time.sleep(30)
)PY")));
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    ASSERT_EQ(socket->connectWithTimeout(
                  KSocketEndpoint::endpointWithString(KString::stringWithUTF8String("127.0.0.1"), peer.port()), 5),
              KResultOK);
    KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(socket.get());
    input->setTimeout(10);
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(input.get());
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Both edge pages may be shared with other allocations.
    const size_t edges = 2 * page;
    for (const int seed : {3, 5}) {
        SCOPED_TRACE(seed);
        uint64_t sent = 0;
        ASSERT_EQ(socket->write("g", 1, &sent, nullptr), KResultOK);
        // The whole burst is there before the first field is read, so one receive holds it all.
        ASSERT_EQ(socket->setReceiveLowWatermark(60000), KResultOK);
        ASSERT_EQ(socket->pollReadWithTimeout(20), KResultOK);
        ASSERT_EQ(socket->setReceiveLowWatermark(1), KResultOK);
        std::vector<uint8_t> field(1000);
        for (size_t at = 0; at < 60000; at += field.size()) {
            ASSERT_EQ(source->readFully(field.data(), field.size()), KResultOK);
            for (size_t j = 0; j < field.size(); ++j)
                ASSERT_EQ(field[j], uint8_t((at + j) * size_t(seed) % 251)) << at + j;
        }
        EXPECT_EQ(source->receiveCalls(), uint64_t(seed == 3 ? 1 : 2));
        EXPECT_GE(source->readAheadResidentBytes(), size_t(60000) - edges);
        EXPECT_EQ(source->waitForDataOrWake(0.05), KResultNoData);
        EXPECT_LE(source->readAheadResidentBytes(), edges);
    }
}

TEST(RFBNetworkSource, ACancelEndsAWaitBetweenMessages) {
    PythonPeer peer;
    ASSERT_TRUE(peer.start(oneConnectionServer(R"PY(
time.sleep(30)
)PY")));
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    ASSERT_EQ(socket->connectWithTimeout(
                  KSocketEndpoint::endpointWithString(KString::stringWithUTF8String("127.0.0.1"), peer.port()), 5),
              KResultOK);
    KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(socket.get());
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(input.get());
    const auto start = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        source->cancel();
    });
    const KResult result = source->waitForDataOrWake(20);
    canceller.join();
    EXPECT_NE(result, KResultOK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
