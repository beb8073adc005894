#include "RDPThreadPool.h"

#include "HostileBounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Counter {
    std::atomic<int> runs{0};
    std::atomic<bool> release{true};
    std::atomic<PTP_WORK> seen{nullptr};
};

void countRun(PTP_CALLBACK_INSTANCE instance, void* context, PTP_WORK work) {
    auto* c = static_cast<Counter*>(context);
    EXPECT_NE(instance, nullptr);
    c->seen = work;
    while (!c->release.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    c->runs++;
}

}  // namespace

// A decoder's pool is made with every session's graphics context; most sessions never use it.
TEST(RDPThreadPool, APoolStartsItsWorkersOnlyWithItsFirstWork) {
    const int before = hostilebounds::threadCount();
    PTP_POOL pool = CreateThreadpool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(hostilebounds::threadCount(), before);
    TP_CALLBACK_ENVIRON environment;
    InitializeThreadpoolEnvironment(&environment);
    SetThreadpoolCallbackPool(&environment, pool);
    Counter counter;
    PTP_WORK work = CreateThreadpoolWork(countRun, &counter, &environment);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(hostilebounds::threadCount(), before);
    SubmitThreadpoolWork(work);
    WaitForThreadpoolWorkCallbacks(work, false);
    EXPECT_EQ(counter.runs.load(), 1);
    EXPECT_GT(hostilebounds::threadCount(), before);
    CloseThreadpoolWork(work);
    CloseThreadpool(pool);
    EXPECT_EQ(hostilebounds::threadCount(), before);
    DestroyThreadpoolEnvironment(&environment);
}

TEST(RDPThreadPool, RunsEverySubmissionAndTheWaitCoversThemAll) {
    PTP_POOL pool = CreateThreadpool();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(SetThreadpoolThreadMinimum(pool, 4));
    SetThreadpoolThreadMaximum(pool, 8);
    TP_CALLBACK_ENVIRON environment;
    InitializeThreadpoolEnvironment(&environment);
    SetThreadpoolCallbackPool(&environment, pool);
    Counter counter;
    PTP_WORK work = CreateThreadpoolWork(countRun, &counter, &environment);
    ASSERT_NE(work, nullptr);
    const int n = 200;
    for (int i = 0; i < n; i++) {
        SubmitThreadpoolWork(work);
    }
    WaitForThreadpoolWorkCallbacks(work, false);
    EXPECT_EQ(counter.runs.load(), n);
    EXPECT_EQ(counter.seen.load(), work);
    // The work can be submitted again after a wait.
    SubmitThreadpoolWork(work);
    WaitForThreadpoolWorkCallbacks(work, false);
    EXPECT_EQ(counter.runs.load(), n + 1);
    CloseThreadpoolWork(work);
    DestroyThreadpoolEnvironment(&environment);
    CloseThreadpool(pool);
}

TEST(RDPThreadPool, CancellingDropsTheRunsThatHaveNotStarted) {
    PTP_POOL pool = CreateThreadpool();
    ASSERT_NE(pool, nullptr);
    SetThreadpoolThreadMaximum(pool, 1);  // one worker: the rest queue behind the first run
    TP_CALLBACK_ENVIRON environment;
    InitializeThreadpoolEnvironment(&environment);
    SetThreadpoolCallbackPool(&environment, pool);
    Counter counter;
    counter.release = false;
    PTP_WORK work = CreateThreadpoolWork(countRun, &counter, &environment);
    ASSERT_NE(work, nullptr);
    for (int i = 0; i < 50; i++) {
        SubmitThreadpoolWork(work);
    }
    // Let the extra workers stop and the one left start a run, then cancel the rest.
    for (int i = 0; i < 30000 && counter.seen == nullptr; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::thread releaser([&counter] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        counter.release = true;
    });
    WaitForThreadpoolWorkCallbacks(work, true);
    releaser.join();
    EXPECT_GE(counter.runs.load(), 1);
    EXPECT_LT(counter.runs.load(), 50);
    CloseThreadpoolWork(work);
    CloseThreadpool(pool);
}

TEST(RDPThreadPool, AWorkWithoutEnvironmentRunsOnTheSharedPool) {
    Counter counter;
    PTP_WORK work = CreateThreadpoolWork(countRun, &counter, nullptr);
    ASSERT_NE(work, nullptr);
    for (int i = 0; i < 10; i++) {
        SubmitThreadpoolWork(work);
    }
    WaitForThreadpoolWorkCallbacks(work, false);
    EXPECT_EQ(counter.runs.load(), 10);
    CloseThreadpoolWork(work);
    EXPECT_EQ(CreateThreadpoolWork(nullptr, nullptr, nullptr), nullptr);
}
