/*
 * Drives a ring buffer that queues bytes and passes them to an output stream from a writer thread
 * of its own. The tests share a destination whose writes can be made to hang, fail or be
 * cancelled, a probe that records error reports, and a producer thread for writes that block. A
 * typical test closes the gate, queues bytes, waits until the writer is inside the destination,
 * and only then checks blocking, flushing, errors or teardown. That wait matters: from then on
 * nothing leaves the ring until the test acts.
 */
#include "streams/KDestStreamingBuffer.h"
#include "core/KThread.h"
#include "core/MCancellable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Waits for `done`, and gives up only after thirty seconds: a step that takes that long is a fault,
// not a loaded machine.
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
    // The factor 7 shares no divisor with 26, so each run of 26 bytes holds every letter once, and
    // i / 26 shifts the next run by one: byte 0 is 'a', byte 26 is 'b'. Bytes 64 apart always
    // differ too, so data misplaced by one turn of a 64-byte ring shows up in a comparison.
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

// A destination that records what reaches it. Closing the gate makes it a slow device: writes
// then hang until the gate opens or the stream is cancelled. It can be told to fail instead.
K_CLASS_STATICS(GatedOutputStream);
// The writer thread and the test thread both use this object, so m_lock guards every field. The
// gate starts open, and a plain destination takes bytes at once.
class GatedOutputStream : public KInherits<KOutputStream, GatedOutputStream_statics::typeNameVal> {
public:
    KResult write(const void* bytes, uint64_t length) override {
        std::unique_lock<std::mutex> lock(m_lock);
        // Counted on entry, before the gate, so failed and cancelled writes count as well.
        ++m_writesStarted;
        m_inWrite = true;
        m_changed.notify_all();
        // Bounded, so that a test that goes wrong fails instead of hanging.
        m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_open || m_cancelled; });
        // The lock is held from here to the return. A caller that sees inWrite() turn false
        // therefore also sees the bytes this write appended. If the gate is still closed after
        // five seconds, the write carries on as though it had opened, so a test must finish its
        // closed-gate checks sooner than that.
        m_inWrite = false;
        m_changed.notify_all();
        // Cancellation is tested before the failure code and wins when both are set. In either
        // case the bytes are not recorded.
        if (m_cancelled)
            return KResultCancelled;
        if (m_failure < 0)
            return m_failure;
        m_received.append(static_cast<const char*>(bytes), static_cast<size_t>(length));
        ++m_writesDone;
        return KResultOK;
    }
    void cancel() override {
        KOutputStream::cancel();
        // Taken only after the base class call, which thus runs without m_lock. The flag set below
        // is never reset: a destination cancelled once refuses every later write.
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelled = true;
        m_changed.notify_all();
    }

    void setOpen(bool open) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = open;
        m_changed.notify_all();
    }
    // Sets the code and opens the gate under one lock, so a write that is already hanging wakes up
    // and returns this code. It cannot find the gate open with the code still missing.
    void failWith(KResult code) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_failure = code;
        m_open = true;
        m_changed.notify_all();
    }
    // Returns a copy, because the writer thread may append as soon as the lock is released.
    std::string received() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    int writesStarted() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_writesStarted;
    }
    bool inWrite() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_inWrite;
    }
    bool cancelled() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_cancelled;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_cancelled = false;
    bool m_inWrite = false;
    KResult m_failure = KResultOK;
    int m_writesStarted = 0;
    int m_writesDone = 0;
    std::string m_received;
};

// Collects the codes and senders an error observer is given. Reports may arrive on the writer
// thread while the test thread polls, hence the lock and the copies returned by the getters.
K_CLASS_STATICS(ErrorProbe);
class ErrorProbe : public KInherits<KObject, ErrorProbe_statics::typeNameVal> {
public:
    // The callback runs first and outside the lock, so it may do anything, including dropping the
    // sender's last reference. Once a code is recorded, the callback for it has returned.
    void failed(KObject* sender, KResult code) {
        if (onFailure)
            onFailure(sender);
        std::lock_guard<std::mutex> lock(m_lock);
        m_codes.push_back(code);
        // Kept as a bare address that holds no reference. It is good for comparing, not for
        // calling, since the sender may be gone by then.
        m_senders.push_back(sender);
    }
    std::vector<KResult> codes() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_codes;
    }
    std::vector<KObject*> senders() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_senders;
    }
    // Read without the lock, so set it before a failure can be reported.
    std::function<void(KObject*)> onFailure;

