#include "streams/KInputStreamAsyncReader.h"
#include "core/KInputStream.h"
#include "core/KRunLoop.h"
#include "core/MRunLoopSourceNative.h"
#include "net/KIOLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

K_CLASS_STATICS(TestDescriptorSource);
class TestDescriptorSource
    : public KInheritsImplements1<KObject, MRunLoopSourceNative, TestDescriptorSource_statics::typeNameVal> {
public:
    explicit TestDescriptorSource(int fd) : m_fd(fd) {}
    int32_t nativeHandle() override { return m_fd; }

private:
    int m_fd;
};

// A non-blocking descriptor as an input stream, the way socket streams behave: KResultNoData when
// nothing is there, KResultEndOfStream when the peer closed. It can hide its descriptor, so that the run loop
// has to ask it, and it can swallow a read, the way a TLS stream takes a partial record and
// still has nothing to hand out.
K_CLASS_STATICS(DescriptorStream);
class DescriptorStream : public KInherits<KInputStream, DescriptorStream_statics::typeNameVal> {
public:
    DescriptorStream(int fd, bool exposeSource) : m_fd(fd) {
        if (exposeSource)
            m_source = kNew<TestDescriptorSource>(fd);
    }
    ~DescriptorStream() override { close(m_fd); }

    KResult waitForData(double timeout) override {
        if (failWaits)
            return KResultFail;
        pollfd entry = {m_fd, POLLIN, 0};
        const int n = poll(&entry, 1, static_cast<int>(timeout * 1000));
        if (n < 0)
            return KResultFail;
        if (n == 0)
            return KResultNoData;
        if (entry.revents & POLLIN)
            return KResultOK;
        return (entry.revents & POLLHUP) ? KResultEndOfStream : KResultFail;
    }
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        readCalls++;
        const ssize_t n = ::read(m_fd, buffer, capacity);
        if (swallowEverything)
            return KResultNoData;
        if (n > 0 && swallowReads > 0) {
            swallowReads--;
            return KResultNoData;
        }
        if (n > 0) {
            *length = static_cast<uint64_t>(n);
            return KResultOK;
        }
        if (n == 0)
            return KResultEndOfStream;
        return errno == EAGAIN ? KResultNoData : KResultFail;
    }
    KSmartPtr<MRunLoopSource> runLoopSource() override { return m_source.get(); }

    std::atomic<int> readCalls{0};
    std::atomic<int> swallowReads{0};
    std::atomic<bool> failWaits{false};
    std::atomic<bool> swallowEverything{false};

private:
    int m_fd;
    KSmartPtr<TestDescriptorSource> m_source;
};

// Both ends non-blocking; the test writes to `peer` and the stream owns `local`.
struct Pair {
    int local = -1;
    int peer = -1;
    static Pair socketPair() {
        int fds[2];
        Pair pair;
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) == 0) {
            pair.local = fds[0];
            pair.peer = fds[1];
        }
        return pair;
    }
    static Pair pipe() {
        int fds[2];
        Pair pair;
        if (pipe2(fds, O_NONBLOCK) == 0) {
            pair.local = fds[0];
            pair.peer = fds[1];
        }
        return pair;
    }
    void send(const std::string& bytes) const {
        ASSERT_EQ(::write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closePeer() {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }
    void shutdownPeer() const { ::shutdown(peer, SHUT_WR); }
};

// The completion's target: what came, how much, and on which thread.
K_CLASS_STATICS(ReadProbe);
class ReadProbe : public KInherits<KObject, ReadProbe_statics::typeNameVal> {
public:
    void completed(KResult result) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_results.push_back(result);
            m_counts.push_back(count);
            m_received.append(buffer, result == KResultOK ? static_cast<size_t>(count) : 0);
            m_threads.push_back(std::this_thread::get_id());
        }
        m_changed.notify_all();
        if (onComplete)
            onComplete(result);
    }
    bool waitForCompletions(size_t n) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(1), [&] { return m_results.size() >= n; });
    }
    std::vector<KResult> results() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_results;
    }
    std::vector<uint64_t> counts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_counts;
    }
    std::string received() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_threads;
    }
    KSmartPtr<KAsyncReadCompletion> completion() { return kSelector(this, &ReadProbe::completed); }

    char buffer[64] = {};
    uint64_t count = 0;
    std::function<void(KResult)> onComplete;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<KResult> m_results;
    std::vector<uint64_t> m_counts;
    std::vector<std::thread::id> m_threads;
    std::string m_received;
};

