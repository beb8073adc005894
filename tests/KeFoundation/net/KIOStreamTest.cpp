#include "net/KIOStream.h"
#include "../LoopbackPair.h"
#include "core/KData.h"
#include "net/KIOLoop.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using loopback::runUntil;
using loopback::TcpPair;

namespace {

// Records every delegate, chunk and completion call with a copy of the bytes.
K_CLASS_STATICS(PairProbe);
class PairProbe : public KInherits<KObject, PairProbe_statics::typeNameVal> {
public:
    struct Call {
        std::string who;
        bool hasData;
        std::string bytes;
        KResult result;
    };

    void first(KIOStream* pair, KData* data, KResult result) { note("first", pair, data, result); }
    void second(KIOStream* pair, KData* data, KResult result) { note("second", pair, data, result); }
    void chunk(KIOStream* pair, KData* data, KResult result) { note("chunk", pair, data, result); }
    void written(KIOStream*, KResult result) { calls.push_back({"written", false, "", result}); }

    KSmartPtr<KIOStreamReadDelegate> firstDelegate() { return kSelector(this, &PairProbe::first); }
    KSmartPtr<KIOStreamReadDelegate> secondDelegate() { return kSelector(this, &PairProbe::second); }
    KSmartPtr<KIOStreamReadDelegate> chunkConsumer() { return kSelector(this, &PairProbe::chunk); }

    size_t count(const std::string& who) const {
        size_t n = 0;
        for (const Call& call : calls)
            n += call.who == who;
        return n;
    }

    std::vector<Call> calls;
    // Runs inside the first delegate.
    std::function<void(KIOStream*)> onFirst;

private:
    void note(const char* who, KIOStream* pair, KData* data, KResult result) {
        calls.push_back({who, data != nullptr,
                         data ? std::string(static_cast<const char*>(data->bytes()), size_t(data->length())) : "",
                         result});
        if (std::string(who) == "first" && onFirst)
            onFirst(pair);
    }
};

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

struct Fixture {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair pair;
    KSmartPtr<KIOStream> stream = KIOStream::streamWithSocket(loop, pair.socket, "test pair");
    KSmartPtr<PairProbe> probe = kNew<PairProbe>();

    // Lets the loop pick up whatever the peer did.
    void settle() { loop->runForTimeInterval(0.05); }
};

}  // namespace

TEST(KIOStreamTest, ReadsServeExactlyTheAskedLengthAndCanBeChainedFromTheDelegate) {
    Fixture f;
    f.pair.send("0123456789");
    ASSERT_TRUE(loopback::waitFor([&] { return f.pair.socket->pollReadWithTimeout(0) == KResultOK; }));
    f.probe->onFirst = [&](KIOStream* stream) {
        EXPECT_EQ(stream->readLength(6, f.probe->secondDelegate(), nullptr), KResultOK);
    };
    EXPECT_EQ(f.stream->readLength(4, f.probe->firstDelegate(), nullptr), KResultOK);
    // Data that is already there is still delivered from the loop, never inside the call.
    EXPECT_TRUE(f.probe->calls.empty());
    ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->calls.size() == 2; }));
    f.settle();
    ASSERT_EQ(f.probe->calls.size(), 2u);
    EXPECT_EQ(f.probe->calls[0].who, "first");
    EXPECT_EQ(f.probe->calls[0].bytes, "0123");
    EXPECT_EQ(f.probe->calls[0].result, KResultOK);
    EXPECT_EQ(f.probe->calls[1].who, "second");
    EXPECT_EQ(f.probe->calls[1].bytes, "456789");
    EXPECT_EQ(f.loop->sourceCount(), 0u);
}

TEST(KIOStreamTest, AReadAskedForAgainBeforeItEndsIsExtended) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // what arrives before the second ask
        std::vector<std::string> after;
    } cases[] = {
        {"nothing yet", {}, {"abcdefgh", "ijkl"}},
        // The bytes already read belong to the extended read and must not be dropped.
        {"part arrived", {"abc"}, {"defghijkl"}},
        {"all of the first arrived", {"abcdefgh"}, {"ijkl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(f.stream->readLength(8, f.probe->firstDelegate(), nullptr), KResultOK);
        for (const std::string& piece : c.before) {
            f.pair.send(piece);
            f.settle();
        }
        // With all eight bytes there the first read has finished; the second is a new one.
        const bool firstDone = !c.before.empty() && c.before[0].size() == 8;
        EXPECT_EQ(f.stream->readLength(4, f.probe->secondDelegate(), nullptr), KResultOK);
        for (const std::string& piece : c.after) {
            f.pair.send(piece);
            f.settle();
        }
        ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->count("second") == 1; }));
        f.settle();
        if (firstDone) {
            ASSERT_EQ(f.probe->calls.size(), 2u);
            EXPECT_EQ(f.probe->calls[0].bytes, "abcdefgh");
            EXPECT_EQ(f.probe->calls[1].bytes, "ijkl");
        } else {
            ASSERT_EQ(f.probe->calls.size(), 1u);
            EXPECT_EQ(f.probe->calls[0].who, "second");
            EXPECT_EQ(f.probe->calls[0].bytes, "abcdefghijkl");
        }
    }
}

