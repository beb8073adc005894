/*
 * Checks the run loop: calls queued from the same or another thread, timers, descriptor sources,
 * polled sources, stopping and destruction. The tests build a loop, hand it selectors aimed at a
 * LoopProbe, run it for a short time or until stopped, and then compare what the probe recorded.
 * DescriptorSource and AskedSource stand for the two kinds of source, one watched through a file
 * descriptor and one asked for its status. Where a second thread is needed, startWorker() supplies
 * it, and the test joins it before reading plain variables that the thread wrote. Retain counts
 * and destruction flags show when the loop lets go of its targets and sources.
 */
#include "core/KRunLoop.h"
#include "../TestThreadLogCapture.h"
#include "KeFoundationRegistry.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "core/MRunLoopSourceNative.h"
#include "core/MRunLoopSourcePoll.h"
#include "net/KIOLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// ---- A clock that moves only when the test says so.

std::atomic<double> gFakeNow{1000.0};
// Timer tests pass this function to setClock(), so a store to gFakeNow is what moves the loop's
// time. The unit is seconds, as for the intervals and delays.
double fakeClock() { return gFakeNow.load(); }

// ---- The target of every call: records what happens, from any thread, and says when it dies.

K_CLASS_STATICS(LoopProbe);
// m_events and m_threads grow together under one lock, so the entries at one index describe the
// same call. The hooks are not covered by that lock, so set them before the loop starts to run.
class LoopProbe : public KInherits<KObject, LoopProbe_statics::typeNameVal> {
public:
    // The flag may be null. Otherwise it has to outlive the probe, since the destructor writes to
    // it, which is why tests declare it before the smart pointer.
    explicit LoopProbe(std::atomic<bool>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~LoopProbe() override {
        if (m_destroyed)
            *m_destroyed = true;
    }

    // Stores the calling thread as a bare pointer without retaining it. Use it only for comparing
    // addresses, while the test still holds the thread object.
    void note(std::string event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
        m_threads.push_back(KThread::currentThreadObject());
    }
    // Producer 2 with sequence 17 becomes "2:17". The cross-thread test splits the text at the
    // colon again to check the order within one producer.
    void noteNumber(int32_t producer, int32_t sequence) {
        note(std::to_string(producer) + ":" + std::to_string(sequence));
    }
    // Gives a lambda the shape of a method call, so that it can be bound with kBind() and queued
    // like other selectors.
    void run(std::function<void()> body) { body(); }
    // The event is recorded before the hook runs, so a firing is still counted when the hook
    // removes the timer.
    void timerFired(KRunLoop*, int32_t id) {
        note("timer " + std::to_string(id));
        if (onTimer)
            onTimer(id);
    }
    // Records nothing by itself. Tests that count events can therefore attach sources to the same
    // probe without extra entries, and a hook that wants a record calls note().
    void sourceEvent(KObject* source, uint32_t bits) {
        if (onSource)
            onSource(source, bits);
    }

    // Returns a copy made under the lock, so the caller can walk it while another thread goes on
    // recording.
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<KThread*> threads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

    std::function<void(int32_t)> onTimer;
    std::function<void(KObject*, uint32_t)> onSource;

private:
    std::atomic<bool>* m_destroyed;
    std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<KThread*> m_threads;
};

// The event is copied into a std::string, so the character pointer need not live until the call
// runs. A selector made with kBind() on the probe holds a reference to it, and the retain counts
// checked below rely on that. kSelector(probe.get(), ...) adds none.
KSmartPtr<KSelector> noteCall(LoopProbe* probe, const char* event) {
    return kBind(probe, &LoopProbe::note, std::string(event));
}
// The lambdas passed here mostly capture by reference, so the locals they name must still exist
// when the loop gets round to the call.
KSmartPtr<KSelector> runCall(LoopProbe* probe, std::function<void()> body) {
    return kBind(probe, &LoopProbe::run, std::move(body));
}

// A thread body written as a lambda. The body object is the closure's target and the thread
// keeps it alive while it runs.
K_CLASS_STATICS(ThreadBody);
class ThreadBody : public KInherits<KObject, ThreadBody_statics::typeNameVal> {
public:
    explicit ThreadBody(std::function<void()> body) : m_body(std::move(body)) {}
    void run() { m_body(); }

private:
    std::function<void()> m_body;
};

// Holding the thread object after it has finished keeps its address valid, so tests can compare it
// with the threads a probe recorded.
struct Worker {
    KSmartPtr<ThreadBody> body;
    KSmartPtr<KThread> thread;
    void join() { thread->join(); }
};

// The thread is already running when this returns. Worker has no destructor that joins, so a test
// has to call join() before locals captured by the body go out of scope.
Worker startWorker(std::function<void()> body) {
    Worker worker;
    worker.body = kNew<ThreadBody>(std::move(body));
    worker.thread = KThread::threadWithSelector(kBind(worker.body, &ThreadBody::run), "RunLoopTest", false);
    worker.thread->start();
    return worker;
}

// ---- Sources.

K_CLASS_STATICS(DescriptorSource);
// Only passes on the descriptor and does not own it. The test or its SocketPair closes it, and
// should keep it open while the source is registered.
class DescriptorSource
    : public KInheritsImplements1<KObject, MRunLoopSourceNative, DescriptorSource_statics::typeNameVal> {
public:
    explicit DescriptorSource(int fd) : m_fd(fd) {}
    int32_t nativeHandle() override { return m_fd; }

private:
    int m_fd;
};

K_CLASS_STATICS(AskedSource);
// A source without a descriptor, whose answer is whatever the test last stored in status. The
// answer stays the same until someone changes it, so a handler that wants a single event has to
// clear status or remove the source.
class AskedSource : public KInheritsImplements1<KObject, MRunLoopSourcePoll, AskedSource_statics::typeNameVal> {
public:
    // Ignores the mask passed in and returns the whole status. The count goes up first and the
    // hook runs before status is read, so a hook could still change the answer to the very
    // question being asked.
    uint32_t pollStatus(uint32_t) override {
        asked++;
        if (onAsk)
            onAsk();
        return status.load();
    }
    // Hands out the member itself, so what loops enter there is visible to the test through
    // count() and lives as long as the source.
    KRunLoopWakeList& wakeList() override { return m_wakeList; }

