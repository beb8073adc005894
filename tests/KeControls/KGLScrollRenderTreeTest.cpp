// The scroll render tree's physics, zoom and gestures, stepped by the scene graph's own clock
// (a clock of the test's, kglSetClock) through the render manager's frames or by its update with
// a given time step: a fling's positions frame by frame, bounces at the edges, elastic zoom and
// zoom around a point; the scroll transform and the scroll bars' layout and fades.
#include "controls/KGLScrollRenderTree.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"
#include "scene/KVector.h"

#include <gtest/gtest.h>

#include <cmath>

K_CLASS_STATICS(TestScrollTree);

// The base is never made on its own; a subclass that adds nothing.
class TestScrollTree : public KInherits<KGLScrollRenderTree, TestScrollTree_statics::typeNameVal> {};

namespace {

double gNow = 1000.0;
double testClock() { return gNow; }

constexpr float kFrame = 1.0f / 60.0f;

// A tree on a render manager whose changes apply at once.
struct ScrollScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<TestScrollTree> tree = kNew<TestScrollTree>();
    explicit ScrollScene(bool transactions = false) {
        manager->setTransactionsEnabled(transactions);
        tree->setDefaultsFromRenderManager(manager);
    }
    ~ScrollScene() { manager->shutdown(); }
};

// Where a content point is drawn, in the tree's coordinates.
KPoint drawnAt(KGLScrollRenderTree* tree, KPoint content) {
    KVector v = KVector::vectorWithComponents(float(content.x), float(content.y), 0, 1);
    tree->scrollMatrixNonatomic().transformVector(v);
    return KPoint{v.x, v.y};
}

void prepareOnce(KGLScrollRenderTree* tree, float dt = 0) { tree->prepareTree(dt); }

// A bar image of the size, in pixels.
KSmartPtr<KBitmap> barImage(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0xffffffffu);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

}  // namespace

TEST(KGLScrollRenderTree, AnEmptyContentTakesTheFrameAndLaterFramesLeaveItAlone) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    EXPECT_EQ(tree->contentRectNonatomic().width, 200);
    EXPECT_EQ(tree->pivotNonatomic().x, 100);
    EXPECT_EQ(tree->pivotNonatomic().y, 50);
    tree->setFrameNonatomic(KRect{0, 0, 400, 300});
    EXPECT_EQ(tree->contentRectNonatomic().width, 200);
    EXPECT_EQ(tree->pivotNonatomic().x, 100);
    // Defaults.
    EXPECT_EQ(tree->zoomScale(), 1.0f);
    EXPECT_FLOAT_EQ(tree->valueForKey36(), 0.1f);
    EXPECT_EQ(tree->valueForKey37(), 10.0f);
    EXPECT_TRUE(tree->bounces());
    EXPECT_TRUE(tree->bouncesZoom());
    EXPECT_FALSE(tree->hasZoomAnchor());
    EXPECT_EQ(tree->scrollBarMargins().left, 5);
}

TEST(KGLScrollRenderTree, ThePivotIsDrawnAtTheCentreForEveryZoom) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
    tree->setPivotNonatomic(KPoint{300, 400});
    for (float zoom : {1.0f, 2.0f, 0.5f, 3.0f}) {
        tree->setZoomScaleNonatomic(zoom);
        prepareOnce(tree);
        const KPoint centre = drawnAt(tree, KPoint{300, 400});
        EXPECT_NEAR(centre.x, 100, 1e-4) << zoom;
        EXPECT_NEAR(centre.y, 50, 1e-4) << zoom;
        const KPoint right = drawnAt(tree, KPoint{310, 400});
        EXPECT_NEAR(right.x - centre.x, 10 * zoom, 1e-4) << zoom;
    }
    // Without pixel snapping and with inertia running, the pivot is used unrounded; once settled
    // it is rounded again.
    tree->pixelSnapping = false;
    tree->setZoomScaleNonatomic(1);
    tree->setPivotNonatomic(KPoint{300.4, 400});
    tree->setValueForKey(KGLNPointValue::valueWith(KPoint{600, 0}), KGLKeyVelocity);
    prepareOnce(tree, kFrame);
    EXPECT_FALSE(tree->settledNonatomic());
    EXPECT_NEAR(drawnAt(tree, tree->pivotNonatomic()).x, 100, 1e-3);
    tree->setValueForKey(nullptr, KGLKeyVelocity);
    prepareOnce(tree, kFrame);
    EXPECT_TRUE(tree->settledNonatomic());
    const double pivotX = tree->pivotNonatomic().x;
    EXPECT_NEAR(drawnAt(tree, KPoint{std::round(pivotX), 400}).x, 100, 1e-4);
}

