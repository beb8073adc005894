#include "net/KIOPlistStream.h"

#include "../LoopbackPair.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KIOLoop.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "net/KSocketPosix.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using loopback::runUntil;
using loopback::TcpPair;

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

std::string bytesOf(KData* data) {
    return std::string(static_cast<const char*>(data->bytes()), size_t(data->length()));
}

std::string lengthWord(uint32_t length) {
    char word[4];
    std::memcpy(word, &length, 4);  // the machine's order, as the peer writes it
    return std::string(word, 4);
}

std::string frameOf(KObject* object) {
    KSmartPtr<KData> body = KPropertyListWriter::dataWithPropertyList(object);
    return lengthWord(uint32_t(body->length())) + bytesOf(body);
}

// A message as a peer might send it: a counter, a name and a blob of some size.
KSmartPtr<KDictionary> message(int32_t index, size_t blobSize) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    dictionary->setObjectForKey(KNumber::numberWithInt(index), str("index"));
    dictionary->setObjectForKey(str("client information"), str("name"));
    std::string blob(blobSize, '\0');
    for (size_t i = 0; i < blobSize; ++i)
        blob[i] = char(i * 7 + index);
    dictionary->setObjectForKey(KData::dataWithBytes(blob.data(), blob.size()), str("blob"));
    return dictionary.get();
}

K_CLASS_STATICS(PlistProbe);
class PlistProbe : public KInherits<KObject, PlistProbe_statics::typeNameVal> {
public:
    struct Received {
        KSmartPtr<KObject> object;
        KResult result;
    };
    std::vector<Received> received;
    std::vector<std::pair<std::string, KResult>> completions;
    // Ask for the next message from inside the delegate, as owners do; what that answered.
    bool rearm = false;
    std::vector<KResult> rearmResults;

    void receive(KIOPlistStream* stream, KObject* object, KResult result) {
        received.push_back({object, result});
        if (rearm)
            rearmResults.push_back(stream->startWithDelegate(delegate()));
    }
    void first(KIOPlistStream*, KResult result) { completions.push_back({"first", result}); }
    void second(KIOPlistStream*, KResult result) { completions.push_back({"second", result}); }

    KSmartPtr<KIOPlistStreamDelegate> delegate() { return kSelector(this, &PlistProbe::receive); }
    KSmartPtr<KIOPlistStreamCompletion> firstCompletion() { return kSelector(this, &PlistProbe::first); }
    KSmartPtr<KIOPlistStreamCompletion> secondCompletion() { return kSelector(this, &PlistProbe::second); }
};

struct Fixture {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair pair;
    KSmartPtr<KIOPlistStream> stream = KIOPlistStream::streamWithSocket(loop, pair.socket, "plist test");
    KSmartPtr<PlistProbe> probe = kNew<PlistProbe>();

    void settle() { loop->runForTimeInterval(0.05); }
    ~Fixture() { stream->close(); }
};

// The log lines of one test, through the test hook.
struct LogCapture {
    struct Line {
        int32_t level;
        std::string module;
        const void* object;
        std::string text;
    };
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::vector<Line>& lines() {
        static std::vector<Line> l;
        return l;
    }
    static void sink(int32_t level, const char* module, const void* object, const char* text) {
        std::lock_guard<std::mutex> guard(lock());
        lines().push_back({level, module ? module : "", object, text ? text : ""});
    }
    LogCapture() {
        lines().clear();
        m_previous = setLogSink(&LogCapture::sink);
    }
    ~LogCapture() { setLogSink(m_previous); }
    bool has(const char* module, const char* text) {
        std::lock_guard<std::mutex> guard(lock());
        for (const Line& line : lines())
            if (line.module == module && line.text == text && line.level == 3 && line.object == nullptr)
                return true;
        return false;
    }

private:
    KLogSink m_previous;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The frame on the wire

TEST(KIOPlistStreamTest, SendsTheLengthInMachineOrderThenOneBinaryPropertyList) {
    Fixture f;
    struct Row {
        const char* name;
        KSmartPtr<KObject> object;
    };
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    array->addObject(str("a"));
    array->addObject(KNumber::numberWithInt(2));
    const Row rows[] = {
        {"dictionary", message(1, 40).get()},
        {"array", array.get()},
        {"string", str("hello").get()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KData> body = KPropertyListWriter::dataWithPropertyList(row.object);
        ASSERT_NE(nullptr, body.get());
        const size_t before = f.probe->completions.size();
        ASSERT_EQ(KResultOK, f.stream->sendPropertyList(row.object, f.probe->firstCompletion()));
        ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->completions.size() > before; }));
        const std::string wire = f.pair.receive(4 + body->length());
        ASSERT_EQ(4 + body->length(), wire.size());
        // Little-endian on x86-64: the low byte first.
        const uint64_t n = body->length();
        EXPECT_EQ(std::string({char(n), char(n >> 8), char(n >> 16), char(n >> 24)}), wire.substr(0, 4));
        EXPECT_EQ("bplist00", wire.substr(4, 8));
        EXPECT_EQ(bytesOf(body), wire.substr(4));
        EXPECT_EQ(KResultOK, f.probe->completions.back().second);
    }
}