    // Atomic because a test thread may store a status while the loop's thread is asking for it.
    // The same goes for the counter below.
    std::atomic<uint32_t> status{0};
    std::atomic<int> asked{0};
    std::function<void()> onAsk;

private:
    KRunLoopWakeList m_wakeList;
};

// Both ends are non-blocking, so the read loops in the handlers end with -1 once the data is
// drained instead of hanging the loop. The descriptors start at -1, which leaves nothing to close
// if socketpair() fails.
struct SocketPair {
    int fds[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~SocketPair() {
        closeEnd(0);
        closeEnd(1);
    }
    // Resetting the entry to -1 makes a second call do nothing. Without it the destructor could
    // close a number that the process has since given to another descriptor.
    void closeEnd(int i) {
        if (fds[i] >= 0)
            close(fds[i]);
        fds[i] = -1;
    }
};

class KRunLoopTest : public ::testing::Test {
protected:
    // Runs once per suite rather than once per test. KRunLoopTimerTest inherits it and forms a
    // suite of its own, so a run of both suites makes this registration call twice in one process.
    static void SetUpTestSuite() { registerKeFoundationClasses(); }
};

// ---------------------------------------------------------------------------------------------

TEST_F(KRunLoopTest, FactoryGivesAnIOLoopThatIsAlsoCancellable) {
    KSmartPtr<KRunLoop> loop = KRunLoop::runLoop();
    ASSERT_TRUE(loop);
    EXPECT_STREQ(loop->className(), "KIOLoop");
    EXPECT_TRUE(kQueryClass<KIOLoop>(loop));
    EXPECT_TRUE(kQueryClass<MCancellable>(loop));
    // The main loop is one shared object, returned again on the second call, while runLoop() gave
    // a separate one.
    EXPECT_EQ(KRunLoop::mainRunLoop(), KRunLoop::mainRunLoop());
    EXPECT_NE(KRunLoop::mainRunLoop(), loop);
}

TEST_F(KRunLoopTest, WorkerThreadServesASocketPairSource) {
    SocketPair pair;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<DescriptorSource> source = kNew<DescriptorSource>(pair.fds[0]);
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    std::string received;
    std::vector<uint32_t> bits;
    KThread* handlerThread = nullptr;
    // Drains the socket on each event. A result of -1 means no more data for now and leaves the
    // loop running for the next chunk; 0 means the peer has finished writing, which is the only
    // thing that stops this loop.
    probe->onSource = [&](KObject* from, uint32_t eventBits) {
        EXPECT_EQ(from, source.get());
        handlerThread = KThread::currentThreadObject();
        bits.push_back(eventBits);
        char buffer[64];
        ssize_t n;
        while ((n = read(pair.fds[0], buffer, sizeof(buffer))) > 0)
            received.append(buffer, static_cast<size_t>(n));
        if (n == 0)
            loop->stop();
    };
    ASSERT_EQ(loop->addSource(source, kSelector(probe.get(), &LoopProbe::sourceEvent), KRunLoopSourceRead, "pair"), 0);

    // Starts at 1, which differs from KResultOK, so the check at the end passes only if the run
    // really returned its result.
    KResult result = 1;
    Worker worker = startWorker([&] { result = loop->runUntilStopped(); });
    // The pauses give the loop time to wake between chunks, but the test does not depend on that.
    // If "abc" and "def" arrive in one event, received still joins them in order and bits is just
    // shorter.
    for (const char* chunk : {"abc", "def", "ghi"}) {
        ASSERT_EQ(write(pair.fds[1], chunk, 3), 3);
        usleep(5000);
    }
    // Ends the stream without closing the descriptor. The reader first gets the bytes still in the
    // socket and then a read of 0.
    shutdown(pair.fds[1], SHUT_WR);
    // received, bits, handlerThread and result are plain variables written by the worker. The join
    // is what makes reading them below well ordered.
    worker.join();

    EXPECT_EQ(received, "abcdefghi");
    EXPECT_EQ(handlerThread, worker.thread.get());
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(bits.back(), KRunLoopEventRead | KRunLoopEventEndOfStream);  // the peer closed
    // Writing i + 1 < size() instead of i < size() - 1 leaves out the last entry without an
    // unsigned subtraction. Earlier events need the read bit but may carry others.
    for (size_t i = 0; i + 1 < bits.size(); ++i)
        EXPECT_EQ(bits[i] & KRunLoopEventRead, KRunLoopEventRead);
    EXPECT_EQ(result, KResultOK);  // the last wait delivered the close
    // Stopping does not unregister sources. The source is still there after the run, and can be
    // taken out of a loop that has stopped.
    EXPECT_EQ(loop->removeSource(source, KRunLoopSourceRead), 0);
    EXPECT_EQ(loop->sourceCount(), 0u);
}

TEST_F(KRunLoopTest, CrossThreadPostsRunOnTheLoopsThreadInPostingOrder) {
    constexpr int kProducers = 3;
    constexpr int kPosts = 2000;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    Worker consumer = startWorker([&] { loop->runUntilStopped(); });

    std::vector<Worker> producers;
    // p is captured by value because the loop variable changes while producers already started are
    // still using it. The loop and the probe are shared by reference and outlive the joins.
    for (int p = 0; p < kProducers; ++p)
        producers.push_back(startWorker([&, p] {
            for (int i = 0; i < kPosts; ++i)
                loop->performSelector(kBind(probe, &LoopProbe::noteNumber, p, i), false);
        }));
    for (Worker& producer : producers)
        producer.join();
    // The stop has to travel through the queue. Queued after the producers are joined, it sits
    // behind their 6000 posts; a direct stop() here would drop the calls still waiting.
    loop->performSelector(runCall(probe, [&] { loop->stop(); }), false);
    consumer.join();

    std::vector<std::string> events = probe->events();
    ASSERT_EQ(events.size(), static_cast<size_t>(kProducers * kPosts));
    // Order is promised per producer, not between them. "0:0", "1:0", "0:1" passes, since next
    // goes to 1 for producer 0 and stays separate for producer 1; "0:1" before "0:0" fails because
    // 0 was expected.
    int next[kProducers] = {};
    for (const std::string& event : events) {
        const int producer = std::stoi(event.substr(0, event.find(':')));
        const int sequence = std::stoi(event.substr(event.find(':') + 1));
        EXPECT_EQ(sequence, next[producer]) << event;
        next[producer] = sequence + 1;
    }
    for (KThread* thread : probe->threads())
        ASSERT_EQ(thread, consumer.thread.get());
    EXPECT_EQ(probe->retainCount(), 1);  // every queued call let its target go
}

TEST_F(KRunLoopTest, StoppingDropsQueuedCallsWithTheirTargetsAndRefusesNewOnes) {
    LogCapture log;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    std::atomic<bool> queuedGone{false};
    std::atomic<bool> delayedGone{false};
    KSmartPtr<LoopProbe> queued = kNew<LoopProbe>(&queuedGone);
    KSmartPtr<LoopProbe> delayed = kNew<LoopProbe>(&delayedGone);
    loop->performSelector(noteCall(queued, "queued 1"), false);
    loop->performSelector(noteCall(queued, "queued 2"), false);
    // Even a delay of 0 makes a timer entry instead of joining the queue. That is why timerCount()
    // is 1 here and why stop() treats this call differently from the two above.
    loop->performSelectorAfterDelay(noteCall(delayed, "delayed"), 0);
    EXPECT_EQ(loop->timerCount(), 1u);
    queued = nullptr;
    EXPECT_FALSE(queuedGone);  // the queue holds it

    // The loop has not run at all, so the queue must be emptied by stop() itself: the flag is
    // checked right after it, with no turn in between.
    loop->stop();
    EXPECT_TRUE(queuedGone);
    // The expected address goes through the same KString "%p" formatting instead of printf, so the
    // texts can match.
    EXPECT_TRUE(LogCapture::contains("KIOLoop: stop request for runloop " +
                                     std::string(KString::stringWithFormat(KSTR("%p"), loop.get())->UTF8String())));

    KSmartPtr<LoopProbe> late = kNew<LoopProbe>();
    loop->performSelector(noteCall(late, "late"), false);
    loop->performSelectorAfterDelay(noteCall(late, "late delayed"), 0);
    // A count of 1 shows that the refused selectors were released at once and not stored, since
    // either of them would hold another reference.
    EXPECT_EQ(late->retainCount(), 1);
    EXPECT_TRUE(LogCapture::contains("KIOLoop: runloop is stopped, ignoring performselector"));
    EXPECT_TRUE(LogCapture::contains("KIOLoop: runloop is stopped, ignoring performselectorafterdelay"));

    EXPECT_EQ(loop->runForTimeInterval(1), KResultOK);  // returns at once, runs nothing
    EXPECT_TRUE(delayed->events().empty());
    EXPECT_TRUE(late->events().empty());

    // Delayed calls stay with the stopped loop until it goes.
    EXPECT_EQ(loop->timerCount(), 1u);
    // Drops the test's own reference, which leaves the one held by the delayed call. The flag can
    // then turn true only when the loop releases that entry.
    delayed = nullptr;
    EXPECT_FALSE(delayedGone);
    loop = nullptr;
    EXPECT_TRUE(delayedGone);
}

TEST_F(KRunLoopTest, LimitsRunForTheirTimeOrUntilStopped) {
    struct Row {
        const char* name;
        double limit;
        bool runsUntilStopped;
    };
    const Row rows[] = {
        {"zero", 0, true},
        {"negative", -1, true},
        {"positive", 0.03, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
        KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
        std::atomic<bool> stopped{false};
        std::atomic<bool> returned{false};
        // A loop that runs until stopped is stopped after a moment; one with a time of its own
        // must have returned before the stop, which then comes only after ten seconds.
        const int64_t delay = row.runsUntilStopped ? 150000 : 10000000;
        // Checks every millisecond whether the run has returned, so the row with its own limit
        // does not sit out the full ten seconds.
        Worker stopper = startWorker([&] {
            const int64_t until = monotonicTimeMicroseconds() + delay;
            while (!returned && monotonicTimeMicroseconds() < until)
                usleep(1000);
            // Set before stop(), so a run that ends because of the stop is sure to find the flag
            // true afterwards.
            stopped = true;
            loop->stop();
        });
        loop->runForTimeInterval(row.limit);
        // This must be read before returned is set. In the other order the stopper could wake, set
        // stopped and make the "positive" row fail although the loop returned by itself.
        EXPECT_EQ(stopped.load(), row.runsUntilStopped);
        returned = true;
        stopper.join();
    }
}

TEST_F(KRunLoopTest, ACallQueuedByARunningCallRunsInTheSameDrain) {
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    KSmartPtr<AskedSource> turns = kNew<AskedSource>();
    // The source is asked on each pass over the sources, so "turn" marks where a new pass begins.
    // Its status stays 0 and the handler is not called.
    turns->onAsk = [&] { probe->note("turn"); };
    ASSERT_EQ(loop->addSource(turns, kSelector(probe.get(), &LoopProbe::sourceEvent), KRunLoopSourceRead, nullptr), 0);

    loop->performSelector(runCall(probe,
                                  [&] {
                                      probe->note("first");
                                      loop->performSelector(runCall(probe,
                                                                    [&] {
                                                                        probe->note("second");
                                                                        loop->stop();
                                                                    }),
                                                            false);
                                  }),
                          false);
    loop->runUntilStopped();
    // One "turn" in front of both calls shows that the queue was drained to the end within a pass.
    // Had the inner call waited for the next pass, the list would read "turn", "first", "turn",
    // "second".
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"turn", "first", "second"}));
    loop->removeSource(turns, KRunLoopSourceRead);
}

