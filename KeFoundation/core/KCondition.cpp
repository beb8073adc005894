#include "core/KCondition.h"

#include "core/KMutex.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

// Far beyond any real wait, and small enough for time_t and the nanosecond arithmetic.
constexpr double kLongestWait = 1e9;

}  // namespace

// Timed waits run on the monotonic clock, to the nanosecond: a change of the wall clock must not
// cut a wait short or stretch it.
KCondition::KCondition() {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

KCondition::~KCondition() { pthread_cond_destroy(&m_condition); }

KResult KCondition::waitWithTimeout(pthread_mutex_t* mutex, double seconds) {
    if (!mutex)
        return KResultInvalidArguments;
    if (seconds < 0) {
        pthread_cond_wait(&m_condition, mutex);
        return KResultOK;
    }
    if (std::isnan(seconds))
        seconds = 0;
    seconds = std::fmin(seconds, kLongestWait);

    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const time_t whole = static_cast<time_t>(seconds);
    deadline.tv_sec += whole;
    deadline.tv_nsec += static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000;
    }

    int error = pthread_cond_timedwait(&m_condition, mutex, &deadline);
    if (error == ETIMEDOUT)
        return KResultTimeout;
    return error == 0 ? KResultOK : KResultFail;
}

KResult KCondition::waitWithTimeout(KMutex* mutex, double seconds) {
    return waitWithTimeout(mutex ? mutex->native() : nullptr, seconds);
}

void KCondition::broadcast() { pthread_cond_broadcast(&m_condition); }
