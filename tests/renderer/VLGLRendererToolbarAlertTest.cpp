// The renderer's in-session toolbar and alert in a real window on the tests' display: what they
// draw is read back from the X server, and pointer events go through the renderer's scene as the
// viewer's would.
#include "RendererTestWindow.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLAlert.h"
#include "VLGLNotifier.h"
#include "VLGLReconnectScreen.h"
#include "VLGLRenderer.h"
#include "VLGLSpinner.h"
#include "VLGLToolbar.h"
#include "controls/KGLBar.h"
#include "controls/KGLButton.h"
#include "controls/KGLLinkLabel.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLLayouters.h"
#include "scene/KGLRenderManager.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KBitmap> solid(int64_t width, int64_t height, uint32_t colour) {
    std::vector<uint32_t> pixels(size_t(width * height), colour);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

K_CLASS_STATICS(OverlayLog);

class OverlayLog : public KInherits<KObject, OverlayLog_statics::typeNameVal> {
public:
    void clicked() { calls.push_back("clicked"); }
    void entered() { calls.push_back("entered"); }
    void dragBegan() { calls.push_back("drag began"); }
    void dragEnded() { calls.push_back("drag ended"); }
    void interface(bool inside) { calls.push_back(inside ? "interface on" : "interface off"); }
    void result(KResult code) { calls.push_back("result " + std::to_string(code)); }
    std::string joined() {
        std::string out;
        for (const std::string& call : calls)
            out += (out.empty() ? "" : ", ") + call;
        calls.clear();
        return out;
    }
    std::vector<std::string> calls;
};

// A toolbar as the viewer builds it: one 60 x 30 control in a queue, a green background bar 20
// pixels high and a red 40 x 10 handle.
KSmartPtr<VLGLToolbar> viewerToolbar(KGLRenderManager* manager, OverlayLog* log) {
    KSmartPtr<VLGLToolbar> toolbar = kNew<VLGLToolbar>();
    toolbar->setDefaultsFromRenderManager(manager);
    toolbar->setLayouter(kNew<KGLLayouterQueue>());
    KSmartPtr<KGLSprite> control = kNew<KGLSprite>();
    control->setDefaultsFromRenderManager(manager);
    control->setFrameNonatomic(KRect{0, 0, 60, 30});
    toolbar->addSubObjectNonatomic(control);
    toolbar->setBackgroundImage(solid(131, 20, rgba(0, 255, 0)));
    toolbar->handle()->setTextureNonatomic(solid(40, 10, rgba(255, 0, 0)));
    toolbar->handleClickedObservers.push_back(kSelector(log, &OverlayLog::clicked));
    toolbar->handleHoverEnteredObservers.push_back(kSelector(log, &OverlayLog::entered));
    toolbar->handleDragBeganObservers.push_back(kSelector(log, &OverlayLog::dragBegan));
    toolbar->handleDragEndedObservers.push_back(kSelector(log, &OverlayLog::dragEnded));
    return toolbar;
}

size_t observersOf(VLGLToolbar* toolbar, KObject* target) {
    size_t count = 0;
    for (const auto& observer : toolbar->stateObservers)
        count += observer->targetIsEqual(target) ? 1 : 0;
    return count;
}

}  // namespace