// ---------------------------------------------------------------------------------------------
// Timers and delayed calls

class KRunLoopTimerTest : public KRunLoopTest {
protected:
    KRunLoopTimerTest() : loop(KIOLoop::ioLoop()), probe(kNew<LoopProbe>()) {
        // The clock is a global shared by the tests, so it is put back here before a timer can be
        // armed from the value an earlier test left.
        gFakeNow = 1000.0;
        loop->setClock(fakeClock);
    }
    // One short run: a few turns of real time, none of the loop's clock.
    void turn() { loop->runForTimeInterval(0.02); }
    // Counts from the start of the test, not from the last call: advanceTo(1.5) followed by
    // advanceTo(2.6) moves the clock by 1.1 seconds.
    void advanceTo(double seconds) { gFakeNow = 1000.0 + seconds; }

    // Timer handles declared in a test body are destroyed before these members. Their timers are
    // thus removed while the probe, which the timer selectors do not retain, still exists.
    KSmartPtr<KIOLoop> loop;
    KSmartPtr<LoopProbe> probe;
};

TEST_F(KRunLoopTimerTest, TimersAndDelayedCallsFollowTheLoopsClockNotRealTime) {
    // The handle has to be kept in a variable, because its destructor removes the timer. This one
    // is due at 1001, fires at 1001.5 and is due again at 1002.5, so it is counted from the firing
    // and not from the earlier due time.
    KTimerHandle repeating = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), true, "repeating", 1);
    KTimerHandle once = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), false, "once", 2.5);
    // A delayed call takes up a timer entry too, which makes three, but it comes with no handle,
    // so nothing in this test removes it early.
    loop->performSelectorAfterDelay(noteCall(probe, "delayed"), 3.5);
    EXPECT_EQ(loop->timerCount(), 3u);

    turn();  // real time passes, the loop's clock does not
    EXPECT_TRUE(probe->events().empty());

    advanceTo(1.5);
    turn();
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"timer 0"}));

    advanceTo(2.6);  // both timers are due; the repeating one was re-armed from 1.5
    turn();
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"timer 0", "timer 1", "timer 0"}));
    EXPECT_EQ(loop->timerCount(), 2u);  // the one-shot timer is gone

    advanceTo(3.7);  // the repeating timer was re-armed from 2.6; the newer entry fires first
    turn();
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"timer 0", "timer 1", "timer 0", "delayed", "timer 0"}));
    EXPECT_EQ(loop->timerCount(), 1u);
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KRunLoopTimerTest, EntriesDueTogetherFireNewestFirst) {
    loop->performSelectorAfterDelay(noteCall(probe, "older"), 1);
    loop->performSelectorAfterDelay(noteCall(probe, "newer"), 1);
    KTimerHandle timer = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), false, nullptr, 1);
    advanceTo(1.0);  // due means strictly later
    turn();
    EXPECT_TRUE(probe->events().empty());
    advanceTo(1.001);
    turn();
    // The timer was added third and still has id 0, so delayed calls use up no timer ids. It was
    // also added last, and therefore fires before both of them.
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"timer 0", "newer", "older"}));
}

