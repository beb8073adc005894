// A rectangle in floating-point coordinates: an origin followed by a size. The left and top
// edges belong to it, the right and bottom edges do not.
#pragma once

#include "core/KPoint.h"
#include "core/KSize.h"

struct KRect {
    double x;
    double y;
    double width;
    double height;

    static constexpr const char* typeEncoding() { return "{KRect=ffff}"; }

    static KRect unionRect(const KRect& a, const KRect& b);
    // Rectangles that only share an edge do not overlap.
    static bool intersectsRect(const KRect& a, const KRect& b);
    // A coordinate that is not a number is outside.
    static bool containsPoint(const KRect& rect, KPoint point);
    // A field that is not a number makes them unequal.
    static bool isEqualToRect(const KRect& a, const KRect& b);

    KPoint origin() const { return KPoint{x, y}; }
    KSize size() const { return KSize{width, height}; }
};
