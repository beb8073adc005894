#include "streams/KStreamingBuffer.h"
#include "core/KLog.h"
#include "streams/MStreamSeeking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool eventually(const std::function<bool()>& done) {
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (secondsSince(start) > 30.0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 17 + i / 251) & 0xff);
    return bytes;
}

// A source that another thread feeds, like a socket: its waits never block, reads take what is
// there. It can be told to fail its next read once it runs dry, or to end.
K_CLASS_STATICS(FeedStream);
class FeedStream : public KInherits<KInputStream, FeedStream_statics::typeNameVal> {
public:
    void feed(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_data += bytes;
    }
    void end() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended = true;
    }
    void failReadsWith(KResult code) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_readFailure = code;
    }

    KResult waitForData(double) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waits++;
        if (!m_data.empty() || m_readFailure < 0)
            return KResultOK;
        return m_ended ? KResultEndOfStream : KResultNoData;
    }
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_capacities.push_back(capacity);
        if (m_data.empty()) {
            if (m_readFailure < 0)
                return m_readFailure;
            return m_ended ? KResultEndOfStream : KResultNoData;
        }
        const size_t n = std::min<size_t>(capacity, m_data.size());
        std::memcpy(buffer, m_data.data(), n);
        m_data.erase(0, n);
        m_counts.push_back(n);
        *length = n;
        return KResultOK;
    }
    void cancel() override {
        KInputStream::cancel();
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancels++;
    }

    std::vector<uint64_t> capacities() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_capacities;
    }
    std::vector<uint64_t> counts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_counts;
    }
    int waits() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_waits;
    }
    int cancels() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_cancels;
    }

private:
    std::mutex m_lock;
    std::string m_data;
    bool m_ended = false;
    KResult m_readFailure = KResultOK;
    std::vector<uint64_t> m_capacities;
    std::vector<uint64_t> m_counts;
    int m_waits = 0;
    int m_cancels = 0;
};

K_CLASS_STATICS(SeekableFeed);
class SeekableFeed : public KInheritsImplements1<FeedStream, MStreamSeeking, SeekableFeed_statics::typeNameVal> {
public:
    KResult seek(uint64_t offset) override {
        seekedTo = offset;
        return KResultOK;
    }
    uint64_t position() override { return 42; }
    uint64_t seekToEnd() override { return 1000; }
    std::atomic<uint64_t> seekedTo{0};
};

std::string readAvailable(KStreamingBuffer* buffer, uint64_t capacity) {
    std::string bytes(capacity, '\0');
    uint64_t n = 0;
    if (buffer->read(&bytes[0], capacity, &n) != KResultOK)
        return std::string();
    bytes.resize(n);
    return bytes;
}

// Log capture for the status line; the logger calls the sink from whichever thread logs.
std::mutex gLogLock;
std::vector<std::string> gStatusLines;
void captureStatus(int32_t level, const char* module, const void* object, const char* message) {
    if (std::strcmp(module, "KStreamingBuffer") != 0)
        return;
    std::lock_guard<std::mutex> lock(gLogLock);
    gStatusLines.push_back(std::to_string(level) + (object ? " object " : " ") + message);
}

}  // namespace

TEST(KStreamingBufferTest, TheRingIsRoundedUpAndReportsItsFreeSpace) {
    struct Case {
        int32_t size;
        uint64_t capacity;
    };
    for (const Case& c : {Case{100000, 131072}, Case{8192, 8192}, Case{100, 128}, Case{0, 8}, Case{-5, 8}}) {
        KSmartPtr<FeedStream> source = kNew<FeedStream>();
        source->feed(pattern(c.capacity * 2));
        KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, c.size);
        ASSERT_TRUE(eventually([&] { return buffer->freeSpacePercent() == 0.0; })) << c.size;
        // A full ring hands out exactly its capacity, however much is asked.
        EXPECT_EQ(readAvailable(buffer, c.capacity * 4).size(), c.capacity) << c.size;
    }

    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 8192);
    EXPECT_EQ(buffer->freeSpacePercent(), 100.0);
    source->feed(pattern(2048));
    EXPECT_TRUE(eventually([&] { return buffer->freeSpacePercent() == 75.0; }));
    EXPECT_STREQ(buffer->className(), "KStreamingBuffer");
    EXPECT_FALSE(buffer->runLoopSource());
}