TEST(VLGLRendererToolbar, TheToolbarShowsAtTheTopAndItsHandleTakesClicksAndDragsWhileItIsHidden) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    renderer->interfaceHoverHandlers.push_back(kSelector(log.get(), &OverlayLog::interface));
    KSmartPtr<VLGLToolbar> toolbar = viewerToolbar(renderer->renderManager(), log);

    // Twice: one relayout observer, toolbar and handle once in the overlay tree.
    ASSERT_NE(renderer->overlayTree(), nullptr);
    const uint64_t overlays = renderer->overlayTree()->subObjects()->count();
    renderer->setToolbar(toolbar);
    renderer->setToolbar(toolbar);
    EXPECT_EQ(observersOf(toolbar, renderer), 1u);
    window.renderFrames(2);
    EXPECT_EQ(renderer->overlayTree()->subObjects()->count(), overlays + 2);
    EXPECT_EQ(toolbar->parent().get(), renderer->overlayTree());
    EXPECT_EQ(toolbar->handle()->parent().get(), renderer->overlayTree());

    // Shown: the green bar over the top 20 rows of the whole width; the handle is hidden.
    EXPECT_EQ(drawUntilProbed(renderer, window.surface,
                              {{150, 2, 0, 255, 0}, {199, 19, 0, 255, 0}, {150, 21, 0, 0, 0}, {100, 60, 0, 0, 0}}),
              "");

    // Hidden: the bar fades out and the red handle sits at the middle of the top edge.
    toolbar->hide(0, 0);
    EXPECT_EQ(drawUntilProbed(renderer, window.surface,
                              {{150, 2, 0, 0, 0}, {80, 0, 255, 0, 0}, {119, 9, 255, 0, 0}, {79, 5, 0, 0, 0}}),
              "");

    // Through the scene as the viewer's pointer: onto the handle, a click, then a drag to the left.
    KGLRenderManager* manager = renderer->renderManager();
    manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{100, 60}));
    manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{100, 115}));
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{100, 115}));
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{100, 115}));
    EXPECT_EQ(log->joined(), "entered, interface on, clicked");
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{100, 115}));
    manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{-40, 60}));
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{-40, 60}));
    // The pointer leaves the handle while dragging it: off the interface, then the drag.
    EXPECT_EQ(log->joined(), "interface off, drag began, drag ended");
    EXPECT_EQ(toolbar->handle()->position(), 0);
    EXPECT_EQ(drawUntilProbed(renderer, window.surface, {{0, 5, 255, 0, 0}, {39, 5, 255, 0, 0}, {100, 5, 0, 0, 0}}),
              "");

    // A new view size lays the toolbar out again; the handle keeps its place at the left.
    renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 180, 100});
    window.renderFrames(1);
    EXPECT_EQ(toolbar->handle()->frame().y, 90);
    EXPECT_EQ(toolbar->frame().width, 180);

    // Taken away: nothing of it is drawn, and nothing of the renderer stays on it.
    renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 200, 120});
    renderer->setToolbar(nullptr);
    EXPECT_EQ(observersOf(toolbar, renderer), 0u);
    EXPECT_EQ(drawUntilProbed(renderer, window.surface, {{10, 5, 0, 0, 0}, {150, 2, 0, 0, 0}}), "");
    EXPECT_EQ(toolbar->parent().get(), nullptr);
}

// A pinned toolbar's state change lays the overlays out again at once: the renderer is one of
// its state observers.
TEST(VLGLRendererToolbar, StateChangesLayTheToolbarOutAgain) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    KSmartPtr<VLGLToolbar> toolbar = viewerToolbar(window.renderer->renderManager(), log);
    window.renderer->setToolbar(toolbar);
    toolbar->centred = true;
    EXPECT_EQ(toolbar->frame().width, 200);
    toolbar->notifyStateChanged();
    EXPECT_EQ(toolbar->frame().width, 60);
    EXPECT_EQ(toolbar->frame().x, 70);
    // The renderer dies first: the toolbar that the viewer still holds calls nothing of it.
    window.renderer->cleanup();
    EXPECT_EQ(observersOf(toolbar, window.renderer), 0u);
    toolbar->pin();
}

// A toolbar pinned across the whole width (not centred) takes its height off the top of the
// session's area: the remote screen ends below it, and gets the whole view back once the
// toolbar is hidden. A centred toolbar floats over the screen and takes nothing.
TEST(VLGLRendererToolbar, APinnedToolbarAcrossTheViewTakesItsHeightOffTheSessionArea) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    KSmartPtr<VLGLToolbar> toolbar = viewerToolbar(renderer->renderManager(), log);
    renderer->setToolbar(toolbar);
    auto sessionArea = [&] {
        window.renderFrames(2);
        return renderer->scrollRenderer()->frame();
    };
    EXPECT_EQ(sessionArea().height, 120);
    toolbar->pin();
    const KRect pinned = sessionArea();
    EXPECT_EQ(pinned.y, 0);
    EXPECT_EQ(pinned.height, 90);
    EXPECT_EQ(toolbar->frame().y, 90);
    // The reconnect screen still dims the whole view, its spinner centred in the session area.
    renderer->setReconnectSpinnerImage(solid(20, 20, rgba(255, 0, 0)));
    renderer->showReconnectScreen(KString::stringWithUTF8String(""), true);
    window.renderFrames(3);
    EXPECT_EQ(renderer->reconnectScreen()->frame().height, 120);
    EXPECT_EQ(renderer->reconnectScreen()->spinner()->frame().y, 35);
    renderer->showReconnectScreen(nullptr, false);
    toolbar->hide(0, 0);
    EXPECT_EQ(sessionArea().height, 120);
    toolbar->centred = true;
    toolbar->pin();
    EXPECT_EQ(sessionArea().height, 120);
}

