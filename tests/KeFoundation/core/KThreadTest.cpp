/*
 * Checks a thread class: names, joining, cancelling, reference counts, priority, sleeping and the
 * monotonic clocks. Bodies are lambdas wrapped in a probe object whose run method the thread
 * calls. Most of them capture locals by reference, so a test waits for the body before it reads
 * the results or lets those locals go. Wait handles hold a body at a known point while the test
 * looks at the thread from outside. Cancel calls are collected in one global, mutex-guarded list,
 * which the fixture empties for each test, and messages are read from a log capture.
 */
#include "core/KThread.h"
#include "../TestThreadLogCapture.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "core/KWaitHandle.h"
#include "core/MCancellable.h"
#include "net/KIOLoop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- A thread body written as a lambda.

K_CLASS_STATICS(ThreadProbe);
// Gives the thread a target object with a method to bind, since threadWithSelector takes a
// selector and not a lambda. It is reference counted, which lets a test see whether a thread
// retains its target.
class ThreadProbe : public KInherits<KObject, ThreadProbe_statics::typeNameVal> {
public:
    explicit ThreadProbe(std::function<void()> body) : m_body(std::move(body)) {}
    void run() { m_body(); }

private:
    std::function<void()> m_body;
};

// An unregistered thread does not retain the probe, as the reference count test below shows, so
// the caller must keep the probe until the body has ended.
KSmartPtr<KThread> makeThread(ThreadProbe* probe, const char* name, bool registered = false) {
    return KThread::threadWithSelector(kBind(probe, &ThreadProbe::run), name, registered);
}

// ---- Cancel handlers and the stand-in for a thread's run loop.

std::mutex gEventMutex;
std::vector<std::string> gEvents;

// Handlers may record from a thread of their own, as the "callsBack" one does, hence the lock.
void recordEvent(const std::string& event) {
    std::lock_guard<std::mutex> lock(gEventMutex);
    gEvents.push_back(event);
}
// Returns a copy made under the lock, so the caller can walk through it while other threads still
// record.
std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(gEventMutex);
    return gEvents;
}

K_CLASS_STATICS(FakeCancellable);
class FakeCancellable : public KInheritsImplements1<KObject, MCancellable, FakeCancellable_statics::typeNameVal> {
public:
    explicit FakeCancellable(std::string name, std::function<void()> action = nullptr)
        : m_name(std::move(name)), m_action(std::move(action)) {}
    // The call is recorded before the action runs, so whatever the action records comes after it
    // in the list.
    void cancel() override {
        recordEvent("cancel " + m_name);
        if (m_action)
            m_action();
    }

private:
    std::string m_name;
    std::function<void()> m_action;
};

// A real run loop that tells when it is stopped.
K_CLASS_STATICS(RecordingLoop);
class RecordingLoop : public KInherits<KIOLoop, RecordingLoop_statics::typeNameVal> {
public:
    // Recorded before the real stop, so the entry marks the moment cancel reached the loop.
    void stop() override {
        recordEvent("stop runloop");
        KIOLoop::stop();
    }
};

class KThreadTest : public ::testing::Test {
protected:
    // The list is global and outlives a test, so events of an earlier test would otherwise mix
    // into the expected order.
    KThreadTest() {
        std::lock_guard<std::mutex> lock(gEventMutex);
        gEvents.clear();
    }
    LogCapture log;
};

// Waits for something another thread finishes shortly; the limit only keeps a fault from
// hanging the run.
bool eventually(const std::function<bool()>& condition) {
    const int64_t deadline = monotonicTimeMicroseconds() + 30000000;
    while (monotonicTimeMicroseconds() < deadline) {
        if (condition())
            return true;
        KThread::sleepForTimeInterval(0.001);
    }
    // One last look, because the condition may have come true during the final sleep.
    return condition();
}

