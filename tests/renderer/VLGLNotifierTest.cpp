// The notifier in a real window on the tests' display, on a clock of the test's own: placed at
// each of its seven spots, faded in, kept and faded out on time, kept by the pointer while it
// fades, and coloured by its style.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLBlinkNotifier.h"
#include "VLGLNotifier.h"
#include "VLGLRenderer.h"
#include "controls/KGLLinkLabel.h"
#include "controls/KGLNotifierRenderer.h"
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
#include <string>
#include <vector>

namespace {

double gNow = 1000;
double testNow() { return gNow; }

KSmartPtr<KBitmap> solidBitmap(int width, int height, uint32_t pixel) {
    std::vector<uint32_t> pixels(size_t(width * height), pixel);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, int64_t(width) * 4, false, pixels.data(),
                                     true);
}

// A renderer in a window with a notifier in its overlay tree (view points, one pixel each), on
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
        renderer->renderManager()->addSubObjectToObject(renderer->overlayTree(), notifier);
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

    // Without a background nothing is drawn behind the content: the old picture does not stay.
    scene.notifier->setBackground(nullptr);
    scene.notifier->setPosition(VLGLNotifierCenter);
    scene.frameAfter(0.01);
    scene.notifier->layoutInBounds(scene.bounds());
    scene.notifier->show(0);
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    EXPECT_TRUE(scene.notifier->isVisible());
    EXPECT_LE(scene.redAtCentreOf(KRect{90, 50, 20, 20}), 2);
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

namespace {

K_CLASS_STATICS(NotifierLinkLog);

class NotifierLinkLog : public KInherits<KObject, NotifierLinkLog_statics::typeNameVal> {
public:
    void hovered(KString* link, uint32_t state) {
        events.push_back("hover " + (link ? link->stdString(KStringEncodingUTF8) : "-") + " " + std::to_string(state));
    }
    void activated(KString* link) { events.push_back("link " + (link ? link->stdString(KStringEncodingUTF8) : "-")); }
    std::vector<std::string> events;
};

KSmartPtr<KMutableDictionary> styleWith(KBitmap* background, int32_t position, double padding) {
    KSmartPtr<KMutableDictionary> style = KMutableDictionary::dictionary();
    if (background)
        style->setObjectForKey(background, KSTR("background"));
    style->setObjectForKey(KNumber::numberWithInt(position), KSTR("position"));
    for (const char* key : {"paddingLeft", "paddingRight", "paddingBottom", "paddingTop"})
        style->setObjectForKey(KNumber::numberWithDouble(padding), KSTR(key));
    return style;
}

}  // namespace

// The renderer's own notifiers: the centre notifier with an icon for a while, the notifier moved
// to the top centre by its style, and the top notifier until it is hidden.
TEST(VLGLNotifierWindow, TheRendererShowsItsNotifiersWhereTheirStylesPutThem) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    VLGLRenderer* renderer = scene.renderer;
    ASSERT_NE(renderer->centerNotifier(), nullptr);
    EXPECT_EQ(renderer->notifier()->positionNonatomic(), VLGLNotifierTopLeft);
    EXPECT_EQ(renderer->topNotifier()->positionNonatomic(), VLGLNotifierTopCenter);
    EXPECT_EQ(renderer->recordingIndicator()->positionNonatomic(), VLGLNotifierTopRight);

    // A 20-point icon with paddings of 20: 60 x 60 in the middle, gone after its 1.5 seconds.
    renderer->showCenterNotifier(solidBitmap(20, 20, rgba(255, 0, 0)), KString::stringWithUTF8String(""),
                                 styleWith(nullptr, VLGLNotifierCenter, 20), 0, 1, 0.5f);
    scene.frameAfter(0);
    scene.frameAfter(0.01);
    EXPECT_EQ(rectText(renderer->centerNotifier()->frameNonatomic()), rectText(KRect{70, 30, 60, 60}));
    EXPECT_GE(NotifierScene::red(scene.at(100, 60)), 253);
    EXPECT_LE(NotifierScene::red(scene.at(75, 35)), 2) << "only the icon is drawn, no background";
    scene.frameAfter(1.6);
    scene.frameAfter(0.01);
    EXPECT_LE(NotifierScene::red(scene.at(100, 60)), 2);
    EXPECT_FALSE(renderer->centerNotifier()->isVisible());

    // The notifier, made for the top left, goes to the top centre as its style says; its
    // background (40 x 20) makes it larger than its empty content.
    renderer->showNotifier(KString::stringWithUTF8String(""),
                           styleWith(solidBitmap(40, 20, rgba(0, 0, 255)), VLGLNotifierTopCenter, 5), 0, 1, 0.3f);
    scene.frameAfter(0);
    scene.frameAfter(0.01);
    EXPECT_EQ(rectText(renderer->notifier()->frameNonatomic()), rectText(KRect{80, 90, 40, 20}));
    EXPECT_GE(NotifierScene::blue(scene.at(100, 100)), 253);
    scene.frameAfter(1.4);
    scene.frameAfter(0.01);
    EXPECT_FALSE(renderer->notifier()->isVisible());

    // The top notifier stays until it is hidden.
    renderer->showTopNotifier(KString::stringWithUTF8String(""),
                              styleWith(solidBitmap(40, 20, rgba(0, 255, 0)), VLGLNotifierTopCenter, 5));
    scene.frameAfter(0);
    scene.frameAfter(0.01);
    scene.frameAfter(30);
    EXPECT_GE(NotifierScene::green(scene.at(100, 100)), 253);
    renderer->hideTopNotifier();
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    EXPECT_LE(NotifierScene::green(scene.at(100, 100)), 2);
    EXPECT_FALSE(renderer->topNotifier()->isVisible());
}

