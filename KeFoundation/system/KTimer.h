// The framework's main-thread timer. Each firing is a delayed main-thread call, so a timer
// fires on the main thread (through the Qt bridge, or the main run loop without it) and a
// pending firing keeps the timer alive: a caller may drop its reference right after
// scheduledTimer. Delays run on the monotonic clock.
//
// A repeating timer schedules its next firing after its selector has returned, so its period
// is the interval plus the selector's time plus the coarse timer's tolerance.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"

class KTimer;

K_CLASS_STATICS(KTimer);

typedef KSelectorMethod<KTimer*> KTimerSelector;

class KTimer : public KInherits<KObject, KTimer_statics::typeNameVal> {
public:
    KTimer();
    ~KTimer() override;

    // The first firing comes `interval` seconds from now. `userInfo` may be null.
    static KSmartPtr<KTimer> scheduledTimer(KTimerSelector* selector, bool repeats, KObject* userInfo, double interval);

    // From any thread: a pending firing then does nothing and the timer does not re-arm.
    void invalidate();
    KSmartPtr<KObject> userInfo();

private:
    void initWithInterval(KTimerSelector* selector, bool repeats, KObject* userInfo, double interval);
    void schedule(double interval);
    // Runs on the main thread.
    void fire();

    // Guards the fields below; released while the selector runs.
    KRecursiveMutex m_mutex;
    double m_interval;
    KSmartPtr<KTimerSelector> m_selector;
    bool m_repeats;
    bool m_invalidated;
    KSmartPtr<KObject> m_userInfo;
};