std::string systemThreadName() {
    // The zeroed buffer yields an empty name, not stray bytes, should the system call fail.
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST_F(KThreadTest, BodyRunsOnANamedFrameworkThreadAndOthersAreTheMainThread) {
    // The test's own thread was not created by the framework: it has no thread object and goes by
    // the name "Main".
    EXPECT_TRUE(KThread::isMainThread());
    EXPECT_EQ(KThread::currentThreadObject(), nullptr);
    EXPECT_STREQ(KThread::currentThreadName(), "Main");
    EXPECT_FALSE(KThread::isCurrentThreadCancelled());

    bool foreignIsMain = false;
    std::string foreignName;
    // A plain std::thread gets the same answers, so isMainThread really says "not a framework
    // thread" and does not single out the process's first thread.
    std::thread foreign([&] {
        foreignIsMain = KThread::isMainThread();
        foreignName = KThread::currentThreadName();
    });
    foreign.join();
    EXPECT_TRUE(foreignIsMain);
    EXPECT_EQ(foreignName, "Main");

    KThread* seen = nullptr;
    int32_t countWhileHeld = 0;
    int32_t countBefore = 0;
    bool isMain = true;
    bool representsMain = true;
    std::string name;
    std::string systemName;
    // The body writes these locals and the test reads them only after join, which orders the
    // accesses, so no lock is needed.
    auto probe = kNew<ThreadProbe>([&] {
        seen = KThread::currentThreadObject();
        isMain = KThread::isMainThread();
        representsMain = seen->representsMainThread();
        name = KThread::currentThreadName();
        systemName = systemThreadName();
        // The raw pointer from currentThreadObject adds no reference, while the smart pointer from
        // currentThread adds one; the two counts therefore differ by exactly one.
        countBefore = seen->retainCount();
        KSmartPtr<KThread> held = KThread::currentThread();
        countWhileHeld = held->retainCount();
    });
    KSmartPtr<KThread> thread = makeThread(probe, "RFBConnection");
    EXPECT_STREQ(thread->className(), "KThreadPosix");
    EXPECT_NE(kQueryClass<MCancellable>(thread), nullptr);
    EXPECT_FALSE(thread->isFinished());
    thread->start();
    thread->join();

    EXPECT_TRUE(thread->isFinished());
    EXPECT_EQ(seen, thread.get());
    EXPECT_FALSE(isMain);
    EXPECT_FALSE(representsMain);
    EXPECT_EQ(name, "RFBConnection");
    EXPECT_EQ(systemName, "RFBConnection");
    EXPECT_EQ(countWhileHeld, countBefore + 1) << "currentThread hands out a reference of its own";
}

TEST_F(KThreadTest, SystemThreadNameIsCutToFifteenBytesOnACharacterBoundary) {
    struct Row {
        const char* name;
        const char* systemName;
    };
    // Linux allows 16 bytes for a thread name including the final zero, which leaves 15. In the
    // last row 14 letters and a two-byte character make 16, so the whole character is dropped and
    // 14 bytes remain.
    const Row rows[] = {
        {"VLP", "VLP"},
        {"KDestStreamingB", "KDestStreamingB"},
        {"KSocketDispatcherVirtualReader", "KSocketDispatch"},
        {"Abcdefghijklmn\xc3\xbc", "Abcdefghijklmn"},  // the 15th byte would split the "ü"
    };
    for (const Row& row : rows) {
        std::string systemName;
        std::string frameworkName;
        auto probe = kNew<ThreadProbe>([&] {
            systemName = systemThreadName();
            frameworkName = KThread::currentThreadName();
        });
        KSmartPtr<KThread> thread = makeThread(probe, row.name);
        thread->start();
        thread->join();
        EXPECT_EQ(systemName, row.systemName) << row.name;
        EXPECT_EQ(frameworkName, row.name) << "the framework keeps the whole name";
    }
}

TEST_F(KThreadTest, JoinWaitsOnceForAStartedThreadAndSkipsOtherwise) {
    auto probe = kNew<ThreadProbe>([] {});
    KSmartPtr<KThread> unstarted = makeThread(probe, "Unstarted");
    // Nothing was started, so there is nothing to wait for; join returns at once and logs that it
    // skipped.
    unstarted->join();
    EXPECT_TRUE(LogCapture::contains("ThreadPosix: skipping join 0 created 0 joined"));

    KSmartPtr<KThread> twice = makeThread(probe, "Twice");
    twice->start();
    twice->join();
    // Emptied so that the message found below can only come from the second join. Joining a
    // pthread twice is undefined, so that call must be skipped.
    LogCapture::clear();
    twice->join();
    EXPECT_TRUE(LogCapture::contains("ThreadPosix: skipping join 1 created 1 joined"));
}

TEST_F(KThreadTest, JoinBeforeStartDoesNotKeepALaterJoinFromWaiting) {
    KSmartPtr<KWaitHandle> gate = KWaitHandle::waitHandle();
    ASSERT_TRUE(gate);
    auto probe = kNew<ThreadProbe>([&] { gate->waitWithTimeout(-1); });
    KSmartPtr<KThread> thread = makeThread(probe, "EarlyJoin");
    // This skipped join must not mark the thread as joined, or the real one further down would be
    // skipped too and return while the body still waits at the gate.
    thread->join();
    thread->start();
    // The gate opens from another thread because the test itself is blocked in join by then. The
    // short delay makes a join that does not wait show up as an unfinished thread.
    std::thread opener([&] {
        KThread::sleepForTimeInterval(0.02);
        gate->signal();
    });
    thread->join();
    EXPECT_TRUE(thread->isFinished()) << "join returned while the body was still running";
    // A std::thread that is still joinable when destroyed ends the process.
    opener.join();
}

TEST_F(KThreadTest, ABodyJoiningItselfIsRefusedInsteadOfDeadlocking) {
    KSmartPtr<KWaitHandle> joined = KWaitHandle::waitHandle();
    auto probe = kNew<ThreadProbe>([&] {
        // pthread_join answers EDEADLK when a thread names itself. The refusal must not count as a
        // join, since the test's own join afterwards still has to wait for the end.
        KThread::currentThreadObject()->join();
        joined->signal();
    });
    KSmartPtr<KThread> thread = makeThread(probe, "SelfJoin");
    thread->start();
    // A bounded wait, so a body stuck in its own join fails the test and does not hang it.
    ASSERT_EQ(joined->waitWithTimeout(5), KResultOK);
    thread->join();
    EXPECT_TRUE(thread->isFinished());
    bool refused = false;
    // The text between the two matched parts varies, so only the beginning of the line and the
    // error number are compared.
    for (const std::string& line : LogCapture::lines())
        if (line.find("ThreadPosix: join ") == 0 && line.find(" error " + std::to_string(EDEADLK)) != std::string::npos)
            refused = true;
    EXPECT_TRUE(refused);
}

TEST_F(KThreadTest, CallerMayDropTheThreadTheMomentItStarted) {
    KSmartPtr<KWaitHandle> gate = KWaitHandle::waitHandle();
    // The handle is captured by value, so the body owns a reference to the gate for as long as it
    // waits.
    auto probe = kNew<ThreadProbe>([gate] { gate->waitWithTimeout(-1); });
    KSmartPtr<KObject> marker = kNew<KObject>();
    KSmartPtr<KThread> thread = makeThread(probe, "Dropped");
    // Goes when the thread object does.
    thread->dictionary()->setObjectForKey(marker, KSTR("marker"));
    thread->start();
    // The body is still held at the gate here, so from now on only the running thread's own
    // reference keeps the object alive.
    thread = nullptr;
    gate->signal();
    // The dictionary held the marker's second reference. A count of 1 therefore means the thread
    // object was destroyed, which happens on the other thread some time after the signal.
    EXPECT_TRUE(eventually([&] { return marker->retainCount() == 1; }));
}

TEST_F(KThreadTest, CancelStopsTheRunLoopThenCallsTheHandlersInOrderOutsideTheLock) {
    auto probe = kNew<ThreadProbe>([] {});
    KSmartPtr<KThread> thread = makeThread(probe, "Cancelled");
    // The handler captures this raw pointer, so it adds no reference to the thread it is
    // registered with.
    KThread* raw = thread.get();

    auto runLoop = kNew<RecordingLoop>();
    auto first = kNew<FakeCancellable>("first");
    auto removed = kNew<FakeCancellable>("removed");
    // Calls back into the thread: cancel must not hold the thread's lock when it calls.
    KSmartPtr<FakeCancellable> callsBack;
    // The callback runs on a second thread on purpose: a recursive mutex would let the same thread
    // back in and hide a lock that is still held. As the handler waits for that thread, holding
    // the lock would deadlock here. The variable is captured by reference, so the handler does not
    // retain itself.
    callsBack = kNew<FakeCancellable>("callsBack", [&] {
        std::thread other([&] {
            recordEvent(raw->isCancelled() ? "seen cancelled" : "seen running");
            raw->removeCancelHandler(callsBack);
        });
        other.join();
    });
    auto twice = kNew<FakeCancellable>("twice");

    thread->dictionary()->setObjectForKey(runLoop, KSTR(KThreadRunLoopKey));
    thread->addCancelHandler(first);
    thread->addCancelHandler(removed);
    thread->addCancelHandler(callsBack);
    thread->addCancelHandler(twice);
    thread->addCancelHandler(twice);
    thread->removeCancelHandler(removed);
    thread->removeCancelHandler(kNew<FakeCancellable>("never added"));
    // One reference is the test's and two belong to the registrations: adding a handler twice
    // keeps it twice, and it is then called twice.
    EXPECT_EQ(twice->retainCount(), 3);

    // The thread is never started; cancelling sets the flag and calls the handlers all the same.
    EXPECT_FALSE(thread->isCancelled());
    // Through the interface, as the class factory does.
    kQueryClass<MCancellable>(thread)->cancel();
    EXPECT_TRUE(thread->isCancelled());
    // The flag is already set when a handler runs, hence "seen cancelled". Neither the removed
    // handler nor the one that was never added appears.
    const std::vector<std::string> expected = {"stop runloop",   "cancel first", "cancel callsBack",
                                               "seen cancelled", "cancel twice", "cancel twice"};
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(removed->retainCount(), 1);
    EXPECT_EQ(callsBack->retainCount(), 1) << "a handler may remove itself while being called";

    // Without a run loop in the dictionary only the flag and the handlers remain.
    KSmartPtr<KThread> plain = makeThread(probe, "Plain");
    plain->addCancelHandler(first);
    plain->cancel();
    EXPECT_TRUE(plain->isCancelled());
    EXPECT_EQ(events().back(), "cancel first");

    // Something else kept under the run loop's key is left alone, even when it could be cancelled.
    KSmartPtr<KThread> other = makeThread(probe, "NotALoop");
    other->dictionary()->setObjectForKey(kNew<FakeCancellable>("not a loop"), KSTR(KThreadRunLoopKey));
    other->addCancelHandler(first);
    // Remembers where this cancel begins in the shared list, so only its own events are compared.
    const size_t before = events().size();
    other->cancel();
    EXPECT_TRUE(other->isCancelled());
    const std::vector<std::string> all = events();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              std::vector<std::string>{"cancel first"});
}

