/*
 * Runs the blocking primitives against real threads, pipes and the monotonic clock: the recursive
 * mutex, the condition, the pipe-backed wait handle and the wait on several descriptors. Timed
 * checks stamp the clock, wait, then compare elapsed whole milliseconds with a lower bound, so a
 * wait that ends early fails. Cross-thread checks share flags under a mutex or read results after
 * a join. The helper types undo in their destructors what they set up, which keeps descriptors and
 * signal handling from spilling into the next test.
 */
#include "KeFoundationRegistry.h"
#include "core/KClassFactory.h"
#include "core/KCondition.h"
#include "core/KMultipleHandleWait.h"
#include "core/KMutex.h"
#include "core/KThread.h"
#include "core/KWaitHandle.h"
#include "core/KWaitHandlePosix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Division truncates, so 49,999 microseconds count as 49 ms and miss a lower bound of 50.
int64_t elapsedMilliseconds(int64_t sinceMicroseconds) {
    return (monotonicTimeMicroseconds() - sinceMicroseconds) / 1000;
}

// FIONREAD counts unread bytes without taking them. If the call fails, -1 remains, which matches
// no expected count.
int pendingBytes(int descriptor) {
    int bytes = -1;
    ioctl(descriptor, FIONREAD, &bytes);
    return bytes;
}

// A pipe whose ends close with the fixture.
struct Pipe {
    Pipe() {
        // A failed pipe call supplies no descriptors, so both ends become -1 and the destructor
        // skips them.
        if (pipe(ends) != 0)
            ends[0] = ends[1] = -1;
    }
    ~Pipe() {
        for (int end : ends)
            if (end >= 0)
                close(end);
    }
    // A copy would close the same two numbers a second time, by then perhaps belonging to
    // something else.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    // A failed ASSERT here returns from put only; the calling test carries on.
    void put() const { ASSERT_EQ(write(ends[1], "x", 1), 1); }
    void fill() const {
        // Must come before the loop: nobody reads this pipe, so a blocking write would hang once
        // it is full. Non-blocking, that write returns -1 and ends the loop.
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        char block[4096] = {};
        while (write(ends[1], block, sizeof(block)) > 0) {}
    }
    int ends[2];
};

// An empty handler differs from SIG_IGN: an ignored signal would not interrupt the wait, and the
// default action of SIGUSR1 would end the process.
void ignoreSignal(int) {}

// Sends SIGUSR1 to a thread while it waits; the handler does nothing, but the wait is
// interrupted as a real signal (a child's end, a profiler) would interrupt it.
class SignalPelter {
public:
    explicit SignalPelter(pthread_t target) : m_target(target) {
        struct sigaction action = {};
        action.sa_handler = ignoreSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: poll is never restarted anyway
        // Installed before the thread starts, so that even the first signal finds the handler.
        sigaction(SIGUSR1, &action, &m_previous);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pthread_kill(m_target, SIGUSR1);
                KThread::sleepForTimeInterval(0.005);
            }
        });
    }
    ~SignalPelter() {
        // Stop and join come before the old action is restored; otherwise a late signal could meet
        // that action, which may end the process.
        m_stop = true;
        m_thread.join();
        sigaction(SIGUSR1, &m_previous, nullptr);
    }

private:
    pthread_t m_target;
    struct sigaction m_previous;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// KMutex and KCondition

TEST(KSyncTest, MutexIsRecursiveAndExcludesOtherThreads) {
    KSmartPtr<KMutex> mutex = kNew<KMutex>();
    EXPECT_STREQ(mutex->className(), "KMutex");
    mutex->lock();
    mutex->lock();
    auto tryFromOtherThread = [&] {
        int result = -1;
        std::thread other([&] {
            // Probed from another thread because the owner of a recursive mutex would succeed.
            // Trylock reports EBUSY where a plain lock would hang the test.
            result = pthread_mutex_trylock(mutex->native());
            if (result == 0)
                pthread_mutex_unlock(mutex->native());
        });
        other.join();
        return result;
    };
    EXPECT_EQ(tryFromOtherThread(), EBUSY);
    // The lock count drops from 2 to 1 here, so the mutex is still owned; only the second unlock
    // lets the other thread in.
    mutex->unlock();
    EXPECT_EQ(tryFromOtherThread(), EBUSY) << "locked twice, unlocked once";
    mutex->unlock();
    EXPECT_EQ(tryFromOtherThread(), 0);
}