// A fling: a pan ends with velocity 100 at scale 1; the render manager's frames, one every 1/60 s
// on the test's clock, carry the pivot on and slow it down by 0.9 a frame.
TEST(KGLScrollRenderTree, AFlingDecaysFrameByFrameOnTheSceneClock) {
    kglSetClock(testClock);
    for (bool snapping : {false, true}) {
        ScrollScene scene(true);
        KGLScrollRenderTree* tree = scene.tree;
        tree->pixelSnapping = snapping;
        tree->setFrameNonatomic(KRect{0, 0, 200, 100});
        tree->setContentRectNonatomic(KRect{0, 0, 100000, 100});
        tree->setPivotNonatomic(KPoint{50000, 50});
        scene.manager->addRenderTree(tree);
        scene.manager->layoutAndCommit();
        scene.manager->renderFrame();

        tree->handleHiLevelEvent(KGLPanEvent::eventWithState(0, 1, KPoint{0, 0}, KPoint{0, 0}, KPoint{0, 0}));
        tree->handleHiLevelEvent(KGLPanEvent::eventWithState(1, 1, KPoint{0, 0}, KPoint{-30, 0}, KPoint{-100, 0}));
        tree->handleHiLevelEvent(KGLPanEvent::eventWithState(2, 1, KPoint{0, 0}, KPoint{-30, 0}, KPoint{0, 0}));
        EXPECT_EQ(tree->pivotNonatomic().x, 50000) << "nothing applies before the next frame";

        // The frame that applies the pan (pivot 50030, velocity 100) runs the first step.
        double expected = 50030, velocity = 100;
        int stoppedAt = 0;
        for (int frame = 1; frame <= 60 && stoppedAt == 0; ++frame) {
            gNow += kFrame;
            scene.manager->layoutAndCommit();
            scene.manager->renderFrame();
            velocity *= double(0.9f);
            const double step = double(kFrame) * velocity;
            expected += step;
            EXPECT_NEAR(tree->pivotNonatomic().x, expected, 1e-6) << "frame " << frame;
            if (frame == 1) {
                EXPECT_NEAR(step, 1.5, 1e-6);
                EXPECT_NEAR(tree->velocityNonatomic().x, 90, 1e-4);
            }
            if (tree->velocityNonatomic().x == 0)
                stoppedAt = frame;
        }
        EXPECT_EQ(stoppedAt, snapping ? 5 : 44) << (snapping ? "the step falls to 1" : "the velocity falls to 1");
        // Settled: the next frame asks for nothing more.
        EXPECT_TRUE(tree->settledNonatomic());
        EXPECT_FALSE(tree->prepareTree(kFrame));
    }
    kglSetClock(nullptr);
}

