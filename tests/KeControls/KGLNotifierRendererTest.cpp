// The notifier renderer's hint: brought up after the rest delay (at once while another shows or
// just after one was dismissed), laid out by the pointer inside the renderer, faded in, shown and
// faded out; dismissed by a new frame; the frame-rate and information labels; overlay objects.
#include "ControlDrawSupport.h"
#include "ControlTestSupport.h"
#include "PrivateDisplay.h"

#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLTextLabel.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLSprite.h"

#include <algorithm>
#include <cmath>

using namespace scenetest;
using namespace controltest;

namespace {

// Steps a notifier renderer through frames of a render manager and checks the labels, icon and
// animations it owns. Most tests follow one pattern: queue a change through a setter or an event,
// run enough frames for it to be applied and for animations to advance, then read the applied
// values through the Nonatomic getters. The fixture supplies a 400 by 300 renderer and one titled
// control, and the expected positions are worked out from those numbers. The last test uses the
// drawing fixture instead, because it reads the viewport back from the graphics state.
std::string utf8(KString* s) { return s ? s->stdString(KStringEncodingUTF8) : "(none)"; }

// Holds the renderer, a tree and a control at 100 to 140 across and 100 to 120 along y. The frame
// at the end of SetUp commits all of this before a test begins.
class KGLNotifierRendererTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        notifier = kNew<KGLNotifierRenderer>();
        manager->setNotifierRenderer(notifier);
        notifier->setFrameNonatomic(KRect{0, 0, 400, 300});
        tree = addTree();
        control = node<KGLControl>();
        control->setFrameNonatomic(KRect{100, 100, 40, 20});
        control->setTitle(KString::stringWithUTF8String("Disconnect"));
        tree->addSubObjectNonatomic(control);
        frame();
    }
    // Frames over `seconds`, a tenth of a second apart.
    void run(double seconds) {
        // Adding 0.1 ten times gives slightly less than 1, so a plain comparison would make run(1)
        // take an eleventh frame. The small margin keeps it at ten.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            manager->setNeedsDisplay(true);
            frameAfter(0.1);
        }
    }
    // Gives -1 while there is no label, so a check for 0 also proves that the label exists.
    float hintAlpha() { return notifier->hintLabelNonatomic() ? notifier->hintLabelNonatomic()->alphaNonatomic() : -1; }
    KSmartPtr<KGLNotifierRenderer> notifier;
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<KGLControl> control;
};

}  // namespace

TEST_F(KGLNotifierRendererTest, HintComesAfterTheRestAndFadesOut) {
    REQUIRE_DISPLAY();
    // The hint is placed by this location, not by the point in the hover event below; the
    // different y values, 150 and 110, show which one was used.
    notifier->setPointerLocation(KPoint{110, 150});
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, KPoint{110, 110}));
    // Half a second is shorter than the rest delay, and the 1.3 seconds reached by the next run
    // are longer. Other tests rely on the same two bounds.
    run(0.5);
    EXPECT_FALSE(notifier->hintControlNonatomic());
    run(0.8);
    ASSERT_EQ(notifier->hintControlNonatomic(), control.get());
    KGLTextLabel* label = notifier->hintLabelNonatomic();
    ASSERT_TRUE(label);
    EXPECT_EQ(utf8(label->textNonatomic()), "Disconnect");
    run(1);
    EXPECT_FLOAT_EQ(hintAlpha(), 1.0f) << "no fade-in by default: shown at once";
    // The hint's picture: its pale yellow background (the text lies in the middle).
    KBitmap* picture = label->bitmap();
    ASSERT_TRUE(picture);
    const uint8_t* corner = picture->pixels();
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[2], 199);
    // The box follows the text plus the padding, by the pointer limited to the control's span.
    const KSize text = label->textSizeInSizeNonatomic(KSize{200, 9999});
    const KRect box = label->frameNonatomic();
    EXPECT_EQ(box.width, std::trunc(text.width + 5));
    EXPECT_EQ(box.height, std::trunc(text.height + 5));
    // The pointer's x of 110 lies within the control's span of 100 to 140, so it is used
    // unchanged.
    EXPECT_EQ(box.x, 110);
    // The smaller of two places wins: one reckoned from the control's far edge at 120, the other
    // from the pointer at 150. For a box 17 points high they are 137 and 113, so the box goes to
    // 113.
    EXPECT_EQ(box.y, std::trunc(std::min(100 + 20 + box.height, 150 - box.height - 20)));
    // The hint appeared somewhere in the 0.8 second run, so between 10.5 and 11.3 seconds of its
    // life have passed after this one. That is beyond the ten seconds of display but not yet the
    // end of the fade.
    run(9.5);
    EXPECT_LT(hintAlpha(), 1.0f) << "fading out after ten seconds";
    run(1);
    EXPECT_FLOAT_EQ(hintAlpha(), 0.0f);
    EXPECT_EQ(notifier->hintControlNonatomic(), control.get()) << "faded, still the hint's control";
}

