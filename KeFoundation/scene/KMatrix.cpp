/*
 * Builds 4x4 transforms, combines them, applies them to vectors and reads scale, angles or a
 * quaternion back out. Builders either start from init() and overwrite the elements that differ,
 * or fill a local array and copy it in through setElements, so a source may be the matrix being
 * written. The modifiers translate, scale, rotate and lookAt multiply a temporary in on the right,
 * which makes the newest call the first to act on a point. Projection builders and inversion leave
 * the identity behind when they return false.
 */
#include "scene/KMatrix.h"

#include "core/KDebug.h"
#include "core/KString.h"

#include <cmath>
#include <cstring>

namespace {

// These helpers compute in double and round to float. Results are close, not exact:
// fcos(1.5707964f) gives about -4.4e-8 and not 0, which matters to code that compares matrices
// with isEqual.
float fsin(float a) { return float(std::sin(double(a))); }
float fcos(float a) { return float(std::cos(double(a))); }
float fsqrt(float a) { return float(std::sqrt(double(a))); }

// The adjugate (transposed cofactors) of a column-major matrix.
void adjugate(const float* m, float* inv) {
    // inv must not overlap m, because elements of m are read again after the first entries of inv
    // are written. Nothing is divided here, so a singular matrix is fine as input; initWithInverse
    // does the division.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
}

}  // namespace