TEST(KGLScrollRenderTree, EdgesBounceBackOrClampAndSmallContentIsCentred) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
    // 100 past the right edge: the allowed range ends at 1000 - 100 = 900.
    tree->setPivotNonatomic(KPoint{1000, 400});
    EXPECT_TRUE(tree->updateScrolling(KSize{200, 100}, 0.01f));
    EXPECT_NEAR(tree->pivotNonatomic().x, 1000 - 6.666 * 100 * 0.01, 1e-3) << "666.6 units/s at first";
    // Close to the edge the base speed (0.0130208 x 1000 a second) holds.
    tree->setPivotNonatomic(KPoint{900.001, 400});
    tree->updateScrolling(KSize{200, 100}, 1e-5f);
    EXPECT_NEAR(tree->pivotNonatomic().x, 900.001 - 13.0208 * 1e-5, 1e-7);
    for (int i = 0; i < 100 && tree->updateScrolling(KSize{200, 100}, kFrame); ++i) {}
    EXPECT_EQ(tree->pivotNonatomic().x, 900);
    EXPECT_FALSE(tree->updateScrolling(KSize{200, 100}, kFrame)) << "back inside: nothing moves";

    // Without bounces: put back in the same update, and no edge movement reported.
    tree->setBounces(false);
    tree->setPivotNonatomic(KPoint{-50, 400});
    EXPECT_FALSE(tree->updateScrolling(KSize{200, 100}, kFrame));
    EXPECT_EQ(tree->pivotNonatomic().x, 100);

    // Content narrower than the view is centred: at once without bounces ...
    tree->setContentRectNonatomic(KRect{0, 0, 150, 800});
    tree->setPivotNonatomic(KPoint{10, 400});
    tree->updateScrolling(KSize{200, 100}, kFrame);
    EXPECT_EQ(tree->pivotNonatomic().x, 75);
    // ... at the bounce-back speed with them.
    tree->setBounces(true);
    tree->setPivotNonatomic(KPoint{10, 400});
    EXPECT_TRUE(tree->updateScrolling(KSize{200, 100}, kFrame));
    EXPECT_GT(tree->pivotNonatomic().x, 10);
    EXPECT_LT(tree->pivotNonatomic().x, 75);
}

TEST(KGLScrollRenderTree, APanPastTheEdgeFollowsHalfWayWithBouncesAndStopsWithout) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
    tree->setPivotNonatomic(KPoint{150, 400});
    // A finger moving 150 to the right: the pivot would go to 0; the edge is at 100.
    tree->panBegan();
    EXPECT_TRUE(tree->isInteracting());
    EXPECT_TRUE(tree->updateScrolling(KSize{200, 100}, kFrame)) << "nothing but frames while panning";
    tree->panChanged(KPoint{150, 0}, KPoint{0, 0});
    EXPECT_EQ(tree->pivotNonatomic().x, 50) << "half way between the finger and the edge";
    tree->panEnded();
    tree->setBounces(false);
    tree->setPivotNonatomic(KPoint{150, 400});
    tree->panBegan();
    tree->panChanged(KPoint{150, -20}, KPoint{40, 30});
    EXPECT_EQ(tree->pivotNonatomic().x, 100);
    EXPECT_EQ(tree->pivotNonatomic().y, 380) << "screen down is content up";
    EXPECT_EQ(tree->velocityNonatomic().x, -40);
    EXPECT_EQ(tree->velocityNonatomic().y, 30);
    tree->panEnded();

    // A change without a begin does nothing.
    tree->panChanged(KPoint{500, 0}, KPoint{0, 0});
    EXPECT_EQ(tree->pivotNonatomic().x, 100);

    // Both pan-always flags cleared and content no larger than the tree: the translation is
    // ignored and the velocity is zero.
    tree->horizontalPanAlways = tree->verticalPanAlways = false;
    tree->setContentRectNonatomic(KRect{0, 0, 200, 100});
    tree->setPivotNonatomic(KPoint{100, 50});
    tree->panBegan();
    tree->panChanged(KPoint{30, 30}, KPoint{10, 10});
    EXPECT_EQ(tree->pivotNonatomic().x, 100);
    EXPECT_EQ(tree->pivotNonatomic().y, 50);
    EXPECT_EQ(tree->velocityNonatomic().x, 0);
}

