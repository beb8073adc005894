// The in-session toolbar on a render manager without a window, stepped by the test's clock: it
// fades in and out, pins, tells its observers, lays itself and its handle out at the top of the
// area, and its handle reports hovers, clicks and sideways drags.
#include "VLGLToolbar.h"

#include "controls/KGLBar.h"
#include "core/KSelector.h"
#include "imaging/KBitmap.h"
#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLLayouters.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double gNow = 9000.0;
double testClock() { return gNow; }

KSmartPtr<KBitmap> solidBitmap(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0xFF0000FFu);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

K_CLASS_STATICS(ToolbarLog);

// Every observer call, one word a call.
class ToolbarLog : public KInherits<KObject, ToolbarLog_statics::typeNameVal> {
public:
    void state() { calls.push_back("state"); }
    void entered() { calls.push_back("entered"); }
    void left() { calls.push_back("left"); }
    void clicked() { calls.push_back("clicked"); }
    void dragBegan() { calls.push_back("drag began"); }
    void dragEnded() { calls.push_back("drag ended"); }
    std::string joined() {
        std::string out;
        for (const std::string& call : calls)
            out += (out.empty() ? "" : ", ") + call;
        calls.clear();
        return out;
    }
    std::vector<std::string> calls;
};

// A toolbar with one 120 x 30 control in a queue layouter, and a 40 x 10 handle, in a tree.
struct ToolbarScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    KSmartPtr<VLGLToolbar> toolbar = kNew<VLGLToolbar>();
    KSmartPtr<KGLSprite> control = kNew<KGLSprite>();
    KSmartPtr<ToolbarLog> log = kNew<ToolbarLog>();
    ToolbarScene() {
        kglSetClock(testClock);
        tree->setDefaultsFromRenderManager(manager);
        tree->setFrameNonatomic(KRect{0, 0, 400, 300});
        manager->addRenderTree(tree);
        toolbar->setDefaultsFromRenderManager(manager);
        KSmartPtr<KGLLayouterQueue> queue = kNew<KGLLayouterQueue>();
        queue->leftMargin = 6;
        queue->rightMargin = 4;
        toolbar->setLayouter(queue);
        control->setDefaultsFromRenderManager(manager);
        control->setFrameNonatomic(KRect{0, 0, 120, 30});
        toolbar->addSubObjectNonatomic(control);
        toolbar->handle()->setTextureNonatomic(solidBitmap(40, 10));
        tree->addSubObjectNonatomic(toolbar->handle());
        tree->addSubObjectNonatomic(toolbar);
        toolbar->stateObservers.push_back(kSelector(log.get(), &ToolbarLog::state));
        toolbar->handleHoverEnteredObservers.push_back(kSelector(log.get(), &ToolbarLog::entered));
        toolbar->handleHoverLeftObservers.push_back(kSelector(log.get(), &ToolbarLog::left));
        toolbar->handleClickedObservers.push_back(kSelector(log.get(), &ToolbarLog::clicked));
        toolbar->handleDragBeganObservers.push_back(kSelector(log.get(), &ToolbarLog::dragBegan));
        toolbar->handleDragEndedObservers.push_back(kSelector(log.get(), &ToolbarLog::dragEnded));
        frame(0);
    }
    ~ToolbarScene() {
        manager->shutdown();
        kglSetClock(nullptr);
    }
    void frame(double seconds) {
        manager->layoutAndCommit();
        gNow += seconds;
        manager->setNeedsDisplay(true);
        manager->renderFrame();
    }
    void settle() {
        for (int i = 0; i < 10; ++i)
            frame(0.1);
    }
    void mouse(int32_t button, bool pressed, KPoint at) {
        toolbar->handle()->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(button, pressed, at));
    }
    void move(KPoint at) { toolbar->handle()->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(at)); }
};

}  // namespace