// A run loop on a worker thread, stopped and joined with the fixture.
class LoopWorker {
public:
    LoopWorker() : loop(KIOLoop::ioLoop()) {}
    ~LoopWorker() { stopAndJoin(); }
    void start() {
        m_thread = std::thread([this] {
            m_id = std::this_thread::get_id();
            loop->runUntilStopped();
        });
        while (m_id == std::thread::id())
            std::this_thread::yield();
    }
    void stopAndJoin() {
        loop->stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::thread::id id() const { return m_id; }

    KSmartPtr<KRunLoop> loop;

private:
    std::thread m_thread;
    std::atomic<std::thread::id> m_id{std::thread::id()};
};

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace

TEST(KInputStreamAsyncReaderTest, DataAlreadyThereStillCompletesLaterOnTheLoopsThread) {
    Pair pair = Pair::socketPair();
    pair.send("hello");
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;

    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    EXPECT_TRUE(probe->results().empty());
    EXPECT_EQ(stream->readCalls, 0);
    EXPECT_EQ(worker.loop->sourceCount(), 0u);

    worker.start();
    ASSERT_TRUE(probe->waitForCompletions(1));
    EXPECT_EQ(probe->results(), std::vector<KResult>{KResultOK});
    EXPECT_EQ(probe->counts(), std::vector<uint64_t>{5});
    EXPECT_EQ(probe->received(), "hello");
    EXPECT_EQ(probe->threads()[0], worker.id());
    ::close(pair.peer);
}

TEST(KInputStreamAsyncReaderTest, ReadinessWithNothingToReadKeepsTheOneRegistration) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    stream->swallowReads = 1;
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;
    worker.start();

    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    EXPECT_EQ(worker.loop->sourceCount(), 1u);
    pair.send("x");
    for (int i = 0; i < 1000 && stream->readCalls == 0; ++i)
        pause(1);
    ASSERT_EQ(stream->readCalls, 1);
    pause(20);
    EXPECT_TRUE(probe->results().empty());
    EXPECT_EQ(worker.loop->sourceCount(), 1u);

    pair.send("yz");
    ASSERT_TRUE(probe->waitForCompletions(1));
    EXPECT_EQ(probe->results(), std::vector<KResult>{KResultOK});
    EXPECT_EQ(probe->received(), "yz");
    EXPECT_EQ(stream->readCalls, 2);
    EXPECT_EQ(worker.loop->sourceCount(), 0u);
    pair.closePeer();
}

TEST(KInputStreamAsyncReaderTest, TheEndOfTheStreamCompletesWithEndAndNoBytes) {
    struct Case {
        const char* name;
        bool endBeforeTheRead;
        bool pipe;
    };
    // A pipe whose writer goes away is reported as a hang-up; the read still finds the end.
    for (const Case& c : {Case{"ended before the read", true, false}, Case{"ended while waiting", false, false},
                          Case{"pipe writer gone while waiting", false, true}}) {
        Pair pair = c.pipe ? Pair::pipe() : Pair::socketPair();
        KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
        KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
        probe->count = 99;
        KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
        LoopWorker worker;
        worker.start();
        if (c.endBeforeTheRead)
            pair.shutdownPeer();
        auto end = [&] {
            if (c.pipe)
                pair.closePeer();
            else
                pair.shutdownPeer();
        };
        reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                               probe->completion());
        if (!c.endBeforeTheRead) {
            pause(10);
            EXPECT_TRUE(probe->results().empty()) << c.name;
            end();
        }
        ASSERT_TRUE(probe->waitForCompletions(1)) << c.name;
        EXPECT_EQ(probe->results(), std::vector<KResult>{KResultEndOfStream}) << c.name;
        EXPECT_EQ(probe->counts(), std::vector<uint64_t>{0}) << c.name;
        EXPECT_EQ(worker.loop->sourceCount(), 0u) << c.name;
        pair.closePeer();
    }
}

