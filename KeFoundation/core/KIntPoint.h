// A point in whole coordinates (pixels).
#pragma once

#include "core/KPoint.h"

#include <cstdint>

struct KIntPoint {
    int64_t x;
    int64_t y;

    static constexpr const char* typeEncoding() { return "{KIntPoint=LL}"; }
    // Each coordinate truncated toward zero; one that is not a number becomes 0 and one beyond
    // the 64-bit range the nearest end of it.
    static KIntPoint pointFromPoint(KPoint point);
};