private:
    std::mutex m_lock;
    std::vector<KResult> m_codes;
    std::vector<KObject*> m_senders;
};

// A producer on a thread of its own, for writes that are expected to block.
class Producer {
public:
    Producer(KDestStreamingBuffer* buffer, std::string bytes)
        : m_buffer(buffer), m_bytes(std::move(bytes)), m_thread([this] {
              const KResult r = m_buffer->write(m_bytes.data(), m_bytes.size());
              // Stored before m_done, so whoever sees done() return true also reads the final
              // result.
              m_result = r;
              m_done = true;
          }) {}
    // Destroying a std::thread that is still joinable ends the program, so leaving a test early
    // must join as well. After an explicit join() the thread is no longer joinable and this does
    // nothing.
    ~Producer() { join(); }
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    KResult result() const { return m_result; }

private:
    KSmartPtr<KDestStreamingBuffer> m_buffer;
    std::string m_bytes;
    std::atomic<bool> m_done{false};
    std::atomic<KResult> m_result{1};
    // Declared last because members are initialised in declaration order: the thread starts at
    // once and uses all the fields above.
    std::thread m_thread;
};

}  // namespace

TEST(KDestStreamingBufferTest, AnswersItsNamesAndRoundsItsCapacityUp) {
    struct Case {
        uint64_t size;
        uint64_t capacity;
    };
    // Powers of two stay as they are, and 100000 goes up to the next one, 131072. Sizes 0 and 3
    // both give 8, so small requests meet a lower bound rather than the nearest power of two.
    for (const Case& c : {Case{32768, 32768}, Case{100000, 131072}, Case{0, 8}, Case{3, 8}, Case{131072, 131072}}) {
        KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
        KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, c.size);
        EXPECT_EQ(buffer->capacity(), c.capacity) << c.size;
        EXPECT_EQ(buffer->freeSpace(), c.capacity) << c.size;
        EXPECT_EQ(buffer->fillPercentage(), 0u);
    }
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(nullptr, 64);
    EXPECT_STREQ(buffer->className(), "KDestStreamingBuffer");
    MDestStreamBuffer* room = kQueryClass<MDestStreamBuffer>(buffer);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->capacity(), 64u);
    EXPECT_TRUE(kQueryClass<MOutputStreamFlush>(buffer));
    EXPECT_TRUE(kQueryClass<MCancellable>(buffer));
    EXPECT_TRUE(kQueryClass<KOutputStream>(buffer));
    EXPECT_TRUE(kQueryClass<KStream>(buffer));
}

TEST(KDestStreamingBufferTest, EveryByteReachesTheDestinationInOrderAlsoWhenLargerThanTheRing) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 64);
    // An empty write succeeds and takes no room.
    EXPECT_EQ(buffer->write("", 0), KResultOK);
    EXPECT_EQ(buffer->fillPercentage(), 0u);

    std::string expected;
    // 1 and 63 together reach the end of the 64-byte ring exactly, 64 fills it in one go, and 65
    // is the first length that cannot fit. For 1000 the destination must have taken part of the
    // data before write can return.
    for (size_t length : {1u, 63u, 64u, 65u, 1000u, 5u}) {
        const std::string bytes = pattern(length);
        ASSERT_EQ(buffer->write(bytes.data(), bytes.size()), KResultOK) << length;
        expected += bytes;
    }
    // A successful write only means queued, so the destination may be compared only after a flush.
    EXPECT_EQ(buffer->flush(), KResultOK);
    EXPECT_EQ(destination->received(), expected);
    EXPECT_EQ(buffer->freeSpace(), 64u);
}

TEST(KDestStreamingBufferTest, FlushReturnsOnceTheWriterHasWrittenWhatWasQueued) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    // Closed before anything is queued, so the writer cannot slip a write through.
    destination->setOpen(false);
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 32768);
    ASSERT_EQ(buffer->write("0123456789", 10), KResultOK);

    std::atomic<bool> flushed{false};
    std::thread flusher([&] {
        EXPECT_EQ(buffer->flush(), KResultOK);
        flushed = true;
    });
    ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));
    // Gives a flush that returns too early the time to show itself. A slow machine cannot make the
    // check below fail wrongly: a flusher that has not started leaves the flag false too.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(flushed);
    destination->setOpen(true);
    flusher.join();
    EXPECT_EQ(destination->received(), "0123456789");
}