TEST(KInputStreamAsyncReaderTest, BytesThatArriveWithThePeersCloseAreReadBeforeTheEnd) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;
    probe->onComplete = [&](KResult result) {
        if (result == KResultOK)
            reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                                   probe->completion());
    };
    // Registered before the loop runs, so that the bytes and the close reach it in one event.
    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    ASSERT_EQ(worker.loop->sourceCount(), 1u);
    pair.send("tail");
    pair.shutdownPeer();
    worker.start();

    ASSERT_TRUE(probe->waitForCompletions(2));
    EXPECT_EQ(probe->results(), (std::vector<KResult>{KResultOK, KResultEndOfStream}));
    EXPECT_EQ(probe->received(), "tail");
    worker.stopAndJoin();
    reader->stop();
    pair.closePeer();
}

TEST(KInputStreamAsyncReaderTest, AnErrorEventWithNothingToReadCompletesWithFail) {
    struct Case {
        const char* name;
        bool descriptor;
        int expectedReads;
    };
    // A hung-up descriptor whose stream has nothing to hand out (it keeps whatever it reads to
    // itself), and a polled stream whose wait fails: the loop reports an error in both.
    for (const Case& c : {Case{"hung-up descriptor", true, 1}, Case{"failing poll", false, 0}}) {
        Pair pair = Pair::pipe();
        KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, c.descriptor);
        stream->swallowEverything = true;
        KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
        KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
        LoopWorker worker;
        worker.start();
        reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                               probe->completion());
        ASSERT_EQ(worker.loop->sourceCount(), 1u) << c.name;
        if (c.descriptor) {
            pair.closePeer();
        } else {
            stream->failWaits = true;
        }
        ASSERT_TRUE(probe->waitForCompletions(1)) << c.name;
        EXPECT_EQ(probe->results(), std::vector<KResult>{KResultFail}) << c.name;
        EXPECT_EQ(stream->readCalls, c.expectedReads) << c.name;
        EXPECT_EQ(worker.loop->sourceCount(), 0u) << c.name;
        pair.closePeer();
    }
}

TEST(KInputStreamAsyncReaderTest, StopReleasesEverythingAndTheCompletionNeverComes) {
    struct Case {
        const char* name;
        bool dataFirst;  // the read is queued as an attempt rather than registered
    };
    for (const Case& c : {Case{"waiting on the source", false}, Case{"attempt queued", true}}) {
        Pair pair = Pair::socketPair();
        if (c.dataFirst)
            pair.send("early");
        KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
        KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
        KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
        LoopWorker worker;
        reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                               probe->completion());
        EXPECT_GT(reader->retainCount() + probe->retainCount() + stream->retainCount(), 3) << c.name;
        reader->stop();

        EXPECT_EQ(worker.loop->sourceCount(), 0u) << c.name;
        // Nothing queued holds the reader, and neither the stream nor the completion's target
        // is held any more.
        EXPECT_EQ(reader->retainCount(), 1) << c.name;
        EXPECT_EQ(probe->retainCount(), 1) << c.name;
        EXPECT_EQ(stream->retainCount(), 1) << c.name;
        EXPECT_EQ(worker.loop->retainCount(), 1) << c.name;

        worker.start();
        pair.send("late");
        pause(50);
        EXPECT_TRUE(probe->results().empty()) << c.name;
        EXPECT_EQ(stream->readCalls, 0) << c.name;
        pair.closePeer();
    }
}

TEST(KInputStreamAsyncReaderTest, TheNextReadMayStartInsideTheCompletion) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;
    probe->onComplete = [&](KResult result) {
        if (result == KResultOK)
            reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                                   probe->completion());
    };
    worker.start();
    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    for (const char* piece : {"abc", "def", "ghi"}) {
        const size_t before = probe->results().size();
        pair.send(piece);
        ASSERT_TRUE(probe->waitForCompletions(before + 1)) << piece;
    }
    pair.shutdownPeer();
    ASSERT_TRUE(probe->waitForCompletions(4));
    EXPECT_EQ(probe->received(), "abcdefghi");
    EXPECT_EQ(probe->results().back(), KResultEndOfStream);
    for (std::thread::id id : probe->threads())
        EXPECT_EQ(id, worker.id());
    pair.closePeer();
}

