#include "KMainThread.h"

#include "KLog.h"
#include "KSelector.h"

#include <atomic>

namespace {

std::atomic<KMainThreadPerformHook> gPerformHook{nullptr};
std::atomic<KMainThreadDelayedHook> gDelayedHook{nullptr};

} // namespace

void setMainThreadHooks(KMainThreadPerformHook perform, KMainThreadDelayedHook delayed) {
    gPerformHook.store(perform);
    gDelayedHook.store(delayed);
}

KMainThreadPerformHook mainThreadPerformHook() { return gPerformHook.load(); }
KMainThreadDelayedHook mainThreadDelayedHook() { return gDelayedHook.load(); }

void performSelectorOnMainThread(KSelector* selector, bool immediate) {
    if (!selector)
        return;
    if (KMainThreadPerformHook hook = gPerformHook.load())
        hook(selector, immediate);
}

void performSelectorOnMainThreadAfterDelay(KSelector* selector, double seconds) {
    if (!selector)
        return;
    if (KMainThreadDelayedHook hook = gDelayedHook.load())
        hook(selector, seconds);
}

void performSelectorOnRunLoop(KSelector* selector, KRunLoop* runLoop, bool immediate) {
    if (!runLoop) {
        performSelectorOnMainThread(selector, immediate);
        return;
    }
    // No run loop object can exist before the run loop is built; a call that names one is
    // dropped rather than lost silently.
    logMessage("KRunLoop", runLoop, 1, "no run loop to perform a selector on");
}

void performSelectorOnRunLoopAfterDelay(KSelector* selector, KRunLoop* runLoop, double seconds) {
    if (!runLoop) {
        performSelectorOnMainThreadAfterDelay(selector, seconds);
        return;
    }
    logMessage("KRunLoop", runLoop, 1, "no run loop to perform a selector on");
}
