// A condition variable as an object. Waiters hold the mutex on entry and again on return, and
// check their own predicate after every return: a wake-up says only that something changed.
//
// Time-outs run on the monotonic clock, so setting the wall clock neither stalls a wait nor
// ends it early.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <pthread.h>

class KMutex;

K_CLASS_STATICS(KCondition);

class KCondition : public KInherits<KObject, KCondition_statics::typeNameVal> {
public:
    KCondition();
    ~KCondition() override;
    KCondition(const KCondition&) = delete;
    KCondition& operator=(const KCondition&) = delete;

    // A negative time waits without limit. 0 on a wake-up, KResultTimeout when the time passed,
    // KResultFail on any other failure. The mutex must be locked once by the caller (a
    // recursive mutex locked twice would stay locked during the wait).
    KResult waitWithTimeout(pthread_mutex_t* mutex, double seconds);
    KResult waitWithTimeout(KMutex* mutex, double seconds);
    // Wakes every waiter; there is no single-waiter signal.
    void broadcast();

private:
    pthread_cond_t m_condition;
};
