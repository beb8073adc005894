// The scroll renderer on a render manager without a window: the layout it hands its delegate
// once a frame, the filtering it asks for at each scale, where each scale mode puts the content,
// the overscroll docks, edge auto-scroll and the gestures it passes on.
#include "VLGLDock.h"
#include "VLGLScrollRenderer.h"

#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double gNow = 9000.0;
double testClock() { return gNow; }

// Calls posted to the main thread, run when the test says so.
std::vector<KSmartPtr<KSelector>> gPosted;
void postToTest(KSelector* selector, bool) { gPosted.emplace_back(selector); }
void delayToTest(KSelector* selector, double) { gPosted.emplace_back(selector); }

struct Delegate : VLGLScrollRendererDelegate {
    std::vector<std::string> calls;
    std::vector<int32_t> filtering;
    std::vector<uint32_t> layouts;
    static std::string at(KPoint p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    void pointerMoved(KPoint p) override { calls.push_back("move " + at(p)); }
    void pointerButton(KPoint p, int32_t button, bool pressed, bool fromMouse) override {
        calls.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") + at(p) +
                        (fromMouse ? "" : " touch"));
    }
    void verticalWheel(KPoint p, double) override { calls.push_back("wheel " + at(p)); }
    void horizontalWheel(KPoint p, double) override { calls.push_back("hwheel " + at(p)); }
    void dragScrollingChanged(bool on) override { calls.push_back(on ? "drag on" : "drag off"); }
    void singleTap(KPoint p) override { calls.push_back("tap " + at(p)); }
    void twoFingerTap(KPoint p) override { calls.push_back("two-finger tap " + at(p)); }
    void doubleTap(KPoint p) override { calls.push_back("double tap " + at(p)); }
    void overscrollEdgeReleased(int32_t edge) override { calls.push_back("edge " + std::to_string(edge)); }
    void zoomScaleChanged(float) override { calls.push_back("zoom"); }
    void twoFingerPan(KGLPanEvent* e) override { calls.push_back("two-finger pan " + std::to_string(e->state)); }
    void tabletPoint(KGLTabletPointEvent* e) override { calls.push_back("pen " + at(e->location())); }
    void tabletProximity(KGLTabletProximityEvent* e) override { calls.push_back("proximity " + at(e->location())); }
    void setLayerFilteringMode(int32_t mode) override { filtering.push_back(mode); }
    void layoutForFlags(const KRect&, uint32_t flags) override { layouts.push_back(flags); }
};

// A 1920 x 1080 desktop in a 1000 x 500 view at scale 1, changes taken at once, frames 0 s apart
// so that nothing moves by itself.
struct Scene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<VLGLScrollRenderer> tree = kNew<VLGLScrollRenderer>();
    Delegate delegate;
    KMainThreadPerformHook previousPerform = mainThreadPerformHook();
    KMainThreadDelayedHook previousDelayed = mainThreadDelayedHook();
    explicit Scene(KRect frame = KRect{0, 0, 1000, 500}) {
        kglSetClock(testClock);
        setMainThreadHooks(postToTest, delayToTest);
        manager->setTransactionsEnabled(false);
        tree->setDefaultsFromRenderManager(manager);
        tree->setContentRectNonatomic(KRect{0, 0, 1920, 1080});
        tree->setFrameNonatomic(frame);
        tree->setPivotNonatomic(KPoint{960, 540});
        tree->delegate = &delegate;
        manager->addRenderTree(tree);
    }
    ~Scene() {
        runPosted();
        manager->shutdown();
        setMainThreadHooks(previousPerform, previousDelayed);
        kglSetClock(nullptr);
    }
    void frame() {
        manager->layoutAndCommit();
        manager->setNeedsDisplay(true);
        manager->renderFrame();
    }
    void runPosted() {
        std::vector<KSmartPtr<KSelector>> posted;
        posted.swap(gPosted);
        for (const KSmartPtr<KSelector>& selector : posted)
            selector->perform();
    }
    void giveDocksPictures(int64_t size) {
        std::vector<uint32_t> pixels(size_t(size * size), 0xFFFFFFFFu);
        KSmartPtr<KBitmap> bitmap =
            KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, size, size, size * 4, false, pixels.data(), true);
        for (int i = 0; i < 4; ++i)
            tree->dock(i)->setTextureNonatomic(bitmap);
    }
};