TEST(KSyncTest, ConditionTimedWaitEndsOnTimeOrAtOnce) {
    KSmartPtr<KCondition> condition = kNew<KCondition>();
    KSmartPtr<KMutex> mutex = kNew<KMutex>();
    struct Row {
        double seconds;
        int64_t atLeastMilliseconds;
    };
    // Zero and NaN both have to time out without a minimum wait, while 0.05 seconds must last at
    // least 50 ms.
    const Row rows[] = {{0.0, 0}, {std::nan(""), 0}, {0.05, 50}};
    // One lock serves all rows, since a condition wait gives the mutex up while blocked and holds
    // it again on return.
    mutex->lock();
    for (const Row& row : rows) {
        int64_t start = monotonicTimeMicroseconds();
        EXPECT_EQ(condition->waitWithTimeout(mutex, row.seconds), KResultTimeout) << row.seconds;
        int64_t elapsed = elapsedMilliseconds(start);
        EXPECT_GE(elapsed, row.atLeastMilliseconds) << row.seconds;
        EXPECT_LT(elapsed, 5000) << row.seconds;
    }
    mutex->unlock();
    // The cast picks the object overload; a bare nullptr would fit the raw mutex pointer too.
    EXPECT_EQ(condition->waitWithTimeout(static_cast<KMutex*>(nullptr), 0.0), KResultInvalidArguments);
}

TEST(KSyncTest, ConditionBroadcastWakesEveryWaiterOfEitherForm) {
    KSmartPtr<KCondition> condition = kNew<KCondition>();
    KSmartPtr<KMutex> mutex = kNew<KMutex>();
    bool go = false;
    int waiting = 0;
    // Preset to failure, so a waiter that stores nothing cannot pass for a woken one.
    std::vector<KResult> results(3, KResultFail);
    std::vector<std::thread> waiters;
    // Without limit through the raw mutex, with a generous limit through the object.
    const double limits[] = {-1.0, -1.0, 5.0};
    for (int i = 0; i < 3; i++) {
        waiters.emplace_back([&, i] {
            mutex->lock();
            waiting++;
            KResult result = KResultOK;
            // The flag is tested again after each return because a condition may wake without a
            // broadcast. Waiters 0 and 2 pass the object, with limits -1.0 and 5.0; waiter 1
            // passes the native mutex with -1.0.
            while (!go && result == KResultOK)
                result = i % 2 ? condition->waitWithTimeout(mutex->native(), limits[i])
                               : condition->waitWithTimeout(mutex, limits[i]);
            results[i] = go ? result : KResultFail;
            mutex->unlock();
        });
    }
    for (;;) {
        mutex->lock();
        // Each waiter counts itself while holding the mutex and lets go of it only inside the
        // wait. Reading 3 under the lock therefore means that all three are waiting and the
        // broadcast cannot come too early.
        bool all = waiting == 3;
        mutex->unlock();
        if (all)
            break;
        KThread::sleepForTimeInterval(0.001);
    }
    mutex->lock();
    go = true;
    condition->broadcast();
    mutex->unlock();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(results, std::vector<KResult>(3, KResultOK));
}

// ---------------------------------------------------------------------------------------------
// KWaitHandle

TEST(KSyncTest, WaitHandleHoldsOneByteWhileSignalledAndWaitingDoesNotConsumeIt) {
    KSmartPtr<KWaitHandle> handle = KWaitHandle::waitHandle();
    ASSERT_TRUE(handle);
    EXPECT_STREQ(handle->className(), "KWaitHandlePosix");
    for (const char* name :
         {KWaitHandlePosix_statics::typeNameVal, KWaitHandle_statics::typeNameVal,
          MRunLoopSourceNative_statics::typeNameVal, MRunLoopSource_statics::typeNameVal, MObject_statics::typeNameVal})
        EXPECT_NE(handle->queryClass(name), nullptr) << name;
    MRunLoopSourceNative* source = kQueryClass<MRunLoopSourceNative>(handle);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->nativeHandle(), handle->readHandle());
    // Kept to count the bytes in the pipe directly, apart from what the handle reports.
    const int readEnd = handle->readHandle();

    handle->reset();  // not signalled: must neither block nor change anything
    EXPECT_EQ(handle->waitWithTimeout(0), KResultTimeout);

    handle->signal();
    // The second signal must add nothing: the pipe holds 1 byte, not 2.
    handle->signal();
    EXPECT_EQ(pendingBytes(readEnd), 1);
    EXPECT_EQ(handle->waitWithTimeout(0), KResultOK);
    EXPECT_EQ(handle->waitWithTimeout(0), KResultOK) << "a wait leaves the handle signalled";

    handle->reset();
    EXPECT_EQ(pendingBytes(readEnd), 0);
    EXPECT_EQ(handle->waitWithTimeout(0), KResultTimeout);
}

