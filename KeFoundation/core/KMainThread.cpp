/*
 * Passes selectors to the main thread or to a given run loop. A main-thread call goes to its hook
 * if one is set, else to the main run loop, and is dropped with a warning if there is neither. The
 * run-loop functions turn a null loop into a main-thread call, and a null selector is ignored on
 * every path.
 */
#include "core/KMainThread.h"

#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <atomic>

namespace {

std::atomic<KMainThreadPerformHook> gPerformHook{nullptr};
std::atomic<KMainThreadDelayedHook> gDelayedHook{nullptr};

}  // namespace

void setMainThreadHooks(KMainThreadPerformHook perform, KMainThreadDelayedHook delayed) {
    gPerformHook.store(perform);
    gDelayedHook.store(delayed);
}

KMainThreadPerformHook mainThreadPerformHook() { return gPerformHook.load(); }
KMainThreadDelayedHook mainThreadDelayedHook() { return gDelayedHook.load(); }

void performSelectorOnMainThread(KSelector* selector, bool immediate) {
    if (!selector)
        return;
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // clears the hook in between.
    if (KMainThreadPerformHook hook = gPerformHook.load()) {
        hook(selector, immediate);
        return;
    }
    if (KSmartPtr<KRunLoop> main = KRunLoop::mainRunLoop())
        main->performSelector(selector, immediate);
    else
        logMessage("KRunLoop", nullptr, kLogWarn, "no main run loop: a call to the main thread is dropped");
}

void performSelectorOnMainThreadAfterDelay(KSelector* selector, double seconds) {
    if (!selector)
        return;
    // Looked up apart from the perform hook: with only one of them set, the other kind of call
    // still goes to the run loop.
    if (KMainThreadDelayedHook hook = gDelayedHook.load()) {
        hook(selector, seconds);
        return;
    }
    if (KSmartPtr<KRunLoop> main = KRunLoop::mainRunLoop())
        main->performSelectorAfterDelay(selector, seconds);
    else
        logMessage("KRunLoop", nullptr, kLogWarn, "no main run loop: a call to the main thread is dropped");
}

void performSelectorOnRunLoop(KSelector* selector, KRunLoop* runLoop, bool immediate) {
    if (!runLoop)
        performSelectorOnMainThread(selector, immediate);
    else if (selector)
        runLoop->performSelector(selector, immediate);
}

void performSelectorOnRunLoopAfterDelay(KSelector* selector, KRunLoop* runLoop, double seconds) {
    if (!runLoop)
        performSelectorOnMainThreadAfterDelay(selector, seconds);
    else if (selector)
        runLoop->performSelectorAfterDelay(selector, seconds);
}