KSmartPtr<KObject> intNumber(int32_t value) { return KSmartPtr<KObject>(KNumber::numberWithInt(value).get()); }

}  // namespace

TEST(VLGLScrollRendererModes, AFreshTreeWatchesAndStartsAtScaleOne) {
    KSmartPtr<VLGLScrollRenderer> tree = kNew<VLGLScrollRenderer>();
    EXPECT_EQ(tree->minimumZoomScaleNonatomic(), 1.0f);
    EXPECT_EQ(tree->zoomScaleNonatomic(), 1.0f);
    EXPECT_TRUE(tree->observeMode);
    EXPECT_TRUE(tree->isAtFitScale());  // no fit stored yet
    EXPECT_FALSE(tree->pixelSnapping);
}

// The delegate gets the gathered bits once a frame; after the first delivery 0x1000 comes in
// every frame with whatever was asked for since.
TEST(VLGLScrollRendererModes, LayoutRequestsReachTheDelegateOnceAFrame) {
    Scene scene;
    auto& layouts = scene.delegate.layouts;
    scene.frame();
    scene.frame();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0], 0x13FFu);  // the frame change
    EXPECT_EQ(layouts[1], 0x1000u);
    struct Case {
        const char* what;
        void (*ask)(VLGLScrollRenderer*);
        uint32_t delivered;
    } cases[] = {
        {"zoom fixed, even null", [](VLGLScrollRenderer* t) { t->setValueForKey(nullptr, VLGLKeyZoomFixed); }, 0x1001},
        {"focus, even null", [](VLGLScrollRenderer* t) { t->setValueForKey(nullptr, VLGLKeyFocusRequest); }, 0x1800},
        {"a request", [](VLGLScrollRenderer* t) { t->requestLayout(0x4000); }, 0x5000},
        {"a frame change",
         [](VLGLScrollRenderer* t) {
             t->setFrameNonatomic(KRect{0, 0, 900, 500});
         },
         0x13FF},
        {"an extended frame change",
         [](VLGLScrollRenderer* t) {
             t->setExtendedLayoutFlags(true);
             t->setFrameNonatomic(KRect{0, 0, 1000, 500});
         },
         0x33FF},
    };
    for (const Case& c : cases) {
        c.ask(scene.tree);
        scene.frame();
        EXPECT_EQ(layouts.back(), c.delivered) << c.what;
    }
}

TEST(VLGLScrollRendererModes, AnArmedOverscrollEdgeStaysUntilItIsCleared) {
    Scene scene;
    scene.tree->setValueForKey(intNumber(VLGLEdgeLeft), VLGLKeyOverscrollEdge);
    scene.tree->setValueForKey(intNumber(VLGLEdgeRight), VLGLKeyOverscrollEdge);
    EXPECT_EQ(scene.tree->overscrollEdge(), VLGLEdgeLeft);
    scene.tree->clearOverscrollEdge();
    scene.tree->setValueForKey(intNumber(VLGLEdgeRight), VLGLKeyOverscrollEdge);
    EXPECT_EQ(scene.tree->overscrollEdge(), VLGLEdgeRight);
}