TEST_F(KGLNotifierRendererTest, TheHintShowsInTheFrameThatAppliesIt) {
    REQUIRE_DISPLAY();
    notifier->setPointerLocation(KPoint{110, 150});
    // Asks for the hint directly, without a hover event; the rest delay still applies.
    notifier->showHintForControl(control);
    int frames = 0;
    // Stops at the very frame that applies the hint, which run() could overshoot. The limit of 30
    // frames, three seconds, turns a hint that does not come into a failed assertion instead of an
    // endless loop.
    while (!notifier->hintControlNonatomic() && frames++ < 30) {
        manager->setNeedsDisplay(true);
        frameAfter(0.1);
    }
    ASSERT_EQ(notifier->hintControlNonatomic(), control.get());
    EXPECT_FLOAT_EQ(hintAlpha(), 1.0f) << "the envelope starts with the hint, not a commit later";
    // An alpha of 1 could also be a value left standing with no animation behind it; the running
    // entry shows that the fade-out is already scheduled.
    EXPECT_TRUE(notifier->hintLabelNonatomic()->hasRunningEntryForKey(KGLKeyAlpha));
}

TEST_F(KGLNotifierRendererTest, HintNearTheEdgeMovesInsideAndLeavingDismissesWithGrace) {
    REQUIRE_DISPLAY();
    // The control ends exactly at 400 and 300, the renderer's own edges, so a box placed at the
    // pointer's x of 395 would stick out.
    control->setFrameNonatomic(KRect{380, 280, 20, 20});
    notifier->setPointerLocation(KPoint{395, 299});
    notifier->showHintForControl(control);
    run(1.3);
    KGLTextLabel* label = notifier->hintLabelNonatomic();
    ASSERT_TRUE(label);
    const KRect box = label->frameNonatomic();
    // The x is pulled back until the box ends at the edge: a box 70 points wide starts at 330, not
    // at 395.
    EXPECT_EQ(box.x, 400 - box.width);
    EXPECT_LE(box.y + box.height, 300);

    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, KPoint{395, 290}));
    run(0.1);
    EXPECT_FALSE(notifier->hintControlNonatomic());
    notifier->dismissHint(true);
    // About 0.3 seconds after the pointer left, still inside the half second of grace.
    run(0.2);
    EXPECT_TRUE(notifier->isHintRecentlyDismissed()) << "within half a second of a dismissal";
    notifier->showHintForControl(control);
    // These 0.2 seconds are far below the rest delay, so the hint can show here only because of
    // the recent dismissal.
    run(0.2);
    EXPECT_EQ(notifier->hintControlNonatomic(), control.get()) << "no rest delay then";
    run(1);
    EXPECT_FALSE(notifier->isHintRecentlyDismissed());
}

