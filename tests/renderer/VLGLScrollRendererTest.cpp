// The scroll renderer on a render manager without a window, stepped by the test's clock: focus
// moves the view so that the remote cursor is in view (at once and animated), the virtual cursor
// follows trackpad pans in whole remote pixels, and the mouse reaches the delegate or pans and
// zooms the view.
#include "VLGLScrollRenderer.h"

#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double gNow = 5000.0;
double testClock() { return gNow; }

// Everything the delegate was told, one line a call.
struct RecordingDelegate : VLGLScrollRendererDelegate {
    std::vector<std::string> calls;
    static std::string at(KPoint p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    void pointerMoved(KPoint p) override { calls.push_back("move " + at(p)); }
    void pointerButton(KPoint p, int32_t button, bool pressed, bool fromMouse) override {
        calls.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") + at(p) +
                        (fromMouse ? "" : " touch"));
    }
    void verticalWheel(KPoint p, double delta) override {
        calls.push_back("wheel " + at(p) + " " + std::to_string(int(delta)));
    }
    void horizontalWheel(KPoint p, double) override { calls.push_back("hwheel " + at(p)); }
    void zoomScaleChanged(float) override { calls.push_back("zoom"); }
    void dragScrollingChanged(bool dragging) override { calls.push_back(dragging ? "drag on" : "drag off"); }
    void singleTap(KPoint p) override { calls.push_back("tap " + at(p)); }
    void twoFingerTap(KPoint p) override { calls.push_back("two-finger tap " + at(p)); }
    void doubleTap(KPoint p) override { calls.push_back("double tap " + at(p)); }
    void overscrollEdgeReleased(int32_t edge) override { calls.push_back("edge " + std::to_string(edge)); }
    void twoFingerPan(KGLPanEvent* event) override {
        calls.push_back("two-finger pan " + std::to_string(event->state));
    }
    void tabletPoint(KGLTabletPointEvent* event) override { calls.push_back("pen " + at(event->location())); }
    void tabletProximity(KGLTabletProximityEvent* event) override {
        calls.push_back("proximity " + at(event->location()));
    }
    void setLayerFilteringMode(int32_t mode) override { filtering.push_back(mode); }
    void layoutForFlags(const KRect&, uint32_t flags) override { layouts.push_back(flags); }
    std::vector<int32_t> filtering;
    std::vector<uint32_t> layouts;
};

// A 1920 x 1080 desktop in a 1000 x 500 view at scale 1.
struct ScrollScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<VLGLScrollRenderer> tree = kNew<VLGLScrollRenderer>();
    RecordingDelegate delegate;
    explicit ScrollScene(bool transactions = false) {
        manager->setTransactionsEnabled(transactions);
        tree->setDefaultsFromRenderManager(manager);
        tree->setFrameNonatomic(KRect{0, 0, 1000, 500});
        tree->setContentRectNonatomic(KRect{0, 0, 1920, 1080});
        tree->setPivotNonatomic(KPoint{960, 540});
        tree->delegate = &delegate;
        manager->addRenderTree(tree);
    }
    ~ScrollScene() { manager->shutdown(); }
    void frame(double seconds) {
        manager->layoutAndCommit();
        gNow += seconds;
        manager->setNeedsDisplay(true);
        manager->renderFrame();
    }
};

}  // namespace

TEST(VLGLScrollRenderer, FocusCentresTheRemotePointAsFarAsTheDesktopAllows) {
    struct Case {
        KIntPoint remote;
        KPoint cursor, pivot;
    } cases[] = {
        {{0, 0}, {0, 1080}, {500, 830}},         // top-left corner at the view's top-left
        {{960, 540}, {960, 540}, {960, 540}},    // centred
        {{1919, 1079}, {1919, 1}, {1420, 250}},  // bottom-right corner
        {{-30, 5000}, {0, 0}, {500, 250}},       // outside: held inside the desktop
    };
    for (const Case& c : cases) {
        ScrollScene scene;
        scene.tree->focusOnPoint(c.remote);
        EXPECT_EQ(scene.tree->virtualCursor().x, c.cursor.x) << c.remote.x;
        EXPECT_EQ(scene.tree->virtualCursor().y, c.cursor.y) << c.remote.x;
        EXPECT_EQ(scene.tree->pivotNonatomic().x, c.pivot.x) << c.remote.x;
        EXPECT_EQ(scene.tree->pivotNonatomic().y, c.pivot.y) << c.remote.x;
    }
}

