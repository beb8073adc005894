// The notifier in a real window on the tests' display, on a clock of the test's own: placed at
// each of its seven spots, faded in, kept and faded out on time, kept by the pointer while it
// fades, and coloured by its style.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLNotifier.h"
#include "VLGLRenderer.h"
#include "controls/KGLLinkLabel.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

double gNow = 1000;
double testNow() { return gNow; }

KSmartPtr<KBitmap> solidBitmap(int width, int height, uint32_t pixel) {
    std::vector<uint32_t> pixels(size_t(width * height), pixel);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, int64_t(width) * 4, false, pixels.data(),
                                     true);
}

// A renderer in a window with a notifier in its desktop tree (view pixels, one per point), on
// the test's clock.
struct NotifierScene {
    GLTestSurface surface;
    KSmartPtr<VLGLRenderer> renderer = kNew<VLGLRenderer>();
    KSmartPtr<VLGLNotifier> notifier = kNew<VLGLNotifier>();
    std::vector<uint32_t> pixels;

    NotifierScene(int width, int height) : surface(GLContextKind::EGL, width, height) {
        gNow = 1000;
        kglSetClock(testNow);
        if (!surface.failure().empty())
            return;
        renderer->setupWithContext(surface.context());
        renderer->setViewGeometry(1, 1, 1, KRect{0, 0, double(width), double(height)});
        notifier->setDefaultsFromRenderManager(renderer->renderManager());
        renderer->renderManager()->addSubObjectToObject(renderer->desktopTree(), notifier);
        frameAfter(0);
    }
    ~NotifierScene() {
        renderer->cleanup();
        kglSetClock(nullptr);
    }
    KRect bounds() const { return KRect{0, 0, double(surface.width()), double(surface.height())}; }
    // Moves the clock on and draws a frame; the window's pixels are kept.
    void frameAfter(double seconds) {
        gNow += seconds;
        renderer->renderManager()->setNeedsDisplay(true);
        if (renderer->renderFrame())
            surface.context()->swapBuffers();
        glFinish();
        pixels.clear();
        surface.grabWindow(&pixels);
    }
    // The pixel at a scene point (y up).
    uint32_t at(double x, double y) const {
        const auto row = size_t(surface.height() - 1 - int(y));
        return pixels.empty() ? 0 : pixels[row * size_t(surface.width()) + size_t(x)];
    }
    static int red(uint32_t pixel) { return int(pixel & 0xFF); }
    static int green(uint32_t pixel) { return int((pixel >> 8) & 0xFF); }
    static int blue(uint32_t pixel) { return int((pixel >> 16) & 0xFF); }
    // The red channel at the centre of the frame.
    int redAtCentreOf(const KRect& frame) const {
        return red(at(frame.x + frame.width / 2, frame.y + frame.height / 2));
    }
};

std::string rectText(const KRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g %gx%g", r.x, r.y, r.width, r.height);
    return text;
}

}  // namespace

// A 20 x 20 point background with no text and no icon makes a 20 x 20 notifier: each position
// code puts it at its spot, 10 points from the edges; a code past 6 leaves it where it was.
TEST(VLGLNotifierWindow, EachPositionPlacesTheNotifierWhereItBelongs) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    scene.notifier->setBackground(solidBitmap(20, 20, rgba(255, 0, 0)));
    struct Case {
        int32_t position;
        KRect frame;
    };
    const Case cases[] = {
        {0, {90, 50, 20, 20}}, {1, {170, 10, 20, 20}}, {2, {170, 90, 20, 20}},
        {3, {10, 10, 20, 20}}, {4, {10, 90, 20, 20}},  {5, {90, 10, 20, 20}},
        {6, {90, 90, 20, 20}}, {7, {90, 90, 20, 20}},  {42, {90, 90, 20, 20}},
    };
    KRect previous{0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        scene.notifier->setPosition(c.position);
        scene.frameAfter(0.01);
        scene.notifier->layoutInBounds(scene.bounds());
        scene.notifier->show(0);
        scene.frameAfter(0.01);
        scene.frameAfter(0.01);
        EXPECT_EQ(rectText(scene.notifier->frameNonatomic()), rectText(c.frame));
        EXPECT_GE(scene.redAtCentreOf(c.frame), 253);
        // Only there: the spot it came from is dark again (unless it stayed).
        if (previous.width > 0 && rectText(previous) != rectText(c.frame)) {
            EXPECT_LE(scene.redAtCentreOf(previous), 2);
        }
        previous = c.frame;
    }
    // Hidden at once: gone from the window and no longer visible.
    scene.notifier->hide(0);
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    EXPECT_LE(scene.redAtCentreOf(previous), 2);
    EXPECT_FALSE(scene.notifier->isVisible());
}

