// A quaternion of four floats: the vector part x, y, z and the scalar part w.
#pragma once

#include "scene/KVector.h"

struct KQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    void initIdentity() { initWithComponents(0, 0, 0, 1); }
    static KQuaternion identityQuaternion() { return KQuaternion(); }
    void initWithComponents(float cx, float cy, float cz, float cw) {
        x = cx;
        y = cy;
        z = cz;
        w = cw;
    }
    static KQuaternion quaternionWithComponents(float x, float y, float z, float w) {
        KQuaternion q;
        q.initWithComponents(x, y, z, w);
        return q;
    }
    void initWithVectorAndScalar(const KVector& v, float s) { initWithComponents(v.x, v.y, v.z, s); }
    static KQuaternion quaternionWithVectorAndScalar(const KVector& v, float s) {
        KQuaternion q;
        q.initWithVectorAndScalar(v, s);
        return q;
    }
    // Unnormalised. Opposite vectors give a half turn about z. A zero-length vector has no
    // rotation to another one: the identity.
    void initWithRotationBetweenVectors(const KVector& a, const KVector& b);
    static KQuaternion quaternionWithRotationBetweenVectors(const KVector& a, const KVector& b) {
        KQuaternion q;
        q.initWithRotationBetweenVectors(a, b);
        return q;
    }

    static float squaredNorm(const KQuaternion& q);
    static float norm(const KQuaternion& q);
    // False, and q unchanged, for the zero quaternion.
    static bool normalize(KQuaternion& q);
    static KQuaternion conjugate(const KQuaternion& q);
    static float dot(const KQuaternion& p, const KQuaternion& q);
    static KQuaternion add(const KQuaternion& p, const KQuaternion& q);
    static void addInPlace(KQuaternion& p, const KQuaternion& q) { p = add(p, q); }
    static KQuaternion subtract(const KQuaternion& p, const KQuaternion& q);
    static void subtractInPlace(KQuaternion& p, const KQuaternion& q) { p = subtract(p, q); }
    static KQuaternion multiply(const KQuaternion& p, const KQuaternion& q);
    static void multiplyInPlace(KQuaternion& p, const KQuaternion& q) { p = multiply(p, q); }
    static KQuaternion multiplyByScalar(const KQuaternion& q, float s);
    static void multiplyByScalarInPlace(KQuaternion& q, float s) { q = multiplyByScalar(q, s); }
    static KQuaternion divideByScalar(const KQuaternion& q, float s);
    static void divideByScalarInPlace(KQuaternion& q, float s) { q = divideByScalar(q, s); }
    // The zero quaternion has no inverse: the answer is the zero quaternion, not NaN.
    static KQuaternion inverse(const KQuaternion& q);
    static KQuaternion lerp(const KQuaternion& p, const KQuaternion& q, float t);
    static KQuaternion blend(const KQuaternion& p, const KQuaternion& q, float t) { return lerp(p, q, t); }
    static void print(const KQuaternion& q);
    static void printWithPrefix(const KQuaternion& q, const char* prefix);
};