TEST(KGLScrollRenderTree, ZoomLimitsAreElasticDuringAPinchAndReturnAfterIt) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
    tree->setPivotNonatomic(KPoint{500, 400});
    tree->setMinimumZoomScale(0.5f);
    tree->setMaximumZoomScale(4);
    tree->zoomBegan();
    EXPECT_TRUE(tree->isZooming());
    tree->zoomChanged(0.25f, 0);
    EXPECT_FLOAT_EQ(tree->zoomScale(), 0.375f) << "(0.5 x minimum + minimum) / 2";
    tree->zoomChanged(0.01f, 0);
    EXPECT_FLOAT_EQ(tree->zoomScale(), 0.255f) << "half the excess, at least minimum / 3";
    tree->zoomChanged(100, 0);
    EXPECT_EQ(tree->zoomScale(), 12) << "never above maximum x 3";
    tree->zoomChanged(0.25f, 0);
    tree->zoomEnded();
    // Back to the minimum by (1 + 10 dt) a frame: two frames, then it is there.
    float expected = 0.375f;
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(tree->updateScrolling(KSize{200, 100}, kFrame));
        expected = std::min(expected + expected * 10 * kFrame, 0.5f);
        EXPECT_FLOAT_EQ(tree->zoomScale(), expected) << frame;
    }
    EXPECT_EQ(tree->zoomScale(), 0.5f);
    EXPECT_FALSE(tree->updateScrolling(KSize{200, 100}, kFrame));

    // Above the maximum it shrinks back as well.
    tree->setZoomScaleNonatomic(8);
    tree->updateScrolling(KSize{200, 100}, kFrame);
    EXPECT_FLOAT_EQ(tree->zoomScale(), 8 - 8 * 10 * kFrame);

    // Without elastic zoom the gesture stops at the limits.
    tree->setBouncesZoom(false);
    tree->setZoomScaleNonatomic(1);
    tree->zoomBegan();
    tree->zoomChanged(10, 0);
    EXPECT_EQ(tree->zoomScale(), 4);
    tree->zoomChanged(0.1f, 0);
    EXPECT_EQ(tree->zoomScale(), 0.5f);
    tree->zoomEnded();
}

// Zoom around a point: the content point under the anchor stays where it is on the screen, for a
// direct change of the scale and through the elastic return after a pinch.
TEST(KGLScrollRenderTree, ZoomAroundAPointKeepsItsContentPointInPlace) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
    tree->setPivotNonatomic(KPoint{500, 400});
    prepareOnce(tree);
    // The tree's point (150, 75) shows content (550, 425).
    tree->setZoomAnchorAtPoint(KPoint{150, 75});
    ASSERT_TRUE(tree->hasZoomAnchor());
    EXPECT_EQ(tree->zoomAnchor().x, 550);
    EXPECT_EQ(tree->zoomAnchor().y, 425);
    for (float zoom : {2.0f, 4.0f, 1.5f}) {
        tree->setZoomScaleNonatomic(zoom);
        prepareOnce(tree);
        // Within the pixel snapping of the pivot (half a unit, magnified).
        const KPoint shown = drawnAt(tree, KPoint{550, 425});
        EXPECT_NEAR(shown.x, 150, 0.51 * zoom) << zoom;
        EXPECT_NEAR(shown.y, 75, 0.51 * zoom) << zoom;
    }

    // After a pinch below the minimum, the scale returns about the anchor.
    tree->setMinimumZoomScale(1);
    tree->zoomBegan();
    tree->zoomChanged(0.5f / 1.5f, 0);
    tree->zoomEnded();
    for (int frame = 0; frame < 40; ++frame)
        prepareOnce(tree, kFrame);
    EXPECT_EQ(tree->zoomScale(), 1.0f);
    const KPoint shown = drawnAt(tree, KPoint{550, 425});
    EXPECT_NEAR(shown.x, 150, 0.51);
    EXPECT_NEAR(shown.y, 75, 0.51);

    // An anchor outside the content clears it; a null value clears only its x.
    tree->setZoomAnchorAtPoint(KPoint{-100000, 75});
    EXPECT_FALSE(tree->hasZoomAnchor());
    tree->setValueForKey(KGLNPointValue::valueWith(KPoint{3, 7}), KGLKeyZoomAnchor);
    tree->setValueForKey(nullptr, KGLKeyZoomAnchor);
    EXPECT_EQ(tree->zoomAnchor().x, -1);
    EXPECT_EQ(tree->zoomAnchor().y, 7);
}

