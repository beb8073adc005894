#include "core/KIntRect.h"

#include <algorithm>

namespace {

// Rectangles come from peers (frame-buffer updates), so sums of their fields may exceed the
// 64-bit range; they wrap like the machine does instead of being undefined.
int64_t add(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t sub(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }

// Division that rounds halves away from zero, as (d + r(n, d)) / n with r = ±n/2.
int64_t roundedDivide(__int128 d, int64_t n) {
    __int128 half = n / 2;
    __int128 q = (d + (d >= 0 ? half : -half)) / n;
    return static_cast<int64_t>(q);
}

}  // namespace

KIntRect KIntRect::unionRect(const KIntRect& a, const KIntRect& b) {
    KIntRect r;
    r.x = std::min(a.x, b.x);
    r.y = std::min(a.y, b.y);
    r.width = sub(std::max(add(a.x, a.width), add(b.x, b.width)), r.x);
    r.height = sub(std::max(add(a.y, a.height), add(b.y, b.height)), r.y);
    return r;
}

KIntRect KIntRect::intersection(const KIntRect& a, const KIntRect& b) {
    int64_t left = std::max(a.x, b.x);
    int64_t top = std::max(a.y, b.y);
    int64_t right = std::min(add(a.x, a.width), add(b.x, b.width));
    int64_t bottom = std::min(add(a.y, a.height), add(b.y, b.height));
    if (left < right && top < bottom)
        return KIntRect{left, top, sub(right, left), sub(bottom, top)};
    return KIntRect{0, 0, 0, 0};
}

bool KIntRect::intersectsRect(const KIntRect& a, const KIntRect& b) {
    return a.x < add(b.x, b.width) && b.x < add(a.x, a.width) && a.y < add(b.y, b.height) && b.y < add(a.y, a.height);
}

bool KIntRect::containsPoint(int64_t px, int64_t py, const KIntRect& rect) {
    return rect.x <= px && px < add(rect.x, rect.width) && rect.y <= py && py < add(rect.y, rect.height);
}

KIntRect KIntRect::rectWithCorners(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return KIntRect{x1, y1, sub(x2, x1), sub(y2, y1)};
}

KIntPoint KIntRect::mapPoint(KIntPoint point, const KIntRect& target, const KIntRect& source) {
    if (source.width == 0 || source.height == 0)
        return KIntPoint{target.x, target.y};
    // The products of coordinates and sizes need more than 64 bits before the division.
    __int128 dx = (static_cast<__int128>(point.x) - source.x) * target.width;
    __int128 dy = (static_cast<__int128>(point.y) - source.y) * target.height;
    return KIntPoint{add(roundedDivide(dx, source.width), target.x), add(roundedDivide(dy, source.height), target.y)};
}