TEST(KIOStreamTest, ThePeersCloseEndsAReadOnceAndBytesThatCameWithItAreReadFirst) {
    struct Case {
        const char* name;
        int64_t asked;
        std::string sent;  // then the peer closes
        std::vector<PairProbe::Call> expected;
    } cases[] = {
        {"nothing came", 8, "", {{"first", false, "", KResultEndOfStream}}},
        {"all came with the close", 5, "hello", {{"first", true, "hello", KResultOK}}},
        {"part came with the close", 8, "hello", {{"first", false, "", KResultEndOfStream}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Registered first, so that the bytes and the close come in one event.
        EXPECT_EQ(f.stream->readLength(c.asked, f.probe->firstDelegate(), nullptr), KResultOK);
        f.settle();
        if (!c.sent.empty())
            f.pair.send(c.sent);
        f.pair.closePeer();
        ASSERT_TRUE(runUntil(f.loop, [&] { return !f.probe->calls.empty(); }));
        f.settle();
        ASSERT_EQ(f.probe->calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(f.probe->calls[i].hasData, c.expected[i].hasData);
            EXPECT_EQ(f.probe->calls[i].bytes, c.expected[i].bytes);
            EXPECT_EQ(f.probe->calls[i].result, c.expected[i].result);
        }
        EXPECT_EQ(f.loop->sourceCount(), 0u);
    }
}

TEST(KIOStreamTest, AChunkConsumerGetsThePiecesInOrderAndTheDelegateNull) {
    Fixture f;
    const std::string bytes = pattern(200000);
    EXPECT_EQ(f.stream->readLength(int64_t(bytes.size()), f.probe->firstDelegate(), f.probe->chunkConsumer()),
              KResultOK);
    std::thread sender([&] { f.pair.send(bytes); });
    ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->count("first") == 1; }));
    sender.join();
    std::string joined;
    for (const PairProbe::Call& call : f.probe->calls) {
        if (call.who != "chunk")
            continue;
        EXPECT_EQ(call.result, KResultOK);
        // The pair's buffer stays at its reserved size however long the read.
        EXPECT_LE(call.bytes.size(), 32768u);
        joined += call.bytes;
    }
    EXPECT_TRUE(joined == bytes);
    EXPECT_EQ(f.probe->calls.back().who, "first");
    EXPECT_FALSE(f.probe->calls.back().hasData);
    EXPECT_EQ(f.probe->calls.back().result, KResultOK);
}

TEST(KIOStreamTest, WritesArriveAndReportThroughTheKeptCompletion) {
    Fixture f;
    const std::string big = pattern(1 << 20);
    KSmartPtr<KIOStreamWriteCompletion> completion = kSelector(f.probe.get(), &PairProbe::written);
    EXPECT_EQ(f.stream->writeBytes(big.data(), big.size(), completion), KResultOK);
    // Queued before the socket could take anything: one report covers both.
    EXPECT_EQ(f.stream->writeBytes("tail", 4, completion), KResultOK);
    std::string received;
    std::thread receiver([&] { received = f.pair.receive(big.size() + 4); });
    const bool reported = runUntil(f.loop, [&] { return !f.probe->calls.empty(); });
    receiver.join();
    ASSERT_TRUE(reported);
    EXPECT_TRUE(received == big + "tail");
    f.settle();
    ASSERT_EQ(f.probe->calls.size(), 1u);
    EXPECT_EQ(f.probe->calls[0].who, "written");
    EXPECT_EQ(f.probe->calls[0].result, KResultOK);

    // A later write reports again; a write to a peer that is gone reports its failure.
    f.pair.closePeer();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < 50 && f.probe->calls.size() < 2; ++i) {
        f.stream->writeBytes(big.data(), big.size(), completion);
        f.settle();
    }
    ASSERT_GE(f.probe->calls.size(), 2u);
    EXPECT_LT(f.probe->calls.back().result, 0);
}

TEST(KIOStreamTest, StopLeavesNothingRegisteredAndSilencesTheDelegate) {
    Fixture f;
    EXPECT_EQ(f.stream->readLength(4, f.probe->firstDelegate(), nullptr), KResultOK);
    f.settle();
    EXPECT_EQ(f.loop->sourceCount(), 1u);
    f.stream->stop();
    EXPECT_EQ(f.loop->sourceCount(), 0u);
    f.pair.send("data");
    f.settle();
    EXPECT_TRUE(f.probe->calls.empty());
    // The streams stay open.
    f.pair.send("more");
    EXPECT_EQ(f.stream->input()->waitForData(5), KResultOK);

    // A read served from what is already there is queued; stop takes it back.
    EXPECT_EQ(f.stream->readLength(2, f.probe->firstDelegate(), nullptr), KResultOK);
    f.stream->stop();
    f.settle();
    EXPECT_TRUE(f.probe->calls.empty());

    // Destruction stops too.
    Fixture idle;
    EXPECT_EQ(idle.stream->readLength(100, idle.probe->firstDelegate(), nullptr), KResultOK);
    EXPECT_EQ(idle.loop->sourceCount(), 1u);
    idle.stream = nullptr;
    EXPECT_EQ(idle.loop->sourceCount(), 0u);
}

TEST(KIOStreamTest, SocketInfoIsTheSocketUnderASocketStream) {
    Fixture f;
    EXPECT_EQ(f.stream->socketInfo().get(), f.pair.socket.get());
    KSmartPtr<KIOStream> other =
        KIOStream::streamWithStreams(f.loop, KDataInputStream::inputStreamWithData(KData::dataWithBytes("x", 1)),
                                     KSocketOutputStream::outputStreamWithSocket(f.pair.socket), nullptr);
    EXPECT_FALSE(other->socketInfo());
}