TEST(KStreamingBufferTest, TheSourceIsReadInPiecesOfAtMost8192Bytes) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    const std::string bytes = pattern(20000);
    source->feed(bytes);
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 32768);
    ASSERT_TRUE(eventually([&] { return buffer->freeSpacePercent() < 100.0 * (32768 - 19999) / 32768; }));
    EXPECT_EQ(source->counts(), (std::vector<uint64_t>{8192, 8192, 3616}));
    for (uint64_t capacity : source->capacities())
        EXPECT_EQ(capacity, 8192u);
    EXPECT_EQ(readAvailable(buffer, 32768), bytes);
}

TEST(KStreamingBufferTest, WithoutDataWaitsEndAfterAboutOnePollingCycle) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 1024);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(buffer->waitForData(5), KResultNoData);
    EXPECT_LT(secondsSince(start), 2.5) << "waited out the time-out";
    char bytes[4];
    uint64_t n = 7;
    EXPECT_EQ(buffer->read(bytes, sizeof(bytes), &n), KResultNoData);
    EXPECT_EQ(n, 0u);
}

TEST(KStreamingBufferTest, AFailedSourceReadStopsTheBufferButKeepsWhatItHolds) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    source->feed(pattern(100));
    source->failReadsWith(KResultConnectionReset);
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 1024);
    ASSERT_TRUE(eventually([&] { return buffer->isCancelled(); }));
    EXPECT_EQ(buffer->waitForData(5), KResultCancelled);
    EXPECT_EQ(readAvailable(buffer, 1000), pattern(100));
    char bytes[4];
    uint64_t n = 0;
    EXPECT_EQ(buffer->read(bytes, sizeof(bytes), &n), KResultNoData);
    EXPECT_EQ(buffer->readFully(bytes, sizeof(bytes), &n), KResultCancelled);
    // The source's own code stays with it, and only cancel reaches the source.
    EXPECT_EQ(source->cancels(), 0);
}

TEST(KStreamingBufferTest, ASourceWhoseWaitReportsItsEndKeepsTheBufferPolling) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    source->feed("last");
    source->end();
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 1024);
    ASSERT_TRUE(eventually([&] { return buffer->freeSpacePercent() < 100.0; }));
    EXPECT_EQ(readAvailable(buffer, 100), "last");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buffer->waitForData(1), KResultNoData);
    const int waits = source->waits();
    EXPECT_TRUE(eventually([&] { return source->waits() > waits + 2; }));
    buffer->setTimeout(0.1);
    char bytes[4];
    uint64_t n = 9;
    EXPECT_EQ(buffer->readFully(bytes, sizeof(bytes), &n), KResultTimeout);
    EXPECT_EQ(n, 0u);
    buffer->cancel();
    EXPECT_EQ(buffer->waitForData(1), KResultCancelled);
}

TEST(KStreamingBufferTest, CancelEndsTheReaderThreadAndCancelsTheSource) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 1024);
    ASSERT_TRUE(eventually([&] { return source->waits() > 0; }));

    std::atomic<KResult> waited{1};
    std::thread waiter([&] {
        while (buffer->waitForData(1) == KResultNoData) {}
        waited = buffer->waitForData(1);
    });
    buffer->cancel();
    waiter.join();
    EXPECT_EQ(waited, KResultCancelled);
    EXPECT_EQ(source->cancels(), 1);
    // The thread is gone: nobody asks the source any more.
    const int waits = source->waits();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(source->waits(), waits);

    const Clock::time_point start = Clock::now();
    buffer->cancel();
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_EQ(buffer->waitForData(0), KResultCancelled);

    KSmartPtr<KStreamingBuffer> orphan = KStreamingBuffer::initWithInputStream(nullptr, 64);
    EXPECT_EQ(orphan->waitForData(1), KResultCancelled);
}

