// The generated sphere against its closed forms: rings at polar angle i / (rings - 1) * pi,
// segments + 1 vertices a ring at phi = k / segments * 2 pi, then a vertex per segment at each
// pole, triangles wound counter-clockwise seen from outside.
#include "scene/KGLSphereModel.h"

#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

struct Expected {
    double x, y, z, u, v;
};

Expected ringVertex(int32_t segments, int32_t rings, int32_t ring, int32_t k) {
    const double theta = double(ring) / (rings - 1) * M_PI;
    const double phi = double(k) / segments * 2 * M_PI;
    const double x = std::sin(theta) * std::cos(phi);
    const double y = std::cos(theta);
    const double z = -std::sin(theta) * std::sin(phi);
    // The seam vertex repeats the first one with u = 1; otherwise u runs with phi.
    const double u = k == segments ? 1.0 : double(k) / segments;
    const double v = 1.0 - double(ring) / (rings - 1);
    return {x, y, z, u, v};
}

}  // namespace

TEST(KGLSphereModelTest, VerticesAndIndicesFollowTheClosedForms) {
    struct Case {
        int32_t segments;
        int32_t rings;
    } cases[] = {{32, 32}, {12, 12}, {3, 3}, {8, 5}, {5, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments, " << c.rings << " rings");
        KSmartPtr<KGLSphereModel> sphere = KGLSphereModel::sphereWithSlicesAndStacks(c.segments, c.rings);
        const KGLVertexLayout& layout = sphere->layout();
        EXPECT_EQ(layout.kind, 5);
        EXPECT_EQ(layout.stride, 8);
        EXPECT_EQ(layout.components[0], 3);
        EXPECT_EQ(layout.components[1], 3);
        EXPECT_EQ(layout.components[2], 2);
        EXPECT_EQ(layout.groupCount, 1);

        const int32_t perRing = c.segments + 1;
        const int32_t inner = c.rings - 2;
        ASSERT_EQ(sphere->vertexCount(), uint32_t(inner * perRing + 2 * c.segments));
        const std::vector<float>& v = sphere->vertices();
        for (int32_t ring = 1; ring <= inner; ++ring) {
            for (int32_t k = 0; k < perRing; ++k) {
                const Expected e = ringVertex(c.segments, c.rings, ring, k);
                const float* got = &v[size_t((ring - 1) * perRing + k) * 8];
                EXPECT_NEAR(got[0], e.x, 1e-6);
                EXPECT_NEAR(got[1], e.y, 1e-6);
                EXPECT_NEAR(got[2], e.z, 1e-6);
                EXPECT_EQ(got[3], got[0]);
                EXPECT_EQ(got[4], got[1]);
                EXPECT_EQ(got[5], got[2]);
                EXPECT_NEAR(got[6], e.u, 1e-6) << "ring " << ring << " k " << k;
                EXPECT_NEAR(got[7], e.v, 1e-6) << "ring " << ring << " k " << k;
            }
        }
        for (int32_t pole = 0; pole < 2; ++pole) {
            for (int32_t k = 0; k < c.segments; ++k) {
                const float* got = &v[size_t(inner * perRing + pole * c.segments + k) * 8];
                EXPECT_EQ(got[0], 0);
                EXPECT_EQ(got[1], pole == 0 ? 1 : -1);
                EXPECT_EQ(got[2], 0);
                EXPECT_NEAR(got[6], (k + 0.5) / c.segments, 1e-6);
                EXPECT_EQ(got[7], pole == 0 ? 1 : 0);
            }
        }

        // Two triangles a quad between neighbouring rings, one a segment at each pole.
        const std::vector<uint32_t>& indices = sphere->indices();
        ASSERT_EQ(indices.size(), size_t(((inner - 1) * 2 + 2) * c.segments * 3));
        EXPECT_TRUE(sphere->isConsistent());
        std::set<uint32_t> used(indices.begin(), indices.end());
        EXPECT_EQ(used.size(), size_t(sphere->vertexCount()));
        // Every triangle faces outwards, and together they close the sphere: the signed volume
        // of the triangles over the origin approaches 4/3 pi from below.
        double volume = 0;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const float* a = &v[indices[t] * 8];
            const float* b = &v[indices[t + 1] * 8];
            const float* d = &v[indices[t + 2] * 8];
            const double n[3] = {(b[1] - a[1]) * (d[2] - a[2]) - (b[2] - a[2]) * (d[1] - a[1]),
                                 (b[2] - a[2]) * (d[0] - a[0]) - (b[0] - a[0]) * (d[2] - a[2]),
                                 (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0])};
            const double centre[3] = {a[0] + b[0] + d[0], a[1] + b[1] + d[1], a[2] + b[2] + d[2]};
            EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0) << "triangle " << t / 3;
            volume += (a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                       a[2] * (b[0] * d[1] - b[1] * d[0])) /
                      6;
        }
        EXPECT_GT(volume, 0);
        EXPECT_LT(volume, 4.0 / 3.0 * M_PI);
        const KGLBBox& box = sphere->boundingBox();
        EXPECT_EQ(box.y, -1);
        EXPECT_EQ(box.height, 2);
    }
}

