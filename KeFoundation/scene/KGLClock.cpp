#include "scene/KGLClock.h"

#include "core/KThread.h"

#include <atomic>

namespace {

double monotonicSeconds() {
    int64_t micros = monotonicTimeMicroseconds();
    // A start time of 0 means "not started" in the transaction entries; the monotonic clock is
    // counted from boot, so it is never 0 after the first microsecond.
    return micros > 0 ? double(micros) / 1e6 : 1e-6;
}

std::atomic<KGLClockFunction> gClock{nullptr};

}  // namespace

double kglClockNow() {
    KGLClockFunction clock = gClock.load();
    return clock ? clock() : monotonicSeconds();
}

void kglSetClock(KGLClockFunction clock) { gClock.store(clock); }
