// The GL entry points the scene graph calls, one table per context. The OpenGL back end fills it
// from the context's loader; tests hand in a table that records the calls.
#pragma once

#include <cstdint>

constexpr uint32_t kGLPolygonOffsetFill = 0x8037;

struct KGLFunctions {
    void (*lineWidth)(float width) = nullptr;
    void (*enable)(uint32_t capability) = nullptr;
    void (*disable)(uint32_t capability) = nullptr;
    void (*polygonOffset)(float factor, float units) = nullptr;
};