TEST(KDestStreamingBufferTest, ASlowDestinationHoldsProducersBack) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    destination->setOpen(false);
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 64);

    // The ring fills and the write still returns: the bytes are queued, not written.
    const std::string first = pattern(64);
    ASSERT_EQ(buffer->write(first.data(), first.size()), KResultOK);
    ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));
    // The writer already has these 64 bytes in hand, yet they go on occupying the ring until the
    // destination's write returns.
    EXPECT_EQ(buffer->freeSpace(), 0u);
    EXPECT_EQ(buffer->fillPercentage(), 100u);

    // A producer that must not block asks first, and is told the ring is still full.
    Clock::time_point start = Clock::now();
    EXPECT_EQ(buffer->waitForSpace(1, 0.2), KResultInProgress);
    const double waited = secondsSince(start);
    // A little below the 0.2 seconds asked for, to tolerate timer inaccuracy. The upper limit is
    // wide for the sake of loaded machines.
    EXPECT_GE(waited, 0.15);
    EXPECT_LT(waited, 5.0);
    // No time at all: an answer at once, not a wait for space that never comes.
    start = Clock::now();
    EXPECT_EQ(buffer->waitForSpace(1, 0), KResultInProgress);
    EXPECT_LT(secondsSince(start), 2.0);
    // Zero bytes fit even into a full ring, so this is no timeout.
    EXPECT_EQ(buffer->waitForSpace(0, 0), KResultOK);

    // One that writes blocks until the destination takes something.
    Producer producer(buffer, "more bytes");
    // Together with the 0.2 second wait above, the gate stays closed for roughly 0.3 seconds, well
    // inside the five after which the destination lets writes through.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(producer.done());

    destination->setOpen(true);
    producer.join();
    EXPECT_EQ(producer.result(), KResultOK);
    EXPECT_EQ(buffer->flush(), KResultOK);
    EXPECT_EQ(destination->received(), first + "more bytes");
}

TEST(KDestStreamingBufferTest, WaitingForSpaceEndsWhenEnoughIsDrainedWithinTheTime) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    destination->setOpen(false);
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 64);
    const std::string bytes = pattern(64);
    ASSERT_EQ(buffer->write(bytes.data(), bytes.size()), KResultOK);
    ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));

    std::thread opener([&] {
        // Lets the main thread start waiting while the ring is still full.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        destination->setOpen(true);
    });
    // The wait ends on the drain, well before its own time.
    const Clock::time_point start = Clock::now();
    // Asks for all 64 bytes, so a partial drain would not satisfy it.
    EXPECT_EQ(buffer->waitForSpace(64, 20), KResultOK);
    EXPECT_LT(secondsSince(start), 10.0);
    opener.join();
}

TEST(KDestStreamingBufferTest, ADetachedDestinationKeepsTheBytesUntilTheNextOneIsAttached) {
    KSmartPtr<GatedOutputStream> first = kNew<GatedOutputStream>();
    KSmartPtr<GatedOutputStream> second = kNew<GatedOutputStream>();
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(first, 64);
    ASSERT_EQ(buffer->write("one", 3), KResultOK);
    // Empties the ring before detaching. Otherwise "one" could still be queued and go to the
    // second destination.
    ASSERT_EQ(buffer->flush(), KResultOK);

    buffer->setOutputStream(nullptr);
    ASSERT_EQ(buffer->write("two", 3), KResultOK);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // 64 less the 3 bytes of "two": nothing has been drained without a destination.
    EXPECT_EQ(buffer->freeSpace(), 61u);
    EXPECT_EQ(first->received(), "one");

    // Back-pressure goes on while nothing drains the ring.
    const std::string filler = pattern(61);
    // 61 bytes fill the ring exactly. One more would block here, with nothing attached to make
    // room.
    ASSERT_EQ(buffer->write(filler.data(), filler.size()), KResultOK);
    EXPECT_EQ(buffer->waitForSpace(1, 0.05), KResultInProgress);

    buffer->setOutputStream(second);
    EXPECT_EQ(buffer->flush(), KResultOK);
    EXPECT_EQ(second->received(), "two" + filler);
    EXPECT_EQ(first->received(), "one");

    // And a buffer may start without any destination.
    KSmartPtr<KDestStreamingBuffer> late = KDestStreamingBuffer::initWithOutputStream(nullptr, 16);
    ASSERT_EQ(late->write("early", 5), KResultOK);
    // Also shows that detaching did not cancel the first stream, as a cancelled GatedOutputStream
    // would refuse these bytes.
    late->setOutputStream(first);
    EXPECT_EQ(late->flush(), KResultOK);
    EXPECT_EQ(first->received(), "oneearly");
}

