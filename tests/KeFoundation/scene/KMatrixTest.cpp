// The 3-D math against values computed independently (tests/KeFoundation/scene/matrix_oracle.py:
// Gauss-Jordan inversion and the textbook OpenGL matrices), the sign conventions, and degenerate
// input that must come back without NaN.
#include "scene/KMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// An affine matrix stored column by column: the translation (3, -1, 2) sits in elements 12 to 14.
// Its upper block has determinant 25, so it can be inverted and the inverse has short decimals,
// such as 12 / 25 = 0.48 in the first element. It is built on first use and shared, hence const.
const KMatrix& sampleMatrix() {
    static KMatrix sample = [] {
        const float e[16] = {2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 3.0f,  1.0f, 0.0f,
                             1.0f, 0.0f, 4.0f, 0.0f, 3.0f, -1.0f, 2.0f, 1.0f};
        KMatrix m;
        m.setElements(e);
        return m;
    }();
    return sample;
}

// One initialiser call and the sixteen elements it must produce, listed in storage order, so each
// group of four is a column and not a row.
struct MatrixRow {
    const char* name;
    std::function<void(KMatrix&)> build;
    float expected[16];
};

// isfinite rejects infinities as well as NaN, so a division by zero is caught whichever of the two
// it produces.
void expectNoNaN(const KMatrix& m, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m.m[i])) << what << " element " << i;
}

}  // namespace