TEST(KGLScrollRenderTree, SetZoomScaleKeepsThePivotInsideAndTheScaleWithinItsLimits) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 800});
    tree->setPivotNonatomic(KPoint{20, 400});
    tree->setZoomScale(2);
    EXPECT_EQ(tree->zoomScale(), 2);
    EXPECT_EQ(tree->pivotNonatomic().x, 50) << "half the view at scale 2 from the edge";
    tree->setZoomScale(50);
    EXPECT_EQ(tree->zoomScale(), 10);
    // Null for the scale gives 0, which must not fail.
    tree->setValueForKey(nullptr, KGLKeyZoomScale);
    tree->updateScrolling(KSize{200, 100}, kFrame);
}

TEST(KGLScrollRenderTree, OtherHighLevelEventsStopAtTheTree) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    KSmartPtr<KGLHiLevelEvent> events[] = {
        KSmartPtr<KGLHiLevelEvent>(KGLTapEvent::eventWithLocation(1, 1, KPoint{10, 10}).get()),
        KSmartPtr<KGLHiLevelEvent>(KGLHoverEvent::eventWithState(1, KPoint{10, 10}).get()),
        KSmartPtr<KGLHiLevelEvent>(KGLLongPressEvent::eventWithState(0, 1, KPoint{10, 10}).get())};
    for (KGLHiLevelEvent* event : events) {
        tree->handleHiLevelEvent(event);
        EXPECT_FALSE(event->passedOn) << event->className();
    }
    EXPECT_EQ(tree->pivotNonatomic().x, 100);
}

TEST(KGLScrollRenderTree, ScrollBarsShareTheInsetFrameAndPlaceTheirKnobs) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 500});
    tree->setPivotNonatomic(KPoint{100, 250});
    KSmartPtr<KBitmap> image = barImage(12, 12);
    tree->setHorizontalScrollBarImage(image);
    KGLScrollBar* horizontal = tree->horizontalScrollBar();
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FALSE(horizontal->vertical);
    EXPECT_EQ(horizontal->alphaNonatomic(), 0);
    const KRect barFrame = horizontal->frameNonatomic();
    EXPECT_EQ(barFrame.x, 5);
    EXPECT_EQ(barFrame.y, 5);
    EXPECT_EQ(barFrame.width, 190);
    EXPECT_EQ(barFrame.height, 90);

    // Alone, the track is the whole bar: at the left edge the knob starts at 0 and is
    // 190 x 200 / 1000 = 38 long.
    tree->layoutScrollBar(horizontal, false, 0);
    EXPECT_NEAR(horizontal->knobPositionNonatomic(), 0, 1e-4);
    EXPECT_NEAR(horizontal->knobLengthNonatomic(), 38, 1e-4);
    // At the right edge it ends at the track's end.
    tree->setPivotNonatomic(KPoint{900, 250});
    tree->layoutScrollBar(horizontal, false, 0);
    EXPECT_NEAR(horizontal->knobPositionNonatomic() + horizontal->knobLengthNonatomic(), 190, 1e-3);
    // 20 past the right edge: pinned at the end and shortened by twice the overshoot
    // (20 content units are 190 / 1000 x 20 = 3.8 of track).
    tree->setPivotNonatomic(KPoint{920, 250});
    tree->layoutScrollBar(horizontal, false, 0);
    EXPECT_NEAR(horizontal->knobLengthNonatomic(), 38 - 2 * 3.8, 1e-3);
    EXPECT_NEAR(horizontal->knobPositionNonatomic() + horizontal->knobLengthNonatomic(), 190, 1e-3);
    // Far past it, never shorter than the image.
    tree->setPivotNonatomic(KPoint{5000, 250});
    tree->layoutScrollBar(horizontal, false, 0);
    EXPECT_NEAR(horizontal->knobLengthNonatomic(), 12, 1e-4);

    // With both: the vertical track starts above the horizontal bar (at its image width) and the
    // horizontal track is shortened by the vertical bar's image height.
    tree->setVerticalScrollBarImage(image);
    KGLScrollBar* vertical = tree->verticalScrollBar();
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->vertical);
    tree->setPivotNonatomic(KPoint{100, 50});
    tree->layoutScrollBar(vertical, false, 12);
    EXPECT_NEAR(vertical->knobPositionNonatomic(), 12, 1e-4);
    EXPECT_NEAR(vertical->knobLengthNonatomic(), (90 - 12) * 100.0 / 500.0, 1e-4);
    tree->layoutScrollBar(horizontal, false, 12);
    EXPECT_NEAR(horizontal->knobLengthNonatomic(), (190 - 12) * 200.0 / 1000.0, 1e-4);

    // Content scale 2: lengths in pixels, the minimum half the image in points.
    tree->setContentScaleNonatomic(2);
    tree->layoutScrollBar(horizontal, false, 0);
    EXPECT_NEAR(horizontal->knobLengthNonatomic(), 2 * 38, 1e-3);
}

