// The rotating render tree: tilt limits and the wrap of the turn, a one-finger pan turning the
// plane and the spin that runs on, two-finger pans scrolling as in the base, and its zoom.
#include "controls/KGLRotateRenderTree.h"

#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// With transactions off, setters take effect at once, so the tests can read values back without
// rendering a frame. The pivot starts at the middle of the 1000 x 800 content. The manager is shut
// down while the tree still exists, since members are destroyed only after the destructor's body.
struct RotateScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<KGLRotateRenderTree> tree = kNew<KGLRotateRenderTree>();
    RotateScene() {
        manager->setTransactionsEnabled(false);
        tree->setDefaultsFromRenderManager(manager);
        tree->setFrameNonatomic(KRect{0, 0, 400, 300});
        tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
        tree->setPivotNonatomic(KPoint{500, 400});
    }
    ~RotateScene() { manager->shutdown(); }
    // State 0 begins a gesture, 1 changes it and 2 ends it. The translation is the total since the
    // beginning, not the step since the last call.
    void pan(int32_t state, int64_t touches, KPoint translation, KPoint velocity) {
        tree->handleHiLevelEvent(KGLPanEvent::eventWithState(state, touches, KPoint{200, 150}, translation, velocity));
    }
};

}  // namespace

TEST(KGLRotateRenderTree, TiltStaysWithinItsLimitsAndTheTurnWraps) {
    RotateScene scene;
    KGLRotateRenderTree* tree = scene.tree;
    // Pi lies outside the tilt's limits, so the clamp belongs to the setter and does not touch the
    // initial value.
    EXPECT_FLOAT_EQ(tree->rotationX(), 3.1415927f) << "the default stays until the first set";
    EXPECT_TRUE(tree->isDrawIn3D());
    struct Case {
        int32_t key;
        float set, stored;
    };
    // The turn wraps by 2 pi: 7 becomes 7 - 6.283185 = 0.716815, and -1 becomes 5.283185. The tilt
    // is clamped instead, to about 55 degrees one way and 80 the other.
    for (const Case& c : {Case{KGLKeyRotationY, 7.0f, 0.716815f}, Case{KGLKeyRotationY, -1.0f, 5.283185f},
                          Case{KGLKeyRotationY, 3.0f, 3.0f}, Case{KGLKeyRotationX, 2.0f, 0.959915f},
                          Case{KGLKeyRotationX, -2.0f, -1.39624f}, Case{KGLKeyRotationX, 0.5f, 0.5f}}) {
        if (c.key == KGLKeyRotationY)
            tree->setRotationY(c.set);
        else
            tree->setRotationX(c.set);
        EXPECT_NEAR(c.key == KGLKeyRotationY ? tree->rotationY() : tree->rotationX(), c.stored, 1e-5) << c.set;
    }
    tree->setDrawIn3D(false);
    EXPECT_FALSE(tree->isDrawIn3D());
}

TEST(KGLRotateRenderTree, AOneFingerPanTurnsThePlaneAndTheSpinRunsOn) {
    RotateScene scene;
    KGLRotateRenderTree* tree = scene.tree;
    scene.pan(0, 1, KPoint{0, 0}, KPoint{0, 0});
    EXPECT_TRUE(tree->isInteracting());
    scene.pan(1, 1, KPoint{100, 0}, KPoint{1500, 0});
    // -100 x pi / 600, wrapped into 0 to 2 pi.
    EXPECT_NEAR(tree->rotationY(), 2 * 3.14159265 - 100 * 3.14159265 / 600, 1e-4);
    EXPECT_EQ(tree->pivotNonatomic().x, 500) << "a turning pan never moves the pivot";
    // Spin is kept in hundredths of a radian a second, so -300 is 3 radians a second.
    EXPECT_EQ(tree->spinVelocityNonatomic().y, -300) << "0.2 x 1500, with the turn's sign";
    scene.pan(2, 1, KPoint{100, 0}, KPoint{1500, 0});
    EXPECT_FALSE(tree->isInteracting());

    // 300 hundredths of a radian a second slow down at 600 a second: 0.5 s, about 0.75 radians.
    const float start = tree->rotationY();
    int frames = 0;
    // Each 0.001 s step takes 0.6 off the speed, so 300 lasts 500 steps. The cap makes a spin that
    // never reaches exactly 0 fail the count below instead of hanging.
    while (tree->spinVelocityNonatomic().y != 0 && frames < 1000) {
        tree->updateScrolling(KSize{0, 0}, 0.001f);
        ++frames;
    }
    EXPECT_NEAR(frames, 500, 2);
    // The turn goes from about 5.76 to 5.01 without crossing 0, so a plain difference measures it.
    EXPECT_NEAR(start - tree->rotationY(), 0.75, 0.01);
}