TEST(KIOPlistStreamTest, NullSendsAnEmptyFrameThatArrivesAsAFailure) {
    Fixture f;
    ASSERT_EQ(KResultOK, f.stream->sendPropertyList(nullptr, f.probe->firstCompletion()));
    ASSERT_TRUE(runUntil(f.loop, [&] { return !f.probe->completions.empty(); }));
    EXPECT_EQ(std::string(4, '\0'), f.pair.receive(4));
    EXPECT_EQ("", f.pair.receive(1, 0.1));

    // Received, it is reported at once, without waiting for the bytes of a later frame.
    f.probe->rearm = true;
    ASSERT_EQ(KResultOK, f.stream->startWithDelegate(f.probe->delegate()));
    f.pair.send(std::string(4, '\0'));
    ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->received.size() == 1; }));
    EXPECT_EQ(nullptr, f.probe->received[0].object.get());
    EXPECT_EQ(KResultFail, f.probe->received[0].result);
    f.pair.send(frameOf(str("after")));
    ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->received.size() == 2; }));
    EXPECT_TRUE(KObject::objectsEqual(str("after"), f.probe->received[1].object));
}

TEST(KIOPlistStreamTest, RefusesObjectsThatAreNoPropertyListAndSendsNothing) {
    Fixture f;
    KSmartPtr<PlistProbe> notAPropertyList = kNew<PlistProbe>();
    EXPECT_LT(f.stream->sendPropertyList(notAPropertyList, f.probe->firstCompletion()), 0);
    f.settle();
    EXPECT_TRUE(f.probe->completions.empty());
    EXPECT_EQ("", f.pair.receive(1, 0.1));
}

// ---------------------------------------------------------------------------------------------
// Receiving