TEST(KInputStreamAsyncReaderTest, ReadFullyCompletesOnceWithTheWholeBufferOrTheFirstFailure) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool closeAfter;
        KResult expected;
    };
    const std::vector<Case> cases = {
        {"all in one piece", {"0123456789"}, false, KResultOK},
        {"in pieces over time", {"012", "3", "456789"}, false, KResultOK},
        {"cut short by the close", {"0123"}, true, KResultEndOfStream},
    };
    for (const Case& c : cases) {
        Pair pair = Pair::socketPair();
        KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
        KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
        KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
        LoopWorker worker;
        worker.start();
        reader->readFullyFromStream(stream, worker.loop, probe->buffer, 10, probe->completion());
        for (const std::string& piece : c.pieces) {
            pair.send(piece);
            pause(10);
        }
        if (c.closeAfter)
            pair.shutdownPeer();
        ASSERT_TRUE(probe->waitForCompletions(1)) << c.name;
        pause(20);
        EXPECT_EQ(probe->results(), std::vector<KResult>{c.expected}) << c.name;
        if (c.expected == KResultOK)
            EXPECT_EQ(std::string(probe->buffer, 10), "0123456789") << c.name;
        else
            EXPECT_EQ(std::string(probe->buffer, 4), "0123") << c.name;
        EXPECT_EQ(worker.loop->sourceCount(), 0u) << c.name;
        worker.stopAndJoin();
        EXPECT_EQ(reader->retainCount(), 1) << c.name;
        EXPECT_EQ(probe->retainCount(), 1) << c.name;
        pair.closePeer();
    }
}

TEST(KInputStreamAsyncReaderTest, StopDuringAReadFullyDropsItsCompletion) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;
    worker.start();
    reader->readFullyFromStream(stream, worker.loop, probe->buffer, 10, probe->completion());
    pair.send("0123");
    for (int i = 0; i < 1000 && stream->readCalls == 0; ++i)
        pause(1);
    pause(10);
    reader->stop();
    pair.send("456789");
    pause(30);
    EXPECT_TRUE(probe->results().empty());
    EXPECT_EQ(worker.loop->sourceCount(), 0u);
    worker.stopAndJoin();
    EXPECT_EQ(reader->retainCount(), 1);
    EXPECT_EQ(probe->retainCount(), 1);
    pair.closePeer();
}

TEST(KInputStreamAsyncReaderTest, AStreamWithoutADescriptorIsAskedByTheLoop) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, false);
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;
    worker.start();
    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    EXPECT_EQ(worker.loop->sourceCount(), 1u);
    pause(20);
    pair.send("polled");
    ASSERT_TRUE(probe->waitForCompletions(1));
    EXPECT_EQ(probe->results(), std::vector<KResult>{KResultOK});
    EXPECT_EQ(probe->received(), "polled");
    EXPECT_EQ(worker.loop->sourceCount(), 0u);
    pair.closePeer();
}

TEST(KInputStreamAsyncReaderTest, ANewReadReplacesThePendingOneAndItsCompletion) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    KSmartPtr<ReadProbe> replaced = kNew<ReadProbe>();
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    LoopWorker worker;
    LoopWorker other;
    worker.start();
    other.start();
    reader->readFromStream(stream, other.loop, replaced->buffer, sizeof(replaced->buffer), &replaced->count,
                           replaced->completion());
    ASSERT_EQ(other.loop->sourceCount(), 1u);
    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    // What the first read registered on its loop went with it.
    EXPECT_EQ(other.loop->sourceCount(), 0u);
    EXPECT_EQ(replaced->retainCount(), 1);

    pair.send("new");
    ASSERT_TRUE(probe->waitForCompletions(1));
    EXPECT_EQ(probe->received(), "new");
    EXPECT_EQ(probe->threads()[0], worker.id());
    EXPECT_TRUE(replaced->results().empty());
    pair.closePeer();
}

TEST(KInputStreamAsyncReaderTest, AReaderDroppedWithoutStopLeavesNothingRegistered) {
    Pair pair = Pair::socketPair();
    KSmartPtr<DescriptorStream> stream = kNew<DescriptorStream>(pair.local, true);
    KSmartPtr<ReadProbe> probe = kNew<ReadProbe>();
    LoopWorker worker;
    worker.start();
    KSmartPtr<KInputStreamAsyncReader> reader = KInputStreamAsyncReader::init();
    reader->readFromStream(stream, worker.loop, probe->buffer, sizeof(probe->buffer), &probe->count,
                           probe->completion());
    ASSERT_EQ(worker.loop->sourceCount(), 1u);
    reader = nullptr;
    EXPECT_EQ(worker.loop->sourceCount(), 0u);
    EXPECT_EQ(probe->retainCount(), 1);
    pair.send("nobody reads this");
    pause(30);
    EXPECT_TRUE(probe->results().empty());
    pair.closePeer();
}
