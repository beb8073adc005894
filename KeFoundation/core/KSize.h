// A width and a height in floating-point units.
#pragma once

struct KSize {
    double width;
    double height;

    static constexpr const char* typeEncoding() { return "{KSize=ff}"; }
};
