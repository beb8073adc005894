// A four-float vector of the 3-D math: x, y, z and w. A plain value, copied by value.
#pragma once

#include "scene/KGLAnimationCurve.h"

struct KVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    void initWithComponents(float cx, float cy, float cz, float cw) {
        x = cx;
        y = cy;
        z = cz;
        w = cw;
    }
    static KVector vectorWithComponents(float x, float y, float z, float w) {
        KVector v;
        v.initWithComponents(x, y, z, w);
        return v;
    }
    static KVector origin() { return vectorWithComponents(0, 0, 0, 1); }

    // New points get w = 1; in-place forms keep the first operand's w.
    static KVector add(const KVector& a, const KVector& b);
    static void addInPlace(KVector& a, const KVector& b);
    static KVector subtract(const KVector& a, const KVector& b);
    static void subtractInPlace(KVector& a, const KVector& b);
    static KVector multiplyByScalar(const KVector& a, float s);
    static void multiplyByScalarInPlace(KVector& a, float s);
    static bool isEqual(const KVector& a, const KVector& b);
    static bool isNotEqual(const KVector& a, const KVector& b) { return !isEqual(a, b); }
    static float dot3(const KVector& a, const KVector& b);
    static KVector cross3(const KVector& a, const KVector& b);
    static float length3(const KVector& a);
    static float squaredLength3(const KVector& a);
    // A zero-length (or non-finite) vector has no direction: it is left as it is and the answer
    // is false, so no NaN appears.
    static bool normalize3(KVector& a);
    // 0 when either vector has no length; the cosine is clamped to -1 ... 1 so that rounding
    // just past the ends does not give NaN.
    static float angleTo(const KVector& a, const KVector& b);
    static KVector lerp(const KVector& a, const KVector& b, float t);
    static KVector interpolateWithCurve(const KVector& from, const KVector& to, const KGLAnimationCurve& curve,
                                        float t);
    static void print(const KVector& a);
    static void printWithPrefix(const KVector& a, const char* prefix);
};