TEST(KSyncTest, WaitHandleTimedWaitsEndOnTimeOrOnASignalFromAnotherThread) {
    KSmartPtr<KWaitHandle> handle = KWaitHandle::waitHandle();
    ASSERT_TRUE(handle);
    int64_t start = monotonicTimeMicroseconds();
    EXPECT_EQ(handle->waitWithTimeout(0.05), KResultTimeout);
    EXPECT_GE(elapsedMilliseconds(start), 50);

    for (double limit : {-1.0, 5.0}) {
        // Clears the signal of the previous pass; without it the 5.0 wait would succeed before its
        // signaller ran.
        handle->reset();
        std::thread signaller([&] {
            KThread::sleepForTimeInterval(0.01);
            handle->signal();
        });
        EXPECT_EQ(handle->waitWithTimeout(limit), KResultOK) << limit;
        signaller.join();
    }
}

TEST(KSyncTest, WaitHandleWaitIsNotCutShortBySignals) {
    KSmartPtr<KWaitHandle> handle = KWaitHandle::waitHandle();
    ASSERT_TRUE(handle);
    int64_t start = monotonicTimeMicroseconds();
    KResult result;
    {
        // Leaving the block stops the signals before the checks. They come about every 5 ms, so a
        // wait that gave up on the first would end far short of 80 ms, and one that began its full
        // limit anew each time would not end at all.
        SignalPelter pelter(pthread_self());
        result = handle->waitWithTimeout(0.08);
    }
    EXPECT_EQ(result, KResultTimeout);
    EXPECT_GE(elapsedMilliseconds(start), 80);
}

TEST(KSyncTest, WaitHandleThatIsNotOpenFailsInsteadOfWaitingForever) {
    KSmartPtr<KWaitHandle> unopened = kNew<KWaitHandlePosix>();
    EXPECT_EQ(unopened->readHandle(), -1);
    // poll ignores negative descriptors, so passing it -1 without a limit would block for good;
    // the wait has to fail instead.
    EXPECT_EQ(unopened->waitWithTimeout(-1), KResultFail);
    EXPECT_EQ(unopened->open(), KResultOK);
    const int readEnd = unopened->readHandle();
    EXPECT_GE(readEnd, 0);
    EXPECT_EQ(unopened->open(), KResultOK);
    EXPECT_EQ(unopened->readHandle(), readEnd) << "opening again keeps the pipe";
}

// ---------------------------------------------------------------------------------------------
// KMultipleHandleWait

class KMultipleHandleWaitTest : public ::testing::Test {
protected:
    KMultipleHandleWaitTest() {
        // Registration precedes the lookup by name. A constructor cannot use ASSERT macros, so
        // each test checks the pointer itself before using it.
        registerKeFoundationClasses();
        KSmartPtr<KObject> object =
            KClassFactory::shared()->createInstance(true, KMultipleHandleWait_statics::typeNameVal, 0);
        wait = kQueryClass<KMultipleHandleWait>(object);
    }

    // The limit is in microseconds here, whereas KWaitHandle takes seconds.
    KResult waitFor(const std::vector<int32_t>& reads, const std::vector<int32_t>& writes, int64_t microseconds) {
        return wait->wait(reads.data(), static_cast<uint32_t>(reads.size()), writes.data(),
                          static_cast<uint32_t>(writes.size()), microseconds);
    }

    // A descriptor number of at least 1024, beyond what select's sets hold.
    static int highDescriptor(int descriptor) { return fcntl(descriptor, F_DUPFD_CLOEXEC, 1024); }

    KSmartPtr<KMultipleHandleWait> wait;
};

TEST_F(KMultipleHandleWaitTest, ComesFromTheClassFactory) {
    ASSERT_TRUE(wait);
    EXPECT_STREQ(wait->className(), "KMultipleHandleWaitPosix");
}