TEST(KIOPlistStreamTest, ReceivesEveryMessageInOrderWhateverTheSplits) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        Fixture f;
        std::vector<KSmartPtr<KDictionary>> sent;
        std::string wire;
        for (int32_t i = 0; i < 12; ++i) {
            const size_t sizes[] = {0, 1, 100, 5000, 70000};
            sent.push_back(message(i, sizes[random() % 5]));
            wire += frameOf(sent.back());
        }
        f.probe->rearm = true;
        ASSERT_EQ(KResultOK, f.stream->startWithDelegate(f.probe->delegate()));
        // The peer sends from its own thread so that a full socket buffer cannot stall it.
        std::thread peer([&] {
            std::mt19937 splits(seed * 31);
            size_t at = 0;
            while (at < wire.size()) {
                const size_t n = std::min(wire.size() - at, size_t(1 + splits() % (splits() % 2 ? 7 : 30000)));
                f.pair.send(wire.substr(at, n));
                at += n;
                if (splits() % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        const bool all = runUntil(f.loop, [&] { return f.probe->received.size() == sent.size(); });
        peer.join();
        ASSERT_TRUE(all);
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(KResultOK, f.probe->received[i].result);
            EXPECT_TRUE(KObject::objectsEqual(sent[i], f.probe->received[i].object)) << "message " << i;
        }
    }
}

TEST(KIOPlistStreamTest, TwoStreamsTalkAndOneCompletionCoversQueuedWrites) {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    int fds[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds));
    KSmartPtr<KSocket> a = kNew<KSocketPosix>(fds[0], 0);
    KSmartPtr<KSocket> b = kNew<KSocketPosix>(fds[1], 0);
    KSmartPtr<KIOPlistStream> left = KIOPlistStream::streamWithSocket(loop, a, "left");
    KSmartPtr<KIOPlistStream> right = KIOPlistStream::streamWithSocket(loop, b, "right");
    KSmartPtr<PlistProbe> leftProbe = kNew<PlistProbe>();
    KSmartPtr<PlistProbe> rightProbe = kNew<PlistProbe>();
    leftProbe->rearm = rightProbe->rearm = true;
    ASSERT_EQ(KResultOK, left->startWithDelegate(leftProbe->delegate()));
    ASSERT_EQ(KResultOK, right->startWithDelegate(rightProbe->delegate()));

    // Both queued before the first has gone out: one completion, the second's, after both.
    KSmartPtr<KDictionary> big = message(1, 3 << 20);
    ASSERT_EQ(KResultOK, left->sendPropertyList(big, leftProbe->firstCompletion()));
    ASSERT_EQ(KResultOK, left->sendPropertyList(message(2, 10), leftProbe->secondCompletion()));
    ASSERT_EQ(KResultOK, right->sendPropertyList(message(3, 10), nullptr));
    ASSERT_TRUE(runUntil(loop, [&] { return rightProbe->received.size() == 2 && leftProbe->received.size() == 1; }));
    loop->runForTimeInterval(0.05);
    ASSERT_EQ(1u, leftProbe->completions.size());
    EXPECT_EQ("second", leftProbe->completions[0].first);
    EXPECT_EQ(KResultOK, leftProbe->completions[0].second);
    EXPECT_TRUE(KObject::objectsEqual(big, rightProbe->received[0].object));
    EXPECT_TRUE(KObject::objectsEqual(message(2, 10), rightProbe->received[1].object));
    EXPECT_TRUE(KObject::objectsEqual(message(3, 10), leftProbe->received[0].object));

    // A later send replaces the completion.
    ASSERT_EQ(KResultOK, left->sendPropertyList(str("again"), leftProbe->firstCompletion()));
    ASSERT_TRUE(runUntil(loop, [&] { return leftProbe->completions.size() == 2; }));
    EXPECT_EQ("first", leftProbe->completions[1].first);
    left->close();
    right->close();
}

TEST(KIOPlistStreamTest, ABodyThatIsNoPropertyListFailsOnlyThatMessage) {
    Fixture f;
    f.probe->rearm = true;
    ASSERT_EQ(KResultOK, f.stream->startWithDelegate(f.probe->delegate()));
    f.pair.send(lengthWord(12) + "not a plist!" + frameOf(str("next")));
    ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->received.size() == 2; }));
    EXPECT_EQ(nullptr, f.probe->received[0].object.get());
    EXPECT_EQ(KResultFail, f.probe->received[0].result);
    EXPECT_TRUE(KObject::objectsEqual(str("next"), f.probe->received[1].object));
}