TEST(KMatrixTest, InitialisersAndProductsMatchTheIndependentOracle) {
    const KMatrix& sample = sampleMatrix();
    KMatrix rotation;
    // The rows below capture this matrix by reference. It is filled before the loop runs them, and
    // the product row multiplies the sample by it.
    rotation.initWithRotationZ(0.7f);
    (void)sample;
    (void)rotation;
    // Ortho takes left, right, bottom, top, near, far: a width of 8 gives 2 / 8 = 0.25 and an
    // offset of -(6 - 2) / 8 = -0.5. Perspective takes the vertical angle in radians and the
    // aspect: 1 / tan(0.5) = 1.8305, divided by 1.5 for the horizontal 1.2203. In the product the
    // right-hand matrix acts first, so the sample's translation stays as it is.
    const MatrixRow rows[] = {
        {"perspective",
         [&](KMatrix& m) { m.initWithPerspective(1.0f, 1.5f, 0.5f, 100.0f); },
         {1.22032515f, 0.0f, 0.0f, 0.0f, 0.0f, 1.83048772f, 0.0f, 0.0f, 0.0f, 0.0f, -1.01005025f, -1.0f, 0.0f, 0.0f,
          -1.00502513f, 0.0f}},
        {"ortho",
         [&](KMatrix& m) { m.initWithOrtho(-2.0f, 6.0f, -1.0f, 3.0f, 0.1f, 50.0f); },
         {0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0400801603f, 0.0f, -0.5f, -0.5f, -1.00400802f,
          1.0f}},
        {"frustum",
         [&](KMatrix& m) { m.initWithFrustum(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 20.0f); },
         {0.666666667f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.333333333f, 0.5f, -1.10526316f, -1.0f, 0.0f, 0.0f,
          -2.10526316f, 0.0f}},
        {"rotationZIsClockwise",
         [&](KMatrix& m) { m.initWithRotationZ(0.7f); },
         {0.764842187f, -0.644217687f, 0.0f, 0.0f, 0.644217687f, 0.764842187f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
          0.0f, 0.0f, 1.0f}},
        {"rotationXIsClockwise",
         [&](KMatrix& m) { m.initWithRotationX(0.4f); },
         {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.921060994f, -0.389418342f, 0.0f, 0.0f, 0.389418342f, 0.921060994f, 0.0f, 0.0f,
          0.0f, 0.0f, 1.0f}},
        {"rotationYIsClockwise",
         [&](KMatrix& m) { m.initWithRotationY(1.1f); },
         {0.453596121f, 0.0f, 0.89120736f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -0.89120736f, 0.0f, 0.453596121f, 0.0f, 0.0f,
          0.0f, 0.0f, 1.0f}},
        {"rotationAxisIsClockwise",
         [&](KMatrix& m) { m.initWithRotationAxis(0.9f, 0.6f, 0.0f, 0.8f); },
         {0.75783038f, -0.626661528f, 0.181627215f, 0.0f, 0.626661528f, 0.621609968f, -0.469996146f, 0.0f, 0.181627215f,
          0.469996146f, 0.863779589f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {"eulerIsCounterClockwise",
         [&](KMatrix& m) { m.initWithEulerAngles(0.3f, 0.2f, 0.1f); },
         {0.975170327f, 0.153791998f, -0.159345079f, 0.0f, -0.097843395f, 0.944702486f, 0.312991826f, 0.0f,
          0.198669331f, -0.289629478f, 0.936293364f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {"inverse",
         [&](KMatrix& m) { m.initWithInverse(sample); },
         {0.48f, -0.16f, 0.04f, 0.0f, 0.04f, 0.32f, -0.08f, 0.0f, -0.12f, 0.04f, 0.24f, 0.0f, -1.16f, 0.72f, -0.68f,
          1.0f}},
        {"lookAt",
         [&](KMatrix& m) { m.lookAt(1.0f, 2.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f); },
         {0.912870929f, -0.0666666667f, 0.182574186f, 0.0f, 0.0f, 0.866666667f, 0.365148372f, 0.0f, -0.182574186f,
          -0.333333333f, 0.912870929f, 0.0f, -1.11022302e-16f, -2.22044605e-16f, -5.47722558f, 1.0f}},
        {"lookAtPerpendicularUp",
         [&](KMatrix& m) { m.lookAt(0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f); },
         {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -5.0f, 1.0f}},
        {"product",
         [&](KMatrix& m) { KMatrix::multiply(m, sample, rotation); },
         {1.52968437f, -1.16781087f, -0.644217687f, 0.0f, 1.28843537f, 2.93874425f, 0.764842187f, 0.0f, 1.0f, 0.0f,
          4.0f, 0.0f, 3.0f, -1.0f, 2.0f, 1.0f}},
    };
    for (const MatrixRow& row : rows) {
        KMatrix m;
        row.build(m);
        // The tolerance leaves room for float rounding. It also lets the tiny values in the lookAt
        // row, around 1e-16, match a plain zero.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i], row.expected[i], 2e-5f) << row.name << " element " << i;
    }
}

TEST(KMatrixTest, RotationSignConventionsDiffer) {
    KMatrix clockwise, euler;
    // The same quarter turn about z by two initialisers: the first takes the x axis to -y, the
    // second to +y. Swapping one call for the other therefore reverses the turn.
    clockwise.initWithRotationZ(float(M_PI / 2));
    euler.initWithEulerAngles(0, 0, float(M_PI / 2));
    KVector a = KVector::vectorWithComponents(1, 0, 0, 1), b = a;
    clockwise.transformVector(a);
    euler.transformVector(b);
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.y, -1, 1e-6);
    EXPECT_NEAR(b.y, 1, 1e-6);
    EXPECT_EQ(a.w, 1.0f);
}

TEST(KMatrixTest, EulerAnglesRoundTripAndGimbalLock) {
    KMatrix m;
    m.initWithEulerAngles(0.3f, 0.2f, 0.1f);
    float x, y, z;
    // The angles come back in the order they were given, x, y, z. This holds away from the pole,
    // where the three can be told apart.
    m.eulerAngles(&x, &y, &z);
    EXPECT_NEAR(x, 0.3f, 1e-5);
    EXPECT_NEAR(y, 0.2f, 1e-5);
    EXPECT_NEAR(z, 0.1f, 1e-5);

    m.initWithEulerAngles(0.4f, float(M_PI / 2), 0.0f);
    // Element 8 is the sine of the y angle. Setting it to 1 removes any rounding, so the pole
    // branch is certain to be taken.
    m.m[8] = 1.0f;  // exactly at the pole
    m.eulerAngles(&x, &y, &z);
    EXPECT_EQ(y, 1.5707964f);
    // At the pole the x and z turns share one axis and only their combination can be recovered.
    // The convention is to report z as 0 and put the whole turn into x, here 0.4.
    EXPECT_EQ(z, 0.0f);
    EXPECT_NEAR(x, std::atan2(m.m[1], m.m[5]), 1e-6);
}

TEST(KMatrixTest, QuaternionConversions) {
    KMatrix identity;
    KQuaternion q = identity.quaternion();
    EXPECT_EQ(q.x, 0.0f);
    // The result is not a unit quaternion: for the identity, w is the sum of the four diagonal
    // ones. Code that needs unit length has to normalise it first.
    EXPECT_EQ(q.w, 4.0f);
    KMatrix back;
    back.initWithQuaternion(q);
    // The way back has to allow for the length, since using w = 4 as if it were a unit quaternion
    // would not give the identity.
    EXPECT_TRUE(KMatrix::isEqual(back, identity));

    // A unit quaternion about an axis gives the axis-angle matrix.
    float a = 0.9f, s = std::sin(a / 2);
    KMatrix fromQ, fromAxis;
    // The axis (0.6, 0, 0.8) has length 1, so scaling it by the sine of half the angle gives a
    // unit quaternion.
    fromQ.initWithQuaternion(KQuaternion::quaternionWithComponents(0.6f * s, 0, 0.8f * s, std::cos(a / 2)));
    fromAxis.initWithRotationAxis(a, 0.6f, 0.0f, 0.8f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(fromQ.m[i], fromAxis.m[i], 1e-5) << i;

    // Any non-zero multiple gives the same rotation; the matrix's quaternion is such a multiple.
    KMatrix twice;
    twice.initWithQuaternion(KQuaternion::multiplyByScalar(fromAxis.quaternion(), 3.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(twice.m[i], fromAxis.m[i], 1e-5) << i;

    // Opposite vectors have a zero cross product and thus no axis of their own. The z axis is used
    // for this pair, and w = 0 makes it a half turn.
    KQuaternion opposite = KQuaternion::quaternionWithRotationBetweenVectors(
        KVector::vectorWithComponents(1, 0, 0, 1), KVector::vectorWithComponents(-1, 0, 0, 1));
    EXPECT_EQ(opposite.z, 1.0f);
    EXPECT_EQ(opposite.w, 0.0f);
    KQuaternion quarter = KQuaternion::quaternionWithRotationBetweenVectors(KVector::vectorWithComponents(1, 0, 0, 1),
                                                                            KVector::vectorWithComponents(0, 1, 0, 1));
    // The cross product of x and y is z, and w is 1 plus their dot product of 0. That is a quarter
    // turn of length sqrt(2), so this result is not normalised either.
    EXPECT_EQ(quarter.z, 1.0f);
    EXPECT_EQ(quarter.w, 1.0f);
}

TEST(KMatrixTest, HamiltonProductAndInverse) {
    KQuaternion i = KQuaternion::quaternionWithComponents(1, 0, 0, 0),
                j = KQuaternion::quaternionWithComponents(0, 1, 0, 0);
    // The order of the factors counts: i times j is k, while j times i would be -k.
    KQuaternion k = KQuaternion::multiply(i, j);
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ(k.w, 0.0f);
    KQuaternion p = KQuaternion::quaternionWithComponents(1, 2, 3, 4);
    // The inverse must divide by the squared length, here 1 + 4 + 9 + 16 = 30. With the conjugate
    // alone, w would come out as 30 instead of 1.
    KQuaternion one = KQuaternion::multiply(p, KQuaternion::inverse(p));
    EXPECT_NEAR(one.w, 1.0f, 1e-6);
    EXPECT_NEAR(one.x, 0.0f, 1e-6);
}

TEST(KMatrixTest, ProjectionIntoTheViewport) {
    KMatrix identity;
    KVector v = KVector::origin();
    EXPECT_TRUE(identity.projectVector(v, KSize{200, 100}));
    // The range -1 to 1 is mapped to the viewport, so 0 lands in the middle: (0 + 1) / 2 * 200 =
    // 100. Depth is mapped to 0 to 1 in the same way, which gives 0.5.
    EXPECT_EQ(v.x, 100.0f);
    EXPECT_EQ(v.y, 50.0f);
    EXPECT_EQ(v.z, 0.5f);
    EXPECT_EQ(v.w, 1.0f);

    KMatrix perspective;
    perspective.initWithPerspective(1.0f, 2.0f, 1.0f, 10.0f);
    // The camera looks down the negative z axis, so this point lies in front of it, between the
    // near plane at 1 and the far plane at 10.
    KVector p = KVector::vectorWithComponents(1, 1, -5, 1);
    ASSERT_TRUE(perspective.projectVector(p, KSize{400, 200}));
    KVector u = p;
    u.w = 1.0f;  // a window point, not the clip coordinates
    KMatrix inverse;
    ASSERT_TRUE(inverse.initWithInverse(perspective));
    ASSERT_TRUE(inverse.unprojectVector(u, KSize{400, 200}));
    // The coordinates are read relative to w, as homogeneous coordinates require. The depth check
    // below is looser because the perspective division costs precision there.
    EXPECT_NEAR(u.x / u.w, 1.0f, 1e-4);
    EXPECT_NEAR(u.z / u.w, -5.0f, 1e-3);
}

TEST(KMatrixTest, NormalMatrix) {
    KMatrix identity, normal;
    EXPECT_TRUE(normal.initWithNormalMatrix(identity));
    // The 3x3 result is packed into the first nine elements, so its diagonal is at 0, 4 and 8 and
    // not at 0, 5 and 10.
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(normal.m[i], expected[i]);
    KMatrix scaled;
    // Normals scale with the inverse: factors 2, 4 and 8 become 0.5, 0.25 and 0.125.
    scaled.initWithScale(2, 4, 8);
    normal.initWithNormalMatrix(scaled);
    EXPECT_FLOAT_EQ(normal.m[0], 0.5f);
    EXPECT_FLOAT_EQ(normal.m[4], 0.25f);
    EXPECT_FLOAT_EQ(normal.m[8], 0.125f);
}

TEST(KMatrixTest, DegenerateInputIsReportedWithoutNaN) {
    KMatrix singular;
    singular.initWithScale(1, 0, 1);
    KMatrix m;
    EXPECT_FALSE(m.initWithInverse(singular));
    expectNoNaN(m, "inverse of a singular matrix");
    // After a failed inversion the matrix equals a default-constructed one, the identity, so a
    // caller that ignores the result still has usable numbers.
    EXPECT_TRUE(KMatrix::isEqual(m, KMatrix()));

    KMatrix zero3;
    zero3.m[0] = zero3.m[5] = zero3.m[10] = 0;
    // A failed normal matrix is reported differently from a failed inverse: the elements are 0
    // except for the last, which is 1.
    EXPECT_FALSE(m.initWithNormalMatrix(zero3));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(m.m[i], 0.0f) << i;
    EXPECT_EQ(m.m[15], 1.0f);

    // Each case brings one divisor or vector length to zero: the aspect, the tangent of the angle,
    // the distance between planes, the width or height, the view direction, or its cross product
    // with the up vector.
    struct Case {
        const char* name;
        std::function<bool(KMatrix&)> build;
    } cases[] = {
        {"perspective with aspect 0", [](KMatrix& x) { return x.initWithPerspective(1, 0, 1, 10); }},
        {"perspective with field of view 0", [](KMatrix& x) { return x.initWithPerspective(0, 1, 1, 10); }},
        {"perspective with equal planes", [](KMatrix& x) { return x.initWithPerspective(1, 1, 2, 2); }},
        {"ortho of zero width", [](KMatrix& x) { return x.initWithOrtho(1, 1, 0, 1, 0, 1); }},
        {"frustum of zero height", [](KMatrix& x) { return x.initWithFrustum(0, 1, 2, 2, 1, 5); }},
        {"look at the eye itself", [](KMatrix& x) { return x.lookAt(1, 1, 1, 1, 1, 1, 0, 1, 0); }},
        {"look along the up vector", [](KMatrix& x) { return x.lookAt(0, 0, 0, 0, 5, 0, 0, 1, 0); }},
        {"look with a zero up vector", [](KMatrix& x) { return x.lookAt(0, 0, 5, 0, 0, 0, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        KMatrix x;
        EXPECT_FALSE(c.build(x)) << c.name;
        expectNoNaN(x, c.name);
    }

    KVector v = KVector::vectorWithComponents(1, 2, 3, 0);
    KMatrix identity;
    // The identity leaves w at 0, so the perspective division is impossible. The call must refuse
    // and not leave an infinity in the vector.
    EXPECT_FALSE(identity.projectVector(v, KSize{100, 100})) << "w = 0 after the transform";
    EXPECT_TRUE(std::isfinite(v.x));
    KVector w = KVector::origin();
    // Mapping back from window coordinates divides by the viewport size, so a width of 0 has to be
    // refused.
    EXPECT_FALSE(identity.unprojectVector(w, KSize{0, 100}));

    KMatrix rotation;
    rotation.setRotationFromQuaternion(KQuaternion::quaternionWithComponents(0, 0, 0, 0));
    expectNoNaN(rotation, "zero quaternion");
}

TEST(KVectorTest, OperationsAndDegenerateVectors) {
    KVector a = KVector::vectorWithComponents(1, 2, 3, 5);
    KVector doubled = KVector::multiplyByScalar(a, 2);
    // Scaling acts on x, y and z and carries w over, here 5. Addition in contrast sets w to 1
    // instead of summing it to 10.
    EXPECT_TRUE(KVector::isEqual(doubled, KVector::vectorWithComponents(2, 4, 6, 5)));
    EXPECT_EQ(KVector::add(a, a).w, 1.0f);
    KVector c = KVector::cross3(KVector::vectorWithComponents(1, 0, 0, 1), KVector::vectorWithComponents(0, 1, 0, 1));
    EXPECT_TRUE(KVector::isEqual(c, KVector::vectorWithComponents(0, 0, 1, 1)));
    // The second vector has length 3, so the right angle comes out correctly only if the lengths
    // are divided out.
    EXPECT_NEAR(KVector::angleTo(KVector::vectorWithComponents(1, 0, 0, 1), KVector::vectorWithComponents(0, 3, 0, 1)),
                float(M_PI / 2), 1e-6);

    KVector zero = KVector::vectorWithComponents(0, 0, 0, 1);
    EXPECT_FALSE(KVector::normalize3(zero));
    // A vector without length has no direction to normalise; the failed call leaves it as it was.
    EXPECT_TRUE(KVector::isEqual(zero, KVector::vectorWithComponents(0, 0, 0, 1)));
    EXPECT_EQ(KVector::angleTo(zero, a), 0.0f);
    // Parallel vectors whose cosine rounds just past 1 still give an angle, not NaN.
    KVector p = KVector::vectorWithComponents(0.1f, 0.2f, 0.3f, 1), q = KVector::multiplyByScalar(p, 3.0f);
    EXPECT_TRUE(std::isfinite(KVector::angleTo(p, q)));
    EXPECT_NEAR(KVector::angleTo(p, q), 0.0f, 1e-3);

    KQuaternion nothing = KQuaternion::quaternionWithComponents(0, 0, 0, 0);
    EXPECT_FALSE(KQuaternion::normalize(nothing));
    // The squared length is 0 here, so a plain division would not give a finite w.
    KQuaternion inv = KQuaternion::inverse(nothing);
    EXPECT_TRUE(std::isfinite(inv.w));
    KQuaternion none = KQuaternion::quaternionWithRotationBetweenVectors(zero, a);
    // With no direction to turn from, the answer has the w of a rotation by nothing.
    EXPECT_EQ(none.w, 1.0f);
}

TEST(KVectorTest, PulseCurveOnVectors) {
    // Both edges are at about half of 65535, so the pulse has no flat part: it runs from the
    // second vector to the first and straight back.
    KGLAnimationCurve pulse = KGLAnimationCurve::pulse(32767, 32767);
    KVector from = KVector::vectorWithComponents(1, 1, 1, 7), to = KVector::vectorWithComponents(5, 5, 5, 7);
    KVector atStart = KVector::interpolateWithCurve(from, to, pulse, 0.0f);
    EXPECT_EQ(atStart.x, 5.0f);
    // Both inputs have w 7, yet the result has 1: w is set, not interpolated.
    EXPECT_EQ(atStart.w, 1.0f);
    // Just before the peak the ramp from 5 to 1 is nearly complete, about 1.0007, which is why the
    // tolerance is 0.01.
    KVector nearHalf = KVector::interpolateWithCurve(from, to, pulse, 0.4999f);
    EXPECT_NEAR(nearHalf.x, 1.0f, 0.01f);
    KGLAnimationCurve unknown = KGLAnimationCurve::withType(7, 1.0f);
    EXPECT_EQ(KVector::interpolateWithCurve(from, to, unknown, 0.5f).y, 0.0f);
}