// Point sampling exactly where texels land on whole points.
TEST(VLGLScrollRendererModes, TheLayersArePointSampledOnlyAtScalesOneAndTwo) {
    Scene scene;
    scene.tree->setZoomLimitsNonatomic(0.1f, 10);
    const std::pair<float, int32_t> cases[] = {{1.0f, 0}, {2.0f, 0}, {1.5f, 1}, {1.0000001f, 1}, {0.5f, 1}};
    for (auto [scale, mode] : cases) {
        scene.tree->resetZoomScale(scale);
        scene.frame();
        ASSERT_FALSE(scene.delegate.filtering.empty());
        EXPECT_EQ(scene.delegate.filtering.back(), mode) << scale;
    }
}

// Where the content's corners land in the frame (y up) for each mode.
TEST(VLGLScrollRendererModes, EachScaleModePlacesTheContentInTheFrame) {
    auto place = [](const KMatrix& m, double x, double y) {
        KVector v = KVector::vectorWithComponents(float(x), float(y), 0, 1);
        m.transformVector(v);
        return KPoint{double(v.x), double(v.y)};
    };
    // Mode 3 at scale 1: the content's top-left corner at the frame's, whatever the pivot.
    for (KPoint pivot : {KPoint{400, 300}, KPoint{0, 0}, KPoint{777, 12}}) {
        const KMatrix m = VLGLScrollRenderer::contentTransform(KRect{0, 0, 1000, 600}, KRect{0, 0, 1000, 600},
                                                               KRect{0, 0, 800, 600}, pivot, 1, 3, true);
        const KPoint topLeft = place(m, 0, 600);
        EXPECT_EQ(topLeft.x, 0);
        EXPECT_EQ(topLeft.y, 600);
    }
    // Mode 2 stretches each axis to the frame.
    const KMatrix stretch = VLGLScrollRenderer::contentTransform(KRect{0, 0, 1600, 900}, KRect{0, 0, 1600, 900},
                                                                 KRect{0, 0, 1280, 1024}, KPoint{640, 512}, 1, 2, true);
    const KPoint o = place(stretch, 0, 0), u = place(stretch, 1, 1);
    EXPECT_FLOAT_EQ(float(u.x - o.x), 1.25f);
    EXPECT_FLOAT_EQ(float(u.y - o.y), 0.87890625f);
    EXPECT_EQ(place(stretch, 1280, 1024).x, 1600);
    EXPECT_EQ(place(stretch, 1280, 1024).y, 900);
    // Modes 0 and 1: the pivot at the view's centre, scaled about it.
    for (int32_t mode : {0, 1}) {
        const KMatrix zoom = VLGLScrollRenderer::contentTransform(
            KRect{0, 0, 960, 540}, KRect{0, 0, 960, 540}, KRect{0, 0, 1920, 1080}, KPoint{960, 540}, 0.5f, mode, true);
        EXPECT_EQ(place(zoom, 960, 540).x, 480);
        EXPECT_EQ(place(zoom, 0, 1080).y, 540);
    }
    // Unrounded while moving: the pivot's fraction shows.
    const KMatrix moving = VLGLScrollRenderer::contentTransform(
        KRect{0, 0, 100, 100}, KRect{0, 0, 100, 100}, KRect{0, 0, 400, 400}, KPoint{100.25, 100}, 1, 0, false);
    EXPECT_FLOAT_EQ(float(place(moving, 100, 100).x), 49.75f);
    // Any other mode: unscaled at the frame's origin.
    const KMatrix other = VLGLScrollRenderer::contentTransform(KRect{10, 20, 100, 100}, KRect{0, 0, 100, 100},
                                                               KRect{0, 0, 400, 400}, KPoint{3, 3}, 2, 7, true);
    EXPECT_EQ(place(other, 5, 5).x, 15);
    EXPECT_EQ(place(other, 5, 5).y, 25);
}