TEST_F(KRunLoopTimerTest, RepeatingTimerWithoutAPositiveIntervalFiresOncePerTurn) {
    loop->setClock(nullptr);  // the real clock moves between turns
    // Under a standing clock the interval 0 would not come due, as due means strictly later. With
    // real time both intervals are overdue on nearly every pass, and the limit of one firing per
    // turn is what keeps the loop from firing without end.
    for (double interval : {0.0, -1.0}) {
        SCOPED_TRACE(interval);
        KSmartPtr<LoopProbe> timerProbe = kNew<LoopProbe>();
        KSmartPtr<AskedSource> turns = kNew<AskedSource>();  // asked once per turn
        ASSERT_EQ(
            loop->addSource(turns, kSelector(timerProbe.get(), &LoopProbe::sourceEvent), KRunLoopSourceRead, nullptr),
            0);
        // Declared after the probe and the source, so the handle is destroyed first in each round
        // and no timer is left pointing at a probe that is gone.
        KTimerHandle timer =
            loop->addTimer(kSelector(timerProbe.get(), &LoopProbe::timerFired), true, nullptr, interval);
        loop->runForTimeInterval(0.05);
        // The source handler records nothing, so the number of events equals the number of firings
        // and can be held against the number of passes.
        const int fired = static_cast<int>(timerProbe->events().size());
        EXPECT_GE(fired, 1);
        EXPECT_LE(fired, turns->asked.load());
        loop->removeSource(turns, KRunLoopSourceRead);
    }
}

