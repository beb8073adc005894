/*
 * Checks that selectors posted to the main thread, or to a given run loop, run once, in the right
 * order and on the right thread. One group of tests clears the main-thread hooks and drives the
 * shared main run loop by hand under a fake clock. The other goes through the Qt bridge and pumps
 * real Qt events. In both, a reference-counted probe records the calls it receives, and its retain
 * count shows whether a pending call still holds it. Anything a worker's lambda captures by
 * reference must stay alive until that worker is joined.
 */
#include "core/KMainThread.h"
#include "../QtTestApplication.h"
#include "../TestThreadLogCapture.h"
#include "KeFoundationRegistry.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "net/KIOLoop.h"
#include "system/KQtRunLoop.h"
#include "system/KQtSelectorEvent.h"
#include "system/QtEventFilter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Not reset between tests, so tests move it by relative steps. Each step is a separate load and
// store, which is correct only while a single thread advances it.
std::atomic<double> gFakeNow{5000.0};
double fakeClock() { return gFakeNow.load(); }

// Records calls with the thread they ran on (null: the main thread).
K_CLASS_STATICS(MainProbe);
// The three vectors grow together under one lock, so index i describes the same call in each. The
// getters return copies, which lets a test read them while other threads still post.
class MainProbe : public KInherits<KObject, MainProbe_statics::typeNameVal> {
public:
    explicit MainProbe(std::atomic<bool>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~MainProbe() override {
        // The flag belongs to the test and must outlive the probe.
        if (m_destroyed)
            *m_destroyed = true;
    }
    void note(std::string event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
        // KThread and Qt must both regard this as the main thread; one of them alone is not
        // enough.
        m_onMainThread.push_back(KThread::isMainThread() && QThread::currentThread() == testApplication()->thread());
        m_threads.push_back(KThread::currentThreadObject());
    }
    void noteNumber(int32_t producer, int32_t sequence) {
        note(std::to_string(producer) + ":" + std::to_string(sequence));
    }
    // Runs the body without taking the lock, because the body may call note(), which locks the
    // same non-recursive mutex.
    void run(std::function<void()> body) { body(); }

    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    size_t count() { return events().size(); }
    bool allOnMainThread() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (bool main : m_onMainThread)
            if (!main)
                return false;
        return true;
    }
    std::vector<KThread*> threads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::atomic<bool>* m_destroyed;
    std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<bool> m_onMainThread;
    std::vector<KThread*> m_threads;
};

KSmartPtr<KSelector> noteCall(MainProbe* probe, const char* event) {
    // The text is turned into a std::string here, so the bound argument owns its characters and
    // matches the parameter of note().
    return kBind(probe, &MainProbe::note, std::string(event));
}

K_CLASS_STATICS(WorkerBody);
class WorkerBody : public KInherits<KObject, WorkerBody_statics::typeNameVal> {
public:
    explicit WorkerBody(std::function<void()> body) : m_body(std::move(body)) {}
    void run() { m_body(); }

private:
    std::function<void()> m_body;
};

struct Worker {
    KSmartPtr<WorkerBody> body;
    KSmartPtr<KThread> thread;
};

Worker startWorker(std::function<void()> body) {
    Worker worker;
    worker.body = kNew<WorkerBody>(std::move(body));
    worker.thread = KThread::threadWithSelector(kBind(worker.body, &WorkerBody::run), "MainThreadTest", false);
    // The body may already be running, or even finished, when the Worker is returned, so whatever
    // it uses must be ready before startWorker() is called.
    worker.thread->start();
    return worker;
}

// ---------------------------------------------------------------------------------------------
// Without the Qt bridge: the shared main run loop.

class KMainThreadTest : public ::testing::Test {
protected:
    // The current hooks are saved in the initializer list, before the body clears them, so that
    // the destructor can put them back.
    KMainThreadTest() : m_perform(mainThreadPerformHook()), m_delayed(mainThreadDelayedHook()) {
        registerKeFoundationClasses();
        setMainThreadHooks(nullptr, nullptr);
        main = KRunLoop::mainRunLoop();
        kQueryClass<KIOLoop>(main)->setClock(fakeClock);
    }
    ~KMainThreadTest() override {
        // The main run loop is shared, so a fake clock left on it would carry over into later
        // tests.
        kQueryClass<KIOLoop>(main)->setClock(nullptr);
        setMainThreadHooks(m_perform, m_delayed);
    }

    KSmartPtr<KRunLoop> main;

private:
    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
};