TEST_F(KGLNotifierRendererTest, HintMovesToTheNextControlAtOnceWhileOneShows) {
    REQUIRE_DISPLAY();
    KSmartPtr<KGLControl> next = node<KGLControl>();
    // Starts where the first control ends, at x 140, so the pointer moves from one to the other
    // between 139 and 141 without a gap.
    next->setFrameNonatomic(KRect{140, 100, 40, 20});
    next->setTitle(KString::stringWithUTF8String("Full Screen"));
    tree->addSubObjectNonatomic(next);
    notifier->setPointerLocation(KPoint{110, 150});
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, KPoint{110, 110}));
    run(1.3);
    ASSERT_EQ(notifier->hintControlNonatomic(), control.get());
    ASSERT_EQ(notifier->hintLabel().get(), notifier->hintLabelNonatomic()) << "the label is the renderer's key 29";

    // Along a toolbar: leaving one button and entering the next in one pass of events.
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, KPoint{139, 110}));
    // Both events arrive before a frame runs. The leaving event must not make the renderer forget
    // that a hint was showing, or the next control would have to wait for the rest delay.
    next->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, KPoint{141, 110}));
    run(0.2);
    EXPECT_EQ(notifier->hintControlNonatomic(), next.get()) << "no rest delay while a hint shows";
    EXPECT_EQ(utf8(notifier->hintLabelNonatomic()->textNonatomic()), "Full Screen");

    // Once the hint has faded out, the next one waits for the pointer to rest again.
    run(11.5);
    ASSERT_FLOAT_EQ(hintAlpha(), 0.0f);
    next->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, KPoint{139, 110}));
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, KPoint{110, 110}));
    // A hint that has already faded to nothing gives no head start: after half a second there is
    // still no hint, and the control gets one only once the full delay has passed.
    run(0.5);
    EXPECT_FALSE(notifier->hintControlNonatomic());
    run(0.8);
    EXPECT_EQ(notifier->hintControlNonatomic(), control.get());
}

TEST_F(KGLNotifierRendererTest, NewFrameRemovesTheHintTheSameFrameKeepsIt) {
    REQUIRE_DISPLAY();
    notifier->showHintForControl(control);
    run(1.3);
    ASSERT_EQ(notifier->hintControlNonatomic(), control.get());
    notifier->setFrameNonatomic(KRect{0, 0, 400, 300});
    EXPECT_EQ(notifier->hintControlNonatomic(), control.get());
    // Only the width differs, and that is enough. No frame runs before the checks, so the setter
    // itself has to drop the hint.
    notifier->setFrameNonatomic(KRect{0, 0, 500, 300});
    EXPECT_FALSE(notifier->hintControlNonatomic());
    EXPECT_FLOAT_EQ(hintAlpha(), 0.0f);
}

TEST_F(KGLNotifierRendererTest, NoDurationsNoHint) {
    REQUIRE_DISPLAY();
    // Both durations have to be zero here; the fade-out alone would still show the hint for a
    // while.
    notifier->setHintDisplayDuration(0);
    notifier->setHintFadeOutDuration(0);
    notifier->showHintForControl(control);
    run(1.5);
    // Zero rather than -1: the label has been made, but it stays clear after the rest delay is
    // over.
    EXPECT_FLOAT_EQ(hintAlpha(), 0.0f);
}