// The recording indicator sits at the top right with its picture, which is shown for two seconds
// and hidden for two; pointing at it dims the picture, and it takes no clicks.
TEST(VLGLNotifierWindow, TheRecordingIndicatorBlinksAtTheTopRight) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    VLGLRenderer* renderer = scene.renderer;
    VLGLBlinkNotifier* indicator = renderer->recordingIndicator();
    renderer->setRecordingIndicatorImage(solidBitmap(16, 16, rgba(0, 255, 0)));
    renderer->setRecordingIndicatorVisible(true);
    scene.frameAfter(0);
    scene.frameAfter(0.01);
    // 16 + 2 x 10 points square, 10 from the top and right edges; the icon 10 points inside.
    EXPECT_EQ(rectText(indicator->frameNonatomic()), rectText(KRect{154, 74, 36, 36}));
    const double x = 154 + 10 + 8;
    const double y = 74 + 10 + 8;
    EXPECT_GE(NotifierScene::green(scene.at(x, y)), 253);

    // Frames half a second apart: once it has toggled, the next toggle comes on the fifth frame
    // (2.5 s is past two seconds, 2.0 s is not).
    bool shown = true;
    std::vector<int> toggles;
    for (int frame = 0; frame < 20 && toggles.size() < 3; ++frame) {
        scene.frameAfter(0.5);
        const bool now = NotifierScene::green(scene.at(x, y)) > 128;
        EXPECT_EQ(now, indicator->iconSprite()->isVisible()) << "frame " << frame;
        if (now != shown)
            toggles.push_back(frame);
        shown = now;
    }
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_LE(toggles[0], 4);
    EXPECT_EQ(toggles[1] - toggles[0], 5);
    EXPECT_EQ(toggles[2] - toggles[1], 5);
    EXPECT_TRUE(renderer->renderManager()->needsDisplay()) << "it keeps the frames coming";

    // Shown again, then pointed at: dimmed to 0.2 while it blinks on; left: full again.
    while (!indicator->iconSprite()->isVisible())
        scene.frameAfter(0.5);
    scene.frameAfter(0);
    indicator->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventBegan, KPoint{x, y}));
    scene.frameAfter(0.01);
    EXPECT_NEAR(NotifierScene::green(scene.at(x, y)), 51, 3);
    indicator->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventChanged, KPoint{x, y}));
    scene.frameAfter(0.01);
    EXPECT_NEAR(NotifierScene::green(scene.at(x, y)), 51, 3);
    indicator->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, KPoint{1, 1}));
    scene.frameAfter(0.01);
    EXPECT_GE(NotifierScene::green(scene.at(x, y)), 253);

    // No events for its children; a click ends at the indicator.
    EXPECT_FALSE(indicator->iconSprite()->userInteractionsEnabled());
    EXPECT_FALSE(indicator->linkLabel()->userInteractionsEnabled());
    renderer->setRecordingIndicatorVisible(false);
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    EXPECT_LE(NotifierScene::green(scene.at(x, y)), 2);
}

