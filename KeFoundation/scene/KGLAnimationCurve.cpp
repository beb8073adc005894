/*
 * Computes an animated value from its progress, and the progress from a value. A pulse runs from b
 * up to a, holds a, then returns to b, so progressOfComponent inverts its rise with the ends
 * swapped.
 */
#include "scene/KGLAnimationCurve.h"

#include <cmath>

KGLAnimationCurve KGLAnimationCurve::pulse(uint16_t riseEnd, uint16_t fallStart) {
    KGLAnimationCurve curve;
    curve.type = KGLCurvePulse;
    uint16_t halves[2] = {riseEnd, fallStart};
    // Copies bits, not a number: for a pulse the float is mere storage and must not be used in
    // arithmetic.
    std::memcpy(&curve.parameter, halves, sizeof(halves));
    return curve;
}

uint16_t KGLAnimationCurve::riseEnd() const {
    uint16_t halves[2];
    std::memcpy(halves, &parameter, sizeof(halves));
    return halves[0];
}

uint16_t KGLAnimationCurve::fallStart() const {
    uint16_t halves[2];
    std::memcpy(halves, &parameter, sizeof(halves));
    return halves[1];
}

float KGLAnimationCurve::evaluate(float a, float b, float t) const {
    switch (type) {
    case KGLCurveLinear:
        return a + (b - a) * t;
    case KGLCurvePower:
        return a + (b - a) * float(std::pow(double(t), double(parameter)));
    case KGLCurveQuadratic: {
        float u = 1.0f - t;
        // The parameter is a control value in the units of a and b, not a fraction: a = 0, b = 10,
        // parameter = 20 gives 12.5 at t = 0.5.
        return a * u * u + 2.0f * t * u * parameter + b * t * t;
    }
    case KGLCurveEaseInOut: {
        float u = 1.0f - t;
        float k = 3.0f * t * u * u * 0.058f + 3.0f * t * t * u * 1.09f + t * t * t;
        return a * (1.0f - k) + b * k;
    }
    case KGLCurvePulse: {
        float rise = float(riseEnd()) / 65535.0f;
        float fall = float(fallStart()) / 65535.0f;
        // The strict comparison keeps a rise of 0 from dividing by zero at t = 0.
        if (t < rise)
            return b + (a - b) * t / rise;
        if (t < fall)
            return a;
        // A fall that starts at the very end has no stretch left to fall over.
        if (fall >= 1.0f)
            return b;
        return a + (b - a) * (t - fall) / (1.0f - fall);
    }
    default:
        return 0.0f;
    }
}

double KGLAnimationCurve::progressOfComponent(float from, float current, float to, float scale) const {
    if (type == KGLCurvePulse) {
        double riseScale = double(riseEnd()) / 65535.0 * double(scale);
        if (std::fabs(double(current - from)) < 0.00001)
            return riseScale;
        if (std::fabs(double(from - to)) < 0.00001)
            return 0.0;
        // With from 10, to 0, current 5, a rise ending at 13107 (0.2) and scale 2, this gives 0.2.
        return riseScale * double(current - to) / double(from - to);
    }
    if (std::fabs(double(to - from)) < 0.00001)
        return 0.0;
    return double(scale) * double(current - from) / double(to - from);
}