TEST_F(KMainThreadTest, WithoutHooksEveryPostingFormGoesToTheMainRunLoop) {
    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    performSelectorOnMainThread(noteCall(probe, "main"), true);
    EXPECT_EQ(probe->count(), 0u);  // the run loop always queues, `immediate` or not
    performSelectorOnRunLoop(noteCall(probe, "null loop"), nullptr, false);
    kThreadSelector(probe.get(), &MainProbe::note, nullptr)->perform(std::string("thread method"));
    // The longer delay is posted first, so the expected order can come only from the due times and
    // not from the order of posting.
    performSelectorOnMainThreadAfterDelay(noteCall(probe, "delayed"), 30);
    performSelectorOnRunLoopAfterDelay(noteCall(probe, "null loop delayed"), nullptr, 20);

    // The fake clock stands still during this run, so neither delayed call falls due.
    main->runForTimeInterval(0.02);
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"main", "null loop", "thread method"}));
    // If the clock stood at 5000, the calls are due at 5020 and 5030, and the jump to 5060 passes
    // both.
    gFakeNow = gFakeNow + 60;
    main->runForTimeInterval(0.02);
    EXPECT_EQ(probe->events(),
              (std::vector<std::string>{"main", "null loop", "thread method", "null loop delayed", "delayed"}));
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KMainThreadTest, PostsToAGivenRunLoopRunOnItsThread) {
    KSmartPtr<KRunLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    Worker worker = startWorker([&] { loop->runUntilStopped(); });
    performSelectorOnRunLoop(noteCall(probe, "posted"), loop, true);
    kThreadSelector(probe.get(), &MainProbe::note, loop.get())->perform(std::string("thread method"));
    // Stopping the loop from inside the last call lets the two earlier posts run first. Without
    // the stop, the worker would never leave runUntilStopped() and the join below would hang.
    performSelectorOnRunLoopAfterDelay(kBind(probe, &MainProbe::run, std::function<void()>([&] {
                                                 probe->note("delayed");
                                                 loop->stop();
                                             })),
                                       loop, 0.02);
    worker.thread->join();
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"posted", "thread method", "delayed"}));
    for (KThread* thread : probe->threads())
        EXPECT_EQ(thread, worker.thread.get());

    // A stopped loop drops the thread-method selector's call with its log line.
    KLogSink previous = setLogSink(captureLog);
    kThreadSelector(probe.get(), &MainProbe::note, loop.get())->perform(std::string("too late"));
    setLogSink(previous);
    EXPECT_TRUE(LogCapture::contains("KIOLoop: runloop is stopped, ignoring performselector"));
    EXPECT_EQ(probe->count(), 3u);
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KMainThreadTest, KeptObjectsExpireOnTheMonotonicClockThroughTheMainRunLoop) {
    // The factory's expiry is a delayed main-thread call; both clocks are the test's, so the
    // schedule is the monotonic one and never the wall clock's.
    KSmartPtr<KClassFactory> factory = kNew<KClassFactory>();
    factory->setClock(fakeClock);
    KSmartPtr<KObject> kept = kNew<KObject>();
    factory->keepObjectAlive(kept, 10);
    // One reference is the local pointer, the other is the factory's.
    EXPECT_EQ(kept->retainCount(), 2);

    gFakeNow = gFakeNow + 5;
    main->runForTimeInterval(0.02);
    EXPECT_EQ(kept->retainCount(), 2);

    // The total is now 5 + 5.5 = 10.5, just past the 10 asked for, whereas the first step stopped
    // well short of it.
    gFakeNow = gFakeNow + 5.5;
    main->runForTimeInterval(0.02);
    EXPECT_EQ(kept->retainCount(), 1);
    EXPECT_FALSE(factory->hasObjects());
}

// ---------------------------------------------------------------------------------------------
// Through the Qt bridge.

class KQtBridgeTest : public ::testing::Test {
protected:
    KQtBridgeTest() { testApplication(); }
    QtBridgeScope bridge;
};

TEST_F(KQtBridgeTest, PostsFromWorkerThreadsArriveOnTheMainThreadInOrder) {
    constexpr int kWorkers = 3;
    constexpr int kPosts = 500;
    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    std::vector<Worker> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.push_back(startWorker([&, w] {
            // The worker number w is captured by value because the outer loop changes it. Odd and
            // even posts differ in the immediate flag, so the order must hold across a mix of both
            // kinds.
            for (int i = 0; i < kPosts; ++i)
                performSelectorOnMainThread(kBind(probe, &MainProbe::noteNumber, w, i), i % 2 == 0);
        }));
    for (Worker& worker : workers)
        worker.thread->join();
    // All 3 * 500 = 1500 calls must have arrived before the order is checked, hence an assertion
    // that ends the test.
    ASSERT_TRUE(pumpEventsUntil([&] { return probe->count() == kWorkers * kPosts; }));

    // Only the order within one worker is fixed; different workers may interleave. For example,
    // "2:17" requires next[2] to be 17 and then sets it to 18. Taking sequence + 1 instead of
    // counting up makes a single gap fail once and not for every later event.
    int next[kWorkers] = {};
    for (const std::string& event : probe->events()) {
        const int worker = std::stoi(event.substr(0, event.find(':')));
        const int sequence = std::stoi(event.substr(event.find(':') + 1));
        EXPECT_EQ(sequence, next[worker]) << event;
        next[worker] = sequence + 1;
    }
    EXPECT_TRUE(probe->allOnMainThread());
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KQtBridgeTest, ImmediateRunsAtOnceOnlyWhenCalledOnTheMainThread) {
    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    performSelectorOnMainThread(noteCall(probe, "immediate on main"), true);
    // No events have been pumped yet, so the call must have run inside
    // performSelectorOnMainThread().
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"immediate on main"}));

    performSelectorOnMainThread(noteCall(probe, "queued on main"), false);
    // A plain variable is enough, since the worker writes it before the join and the main thread
    // reads it afterwards.
    size_t countAfterWorkerPost = 0;
    Worker worker = startWorker([&] {
        performSelectorOnMainThread(noteCall(probe, "immediate from worker"), true);
        countAfterWorkerPost = probe->count();
    });
    worker.thread->join();
    EXPECT_EQ(countAfterWorkerPost, 1u);  // the worker did not wait for the call
    // The main thread was blocked in the join, so both queued calls are still waiting and are now
    // delivered in posting order.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(probe->events(),
              (std::vector<std::string>{"immediate on main", "queued on main", "immediate from worker"}));
    EXPECT_TRUE(probe->allOnMainThread());
}

