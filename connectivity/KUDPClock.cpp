/*
 * Gives time as seconds, either from the system's monotonic clock or from a value moved by hand
 * under a mutex, so that one thread can step it while another reads.
 */
#include "KUDPClock.h"

#include <ctime>

KUDPClock* KUDPClock::systemClock() {
    // The detached reference is never released, so the shared clock stays usable even while the
    // process exits.
    static KUDPClock* clock = kNew<KUDPClock>().detach();
    return clock;
}

double KUDPClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

KUDPManualClock::KUDPManualClock(double start) : m_now(start) {}

double KUDPManualClock::now() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_now;
}

void KUDPManualClock::advance(double seconds) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_now += seconds;
}

void KUDPManualClock::set(double seconds) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_now = seconds;
}
