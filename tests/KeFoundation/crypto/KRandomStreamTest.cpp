/*
 * Checks the default random stream: its class and interfaces, fresh output on successive reads,
 * the failure of an empty read, and waits that return at once. Log lines reach the tests through a
 * plain function installed as the log sink, which copies them into a static list. A scoped helper
 * installs that sink, empties the list, and puts the previous sink back at the end of the test.
 */
#include "crypto/KRandomStream.h"
#include "core/KLog.h"
#include "crypto/KRandomStreamApple.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct LoggedLine {
    int32_t level;
    // Module and message are copied into strings, so they stay readable after the logging call has
    // returned.
    std::string module;
    const void* object;
    std::string message;
};

// The sink is a bare function with no context argument, so the list it fills has to be reachable
// without one.
std::vector<LoggedLine>& loggedLines() {
    static std::vector<LoggedLine> lines;
    return lines;
}

void recordLine(int32_t level, const char* module, const void* object, const char* message) {
    // Null texts become empty strings, because building a std::string from a null pointer is
    // undefined.
    loggedLines().push_back({level, module ? module : "", object, message ? message : ""});
}

// Saves the sink that setLogSink hands back and restores it on destruction, also when an assertion
// leaves the test early. Clearing the list on entry drops lines of earlier captures.
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(recordLine)) { loggedLines().clear(); }
    ~LogCapture() { setLogSink(m_previous); }

private:
    KLogSink m_previous;
};

TEST(KRandomStreamTest, EachDefaultStreamIsANewStreamOfThePlatformImplementation) {
    KSmartPtr<KRandomStream> first = KRandomStream::defaultStream();
    KSmartPtr<KRandomStream> second = KRandomStream::defaultStream();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Two calls must not share one object.
    EXPECT_NE(first.get(), second.get());
    EXPECT_STREQ("KRandomStreamApple", first->className());
    EXPECT_TRUE(kQueryClass<KRandomStreamApple>(first));
    EXPECT_TRUE(kQueryClass<KInputStream>(first));
    EXPECT_TRUE(kQueryClass<KStream>(first));
    EXPECT_TRUE(kQueryClass<MCancellable>(first));
    EXPECT_TRUE(kQueryClass<MRunLoopSourcePoll>(first));
}

TEST(KRandomStreamTest, ReadFullyDeliversFreshBytes) {
    KSmartPtr<KRandomStream> stream = KRandomStream::defaultStream();
    ASSERT_TRUE(stream);
    uint8_t first[32], second[32];
    uint64_t count = 0;
    ASSERT_EQ(0, stream->readFully(first, sizeof first, &count));
    EXPECT_EQ(32u, count);
    ASSERT_EQ(0, stream->readFully(second, sizeof second, &count));
    EXPECT_EQ(32u, count);
    // 2^-256 odds of a false failure.
    EXPECT_NE(0, std::memcmp(first, second, sizeof first));

    // Large enough that each of the 256 values is expected 100000 / 256, or about 390, times.
    uint8_t big[100000];
    ASSERT_EQ(0, stream->readFully(big, sizeof big, &count));
    EXPECT_EQ(sizeof big, count);
    int counts[256] = {};
    for (uint8_t b : big)
        ++counts[b];
    for (int value = 0; value < 256; ++value)
        ASSERT_GT(counts[value], 0) << value;  // ~390 expected each; never 0 from a working source
}

TEST(KRandomStreamTest, AReadOfNothingFailsWithTheLogLine) {
    KSmartPtr<KRandomStream> stream = KRandomStream::defaultStream();
    ASSERT_TRUE(stream);
    // Created after the stream, so a line logged while the stream was being made would not count.
    LogCapture capture;
    uint8_t byte = 0;
    uint64_t count = 99;
    EXPECT_EQ(-1, stream->read(&byte, 0, &count));
    // Must be an assertion, since the lines below index the first entry.
    ASSERT_EQ(1u, loggedLines().size());
    EXPECT_EQ(3, loggedLines()[0].level);
    EXPECT_EQ("KRandomStreamApple", loggedLines()[0].module);
    EXPECT_EQ(nullptr, loggedLines()[0].object);
    EXPECT_EQ("error reading from /dev/random", loggedLines()[0].message);

    // The failed empty read does not spoil the stream; the next read of one byte succeeds.
    EXPECT_EQ(0, stream->read(&byte, 1, &count));
    EXPECT_EQ(1u, count);
}

// An hour's time-out: the wait must come back at once, since random bytes never run out.
TEST(KRandomStreamTest, DataIsAlwaysThere) {
    KSmartPtr<KRandomStream> stream = KRandomStream::defaultStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(0, stream->waitForData(3600.0));
    EXPECT_EQ(0, stream->waitForDataWithTimeout());
    EXPECT_EQ(uint32_t(KRunLoopEventRead), stream->pollStatus(KRunLoopEventRead));
}

}  // namespace