TEST(VLGLScrollRendererModes, ADockSlidesTowardsItsTargetHeldToItsSize) {
    Scene scene;
    scene.giveDocksPictures(40);
    VLGLDock* dock = scene.tree->dock(0);
    struct Case {
        KPoint asked, target;
        bool pastHalf;
    } cases[] = {
        {{30, 0}, {30, 0}, true}, {{20, 0}, {20, 0}, false}, {{-100, 0}, {-40, 0}, true}, {{0, 21}, {0, 21}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(dock->setTargetOffset(c.asked), c.pastHalf) << c.asked.x << "," << c.asked.y;
        EXPECT_EQ(dock->targetOffset().x, c.target.x);
        EXPECT_EQ(dock->targetOffset().y, c.target.y);
    }
    // 40 points in a quarter of a second: 2.67 points a frame at 60 frames a second, the last
    // part snapped.
    dock->setTargetOffset(KPoint{10, 0});
    dock->currentOffset = KPoint{0, 0};
    KSmartPtr<KGLPrepareInfo> info =
        KGLPrepareInfo::prepareInfoWithMatrices(KMatrix(), KMatrix(), KMatrix(), KRect{0, 0, 100, 100},
                                                KRect{0, 0, 100, 100}, 1.0f / 60, 1, false, false, 0, 0);
    dock->prepare(info);
    EXPECT_NEAR(dock->currentOffset.x, 40.0 * 4 / 60, 1e-4);
    EXPECT_TRUE(info->needsAnotherFrame);
    for (int i = 0; i < 2; ++i)
        dock->prepare(info);
    EXPECT_NEAR(dock->currentOffset.x, 40.0 * 4 * 3 / 60, 1e-4);
    dock->prepare(info);
    EXPECT_EQ(dock->currentOffset.x, 10);  // not past the target
    EXPECT_FALSE(dock->containsPoint(KPoint{0, 0}));
}

// The content pulled beyond an edge (in view points, past a 20-point dead zone) moves that dock;
// once it is more than half out, the edge is armed.
TEST(VLGLScrollRendererModes, PullingBeyondAnEdgeSlidesItsDockInAndArmsTheEdge) {
    Scene scene;
    scene.giveDocksPictures(40);
    // A pan holds the content where it is pulled.
    scene.tree->setValueForKey(KNumber::numberWithBool(true), KGLKeyInteracting);
    struct Case {
        KPoint pivot;
        int dock;
        KPoint target;
        int32_t edge;
    } cases[] = {
        {{480, 540}, 0, {0, 0}, 0},    // 20 points: nothing
        {{479, 540}, 0, {1, 0}, 0},    // 21 points
        {{475, 225}, 0, {5, 0}, 0},    // 25 left and 25 below: left wins a tie
        {{500, 224}, 2, {0, 6}, 0},    // below only
        {{1441, 540}, 1, {-1, 0}, 0},  // right
        {{960, 860}, 3, {0, -10}, 0},  // top
        {{450, 540}, 0, {30, 0}, VLGLEdgeLeft},
    };
    for (const Case& c : cases) {
        scene.tree->clearOverscrollEdge();
        scene.tree->setPivotNonatomic(c.pivot);
        scene.frame();
        for (int i = 0; i < 4; ++i) {
            const KPoint want = i == c.dock ? c.target : KPoint{0, 0};
            EXPECT_EQ(scene.tree->dock(i)->targetOffset().x, want.x) << c.pivot.x << "," << c.pivot.y << " dock " << i;
            EXPECT_EQ(scene.tree->dock(i)->targetOffset().y, want.y) << c.pivot.x << "," << c.pivot.y << " dock " << i;
        }
        EXPECT_EQ(scene.tree->overscrollEdge(), c.edge) << c.pivot.x << "," << c.pivot.y;
    }
    // In observe mode the docks are hidden.
    scene.tree->setObserveMode(true);
    EXPECT_FALSE(scene.tree->dock(0)->isVisible());
    scene.tree->setObserveMode(false);
    EXPECT_TRUE(scene.tree->dock(3)->isVisible());
}

// The docks sit just outside each edge of the frame, centred along it.
TEST(VLGLScrollRendererModes, TheDocksAreFramedJustOutsideTheEdges) {
    Scene scene;
    scene.giveDocksPictures(40);
    scene.tree->setFrameNonatomic(KRect{0, 0, 1000, 500});
    const KRect want[4] = {{-40, 230, 40, 40}, {1000, 230, 40, 40}, {480, -40, 40, 40}, {480, 500, 40, 40}};
    for (int i = 0; i < 4; ++i) {
        const KRect got = scene.tree->dock(i)->frameNonatomic();
        EXPECT_EQ(got.x, want[i].x) << i;
        EXPECT_EQ(got.y, want[i].y) << i;
        EXPECT_EQ(got.width, 40) << i;
    }
}

// Speeds in view points a frame (x, y) by where the pointer rests, at zoom 1.
TEST(VLGLScrollRendererModes, ThePointerNearAnEdgeGivesTheAutoScrollSpeed) {
    struct Case {
        KRect frame;
        KPoint pointer;
        KPoint velocity;
        uint8_t zones;
    } cases[] = {
        {{0, 0, 800, 600}, {30, 200}, {15, 0}, 4},
        {{0, 0, 800, 600}, {0, 200}, {30, 0}, 4},
        {{0, 0, 800, 600}, {60, 200}, {0, 0}, 4},
        {{0, 0, 800, 600}, {400, 300}, {0, 0}, 0},
        {{0, 0, 800, 600}, {790, 15}, {-25, -22.5}, 9},
        {{0, 0, 800, 600}, {400, 570}, {0, 15}, 2},
        // In all four zones the top and the right win.
        {{0, 0, 100, 100}, {50, 50}, {-5, 5}, 15},
    };
    for (const Case& c : cases) {
        Scene scene(c.frame);
        scene.tree->setValueForKey(KGLNPointValue::valueWith(c.pointer), VLGLKeyPointerPosition);
        scene.tree->updateEdgeScrollVelocity();
        EXPECT_FLOAT_EQ(float(scene.tree->edgeScrollVelocity().x), float(c.velocity.x)) << c.pointer.x;
        EXPECT_FLOAT_EQ(float(scene.tree->edgeScrollVelocity().y), float(c.velocity.y)) << c.pointer.y;
        EXPECT_EQ(scene.tree->edgeZones(), c.zones) << c.pointer.x << "," << c.pointer.y;
    }
}

// A move stays to be measured until the next speed update, also when the same spot is written
// again before it (a mouse move and a tablet event at one place within a frame).
TEST(VLGLScrollRendererModes, ARepeatedPointerSpotKeepsTheMoveForTheNextSpeedUpdate) {
    Scene scene(KRect{0, 0, 800, 600});
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{30, 200}), VLGLKeyPointerPosition);
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{30, 200}), VLGLKeyPointerPosition);
    scene.tree->updateEdgeScrollVelocity();
    EXPECT_FLOAT_EQ(float(scene.tree->edgeScrollVelocity().x), 15);
    EXPECT_EQ(scene.tree->edgeZones(), 4);
    // Out of the zones, then the same spot written again: still measured.
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{400, 300}), VLGLKeyPointerPosition);
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{400, 300}), VLGLKeyPointerPosition);
    scene.tree->updateEdgeScrollVelocity();
    EXPECT_EQ(scene.tree->edgeZones(), 0);
    EXPECT_EQ(scene.tree->edgeScrollVelocity().x, 0);
}

