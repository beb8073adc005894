// The main thread of the HTTP client and cloud tests: posted calls run on the shared main run
// loop, which the test turns with bounded waits; delayed calls (reconnects, timers) are kept
// with the delay they asked for and run only when the test moves its clock, so no test sleeps
// out a reconnect delay.
#pragma once

#include "core/KMainThread.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KThread.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace cloudtest {

struct Delayed {
    KSmartPtr<KSelector> selector;
    double due;
    double delay;
};

class MainThread {
public:
    MainThread() {
        m_perform = mainThreadPerformHook();
        m_delayed = mainThreadDelayedHook();
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().now = 0;
            state().pending.clear();
            state().delays.clear();
        }
        setMainThreadHooks(&MainThread::post, &MainThread::postDelayed);
    }
    ~MainThread() {
        setMainThreadHooks(m_perform, m_delayed);
        std::vector<Delayed> pending;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            pending.swap(state().pending);
        }
        for (Delayed& call : pending)
            call.selector->releaseTarget();
        // What the loop still holds goes with one last turn.
        KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
    }
    MainThread(const MainThread&) = delete;
    MainThread& operator=(const MainThread&) = delete;

    // Turns the main run loop until the condition holds or `seconds` (real time) have passed.
    bool pumpUntil(const std::function<bool()>& condition, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
        }
        return true;
    }
    void pump(double seconds) {
        pumpUntil([] { return false; }, seconds);
    }

    // Moves the test clock and runs, in order, the delayed calls that came due.
    void advance(double seconds) {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().now += seconds;
        }
        for (;;) {
            Delayed call{};
            {
                std::lock_guard<std::mutex> lock(state().mutex);
                auto& pending = state().pending;
                auto next = std::min_element(pending.begin(), pending.end(),
                                             [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
                if (next == pending.end() || next->due > state().now)
                    return;
                call = *next;
                pending.erase(next);
            }
            // Run without the lock: the call may ask for further delayed calls.
            call.selector->perform();
            call.selector->releaseTarget();
        }
    }
    // Every delay asked for so far, in order.
    std::vector<double> delays() const {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().delays;
    }
    size_t pendingCount() const {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().pending.size();
    }

private:
    // Delayed calls are asked for on any thread (a session's worker, a connection's timer): the
    // list is shared under its own lock.
    struct State {
        std::mutex mutex;
        double now = 0;
        std::vector<Delayed> pending;
        std::vector<double> delays;
    };
    static State& state() {
        static State shared;
        return shared;
    }
    static void post(KSelector* selector, bool) {
        performSelectorOnRunLoop(selector, KRunLoop::mainRunLoop().get(), false);
    }
    static void postDelayed(KSelector* selector, double seconds) {
        selector->retainTarget();
        std::lock_guard<std::mutex> lock(state().mutex);
        state().pending.push_back({KSmartPtr<KSelector>(selector), state().now + seconds, seconds});
        state().delays.push_back(seconds);
    }

    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
};

}  // namespace cloudtest