TEST_F(KThreadTest, CancelHandlerEndsABodyThatWaitsForIt) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    KSmartPtr<KWaitHandle> wake = KWaitHandle::waitHandle();
    bool sawCancelled = false;
    // The flag is tested before each wait, so a cancel that comes before the body begins is
    // noticed too. The flag must be set before the handlers are called: a body woken earlier would
    // find itself not cancelled and wait again with no further signal to come.
    auto probe = kNew<ThreadProbe>([&] {
        while (!KThread::isCurrentThreadCancelled())
            wake->waitWithTimeout(-1);
        sawCancelled = KThread::currentThreadObject()->isCancelled();
    });
    KSmartPtr<KThread> thread = makeThread(probe, "Waiter", true);
    thread->addCancelHandler(kNew<FakeCancellable>("wake", [&] { wake->signal(); }));
    thread->start();
    thread->cancel();
    thread->join();
    EXPECT_TRUE(sawCancelled);
    EXPECT_TRUE(thread->isFinished());
}

TEST_F(KThreadTest, RegisteredThreadHoldsItsTargetAndLeavesTheFactoryWhenItEnds) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    struct Row {
        bool registered;
        int32_t threadReferencesWhileRunning;  // the test's, the body's and the factory's
        int32_t targetReferencesWhileRunning;
    };
    // While the body runs, a registered thread has one more reference than an unregistered one and
    // also retains its target: 3 and 2 against 2 and 1.
    const Row rows[] = {{true, 3, 2}, {false, 2, 1}};
    for (const Row& row : rows) {
        KSmartPtr<KWaitHandle> gate = KWaitHandle::waitHandle();
        KSmartPtr<KWaitHandle> running = KWaitHandle::waitHandle();
        auto probe = kNew<ThreadProbe>([&] {
            running->signal();
            gate->waitWithTimeout(-1);
        });
        KSmartPtr<KThread> thread = makeThread(probe, "Registered", row.registered);
        // Only the test holds the thread before start; the other references are taken by starting
        // it.
        EXPECT_EQ(thread->retainCount(), 1);
        thread->start();
        // The counts are meaningful only while the body runs, so the test waits for its signal and
        // then keeps it at the gate.
        ASSERT_EQ(running->waitWithTimeout(5), KResultOK);
        EXPECT_EQ(thread->retainCount(), row.threadReferencesWhileRunning) << row.registered;
        EXPECT_EQ(probe->retainCount(), row.targetReferencesWhileRunning) << row.registered;
        gate->signal();
        // The references are given up after the body returns, so the count needs a moment to fall.
        // No join has been made yet: the end of the thread alone must release them.
        EXPECT_TRUE(eventually([&] { return thread->retainCount() == 1; })) << row.registered;
        // Read without another wait, so the target has to be released no later than the thread's
        // last extra reference.
        EXPECT_EQ(probe->retainCount(), 1);
        EXPECT_TRUE(thread->isFinished());
        thread->join();
    }
}

