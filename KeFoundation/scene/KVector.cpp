/*
 * Three-dimensional vector arithmetic on a type that also carries w. Lengths, products and angles
 * ignore w, while functions that return a new vector set it to 1, except multiplyByScalar, which
 * keeps it. The in-place forms leave w alone, so they can differ from their counterparts.
 */
#include "scene/KVector.h"

#include "core/KDebug.h"
#include "core/KString.h"

#include <cmath>

KVector KVector::add(const KVector& a, const KVector& b) {
    return vectorWithComponents(a.x + b.x, a.y + b.y, a.z + b.z, 1);
}

// A vector with w = 0 keeps it here, while add would return 1; isEqual sees that difference.
void KVector::addInPlace(KVector& a, const KVector& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}

KVector KVector::subtract(const KVector& a, const KVector& b) {
    return vectorWithComponents(a.x - b.x, a.y - b.y, a.z - b.z, 1);
}

void KVector::subtractInPlace(KVector& a, const KVector& b) {
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
}

KVector KVector::multiplyByScalar(const KVector& a, float s) {
    return vectorWithComponents(a.x * s, a.y * s, a.z * s, a.w);
}

void KVector::multiplyByScalarInPlace(KVector& a, float s) {
    a.x *= s;
    a.y *= s;
    a.z *= s;
}

bool KVector::isEqual(const KVector& a, const KVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

float KVector::dot3(const KVector& a, const KVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Swapping a and b flips the sign. Parallel or zero input gives a zero vector, by which
// KMatrix::lookAt detects an unusable up vector.
KVector KVector::cross3(const KVector& a, const KVector& b) {
    return vectorWithComponents(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1);
}

float KVector::squaredLength3(const KVector& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

float KVector::length3(const KVector& a) { return float(std::sqrt(double(squaredLength3(a)))); }

bool KVector::normalize3(KVector& a) {
    float length = length3(a);
    // The squared length is a float, so (1e20, 0, 0) overflows to infinity and is refused. On
    // success w is not divided.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    a.x /= length;
    a.y /= length;
    a.z /= length;
    return true;
}

// The angle is between 0 and pi and has no direction. Without a usable length the answer is 0.
float KVector::angleTo(const KVector& a, const KVector& b) {
    double lengths = double(length3(a)) * double(length3(b));
    if (!(lengths > 0.0) || !std::isfinite(lengths))
        return 0.0f;
    double cosine = double(dot3(a, b)) / lengths;
    // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos would return
    // NaN.
    if (cosine > 1.0)
        cosine = 1.0;
    if (cosine < -1.0)
        cosine = -1.0;
    return float(std::acos(cosine));
}

KVector KVector::lerp(const KVector& a, const KVector& b, float t) {
    float u = 1.0f - t;
    return vectorWithComponents(a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t, 1);
}

// w is set to 1 and not run through the curve.
KVector KVector::interpolateWithCurve(const KVector& from, const KVector& to, const KGLAnimationCurve& curve, float t) {
    return vectorWithComponents(curve.evaluate(from.x, to.x, t), curve.evaluate(from.y, to.y, t),
                                curve.evaluate(from.z, to.z, t), 1);
}

void KVector::print(const KVector& a) {
    debugPrintTimestamped(KString::constantString("{ %f, %f, %f, %f }"), double(a.x), double(a.y), double(a.z),
                          double(a.w));
}

void KVector::printWithPrefix(const KVector& a, const char* prefix) {
    debugPrintTimestamped(KString::constantString("%s{ %f, %f, %f, %f }"), prefix, double(a.x), double(a.y),
                          double(a.z), double(a.w));
}