// The centre notifier's toasts stay below the toolbar: its top margin takes the toolbar's
// height while a toolbar is set and goes back to 10 when it is taken away.
TEST(VLGLRendererToolbar, TheCentreNotifierKeepsClearOfTheToolbar) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    KSmartPtr<VLGLToolbar> toolbar = viewerToolbar(window.renderer->renderManager(), log);
    VLGLNotifier* centre = window.renderer->centerNotifier();
    ASSERT_NE(centre, nullptr);
    auto margins = [&] {
        const double* m = centre->marginsNonatomic();
        return std::to_string(int(m[0])) + " " + std::to_string(int(m[1])) + " " + std::to_string(int(m[2])) + " " +
               std::to_string(int(m[3]));
    };
    window.renderer->setToolbar(toolbar);
    window.renderFrames(1);
    EXPECT_EQ(margins(), "10 10 10 40");
    window.renderer->setToolbar(nullptr);
    window.renderFrames(1);
    EXPECT_EQ(margins(), "10 10 10 10");
}

namespace {

double gAlertNow = 30000.0;
double alertClock() { return gAlertNow; }

// Posted results reach the main thread's queue; the test is the main thread.
void pumpMainThread() {
    QCoreApplication::processEvents();
    KRunLoop::mainRunLoop()->runForTimeInterval(0.001);
}

KSmartPtr<KDictionary> topCentreStyle() {
    KSmartPtr<KMutableDictionary> style = kNew<KMutableDictionary>();
    style->setObjectForKey(KNumber::numberWithInt(6), KSTR("position"));
    return style;
}

// A 300 x 200 window on the test's clock, its alert results logged.
struct AlertWindow : RendererTestWindow {
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    AlertWindow() : RendererTestWindow(300, 200) {
        kglSetClock(alertClock);
        renderer->alertResultHandlers.push_back(kSelector(log.get(), &OverlayLog::result));
    }
    ~AlertWindow() { kglSetClock(nullptr); }
    void step(double seconds, int count = 1) {
        for (int i = 0; i < count; ++i) {
            gAlertNow += seconds;
            renderFrames(1);
            pumpMainThread();
        }
    }
    void show(double timeout) {
        renderer->showAlert(KSTR("Allow the clipboard?"), KSTR("OK"), topCentreStyle(), timeout);
        // Past the quarter-second fade-in.
        step(0.1, 4);
    }
    // A child's centre in scene points (y up).
    KPoint centreOf(KGLSprite* child) {
        const KRect alert = renderer->alert()->frame();
        const KRect frame = child->frame();
        return KPoint{alert.x + frame.x + frame.width / 2, alert.y + frame.y + frame.height / 2};
    }
    void click(KPoint at) {
        KGLRenderManager* manager = renderer->renderManager();
        manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(at));
        manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, at));
        manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, at));
    }
};

}  // namespace