TEST(VLGLToolbar, ShowHideAndPinFadeTheToolbarSwapTheHandleAndTellTheObservers) {
    ToolbarScene scene;
    VLGLToolbar* toolbar = scene.toolbar;
    VLGLToolbarHandler* handle = toolbar->handle();
    EXPECT_TRUE(toolbar->isShown());
    EXPECT_FALSE(toolbar->isPinned());
    EXPECT_FALSE(handle->isVisible());

    // Shown already: no fade, but the observers hear of it.
    toolbar->show(0.25);
    EXPECT_FALSE(toolbar->isAnimatingKey(KGLKeyAlpha));
    EXPECT_EQ(scene.log->joined(), "state");

    // A fade that waits for its delay, then runs for its duration.
    toolbar->hide(0.4, 0.5);
    EXPECT_EQ(scene.log->joined(), "state");
    EXPECT_FALSE(toolbar->isShown());
    EXPECT_TRUE(handle->isVisible());
    // At 0.1 s a frame: opaque through the half-second delay, then a quarter less each frame.
    std::vector<float> alphas;
    for (int i = 0; i < 14; ++i) {
        scene.frame(0.1);
        alphas.push_back(toolbar->alphaNonatomic());
    }
    size_t opaque = 0;
    while (opaque < alphas.size() && alphas[opaque] == 1.0f)
        ++opaque;
    EXPECT_GE(opaque, 5u);
    ASSERT_LE(opaque + 3, alphas.size());
    EXPECT_NEAR(alphas[opaque], 0.75f, 0.01f);
    EXPECT_NEAR(alphas[opaque + 1], 0.5f, 0.01f);
    EXPECT_NEAR(scene.control->alphaNonatomic(), alphas.back(), 0.01f);
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
    EXPECT_FALSE(toolbar->isOpaqueAndContainsPoint(KPoint{200, 290}));

    // Hidden already: nothing happens, nobody is told.
    toolbar->hide(0.25, 0);
    EXPECT_EQ(scene.log->joined(), "");

    toolbar->show(0.2);
    EXPECT_EQ(scene.log->joined(), "state");
    EXPECT_TRUE(toolbar->isShown());
    EXPECT_FALSE(handle->isVisible());
    alphas.clear();
    for (int i = 0; i < 5; ++i) {
        scene.frame(0.1);
        alphas.push_back(toolbar->alphaNonatomic());
    }
    size_t transparent = 0;
    while (transparent < alphas.size() && alphas[transparent] == 0.0f)
        ++transparent;
    ASSERT_LE(transparent + 2, alphas.size());
    EXPECT_NEAR(alphas[transparent], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(alphas[transparent + 1], 1.0f);
    EXPECT_FLOAT_EQ(toolbar->alphaNonatomic(), 1.0f);

    // Pinning tells the observers twice; hiding unpins.
    toolbar->pin();
    EXPECT_EQ(scene.log->joined(), "state, state");
    EXPECT_TRUE(toolbar->isPinned());
    toolbar->hide(0, 0);
    EXPECT_FALSE(toolbar->isPinned());
    EXPECT_FALSE(toolbar->isShown());
    EXPECT_EQ(scene.log->joined(), "state");

    // Pinning a hidden toolbar shows it at once.
    toolbar->pin();
    scene.frame(0);
    EXPECT_FLOAT_EQ(toolbar->alphaNonatomic(), 1.0f);
    EXPECT_TRUE(toolbar->isShown());
    EXPECT_FALSE(handle->isVisible());
    scene.log->joined();
    toolbar->notifyStateChanged();
    EXPECT_EQ(scene.log->joined(), "state");
}

TEST(VLGLToolbar, LayoutPutsTheToolbarAtTheTopAndAPinnedOneShortensTheArea) {
    // Content 130 x 30: the control and the queue's margins of 6 and 4.
    struct Case {
        const char* name;
        bool centred, pinned;
        KRect bounds;
        KRect toolbar, handle;
        double heightAfter;
    } cases[] = {
        {"spread", false, false, {0, 0, 400, 300}, {0, 270, 400, 30}, {180, 290, 40, 10}, 300},
        {"pinned", false, true, {0, 0, 400, 300}, {0, 270, 400, 30}, {180, 260, 40, 10}, 270},
        {"centred", true, false, {0, 0, 400, 300}, {135, 270, 130, 30}, {180, 290, 40, 10}, 300},
        {"centred and pinned", true, true, {0, 0, 401, 300}, {136, 270, 130, 30}, {181, 290, 40, 10}, 300},
        {"centred, too narrow", true, false, {0, 0, 100, 300}, {-15, 270, 130, 30}, {30, 290, 40, 10}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarScene scene;
        scene.toolbar->centred = c.centred;
        if (c.pinned)
            scene.toolbar->pin();
        KRect bounds = c.bounds;
        scene.toolbar->layoutInBounds(bounds);
        EXPECT_EQ(bounds.height, c.heightAfter);
        const KRect toolbar = scene.toolbar->frame();
        EXPECT_EQ(toolbar.x, c.toolbar.x);
        EXPECT_EQ(toolbar.y, c.toolbar.y);
        EXPECT_EQ(toolbar.width, c.toolbar.width);
        EXPECT_EQ(toolbar.height, c.toolbar.height);
        const KRect handle = scene.toolbar->handle()->frame();
        EXPECT_EQ(handle.x, c.handle.x);
        EXPECT_EQ(handle.y, c.handle.y);
        EXPECT_EQ(handle.width, c.handle.width);
        EXPECT_EQ(handle.height, c.handle.height);
    }

    // An empty area leaves both where they were.
    ToolbarScene scene;
    KRect bounds{0, 0, 400, 300};
    scene.toolbar->layoutInBounds(bounds);
    for (KRect empty : {KRect{0, 0, 0.5, 300}, KRect{0, 0, 400, 0}}) {
        scene.toolbar->layoutInBounds(empty);
        EXPECT_EQ(scene.toolbar->frame().width, 400);
        EXPECT_EQ(scene.toolbar->handle()->frame().x, 180);
    }
}

TEST(VLGLToolbar, TheHandleReportsHoversClicksAndDragsAndKeepsItsPlace) {
    ToolbarScene scene;
    VLGLToolbarHandler* handle = scene.toolbar->handle();
    scene.toolbar->hide(0, 0);
    scene.log->joined();
    KRect bounds{0, 0, 400, 300};
    scene.toolbar->layoutInBounds(bounds);
    scene.frame(0);
    ASSERT_EQ(handle->frame().x, 180);

    handle->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventBegan, KPoint{200, 295}));
    handle->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventChanged, KPoint{201, 295}));
    handle->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, KPoint{300, 100}));
    EXPECT_EQ(scene.log->joined(), "entered, left");

    // A press and release on it is a click; the pointer is the handle's meanwhile.
    scene.mouse(1, true, KPoint{200, 295});
    EXPECT_EQ(scene.manager->pointerTarget(), handle);
    scene.mouse(1, false, KPoint{200, 295});
    EXPECT_EQ(scene.manager->pointerTarget(), nullptr);
    EXPECT_EQ(scene.log->joined(), "clicked");
    // Released elsewhere without a move: nothing. Other buttons and wheels: nothing.
    scene.mouse(1, true, KPoint{200, 295});
    scene.mouse(1, false, KPoint{20, 20});
    scene.mouse(3, true, KPoint{200, 295});
    scene.mouse(3, false, KPoint{200, 295});
    handle->handleMouseEvent(KGLMouseEvent::verticalWheelEventWithLocation(KPoint{200, 295}, 1));
    EXPECT_EQ(scene.log->joined(), "");
    EXPECT_FALSE(handle->isTracking());

    // Dragged: the place follows the pointer, held at both ends; a release over the handle ends
    // the drag and is no click.
    struct Step {
        double x, position;
    } steps[] = {{120, 100.0 / 360}, {-500, 0}, {5000, 1}, {200, 0.5}, {380, 1}};
    scene.mouse(1, true, KPoint{200, 295});
    for (const Step& step : steps) {
        scene.move(KPoint{step.x, 295});
        EXPECT_DOUBLE_EQ(handle->position(), step.position) << step.x;
    }
    EXPECT_EQ(handle->frame().x, 360);
    scene.mouse(1, false, KPoint{380, 295});
    EXPECT_EQ(scene.log->joined(), "drag began, drag ended");
    EXPECT_FALSE(handle->isDragging());

    // The place survives a layout in a new area.
    KRect wider{0, 0, 800, 300};
    scene.toolbar->layoutInBounds(wider);
    EXPECT_EQ(handle->frame().x, 760);

    // The pen: touching presses, moving while touching drags, lifting releases.
    auto pen = [&](double x, bool touching) {
        KGLTabletPointRecord record;
        record.x = x;
        record.y = 295;
        record.buttons = touching ? 1 : 0;
        handle->handleTabletEvent(KGLTabletPointEvent::eventWithTabletEvent(record));
    };
    pen(780, true);
    pen(780, false);
    EXPECT_EQ(scene.log->joined(), "clicked");
    pen(780, true);
    pen(20, true);
    pen(20, false);
    EXPECT_EQ(scene.log->joined(), "drag began, drag ended");
    EXPECT_EQ(handle->position(), 0);
}