// The constructor runs this, so a local KMatrix starts as the identity.
void KMatrix::init() {
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void KMatrix::assign(const KMatrix& source) { std::memcpy(m, source.m, sizeof(m)); }

// Copies with memcpy, so elements must not overlap m; the local arrays passed by the methods here
// meet that.
void KMatrix::setElements(const float elements[16]) { std::memcpy(m, elements, sizeof(m)); }

void KMatrix::initWithTranslation(float tx, float ty, float tz) {
    init();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

void KMatrix::initWithScale(float sx, float sy, float sz) {
    init();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
}

// The translation is not scaled: a point p goes to s * p + t, so sx = 2 and tx = 3 take x = 1 to
// 5.
void KMatrix::initWithScaleAndTranslation(float sx, float sy, float sz, float tx, float ty, float tz) {
    initWithScale(sx, sy, sz);
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

// A quarter turn takes (0, 1, 0) to (0, 0, -1), apart from rounding. Swapping the signs of
// elements 6 and 9 would reverse the sense.
void KMatrix::initWithRotationX(float angle) {
    float c = fcos(angle), s = fsin(angle);
    init();
    m[5] = c;
    m[6] = -s;
    m[9] = s;
    m[10] = c;
}

void KMatrix::initWithRotationY(float angle) {
    float c = fcos(angle), s = fsin(angle);
    init();
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
}

void KMatrix::initWithRotationZ(float angle) {
    float c = fcos(angle), s = fsin(angle);
    init();
    m[0] = c;
    m[1] = -s;
    m[4] = s;
    m[5] = c;
}

// The axis must have length 1, since x, y and z enter the formula as passed. Axis (0, 0, 1)
// reproduces initWithRotationZ, while (0, 0, 2) would make element 10 equal to 4 - 3c and so
// stretch z.
void KMatrix::initWithRotationAxis(float angle, float x, float y, float z) {
    float c = fcos(angle), s = fsin(angle), k = 1.0f - c;
    init();
    m[0] = x * x * k + c;
    m[1] = x * y * k - z * s;
    m[2] = x * z * k + y * s;
    m[4] = x * y * k + z * s;
    m[5] = y * y * k + c;
    m[6] = y * z * k - x * s;
    m[8] = x * z * k - y * s;
    m[9] = y * z * k + x * s;
    m[10] = z * z * k + c;
}

// The elements are the product X(a1) * Y(a2) * Z(a3), so a point turns about z first, then y, then
// x. eulerAngles reads them back by the same layout, so the two must change together.
void KMatrix::initWithEulerAngles(float a1, float a2, float a3) {
    float c1 = fcos(a1), s1 = fsin(a1), c2 = fcos(a2), s2 = fsin(a2), c3 = fcos(a3), s3 = fsin(a3);
    init();
    m[0] = c2 * c3;
    m[1] = s1 * s2 * c3 + c1 * s3;
    m[2] = s1 * s3 - c1 * s2 * c3;
    m[4] = -c2 * s3;
    m[5] = c1 * c3 - s1 * s2 * s3;
    m[6] = c1 * s2 * s3 + s1 * c3;
    m[8] = s2;
    m[9] = -s1 * c2;
    m[10] = c1 * c2;
}

bool KMatrix::initWithPerspective(float fovy, float aspect, float front, float back) {
    // Comes before the checks so that a rejected call leaves the identity and not the previous
    // contents.
    init();
    float sine = fsin(fovy / 2.0f);
    if (aspect == 0.0f || sine == 0.0f || front == back || !std::isfinite(aspect) || !std::isfinite(fovy))
        return false;
    // The cotangent of half the vertical angle: a field of view of pi / 2 gives f = 1, and with
    // aspect 2 element 0 becomes 0.5.
    float f = fcos(fovy / 2.0f) / sine;
    m[0] = f / aspect;
    m[5] = f;
    // Elements 10 and 14 send the front plane to -1 and the back plane to 1 after division by w.
    // With front = 1 and back = 3 they are -2 and -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
    m[10] = (back + front) / (front - back);
    // Puts -z into w, so that dividing by w makes distant points smaller; element 15 must be 0 for
    // this.
    m[11] = -1.0f;
    m[14] = 2.0f * back * front / (front - back);
    m[15] = 0.0f;
    return true;
}

bool KMatrix::initWithFrustum(float left, float right, float bottom, float top, float front, float back) {
    init();
    if (left == right || bottom == top || front == back)
        return false;
    m[0] = 2.0f * front / (right - left);
    m[5] = 2.0f * front / (top - bottom);
    // Elements 8 and 9 shift an off-centre window. They multiply z, so the division by w = -z
    // turns them into a constant offset. With left = 0, right = 2 and front = 1, x = 2 on the
    // front plane gives 2 - 1 = 1, the right edge.
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(back + front) / (back - front);
    m[11] = -1.0f;
    m[14] = -2.0f * back * front / (back - front);
    m[15] = 0.0f;
    return true;
}

bool KMatrix::initWithOrtho(float left, float right, float bottom, float top, float front, float back) {
    init();
    if (left == right || bottom == top || front == back)
        return false;
    // Element 15 stays 1, so w is unchanged and size does not depend on depth. With left = 0 and
    // right = 4, elements 0 and 12 are 0.5 and -1, taking x = 0 to -1 and x = 4 to 1.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (back - front);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(back + front) / (back - front);
    return true;
}

void KMatrix::initWithTranspose(const KMatrix& source) {
    // The copy lets a matrix be transposed into itself; writing directly would overwrite elements
    // still to be read.
    float t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[c * 4 + r] = source.m[r * 4 + c];
    setElements(t);
}

float KMatrix::determinant() const {
    float inv[16];
    adjugate(m, inv);
    // The adjugate times the matrix is the determinant times the identity, so its first diagonal
    // element, row 0 of the adjugate with column 0 of m, is enough.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

bool KMatrix::initWithInverse(const KMatrix& source) {
    float inv[16];
    adjugate(source.m, inv);
    float d = source.m[0] * inv[0] + source.m[1] * inv[4] + source.m[2] * inv[8] + source.m[3] * inv[12];
    // The determinant is tested against exactly 0 and not a tolerance. Very small scales can still
    // end here: 1e-16 on three axes has the determinant 1e-48, which is 0 in float.
    if (d == 0.0f || !std::isfinite(d)) {
        init();
        return false;
    }
    for (int i = 0; i < 16; ++i)
        inv[i] /= d;
    setElements(inv);
    return true;
}

KMatrix KMatrix::inverse(const KMatrix& source, bool* invertible) {
    KMatrix result;
    bool ok = result.initWithInverse(source);
    if (invertible)
        *invertible = ok;
    return result;
}

// Builds the inverse transpose of the upper-left 3x3, which keeps normals perpendicular to their
// surface under uneven scaling. A scale of (2, 1, 1) gives 0.5, 1, 1 on the diagonal. Translation
// is dropped, and the results are not unit length in general.
bool KMatrix::initWithNormalMatrix(const KMatrix& source) {
    // A[r][c] = source element c * 4 + r.
    float a00 = source.m[0], a10 = source.m[1], a20 = source.m[2];
    float a01 = source.m[4], a11 = source.m[5], a21 = source.m[6];
    float a02 = source.m[8], a12 = source.m[9], a22 = source.m[10];
    float c00 = a11 * a22 - a12 * a21, c01 = -(a10 * a22 - a12 * a20), c02 = a10 * a21 - a11 * a20;
    float c10 = -(a01 * a22 - a02 * a21), c11 = a00 * a22 - a02 * a20, c12 = -(a00 * a21 - a01 * a20);
    float c20 = a01 * a12 - a02 * a11, c21 = -(a00 * a12 - a02 * a10), c22 = a00 * a11 - a01 * a10;
    float d = a00 * c00 + a01 * c01 + a02 * c02;
    float r[16] = {0};
    r[15] = 1.0f;
    // A non-finite determinant (a source holding NaN or infinity) is taken as singular too:
    // dividing by it would hand the effects a normal matrix of NaNs.
    if (d == 0.0f || !std::isfinite(d)) {
        setElements(r);
        return false;
    }
    // inverse(A)[i][j] = C[j][i] / d; its transpose at row i, column j is C[i][j] / d, stored at
    // 3 * j + i.
    float cof[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * j + i] = cof[i][j] / d;
    setElements(r);
    return true;
}

void KMatrix::initWithQuaternion(const KQuaternion& q) {
    // Needed because setRotationFromQuaternion writes just the upper-left 3x3.
    init();
    setRotationFromQuaternion(q);
}

// Blends element by element, so a mix of two rotations need not be a rotation: halfway between the
// identity and a half turn about z, elements 0 and 5 are both 0 and the xy plane collapses to a
// point.
void KMatrix::initWithLerp(const KMatrix& a, const KMatrix& b, float t) {
    float r[16];
    for (int i = 0; i < 16; ++i)
        r[i] = a.m[i] * (1.0f - t) + b.m[i] * t;
    setElements(r);
}

// Each element runs through the curve by itself, so rotations can lose their shape on the way as
// in initWithLerp.
void KMatrix::initWithCurveInterpolation(const KMatrix& from, const KMatrix& to, const KGLAnimationCurve& curve,
                                         float t) {
    float r[16];
    for (int i = 0; i < 16; ++i)
        r[i] = curve.evaluate(from.m[i], to.m[i], t);
    setElements(r);
}

KMatrix KMatrix::interpolate(const KMatrix& from, const KMatrix& to, const KGLAnimationCurve& curve, float t) {
    KMatrix result;
    result.initWithCurveInterpolation(from, to, curve, t);
    return result;
}

void KMatrix::multiply(KMatrix& result, const KMatrix& a, const KMatrix& b) {
    // Column col of the product is a applied to column col of b. Collecting it in c first is what
    // allows result to be a or b, as multiplyInPlace requires.
    float c[16];
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 4; ++r)
            c[col * 4 + r] = a.m[r] * b.m[col * 4] + a.m[4 + r] * b.m[col * 4 + 1] + a.m[8 + r] * b.m[col * 4 + 2] +
                             a.m[12 + r] * b.m[col * 4 + 3];
    result.setElements(c);
}

// Since the new factor stands on the right, the offset is measured in the matrix's current axes:
// after a scale by 2, translate(1, 0, 0) adds 2 to element 12.
void KMatrix::translate(float tx, float ty, float tz) {
    KMatrix t;
    t.initWithTranslation(tx, ty, tz);
    multiplyInPlace(t);
}

void KMatrix::scale(float sx, float sy, float sz) {
    KMatrix s;
    s.initWithScale(sx, sy, sz);
    multiplyInPlace(s);
}

// The axis goes to initWithRotationAxis as it is, so it must have length 1 here too.
void KMatrix::rotate(float angle, float ax, float ay, float az) {
    KMatrix r;
    r.initWithRotationAxis(angle, ax, ay, az);
    multiplyInPlace(r);
}

void KMatrix::rotateX(float angle) {
    KMatrix r;
    r.initWithRotationX(angle);
    multiplyInPlace(r);
}

void KMatrix::rotateY(float angle) {
    KMatrix r;
    r.initWithRotationY(angle);
    multiplyInPlace(r);
}

void KMatrix::rotateZ(float angle) {
    KMatrix r;
    r.initWithRotationZ(angle);
    multiplyInPlace(r);
}

bool KMatrix::lookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ, float upX,
                     float upY, float upZ) {
    KVector up = KVector::vectorWithComponents(upX, upY, upZ, 1);
    KVector f = KVector::vectorWithComponents(centreX - eyeX, centreY - eyeY, centreZ - eyeZ, 1);
    // Both checks, and the one for parallel vectors below, come before the first write to this
    // matrix, so a failed call changes nothing.
    if (!KVector::normalize3(up) || !KVector::normalize3(f))
        return false;
    KVector s = KVector::cross3(f, up);
    if (KVector::squaredLength3(s) == 0.0f)
        return false;
    KVector u = KVector::cross3(s, f);
    // The rows are s, u and -f, so whatever lies ahead of the eye gets a negative z, as the -1 in
    // the projection builders expects.
    KMatrix l;
    l.m[0] = s.x;
    l.m[4] = s.y;
    l.m[8] = s.z;
    l.m[1] = u.x;
    l.m[5] = u.y;
    l.m[9] = u.z;
    l.m[2] = -f.x;
    l.m[6] = -f.y;
    l.m[10] = -f.z;
    l.m[3] = l.m[7] = l.m[11] = l.m[12] = l.m[13] = l.m[14] = 0.0f;
    l.m[15] = 1.0f;
    multiplyInPlace(l);
    // Standing to the right of l, this moves the eye to the origin before the turn. With the eye
    // at (0, 0, 5), the centre at the origin and up along y, l is the identity and the origin
    // lands at z = -5.
    translate(-eyeX, -eyeY, -eyeZ);
    return true;
}

// Same as multiplying a scale on the left: the bottom row is skipped, but the translation grows
// too, so element 12 goes from 3 to 6 for s = 2. scale() leaves the translation alone.
void KMatrix::premultiplyByUniformScale(float s) {
    for (int i = 0; i < 16; ++i)
        if (i != 3 && i != 7 && i != 11 && i != 15)
            m[i] *= s;
}

void KMatrix::setRotationFromQuaternion(const KQuaternion& q) {
    float n = KQuaternion::squaredNorm(q);
    // The negated test also catches NaN. Only the 3x3 is reset, so the translation survives.
    if (!(n > 0.0f) || !std::isfinite(n)) {
        m[0] = m[5] = m[10] = 1.0f;
        m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0.0f;
        return;
    }
    // Dividing by the squared norm makes normalising unnecessary: (0, 0, 1, 1) has n = 2 and s =
    // 1, giving elements 1 and 4 of -1 and 1, the same quarter turn as initWithRotationZ.
    float s = 2.0f / n;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1.0f - s * (y * y + z * z);
    m[1] = s * (x * y - z * w);
    m[2] = s * (x * z + y * w);
    m[4] = s * (x * y + z * w);
    m[5] = 1.0f - s * (x * x + z * z);
    m[6] = s * (y * z - x * w);
    m[8] = s * (x * z - y * w);
    m[9] = s * (y * z + x * w);
    m[10] = 1.0f - s * (x * x + y * y);
}

// Inverse of setRotationFromQuaternion for a pure rotation, up to length and sign. The result is
// not normalised: a quarter turn about z gives (0, 0, 2, 2).
KQuaternion KMatrix::quaternion() const {
    float t = m[0] + m[5] + m[10];
    // For a rotation t + 1 is 4w², and the other terms are 4xw, 4yw and 4zw. This form fails as w
    // nears 0, where all four vanish.
    if (t > 0.0f)
        return KQuaternion::quaternionWithComponents(m[9] - m[6], m[2] - m[8], m[4] - m[1], t + 1.0f);
    // Otherwise the largest diagonal element picks the largest of x, y and z as the common factor.
    // A half turn about z has diagonal -1, -1, 1 and reaches the last case, which gives (0, 0, 4,
    // 0).
    if (m[0] > m[5] && m[0] > m[10])
        return KQuaternion::quaternionWithComponents(1.0f + m[0] - m[5] - m[10], m[1] + m[4], m[2] + m[8], m[9] - m[6]);
    if (m[5] > m[10])
        return KQuaternion::quaternionWithComponents(m[1] + m[4], 1.0f + m[5] - m[0] - m[10], m[6] + m[9], m[2] - m[8]);
    return KQuaternion::quaternionWithComponents(m[2] + m[8], m[6] + m[9], 1.0f + m[10] - m[0] - m[5], m[4] - m[1]);
}

void KMatrix::transformVector(KVector& v) const {
    // All four inputs are saved first, because each output needs them. w takes part: 1 applies the
    // translation, 0 leaves it out.
    float x = v.x, y = v.y, z = v.z, w = v.w;
    v.x = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    v.y = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    v.z = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
    v.w = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
}

bool KMatrix::projectVector(KVector& v, const KSize& viewport) const {
    transformVector(v);
    if (v.w == 0.0f || !std::isfinite(v.w) || !(viewport.width > 0.0) || !(viewport.height > 0.0))
        return false;
    // Maps -1..1 to 0..width, 0..height and 0..1 for depth, without flipping y. In an 800 wide
    // viewport x / w = 0 gives 400. v.w keeps the undivided value.
    v.x = (v.x / v.w + 1.0f) * float(viewport.width * 0.5);
    v.y = (v.y / v.w + 1.0f) * float(viewport.height * 0.5);
    v.z = (v.z / v.w + 1.0f) * 0.5f;
    return true;
}

// Undoes the viewport mapping and then applies this matrix as it stands, so it must already be the
// inverse of the projecting one. v.w enters as passed, and the result is not divided by w.
bool KMatrix::unprojectVector(KVector& v, const KSize& viewport) const {
    if (!(viewport.width > 0.0) || !(viewport.height > 0.0))
        return false;
    v.x = 2.0f * v.x / float(viewport.width) - 1.0f;
    v.y = 2.0f * v.y / float(viewport.height) - 1.0f;
    v.z = 2.0f * v.z - 1.0f;
    transformVector(v);
    return true;
}

// Exact comparison: 0 equals -0, but a matrix holding NaN is not equal even to itself.
bool KMatrix::isEqual(const KMatrix& a, const KMatrix& b) {
    for (int i = 0; i < 16; ++i)
        if (!(a.m[i] == b.m[i]))
            return false;
    return true;
}

// These are the lengths of the columns, so the sign of a mirrored axis is lost: a scale of -2
// reads as 2.
float KMatrix::scaleX() const { return fsqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]); }
float KMatrix::scaleY() const { return fsqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]); }
float KMatrix::scaleZ() const { return fsqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]); }