TEST(KStreamingBufferTest, SeekingGoesToTheSourceOrIsRefused) {
    KSmartPtr<FeedStream> plain = kNew<FeedStream>();
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(plain, 64);
    MStreamSeeking* seeking = kQueryClass<MStreamSeeking>(buffer);
    ASSERT_TRUE(seeking);
    EXPECT_EQ(seeking->seek(5), KResultFail);
    EXPECT_EQ(seeking->position(), uint64_t(-1));
    EXPECT_EQ(seeking->seekToEnd(), uint64_t(-1));

    KSmartPtr<SeekableFeed> seekable = kNew<SeekableFeed>();
    KSmartPtr<KStreamingBuffer> forwarding = KStreamingBuffer::initWithInputStream(seekable, 64);
    EXPECT_EQ(forwarding->seek(7), KResultOK);
    EXPECT_EQ(seekable->seekedTo, 7u);
    EXPECT_EQ(forwarding->position(), 42u);
    EXPECT_EQ(forwarding->seekToEnd(), 1000u);
}

TEST(KStreamingBufferTest, TheFirstReadWritesOneStatusLine) {
    {
        std::lock_guard<std::mutex> lock(gLogLock);
        gStatusLines.clear();
    }
    KLogSink previous = setLogSink(captureStatus);
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    source->feed("0123456789");
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 64);
    ASSERT_TRUE(eventually([&] { return buffer->freeSpacePercent() < 100.0; }));
    EXPECT_EQ(readAvailable(buffer, 4), "0123");
    EXPECT_EQ(readAvailable(buffer, 4), "4567");
    setLogSink(previous);

    std::lock_guard<std::mutex> lock(gLogLock);
    ASSERT_EQ(gStatusLines.size(), 1u);
    // Debug level, no object, and what was still buffered after the read.
    EXPECT_EQ(gStatusLines[0].rfind("3 Buffer status diff 6, ", 0), 0u) << gStatusLines[0];
    EXPECT_NE(gStatusLines[0].find(" Kb/sec"), std::string::npos);
}

TEST(KStreamingBufferTest, AFullRingLosesNoByteWhileNobodyReads) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    const std::string bytes = pattern(5000);
    source->feed(bytes);
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 8);
    ASSERT_TRUE(eventually([&] { return buffer->freeSpacePercent() == 0.0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::string received;
    const Clock::time_point start = Clock::now();
    while (received.size() < bytes.size() && secondsSince(start) < 30) {
        if (buffer->waitForData(1) == KResultOK)
            received += readAvailable(buffer, 3);
    }
    EXPECT_EQ(received, bytes);
}

TEST(KStreamingBufferTest, ASourceFedFromAnotherThreadIsReadWithTimeOuts) {
    KSmartPtr<FeedStream> source = kNew<FeedStream>();
    const std::string bytes = pattern(200000);
    KSmartPtr<KStreamingBuffer> buffer = KStreamingBuffer::initWithInputStream(source, 4096);
    buffer->setTimeout(20.0);
    std::thread feeder([&] {
        size_t offset = 0;
        size_t piece = 1;
        for (int i = 0; offset < bytes.size(); ++i) {
            const size_t n = std::min(piece, bytes.size() - offset);
            source->feed(bytes.substr(offset, n));
            offset += n;
            piece = (piece * 7 + 13) % 3001 + 1;
            if (i % 20 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        source->end();
    });
    std::string received(bytes.size(), '\0');
    size_t offset = 0;
    while (offset < received.size()) {
        const size_t n = std::min<size_t>(1000, received.size() - offset);
        uint64_t count = 0;
        ASSERT_EQ(buffer->readFully(&received[offset], n, &count), KResultOK) << offset;
        ASSERT_EQ(count, n);
        offset += n;
    }
    feeder.join();
    EXPECT_EQ(received, bytes);

    // Nothing more comes: the time-out ends the read.
    buffer->setTimeout(0.2);
    char byte;
    uint64_t count = 5;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(buffer->readFully(&byte, 1, &count), KResultTimeout);
    EXPECT_EQ(count, 0u);
    EXPECT_LT(secondsSince(start), 5.0);
}