// Resting near the left edge scrolls left every frame and moves the remote pointer with the
// content; a pointer that came in inside a zone waits until it has left the zones once.
TEST(VLGLScrollRendererModes, EdgeAutoScrollMovesTheViewWhileThePointerRests) {
    Scene scene(KRect{0, 0, 800, 600});
    auto rest = [&](KPoint at) {
        scene.tree->setValueForKey(KGLNPointValue::valueWith(at), VLGLKeyPointerPosition);
        scene.frame();
    };
    scene.tree->setEdgeScrollEnabled(true);
    scene.tree->setPointerInside(true);
    rest(KPoint{30, 300});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 945);
    EXPECT_TRUE(scene.tree->interactingNonatomic());
    scene.frame();
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 930);
    scene.runPosted();
    EXPECT_EQ(scene.delegate.calls.back(), "move 30,300");
    // Come in again within the same zone: it waits.
    scene.tree->setPointerJustEntered(true);
    rest(KPoint{20, 300});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 930);
    EXPECT_FALSE(scene.tree->interactingNonatomic());
    // Out of the zones and back in: it goes on.
    rest(KPoint{400, 300});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 930);
    rest(KPoint{30, 300});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 915);
    // A pan suspends it until the pan ends.
    scene.tree->panBegan();
    scene.frame();
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 915);
    // At the content's edge there is nothing left to scroll.
    scene.tree->panEnded();
    scene.tree->setPivotNonatomic(KPoint{400, 540});
    rest(KPoint{10, 300});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 400);
    EXPECT_EQ(scene.tree->edgeScrollVelocity().x, 0);
}

