// A point in floating-point coordinates.
#pragma once

struct KPoint {
    double x;
    double y;

    static constexpr const char* typeEncoding() { return "{KPoint=ff}"; }
};
