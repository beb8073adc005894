#include "core/KRunLoop.h"

#include "core/KClassFactory.h"
#include "core/KRecursiveMutex.h"
#include "core/MRunLoopSourcePoll.h"

#include <utility>

KTimerHandle::KTimerHandle(KTimerHandle&& other) noexcept
    : m_runLoop(std::move(other.m_runLoop)), m_timerId(other.m_timerId) {
    other.m_timerId = -1;
}

KTimerHandle& KTimerHandle::operator=(KTimerHandle&& other) noexcept {
    if (this != &other) {
        invalidate();
        m_runLoop = std::move(other.m_runLoop);
        m_timerId = other.m_timerId;
        other.m_timerId = -1;
    }
    return *this;
}

void KTimerHandle::invalidate() {
    if (m_timerId < 0)
        return;
    if (m_runLoop)
        m_runLoop->removeTimer(m_timerId);
    m_timerId = -1;
    m_runLoop = nullptr;
}

KSmartPtr<KRunLoop> KRunLoop::runLoop() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KRunLoop_statics::typeNameVal, 0);
    return KSmartPtr<KRunLoop>(kQueryClass<KRunLoop>(object));
}

namespace {

struct MainRunLoopCache {
    KRecursiveMutex mutex;
    KSmartPtr<KRunLoop> loop;
};

// Made by the static initialiser so that the mutex exists before any thread can ask, and never
// destroyed: a worker still ending while the process exits (an HTTP exchange posting its result)
// must not find the main loop freed by the exit's destructors.
MainRunLoopCache& gMainRunLoop = *new MainRunLoopCache;

}  // namespace

KSmartPtr<KRunLoop> KRunLoop::mainRunLoop() {
    {
        KLocker<KRecursiveMutex> lock(gMainRunLoop.mutex);
        if (gMainRunLoop.loop)
            return gMainRunLoop.loop;
    }
    // Created without the cache's lock: the class factory posts delayed main-thread calls while
    // holding its own lock, and those come here. Of two loops made at once one is kept.
    KSmartPtr<KRunLoop> made = runLoop();
    KLocker<KRecursiveMutex> lock(gMainRunLoop.mutex);
    if (!gMainRunLoop.loop)
        gMainRunLoop.loop = made;
    return gMainRunLoop.loop;
}

namespace {

void performWakeSelector(KObject* item, void* source) {
    // Only run loops park selectors in wake lists, and they park KRunLoopWakeSelectors.
    if (KSelectorBase* selector = kQueryClass<KSelectorBase>(item))
        static_cast<KRunLoopWakeSelector*>(selector)->perform(static_cast<MRunLoopSourcePoll*>(source));
}

}  // namespace

void KRunLoop::wakeLoopsWatching(MRunLoopSourcePoll* source) {
    if (source)
        source->wakeList().forEach(performWakeSelector, source);
}