TEST(KDestStreamingBufferTest, ADestinationErrorIsReportedOnceAndThenAnsweredByEveryCall) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    destination->setOpen(false);
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 8);
    KSmartPtr<ErrorProbe> probe = kNew<ErrorProbe>();
    KSmartPtr<ErrorProbe> second = kNew<ErrorProbe>();
    buffer->addErrorObserver(kSelector(probe.get(), &ErrorProbe::failed));
    buffer->addErrorObserver(kSelector(second.get(), &ErrorProbe::failed));

    ASSERT_EQ(buffer->write("12345678", 8), KResultOK);
    ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));
    // Blocked on the full ring when the destination fails: woken with the destination's code.
    Producer blocked(buffer, "abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(blocked.done());
    destination->failWith(KResultConnectionReset);
    blocked.join();
    EXPECT_EQ(blocked.result(), KResultConnectionReset);

    // The observers may be told after the blocked producer has woken, so their reports are polled
    // for rather than expected at once.
    ASSERT_TRUE(eventually([&] { return probe->codes().size() == 1 && second->codes().size() == 1; }));
    EXPECT_EQ(probe->codes(), std::vector<KResult>{KResultConnectionReset});
    EXPECT_EQ(probe->senders(), std::vector<KObject*>{static_cast<KObject*>(buffer.get())});

    EXPECT_EQ(buffer->write("x", 1), KResultConnectionReset);
    // The stored error comes before the shortcut for empty writes, which on a working buffer
    // answer KResultOK.
    EXPECT_EQ(buffer->write("", 0), KResultConnectionReset);
    EXPECT_EQ(buffer->waitForSpace(1, 0.5), KResultConnectionReset);
    // The bytes still queued never reached the destination: flush must not claim they did.
    EXPECT_EQ(buffer->flush(), KResultConnectionReset);

    // Cancelling the stopped buffer neither replaces the code nor reports again.
    buffer->cancel();
    EXPECT_EQ(buffer->write("x", 1), KResultConnectionReset);
    EXPECT_EQ(buffer->waitForSpace(1, 0), KResultConnectionReset);
    // Leaves time for a wrongly repeated report to arrive before the counts are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probe->codes().size(), 1u);
    EXPECT_EQ(second->codes().size(), 1u);
    // The writer made no further attempt after the failed write, which itself recorded nothing.
    EXPECT_EQ(destination->writesStarted(), 1);
    EXPECT_EQ(destination->received(), "");
}

TEST(KDestStreamingBufferTest, CancelWakesBlockedProducersAndEndsTheWriterThread) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    destination->setOpen(false);
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 8);
    KSmartPtr<ErrorProbe> probe = kNew<ErrorProbe>();
    buffer->addErrorObserver(kSelector(probe.get(), &ErrorProbe::failed));
    ASSERT_EQ(buffer->write("12345678", 8), KResultOK);
    ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));
    Producer blocked(buffer, "abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(blocked.done());

    const Clock::time_point start = Clock::now();
    buffer->cancel();
    EXPECT_LT(secondsSince(start), 5.0);
    // The hanging destination write was cut short by cancelling the destination, and the
    // writer thread has come out of it.
    EXPECT_TRUE(destination->cancelled());
    // Checked directly, without polling: by the time cancel() returns, the writer must have left
    // the destination.
    EXPECT_FALSE(destination->inWrite());
    blocked.join();
    EXPECT_EQ(blocked.result(), KResultCancelled);

    EXPECT_EQ(buffer->write("x", 1), KResultCancelled);
    EXPECT_EQ(buffer->waitForSpace(1, 0.5), KResultCancelled);
    // Unlike on a ring that is merely full, asking for no space does not succeed after a cancel.
    EXPECT_EQ(buffer->waitForSpace(0, 0), KResultCancelled);
    EXPECT_EQ(buffer->flush(), KResultCancelled);
    buffer->cancel();
    // A cancel is no destination failure.
    EXPECT_TRUE(probe->codes().empty());
}

