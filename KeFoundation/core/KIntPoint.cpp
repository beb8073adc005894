#include "core/KIntPoint.h"

#include "core/KNumber.h"

KIntPoint KIntPoint::pointFromPoint(KPoint point) {
    return KIntPoint{kTruncateToInt64(point.x), kTruncateToInt64(point.y)};
}
