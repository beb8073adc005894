// A rectangle in whole coordinates (frame-buffer areas, dirty regions). The left and top edges
// belong to it, the right and bottom edges do not. Comparisons are signed.
#pragma once

#include "core/KIntPoint.h"
#include "core/KIntSize.h"

#include <cstdint>

struct KIntRect {
    int64_t x;
    int64_t y;
    int64_t width;
    int64_t height;

    static constexpr const char* typeEncoding() { return "{KIntRect=LLLL}"; }

    static KIntRect unionRect(const KIntRect& a, const KIntRect& b);
    // The common part, or all four fields 0 when they do not overlap.
    static KIntRect intersection(const KIntRect& a, const KIntRect& b);
    // Rectangles that only share an edge do not overlap.
    static bool intersectsRect(const KIntRect& a, const KIntRect& b);
    static bool containsPoint(int64_t px, int64_t py, const KIntRect& rect);
    // {x1, y1, x2 - x1, y2 - y1}.
    static KIntRect rectWithCorners(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    // The point moved from the source rectangle's coordinates into the target's, rounded to
    // the closest integer (halves away from zero); the target's origin when the source is empty.
    static KIntPoint mapPoint(KIntPoint point, const KIntRect& target, const KIntRect& source);

    KIntPoint origin() const { return KIntPoint{x, y}; }
    KIntSize size() const { return KIntSize{width, height}; }
};

inline bool operator==(const KIntRect& a, const KIntRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const KIntRect& a, const KIntRect& b) { return !(a == b); }