TEST(VLGLToolbar, TheBackgroundBarTakesThePictureItsStopsAndTheToolbarsTopEdgeAndAlpha) {
    ToolbarScene scene;
    scene.toolbar->setBackgroundImage(solidBitmap(131, 20));
    KGLBar* bar = scene.toolbar->backgroundBar();
    ASSERT_NE(bar, nullptr);
    KRect bounds{0, 0, 400, 300};
    scene.toolbar->layoutInBounds(bounds);
    scene.frame(0);
    scene.frame(0);
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[0], 36.0f / 131);
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[1], 36.0f / 131);
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[2], 38.0f / 131);
    EXPECT_FLOAT_EQ(bar->textureStopsNonatomic()[3], 38.0f / 131);
    EXPECT_EQ(bar->startCapLengthNonatomic(), 36);
    EXPECT_EQ(bar->endCapLengthNonatomic(), 93);
    // 20 pixels high against a 30-point toolbar: the bar keeps the top edge.
    const KRect frame = bar->frameNonatomic();
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 280);
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 20);
    scene.toolbar->setAlpha(0.25f);
    scene.frame(0);
    EXPECT_FLOAT_EQ(bar->alphaNonatomic(), 0.25f);
}

// The handle lives in its parent's children and may outlive the toolbar: once the toolbar is
// gone, a hover or click on the handle calls nothing.
TEST(VLGLToolbar, AHandleThatOutlivesItsToolbarCallsNothing) {
    ToolbarScene scene;
    KSmartPtr<VLGLToolbarHandler> handle = scene.toolbar->handle();
    scene.tree->removeAllSubObjectsNonatomic();
    scene.toolbar = nullptr;
    handle->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventBegan, KPoint{0, 0}));
    EXPECT_TRUE(handle->hoverEnteredObservers.empty());
    EXPECT_TRUE(handle->clickedObservers.empty());
    EXPECT_EQ(scene.log->joined(), "");
}
