// Handing a closure (a KSelector, see KSelector.h) to the main thread or to a run loop. The
// caller never blocks and never waits for the call.
//
// Whoever accepts a selector holds a reference to it and calls its retainTarget, and calls
// releaseTarget after performing or dropping it.
//
// The main thread is reached through two process-wide hooks installed by the bridge to the Qt
// event loop (installQtRunLoopHooks). While they are not installed (before the Qt application
// exists, or in a process without one) the calls go to the shared main run loop
// (KRunLoop::mainRunLoop), which the main thread of such a process runs.
#pragma once

class KRunLoop;
class KSelector;

// With `immediate` set and the caller on the main thread the hook may perform at once.
void performSelectorOnMainThread(KSelector* selector, bool immediate);
void performSelectorOnMainThreadAfterDelay(KSelector* selector, double seconds);
// A null run loop means the main thread.
void performSelectorOnRunLoop(KSelector* selector, KRunLoop* runLoop, bool immediate);
void performSelectorOnRunLoopAfterDelay(KSelector* selector, KRunLoop* runLoop, double seconds);

typedef void (*KMainThreadPerformHook)(KSelector* selector, bool immediate);
typedef void (*KMainThreadDelayedHook)(KSelector* selector, double seconds);

// Sets both hooks together (null clears them). Installed once at start-up by the Qt bridge;
// tests install hooks of their own and restore the previous ones.
void setMainThreadHooks(KMainThreadPerformHook perform, KMainThreadDelayedHook delayed);
KMainThreadPerformHook mainThreadPerformHook();
KMainThreadDelayedHook mainThreadDelayedHook();
