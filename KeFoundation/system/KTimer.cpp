/*
 * Runs a selector once or repeatedly through delayed calls: scheduledTimer arms the timer, each
 * delayed call lands in fire, and fire arms the next one for as long as the timer repeats and has
 * not been invalidated.
 */
#include "system/KTimer.h"

#include "core/KMainThread.h"

KTimer::KTimer() : m_interval(0), m_repeats(false), m_invalidated(false) {}

KTimer::~KTimer() = default;

KSmartPtr<KTimer> KTimer::scheduledTimer(KTimerSelector* selector, bool repeats, KObject* userInfo, double interval) {
    // Scheduled only once the caller's reference exists: the queue's retainTarget must not be
    // the first reference to the timer.
    KSmartPtr<KTimer> timer = kNew<KTimer>();
    timer->initWithInterval(selector, repeats, userInfo, interval);
    return timer;
}

void KTimer::initWithInterval(KTimerSelector* selector, bool repeats, KObject* userInfo, double interval) {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_interval = interval;
        m_selector = selector;
        m_repeats = repeats;
        m_invalidated = false;
        m_userInfo = userInfo;
    }
    schedule(interval);
}

void KTimer::schedule(double interval) {
    performSelectorOnRunLoopAfterDelay(kBind(this, &KTimer::fire), nullptr, interval);
}

void KTimer::fire() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_invalidated)
        return;
    KSmartPtr<KTimerSelector> selector = m_selector;
    if (selector) {
        // Unlocked so that invalidate or userInfo on another thread need not wait for the
        // selector. The local smart pointer keeps the selector alive meanwhile, and the mutex is
        // locked again for the reads of m_repeats and m_invalidated below.
        m_mutex.unlock();
        selector->perform(this);
        m_mutex.lock();
    }
    if (m_repeats && !m_invalidated)
        schedule(m_interval);
}

void KTimer::invalidate() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_invalidated = true;
}

KSmartPtr<KObject> KTimer::userInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_userInfo;
}