// Shown until answered: the yes button answers 0, the close button (there once the pointer is
// over the alert) -3; either way the alert goes at once and its end reports nothing more.
TEST(VLGLRendererAlert, TheYesButtonAnswersOkAndTheCloseButtonCancelled) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        bool close;
        const char* result;
    } cases[] = {{"yes", false, "result 0"}, {"close", true, "result -3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertWindow window;
        ASSERT_EQ(window.surface.failure(), "");
        window.show(-1);
        VLGLAlert* alert = window.renderer->alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isShowing());
        // At the top centre, 34 points below the top edge; the grey yes button inside it.
        const KRect frame = alert->frame();
        EXPECT_EQ(frame.y + frame.height, 200 - 34);
        EXPECT_EQ(frame.x, std::trunc((300 - frame.width) / 2));
        const KRect yes = alert->yesButton()->frame();
        ASSERT_GT(yes.width, 10);
        const int yesLeft = int(frame.x + yes.x) + 2;
        const int yesRow = 200 - int(frame.y + yes.y + yes.height / 2);
        EXPECT_EQ(drawUntilProbed(window.renderer, window.surface, {{yesLeft, yesRow, 114, 114, 114}}), "");
        EXPECT_FALSE(alert->closeButton()->isVisible());

        KGLSprite* target = alert->yesButton();
        if (c.close) {
            window.renderer->renderManager()->dispatchEvent(
                KGLMouseEvent::moveEventWithLocation(window.centreOf(alert->linkLabel())));
            window.step(0.1, 4);
            EXPECT_TRUE(alert->closeButton()->isVisible());
            EXPECT_FLOAT_EQ(alert->closeButton()->alphaNonatomic(), 1.0f);
            // Flush with the right edge, its top 4.8 points below the alert's.
            const KRect close = alert->closeButton()->frame();
            EXPECT_EQ(close.x + close.width, frame.width);
            EXPECT_EQ(close.y, std::trunc(frame.height - 20.8));
            // Shown until answered: the pointer leaving changes nothing.
            window.renderer->renderManager()->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{5, 5}));
            window.step(0.1, 10);
            EXPECT_TRUE(alert->isShowing());
            EXPECT_FLOAT_EQ(alert->alphaNonatomic(), 1.0f);
            EXPECT_TRUE(alert->closeButton()->isVisible());
            target = alert->closeButton();
        }
        window.click(window.centreOf(target));
        EXPECT_EQ(window.log->joined(), c.result);
        EXPECT_FALSE(alert->isShowing());
        EXPECT_FALSE(alert->containsPoint(window.centreOf(target)));
        window.step(0.1, 5);
        EXPECT_EQ(drawUntilProbed(window.renderer, window.surface, {{yesLeft, yesRow, 0, 0, 0}}), "");
        EXPECT_EQ(window.log->joined(), "");
    }
}

// A timed alert fades away by itself and reports -2 once; while the pointer rests on it, it
// stays, and leaving it runs the whole timeout again before the fade.
TEST(VLGLRendererAlert, ATimedAlertReportsTimeoutUnlessThePointerRestsOnIt) {
    REQUIRE_DISPLAY();
    AlertWindow window;
    ASSERT_EQ(window.surface.failure(), "");
    window.show(0.5);
    EXPECT_EQ(window.log->joined(), "");
    window.step(0.1, 12);
    EXPECT_EQ(window.log->joined(), "result -2");
    EXPECT_FALSE(window.renderer->alert()->isShowing());
    window.step(0.1, 5);
    EXPECT_EQ(window.log->joined(), "");

    // Again, and the pointer comes to rest on it: opaque for longer than its timeout.
    window.show(0.5);
    VLGLAlert* alert = window.renderer->alert();
    const KPoint over = window.centreOf(alert->linkLabel());
    KGLRenderManager* manager = window.renderer->renderManager();
    manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(over));
    window.step(0.1, 20);
    EXPECT_EQ(window.log->joined(), "");
    EXPECT_FLOAT_EQ(alert->alphaNonatomic(), 1.0f);
    // Left: 0.5 s more, then a quarter-second fade, then the timeout result.
    manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{5, 5}));
    window.step(0.1, 4);
    EXPECT_FLOAT_EQ(alert->alphaNonatomic(), 1.0f);
    EXPECT_EQ(window.log->joined(), "");
    window.step(0.1, 6);
    EXPECT_EQ(window.log->joined(), "result -2");
    // A zero timeout takes an alert away without a result.
    window.show(-1);
    window.renderer->showAlert(KSTR("Allow the clipboard?"), KSTR("OK"), topCentreStyle(), 0);
    window.step(0.1, 5);
    EXPECT_FALSE(alert->isShowing());
    EXPECT_EQ(window.log->joined(), "");
    // One alert for the renderer's life, with the renderer's handler on it once.
    EXPECT_EQ(window.renderer->alert(), alert);
    EXPECT_EQ(alert->resultHandlers.size(), 1u);
}