TEST(KGLRotateRenderTree, TwoFingerPansScrollWithVerticalMovementInvertedAndGentlerInertia) {
    RotateScene scene;
    KGLRotateRenderTree* tree = scene.tree;
    const float turn = tree->rotationY();
    scene.pan(0, 2, KPoint{0, 0}, KPoint{0, 0});
    scene.pan(1, 2, KPoint{20, 10}, KPoint{50, 100});
    EXPECT_EQ(tree->pivotNonatomic().x, 480);
    // The base adds the vertical translation to the pivot, which would give 410 here.
    EXPECT_EQ(tree->pivotNonatomic().y, 390) << "screen up is the plane's +z";
    EXPECT_EQ(tree->velocityNonatomic().x, -10) << "a fifth of the finger's velocity";
    EXPECT_EQ(tree->velocityNonatomic().y, -20);
    // A plain pan stays plain until it ends, even as one finger.
    scene.pan(1, 1, KPoint{40, 10}, KPoint{0, 0});
    // The touch count at the beginning decides between turning and scrolling for the whole
    // gesture. The pivot is 500 - 40, measured from where the gesture began.
    EXPECT_EQ(tree->pivotNonatomic().x, 460);
    scene.pan(2, 1, KPoint{40, 10}, KPoint{0, 0});
    EXPECT_EQ(tree->rotationY(), turn);

    // With drawing in 3-D off, one finger scrolls too.
    tree->setDrawIn3D(false);
    scene.pan(0, 1, KPoint{0, 0}, KPoint{0, 0});
    scene.pan(1, 1, KPoint{10, 0}, KPoint{0, 0});
    // The new gesture starts from the 460 that the last one left.
    EXPECT_EQ(tree->pivotNonatomic().x, 450);
    scene.pan(2, 1, KPoint{10, 0}, KPoint{0, 0});
}

TEST(KGLRotateRenderTree, ZoomNeverMovesThePivotAndABoxIsZoomedTo) {
    RotateScene scene;
    KGLRotateRenderTree* tree = scene.tree;
    tree->setPivotNonatomic(KPoint{20, 30});
    tree->setZoomScale(0.1f);
    EXPECT_FLOAT_EQ(tree->zoomScale(), 0.1f);
    // The base's setZoomScale would move a pivot this close to the edge inward.
    EXPECT_EQ(tree->pivotNonatomic().x, 20);
    tree->setZoomScale(100);
    EXPECT_EQ(tree->zoomScale(), 10);

    tree->setRotationX(0);
    tree->setRotationY(3.14159265f);
    KGLBBox box;
    // The arguments are an origin and an extent: x runs from 100 for 300 and z from 200 for 100,
    // so the centre is (250, 250) in x and z. The pivot's y holds the plane's z.
    box.initWithCoordinates(100, 0, 200, 300, 100, 100);
    tree->zoomToBoxAnimated(box, 0, 0);
    // The 400 and 200 are the box's x and z extents plus 100 each, and they are fitted to the
    // content's size, not the frame's. The smaller ratio wins, 2.5 over 4.
    EXPECT_FLOAT_EQ(tree->zoomScale(), 2.5f) << "min(1000 / 400, 800 / 200)";
    EXPECT_NEAR(tree->pivotNonatomic().x, 250, 1e-3);
    EXPECT_NEAR(tree->pivotNonatomic().y, 250, 1e-3);
    // The prepare pass builds the 3-D view without failing.
    tree->prepareTree(0);
}

TEST(KGLRotateRenderTree, JoiningARenderManagerSetsUpAWhiteDepthTestedCulledPass) {
    RotateScene scene;
    KGLRotateRenderTree* tree = scene.tree;
    KSmartPtr<KColor> clear = tree->clearColor();
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->red(), 255);
    EXPECT_EQ(clear->green(), 255);
    EXPECT_EQ(clear->blue(), 255);
    EXPECT_EQ(clear->alpha(), 255);
    EXPECT_TRUE(tree->usesDepthBuffer());
    EXPECT_TRUE(tree->depthWriteNonatomic());
    EXPECT_TRUE(tree->cullingEnabledNonatomic());
    // The depth bit joins whatever the tree clears already.
    tree->setClearFlags(1);
    // The scene has already joined once, so this second join shows that bit 2 is combined with the
    // 1 set just before: 1 | 2 = 3. A plain assignment would lose the caller's flag.
    tree->setDefaultsFromRenderManager(scene.manager);
    EXPECT_EQ(tree->clearFlagsNonatomic(), 3);
}
