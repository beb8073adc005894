// The run loop over the readiness poll (KSocketPoll): one blocking wait covers every
// descriptor-backed source; poll sources and pending timers cap a wait at 10 ms, so timer
// resolution is about 10 ms.
//
// Lock order: the loop's mutex may be taken while holding the class factory's (delayed
// main-thread calls are posted under it) and is itself held while calling the poll, whose own
// mutex is innermost. It is never held while a handler, closure or timer runs.
#pragma once

#include "core/KRecursiveMutex.h"
#include "core/KRunLoop.h"

#include <cstdint>
#include <unordered_map>

class KMutableArray;
class KSocketAddressResolver;
class KSocketPoll;
class MRunLoopSourceNative;
class MRunLoopSourcePoll;

K_CLASS_STATICS(KIOLoop);

// Seconds on a clock that only moves forward at a steady rate; the origin does not matter.
typedef double (*KRunLoopClock)();

class KIOLoop : public KInherits<KRunLoop, KIOLoop_statics::typeNameVal> {
public:
    KIOLoop();
    ~KIOLoop() override;

    // Made directly, without the class factory.
    static KSmartPtr<KIOLoop> ioLoop();

    KResult runForTimeInterval(double seconds) override;
    KResult runUntilStopped() override;
    void stop() override;
    void performSelector(KSelector* selector, bool immediate) override;
    void performSelectorAfterDelay(KSelector* selector, double seconds) override;
    void cancelPerformSelectorsWithTarget(const KObject* target) override;
    uint64_t sourceCount() override;
    KResult addSource(KObject* source, KRunLoopSourceHandler* handler, uint32_t kind, const char* tag) override;
    KResult removeSource(KObject* source, uint32_t kind) override;
    uint64_t timerCount() override;
    KTimerHandle addTimer(KRunLoopTimerHandler* handler, bool repeats, const char* tag, double interval) override;
    void removeTimer(int64_t timerId) override;
    int64_t addResolveRequest(KString* host, KRunLoopResolveHandler* handler, const char* tag) override;
    void removeResolveRequest(int64_t requestId) override;
    void dumpDebugInfo() override;

    // The clock of timers and delayed calls; null restores the monotonic clock. Tests drive
    // schedules with a clock of their own. The run limit of runForTimeInterval is always real
    // time, since it bounds how long the calling thread stays inside.
    void setClock(KRunLoopClock clock);

private:
    struct NativeEntry;
    struct PollEntry;
    struct TimerEntry;
    struct ResolveEntry;
    class ResolveObserver;
    class ResolveDelivery;
    // Singly linked, newest first, with a free list of spare entries that are reused before
    // new ones are made: steady-state registrations and timers allocate nothing.
    template <class Entry>
    struct List {
        Entry* head = nullptr;
        Entry* spare = nullptr;
        uint64_t count = 0;
    };

    class Graveyard;

    void dispatchNative(MRunLoopSourceNative* source, uint32_t kind, uint32_t extraBits);
    void dispatchNativeEvent(MRunLoopSourceNative* source, uint32_t bits);
    // Answers whether any poll source is registered.
    bool dispatchPollSources();
    // Answers whether any timer or delayed call is pending.
    bool runSelectorsAndTimers();

    NativeEntry* findNative(MRunLoopSourceNative* source, uint32_t kind);
    PollEntry* findPoll(MRunLoopSourcePoll* source, uint32_t kind);
    TimerEntry* findTimer(int64_t timerId);
    template <class Entry>
    Entry* takeEntry(List<Entry>& list);
    template <class Entry>
    void recycleEntry(List<Entry>& list, Entry* entry, Graveyard& graveyard);
    void removeWakeSelector(MRunLoopSourcePoll* source);
    // On the loop's thread, from the closure a resolver's observer queued.
    void resolveCompleted(KSocketAddressResolver* resolver, KString* host, KArray* addresses);
    double now();

    // Guards everything below (see the lock order above).
    KRecursiveMutex m_mutex;
    bool m_stopped;
    KSmartPtr<KSocketPoll> m_poll;
    List<NativeEntry> m_nativeSources;
    // The entries of m_nativeSources by source, one map for reading and one for writing: a loop
    // with hundreds of sockets finds the entry of every event without walking the list.
    std::unordered_map<const MRunLoopSourceNative*, NativeEntry*> m_nativeIndex[2];
    List<PollEntry> m_pollSources;
    List<TimerEntry> m_timers;
    int64_t m_nextTimerId;
    KSmartPtr<KMutableArray> m_selectorQueue;  // closures, oldest first
    KRunLoopClock m_clock;
    int64_t m_nextResolveId;
    List<ResolveEntry> m_resolveRequests;
};