// The blinking turns the icon's own visible flag over, whatever else hides the icon for a
// while (a layout that has no room for it): once that lets go, the icon blinks on from there.
TEST(VLGLNotifierWindow, TheRecordingIndicatorTurnsTheIconsOwnFlagOver) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    VLGLRenderer* renderer = scene.renderer;
    renderer->setRecordingIndicatorImage(solidBitmap(16, 16, rgba(0, 255, 0)));
    renderer->setRecordingIndicatorVisible(true);
    scene.frameAfter(0);
    scene.frameAfter(0.01);
    KGLSprite* icon = renderer->recordingIndicator()->iconSprite();
    ASSERT_TRUE(icon);
    icon->setVisibleInternalNonatomic(false);
    std::vector<int> toggles;
    bool shown = icon->isVisibleNonatomic();
    for (int frame = 0; frame < 16; ++frame) {
        scene.frameAfter(0.5);
        if (icon->isVisibleNonatomic() != shown)
            toggles.push_back(frame);
        shown = icon->isVisibleNonatomic();
    }
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_EQ(toggles[1] - toggles[0], 5);
    EXPECT_EQ(toggles[2] - toggles[1], 5);
}

// Hovering and clicking a link of the notifier's text reach the renderer's link handlers.
TEST(VLGLNotifierWindow, NotifierLinksReachTheRenderersHandlers) {
    REQUIRE_DISPLAY();
    NotifierScene scene(300, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    VLGLRenderer* renderer = scene.renderer;
    KSmartPtr<NotifierLinkLog> log = kNew<NotifierLinkLog>();
    renderer->linkHoverHandlers.push_back(kSelector(log.get(), &NotifierLinkLog::hovered));
    renderer->linkActivatedHandlers.push_back(kSelector(log.get(), &NotifierLinkLog::activated));
    renderer->showNotifierUntilHidden(KString::stringWithUTF8String("<a href='more'>Read more</a>"), nullptr, 0);
    scene.frameAfter(0);
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    VLGLNotifier* notifier = renderer->notifier();
    const KRect box = notifier->frameNonatomic();
    const KRect label = notifier->linkLabel()->frameNonatomic();
    ASSERT_GT(label.width, 10);
    // At the top left, as made: the style was null.
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y + box.height, 110);
    const KPoint on{box.x + label.x + label.width / 2, box.y + label.y + label.height / 2};
    notifier->linkLabel()->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventBegan, on));
    notifier->linkLabel()->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(1, true, on));
    notifier->linkLabel()->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(1, false, on));
    notifier->linkLabel()->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, KPoint{1, 1}));
    std::string joined;
    for (const std::string& event : log->events)
        joined += (joined.empty() ? "" : ", ") + event;
    EXPECT_EQ(joined, "hover more 0, link more, hover more 2");
    // Shown until hidden, it is still there; hidden, it goes.
    EXPECT_TRUE(notifier->isVisible());
    renderer->hideNotifier(0);
    scene.frameAfter(0.01);
    scene.frameAfter(0.01);
    EXPECT_FALSE(notifier->isVisible());
}

// A timed notifier that comes up under the pointer starts its hover handling at once: it stays
// while the pointer rests on it.
TEST(VLGLNotifierWindow, ANotifierShownUnderThePointerStaysWhileThePointerRests) {
    REQUIRE_DISPLAY();
    NotifierScene scene(200, 120);
    ASSERT_EQ(scene.surface.failure(), "");
    KSmartPtr<KGLNotifierRenderer> root = kNew<KGLNotifierRenderer>();
    root->setDefaultsFromRenderManager(scene.renderer->renderManager());
    scene.renderer->renderManager()->setNotifierRenderer(root);
    scene.notifier->setBackground(solidBitmap(20, 20, rgba(255, 0, 0)));
    scene.notifier->setPositionNonatomic(VLGLNotifierCenter);
    scene.frameAfter(0.01);
    scene.notifier->layoutInBounds(scene.bounds());
    const KRect frame = scene.notifier->frameNonatomic();
    // Shown and gone once, so that its geometry has been drawn.
    scene.notifier->showTimed(0, 0.1f, 0);
    scene.frameAfter(0);
    scene.frameAfter(0.2);
    scene.frameAfter(0.01);
    ASSERT_FALSE(scene.notifier->isVisible());

    root->setPointerLocation(KPoint{frame.x + 10, frame.y + 10});
    scene.frameAfter(0.01);
    scene.notifier->showTimed(0, 1, 0.5f);
    scene.frameAfter(0);
    scene.frameAfter(5);
    EXPECT_TRUE(scene.notifier->isVisible());
    EXPECT_GE(scene.redAtCentreOf(frame), 253);

    // Away from it: shown again, it goes on time.
    root->setPointerLocation(KPoint{1, 1});
    scene.frameAfter(0.01);
    scene.notifier->showTimed(0, 1, 0.5f);
    scene.frameAfter(0);
    scene.frameAfter(1.6);
    scene.frameAfter(0.01);
    EXPECT_FALSE(scene.notifier->isVisible());
    scene.renderer->renderManager()->setNotifierRenderer(nullptr);
}
