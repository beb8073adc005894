// Projections pinned to their origins through a prepare pass of their tree: hidden without
// content or reports, clipping at the visible rectangle, rounding, the directed kind's angle, and
// origins that outlive their projection.
#include "SceneTestSupport.h"

#include "scene/KGLPrepareInfo.h"
#include "scene/KGLProjection.h"

#include <cmath>

using namespace scenetest;

namespace {

class KGLProjectionTest : public SceneFixture {
protected:
    // An orthographic tree of 200 x 100 whose scene units are viewport units.
    void SetUp() override {
        SceneFixture::SetUp();
        tree = addTree();
        tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    }
    KSmartPtr<KGLProjectionOrigin> placeOrigin(KGLProjectionOrigin* origin, float x, float y) {
        KMatrix at;
        at.initWithTranslation(x, y, 0);
        origin->setTransformNonatomic(at);
        tree->addSubObjectNonatomic(origin);
        return KSmartPtr<KGLProjectionOrigin>(origin);
    }
    void pass() { tree->prepareTree(0); }

    KSmartPtr<KGLRenderTree> tree;
};

}  // namespace

TEST_F(KGLProjectionTest, AProjectionFollowsItsOriginAndRounds) {
    KSmartPtr<KGLProjection> projection = node<KGLProjection>();
    tree->addSubObjectNonatomic(projection);
    placeOrigin(projection->origin(), 10.5f, 20.4f);
    pass();
    EXPECT_FALSE(projection->isEffectivelyVisibleNonatomic()) << "no content, never shown";

    projection->addSubObjectNonatomic(node());
    pass();
    EXPECT_TRUE(projection->isEffectivelyVisibleNonatomic());
    EXPECT_FLOAT_EQ(projection->transformNonatomic().m[12], 11.0f);
    EXPECT_FLOAT_EQ(projection->transformNonatomic().m[13], 20.0f);
    projection->roundingFlags = 0;
    pass();
    EXPECT_NEAR(projection->transformNonatomic().m[12], 10.5f, 1e-4);
    EXPECT_NEAR(projection->transformNonatomic().m[13], 20.4f, 1e-4);
}

TEST_F(KGLProjectionTest, ClippedOriginsReportOnlyInsideTheVisibleRectangle) {
    KSmartPtr<KGLProjection> projection = node<KGLProjection>();
    projection->addSubObjectNonatomic(node());
    tree->addSubObjectNonatomic(projection);
    KSmartPtr<KGLProjectionOrigin> origin = placeOrigin(projection->origin(), 200.00005f, 50);
    origin->clipToVisibleRect = true;
    pass();
    EXPECT_TRUE(projection->isEffectivelyVisibleNonatomic()) << "within the tolerance";
    KMatrix out;
    out.initWithTranslation(200.01f, 50, 0);
    origin->setTransformNonatomic(out);
    pass();
    EXPECT_FALSE(projection->isEffectivelyVisibleNonatomic());
}

TEST_F(KGLProjectionTest, DirectedProjectionsTurnTowardsTheirThirdOrigin) {
    KSmartPtr<KGLDirectedProjection> directed = node<KGLDirectedProjection>();
    directed->addSubObjectNonatomic(node());
    tree->addSubObjectNonatomic(directed);
    placeOrigin(directed->origin(), 50, 50);
    placeOrigin(directed->origin1(), 0, 0);
    placeOrigin(directed->origin2(), 10, 0);
    pass();
    ASSERT_TRUE(directed->isEffectivelyVisibleNonatomic());
    EXPECT_NEAR(directed->transformNonatomic().m[0], 1.0f, 1e-6) << "angle 0";
    EXPECT_FLOAT_EQ(directed->transformNonatomic().m[12], 50.0f);

    KMatrix up;
    up.initWithTranslation(0, 10, 0);
    directed->origin2()->setTransformNonatomic(up);
    pass();
    KMatrix expected;
    expected.initWithRotationZ(float(-M_PI / 2));
    EXPECT_NEAR(directed->transformNonatomic().m[1], expected.m[1], 1e-6);
    EXPECT_NEAR(directed->transformNonatomic().m[4], expected.m[4], 1e-6);

    directed->origin2()->setVisibleNonatomic(false);  // no report from origin 2
    pass();
    EXPECT_FALSE(directed->isEffectivelyVisibleNonatomic());

    directed->origin2()->setVisibleNonatomic(true);
    directed->origin2()->setTransformNonatomic(KMatrix());  // on origin 1's point: no direction
    pass();
    EXPECT_FALSE(directed->isEffectivelyVisibleNonatomic());
}

TEST_F(KGLProjectionTest, AnOriginThatOutlivesItsProjectionReportsToNobody) {
    KSmartPtr<KGLProjectionOrigin> origin;
    {
        KSmartPtr<KGLProjection> projection = node<KGLProjection>();
        projection->addSubObjectNonatomic(node());
        origin = projection->origin();
        // A new manager gives it a new origin; the old one stays in the scene with its listener.
        projection->setRenderManager(manager);
        EXPECT_NE(projection->origin(), origin.get());
        EXPECT_EQ(origin->listenerCount(), 1u);
    }
    EXPECT_EQ(origin->listenerCount(), 0u);
    placeOrigin(origin, 5, 5);
    pass();  // would call into the freed projection
}
