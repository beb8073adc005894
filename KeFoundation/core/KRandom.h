// The two sources of randomness: bytes from the system's random device, and the C library's
// seeded sequence for uses that need no strength.
#pragma once

#include "core/KResult.h"

#include <cstdint>

class KRandom {
public:
    // 0 when all n bytes came from /dev/urandom (or /dev/random); -1 otherwise.
    static KResult fillRandomBytes(void* buffer, uint64_t n);
    // The next random(), the generator seeded from the time on the first call.
    static long randomNumber();
    static void seedFromTime();
    static void setSeed(uint32_t seed);
    // Tests replace the devices to see the failure paths; null puts the system's back.
    static void setDevicePathsForTesting(const char* primary, const char* secondary);
};