TEST_F(KGLNotifierRendererTest, FrameRateAndInformationLabels) {
    REQUIRE_DISPLAY();
    notifier->setFPS(12.5f);
    run(0.1);
    KSmartPtr<KGLTextLabel> fps = notifier->fpsLabel();
    EXPECT_EQ(utf8(fps->textNonatomic()), "FPS: 12.5");
    // The label takes its text while hidden; setting a rate does not bring it into view.
    EXPECT_FALSE(fps->isEffectivelyVisibleNonatomic());
    // White text straight over the picture: the label clears to nothing behind it.
    EXPECT_TRUE(KObject::objectsEqual(fps->textColorNonatomic(), KColor::whiteColor()));
    EXPECT_FALSE(fps->backgroundColor());
    const KSize text = fps->textSize();
    EXPECT_EQ(fps->frameNonatomic().x, 10);
    // Counted back from the renderer's height: a text 18 points high gives 300 - 18 - 15 = 267.
    EXPECT_EQ(fps->frameNonatomic().y, std::trunc(300 - text.height - 15));
    EXPECT_EQ(fps->frameNonatomic().width, std::trunc(text.width + 10));
    notifier->setInfoText(KString::stringWithUTF8String("Connected"));
    run(0.1);
    EXPECT_EQ(utf8(notifier->infoLabel()->textNonatomic()), "Connected");
    EXPECT_EQ(notifier->infoLabel()->parentNonatomic(), notifier.get());
}

TEST_F(KGLNotifierRendererTest, ShownFrameRateLabelCountsDrawnFramesEverySecond) {
    REQUIRE_DISPLAY();
    EXPECT_FALSE(manager->isFPSVisible());
    // Hidden, or not made yet: nothing is counted.
    for (int i = 0; i < 8; i++) {
        // Eight frames of 0.25 seconds cover two seconds, twice the counting window, so a rate of
        // 0 below means that nothing was counted and not that the window was still open.
        manager->setNeedsDisplay(true);
        frameAfter(0.25);
    }
    EXPECT_EQ(manager->frameRate(), 0.0f);
    EXPECT_FALSE(notifier->frameRateLabel(false));

    manager->setFPSVisible(true);
    EXPECT_TRUE(manager->isFPSVisible());
    // Passing false looks the label up without making it: the same call gave null above, and it
    // finds the label now that showing the rate has created it.
    KGLSceneObject* label = notifier->frameRateLabel(false);
    ASSERT_EQ(label, notifier->fpsLabel().get());
    // The frame that commits the shown label counts nothing yet; the next one starts the
    // window, and the first frame more than a second later reports the five frames before it.
    for (int i = 0; i < 6; i++) {
        manager->setNeedsDisplay(true);
        frameAfter(0.25);
    }
    // The second of the six frames starts the window, so the sixth comes exactly 1.0 second later.
    // The window closes only after more than a second, hence still 0.
    EXPECT_EQ(manager->frameRate(), 0.0f);
    manager->setNeedsDisplay(true);
    frameAfter(0.25);
    // The seventh frame comes 1.25 seconds after the start, and five frames over 1.25 seconds give
    // 4.0.
    EXPECT_FLOAT_EQ(manager->frameRate(), 4.0f);
    // The new rate reaches the label's text through one more frame.
    manager->setNeedsDisplay(true);
    frameAfter(0.25);
    EXPECT_EQ(utf8(notifier->fpsLabel()->textNonatomic()), "FPS: 4.0");
    EXPECT_TRUE(label->isEffectivelyVisibleNonatomic());

    manager->setFPSVisible(false);
    EXPECT_FALSE(manager->isFPSVisible());
    run(0.2);
    EXPECT_FALSE(label->isEffectivelyVisibleNonatomic());
}

TEST_F(KGLNotifierRendererTest, TheManagersNotifierScalesAreTheStoredOnes) {
    // The notifier's stored scales follow only at the commit; the manager's answer at once.
    manager->setContentScale(2);
    manager->setGUIScale(3);
    EXPECT_EQ(manager->contentScale(), 2.0f);
    EXPECT_EQ(manager->notifierContentScale(), 1.0f);
    EXPECT_EQ(manager->notifierGUIScale(), 1.0f);
    run(0.1);
    EXPECT_EQ(manager->notifierContentScale(), 2.0f);
    EXPECT_EQ(manager->notifierGUIScale(), 3.0f);
    EXPECT_EQ(manager->notifierThirdScale(), 1.0f);
}

