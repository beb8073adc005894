// The renderer's connection-information card and information panel in a real window: where they
// are laid out, what they draw, how they fade, and the card's button reaching the renderer's
// handlers.
#include "RendererTestWindow.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLConnectionInfoPanel.h"
#include "VLGLPanel.h"
#include "VLGLRenderer.h"
#include "controls/KGLButton.h"
#include "controls/KGLTextLabel.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

KSmartPtr<KBitmap> solid(int64_t width, int64_t height, uint32_t pixel) {
    std::vector<uint32_t> pixels(size_t(width * height), pixel);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

KSmartPtr<KString> text(const char* utf8) { return KString::stringWithUTF8String(utf8); }

bool sameRect(const KRect& a, const KRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string describe(const KRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

K_CLASS_STATICS(ButtonRecorder);

class ButtonRecorder : public KInherits<KObject, ButtonRecorder_statics::typeNameVal> {
public:
    void clicked() { ++clicks; }
    void remoteButton(int64_t, int64_t, int32_t, bool, bool) { ++remoteButtons; }
    int clicks = 0;
    int remoteButtons = 0;
};

// The scene graph's clock, driven by the test.
double gNow = 1000;
double testClock() { return gNow; }

struct TestClock {
    TestClock() { kglSetClock(&testClock); }
    ~TestClock() { kglSetClock(nullptr); }
};

K_CLASS_STATICS(FixedPanel);

// An information panel whose content (the viewer's controls) is 120 x 30 points.
class FixedPanel : public KInherits<VLGLPanel, FixedPanel_statics::typeNameVal> {
public:
    KGLLayoutState calculateContentSize() override {
        KGLLayoutState state;
        state.width = 120;
        state.height = 30;
        return state;
    }
};

}  // namespace

// Without a background the card is never laid out; with one it takes its size from its content
// (at least the background's) and sits at the bounds' bottom-right corner by its margins.
TEST(VLGLConnectionInfoPanel, LayoutFollowsContentSpacingMarginsAndBackground) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(400, 300);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLConnectionInfoPanel* panel = window.renderer->connectionInfoPanel();
    ASSERT_NE(panel, nullptr);
    const KRect bounds{0, 0, 400, 300};
    panel->titleLabel()->setTextNonatomic(text("Office"));
    panel->subtitleLabel()->setTextNonatomic(text("10.0.0.5"));
    window.frame();
    panel->layoutInBounds(bounds);
    EXPECT_TRUE(sameRect(panel->frameNonatomic(), KRect{0, 0, 0, 0})) << "no background, no layout";

    const KSize title = panel->titleLabel()->textSize();
    const KSize subtitle = panel->subtitleLabel()->textSize();
    ASSERT_GT(title.width, 0);
    ASSERT_GT(subtitle.height, 0);
    panel->setValueForKey(solid(4, 4, 0xFF0000FFu), VLGLConnectionInfoPanelKeyBackground);
    panel->layoutInBounds(bounds);
    // No icon, both texts, no detail, no button: title and subtitle at x = spacing, the block as
    // high as the icon size, directly above the spacing.
    const double width = 20 + std::max(title.width, subtitle.width);
    const double height = 28 + 20;
    EXPECT_TRUE(sameRect(panel->frameNonatomic(), KRect{400 - width - 10, 10, width, height}))
        << describe(panel->frameNonatomic());
    EXPECT_EQ(panel->subtitleLabel()->frameNonatomic().x, 10);
    EXPECT_EQ(panel->subtitleLabel()->frameNonatomic().y, 10);
    EXPECT_EQ(panel->titleLabel()->frameNonatomic().y, std::trunc(10 + 28 - title.height));

    // An icon at third scale 2 is 56 points; the texts move right of it by half a spacing.
    panel->iconSprite()->setTextureNonatomic(solid(8, 8, 0xFF00FF00u));
    panel->setThirdScaleNonatomic(2);
    panel->layoutInBounds(bounds);
    const KRect icon = panel->iconSprite()->frameNonatomic();
    EXPECT_EQ(icon.width, 56);
    EXPECT_EQ(icon.x, 10);
    EXPECT_EQ(panel->subtitleLabel()->frameNonatomic().x, 10 + 56 + 5);
    EXPECT_EQ(panel->frameNonatomic().height, 56 + 20);
    panel->setThirdScaleNonatomic(1);

    // A detail line lifts the icon block by its height and a spacing; a button widens the
    // detail row by its width and a spacing.
    panel->detailLabel()->setTextNonatomic(text("Connected for 3 minutes"));
    panel->button()->setNormalImageNonatomic(solid(16, 12, 0xFFFF0000u), false);
    panel->layoutInBounds(bounds);
    const KSize detail = panel->detailLabel()->textSize();
    ASSERT_GT(detail.height, 0);
    EXPECT_EQ(panel->iconSprite()->frameNonatomic().y, std::trunc(10 + std::trunc(detail.height) + 10));
    const double wide = 20 + std::max(detail.width + 16 + 10, 5 + 28 + std::max(title.width, subtitle.width));
    EXPECT_EQ(panel->frameNonatomic().width, wide);
    const KRect button = panel->button()->frameNonatomic();
    EXPECT_TRUE(sameRect(button, KRect{std::trunc(wide - 16 - 10), 10, 16, 12})) << describe(button);

    // A background larger than the content enlarges the card; the button follows its width,
    // the icon keeps its place; left and top margins do nothing.
    panel->setValueForKey(solid(500, 200, 0xFF0000FFu), VLGLConnectionInfoPanelKeyBackground);
    panel->setValueForKey(nullptr, VLGLConnectionInfoPanelKeyMargins);
    panel->layoutInBounds(bounds);
    EXPECT_TRUE(sameRect(panel->frameNonatomic(), KRect{-100, 0, 500, 200})) << describe(panel->frameNonatomic());
    EXPECT_EQ(panel->button()->frameNonatomic().x, 500 - 16 - 10);
    EXPECT_EQ(panel->iconSprite()->frameNonatomic().x, 10);
}

// Shown, the card's background and button are drawn at the view's bottom-right corner; hidden,
// it fades away and stops drawing; a click on its button performs the renderer's handlers.
TEST(VLGLConnectionInfoPanel, ShowHideAndTheButtonThroughTheRenderer) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<ButtonRecorder> recorder = kNew<ButtonRecorder>();
    window.renderer->infoPanelButtonHandlers.push_back(kBind(recorder.get(), &ButtonRecorder::clicked));
    window.renderer->setInfoPanelImages(solid(60, 40, 0xFF0000FFu), solid(16, 16, 0xFFFF0000u),
                                        solid(16, 16, 0xFFFF0000u), solid(16, 16, 0xFF00FF00u));
    window.renderer->setInfoPanelButtonTitle(text("Copy to clipboard"));
    // Nothing is shown before showInfoPanel.
    EXPECT_EQ(drawUntilProbed(window, {{135, 75, 0, 0, 0}}), "");
    VLGLConnectionInfoPanel* panel = window.renderer->connectionInfoPanel();
    EXPECT_FALSE(panel->isVisible());

    // No icon and no texts: the background's 60 x 40, 10 points from the right and bottom
    // (x 130..189, rows 70..109); the button 10 points inside its bottom-right corner
    // (x 164..179, rows 84..99).
    window.renderer->showInfoPanel(nullptr, text(""), text(""), text(""));
    EXPECT_EQ(drawUntilProbed(window, {{131, 71, 255, 0, 0},
                                       {188, 108, 255, 0, 0},
                                       {170, 90, 0, 0, 255},
                                       {129, 90, 0, 0, 0},
                                       {190, 90, 0, 0, 0},
                                       {160, 69, 0, 0, 0},
                                       {160, 110, 0, 0, 0}}),
              "");
    EXPECT_EQ(window.renderer->connectionInfoPanel()->button()->titleNonatomic()->UTF8String(),
              std::string("Copy to clipboard"));

    // A press and release on the button (scene coordinates, y up) reach the handlers once.
    KGLRenderManager* manager = window.renderer->renderManager();
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{171, 28}));
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{171, 28}));
    EXPECT_EQ(recorder->clicks, 1);
    // A click on the card beside the button is not the button's.
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{140, 40}));
    manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{140, 40}));
    EXPECT_EQ(recorder->clicks, 1);
    // The view's own input (points, y down) reaches the button too, and not the remote computer
    // (which takes input once the viewer leaves observe mode).
    window.renderer->setObserveMode(false);
    window.renderer->pointerButtonHandlers.push_back(kSelector(recorder.get(), &ButtonRecorder::remoteButton));
    window.renderer->processEvent(KGLMouseEvent::moveEventWithLocation(KPoint{171, 91}));
    window.renderer->processEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{171, 91}));
    window.renderer->processEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{171, 91}));
    EXPECT_EQ(recorder->clicks, 2);
    EXPECT_EQ(recorder->remoteButtons, 0);
    // Beside the card the press is the remote computer's.
    window.renderer->processEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{20, 20}));
    window.renderer->processEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{20, 20}));
    EXPECT_EQ(recorder->remoteButtons, 2);

    window.renderer->hideInfoPanel();
    EXPECT_EQ(drawUntilProbed(window, {{150, 80, 0, 0, 0}, {170, 90, 0, 0, 0}}), "");
    // The pixels turn black while the last steps of the fade, which follows the clock, still
    // run: the card is hidden by the first frame after the fade has ended.
    EXPECT_EQ(drawUntil(window.renderer, window.surface,
                        [&]() -> std::string { return panel->isVisible() ? "the card still visible" : ""; }),
              "")
        << "a finished fade hides the card";
    window.renderer->showInfoPanel(nullptr, text(""), text(""), text(""));
    EXPECT_EQ(drawUntilProbed(window, {{150, 80, 255, 0, 0}}), "");
    EXPECT_TRUE(panel->isVisible());

    // With an icon the card grows to 60 x 48 (rows 62..109); the icon, round, sits 10 points
    // inside its bottom-left corner (x 140..167, rows 72..99): green in its middle, the card's
    // background outside its circle.
    window.renderer->showInfoPanel(solid(28, 28, 0xFF00FF00u), text(""), text(""), text(""));
    EXPECT_EQ(drawUntilProbed(window, {{154, 86, 0, 255, 0}, {141, 73, 255, 0, 0}, {150, 64, 255, 0, 0}}), "");
}