TEST_F(KThreadTest, PriorityIsKeptForStartAndOneLeavesTheSchedulingAlone) {
    struct Row {
        int32_t priority;
        bool askRealTime;
    };
    const Row rows[] = {{1, false}, {0, true}};
    for (const Row& row : rows) {
        // A refusal logged for the previous row must not count for this one.
        LogCapture::clear();
        int policy = -1;
        auto probe = kNew<ThreadProbe>([&] {
            // The body asks for its own scheduling, which is what the thread really got and not
            // just what was requested.
            struct sched_param parameters;
            pthread_getschedparam(pthread_self(), &policy, &parameters);
        });
        KSmartPtr<KThread> thread = makeThread(probe, "Priority");
        EXPECT_EQ(thread->setPriority(row.priority), KResultOK) << "kept for start";
        thread->start();
        thread->join();
        bool refused = false;
        // This search has to come before the setPriority call below, which logs a line with the
        // same beginning and would be taken for a refusal at start.
        for (const std::string& line : LogCapture::lines())
            refused = refused || line.find("ThreadPosix: KThread::setPriority 0 error ") == 0;
        if (!row.askRealTime) {
            EXPECT_EQ(policy, SCHED_OTHER);
            EXPECT_FALSE(refused);
        } else {
            // Real-time scheduling needs a privilege the test may not have; either way it is
            // asked for, and a refusal is logged.
            EXPECT_TRUE(policy == SCHED_RR || refused) << policy;
        }
        // The handle of an ended thread is not touched again.
        EXPECT_EQ(thread->setPriority(0), KResultFail);
        EXPECT_TRUE(LogCapture::contains("ThreadPosix: KThread::setPriority 0 error " + std::to_string(ESRCH)));
    }
}

