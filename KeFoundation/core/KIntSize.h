// A width and a height in whole units (pixels, cells).
#pragma once

#include <cstdint>

struct KIntSize {
    int64_t width;
    int64_t height;

    static constexpr const char* typeEncoding() { return "{KIntSize=LL}"; }
};
