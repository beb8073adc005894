#include "net/KIOLoop.h"

#include "core/KArray.h"
#include "core/KDebug.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "core/MRunLoopSourceNative.h"
#include "core/MRunLoopSourcePoll.h"
#include "net/KSocketAddressResolver.h"
#include "net/KSocketPoll.h"

#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

namespace {

const char kModule[] = "KIOLoop";

constexpr uint32_t kMaximumItems = KSocketPoll::kMaximumItems;
constexpr int64_t kShortWait = 10000;       // microseconds, while poll sources or timers exist
constexpr int64_t kLongestWait = 60000000;  // microseconds, one blocking wait at most

// Run limits and timers count on the monotonic clock, not the wall clock: a clock set back would
// hold every timer until it caught up, one set forward would fire them all at once.
double monotonicSeconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int64_t monotonicMicroseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A run limit in microseconds; NaN and limits beyond what fits run until stopped.
int64_t limitMicroseconds(double seconds) {
    const double micro = seconds * 1e6;
    if (!(micro < 9.2e18) || !(micro > -9.2e18))
        return -1;
    return static_cast<int64_t>(micro);
}

// A delay that compares: a NaN fire time would never come and would hold its target for ever,
// and a negative period would make a repeating timer due again within the pass that fired it.
double sanitizedDelay(double seconds) { return seconds > 0 ? seconds : 0; }

// Parked in the wake lists of poll sources. It holds the poll rather than the loop: a producer
// may perform it from its own thread while the loop is being destroyed, and waking an orphaned
// poll is harmless. Its target is the loop, so the loop finds its own selectors again.
class KIOLoopWaker : public KRunLoopWakeSelector {
public:
    KIOLoopWaker(KIOLoop* loop, KSocketPoll* poll) : KRunLoopWakeSelector(loop), m_poll(poll) {}
    void perform(MRunLoopSourcePoll*) override { m_poll->wakeUp(); }
    KSmartPtr<KSelector> bind(MRunLoopSourcePoll*) override { return kBind(m_poll.get(), &KSocketPoll::wakeUp); }

private:
    const KSmartPtr<KSocketPoll> m_poll;
};

bool isWakerOf(KObject* item, void* loop) {
    KSelectorBase* selector = kQueryClass<KSelectorBase>(item);
    return selector && selector->targetIsEqual(static_cast<KObject*>(loop));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries and the references they drop

// Collects the references that removals let go, and drops them (calling releaseTarget where the
// loop had retained a target) once the loop's lock is no longer held: a target's destructor is
// foreign code and may come back to the loop or take locks of its own.
class KIOLoop::Graveyard {
public:
    Graveyard() = default;
    Graveyard(const Graveyard&) = delete;
    Graveyard& operator=(const Graveyard&) = delete;
    ~Graveyard() { bury(); }

    template <class T>
    void drop(KSmartPtr<T>& reference) {
        if (reference)
            m_objects.emplace_back(kdetail::fullObject(reference.get()));
        reference = nullptr;
    }
    template <class T>
    void dropWithTarget(KSmartPtr<T>& selector) {
        if (selector)
            m_targets.emplace_back(selector.get());
        selector = nullptr;
    }

    void bury() {
        // Swapped out first: a destructor that runs here may remove more and bury again.
        std::vector<KSmartPtr<KSelectorBase>> targets;
        targets.swap(m_targets);
        std::vector<KSmartPtr<KObject>> objects;
        objects.swap(m_objects);
        for (KSmartPtr<KSelectorBase>& selector : targets)
            selector->releaseTarget();
    }

private:
    std::vector<KSmartPtr<KSelectorBase>> m_targets;
    std::vector<KSmartPtr<KObject>> m_objects;
};

struct KIOLoop::NativeEntry {
    NativeEntry* next = nullptr;
    KSmartPtr<MRunLoopSourceNative> source;
    KSmartPtr<KRunLoopSourceHandler> handler;
    uint32_t kind = 0;
    const char* tag = nullptr;

    void clear(Graveyard& graveyard) {
        graveyard.drop(source);
        graveyard.drop(handler);
        kind = 0;
        tag = nullptr;
    }
};

struct KIOLoop::PollEntry {
    PollEntry* next = nullptr;
    KSmartPtr<MRunLoopSourcePoll> source;
    KSmartPtr<KRunLoopSourceHandler> handler;
    uint32_t kind = 0;
    const char* tag = nullptr;
    bool visited = false;

    void clear(Graveyard& graveyard) {
        graveyard.drop(source);
        graveyard.drop(handler);
        kind = 0;
        tag = nullptr;
        visited = false;
    }
};

struct KIOLoop::TimerEntry {
    TimerEntry* next = nullptr;
    int64_t id = -1;                          // -1: a delayed closure
    KSmartPtr<KRunLoopTimerHandler> handler;  // timers only; its target is retained while it runs
    KSmartPtr<KSelector> selector;            // delayed closures only; its target is retained
    bool repeats = false;
    double fireTime = 0;
    double interval = 0;
    const char* tag = nullptr;

    void clear(Graveyard& graveyard) {
        graveyard.drop(handler);
        graveyard.dropWithTarget(selector);
        id = -1;
        repeats = false;
        fireTime = 0;
        interval = 0;
        tag = nullptr;
    }
};

struct KIOLoop::ResolveEntry {
    ResolveEntry* next = nullptr;
    int64_t id = -1;
    KSmartPtr<KRunLoopResolveHandler> handler;  // its target is retained while the entry lives
    KSmartPtr<KSocketAddressResolver> resolver;
    const char* tag = nullptr;

    void clear(Graveyard& graveyard) {
        if (resolver)
            resolver->cancel();
        graveyard.drop(resolver);
        graveyard.dropWithTarget(handler);
        id = -1;
        tag = nullptr;
    }
};

// What a resolve request's resolver performs on its own thread: it hands the result to the loop's
// queue. Neither it nor the closure it queues owns the loop: the loop owns the resolver, so a
// reference back would keep a loop with a pending request alive for ever. The resolver retains
// the loop (the target) for as long as the lookup runs, which covers the hand-over, and only the
// loop itself performs the closure.
class KIOLoop::ResolveDelivery : public KSelectorWithTarget {
public:
    ResolveDelivery(KIOLoop* loop, KSocketAddressResolver* resolver, KString* host, KArray* addresses)
        : KSelectorWithTarget(resolver), m_loop(loop), m_resolver(resolver), m_host(host), m_addresses(addresses) {}
    void perform() override { m_loop->resolveCompleted(m_resolver, m_host, m_addresses); }

private:
    KIOLoop* const m_loop;
    const KSmartPtr<KSocketAddressResolver> m_resolver;
    const KSmartPtr<KString> m_host;
    const KSmartPtr<KArray> m_addresses;
};

class KIOLoop::ResolveObserver : public KSocketAddressResolverObserver {
public:
    explicit ResolveObserver(KIOLoop* loop) : KSocketAddressResolverObserver(loop), m_loop(loop) {}
    void perform(KSocketAddressResolver* resolver, KString* host, KArray* addresses) override {
        m_loop->performSelector(bind(resolver, host, addresses), false);
    }
    KSmartPtr<KSelector> bind(KSocketAddressResolver* resolver, KString* host, KArray* addresses) override {
        return kNew<ResolveDelivery>(m_loop, resolver, host, addresses);
    }

private:
    KIOLoop* const m_loop;
};

template <class Entry>
Entry* KIOLoop::takeEntry(List<Entry>& list) {
    Entry* entry = list.spare;
    if (entry)
        list.spare = entry->next;
    else
        entry = new Entry();
    entry->next = list.head;
    list.head = entry;
    list.count++;
    return entry;
}

template <class Entry>
void KIOLoop::recycleEntry(List<Entry>& list, Entry* entry, Graveyard& graveyard) {
    Entry** link = &list.head;
    while (*link && *link != entry)
        link = &(*link)->next;
    if (!*link) {
        debugPrintTimestamped(KString::constantString("EPIC FAIL"));
        return;
    }
    *link = entry->next;
    list.count--;
    entry->clear(graveyard);
    entry->next = list.spare;
    list.spare = entry;
}

namespace {

template <class Entry>
void freeEntries(Entry* entry) {
    while (entry) {
        Entry* next = entry->next;
        delete entry;
        entry = next;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

KIOLoop::KIOLoop()
    : m_stopped(false),
      m_poll(KSocketPoll::socketPoll()),
      m_nextTimerId(0),
      m_selectorQueue(KMutableArray::array()),
      m_clock(nullptr),
      m_nextResolveId(0) {}

KIOLoop::~KIOLoop() {
    Graveyard graveyard;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        while (m_selectorQueue->count()) {
            KSmartPtr<KSelector> closure = m_selectorQueue->objectOfClassAtIndex<KSelector>(0);
            m_selectorQueue->removeFirstObject();
            graveyard.dropWithTarget(closure);
        }
        while (m_timers.head)
            recycleEntry(m_timers, m_timers.head, graveyard);
        while (m_pollSources.head) {
            if (m_pollSources.head->source)
                removeWakeSelector(m_pollSources.head->source);
            recycleEntry(m_pollSources, m_pollSources.head, graveyard);
        }
        for (auto& index : m_nativeIndex)
            index.clear();
        while (m_nativeSources.head)
            recycleEntry(m_nativeSources, m_nativeSources.head, graveyard);
        while (m_resolveRequests.head)
            recycleEntry(m_resolveRequests, m_resolveRequests.head, graveyard);
    }
    graveyard.bury();
    freeEntries(m_nativeSources.spare);
    freeEntries(m_pollSources.spare);
    freeEntries(m_timers.spare);
    freeEntries(m_resolveRequests.spare);
}

KSmartPtr<KIOLoop> KIOLoop::ioLoop() { return kNew<KIOLoop>(); }

void KIOLoop::setClock(KRunLoopClock clock) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_clock = clock;
}

double KIOLoop::now() { return m_clock ? m_clock() : monotonicSeconds(); }

// ---------------------------------------------------------------------------------------------
// Running

KResult KIOLoop::runForTimeInterval(double seconds) {
    const int64_t limit = limitMicroseconds(seconds);
    const int64_t start = monotonicMicroseconds();
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return KResultOK;
    if (!m_poll) {
        // Nothing was registered as a KSocketPoll (registerKeFoundationClasses not called).
        logMessage(kModule, this, kLogWarn, "no readiness poll, the run loop cannot run");
        return KResultNotReady;
    }
    KResult result = KResultOK;
    // The first turn only collects what is ready; a turn that delivered native events looks
    // again at once before blocking.
    bool deliveredNative = true;
    bool mayBlock = false;
    do {
        KSocketPollItem items[kMaximumItems];
        uint32_t count = 0;
        if (deliveredNative) {
            result = m_poll->wait(items, kMaximumItems, &count, 0);
        } else {
            int64_t timeout = kShortWait;
            if (mayBlock) {
                if (limit < 1) {
                    timeout = kLongestWait;
                } else {
                    timeout = limit - (monotonicMicroseconds() - start);
                    timeout = timeout < 0 ? 0 : (timeout > kLongestWait ? kLongestWait : timeout);
                }
            }
            KSmartPtr<KSocketPoll> poll = m_poll;
            m_mutex.unlock();
            result = poll->wait(items, kMaximumItems, &count, timeout);
            m_mutex.lock();
        }
        deliveredNative = false;
        if (result == KResultOK) {
            for (uint32_t i = 0; i < count && i < kMaximumItems; ++i)
                dispatchNativeEvent(items[i].source, items[i].events);
            deliveredNative = count > 0;
        } else if (result != KResultNoData) {
            logMessage(kModule, this, kLogDebug, "poll %s failed!", m_poll->className());
            break;
        }
        const bool hasPollSources = dispatchPollSources();
        const bool hasTimers = runSelectorsAndTimers();
        mayBlock = !hasPollSources && !hasTimers && m_poll->supportsBlockingWait();
    } while ((limit < 1 || monotonicMicroseconds() - start <= limit) && !m_stopped);
    return result;
}

KResult KIOLoop::runUntilStopped() {
    const KResult result = runForTimeInterval(-1);
    stop();
    return result;
}

void KIOLoop::stop() {
    Graveyard graveyard;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    logMessage(kModule, this, kLogDebug, "stop request for runloop %p", this);
    m_stopped = true;
    while (m_selectorQueue->count()) {
        KSmartPtr<KSelector> closure = m_selectorQueue->objectOfClassAtIndex<KSelector>(0);
        m_selectorQueue->removeFirstObject();
        graveyard.dropWithTarget(closure);
    }
    if (m_poll)
        m_poll->wakeUp();
}

void KIOLoop::dispatchNativeEvent(MRunLoopSourceNative* source, uint32_t bits) {
    const uint32_t extra = bits & (KRunLoopEventError | KRunLoopEventEndOfStream);
    if (bits & KRunLoopEventRead)
        dispatchNative(source, KRunLoopSourceRead, extra);
    if (bits & KRunLoopEventWrite)
        dispatchNative(source, KRunLoopSourceWrite, extra);
    if (!(bits & (KRunLoopEventRead | KRunLoopEventWrite)) && extra) {
        // An error or hang-up without readiness (a full pipe whose reader went away) is
        // reported again by every wait; handing it to no one would spin the loop for ever.
        const bool read = findNative(source, KRunLoopSourceRead) != nullptr;
        const bool write = findNative(source, KRunLoopSourceWrite) != nullptr;
        if (read)
            dispatchNative(source, KRunLoopSourceRead, extra);
        if (write)
            dispatchNative(source, KRunLoopSourceWrite, extra);
        if (!read && !write)
            logMessage(kModule, this, kLogDebug, "{%p} warn: entry not found for %p", this, source);
    }
}

void KIOLoop::dispatchNative(MRunLoopSourceNative* source, uint32_t kind, uint32_t extraBits) {
    // The item's pointer is only compared: an earlier handler of this batch may have removed
    // and released that source.
    NativeEntry* entry = findNative(source, kind);
    if (!entry) {
        logMessage(kModule, this, kLogDebug, "{%p} warn: entry not found for %p", this, source);
        return;
    }
    KSmartPtr<KRunLoopSourceHandler> handler = entry->handler;
    KSmartPtr<MRunLoopSourceNative> held = entry->source;
    handler->retainTarget();
    m_mutex.unlock();
    handler->perform(held->object(), kind | extraBits);
    handler->releaseTarget();
    handler = nullptr;
    held = nullptr;
    m_mutex.lock();
}

bool KIOLoop::dispatchPollSources() {
    for (PollEntry* entry = m_pollSources.head; entry; entry = entry->next)
        entry->visited = false;
    bool any = false;
    // Every source is asked without the lock (its status is foreign code), after which the list
    // may have changed, so the walk starts again from the head; visited entries are skipped, so
    // each registration is asked once per pass.
    for (;;) {
        PollEntry* entry = m_pollSources.head;
        while (entry && (!entry->source || entry->visited)) {
            any = any || entry->source;
            entry = entry->next;
        }
        if (!entry)
            return any;
        any = true;
        entry->visited = true;
        KSmartPtr<MRunLoopSourcePoll> source = entry->source;
        KSmartPtr<KRunLoopSourceHandler> handler = entry->handler;
        const uint32_t kind = entry->kind;
        m_mutex.unlock();
        const uint32_t status = source->pollStatus(kind);
        if (status) {
            handler->retainTarget();
            handler->perform(source->object(), status);
            handler->releaseTarget();
        }
        handler = nullptr;
        source = nullptr;
        m_mutex.lock();
    }
}

bool KIOLoop::runSelectorsAndTimers() {
    while (m_selectorQueue->count()) {
        KSmartPtr<KSelector> closure = m_selectorQueue->objectOfClassAtIndex<KSelector>(0);
        m_selectorQueue->removeFirstObject();
        m_mutex.unlock();
        closure->perform();
        closure->releaseTarget();
        closure = nullptr;
        m_mutex.lock();
    }
    if (!m_timers.head)
        return false;
    const double time = now();
    // New entries go to the head and the walk restarts there after every firing: among entries
    // due at the same time the newest fires first, and a repeating timer, re-armed from `time`,
    // fires at most once per pass.
    TimerEntry* entry = m_timers.head;
    while (entry) {
        if (!(time > entry->fireTime)) {
            entry = entry->next;
            continue;
        }
        if (entry->id < 0) {
            // The entry's retained target passes to this call.
            KSmartPtr<KSelector> closure = std::move(entry->selector);
            Graveyard graveyard;
            recycleEntry(m_timers, entry, graveyard);
            m_mutex.unlock();
            graveyard.bury();
            closure->perform();
            closure->releaseTarget();
            closure = nullptr;
            m_mutex.lock();
        } else {
            KSmartPtr<KRunLoopTimerHandler> handler = entry->handler;
            const int64_t id = entry->id;
            Graveyard graveyard;
            if (entry->repeats)
                entry->fireTime = time + entry->interval;
            else
                recycleEntry(m_timers, entry, graveyard);
            handler->retainTarget();
            m_mutex.unlock();
            handler->perform(this, static_cast<int32_t>(id));
            handler->releaseTarget();
            handler = nullptr;
            graveyard.bury();
            m_mutex.lock();
        }
        entry = m_timers.head;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Queued and delayed closures

void KIOLoop::performSelector(KSelector* selector, bool) {
    if (!selector)
        return;
    KSmartPtr<KSocketPoll> poll;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped) {
            logMessage(kModule, this, kLogDebug, "runloop is stopped, ignoring performselector");
            return;
        }
        selector->retainTarget();
        m_selectorQueue->addObject(selector);
        poll = m_poll;
    }
    // Woken once the lock is given up: a loop woken under it would first wait for the lock.
    if (poll)
        poll->wakeUp();
}

void KIOLoop::performSelectorAfterDelay(KSelector* selector, double seconds) {
    if (!selector)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped) {
        logMessage(kModule, this, kLogDebug, "runloop is stopped, ignoring performselectorafterdelay");
        return;
    }
    TimerEntry* entry = takeEntry(m_timers);
    entry->id = -1;
    entry->repeats = false;
    entry->interval = 0;
    entry->tag = nullptr;
    entry->fireTime = now() + sanitizedDelay(seconds);
    entry->selector = selector;
    selector->retainTarget();
    if (m_poll)
        m_poll->wakeUp();
}

void KIOLoop::cancelPerformSelectorsWithTarget(const KObject* target) {
    Graveyard graveyard;
    KLocker<KRecursiveMutex> lock(m_mutex);
    TimerEntry* entry = m_timers.head;
    while (entry) {
        if (entry->id < 0 && entry->selector && entry->selector->targetIsEqual(target)) {
            recycleEntry(m_timers, entry, graveyard);
            entry = m_timers.head;
        } else {
            entry = entry->next;
        }
    }
    uint64_t i = 0;
    while (i < m_selectorQueue->count()) {
        KSmartPtr<KSelector> closure = m_selectorQueue->objectOfClassAtIndex<KSelector>(i);
        if (closure && closure->targetIsEqual(target)) {
            m_selectorQueue->removeObjectAtIndex(i);
            graveyard.dropWithTarget(closure);
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sources

KIOLoop::NativeEntry* KIOLoop::findNative(MRunLoopSourceNative* source, uint32_t kind) {
    const auto& index = m_nativeIndex[kind == KRunLoopSourceWrite ? 1 : 0];
    const auto found = index.find(source);
    return found == index.end() ? nullptr : found->second;
}

KIOLoop::PollEntry* KIOLoop::findPoll(MRunLoopSourcePoll* source, uint32_t kind) {
    for (PollEntry* entry = m_pollSources.head; entry; entry = entry->next)
        if (entry->source.get() == source && entry->kind == kind)
            return entry;
    return nullptr;
}

void KIOLoop::removeWakeSelector(MRunLoopSourcePoll* source) {
    source->wakeList().removeMatching(isWakerOf, static_cast<KObject*>(this));
}

uint64_t KIOLoop::sourceCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_nativeSources.count + m_pollSources.count;
}

KResult KIOLoop::addSource(KObject* source, KRunLoopSourceHandler* handler, uint32_t kind, const char* tag) {
    if (!source || !handler)
        return KResultInvalidArguments;
    const uint32_t stored = kind == KRunLoopSourceWrite ? KRunLoopSourceWrite : KRunLoopSourceRead;
    const uint32_t other = stored == KRunLoopSourceWrite ? KRunLoopSourceRead : KRunLoopSourceWrite;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (MRunLoopSourceNative* native = kQueryClass<MRunLoopSourceNative>(source)) {
        if (findNative(native, stored))
            return KResultOK;
        if (!m_poll)
            return KResultFail;
        const KResult result = findNative(native, other)
                                   ? m_poll->updateSource(native, KRunLoopSourceRead | KRunLoopSourceWrite)
                                   : m_poll->addSource(native, stored);
        if (kFailed(result))
            return result;
        NativeEntry* entry = takeEntry(m_nativeSources);
        entry->source = native;
        entry->handler = handler;
        entry->kind = stored;
        entry->tag = tag;
        m_nativeIndex[stored == KRunLoopSourceWrite ? 1 : 0][native] = entry;
        return KResultOK;
    }
    if (MRunLoopSourcePoll* poll = kQueryClass<MRunLoopSourcePoll>(source)) {
        if (findPoll(poll, stored))
            return KResultOK;
        // One wake selector per source and loop: both kinds of one source share it.
        const bool hasWaker = findPoll(poll, other) != nullptr;
        PollEntry* entry = takeEntry(m_pollSources);
        entry->source = poll;
        entry->handler = handler;
        entry->kind = stored;
        entry->tag = tag;
        entry->visited = false;
        if (!hasWaker && m_poll)
            poll->wakeList().add(kNew<KIOLoopWaker>(this, m_poll.get()));
        if (m_poll)
            m_poll->wakeUp();
        return KResultOK;
    }
    logMessage(kModule, this, kLogDebug, "source %p is neither native nor pollable", source);
    return KResultInvalidArguments;
}

KResult KIOLoop::removeSource(KObject* source, uint32_t kind) {
    Graveyard graveyard;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!source) {
        logMessage(kModule, this, kLogDebug, "trying to remove null source!");
        return KResultFail;
    }
    const uint32_t stored = kind == KRunLoopSourceWrite ? KRunLoopSourceWrite : KRunLoopSourceRead;
    const uint32_t other = stored == KRunLoopSourceWrite ? KRunLoopSourceRead : KRunLoopSourceWrite;
    if (MRunLoopSourceNative* native = kQueryClass<MRunLoopSourceNative>(source)) {
        NativeEntry* entry = findNative(native, stored);
        if (!entry)
            return KResultFail;
        KResult result = KResultFail;
        if (m_poll) {
            NativeEntry* remaining = findNative(native, other);
            result = remaining ? m_poll->updateSource(native, remaining->kind) : m_poll->removeSource(native);
        }
        m_nativeIndex[stored == KRunLoopSourceWrite ? 1 : 0].erase(native);
        recycleEntry(m_nativeSources, entry, graveyard);
        if (kFailed(result))
            logMessage(kModule, this, kLogDebug, "deleteEvent failed!");
        return result;
    }
    if (MRunLoopSourcePoll* poll = kQueryClass<MRunLoopSourcePoll>(source)) {
        PollEntry* entry = findPoll(poll, stored);
        if (!entry) {
            logMessage(kModule, this, kLogDebug, "failed to find native source %p for event %d", source, stored);
            return KResultFail;
        }
        // The source's wake-ups still serve an entry of the other kind; a removal that took
        // place is reported as the success it is.
        if (!findPoll(poll, other))
            removeWakeSelector(poll);
        recycleEntry(m_pollSources, entry, graveyard);
        return KResultOK;
    }
    return KResultFail;
}

// ---------------------------------------------------------------------------------------------
// Timers

uint64_t KIOLoop::timerCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_timers.count;
}

KTimerHandle KIOLoop::addTimer(KRunLoopTimerHandler* handler, bool repeats, const char* tag, double interval) {
    if (!handler)
        return KTimerHandle();
    KLocker<KRecursiveMutex> lock(m_mutex);
    TimerEntry* entry = takeEntry(m_timers);
    entry->id = m_nextTimerId++;
    entry->handler = handler;
    entry->repeats = repeats;
    entry->tag = tag;
    entry->interval = sanitizedDelay(interval);
    entry->fireTime = now() + entry->interval;
    if (m_poll)
        m_poll->wakeUp();
    return KTimerHandle(this, entry->id);
}

KIOLoop::TimerEntry* KIOLoop::findTimer(int64_t timerId) {
    if (timerId < 0)
        return nullptr;  // -1 marks delayed closures, which no handle names
    for (TimerEntry* entry = m_timers.head; entry; entry = entry->next)
        if (entry->id == timerId)
            return entry;
    return nullptr;
}

void KIOLoop::removeTimer(int64_t timerId) {
    Graveyard graveyard;
    KLocker<KRecursiveMutex> lock(m_mutex);
    TimerEntry* entry = findTimer(timerId);
    if (!entry) {
        logMessage(kModule, this, kLogDebug, "timer entry %d not found", static_cast<int32_t>(timerId));
        return;
    }
    recycleEntry(m_timers, entry, graveyard);
}

// ---------------------------------------------------------------------------------------------
// Resolve requests

int64_t KIOLoop::addResolveRequest(KString* host, KRunLoopResolveHandler* handler, const char* tag) {
    if (!handler)
        return -1;
    KSmartPtr<KSocketAddressResolver> resolver = KSocketAddressResolver::create();
    resolver->addObserver(kNew<ResolveObserver>(this));
    int64_t id;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        ResolveEntry* entry = takeEntry(m_resolveRequests);
        id = entry->id = m_nextResolveId++;
        entry->handler = handler;
        handler->retainTarget();
        entry->resolver = resolver;
        entry->tag = tag;
    }
    // Started without the loop's lock: starting a registered thread takes the class factory's
    // lock, which is taken before the loop's elsewhere. A removal that comes in between has
    // cancelled the resolver, so its thread delivers nothing.
    resolver->resolveAsynchronously(host);
    return id;
}

void KIOLoop::removeResolveRequest(int64_t requestId) {
    Graveyard graveyard;
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (ResolveEntry* entry = m_resolveRequests.head; entry; entry = entry->next) {
        if (entry->id == requestId) {
            recycleEntry(m_resolveRequests, entry, graveyard);
            return;
        }
    }
}

void KIOLoop::resolveCompleted(KSocketAddressResolver* resolver, KString* host, KArray* addresses) {
    KSmartPtr<KRunLoopResolveHandler> handler;
    int64_t id = -1;
    {
        // Declared before the lock, so it buries after the lock has gone.
        Graveyard graveyard;
        KLocker<KRecursiveMutex> lock(m_mutex);
        ResolveEntry* entry = m_resolveRequests.head;
        while (entry && entry->resolver.get() != resolver)
            entry = entry->next;
        if (!entry)
            return;  // removed meanwhile
        handler = entry->handler;
        handler->retainTarget();
        id = entry->id;
        recycleEntry(m_resolveRequests, entry, graveyard);
    }
    handler->perform(static_cast<int32_t>(id), host, addresses);
    handler->releaseTarget();
}

// ---------------------------------------------------------------------------------------------

void KIOLoop::dumpDebugInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_nativeSources.head && !m_pollSources.head && !m_timers.head && !m_selectorQueue->count() &&
        !m_resolveRequests.head)
        return;
    logMessage(kModule, this, kLogDebug, "RunLoop %p debug info:", this);
    for (NativeEntry* entry = m_nativeSources.head; entry; entry = entry->next)
        logMessage(kModule, this, kLogDebug, "non free native source %s", entry->tag ? entry->tag : "<notag>");
    for (PollEntry* entry = m_pollSources.head; entry; entry = entry->next)
        logMessage(kModule, this, kLogDebug, "non free poll source %s", entry->tag ? entry->tag : "<notag>");
    for (TimerEntry* entry = m_timers.head; entry; entry = entry->next)
        logMessage(kModule, this, kLogDebug, "timer %s", entry->tag ? entry->tag : "<notag>");
    for (ResolveEntry* entry = m_resolveRequests.head; entry; entry = entry->next)
        logMessage(kModule, this, kLogDebug, "resolve %s", entry->tag ? entry->tag : "<notag>");
    for (uint64_t i = 0; i < m_selectorQueue->count(); ++i)
        logMessage(kModule, this, kLogDebug, "selector");
}