// Shown for a while: it rises over the fade-in, stays opaque, falls over the fade-out and then
// hides itself; shown until hidden, it stays until it is faded out.
TEST(VLGLNotifierWindow, ATimedNotifierFadesInStaysAndFadesOutThenHidesItself) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    scene.notifier->setBackground(solidBitmap(20, 20, rgba(255, 0, 0)));
    scene.notifier->setPositionNonatomic(VLGLNotifierCenter);
    scene.frameAfter(0.01);
    scene.notifier->layoutInBounds(scene.bounds());
    const KRect frame = scene.notifier->frameNonatomic();

    scene.notifier->showTimed(0.5f, 1.0f, 0.5f);
    scene.frameAfter(0);
    EXPECT_TRUE(scene.notifier->isVisible());
    struct Step {
        double after;
        int red;
    };
    // Halfway up, opaque, still opaque late in the stay, halfway down, gone.
    const Step steps[] = {{0.25, 128}, {0.5, 255}, {0.6, 255}, {0.4, 128}, {0.35, 0}};
    for (const Step& step : steps) {
        scene.frameAfter(step.after);
        EXPECT_NEAR(scene.redAtCentreOf(frame), step.red, 4) << "at " << gNow - 1000;
    }
    scene.frameAfter(0.01);
    EXPECT_FALSE(scene.notifier->isVisible());

    scene.notifier->show(0.5f);
    scene.frameAfter(0);
    scene.frameAfter(0.25);
    EXPECT_NEAR(scene.redAtCentreOf(frame), 128, 4);
    scene.frameAfter(30);
    EXPECT_GE(scene.redAtCentreOf(frame), 253);
    scene.notifier->hide(1);
    scene.frameAfter(0);
    scene.frameAfter(0.5);
    EXPECT_NEAR(scene.redAtCentreOf(frame), 128, 4);
    scene.frameAfter(0.6);
    scene.frameAfter(0.01);
    EXPECT_LE(scene.redAtCentreOf(frame), 2);
    EXPECT_FALSE(scene.notifier->isVisible());
}

// The pointer over a fading notifier makes it opaque at once and keeps it; leaving it fades it
// out over the stored fade-out. After show, leaving never fades it; touch, mouse and tablet
// events stop at the notifier.
TEST(VLGLNotifierWindow, HoverBringsAFadingNotifierBackAndLeavingFadesItOut) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    scene.notifier->setBackground(solidBitmap(20, 20, rgba(255, 0, 0)));
    scene.notifier->setPositionNonatomic(VLGLNotifierCenter);
    scene.frameAfter(0.01);
    scene.notifier->layoutInBounds(scene.bounds());
    const KRect frame = scene.notifier->frameNonatomic();
    const KPoint inside{frame.x + 10, frame.y + 10};
    const KPoint outside{1, 1};

    scene.notifier->showTimed(0, 1, 1);
    scene.frameAfter(0);
    scene.frameAfter(1.5);
    EXPECT_NEAR(scene.redAtCentreOf(frame), 128, 4);
    scene.notifier->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventBegan, inside));
    scene.frameAfter(0.01);
    EXPECT_GE(scene.redAtCentreOf(frame), 253);
    scene.frameAfter(10);
    EXPECT_GE(scene.redAtCentreOf(frame), 253);
    EXPECT_TRUE(scene.notifier->isVisible());
    // Leaving, but still inside (onto the notifier from its label): nothing.
    scene.notifier->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, inside));
    scene.frameAfter(2);
    EXPECT_GE(scene.redAtCentreOf(frame), 253);
    scene.notifier->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, outside));
    scene.frameAfter(0);
    scene.frameAfter(0.5);
    EXPECT_NEAR(scene.redAtCentreOf(frame), 128, 4);
    scene.frameAfter(0.6);
    scene.frameAfter(0.01);
    EXPECT_FALSE(scene.notifier->isVisible());

    // Shown until hidden: the pointer leaving does not fade it.
    scene.notifier->show(0);
    scene.frameAfter(0.01);
    scene.notifier->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventBegan, inside));
    scene.notifier->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, outside));
    scene.frameAfter(0.01);
    scene.frameAfter(3);
    EXPECT_GE(scene.redAtCentreOf(frame), 253);
    // Hidden at once, then the pointer leaves: no second fade brings it back or starts one.
    scene.notifier->hide(0);
    scene.frameAfter(0.01);
    scene.notifier->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, outside));
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    EXPECT_FALSE(scene.notifier->isVisible());
    EXPECT_FALSE(scene.notifier->isAnimatingKey(KGLKeyAlpha));

    // Events end at the notifier: without a parent the base would mark them passed on.
    KSmartPtr<VLGLNotifier> alone = kNew<VLGLNotifier>();
    KSmartPtr<KGLMouseEvent> click = KGLMouseEvent::buttonEventWithLocation(1, true, inside);
    alone->handleMouseEvent(click);
    EXPECT_FALSE(click->passedOn);
    KSmartPtr<KGLHoverEvent> hover = KGLHoverEvent::eventWithState(KGLEventBegan, inside);
    alone->handleHiLevelEvent(hover);
    EXPECT_FALSE(hover->passedOn);
}