TEST(KGLSphereModelTest, BandsComeFirstThenEachSegmentsTwoPoleTriangles) {
    // 8 segments, 5 rings: three inner rings of 9 vertices, the north pole's vertices from 27 on,
    // the south pole's from 35 on, the last ring from 18 on.
    KSmartPtr<KGLSphereModel> sphere = KGLSphereModel::sphereWithSlicesAndStacks(8, 5);
    const std::vector<uint32_t>& indices = sphere->indices();
    ASSERT_EQ(indices.size(), size_t((6 * 5 - 12) * 8));
    const std::vector<uint32_t> firstBand(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(firstBand, (std::vector<uint32_t>{0, 10, 1, 0, 9, 10}));
    const size_t poles = size_t(2 * 8 * 6);
    const std::vector<uint32_t> firstPoles(indices.begin() + long(poles), indices.begin() + long(poles) + 12);
    EXPECT_EQ(firstPoles, (std::vector<uint32_t>{27, 0, 1, 35, 19, 18, 28, 1, 2, 36, 20, 19}));
}

TEST(KGLSphereModelTest, SegmentCountsAndDerivedSpheres) {
    EXPECT_EQ(KGLSphereModel::sphereWithSegments(32)->vertexCount(), 30u * 33u + 64u);
    // Fewer than three segments or rings make no solid: they are raised to three.
    EXPECT_EQ(KGLSphereModel::sphereWithSegments(1)->vertexCount(), 1u * 4u + 6u);
    EXPECT_EQ(KGLSphereModel::sphereWithSegments(-5)->vertexCount(), 1u * 4u + 6u);

    KSmartPtr<KGLSphereModel> sphere = KGLSphereModel::sphereWithSegments(6);
    const std::vector<float> own = sphere->vertices();
    KSmartPtr<KGLModel> twelve = sphere->modelWithParameter(KNumber::numberWithInt(12));
    ASSERT_TRUE(kQueryClass<KGLSphereModel>(twelve));
    EXPECT_EQ(twelve->vertexCount(), 10u * 13u + 24u);
    EXPECT_EQ(sphere->vertices(), own);
    for (KSmartPtr<KObject> other :
         {KSmartPtr<KObject>(), KSmartPtr<KObject>(KString::stringWithUTF8String("twelve"))}) {
        KSmartPtr<KGLModel> made = sphere->modelWithParameter(other);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->vertexCount(), 30u * 33u + 64u);
    }
    EXPECT_TRUE(kQueryClass<KGLModel>(KSmartPtr<KObject>(sphere.get())));
    EXPECT_STREQ(sphere->className(), "KGLSphereModel");
}
