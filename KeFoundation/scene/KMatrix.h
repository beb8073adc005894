// A 4x4 float matrix in OpenGL layout: column-major, element = column * 4 + row, translation in
// elements 12 to 14. Points are column vectors transformed as M * v; angles are radians.
//
// The single-axis and axis-angle rotations turn the axes clockwise seen from the positive end of
// the axis (initWithRotationZ(a) maps (1, 0, 0) to (cos a, -sin a, 0)); initWithEulerAngles uses
// the opposite, counter-clockwise sense. Other code relies on exactly these elements.
//
// Degenerate input (a singular matrix, a zero viewport, a zero field of view, an up vector along
// the line of sight) is answered with false and a defined result instead of infinities or NaN.
#pragma once

#include "core/KSize.h"
#include "scene/KQuaternion.h"

struct KMatrix {
    float m[16];

    KMatrix() { init(); }

    void init();
    void loadIdentity() { init(); }
    static KMatrix identityMatrix() { return KMatrix(); }
    void assign(const KMatrix& source);
    void initWithMatrix(const KMatrix& source) { assign(source); }
    static KMatrix copy(const KMatrix& source) { return source; }
    void setElements(const float elements[16]);
    void initWithElements(const float elements[16]) { setElements(elements); }
    void initWithTranslation(float tx, float ty, float tz);
    void initWithScale(float sx, float sy, float sz);
    void initWithScaleAndTranslation(float sx, float sy, float sz, float tx, float ty, float tz);
    void initWithRotationX(float angle);
    void initWithRotationY(float angle);
    void initWithRotationZ(float angle);
    void initWithRotationAxis(float angle, float ax, float ay, float az);
    void initWithEulerAngles(float a1, float a2, float a3);
    // False (and the identity) when the aspect is 0, the field of view a multiple of pi, or the
    // two planes coincide.
    bool initWithPerspective(float fovy, float aspect, float front, float back);
    bool initWithFrustum(float left, float right, float bottom, float top, float front, float back);
    bool initWithOrtho(float left, float right, float bottom, float top, float front, float back);
    void initWithTranspose(const KMatrix& source);
    // False for a singular (or non-finite) source; the result is then the identity.
    bool initWithInverse(const KMatrix& source);
    // A singular upper-left 3x3 gives zeros with element 15 = 1 (and false).
    bool initWithNormalMatrix(const KMatrix& source);
    void initWithQuaternion(const KQuaternion& q);
    void initWithLerp(const KMatrix& a, const KMatrix& b, float t);
    void initWithCurveInterpolation(const KMatrix& from, const KMatrix& to, const KGLAnimationCurve& curve, float t);

    static KMatrix inverse(const KMatrix& source, bool* invertible = nullptr);
    static KMatrix interpolate(const KMatrix& from, const KMatrix& to, const KGLAnimationCurve& curve, float t);

    // result = a * b; result may be a or b.
    static void multiply(KMatrix& result, const KMatrix& a, const KMatrix& b);
    void multiplyInPlace(const KMatrix& b) { multiply(*this, *this, b); }
    void translate(float tx, float ty, float tz);
    void scale(float sx, float sy, float sz);
    void rotate(float angle, float ax, float ay, float az);
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    // Multiplies the view matrix into this one. False, and this matrix unchanged, when the eye
    // is the centre, up is zero or up runs along the line of sight.
    bool lookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ, float upX, float upY,
                float upZ);
    void premultiplyByUniformScale(float s);
    // A zero quaternion has no rotation: the upper-left 3x3 becomes the identity.
    void setRotationFromQuaternion(const KQuaternion& q);
    KQuaternion quaternion() const;
    KQuaternion rotationQuaternion() const { return quaternion(); }
    void transformVector(KVector& v) const;
    // False, leaving v = M * v undivided, when the transformed w is 0 or the viewport empty.
    bool projectVector(KVector& v, const KSize& viewport) const;
    // False, and v unchanged, for an empty viewport.
    bool unprojectVector(KVector& v, const KSize& viewport) const;
    float determinant() const;
    static bool isEqual(const KMatrix& a, const KMatrix& b);
    static bool isNotEqual(const KMatrix& a, const KMatrix& b) { return !isEqual(a, b); }
    float scaleX() const;
    float scaleY() const;
    float scaleZ() const;
    float translationX() const { return m[12]; }
    float translationY() const { return m[13]; }
    float translationZ() const { return m[14]; }
    void eulerAngles(float* ax, float* ay, float* az) const;
    // A zero column is left as it is.
    void normalizeColumns();
    void print() const;
    void printWithPrefix(const char* prefix) const;
};