TEST(KIOPlistStreamTest, AnAnnouncedLengthAboveTheMaximumFailsTheStreamAtOnce) {
    struct Row {
        const char* name;
        uint64_t maximum;  // kKeepDefault: left as constructed; 0 lifts the limit
        uint32_t announced;
        bool accepted;
    };
    const uint64_t kKeepDefault = ~uint64_t(0);
    const Row rows[] = {
        {"the default holds 16 MiB", kKeepDefault, uint32_t(KIOPlistStream::kDefaultMaximumLength), true},
        {"one byte over the default", kKeepDefault, uint32_t(KIOPlistStream::kDefaultMaximumLength) + 1, false},
        {"all bits set, negative as a signed word", kKeepDefault, 0xffffffffu, false},
        {"a smaller maximum, at it", 100, 100, true},
        {"a smaller maximum, over it", 100, 101, false},
        {"no limit takes what the default refuses", 0, uint32_t(KIOPlistStream::kDefaultMaximumLength) + 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        Fixture f;
        if (row.maximum != kKeepDefault)
            f.stream->setMaximumLength(row.maximum);
        ASSERT_EQ(KResultOK, f.stream->startWithDelegate(f.probe->delegate()));
        // Only the length: a refusal must not wait for (or make room for) the body.
        f.pair.send(lengthWord(row.announced));
        f.settle();
        if (row.accepted) {
            EXPECT_TRUE(f.probe->received.empty()) << "waiting for the body";
            EXPECT_FALSE(log.has("KIOPlistStream", "corrupted"));
            continue;
        }
        ASSERT_EQ(1u, f.probe->received.size());
        EXPECT_EQ(nullptr, f.probe->received[0].object.get());
        EXPECT_EQ(KResultFail, f.probe->received[0].result);
        EXPECT_TRUE(log.has("KIOPlistStream", "corrupted"));
        // The frame boundary is lost: reading stays refused, and nothing more is delivered.
        EXPECT_EQ(KResultFail, f.stream->startWithDelegate(f.probe->delegate()));
        f.pair.send(frameOf(str("ignored")));
        f.settle();
        EXPECT_EQ(1u, f.probe->received.size());
        EXPECT_EQ(0u, f.loop->sourceCount());
    }
}

TEST(KIOPlistStreamTest, AFrameCutShortByTheEndOfTheStreamIsReportedOnce) {
    const std::string body = bytesOf(KPropertyListWriter::dataWithPropertyList(message(1, 50)));
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"inside the length", lengthWord(uint32_t(body.size())).substr(0, 2)},
        {"after the length", lengthWord(uint32_t(body.size()))},
        {"inside the body", lengthWord(uint32_t(body.size())) + body.substr(0, body.size() / 2)},
        {"one byte short", lengthWord(uint32_t(body.size())) + body.substr(0, body.size() - 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.probe->rearm = true;
        ASSERT_EQ(KResultOK, f.stream->startWithDelegate(f.probe->delegate()));
        f.pair.send(row.bytes);
        f.settle();
        EXPECT_TRUE(f.probe->received.empty());
        f.pair.closePeer();
        ASSERT_TRUE(runUntil(f.loop, [&] { return !f.probe->received.empty(); }));
        f.settle();
        ASSERT_EQ(1u, f.probe->received.size()) << "re-arming after the end delivers nothing more";
        EXPECT_EQ(nullptr, f.probe->received[0].object.get());
        EXPECT_EQ(KResultEndOfStream, f.probe->received[0].result);
        EXPECT_EQ(std::vector<KResult>{KResultEndOfStream}, f.probe->rearmResults);
    }
}

TEST(KIOPlistStreamTest, AfterCloseNothingIsDelivered) {
    Fixture f;
    ASSERT_EQ(KResultOK, f.stream->startWithDelegate(f.probe->delegate()));
    ASSERT_EQ(KResultOK, f.stream->sendPropertyList(str("out"), f.probe->firstCompletion()));
    f.stream->close();
    f.pair.send(frameOf(str("in")));
    f.settle();
    EXPECT_TRUE(f.probe->received.empty());
    EXPECT_TRUE(f.probe->completions.empty());
    EXPECT_EQ(0u, f.loop->sourceCount());
}

// ---------------------------------------------------------------------------------------------
// Interfaces

TEST(KIOPlistStreamTest, AnswersItsInterfaceAndFindsTheSocketUnderTheInput) {
    Fixture f;
    EXPECT_STREQ("KIOPlistStream", f.stream->className());
    for (const char* name : {KIOPlistStream_statics::typeNameVal, KObject_statics::typeNameVal,
                             MObject_statics::typeNameVal, MStreamSocketInfo_statics::typeNameVal})
        EXPECT_NE(nullptr, f.stream->queryClass(name)) << name;
    MStreamSocketInfo* info = kQueryClass<MStreamSocketInfo>(f.stream);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(f.pair.socket.get(), info->socket().get());

    // An input without a socket has nothing to tell.
    KSmartPtr<KDataInputStream> memory = KDataInputStream::inputStreamWithBytes("abcd", 4);
    KSmartPtr<KSocketOutputStream> output = KSocketOutputStream::outputStreamWithSocket(f.pair.socket);
    KSmartPtr<KIOPlistStream> other = KIOPlistStream::streamWithStreams(f.loop, memory, output, "memory");
    EXPECT_EQ(nullptr, other->socket().get());
}