// Assumes a pure rotation; scaled columns would distort the sine in element 8.
void KMatrix::eulerAngles(float* ax, float* ay, float* az) const {
    float x, y, z;
    if (m[8] < 1.0f && m[8] > -1.0f) {
        x = float(std::atan2(double(-m[9]), double(m[10])));
        y = float(std::asin(double(m[8])));
        z = float(std::atan2(double(-m[4]), double(m[0])));
    } else if (m[8] <= -1.0f) {
        // With the middle angle at a right angle, the outer two turn about the same line and just
        // their combination is known. All of it goes to x: a1 - a3 here, a1 + a3 in the last
        // branch.
        x = -float(std::atan2(double(m[1]), double(m[5])));
        y = -1.5707964f;
        z = 0.0f;
    } else {
        x = float(std::atan2(double(m[1]), double(m[5])));
        y = 1.5707964f;
        z = 0.0f;
    }
    if (ax)
        *ax = x;
    if (ay)
        *ay = y;
    if (az)
        *az = z;
}

void KMatrix::normalizeColumns() {
    for (int c = 0; c < 4; ++c) {
        float* col = m + c * 4;
        // The length takes in the fourth element, and the translation column is treated like the
        // others.
        float length = fsqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2] + col[3] * col[3]);
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        for (int r = 0; r < 4; ++r)
            col[r] /= length;
    }
}

void KMatrix::print() const { printWithPrefix(""); }

// Each inner pair of braces holds one column, so the translation shows in the last one.
void KMatrix::printWithPrefix(const char* prefix) const {
    debugPrintTimestamped(KString::constantString("%s{\n    { %f, %f, %f, %f }\n    { %f, %f, %f, %f }\n    { %f, %f, "
                                                  "%f, %f }\n    { %f, %f, %f, %f }\n}"),
                          prefix, double(m[0]), double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5]),
                          double(m[6]), double(m[7]), double(m[8]), double(m[9]), double(m[10]), double(m[11]),
                          double(m[12]), double(m[13]), double(m[14]), double(m[15]));
}
