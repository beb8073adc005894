// The curve record of an animation and the five curves every animated value follows.
#pragma once

#include <cstdint>
#include <cstring>

enum KGLCurveType : int32_t {
    KGLCurveLinear = 0,
    KGLCurvePower = 1,
    KGLCurveQuadratic = 2,
    KGLCurveEaseInOut = 3,
    KGLCurvePulse = 4,
};

// Copied by value into every transaction entry. For the pulse the four parameter bytes hold two
// 16-bit fractions of the duration (times 65535): the end of the rise, then the start of the fall.
struct KGLAnimationCurve {
    int32_t type = KGLCurveLinear;
    float parameter = 1.0f;

    static KGLAnimationCurve linear() { return KGLAnimationCurve(); }
    static KGLAnimationCurve withType(int32_t type, float parameter) {
        KGLAnimationCurve curve;
        curve.type = type;
        curve.parameter = parameter;
        return curve;
    }
    static KGLAnimationCurve pulse(uint16_t riseEnd, uint16_t fallStart);

    uint16_t riseEnd() const;
    uint16_t fallStart() const;

    // One component from a to b at progress t, in single precision.
    float evaluate(float a, float b, float t) const;
    // Where the current value c lies between a and b as a fraction of the way, times scale
    // (linear for every curve but the pulse, which places c on its rising stretch).
    double progressOfComponent(float from, float current, float to, float scale) const;
};