// A frame that scrolled at the edge asks for the next one, and the frames asked for carry the
// view to the desktop's edge while the pointer rests, with nothing else asking; there the asking
// stops.
TEST(VLGLScrollRendererModes, AnEdgeScrollAsksForEveryNextFrameUntilTheDesktopsEdge) {
    Scene scene(KRect{0, 0, 800, 600});
    scene.tree->setEdgeScrollEnabled(true);
    scene.tree->setPointerInside(true);
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{30, 300}), VLGLKeyPointerPosition);
    scene.frame();
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 945);
    EXPECT_TRUE(scene.manager->needsDisplay()) << "the frame that scrolled asked for no other";
    int frames = 0;
    while (scene.manager->needsDisplay() && frames < 200) {
        scene.manager->layoutAndCommit();
        scene.manager->renderFrame();
        ++frames;
    }
    // 945 down to 400 (half the view: the desktop's left edge at the view's) at 15 a frame.
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 400);
    EXPECT_LT(frames, 200) << "still asking at the desktop's edge";
}

// A view still coasting back from beyond an edge (as after the window grew smaller) holds the
// step back; the frame that ends the coast asks for no other by itself, yet the pointer resting
// in a zone scrolls on once the coast is over, with only the frames asked for.
TEST(VLGLScrollRendererModes, APointerRestingAtAnEdgeScrollsOnceTheCoastEnds) {
    Scene scene(KRect{0, 0, 800, 600});
    scene.tree->setEdgeScrollEnabled(true);
    scene.tree->setPointerInside(true);
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{400, 300}), VLGLKeyPointerPosition);
    // Beyond the desktop's left edge (the pivot's least is half the view, 400): it bounces back.
    scene.tree->setPivotNonatomic(KPoint{250, 540});
    for (int i = 0; i < 3; ++i) {
        gNow += 1.0 / 60;
        scene.frame();
    }
    ASSERT_GT(scene.tree->pivotNonatomic().x, 250);
    ASSERT_LT(scene.tree->pivotNonatomic().x, 400);
    // The pointer comes to rest in the right zone while the view coasts.
    scene.tree->setValueForKey(KGLNPointValue::valueWith(KPoint{790, 300}), VLGLKeyPointerPosition);
    int frames = 0;
    while (scene.manager->needsDisplay() && frames < 1000) {
        gNow += 1.0 / 60;
        scene.manager->layoutAndCommit();
        scene.manager->renderFrame();
        ++frames;
    }
    // The desktop's right edge at the view's: 1920 - 400.
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 1520) << "after " << frames << " frames";
    EXPECT_LT(frames, 1000) << "still asking at the desktop's edge";
    EXPECT_FALSE(scene.tree->interactingNonatomic());
}

