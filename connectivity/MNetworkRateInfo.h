// What a transport knows of its path: round-trip time, rate and what it still holds.
#pragma once

#include "core/KObject.h"

#include <cstdint>

struct NetworkRateInfo {
    // Smoothed round-trip time in microseconds; 0 while unknown.
    int64_t rttMicroseconds = 0;
    // Bytes per second the transport may send now; 0 while unknown.
    int64_t bytesPerSecond = 0;
    // Bytes written to the transport's streams and not yet sent.
    int64_t bufferedBytes = 0;
    // Monotonic time in microseconds at which the values were taken.
    int64_t timeMicroseconds = 0;
};

K_CLASS_STATICS(MNetworkRateInfo);

class MNetworkRateInfo : public MObject {
    K_INTERFACE(MNetworkRateInfo, MObject)
public:
    virtual NetworkRateInfo networkRateInfo() = 0;
};