// The alert follows the toolbar: 34 points below the top while the toolbar is shown, at the top
// edge while it is hidden.
TEST(VLGLRendererAlert, TheAlertMovesBelowAShownToolbar) {
    REQUIRE_DISPLAY();
    AlertWindow window;
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    KSmartPtr<VLGLToolbar> toolbar = viewerToolbar(window.renderer->renderManager(), log);
    window.renderer->setToolbar(toolbar);
    window.show(-1);
    VLGLAlert* alert = window.renderer->alert();
    EXPECT_EQ(toolbar->attachedAlert().get(), alert);
    auto top = [&] { return alert->frame().y + alert->frame().height; };
    toolbar->hide(0, 0);
    window.step(0.05, 2);
    EXPECT_EQ(top(), 200);
    toolbar->show(0);
    window.step(0.05, 2);
    EXPECT_EQ(top(), 200 - 34);
    // Its pixels: the yes button's grey lies below the toolbar's green bar.
    const KRect yes = alert->yesButton()->frame();
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface,
                              {{int(alert->frame().x + yes.x) + 2, 200 - int(alert->frame().y + yes.y + yes.height / 2),
                                114, 114, 114},
                               {10, 5, 0, 255, 0}}),
              "");
}

// A toolbar pinned across the view takes its height off the session's area, and the alert is
// laid out in that area as the other overlays are: 34 points below the toolbar's lower edge. A
// new view size lays it out again in the new area.
TEST(VLGLRendererAlert, TheAlertLiesInTheSessionAreaBelowAPinnedToolbar) {
    REQUIRE_DISPLAY();
    AlertWindow window;
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<OverlayLog> log = kNew<OverlayLog>();
    KSmartPtr<VLGLToolbar> toolbar = viewerToolbar(window.renderer->renderManager(), log);
    window.renderer->setToolbar(toolbar);
    toolbar->pin();
    window.show(-1);
    VLGLAlert* alert = window.renderer->alert();
    ASSERT_NE(alert, nullptr);
    const KRect area = window.renderer->scrollRenderer()->frame();
    ASSERT_EQ(area.height, 170);
    auto top = [&] { return alert->frame().y + alert->frame().height; };
    EXPECT_EQ(top(), 170 - 34);
    EXPECT_EQ(alert->frame().x, std::trunc((300 - alert->frame().width) / 2));
    const KRect yes = alert->yesButton()->frame();
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface,
                              {{int(alert->frame().x + yes.x) + 2, 200 - int(alert->frame().y + yes.y + yes.height / 2),
                                114, 114, 114},
                               {10, 5, 0, 255, 0}}),
              "");
    // A smaller view: still centred, still 34 points below the toolbar.
    window.renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 280, 190});
    window.step(0.05, 2);
    EXPECT_EQ(top(), 190 - 30 - 34);
    EXPECT_EQ(alert->frame().x, std::trunc((280 - alert->frame().width) / 2));
    // Hidden: the whole view is the session's again, and the alert goes to its top edge.
    toolbar->hide(0, 0);
    window.step(0.05, 2);
    EXPECT_EQ(top(), 190);
}