// The style's text colour colours the text; a style without "position" puts the notifier at the
// bottom right, and one without paddings or margins keeps them.
TEST(VLGLNotifierWindow, TheStyleColoursTheTextAndPlacesTheNotifier) {
    REQUIRE_DISPLAY();
    NotifierScene scene(300, 160);
    ASSERT_EQ(scene.surface.failure(), "");
    scene.notifier->linkLabel()->setText(KString::stringWithUTF8String("MMMM"));

    struct Case {
        const char* name;
        uint32_t color;
    };
    const Case cases[] = {{"green", rgba(0, 255, 0)}, {"red", rgba(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KMutableDictionary> style = KMutableDictionary::dictionary();
        style->setObjectForKey(KColor::colorWithRGBA(int32_t(c.color & 0xFF), int32_t((c.color >> 8) & 0xFF),
                                                     int32_t((c.color >> 16) & 0xFF), 255),
                               KSTR("textColor"));
        style->setObjectForKey(KNumber::numberWithInt(VLGLNotifierCenter), KSTR("position"));
        style->setObjectForKey(KNumber::numberWithInt(4), KSTR("paddingLeft"));
        style->setObjectForKey(KNumber::numberWithInt(30), KSTR("marginRight"));
        scene.notifier->setStyle(style);
        scene.frameAfter(0.01);
        scene.notifier->layoutInBounds(scene.bounds());
        scene.notifier->show(0);
        scene.frameAfter(0.01);
        scene.frameAfter(0.01);
        const KRect label = scene.notifier->linkLabel()->frameNonatomic();
        ASSERT_GT(label.width, 10);
        ASSERT_GT(label.height, 5);
        // The text, centred; its strokes are drawn in the colour and nothing of the other.
        EXPECT_EQ(label.y, 10);
        int colour = 0;
        int other = 0;
        const KRect notifier = scene.notifier->frameNonatomic();
        for (int y = int(notifier.y + label.y); y < int(notifier.y + label.y + label.height); ++y) {
            for (int x = int(notifier.x + label.x); x < int(notifier.x + label.x + label.width); ++x) {
                const uint32_t p = scene.at(x, y);
                const int want = (c.color & 0xFF) ? NotifierScene::red(p) : NotifierScene::green(p);
                const int rest = (c.color & 0xFF) ? NotifierScene::green(p) : NotifierScene::red(p);
                if (want > 200 && rest < 40 && NotifierScene::blue(p) < 40)
                    ++colour;
                if (rest > 100)
                    ++other;
            }
        }
        EXPECT_GT(colour, 20);
        EXPECT_EQ(other, 0);
    }
    EXPECT_EQ(scene.notifier->paddingsNonatomic()[0], 4);
    EXPECT_EQ(scene.notifier->paddingsNonatomic()[1], 10);
    EXPECT_EQ(scene.notifier->marginsNonatomic()[1], 30);

    // No "position": bottom right, 30 points from the right (the margin kept), 10 from the bottom.
    scene.notifier->setStyle(KMutableDictionary::dictionary());
    scene.frameAfter(0.01);
    scene.notifier->layoutInBounds(scene.bounds());
    EXPECT_EQ(scene.notifier->positionNonatomic(), VLGLNotifierBottomRight);
    const KRect frame = scene.notifier->frameNonatomic();
    EXPECT_EQ(frame.x + frame.width, 300 - 30);
    EXPECT_EQ(frame.y, 10);
    EXPECT_EQ(scene.notifier->paddingsNonatomic()[0], 4);
}