// Timed showing is one animation: up over the fade-in, staying, down over the fade-out.
TEST(VLGLConnectionInfoPanel, ShowTimedRisesStaysAndFalls) {
    REQUIRE_DISPLAY();
    TestClock clock;
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLConnectionInfoPanel* panel = window.renderer->connectionInfoPanel();
    panel->setBackground(solid(60, 40, 0xFF0000FFu));
    panel->showTimed(1, 2, 1);
    const struct {
        double at;
        float alpha;
    } steps[] = {{0, 0}, {0.5, 0.5}, {1.5, 1}, {2.9, 1}, {3.5, 0.5}, {4.1, 0}};
    const double start = gNow;
    for (const auto& step : steps) {
        gNow = start + step.at;
        window.frame();
        EXPECT_NEAR(panel->alphaNonatomic(), step.alpha, 0.02) << "at " << step.at;
    }
    window.frame();
    EXPECT_FALSE(panel->isVisible());
}

// The information panel sits centred 16 points above the bottom, is opaque after every reveal
// and fades 3 s after the last one, unless the pointer is over it.
TEST(VLGLPanel, PlacedCentredAndFadesAfterTheLastReveal) {
    REQUIRE_DISPLAY();
    TestClock clock;
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<FixedPanel> panel = kNew<FixedPanel>();
    panel->setDefaultsFromRenderManager(window.renderer->renderManager());
    panel->setFillColor(KColor::colorWithRGBA(0, 0, 255, 255));
    panel->cornerRadius = 0;
    window.renderer->setPanel(panel);
    EXPECT_EQ(window.renderer->panel(), panel.get());
    window.frame();
    // x 40..159, rows 74..103 from the top.
    EXPECT_TRUE(sameRect(panel->frameNonatomic(), KRect{40, 16, 120, 30})) << describe(panel->frameNonatomic());
    EXPECT_EQ(drawUntilProbed(window, {{41, 75, 0, 0, 255}, {158, 102, 0, 0, 255}, {100, 72, 0, 0, 0}}), "");

    const double start = gNow;
    struct Step {
        double at;
        bool reveal;
        float alpha;
    };
    const Step steps[] = {
        {2.0, true, 1},   // revealed again before the delay ran out
        {4.5, false, 1},  // 2.5 s after the last reveal
        {5.0, false, 1},  // the fade starts 3 s after it
        {5.25, false, 0.5}, {5.6, false, 0},
    };
    for (const Step& step : steps) {
        gNow = start + step.at;
        if (step.reveal)
            panel->reveal();
        window.frame();
        EXPECT_NEAR(panel->alphaNonatomic(), step.alpha, 0.02) << "at " << step.at;
    }
    EXPECT_EQ(probeWindow(window.surface, {{100, 90, 0, 0, 0}}), "") << "transparent draws nothing";

    // With the pointer over it (view point, y down) a reveal schedules no fade-out.
    window.renderer->processEvent(KGLMouseEvent::moveEventWithLocation(KPoint{100, 90}));
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 1, 0.02);
    gNow += 10;
    window.frame();
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 1, 0.02);
    // Moving off it: the fade-out comes 3 s later.
    window.renderer->processEvent(KGLMouseEvent::moveEventWithLocation(KPoint{10, 10}));
    window.frame();
    gNow += 3.1;
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 1, 0.02);
    gNow += 0.6;
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 0, 0.02);

    // Removed, it leaves the scene.
    window.renderer->setPanel(nullptr);
    window.frame();
    EXPECT_EQ(panel->parentNonatomic(), nullptr);
    EXPECT_EQ(window.renderer->panel(), nullptr);
}