TEST_F(KRunLoopTimerTest, TimerHandleRemovesItsTimer) {
    LogCapture log;
    {
        KTimerHandle dropped = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), true, nullptr, 1);
        EXPECT_EQ(dropped.timerId(), 0);
        EXPECT_EQ(loop->timerCount(), 1u);
        EXPECT_EQ(loop->retainCount(), 2);  // the handle holds the loop
    }
    EXPECT_EQ(loop->timerCount(), 0u);
    EXPECT_EQ(loop->retainCount(), 1);

    KTimerHandle once = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), false, nullptr, 1);
    // Ids are not reused: the first timer had 0 and is gone, yet this one gets 1. A stale handle
    // therefore cannot hit a newer timer here.
    EXPECT_EQ(once.timerId(), 1);
    KTimerHandle moved = std::move(once);
    // The moved-from handle gives up its id, so its destructor leaves the timer to the new owner.
    EXPECT_EQ(once.timerId(), -1);
    advanceTo(2);
    turn();
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"timer 1"}));
    // Invalidating a handle whose timer no longer exists only logs. It still clears the id and
    // lets go of the loop, as the checks below show.
    moved.invalidate();  // already fired and gone
    EXPECT_TRUE(LogCapture::contains("KIOLoop: timer entry 1 not found"));
    EXPECT_EQ(moved.timerId(), -1);
    EXPECT_EQ(moved.runLoop(), nullptr);
    EXPECT_EQ(loop->retainCount(), 1);
}

TEST_F(KRunLoopTimerTest, TimerHandlerMayRemoveItsOwnTimer) {
    // Declared before the hook, which refers to it, and filled afterwards. The hook cannot run
    // before the assignment because the loop is not turning yet.
    KTimerHandle timer;
    probe->onTimer = [&](int32_t) { timer.invalidate(); };
    timer = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), true, nullptr, 1);
    for (double t : {1.5, 3.0, 4.5}) {
        advanceTo(t);
        turn();
    }
    // One event for three advances past the interval: removal during the firing must win over
    // re-arming a repeating timer.
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"timer 0"}));
    EXPECT_EQ(loop->timerCount(), 0u);
}

TEST_F(KRunLoopTimerTest, CancellingATargetLeavesAddedTimersInPlace) {
    std::atomic<bool> gone{false};
    KSmartPtr<LoopProbe> target = kNew<LoopProbe>(&gone);
    KSmartPtr<LoopProbe> other = kNew<LoopProbe>();
    loop->performSelector(noteCall(target, "queued"), false);
    loop->performSelectorAfterDelay(noteCall(target, "delayed"), 1);
    loop->performSelectorAfterDelay(noteCall(other, "other delayed"), 1);
    KTimerHandle timer = loop->addTimer(kSelector(target.get(), &LoopProbe::timerFired), false, nullptr, 1);
    EXPECT_EQ(target->retainCount(), 3);  // the test's, the queue's and the delayed call's

    // Three timer entries exist at this point: two delayed calls and the timer. Only the target's
    // delayed call goes, together with its queued call, which takes the target from 3 references
    // to 1 and the entries from 3 to 2.
    loop->cancelPerformSelectorsWithTarget(target);
    EXPECT_EQ(target->retainCount(), 1);
    EXPECT_EQ(loop->timerCount(), 2u);
    advanceTo(2);
    turn();
    EXPECT_EQ(target->events(), (std::vector<std::string>{"timer 0"}));
    EXPECT_EQ(other->events(), (std::vector<std::string>{"other delayed"}));
}

// ---------------------------------------------------------------------------------------------
// Sources

TEST_F(KRunLoopTest, KindsOfOneDescriptorCombineAndSeparate) {
    SocketPair pair;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<DescriptorSource> source = kNew<DescriptorSource>(pair.fds[0]);
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    // Without the read loop the waiting byte would keep the descriptor readable. An event with
    // both bits would be noted as "read", so seeing "write" as well means that a call without the
    // read bit took place.
    probe->onSource = [&](KObject*, uint32_t bits) {
        probe->note(bits & KRunLoopEventRead ? "read" : "write");
        char buffer[16];
        while (read(pair.fds[0], buffer, sizeof(buffer)) > 0) {}
    };
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    auto seen = [&](const char* kind) {
        for (const std::string& event : probe->events())
            if (event == kind)
                return true;
        return false;
    };

    EXPECT_EQ(loop->addSource(source, handler, KRunLoopSourceRead, "read"), 0);
    EXPECT_EQ(loop->addSource(source, handler, KRunLoopSourceRead, "read again"), 0);
    // Registering the same source and kind again succeeds but adds no entry. The count goes by
    // source and kind together, so the write registration below makes it two.
    EXPECT_EQ(loop->sourceCount(), 1u);
    EXPECT_EQ(loop->addSource(source, handler, KRunLoopSourceWrite, "write"), 0);  // the poll now watches both
    EXPECT_EQ(loop->sourceCount(), 2u);
    ASSERT_EQ(write(pair.fds[1], "x", 1), 1);
    loop->runForTimeInterval(0.02);
    EXPECT_TRUE(seen("read"));
    EXPECT_TRUE(seen("write"));

    loop->removeSource(source, KRunLoopSourceRead);
    loop->removeSource(source, KRunLoopSourceWrite);
}

