/*
 * Quaternion arithmetic on plain values: functions take constant references and return a new
 * quaternion, so the in-place forms can assign a result over an operand. Results are not
 * normalised unless normalize is called. KMatrix accepts any finite, non-zero length, because it
 * divides by the squared norm.
 */
#include "scene/KQuaternion.h"

#include "core/KDebug.h"
#include "core/KString.h"

#include <cmath>

void KQuaternion::initWithRotationBetweenVectors(const KVector& a, const KVector& b) {
    float d = KVector::dot3(a, b);
    float l = float(std::sqrt(double(KVector::squaredLength3(a) * KVector::squaredLength3(b))));
    if (!(l > 0.0f)) {
        initIdentity();
        return;
    }
    // Near opposite vectors both the cross product and d + l shrink towards 0 and leave no usable
    // axis. The limit corresponds to about 0.0045 radians from a straight angle.
    if (d / l + 1.0f < 1e-5f) {
        initWithComponents(0, 0, 1, 0);
        return;
    }
    KVector c = KVector::cross3(a, b);
    // Cross product and d + l are proportional to the sine and cosine of half the angle, which
    // avoids trigonometry: (1, 0, 0) and (0, 1, 0) give (0, 0, 1, 1).
    initWithComponents(c.x, c.y, c.z, d + l);
}

float KQuaternion::squaredNorm(const KQuaternion& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }

float KQuaternion::norm(const KQuaternion& q) { return float(std::sqrt(double(squaredNorm(q)))); }

bool KQuaternion::normalize(KQuaternion& q) {
    float n = norm(q);
    // Turns away NaN and infinity as well as zero.
    if (!(n > 0.0f) || !std::isfinite(n))
        return false;
    q = divideByScalar(q, n);
    return true;
}

KQuaternion KQuaternion::conjugate(const KQuaternion& q) { return quaternionWithComponents(-q.x, -q.y, -q.z, q.w); }

float KQuaternion::dot(const KQuaternion& p, const KQuaternion& q) {
    return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
}

KQuaternion KQuaternion::add(const KQuaternion& p, const KQuaternion& q) {
    return quaternionWithComponents(p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w);
}

KQuaternion KQuaternion::subtract(const KQuaternion& p, const KQuaternion& q) {
    return quaternionWithComponents(p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w);
}

// Order matters: (1, 0, 0, 0) times (0, 1, 0, 0) is (0, 0, 1, 0), and swapped it is (0, 0, -1, 0).
// KMatrix's conversion reverses products: the matrix of p * q is the matrix of q times that of p.
KQuaternion KQuaternion::multiply(const KQuaternion& p, const KQuaternion& q) {
    return quaternionWithComponents(
        p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y), p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z),
        p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x), p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z));
}

KQuaternion KQuaternion::multiplyByScalar(const KQuaternion& q, float s) {
    return quaternionWithComponents(q.x * s, q.y * s, q.z * s, q.w * s);
}

// s must not be 0; normalize and inverse check before calling.
KQuaternion KQuaternion::divideByScalar(const KQuaternion& q, float s) {
    return quaternionWithComponents(q.x / s, q.y / s, q.z / s, q.w / s);
}

KQuaternion KQuaternion::inverse(const KQuaternion& q) {
    float n = squaredNorm(q);
    if (!(n > 0.0f))
        return quaternionWithComponents(0, 0, 0, 0);
    // Dividing by the squared norm makes this right for any length: (0, 0, 2, 0) gives (0, 0,
    // -0.5, 0).
    return divideByScalar(conjugate(q), n);
}

// The blend is shorter than its ends, and q and -q are not treated as the same rotation: halfway
// between them lies zero.
KQuaternion KQuaternion::lerp(const KQuaternion& p, const KQuaternion& q, float t) {
    float u = 1.0f - t;
    return quaternionWithComponents(p.x * u + q.x * t, p.y * u + q.y * t, p.z * u + q.z * t, p.w * u + q.w * t);
}

void KQuaternion::print(const KQuaternion& q) {
    debugPrintTimestamped(KString::constantString("{ %f, %f, %f, %f }"), double(q.x), double(q.y), double(q.z),
                          double(q.w));
}

void KQuaternion::printWithPrefix(const KQuaternion& q, const char* prefix) {
    debugPrintTimestamped(KString::constantString("%s{ %f, %f, %f, %f }"), prefix, double(q.x), double(q.y),
                          double(q.z), double(q.w));
}