TEST_F(KThreadTest, SleepTreatsNegativeAndNaNAsZero) {
    // A sleep that took the negative interval's size would take five seconds: half of that
    // tells it from a slow answer.
    const double intervals[] = {-5.0, -1e300, std::nan(""), 0.0};
    for (double interval : intervals) {
        int64_t before = monotonicTimeMicroseconds();
        KThread::sleepForTimeInterval(interval);
        EXPECT_LT(monotonicTimeMicroseconds() - before, 2500000) << interval;
    }
    int64_t before = monotonicTimeNanoseconds();
    KThread::sleepForTimeInterval(0.02);
    // Only the lower bound is tested, 0.02 s being 20,000,000 ns, because the scheduler may always
    // wake a thread later.
    EXPECT_GE(monotonicTimeNanoseconds() - before, 20000000);
}

TEST_F(KThreadTest, MonotonicClocksAgreeAndNeverGoBack) {
    // The nanosecond reading is taken between two microsecond readings and must fall between them,
    // which holds only if both functions count from the same origin. Dividing by 1000 cuts off the
    // rest, so equal values are allowed.
    int64_t micro = monotonicTimeMicroseconds();
    int64_t nano = monotonicTimeNanoseconds();
    int64_t microAfter = monotonicTimeMicroseconds();
    ASSERT_GT(micro, 0);
    EXPECT_LE(micro, nano / 1000);
    EXPECT_LE(nano / 1000, microAfter);
}
