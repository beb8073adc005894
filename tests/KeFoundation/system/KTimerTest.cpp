/*
 * Checks timers on two paths: through the Qt event loop with real time, and through the main run
 * loop with a clock that the test moves by hand. A probe records the firings, while retain counts
 * show when a timer has let go of its selector and user info. Firings arrive only while the test
 * pumps events or runs the loop, so nothing can fire between those calls.
 */
#include "system/KTimer.h"
#include "../QtTestApplication.h"
#include "KeFoundationRegistry.h"
#include "core/KMainThread.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"
#include "net/KIOLoop.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

std::atomic<double> gFakeNow{100.0};
double fakeClock() { return gFakeNow.load(); }

// Counts firings, notes whether each came on the main thread, and can act on the timer.
K_CLASS_STATICS(TimerProbe);
class TimerProbe : public KInherits<KObject, TimerProbe_statics::typeNameVal> {
public:
    // The lock is held while onFire runs, so the callback must not call count(), which would lock
    // the same mutex again. It gets the number of firings as an argument instead.
    void fired(KTimer* timer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        firings.push_back(timer);
        QCoreApplication* application = QCoreApplication::instance();
        onMainThread = onMainThread && KThread::isMainThread() &&
                       (!application || QThread::currentThread() == application->thread());
        if (onFire)
            onFire(timer, firings.size());
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return firings.size();
    }

    // Plain pointers that keep no timer alive: compare them, but do not follow them once the timer
    // may be gone.
    std::vector<KTimer*> firings;
    bool onMainThread = true;
    std::function<void(KTimer*, size_t)> onFire;

private:
    std::mutex m_mutex;
};

K_CLASS_STATICS(Scheduler);
class Scheduler : public KInherits<KObject, Scheduler_statics::typeNameVal> {
public:
    std::function<void()> body;
    void run() { body(); }
};

class KTimerTest : public ::testing::Test {
protected:
    KTimerTest() : probe(kNew<TimerProbe>()), userInfo(kNew<KObject>()) { testApplication(); }
    KSmartPtr<KTimerSelector> selector() { return kSelector(probe.get(), &TimerProbe::fired); }

    // Declared first, so it is set up before the probe and the user info and outlives them.
    QtBridgeScope bridge;
    KSmartPtr<TimerProbe> probe;
    KSmartPtr<KObject> userInfo;  // its count shows whether the timer still exists
};

TEST_F(KTimerTest, RepeatingTimerFiresOnTheMainThreadUntilItsSelectorInvalidatesIt) {
    probe->onFire = [](KTimer* timer, size_t count) {
        if (count == 3)
            timer->invalidate();
    };
    KThread* scheduledOn = nullptr;
    // Scheduled from a worker, dropped at once: the pending firing keeps it alive.
    KSmartPtr<Scheduler> scheduler = kNew<Scheduler>();
    // The body captures locals by reference, so the worker has to be joined before the test
    // returns.
    scheduler->body = [&] {
        scheduledOn = KThread::currentThreadObject();
        KTimer::scheduledTimer(selector(), true, userInfo, 0.005);
    };
    KSmartPtr<KThread> worker = KThread::threadWithSelector(kBind(scheduler, &Scheduler::run), "TimerTest", false);
    worker->start();
    worker->join();
    EXPECT_NE(scheduledOn, nullptr);
    // One reference is the fixture's and one the timer's. No events have been pumped yet, so the
    // timer cannot have fired.
    EXPECT_EQ(userInfo->retainCount(), 2);

    ASSERT_TRUE(pumpEventsUntil([&] { return probe->count() == 3; }));
    // Ten further intervals of 5 ms, in which a timer that was still active would raise the count.
    pumpEventsFor(50);
    EXPECT_EQ(probe->count(), 3u);
    EXPECT_TRUE(probe->onMainThread);
    EXPECT_EQ(userInfo->retainCount(), 1);  // the timer is gone with its last firing
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST_F(KTimerTest, InvalidatedBeforeItsFirstFiringItFiresNothingAndGoes) {
    KSmartPtr<KTimer> timer = KTimer::scheduledTimer(selector(), true, userInfo, 0.005);
    timer->invalidate();
    timer = nullptr;
    // Dropping the last reference of the test does not end the timer at once: its pending firing
    // still holds it until the event loop gets there.
    ASSERT_TRUE(pumpEventsUntil([&] { return userInfo->retainCount() == 1; }));
    EXPECT_EQ(probe->count(), 0u);
}

TEST_F(KTimerTest, OneShotTimerFiresOnceAndKeepsItsUserInfo) {
    KSmartPtr<KTimer> timer = KTimer::scheduledTimer(selector(), false, userInfo, 0.01);
    EXPECT_EQ(timer->userInfo(), userInfo);
    ASSERT_TRUE(pumpEventsUntil([&] { return probe->count() == 1; }));
    pumpEventsFor(40);
    EXPECT_EQ(probe->count(), 1u);
    EXPECT_EQ(probe->firings[0], timer.get());
    // Only the test's own reference is left, so a one-shot timer is not held for another firing.
    EXPECT_EQ(timer->retainCount(), 1);
}

TEST(KTimerWithoutBridge, FiresFromTheMainRunLoopOnItsClock) {
    registerKeFoundationClasses();
    KMainThreadPerformHook perform = mainThreadPerformHook();
    KMainThreadDelayedHook delayed = mainThreadDelayedHook();
    // Without the hooks the firing cannot go through Qt and has to come from the main run loop.
    // They are process-wide, so the old ones are put back at the end for the tests that follow.
    setMainThreadHooks(nullptr, nullptr);
    KSmartPtr<KRunLoop> main = KRunLoop::mainRunLoop();
    kQueryClass<KIOLoop>(main)->setClock(fakeClock);

    KSmartPtr<TimerProbe> probe = kNew<TimerProbe>();
    KSmartPtr<KTimer> timer = KTimer::scheduledTimer(kSelector(probe.get(), &TimerProbe::fired), true, nullptr, 2);
    main->runForTimeInterval(0.02);
    EXPECT_EQ(probe->count(), 0u);
    for (int i = 1; i <= 3; ++i) {
        // The timer is due at 102 and the clock goes from 100 to 102.5, then 105 and 107.5. Each
        // step of 2.5 passes exactly one interval of 2, whether the next one counts from the due
        // time (104, 106) or from the firing (104.5, 107).
        gFakeNow = gFakeNow + 2.5;
        main->runForTimeInterval(0.02);
        EXPECT_EQ(probe->count(), static_cast<size_t>(i));
    }
    timer->invalidate();
    // The clock reaches 110, past the next due time, so only the invalidation can keep the count
    // at 3.
    gFakeNow = gFakeNow + 2.5;
    main->runForTimeInterval(0.02);
    EXPECT_EQ(probe->count(), 3u);
    EXPECT_EQ(timer->retainCount(), 1);  // no firing is pending any more

    kQueryClass<KIOLoop>(main)->setClock(nullptr);
    setMainThreadHooks(perform, delayed);
}

}  // namespace