// Without a fill colour the panel draws nothing, yet still fades.
TEST(VLGLPanel, WithoutAFillColourItDrawsNothing) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<FixedPanel> panel = kNew<FixedPanel>();
    panel->setDefaultsFromRenderManager(window.renderer->renderManager());
    window.renderer->setPanel(panel);
    for (int i = 0; i < 5; ++i)
        window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 1, 0.02);
    EXPECT_EQ(probeWindow(window.surface, {{100, 90, 0, 0, 0}}), "");
}

// Both lie in the overlay tree in points: a new view size moves the card to the new corner and
// the panel to the new centre; a pen sample over the session reveals the faded panel as a mouse
// move does.
TEST(VLGLPanel, ANewViewSizeMovesTheCardAndThePanelAndAPenSampleRevealsThePanel) {
    REQUIRE_DISPLAY();
    TestClock clock;
    RendererTestWindow window(200, 120);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    renderer->setInfoPanelImages(solid(60, 40, 0xFF0000FFu), nullptr, nullptr, nullptr);
    renderer->showInfoPanel(nullptr, text(""), text(""), text(""));
    KSmartPtr<FixedPanel> panel = kNew<FixedPanel>();
    panel->setDefaultsFromRenderManager(renderer->renderManager());
    renderer->setPanel(panel);
    window.frame();
    VLGLConnectionInfoPanel* card = renderer->connectionInfoPanel();
    EXPECT_EQ(card->parentNonatomic(), renderer->overlayTree());
    EXPECT_EQ(panel->parentNonatomic(), renderer->overlayTree());
    EXPECT_TRUE(sameRect(card->frameNonatomic(), KRect{130, 10, 60, 40})) << describe(card->frameNonatomic());
    EXPECT_TRUE(sameRect(panel->frameNonatomic(), KRect{40, 16, 120, 30})) << describe(panel->frameNonatomic());

    renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 300, 160});
    window.frame();
    EXPECT_TRUE(sameRect(card->frameNonatomic(), KRect{230, 10, 60, 40})) << describe(card->frameNonatomic());
    EXPECT_TRUE(sameRect(panel->frameNonatomic(), KRect{90, 16, 120, 30})) << describe(panel->frameNonatomic());

    // Faded out 3.5 s after the layout's reveal; a pen sample beside it (scene points, y up)
    // brings it back, and it fades again after the delay.
    gNow += 3.6;
    window.frame();
    gNow += 0.6;
    window.frame();
    ASSERT_NEAR(panel->alphaNonatomic(), 0, 0.02);
    KGLTabletPointRecord pen;
    pen.x = 20;
    pen.y = 100;
    renderer->processEvent(KGLTabletPointEvent::eventWithTabletEvent(pen));
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 1, 0.02);
    gNow += 3.1;
    window.frame();
    gNow += 0.6;
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 0, 0.02);

    // So does a finger moving the virtual cursor in trackpad mode, which moves no mouse.
    renderer->setScaleMode(VLGLScaleModeZoom);
    renderer->setTrackpadMode(true, false, KRect{0, 0, 300, 160});
    window.frame();
    renderer->processEvent(KGLPanEvent::eventWithState(KGLEventBegan, 1, KPoint{50, 50}, KPoint{0, 0}, KPoint{0, 0}));
    renderer->processEvent(
        KGLPanEvent::eventWithState(KGLEventChanged, 1, KPoint{70, 50}, KPoint{20, 0}, KPoint{0, 0}));
    window.frame();
    EXPECT_NEAR(panel->alphaNonatomic(), 1, 0.02);
}