TEST(VLGLScrollRendererModes, PanSpeedsAreCutBelowFiftyAndHeldToThreeThousand) {
    Scene scene;
    scene.tree->panBegan();
    scene.tree->panChanged(KPoint{1, 1}, KPoint{20, -5000});
    // The base keeps the speed in content terms: x negated, y as given.
    EXPECT_EQ(scene.tree->velocityNonatomic().x, 0);
    EXPECT_EQ(scene.tree->velocityNonatomic().y, -3000);
}

TEST(VLGLScrollRendererModes, GesturesReachTheDelegateAsTheyShould) {
    Scene scene;
    auto& calls = scene.delegate.calls;
    auto send = [&](KSmartPtr<KGLHiLevelEvent> event) { scene.tree->handleHiLevelEvent(event); };
    // Two fingers never scroll here: the whole pan goes to the delegate.
    send(KGLPanEvent::eventWithState(KGLEventBegan, 2, KPoint{10, 10}, KPoint{0, 0}, KPoint{0, 0}));
    send(KGLPanEvent::eventWithState(KGLEventChanged, 2, KPoint{10, 10}, KPoint{300, 0}, KPoint{0, 0}));
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 960);
    EXPECT_EQ(calls, std::vector<std::string>({"two-finger pan 0", "two-finger pan 1"}));
    calls.clear();
    // Taps by fingers and count; one while a pan runs is dropped.
    send(KGLTapEvent::eventWithLocation(1, 1, KPoint{5, 6}));
    send(KGLTapEvent::eventWithLocation(1, 2, KPoint{5, 6}));
    send(KGLTapEvent::eventWithLocation(2, 1, KPoint{5, 6}));
    send(KGLTapEvent::eventWithLocation(3, 1, KPoint{5, 6}));
    scene.tree->panBegan();
    send(KGLTapEvent::eventWithLocation(1, 1, KPoint{7, 7}));
    scene.tree->panEnded();
    EXPECT_EQ(calls, std::vector<std::string>({"tap 5,6", "double tap 5,6", "two-finger tap 5,6"}));
    calls.clear();
    // A one-finger pan scrolls, also in observe mode, and reports the edge at its end.
    send(KGLPanEvent::eventWithState(KGLEventBegan, 1, KPoint{500, 250}, KPoint{0, 0}, KPoint{0, 0}));
    send(KGLPanEvent::eventWithState(KGLEventChanged, 1, KPoint{500, 250}, KPoint{100, 0}, KPoint{0, 0}));
    send(KGLPanEvent::eventWithState(KGLEventEnded, 1, KPoint{500, 250}, KPoint{100, 0}, KPoint{0, 0}));
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 860);
    EXPECT_EQ(calls, std::vector<std::string>({"edge 0"}));
    calls.clear();
    // A long press with a move: left press, moves and left release, not from the mouse; while it
    // drags, pans are ignored.
    send(KGLLongPressEvent::eventWithState(KGLEventBegan, 1, KPoint{20, 30}));
    send(KGLLongPressEvent::eventWithState(KGLEventChanged, 1, KPoint{25, 35}));
    send(KGLPanEvent::eventWithState(KGLEventBegan, 1, KPoint{25, 35}, KPoint{0, 0}, KPoint{0, 0}));
    send(KGLLongPressEvent::eventWithState(KGLEventEnded, 1, KPoint{26, 36}));
    EXPECT_EQ(calls, std::vector<std::string>({"button 1 down 20,30 touch", "move 25,35", "button 1 up 26,36 touch"}));
    EXPECT_FALSE(scene.tree->interactingNonatomic());
    calls.clear();
    // Pressed hard: a right click at once.
    send(KGLLongPressEvent::eventWithState(KGLEventBegan, 1, KPoint{1, 2}, 0.9f, 1.0f));
    send(KGLLongPressEvent::eventWithState(KGLEventChanged, 1, KPoint{3, 4}, 0.9f, 1.0f));
    send(KGLLongPressEvent::eventWithState(KGLEventEnded, 1, KPoint{3, 4}, 0.9f, 1.0f));
    EXPECT_EQ(calls, std::vector<std::string>({"button 3 down 1,2 touch", "button 3 up 1,2 touch"}));
    calls.clear();
    // Tablet samples go whole to the delegate, observe mode or not.
    KGLTabletPointRecord pen;
    pen.x = 40;
    pen.y = 50;
    scene.tree->handleTabletEvent(KGLTabletPointEvent::eventWithTabletEvent(pen));
    KGLTabletProximityRecord near;
    near.x = 41;
    near.y = 51;
    scene.tree->handleTabletEvent(KGLTabletProximityEvent::eventWithTabletEvent(near));
    EXPECT_EQ(calls, std::vector<std::string>({"pen 40,50", "proximity 41,51"}));
    EXPECT_EQ(scene.tree->pointerPosition().x, 41);
}