// The knob's start comes from the pivot's offset and the scrollable extent, each rounded to
// single precision before they divide; worked out in double precision throughout it lands a
// float step or two away for these pivots.
TEST(KGLScrollRenderTree, TheKnobStartDividesSinglePrecisionOffsetAndExtent) {
    ScrollScene scene;
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 300, 100});
    tree->setHorizontalScrollBarImage(barImage(12, 12));
    KGLScrollBar* bar = tree->horizontalScrollBar();
    ASSERT_NE(bar, nullptr);
    const float track = 190;
    const float length = float(190.0 * 200.0 / 300.0);
    for (const double pivotX : {104.3, 156.3}) {
        tree->setPivotNonatomic(KPoint{pivotX, 50});
        tree->layoutScrollBar(bar, false, 0);
        const float offset = float(pivotX - 100);
        const float room = float(300.0 - 200.0);
        EXPECT_EQ(bar->knobLengthNonatomic(), length) << pivotX;
        EXPECT_EQ(bar->knobPositionNonatomic(), offset / room * (track - length)) << pivotX;
    }
}

TEST(KGLScrollRenderTree, BarsFadeInWhileInteractingAndOutWhenMovementStops) {
    kglSetClock(testClock);
    ScrollScene scene(true);
    KGLScrollRenderTree* tree = scene.tree;
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    tree->setContentRectNonatomic(KRect{0, 0, 1000, 500});
    tree->setPivotNonatomic(KPoint{500, 250});
    KSmartPtr<KBitmap> image = barImage(12, 12);
    tree->setHorizontalScrollBarImage(image);
    KGLScrollBar* bar = tree->horizontalScrollBar();
    scene.manager->addRenderTree(tree);
    auto frame = [&] {
        scene.manager->layoutAndCommit();
        gNow += 0.05;
        scene.manager->setNeedsDisplay(true);
        scene.manager->renderFrame();
    };
    frame();
    EXPECT_EQ(bar->alphaNonatomic(), 0);
    // A zoom gesture does not show the bars.
    tree->zoomBegan();
    frame();
    frame();
    EXPECT_EQ(bar->alphaNonatomic(), 0);
    tree->zoomEnded();
    frame();
    tree->panBegan();
    bool between = false;
    for (int i = 0; i < 4; ++i) {
        frame();
        between = between || (bar->alphaNonatomic() > 0 && bar->alphaNonatomic() < 1);
    }
    EXPECT_EQ(bar->alphaNonatomic(), 1) << "faded in over 0.1 s";
    EXPECT_TRUE(between) << "the bar fades in rather than appearing at once";
    tree->panEnded();
    between = false;
    for (int i = 0; i < 14; ++i) {
        frame();
        between = between || (bar->alphaNonatomic() > 0 && bar->alphaNonatomic() < 1);
    }
    EXPECT_EQ(bar->alphaNonatomic(), 0) << "faded out over 0.5 s";
    EXPECT_TRUE(between) << "the bar fades out rather than vanishing at once";

    // At the minimum zoom the bars do not show, even with content larger than the view.
    tree->setMinimumZoomScale(1);
    tree->panBegan();
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(bar->alphaNonatomic(), 0);
    tree->panEnded();
    kglSetClock(nullptr);
}