TEST_F(KGLNotifierRendererTest, OverlayObjectsArePreparedWithoutBecomingChildren) {
    KSmartPtr<TestNode> overlay = kNew<TestNode>();
    KSmartPtr<TestNode> hidden = kNew<TestNode>();
    hidden->setVisibleNonatomic(false);
    notifier->addOverlayObject(overlay);
    notifier->addOverlayObject(hidden);
    // Set after the objects were added, so the overlay can have got the scale only by the renderer
    // passing it on.
    notifier->setContentScaleNonatomic(2);
    EXPECT_EQ(overlay->contentScaleNonatomic(), 2);
    // With no parent link, an overlay object has to get its scale from the renderer this way and
    // not through the tree.
    EXPECT_FALSE(overlay->parentNonatomic());
    KMatrix identity;
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        identity, identity, identity, KRect{0, 0, 400, 300}, KRect{0, 0, 400, 300}, 0, 1, false, false, 0, 0);
    overlay->preparedThisFrame = false;
    notifier->prepare(info);
    EXPECT_EQ(notifier->clearFlagsNonatomic(), 0) << "draws over the other trees";
}

TEST_F(KGLNotifierRendererTest, NotifierFadesInAtItsPlaceAndIgnoresCallsWhileBusy) {
    REQUIRE_DISPLAY();
    // Position 0 centres the notifier, and 0.5 is the length of the fade-in. The 0.2 seconds run
    // next end in the middle of that fade.
    notifier->showNotifier(nullptr, nullptr, KString::stringWithUTF8String("Reconnecting"), 0, 0.5f);
    run(0.2);
    KGLTextLabel* label = notifier->notifierLabelNonatomic();
    ASSERT_TRUE(label);
    EXPECT_EQ(utf8(label->textNonatomic()), "Reconnecting");
    // Arrives during the fade-in and is dropped, not queued: after another 0.5 seconds the fade is
    // over and the first text is still there.
    notifier->showNotifier(nullptr, nullptr, KString::stringWithUTF8String("Ignored"), 2, 0.5f);
    run(0.5);
    EXPECT_EQ(utf8(label->textNonatomic()), "Reconnecting") << "busy during the fade-in";
    EXPECT_FLOAT_EQ(label->alphaNonatomic(), 1.0f);
    const KSize text = label->textSize();
    const KRect box = label->frameNonatomic();
    EXPECT_EQ(box.width, std::trunc(text.width + 20)) << "the text and the spacing on both sides";
    EXPECT_EQ(box.x, std::trunc((400 - box.width) * 0.5));
    EXPECT_EQ(box.y, std::trunc((300 - box.height) * 0.5));

    // The order is left, right, bottom, top. Four different values make a mixed-up pair visible in
    // the positions below.
    notifier->setNotifierMargins(7, 11, 13, 17);
    notifier->showNotifier(nullptr, nullptr, KString::stringWithUTF8String("Connected"), 2, 0.2f);
    run(0.4);
    EXPECT_EQ(utf8(label->textNonatomic()), "Connected");
    const KRect corner = label->frameNonatomic();
    // Position 2 uses the right margin, 11, for x and the top margin, 17, for y; the other two
    // have no effect here.
    EXPECT_EQ(corner.x, std::trunc(400 - corner.width - 11));
    EXPECT_EQ(corner.y, std::trunc(300 - corner.height - 17));
    // Position 3 is for changing the text in place, so the x worked out for the previous notifier
    // has to survive.
    notifier->showNotifier(nullptr, nullptr, KString::stringWithUTF8String("Stays"), 3, 0.2f);
    run(0.4);
    EXPECT_EQ(label->frameNonatomic().x, corner.x) << "position 3 moves nothing";

    notifier->hideNotifier(0.3f);
    run(0.5);
    EXPECT_FLOAT_EQ(label->alphaNonatomic(), 0.0f);
}