// Hundreds of registrations, taken away in a scattered order and some made again: every event
// reaches the handler registered for its own source and kind, and none reaches a removed one.
TEST_F(KRunLoopTest, ManySourcesKeepTheirHandlersThroughScatteredRemovals) {
    // Needs 300 descriptors open at once, which the process limit must allow. The assertion on
    // fds[0] ends the test early if a pair could not be made.
    constexpr int kPairs = 150;
    std::vector<std::unique_ptr<SocketPair>> pairs;
    std::vector<KSmartPtr<DescriptorSource>> sources;
    std::map<KObject*, int> indexOf;
    for (int i = 0; i < kPairs; ++i) {
        pairs.push_back(std::make_unique<SocketPair>());
        ASSERT_GE(pairs.back()->fds[0], 0);
        sources.push_back(kNew<DescriptorSource>(pairs.back()->fds[0]));
        indexOf[sources.back().get()] = i;
    }
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    // The loop runs on this thread, so the counts need no lock.
    std::vector<int> reads(kPairs, 0);
    std::vector<int> writes(kPairs, 0);
    int strangers = 0;
    probe->onSource = [&](KObject* object, uint32_t bits) {
        // The lookup is by address, so an event carrying an object that was not registered counts
        // as a stranger instead of being charged to some other index.
        const auto found = indexOf.find(object);
        if (found == indexOf.end()) {
            strangers++;
            return;
        }
        const int i = found->second;
        if (bits & KRunLoopEventRead) {
            reads[i]++;
            char buffer[16];
            while (read(pairs[i]->fds[0], buffer, sizeof buffer) > 0) {}
        }
        if (bits & KRunLoopEventWrite)
            writes[i]++;
    };
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    // Picks the sources that keep their read registration: 1, 4, 7 and so on up to 148. That is 50
    // of 150, the same as kPairs / 3 in the count below.
    auto registered = [](int i) { return i % 3 == 1; };
    // Asks before each run and gives up after 500 runs of 10 ms, about five seconds. The last
    // question decides the result, so success in the final run still counts.
    auto runUntil = [&](const std::function<bool()>& done) {
        for (int turn = 0; turn < 500 && !done(); ++turn)
            loop->runForTimeInterval(0.01);
        return done();
    };

    for (int i = 0; i < kPairs; ++i)
        ASSERT_EQ(loop->addSource(sources[i], handler, KRunLoopSourceRead, nullptr), 0);
    // Watching writability too, then not, leaves the reading registrations as they were.
    for (int i = 0; i < kPairs; i += 2)
        ASSERT_EQ(loop->addSource(sources[i], handler, KRunLoopSourceWrite, nullptr), 0);
    ASSERT_TRUE(runUntil([&] {
        for (int i = 0; i < kPairs; i += 2)
            if (writes[i] == 0)
                return false;
        return true;
    }));
    for (int i = 0; i < kPairs; i += 2)
        ASSERT_EQ(loop->removeSource(sources[i], KRunLoopSourceWrite), 0);
    // 37 and 150 share no factor, so this visits every source once, in no order of addresses.
    for (int step = 0; step < kPairs; ++step) {
        // The first steps give 0, 37, 74, 111, 148 and then 185 % 150 = 35.
        const int i = (step * 37) % kPairs;
        if (!registered(i)) {
            ASSERT_EQ(loop->removeSource(sources[i], KRunLoopSourceRead), 0);
        }
    }
    EXPECT_EQ(loop->sourceCount(), uint64_t(kPairs / 3));

    // Cleared after the write registrations were removed, so a count above zero later means that a
    // removed kind was still delivered.
    std::fill(writes.begin(), writes.end(), 0);
    // Bytes go to the unregistered sources as well. There they stay unread, which proves the
    // silence below and makes those sources readable as soon as they are registered again.
    for (int i = 0; i < kPairs; ++i)
        ASSERT_EQ(write(pairs[i]->fds[1], "x", 1), 1);
    EXPECT_TRUE(runUntil([&] {
        for (int i = 0; i < kPairs; ++i)
            if (registered(i) && reads[i] == 0)
                return false;
        return true;
    }));
    for (int i = 0; i < kPairs; ++i) {
        if (!registered(i)) {
            EXPECT_EQ(reads[i], 0) << "source " << i << " was removed";
            // The remaining reference is the one in the sources vector, so the loop has dropped
            // its own.
            EXPECT_EQ(sources[i]->retainCount(), 1) << "source " << i;
        }
        EXPECT_EQ(writes[i], 0) << "source " << i;
    }
    EXPECT_EQ(strangers, 0);

    // Registered again, the removed ones are heard again; the rest stay quiet without data.
    std::fill(reads.begin(), reads.end(), 0);
    for (int i = 0; i < kPairs; ++i) {
        if (!registered(i)) {
            ASSERT_EQ(loop->addSource(sources[i], handler, KRunLoopSourceRead, nullptr), 0);
        }
    }
    EXPECT_EQ(loop->sourceCount(), uint64_t(kPairs));
    EXPECT_TRUE(runUntil([&] {
        for (int i = 0; i < kPairs; ++i)
            if (!registered(i) && reads[i] == 0)
                return false;
        return true;
    }));
    // These sources had their one byte drained in the earlier round, so a new count would mean an
    // event without data or one meant for another source.
    for (int i = 0; i < kPairs; ++i) {
        if (registered(i)) {
            EXPECT_EQ(reads[i], 0) << "source " << i << " had nothing to read";
        }
    }
    for (int i = 0; i < kPairs; ++i)
        ASSERT_EQ(loop->removeSource(sources[i], KRunLoopSourceRead), 0);
    EXPECT_EQ(loop->sourceCount(), 0u);
    for (int i = 0; i < kPairs; ++i)
        EXPECT_EQ(sources[i]->retainCount(), 1) << "source " << i;
}

