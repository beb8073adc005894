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
        state().now = 0;
        state().pending.clear();
        state().delays.clear();
        setMainThreadHooks(&MainThread::post, &MainThread::postDelayed);
    }
    ~MainThread() {
        setMainThreadHooks(m_perform, m_delayed);
        for (Delayed& call : state().pending)
            call.selector->releaseTarget();
        state().pending.clear();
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
        state().now += seconds;
        for (;;) {
            auto& pending = state().pending;
            auto next = std::min_element(pending.begin(), pending.end(),
                                         [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
            if (next == pending.end() || next->due > state().now)
                return;
            Delayed call = *next;
            pending.erase(next);
            call.selector->perform();
            call.selector->releaseTarget();
        }
    }
    // Every delay asked for so far, in order.
    std::vector<double> delays() const { return state().delays; }
    size_t pendingCount() const { return state().pending.size(); }

private:
    struct State {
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
        state().pending.push_back({KSmartPtr<KSelector>(selector), state().now + seconds, seconds});
        state().delays.push_back(seconds);
    }

    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
};

}  // namespace cloudtest
