// Cross-thread post latency: a worker's run loop receiving closures posted from the benchmark
// thread, against the plainest hand-off there is, a mutex and a condition variable. Each
// iteration posts one call and waits until it has run, so every sample is the latency of one
// post into an idle (blocked) receiver; p50 and p99 are reported in microseconds.
#include "KeFoundationRegistry.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "net/KIOLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void reportPercentiles(benchmark::State& state, std::vector<int64_t>& samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double fraction) {
        const size_t index =
            std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
        return static_cast<double>(samples[index]) / 1000.0;
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["samples"] = static_cast<double>(samples.size());
}

// Waits for the receiver without sleeping: the sample is the receiver's wake-up, not ours.
void awaitCount(const std::atomic<int64_t>& received, int64_t count) {
    while (received.load(std::memory_order_acquire) < count)
        std::this_thread::yield();
}

// ---- The run loop.

K_CLASS_STATICS(LatencyReceiver);
class LatencyReceiver : public KInherits<KObject, LatencyReceiver_statics::typeNameVal> {
public:
    void receive(int64_t sentNanoseconds) {
        samples.push_back(steadyNanoseconds() - sentNanoseconds);
        received.fetch_add(1, std::memory_order_release);
    }
    void runLoop() { loop->runUntilStopped(); }

    KSmartPtr<KRunLoop> loop;
    std::vector<int64_t> samples;  // written on the loop's thread only, read after the join
    std::atomic<int64_t> received{0};
};

void BM_RunLoopPost(benchmark::State& state) {
    registerKeFoundationClasses();
    KSmartPtr<LatencyReceiver> receiver = kNew<LatencyReceiver>();
    receiver->loop = KIOLoop::ioLoop();
    receiver->samples.reserve(1 << 20);
    KSmartPtr<KThread> thread =
        KThread::threadWithSelector(kBind(receiver, &LatencyReceiver::runLoop), "RunLoopBench", false);
    thread->start();

    int64_t sent = 0;
    for (auto _ : state) {
        receiver->loop->performSelector(kBind(receiver, &LatencyReceiver::receive, steadyNanoseconds()), false);
        awaitCount(receiver->received, ++sent);
    }
    receiver->loop->stop();
    thread->join();
    reportPercentiles(state, receiver->samples);
    receiver->loop = nullptr;
}

// ---- The baseline: one mutex, one condition variable, a queue of send times.

void BM_MutexConditionHandOff(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<int64_t> queue;
    bool stopping = false;
    std::vector<int64_t> samples;
    samples.reserve(1 << 20);
    std::atomic<int64_t> received{0};

    std::thread consumer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            const int64_t sentNanoseconds = queue.front();
            queue.pop_front();
            samples.push_back(steadyNanoseconds() - sentNanoseconds);
            received.fetch_add(1, std::memory_order_release);
        }
    });

    int64_t sent = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(steadyNanoseconds());
        }
        wake.notify_one();
        awaitCount(received, ++sent);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    consumer.join();
    reportPercentiles(state, samples);
}

BENCHMARK(BM_MutexConditionHandOff)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RunLoopPost)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
