// The run loop of a worker thread: it waits on descriptors, asks stream-like sources, runs
// queued closures and fires timers, all on the thread that runs it.
//
// Every operation may be called from any thread. The loop's lock is released around every call
// of foreign code (handlers, closures, timer handlers) and around blocking waits, so such code
// may call back into the loop. Each worker makes its own loop (KRunLoop::runLoop); the main
// thread normally goes through the Qt bridge instead, and the shared main run loop serves
// processes without it.
//
// Timers and delayed calls run on the monotonic clock: setting the wall clock neither stalls
// them nor fires them early.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

#include <cstdint>

class KArray;
class KRunLoop;
class KString;
class MRunLoopSourcePoll;

K_CLASS_STATICS(KRunLoop);

// Performed with (the source object, event bits: KRunLoopEventRead ... KRunLoopEventEndOfStream).
typedef KSelectorMethod<KObject*, uint32_t> KRunLoopSourceHandler;
// Performed with (the run loop, the timer's id).
typedef KSelectorMethod<KRunLoop*, int32_t> KRunLoopTimerHandler;
// Performed on the loop's thread with (the request's id, the host, its addresses or null).
typedef KSelectorMethod<int32_t, KString*, KArray*> KRunLoopResolveHandler;
// What a loop parks in the wake list of a poll source; performing it wakes the loop.
typedef KSelectorMethod<MRunLoopSourcePoll*> KRunLoopWakeSelector;

// Kinds of a source registration.
enum : uint32_t {
    KRunLoopSourceRead = 1,
    KRunLoopSourceWrite = 2,
};

// Names one timer of one run loop. Destroying the handle removes the timer, so keep it as long
// as the timer should run. Move-only: two handles of one timer would remove it twice.
class KTimerHandle {
public:
    KTimerHandle() : m_timerId(-1) {}
    KTimerHandle(KRunLoop* runLoop, int64_t timerId) : m_runLoop(runLoop), m_timerId(timerId) {}
    KTimerHandle(KTimerHandle&& other) noexcept;
    KTimerHandle& operator=(KTimerHandle&& other) noexcept;
    KTimerHandle(const KTimerHandle&) = delete;
    KTimerHandle& operator=(const KTimerHandle&) = delete;
    ~KTimerHandle() { invalidate(); }

    // Removes the timer from its loop (a one-shot timer that already fired is logged as not
    // found) and lets the loop go.
    void invalidate();

    KRunLoop* runLoop() const { return m_runLoop; }
    int64_t timerId() const { return m_timerId; }

private:
    KSmartPtr<KRunLoop> m_runLoop;
    int64_t m_timerId;  // -1: names nothing
};

// Answers MCancellable: cancel is stop.
class KRunLoop : public KInheritsImplements1<KObject, MCancellable, KRunLoop_statics::typeNameVal> {
public:
    void cancel() override { stop(); }

    // Runs turns until `seconds` have passed (checked after each whole turn) or the loop is
    // stopped; 0 or less runs until stopped. Answers the result of the last wait: a failing
    // poll ends the run with its code.
    virtual KResult runForTimeInterval(double seconds) = 0;
    // Runs until stopped, then stops the loop for good (also when the poll failed).
    virtual KResult runUntilStopped() = 0;
    // For good: queued closures are dropped and new ones refused. Sources and timers stay.
    virtual void stop() = 0;

    // The closure runs later on the loop's thread, in posting order; `immediate` is accepted for
    // the main-thread hook's sake and ignored.
    virtual void performSelector(KSelector* selector, bool immediate) = 0;
    virtual void performSelectorAfterDelay(KSelector* selector, double seconds) = 0;
    // Drops queued and delayed closures whose target is `target`; addTimer timers stay.
    virtual void cancelPerformSelectorsWithTarget(const KObject* target) = 0;

    virtual uint64_t sourceCount() = 0;
    // `source` answers MRunLoopSourceNative (a descriptor the poll watches) or
    // MRunLoopSourcePoll (asked every turn). `tag` is a constant text for the debug dump (not
    // copied; may be null). Registering a (source, kind) twice keeps one entry.
    virtual KResult addSource(KObject* source, KRunLoopSourceHandler* handler, uint32_t kind, const char* tag) = 0;
    // 0 when the registration was there and is gone, negative when there was none or the
    // readiness poll refused. A poll source removed answers 0 too, not -1: a caller that checks
    // the result must not take a removed registration for a missing one.
    virtual KResult removeSource(KObject* source, uint32_t kind) = 0;

    // Delayed closures included.
    virtual uint64_t timerCount() = 0;
    // The first firing comes `interval` seconds from now; a repeating timer's period is measured
    // from the pass that fired it. Keep the handle: its destruction removes the timer.
    virtual KTimerHandle addTimer(KRunLoopTimerHandler* handler, bool repeats, const char* tag, double interval) = 0;
    virtual void removeTimer(int64_t timerId) = 0;

    // Looks the host up on a resolver thread of its own (KSocketAddressResolver); the handler
    // runs on this loop's thread with the result and the request is forgotten. The handler's
    // target is retained while the request is pending. Answers the request's id, -1 without a
    // handler.
    virtual int64_t addResolveRequest(KString* host, KRunLoopResolveHandler* handler, const char* tag) = 0;
    // The handler of that request is then never performed; nothing for an unknown id.
    virtual void removeResolveRequest(int64_t requestId) = 0;

    virtual void dumpDebugInfo() = 0;

    // A new run loop from the class factory ("KRunLoop"), or null when none is registered.
    static KSmartPtr<KRunLoop> runLoop();
    // The shared main run loop, created on first use and kept until the process exits.
    static KSmartPtr<KRunLoop> mainRunLoop();

    // Performs every wake selector in the source's wake list: what a poll source calls when it
    // has something new, so that loops blocked in their wait look at it now.
    static void wakeLoopsWatching(MRunLoopSourcePoll* source);
};