TEST_F(KRunLoopTest, ReadingStopsOnceTheReadKindIsRemoved) {
    SocketPair pair;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<DescriptorSource> source = kNew<DescriptorSource>(pair.fds[0]);
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
    // Both branches are atomics, so the expression picks one and increments it in place. An event
    // with both bits counts as a read, which makes the check for zero reads strict.
    probe->onSource = [&](KObject*, uint32_t bits) { ++(bits & KRunLoopEventRead ? reads : writes); };
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    ASSERT_EQ(loop->addSource(source, handler, KRunLoopSourceRead, nullptr), 0);
    ASSERT_EQ(loop->addSource(source, handler, KRunLoopSourceWrite, nullptr), 0);
    ASSERT_EQ(loop->removeSource(source, KRunLoopSourceRead), 0);
    ASSERT_EQ(write(pair.fds[1], "x", 1), 1);  // unread data that nobody may be told about
    loop->runForTimeInterval(0.02);
    EXPECT_EQ(reads.load(), 0);
    // An empty socket buffer is writable, so events on the same descriptor show that removing one
    // kind left the other working.
    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(loop->removeSource(source, KRunLoopSourceWrite), 0);
    EXPECT_EQ(source->retainCount(), 1);
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KRunLoopTest, RemovingSourcesAnswersWhatHappened) {
    LogCapture log;
    SocketPair pair;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    KSmartPtr<DescriptorSource> native = kNew<DescriptorSource>(pair.fds[0]);
    KSmartPtr<AskedSource> asked = kNew<AskedSource>();
    KSmartPtr<DescriptorSource> unknownNative = kNew<DescriptorSource>(pair.fds[1]);
    KSmartPtr<AskedSource> unknownAsked = kNew<AskedSource>();
    ASSERT_EQ(loop->addSource(native, handler, KRunLoopSourceRead, nullptr), 0);
    ASSERT_EQ(loop->addSource(asked, handler, KRunLoopSourceRead, nullptr), 0);
    // The probe implements neither source interface, so the loop has no way to watch it and must
    // refuse it.
    EXPECT_EQ(loop->addSource(kNew<LoopProbe>(), handler, KRunLoopSourceRead, nullptr), KResultInvalidArguments);

    struct Row {
        const char* name;
        KObject* source;
        KResult result;
        const char* logged;
    };
    // A null in the last column means that the log is not checked for that row. The registered
    // rows come last and are removed for good, which leaves the loop empty for the checks after
    // the table.
    const Row rows[] = {
        {"null", nullptr, KResultFail, "KIOLoop: trying to remove null source!"},
        {"unknown native", unknownNative, KResultFail, nullptr},
        {"unknown poll source", unknownAsked, KResultFail, "KIOLoop: failed to find native source"},
        {"registered native", native, KResultOK, nullptr},
        {"registered poll source", asked, KResultOK, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(loop->removeSource(row.source, KRunLoopSourceRead), row.result);
        if (row.logged) {
            bool found = false;
            // Compares only the beginning of the line, so details logged after the fixed text do
            // not matter.
            for (const std::string& line : LogCapture::lines())
                found = found || line.compare(0, strlen(row.logged), row.logged) == 0;
            EXPECT_TRUE(found);
        }
    }
    EXPECT_EQ(loop->sourceCount(), 0u);
    EXPECT_EQ(asked->wakeList().count(), 0u);
}

TEST_F(KRunLoopTest, AnErrorWithoutReadinessReachesTheHandler) {
    // A full pipe whose reader has gone is reported as an error alone, neither readable nor
    // writable; the handler must hear of it or the loop would spin on it.
    int fds[2];
    // O_NONBLOCK is what ends the filling loop: the write fails once the pipe is full instead of
    // waiting. The reader is closed only afterwards, since a write without a reader would raise
    // SIGPIPE.
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    char block[4096] = {};
    while (write(fds[1], block, sizeof(block)) > 0) {}
    close(fds[0]);
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<DescriptorSource> source = kNew<DescriptorSource>(fds[1]);
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    std::vector<uint32_t> bits;
    // The error does not go away by itself, so the handler removes its own source. That is why
    // exactly one event is expected although the loop runs on for its full time.
    probe->onSource = [&](KObject*, uint32_t eventBits) {
        bits.push_back(eventBits);
        loop->removeSource(source, KRunLoopSourceWrite);
    };
    ASSERT_EQ(loop->addSource(source, kSelector(probe.get(), &LoopProbe::sourceEvent), KRunLoopSourceWrite, nullptr),
              0);
    loop->runForTimeInterval(0.05);
    close(fds[1]);
    ASSERT_EQ(bits.size(), 1u);
    // The registered kind is reported along with the error bit, even though the pipe cannot be
    // written to.
    EXPECT_EQ(bits[0], KRunLoopSourceWrite | KRunLoopEventError);
}

TEST_F(KRunLoopTest, PollSourceIsAskedEveryTurnAndWokenFromAnotherThread) {
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<AskedSource> source = kNew<AskedSource>();
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    std::vector<uint32_t> bits;
    KThread* handlerThread = nullptr;
    probe->onSource = [&](KObject* from, uint32_t status) {
        EXPECT_EQ(from, source.get());
        handlerThread = KThread::currentThreadObject();
        bits.push_back(status);
        // Both registrations share this status. Clearing it keeps the second one, or a later pass,
        // from reporting the same event again.
        source->status = 0;
        loop->stop();
    };
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    ASSERT_EQ(loop->addSource(source, handler, KRunLoopSourceRead, "asked"), 0);
    ASSERT_EQ(loop->addSource(source, handler, KRunLoopSourceWrite, "asked"), 0);
    EXPECT_EQ(source->wakeList().count(), 1u);  // one wake selector per loop and source

    Worker worker = startWorker([&] { loop->runUntilStopped(); });
    // Both registrations asked once: the loop has turned and waits.
    const int64_t until = monotonicTimeMicroseconds() + 30000000;
    // Waiting for two questions makes sure that the loop is in operation before the wake. The time
    // limit of 30 seconds keeps a loop that does not ask from hanging the test here.
    while (source->asked.load() < 2 && monotonicTimeMicroseconds() < until)
        usleep(1000);
    // The status must be stored before the wake. The other way round, the loop could ask, still
    // see 0 and go back to waiting with nothing left to wake it.
    source->status = KRunLoopEventRead;
    KRunLoop::wakeLoopsWatching(source);
    worker.join();
    ASSERT_EQ(bits.size(), 1u);
    EXPECT_EQ(bits[0], KRunLoopEventRead);
    EXPECT_EQ(handlerThread, worker.thread.get());
    // Two questions came from the first pass, so a higher count shows that the wake led to a new
    // one.
    EXPECT_GT(source->asked.load(), 2);

    EXPECT_EQ(loop->removeSource(source, KRunLoopSourceRead), 0);
    EXPECT_EQ(source->wakeList().count(), 1u);  // the write registration still needs it
    loop = nullptr;                             // destruction takes its wake selector away
    EXPECT_EQ(source->wakeList().count(), 0u);
    // The hook and the worker body captured the loop by reference, so clearing the variable above
    // dropped the last reference to it. What is left on the source is the test's own.
    EXPECT_EQ(source->retainCount(), 1);
}

TEST_F(KRunLoopTest, HandlersMayRemoveSourcesWhileAPassRuns) {
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<AskedSource> first = kNew<AskedSource>();
    KSmartPtr<AskedSource> second = kNew<AskedSource>();
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    first->status = KRunLoopEventRead;
    second->status = KRunLoopEventRead;
    // Removes the source being handled and also the one whose turn has not come. The pass must
    // cope with both entries going away beneath it.
    probe->onSource = [&](KObject*, uint32_t) {
        probe->note("handled");
        loop->removeSource(first, KRunLoopSourceRead);
        loop->removeSource(second, KRunLoopSourceRead);
    };
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    ASSERT_EQ(loop->addSource(first, handler, KRunLoopSourceRead, nullptr), 0);
    ASSERT_EQ(loop->addSource(second, handler, KRunLoopSourceRead, nullptr), 0);
    loop->runForTimeInterval(0.02);
    EXPECT_EQ(probe->events().size(), 1u);
    // Both sources were ready, but only one was asked. A handler thus runs before the next source
    // is questioned, and a source removed in the meantime is skipped. The sum works whichever of
    // the two comes first.
    EXPECT_EQ(first->asked + second->asked, 1);
    EXPECT_EQ(first->retainCount(), 1);
    EXPECT_EQ(second->retainCount(), 1);
}

TEST_F(KRunLoopTest, DestroyingTheLoopReleasesEverythingItHolds) {
    SocketPair pair;
    std::atomic<bool> gone{false};
    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>(&gone);
    KSmartPtr<DescriptorSource> native = kNew<DescriptorSource>(pair.fds[0]);
    KSmartPtr<AskedSource> asked = kNew<AskedSource>();
    {
        // This loop is not run, so whatever it holds at the closing brace has to be released by
        // its destructor.
        KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
        auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
        ASSERT_EQ(loop->addSource(native, handler, KRunLoopSourceRead, nullptr), 0);
        ASSERT_EQ(loop->addSource(asked, handler, KRunLoopSourceRead, nullptr), 0);
        loop->performSelector(noteCall(probe, "queued"), false);
        loop->performSelectorAfterDelay(noteCall(probe, "delayed"), 60);
        // The handle is given up on the spot because it retains the loop. The timer is removed
        // with it, so the delayed call is the timer entry left for the destructor.
        loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), true, nullptr, 60).invalidate();
    }
    EXPECT_EQ(native->retainCount(), 1);
    EXPECT_EQ(asked->retainCount(), 1);
    EXPECT_EQ(asked->wakeList().count(), 0u);
    // Back to the test's own reference: the queued and the delayed call were released without
    // being run, as the empty event list confirms.
    EXPECT_EQ(probe->retainCount(), 1);
    EXPECT_TRUE(probe->events().empty());
    probe = nullptr;
    EXPECT_TRUE(gone);
}

