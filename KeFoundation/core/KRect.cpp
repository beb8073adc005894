#include "core/KRect.h"

#include <algorithm>

KRect KRect::unionRect(const KRect& a, const KRect& b) {
    KRect r;
    r.x = std::min(a.x, b.x);
    r.y = std::min(a.y, b.y);
    r.width = std::max(a.x + a.width, b.x + b.width) - r.x;
    r.height = std::max(a.y + a.height, b.y + b.height) - r.y;
    return r;
}

bool KRect::intersectsRect(const KRect& a, const KRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool KRect::containsPoint(const KRect& rect, KPoint point) {
    // Written as positive tests so that a NaN anywhere answers false.
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

bool KRect::isEqualToRect(const KRect& a, const KRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