TEST_F(KQtBridgeTest, DelayedCallsFireOnceInTheOrderOfTheirTimers) {
    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    // Posted before the shorter delay, so running in posting order would fail the test.
    performSelectorOnMainThreadAfterDelay(noteCall(probe, "later"), 0.06);
    Worker worker = startWorker([&] { performSelectorOnMainThreadAfterDelay(noteCall(probe, "sooner"), 0.02); });
    worker.thread->join();
    EXPECT_EQ(probe->retainCount(), 3);  // each pending call holds its target
    ASSERT_TRUE(pumpEventsUntil([&] { return probe->count() == 2; }));
    // Waits longer than either delay, 20 ms or 60 ms, so a timer that repeated would add another
    // event.
    pumpEventsFor(80);  // and nothing fires twice
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"sooner", "later"}));
    EXPECT_TRUE(probe->allOnMainThread());
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KQtBridgeTest, OnlyAPositiveDelayWaitsForATimer) {
    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    performSelectorOnMainThreadAfterDelay(noteCall(probe, "tiny"), 0.0004);  // a timer of 0 ms
    // Zero and negative delays take the way of an ordinary post, so they overtake "tiny" although
    // it was posted before them.
    performSelectorOnMainThreadAfterDelay(noteCall(probe, "zero"), 0);
    performSelectorOnMainThreadAfterDelay(noteCall(probe, "negative"), -3);
    QCoreApplication::sendPostedEvents();  // delivers posted events, runs no timers
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"zero", "negative"}));
    ASSERT_TRUE(pumpEventsUntil([&] { return probe->count() == 3; }));
    EXPECT_EQ(probe->events().back(), "tiny");
}

TEST_F(KQtBridgeTest, TheFilterTakesOnlyItsOwnEvents) {
    QtEventFilter filter;
    QEvent other(QEvent::User);
    // A false result lets Qt pass the event on to its receiver; true, as expected below, means the
    // filter has consumed it.
    EXPECT_FALSE(filter.eventFilter(testApplication(), &other));

    KSmartPtr<MainProbe> probe = kNew<MainProbe>();
    // The filter is called directly with an event on the stack, so the selector has to run within
    // that call, with no event loop involved.
    KQtSelectorEvent own(noteCall(probe, "delivered"), -1);
    EXPECT_NE(own.type(), QEvent::User);
    EXPECT_EQ(own.type(), KQtSelectorEvent::eventType());
    EXPECT_TRUE(filter.eventFilter(testApplication(), &own));
    EXPECT_EQ(probe->events(), (std::vector<std::string>{"delivered"}));
}

TEST_F(KQtBridgeTest, DestroyingTheFilterDropsCallsThatHaveNotFired) {
    // Declared before the probe, because the probe's destructor writes to it.
    std::atomic<bool> gone{false};
    KSmartPtr<MainProbe> probe = kNew<MainProbe>(&gone);
    // The most recently installed filter sees the events first and takes them.
    QtEventFilter* filter = new QtEventFilter();
    testApplication()->installEventFilter(filter);
    performSelectorOnMainThreadAfterDelay(noteCall(probe, "never"), 60);
    // Hands the posted event to the new filter, which from then on holds the call while its 60
    // second delay runs.
    QCoreApplication::sendPostedEvents();
    // Gives up the test's own reference, leaving the pending call as the only thing that keeps the
    // probe alive.
    probe = nullptr;
    EXPECT_FALSE(gone);  // the pending call holds it
    // Destroying a QObject also removes it as an event filter, so the application keeps no pointer
    // to it.
    delete filter;
    EXPECT_TRUE(gone);
}

}  // namespace