TEST_F(KRunLoopTest, CancellingTheThreadStopsTheLoopItKeeps) {
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    std::atomic<bool> running{false};
    Worker worker = startWorker([&] {
        // Cancelling finds the loop through this entry in the thread's dictionary. It is stored
        // from inside the worker because currentThread() has to be that thread.
        KThread::currentThread()->dictionary()->setObjectForKey(loop, KSTR(KThreadRunLoopKey));
        // Set only after the loop is in the dictionary, so that cancel() cannot come too early to
        // find it.
        running = true;
        loop->runUntilStopped();
    });
    while (!running)
        usleep(1000);
    worker.thread->cancel();
    worker.join();
    EXPECT_TRUE(worker.thread->isFinished());
}

TEST_F(KRunLoopTest, DebugDumpNamesEveryEntry) {
    LogCapture log;
    SocketPair pair;
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    loop->dumpDebugInfo();
    EXPECT_TRUE(LogCapture::lines().empty());  // nothing to say about an empty loop

    KSmartPtr<LoopProbe> probe = kNew<LoopProbe>();
    auto handler = kSelector(probe.get(), &LoopProbe::sourceEvent);
    KSmartPtr<DescriptorSource> native = kNew<DescriptorSource>(pair.fds[0]);
    KSmartPtr<AskedSource> asked = kNew<AskedSource>();
    ASSERT_EQ(loop->addSource(native, handler, KRunLoopSourceRead, "socket"), 0);
    ASSERT_EQ(loop->addSource(asked, handler, KRunLoopSourceRead, nullptr), 0);
    KTimerHandle timer = loop->addTimer(kSelector(probe.get(), &LoopProbe::timerFired), true, "keepalive", 60);
    loop->performSelector(noteCall(probe, "queued"), false);
    loop->dumpDebugInfo();
    std::vector<std::string> lines = LogCapture::lines();
    // One heading, two sources, one timer and one queued call. The empty loop logged nothing
    // before, so these are the only lines captured.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "KIOLoop: RunLoop " +
                            std::string(KString::stringWithFormat(KSTR("%p"), loop.get())->UTF8String()) +
                            " debug info:");
    // Entries come grouped as native sources, polled sources, timers and queued selectors. A null
    // tag is printed as <notag>, while a queued call has no tag.
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 1, lines.end()),
        (std::vector<std::string>{"KIOLoop: non free native source socket", "KIOLoop: non free poll source <notag>",
                                  "KIOLoop: timer keepalive", "KIOLoop: selector"}));
    // Drops the queued call without running it. The log line this produces does not disturb the
    // checks, which worked on a copy.
    loop->stop();
    loop->removeSource(native, KRunLoopSourceRead);
    loop->removeSource(asked, KRunLoopSourceRead);
}

}  // namespace