// The style's button keys: grey buttons by default, the colours it names, and a yes button that
// it disables, which shows its disabled picture and answers nothing.
TEST(VLGLRendererAlert, TheStyleColoursAndDisablesTheYesButton) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        const char* title;
        KSmartPtr<KObject> normal;
        bool disabled;
        int grey[3];
        const char* result;
    } cases[] = {
        {"defaults", "OK", nullptr, false, {114, 114, 114}, "result 0"},
        {"own colour", "OK", KColor::colorWithRGBA(200, 30, 30, 255), false, {200, 30, 30}, "result 0"},
        {"not a colour", "OK", KSTR("red"), false, {114, 114, 114}, "result 0"},
        {"disabled", "OK", nullptr, true, {84, 84, 84}, ""},
        {"empty title", "", nullptr, false, {114, 114, 114}, "result 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertWindow window;
        ASSERT_EQ(window.surface.failure(), "");
        KSmartPtr<KMutableDictionary> style = kNew<KMutableDictionary>();
        style->setObjectForKey(KNumber::numberWithInt(6), KSTR("position"));
        if (c.normal)
            style->setObjectForKey(c.normal, KSTR("normalButtonBackground"));
        if (c.disabled)
            style->setObjectForKey(KNumber::numberWithBool(false), KSTR("yesButtonEnabled"));
        window.renderer->showAlert(KSTR("Allow the clipboard?"), KSTR(c.title), style, -1);
        window.step(0.1, 4);
        VLGLAlert* alert = window.renderer->alert();
        const KRect frame = alert->frame();
        const KRect yes = alert->yesButton()->frame();
        if (std::string(c.title).empty()) {
            EXPECT_EQ(yes.width, 10);
            EXPECT_EQ(yes.height, 6);
        }
        EXPECT_EQ(alert->yesButton()->isEnabled(), !c.disabled);
        EXPECT_EQ(drawUntilProbed(window.renderer, window.surface,
                                  {{int(frame.x + yes.x) + 2, 200 - int(frame.y + yes.y + yes.height / 2), c.grey[0],
                                    c.grey[1], c.grey[2]}}),
                  "");
        window.click(window.centreOf(alert->yesButton()));
        window.step(0.1, 2);
        EXPECT_EQ(window.log->joined(), c.result);
        EXPECT_EQ(alert->isShowing(), c.disabled);
    }
}

// A style without a background takes the renderer's picture behind the alert; a style with its
// own keeps it.
TEST(VLGLRendererAlert, AStyleWithoutABackgroundTakesTheRenderersPicture) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        bool own;
        int colour[3];
    } cases[] = {{"renderer's", false, {20, 120, 200}}, {"style's own", true, {200, 60, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertWindow window;
        ASSERT_EQ(window.surface.failure(), "");
        window.renderer->setAlertBackground(solid(16, 16, KColor::colorWithRGBA(20, 120, 200, 255)->value()));
        KSmartPtr<KMutableDictionary> style = kNew<KMutableDictionary>();
        style->setObjectForKey(KNumber::numberWithInt(6), KSTR("position"));
        if (c.own)
            style->setObjectForKey(solid(16, 16, KColor::colorWithRGBA(200, 60, 20, 255)->value()), KSTR("background"));
        window.renderer->showAlert(KSTR("Allow the clipboard?"), KSTR("OK"), style, -1);
        window.step(0.1, 4);
        const KRect frame = window.renderer->alert()->frame();
        const KRect yes = window.renderer->alert()->yesButton()->frame();
        EXPECT_EQ(drawUntilProbed(window.renderer, window.surface,
                                  {{int(frame.x) + 4, 200 - int(frame.y + yes.y + yes.height / 2), c.colour[0],
                                    c.colour[1], c.colour[2]}}),
                  "");
        EXPECT_FALSE(style->objectForKey(KSTR("background")) && !c.own) << "the caller's style is not changed";
    }
}

// A timed alert's end is posted to the main thread and keeps the alert alive: when the renderer
// is gone before it runs, nothing of the renderer is called.
TEST(VLGLRendererAlert, AnEndPostedAfterTheRendererWentCallsNothingOfIt) {
    REQUIRE_DISPLAY();
    KSmartPtr<VLGLAlert> alert;
    {
        AlertWindow window;
        ASSERT_EQ(window.surface.failure(), "");
        window.show(0.2);
        alert = window.renderer->alert();
        ASSERT_EQ(alert->resultHandlers.size(), 1u);
        // To the end of the fade without running the main thread's queue.
        for (int i = 0; i < 12; ++i) {
            gAlertNow += 0.1;
            window.renderFrames(1);
        }
        EXPECT_EQ(window.log->joined(), "");
    }
    EXPECT_TRUE(alert->resultHandlers.empty());
    pumpMainThread();
    EXPECT_FALSE(alert->isShowing());
}
