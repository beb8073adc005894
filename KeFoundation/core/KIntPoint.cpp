#include "core/KIntPoint.h"

#include <cmath>

namespace {

int64_t truncateToInt64(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    if (value < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace

KIntPoint KIntPoint::pointFromPoint(KPoint point) {
    return KIntPoint{truncateToInt64(point.x), truncateToInt64(point.y)};
}