TEST(KDestStreamingBufferTest, DroppingTheBufferEndsAWriteThatHangsInTheDestination) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    destination->setOpen(false);
    {
        KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 16);
        ASSERT_EQ(buffer->write("hang", 4), KResultOK);
        // The write must be hanging before the scope ends, since the release of the only buffer
        // reference is what has to break it off.
        ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));
    }
    EXPECT_TRUE(destination->cancelled());
    EXPECT_FALSE(destination->inWrite());
    // Only the test's own pointer is left, so neither the buffer nor its writer thread still holds
    // the destination.
    EXPECT_EQ(destination->retainCount(), 1);
}

TEST(KDestStreamingBufferTest, AnObserverMayDropTheLastReferenceToTheBuffer) {
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    destination->setOpen(false);
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 16);
    KSmartPtr<ErrorProbe> first = kNew<ErrorProbe>();
    KSmartPtr<ErrorProbe> second = kNew<ErrorProbe>();
    // Guards the local buffer pointer, which the callback clears on the writer thread and the test
    // reads at the end. The uses before failWith() need no lock, because no failure can be
    // reported until then.
    std::mutex ownerLock;
    first->onFailure = [&](KObject*) {
        std::lock_guard<std::mutex> lock(ownerLock);
        // Drops the test's reference in the middle of the notification. The second observer must
        // still be called afterwards.
        buffer = nullptr;
    };
    buffer->addErrorObserver(kSelector(first.get(), &ErrorProbe::failed));
    buffer->addErrorObserver(kSelector(second.get(), &ErrorProbe::failed));
    ASSERT_EQ(buffer->write("data", 4), KResultOK);
    ASSERT_TRUE(eventually([&] { return destination->inWrite(); }));
    destination->failWith(KResultBrokenPipe);

    ASSERT_TRUE(eventually([&] { return second->codes().size() == 1; }));
    EXPECT_EQ(second->codes()[0], KResultBrokenPipe);
    // The buffer went on the writer thread once the last observer was done.
    ASSERT_TRUE(eventually([&] { return destination->retainCount() == 1; }));
    std::lock_guard<std::mutex> lock(ownerLock);
    EXPECT_FALSE(buffer);
}

TEST(KDestStreamingBufferTest, ManyProducersLoseNoByteThroughASmallRing) {
    // Four is the most this encoding can hold: producer 3 at place 63 gives 3 * 64 + 63 = 255, the
    // largest value of a byte.
    constexpr int kProducers = 4;
    constexpr int kBytesEach = 3000;
    KSmartPtr<GatedOutputStream> destination = kNew<GatedOutputStream>();
    KSmartPtr<KDestStreamingBuffer> buffer = KDestStreamingBuffer::initWithOutputStream(destination, 16);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            // Each byte names its producer and its place in that producer's sequence; writes
            // of several producers may interleave, but one producer's bytes stay in order.
            std::string bytes;
            for (int i = 0; i < kBytesEach; ++i)
                bytes += static_cast<char>(p * 64 + i % 64);
            size_t offset = 0;
            size_t piece = 1;
            while (offset < bytes.size()) {
                const size_t n = std::min(piece, bytes.size() - offset);
                ASSERT_EQ(buffer->write(bytes.data() + offset, n), KResultOK);
                offset += n;
                // Piece lengths run from 1 to 37 and start again, so some fit the 16-byte ring and
                // others exceed it.
                piece = piece % 37 + 1;
            }
        });
    }
    for (std::thread& producer : producers)
        producer.join();
    ASSERT_EQ(buffer->flush(), KResultOK);

    const std::string received = destination->received();
    // The order check below knows places only modulo 64 and would miss a lost run of exactly 64
    // bytes. This count catches it.
    ASSERT_EQ(received.size(), size_t(kProducers * kBytesEach));
    std::vector<int> next(kProducers, 0);
    for (char byte : received) {
        // Plain char may be signed, and bytes of producers 2 and 3 would then turn negative.
        const int value = static_cast<unsigned char>(byte);
        const int producer = value / 64;
        ASSERT_LT(producer, kProducers);
        // For example, byte 130 is producer 2 at place 2, which is right if that producer's count
        // so far is 2, 66, 130 and so on.
        ASSERT_EQ(value % 64, next[producer] % 64) << "producer " << producer;
        next[producer]++;
    }
}