TEST_F(KGLNotifierRendererTest, NotifierMarginsReadBackPendingAndApplied) {
    REQUIRE_DISPLAY();
    const KGLMargins none = notifier->notifierMargins();
    EXPECT_EQ(none.left + none.right + none.bottom + none.top, 0) << "zero until set";
    notifier->setNotifierMargins(7, 11, 13, 17);
    // The first pass reads the margins while they are still queued; the frame at the end of the
    // loop applies them, and the second pass must read the same values.
    for (const char* when : {"pending", "applied"}) {
        const KGLMargins m = notifier->notifierMargins();
        EXPECT_EQ(m.left, 7) << when;
        EXPECT_EQ(m.right, 11) << when;
        EXPECT_EQ(m.bottom, 13) << when;
        EXPECT_EQ(m.top, 17) << when;
        frame();
    }
}

TEST_F(KGLNotifierRendererTest, NotifierWithFadeOutAndAnIconThatGoesAgain) {
    REQUIRE_DISPLAY();
    std::vector<uint32_t> pixels(24 * 16, 0xff00ff00u);
    KSmartPtr<KBitmap> icon =
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 24, 16, 24 * 4, false, pixels.data(), true);
    // Fade-in 0.2, display 0.5 and fade-out 0.2 seconds make 0.9 in all. The checks after 0.4
    // seconds fall in the display time.
    notifier->showNotifierWithFadeOut(nullptr, icon, KString::stringWithUTF8String("Saved"), 0, 0.2f, 0.5f, 0.2f);
    run(0.4);
    KGLSprite* sprite = notifier->notifierIconNonatomic();
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->alphaNonatomic(), 1.0f);
    EXPECT_EQ(sprite->frameNonatomic().width, 24);
    // The icon keeps its bitmap's width of 24 points and is centred: (400 - 24) / 2 = 188.
    EXPECT_EQ(sprite->frameNonatomic().x, std::trunc((400 - 24) * 0.5));
    // Takes the total to 1.9 seconds, well past the 0.9 the notifier lasts, so the renderer is
    // free to accept the next call.
    run(1.5);
    EXPECT_FLOAT_EQ(sprite->alphaNonatomic(), 0.0f) << "faded out after the display time";
    EXPECT_FLOAT_EQ(notifier->notifierLabelNonatomic()->alphaNonatomic(), 0.0f);
    notifier->showNotifier(nullptr, nullptr, KString::stringWithUTF8String("No icon"), 0, 0.1f);
    run(0.3);
    EXPECT_FALSE(sprite->isEffectivelyVisibleNonatomic()) << "an earlier icon is hidden";
}

TEST_F(ControlDrawFixture, NotifierPixelBoundsSetTheViewport) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLNotifierRenderer> notifier = kNew<KGLNotifierRenderer>();
    notifier->setDefaultsFromRenderManager(manager);
    manager->setNotifierRenderer(notifier);
    // A viewport of 1 by 1 beforehand makes sure that the 40 by 30 read later was set by the
    // notifier and is not left over.
    state->setViewport(0, 0, 1, 1);
    notifier->setPixelBoundsRect(KRect{0, 0, 40.7, 30.2});
    // Committing and applying are called by hand here, since the bounds take effect only when the
    // transaction is applied.
    manager->layoutAndCommit();
    manager->applyTransactions();
    int32_t viewport[4];
    state->viewport(viewport);
    // Fractions are cut off, not rounded: 40.7 becomes 40, where rounding would give 41.
    EXPECT_EQ(std::vector<int32_t>(viewport, viewport + 4), (std::vector<int32_t>{0, 0, 40, 30}));
    // The stored bounds keep their fraction; only the viewport is cut to whole pixels.
    EXPECT_EQ(notifier->pixelBoundsRect().width, 40.7);

    // A null value leaves the pixel bounds and the viewport alone.
    notifier->setValueForKey(nullptr, KGLKeyPixelBoundsRect);
    state->viewport(viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(notifier->pixelBoundsRect().height, 30.2);
}
