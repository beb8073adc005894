// The time base of KUDP's timers and waits: seconds on a monotonic clock, so that a change of
// the wall clock neither fires nor holds back a retransmission, keep-alive or connect time-out.
// Tests hand a clock of their own to a socket to step through its time-outs without waiting.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

K_CLASS_STATICS(KUDPClock);

class KUDPClock : public KInherits<KObject, KUDPClock_statics::typeNameVal> {
public:
    // The process's shared monotonic clock.
    static KUDPClock* systemClock();
    // Seconds since an arbitrary, fixed origin; never goes back.
    virtual double now();
};

K_CLASS_STATICS(KUDPManualClock);

// A clock that moves only when told: what a test injects.
class KUDPManualClock : public KInherits<KUDPClock, KUDPManualClock_statics::typeNameVal> {
public:
    explicit KUDPManualClock(double start = 1000.0);
    double now() override;
    void advance(double seconds);
    void set(double seconds);

private:
    KRecursiveMutex m_mutex;
    double m_now;
};