TEST_F(KMultipleHandleWaitTest, ReportsReadinessOfReadAndWriteSetsOrTimesOut) {
    ASSERT_TRUE(wait);
    Pipe empty, filled, full;
    filled.put();
    full.fill();
    KSmartPtr<KWaitHandle> signalled = KWaitHandle::waitHandle();
    signalled->signal();
    Pipe closed;
    // Yields a number that was valid a moment ago and is now free. Nothing may open a descriptor
    // between this and the rows, or the number could be in use again.
    const int closedEnd = dup(closed.readEnd());
    close(closedEnd);

    struct Row {
        const char* name;
        std::vector<int32_t> reads;
        std::vector<int32_t> writes;
        int64_t microseconds;
        KResult expected;
        int64_t atLeastMilliseconds;
    };
    // 20000 microseconds give the 20 ms lower bound; 500 truncate to 0 ms, so that row has none.
    // Sets without a usable handle succeed instead of timing out, and a negative limit is an error
    // here, not a wait without end.
    const Row rows[] = {
        {"nothing readable", {empty.readEnd()}, {}, 20000, KResultTimeout, 20},
        {"one of two readable", {empty.readEnd(), filled.readEnd()}, {}, 20000, KResultOK, 0},
        {"a signalled wait handle", {signalled->readHandle()}, {}, 20000, KResultOK, 0},
        {"a writable pipe", {}, {empty.writeEnd()}, 20000, KResultOK, 0},
        {"a full pipe", {empty.readEnd()}, {full.writeEnd()}, 20000, KResultTimeout, 20},
        {"a sub-millisecond time-out", {empty.readEnd()}, {}, 500, KResultTimeout, 0},
        {"no handles", {}, {}, 20000, KResultOK, 0},
        {"only negative handles", {-1}, {-5}, 20000, KResultOK, 0},
        {"a closed descriptor", {closedEnd}, {}, 20000, KResultFail, 0},
        {"a negative time-out", {empty.readEnd()}, {}, -1, KResultFail, 0},
    };
    for (const Row& row : rows) {
        int64_t start = monotonicTimeMicroseconds();
        EXPECT_EQ(waitFor(row.reads, row.writes, row.microseconds), row.expected) << row.name;
        EXPECT_GE(elapsedMilliseconds(start), row.atLeastMilliseconds) << row.name;
    }
}

TEST_F(KMultipleHandleWaitTest, HandleZeroIsWaitedForLikeAnyOther) {
    ASSERT_TRUE(wait);
    Pipe input;
    // Standard input is saved first, because dup2 then makes descriptor 0 a second name for the
    // pipe's read end.
    const int savedInput = dup(0);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(dup2(input.readEnd(), 0), 0);

    int64_t start = monotonicTimeMicroseconds();
    KResult idle = waitFor({0}, {}, 20000);
    int64_t waited = elapsedMilliseconds(start);
    input.put();
    KResult ready = waitFor({0}, {}, 20000);

    // Restored before the results are checked, which is why they were kept in variables.
    dup2(savedInput, 0);
    close(savedInput);
    EXPECT_EQ(idle, KResultTimeout);
    EXPECT_GE(waited, 20);
    EXPECT_EQ(ready, KResultOK);
}

TEST_F(KMultipleHandleWaitTest, DescriptorsAbove1023Work) {
    ASSERT_TRUE(wait);
    Pipe pipe;
    const int highRead = highDescriptor(pipe.readEnd());
    const int highWrite = highDescriptor(pipe.writeEnd());
    // F_DUPFD_CLOEXEC fails when 1024 is not below the process's descriptor limit, which says
    // nothing about the wait itself.
    if (highRead < 0 || highWrite < 0)
        GTEST_SKIP() << "the descriptor limit is 1024 or less";
    EXPECT_GE(highRead, 1024);
    EXPECT_EQ(waitFor({highRead}, {}, 20000), KResultTimeout);
    EXPECT_EQ(waitFor({}, {highWrite}, 20000), KResultOK);
    // The byte goes in through the original write end and shows at the duplicate, as both refer to
    // one pipe.
    pipe.put();
    EXPECT_EQ(waitFor({highRead}, {}, 20000), KResultOK);
    // The fixture closes only its own two ends, so the duplicates are closed by hand.
    close(highRead);
    close(highWrite);
}