// A request through the transactions raises the focus layout bit; with a duration the pivot then
// moves along the power curve t^0.5 (half the way after a quarter of the time) and a second focus
// re-targets the running scroll.
TEST(VLGLScrollRenderer, AFocusRequestAnimatesThePivotAndASecondOneRetargetsIt) {
    kglSetClock(testClock);
    ScrollScene scene(true);
    scene.frame(0);
    scene.tree->focusOnCursor(false, 0.4f);
    scene.frame(0);
    ASSERT_FALSE(scene.delegate.layouts.empty());
    EXPECT_TRUE(scene.delegate.layouts.back() & VLGLLayoutFocus);
    EXPECT_FLOAT_EQ(scene.tree->focusDuration(), 0.4f);
    scene.tree->layoutFlags = 0;
    scene.tree->focusOnPoint(KIntPoint{0, 0});  // target (500, 830) from (960, 540)
    EXPECT_EQ(scene.tree->focusDuration(), 0);
    scene.frame(0);
    scene.frame(0.1);
    EXPECT_NEAR(scene.tree->pivotNonatomic().x, 960 - 460 * 0.5, 2);
    EXPECT_NEAR(scene.tree->pivotNonatomic().y, 540 + 290 * 0.5, 2);
    // Re-targeted to the bottom-right corner (1420, 250): it goes on from where it is.
    const KPoint midway = scene.tree->pivotNonatomic();
    scene.tree->focusOnCursor(false, 0.4f);
    scene.frame(0);
    scene.tree->focusOnPoint(KIntPoint{1919, 1079});
    scene.frame(0);
    EXPECT_NEAR(scene.tree->pivotNonatomic().x, midway.x, 2);
    EXPECT_NEAR(scene.tree->pivotNonatomic().y, midway.y, 2);
    for (int i = 0; i < 30; ++i)
        scene.frame(0.05);
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 1420);
    EXPECT_EQ(scene.tree->pivotNonatomic().y, 250);
    kglSetClock(nullptr);
}

TEST(VLGLScrollRenderer, TrackpadPansMoveTheVirtualCursorInWholePixels) {
    ScrollScene scene;
    scene.tree->focusOnPoint(KIntPoint{100, 540});
    scene.tree->setTrackpadMode(true);
    EXPECT_TRUE(scene.tree->isTrackpadMode());
    EXPECT_FALSE(scene.tree->bounces());
    auto pan = [&](int32_t state, KPoint t, KPoint v) {
        scene.tree->handleHiLevelEvent(KGLPanEvent::eventWithState(state, 1, KPoint{0, 0}, t, v));
    };
    pan(0, {0, 0}, {0, 0});
    pan(1, {0.8, 0}, {0, 0});
    EXPECT_EQ(scene.tree->virtualCursor().x, 100);
    pan(1, {1.6, 0}, {0, 0});
    EXPECT_EQ(scene.tree->virtualCursor().x, 101);
    // Downwards on the screen: content y decreases; at 2500 points/s the step is four times longer.
    pan(1, {1.6, 10}, {0, 2500});
    EXPECT_EQ(scene.tree->virtualCursor().y, 540 - 40);
    pan(2, {1.6, 10}, {0, 0});
    ASSERT_GE(scene.delegate.calls.size(), 2u);
    EXPECT_EQ(scene.delegate.calls[scene.delegate.calls.size() - 2], "move 101,500");
    EXPECT_EQ(scene.delegate.calls.back(), "edge 0");
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 500);  // held at the left edge
    EXPECT_EQ(scene.tree->pivotNonatomic().y, 500);
}

TEST(VLGLScrollRenderer, TheTrackpadAccelerationTable) {
    const std::pair<float, float> cases[] = {{0, 1},    {99, 1},      {100, 1.5f}, {-300, 2}, {999, 2.5f},
                                             {1000, 3}, {2499, 3.5f}, {2500, 4},   {9000, 4}};
    for (auto [velocity, factor] : cases)
        EXPECT_EQ(VLGLScrollRenderer::trackpadAcceleration(velocity), factor) << velocity;
}

TEST(VLGLScrollRenderer, TheMouseReachesTheDelegateOrPansAndZoomsInDragScrollMode) {
    ScrollScene scene;
    auto& calls = scene.delegate.calls;
    // Observe mode: only the wheel passes.
    scene.tree->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{10, 20}));
    scene.tree->handleMouseEvent(KGLMouseEvent::verticalWheelEventWithLocation(KPoint{10, 20}, 3));
    EXPECT_EQ(calls, std::vector<std::string>({"wheel 10,20 3"}));
    calls.clear();
    scene.tree->observeMode = false;
    scene.tree->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{30, 40}));
    scene.tree->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(3, true, KPoint{30, 40}));
    scene.tree->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(6, true, KPoint{30, 40}));
    EXPECT_EQ(calls, std::vector<std::string>({"move 30,40", "button 3 down 30,40"}));
    EXPECT_EQ(scene.tree->pointerPosition().x, 30);
    calls.clear();

    // Drag-scroll: the content follows the held pointer (100 points left and up), the wheel zooms.
    scene.tree->setDragScrollMode(true);
    scene.tree->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{500, 250}));
    scene.tree->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{400, 350}));
    scene.tree->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{400, 350}));
    // Every left release reports the overscroll edge, none here.
    EXPECT_EQ(calls, std::vector<std::string>({"drag on", "drag off", "edge 0"}));
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 1060);
    EXPECT_EQ(scene.tree->pivotNonatomic().y, 440);
    scene.tree->handleMouseEvent(KGLMouseEvent::verticalWheelEventWithLocation(KPoint{500, 250}, 10));
    EXPECT_FLOAT_EQ(scene.tree->zoomScale(), 1.5f);
    EXPECT_EQ(calls.back(), "zoom");
}