// The wheel zooms about the pointer while scrolling is external or in drag-scroll mode, else
// it goes to the delegate, horizontal and vertical alike.
TEST(VLGLScrollRendererModes, TheWheelScrollsTheRemoteOrZoomsTheView) {
    Scene scene;
    scene.tree->setZoomLimitsNonatomic(1, 4);
    auto& calls = scene.delegate.calls;
    scene.tree->handleMouseEvent(KGLMouseEvent::horizontalWheelEventWithLocation(KPoint{3, 4}, 1));
    EXPECT_EQ(calls, std::vector<std::string>({"hwheel 3,4"}));
    calls.clear();
    scene.tree->beginExternalScrolling();
    scene.tree->handleMouseEvent(KGLMouseEvent::verticalWheelEventWithLocation(KPoint{500, 250}, 4));
    EXPECT_FLOAT_EQ(scene.tree->zoomScale(), 1.2f);
    EXPECT_EQ(calls, std::vector<std::string>({"zoom"}));
    scene.tree->endExternalScrolling();
    EXPECT_FALSE(scene.tree->isExternalScrolling());
}

// With an anchor from before a frame change, a layout brings the pivot back to it while the
// remote cursor's row lies within half a view (plus 5) of it; without one nothing moves.
TEST(VLGLScrollRendererModes, AFrameAnchorKeepsTheCursorsRowInView) {
    Scene scene;
    const KRect rect{0, 0, 1000, 500};
    scene.tree->setPivotNonatomic(KPoint{700, 300});
    scene.tree->keepPivotDuringLayout(rect, KIntPoint{0, 540});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 700);
    EXPECT_EQ(scene.tree->pivotNonatomic().y, 300);

    scene.tree->setPivotNonatomic(KPoint{960, 540});
    scene.tree->beginFrameAnchor(false);
    scene.tree->setFrameNonatomic(rect);  // no animation: from = to, progress 1
    struct Case {
        int64_t cursorY;
        KPoint pivot;
    } cases[] = {
        {540, {960, 540}},  // the cursor's row is the anchor's: back to it
        {300, {960, 540}},  // 240 rows away, within 255
        {0, {700, 300}},    // 540 rows away: the pivot stays
    };
    for (const Case& c : cases) {
        scene.tree->setPivotNonatomic(KPoint{700, 300});
        scene.tree->keepPivotDuringLayout(rect, KIntPoint{0, c.cursorY});
        EXPECT_EQ(scene.tree->pivotNonatomic().x, c.pivot.x) << c.cursorY;
        EXPECT_EQ(scene.tree->pivotNonatomic().y, c.pivot.y) << c.cursorY;
    }
    // Held inside the content for the rectangle.
    scene.tree->setPivotNonatomic(KPoint{100, 100});
    scene.tree->keepPivotDuringLayout(rect, KIntPoint{0, 0});
    EXPECT_EQ(scene.tree->pivotNonatomic().x, 500);
    EXPECT_EQ(scene.tree->pivotNonatomic().y, 250);
}
