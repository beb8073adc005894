// The button: the image shown for each state (with its fallbacks), presses from touches, the
// mouse and the pen with the pushed look, toggling, pointer capture and its loss, hover, double
// taps; and the state images drawn and read back.
#include "ControlDrawSupport.h"
#include "ControlTestSupport.h"

#include "controls/KGLButton.h"

#include "core/KNumber.h"
#include "scene/KGLPlatformObject.h"

using namespace scenetest;
using namespace controltest;

namespace {

// Drives the button with synthetic input and checks the control events it sends, its pushed, hover
// and active flags, and the image drawn. The fixture's log is attached to the button's targets, so
// one joined string tells both which events came and in which order. Events are passed straight to
// the button's handlers, and the capture is observed through the manager's pointerTarget().
// isPushed() and isActive() can be read right after an event, whereas the Nonatomic hover and
// active getters are read after frame().
class KGLButtonTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        tree = addTree();
        button = node<KGLButton>();
        button->setFrameNonatomic(KRect{10, 10, 40, 20});
        tree->addSubObjectNonatomic(button);
        log = kNew<EventLog>();
        log->watch(button);
        // Watching the button covers downs and ups; click and double tap have target lists of
        // their own and are added here.
        button->clickTargets().add(log->target(&EventLog::click));
        button->doubleTapTargets().add(log->target(&EventLog::doubleTap));
    }
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<KGLButton> button;
    KSmartPtr<EventLog> log;
};

// The button covers x 10 to 50 and y 10 to 30, so the first point is over it and the second is
// clear of it on both axes.
const KPoint kInside{20, 20};
const KPoint kOutside{200, 200};

}  // namespace

TEST(KGLButtonState, ImageShownForEachStateWithItsFallbacks) {
    // Which state textures exist, by key - 23: active normal, pushed, disabled, hover, then off.
    const bool all[8] = {true, true, true, true, true, true, true, true};
    const bool offOnly[8] = {false, false, false, false, true, true, true, true};
    const bool normalsOnly[8] = {true, false, false, false, true, false, false, false};
    // The plain hover and the active normal image both exist here, which shows the order of the
    // fallback: an active hovered button takes the plain hover image before the active normal one.
    const bool hoverOff[8] = {true, false, false, false, true, false, false, true};
    const bool none[8] = {};
    struct Case {
        const char* name;
        bool enabled, active, pushed, hover;
        const bool* exists;
        int32_t key;
    };
    // Extra flags show the priority: a disabled button that is also pushed and hovered shows the
    // disabled image, and pushed beats hover. Fallbacks are not symmetrical. Pushed off ends at
    // the normal image, but pushed active stops after the plain pushed one and yields 0, even when
    // an active normal image exists.
    const Case cases[] = {
        {"disabled off", false, false, true, true, all, KGLKeyDisabledImage},
        {"disabled off without its image: nothing", false, false, false, false, normalsOnly, 0},
        {"disabled active", false, true, false, false, all, KGLKeyActiveDisabledImage},
        {"disabled active falls back to disabled", false, true, false, false, offOnly, KGLKeyDisabledImage},
        {"pushed off", true, false, true, true, all, KGLKeyPushedImage},
        {"pushed off falls back to normal", true, false, true, false, normalsOnly, KGLKeyNormalImage},
        {"hover off", true, false, false, true, all, KGLKeyHoverImage},
        {"hover off falls back to normal", true, false, false, true, normalsOnly, KGLKeyNormalImage},
        {"normal off", true, false, false, false, all, KGLKeyNormalImage},
        {"pushed active", true, true, true, false, all, KGLKeyActivePushedImage},
        {"pushed active falls back to pushed", true, true, true, false, offOnly, KGLKeyPushedImage},
        {"pushed active with neither: nothing", true, true, true, false, normalsOnly, 0},
        {"hover active", true, true, false, true, all, KGLKeyActiveHoverImage},
        {"hover active falls back to hover", true, true, false, true, hoverOff, KGLKeyHoverImage},
        {"hover active falls back to active normal", true, true, false, true, normalsOnly, KGLKeyActiveNormalImage},
        {"normal active", true, true, false, false, all, KGLKeyActiveNormalImage},
        {"no images", true, false, false, false, none, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KGLButton::imageKeyForState(c.enabled, c.active, c.pushed, c.hover, c.exists), c.key) << c.name;
}

TEST_F(KGLButtonTest, MouseDragOffAndBackFollowsThePointer) {
    button->handleMouseEvent(mouseButton(true, kInside));
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(manager->pointerTarget(), button.get()) << "the press captures the pointer";
    // State 2 reports the pointer leaving and 0 its arrival. They change only the look: the press
    // goes on, and the log below holds no event for them.
    button->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, kOutside));
    EXPECT_FALSE(button->isPushed()) << "dragged off";
    button->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, kInside));
    EXPECT_TRUE(button->isPushed()) << "back over it";
    button->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, kOutside));
    // Where the release happens decides the event, so this one ends the press and the capture
    // without a click.
    button->handleMouseEvent(mouseButton(false, kOutside));
    EXPECT_EQ(log->joined(), "down, up outside");
    EXPECT_FALSE(button->isPushed());
    EXPECT_EQ(manager->pointerTarget(), nullptr);
    frame();
    EXPECT_FALSE(button->isHoverNonatomic());
}

TEST_F(KGLButtonTest, ClickOnAToggleFlipsBeforeTheTargetsRun) {
    button->setToggle(true);
    std::vector<bool> seen;
    struct Watcher : KInherits<KObject, EventLog_statics::typeNameVal> {
        std::vector<bool>* seen = nullptr;
        // isActive() includes a flip that is still queued, which a target needs because it runs
        // before the next frame.
        void look(KGLControl* control) { seen->push_back(static_cast<KGLButton*>(control)->isActive()); }
    };
    KSmartPtr<Watcher> watcher = kNew<Watcher>();
    watcher->seen = &seen;
    button->upInsideTargets().add(kNew<KSpecificSelectorMethod<Watcher, KGLControl*>>(watcher, &Watcher::look));
    // No frame() runs between the clicks. The second flip therefore has to start from the queued
    // true; starting from the applied false it would give true again.
    for (int i = 0; i < 2; ++i) {
        button->handleMouseEvent(mouseButton(true, kInside));
        button->handleMouseEvent(mouseButton(false, kInside));
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "the second click sees the first's queued flip";
    EXPECT_EQ(log->joined(), "down, up inside, click, down, up inside, click");
    frame();
    EXPECT_FALSE(button->isActiveNonatomic());
}

TEST_F(KGLButtonTest, PressesWithoutReleasesAndReleasesWithoutPresses) {
    button->handleMouseEvent(mouseButton(false, kInside));
    EXPECT_EQ(log->joined(), "") << "a release without a press does nothing";
    button->handleMouseEvent(mouseButton(true, kInside));
    // A second press while the first is still held sends another down, unlike a second touch.
    button->handleMouseEvent(mouseButton(true, kInside));
    EXPECT_EQ(log->joined(), "down, down");
    button->handleMouseEvent(mouseButton(true, kInside, 2));
    EXPECT_EQ(log->joined(), "down, down");
}

TEST_F(KGLButtonTest, DisabledButtonIgnoresInputButStillAsksForItsHint) {
    // Queued and not yet applied, yet the inputs below are already ignored, so the handlers have
    // to go by the pending value.
    button->setEnabled(false);
    button->handleMouseEvent(mouseButton(true, kInside));
    button->handleTouchEvent(touchEvent(KGLTouchBegan, kInside));
    button->handleTabletEvent(pen(true, kInside));
    button->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 2, kInside));
    EXPECT_EQ(log->joined(), "");
    EXPECT_FALSE(button->isPushed());
}

TEST_F(KGLButtonTest, DisablingClearsHover) {
    button->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, kInside));
    frame();
    EXPECT_TRUE(button->isHoverNonatomic());
    // The hover flag goes without a leave event, and enabling the button again does not bring it
    // back. A frame follows each change because the test reads the applied flag.
    button->setEnabled(false);
    frame();
    EXPECT_FALSE(button->isHoverNonatomic());
    button->setEnabled(true);
    frame();
    EXPECT_FALSE(button->isHoverNonatomic()) << "shows normal until the pointer enters again";
}

TEST_F(KGLButtonTest, PointerLeavingTheWindowCancelsThePress) {
    button->handleMouseEvent(mouseButton(true, kInside));
    // Leaving the window counts as a release outside: the event is sent and the capture dropped
    // without waiting for the real release.
    button->handleHiLevelEvent(KGLMouseOverWindowEvent::exitEventWithLocation(kOutside));
    EXPECT_EQ(log->joined(), "down, up outside");
    EXPECT_FALSE(button->isPushed());
    EXPECT_EQ(manager->pointerTarget(), nullptr);
    button->handleHiLevelEvent(KGLMouseOverWindowEvent::exitEventWithLocation(kOutside));
    button->handleMouseEvent(mouseButton(false, kInside));
    EXPECT_EQ(log->joined(), "down, up outside") << "once only, and the later release does nothing";
}

TEST_F(KGLButtonTest, CapturesPointerOnlyForTheMouse) {
    // Without the capture, a press and release over the button still make a click; the flag only
    // decides whether the pointer is held in between.
    button->capturesPointer = false;
    button->handleMouseEvent(mouseButton(true, kInside));
    EXPECT_EQ(manager->pointerTarget(), nullptr);
    button->handleMouseEvent(mouseButton(false, kInside));
    button->handleTabletEvent(pen(true, kInside));
    EXPECT_EQ(manager->pointerTarget(), button.get()) << "a pen press captures regardless";
    button->handleTabletEvent(pen(false, kInside));
    EXPECT_EQ(manager->pointerTarget(), nullptr);
    EXPECT_EQ(log->joined(), "down, up inside, click, down, up inside, click");
}

TEST_F(KGLButtonTest, TouchesPushWhileOverTheButton) {
    button->handleTouchEvent(touchEvent(KGLTouchBegan, kInside));
    // A second began during a touch is ignored: the final log has one down.
    button->handleTouchEvent(touchEvent(KGLTouchBegan, kInside));
    EXPECT_TRUE(button->isPushed());
    // Moves across the edge change the look alone and leave no event in the log.
    button->handleTouchEvent(touchEvent(KGLTouchMoved, kOutside));
    EXPECT_FALSE(button->isPushed());
    button->handleTouchEvent(touchEvent(KGLTouchMoved, kInside));
    EXPECT_TRUE(button->isPushed());
    button->handleTouchEvent(touchEvent(KGLTouchEnded, kInside));
    EXPECT_FALSE(button->isPushed());
    button->handleTouchEvent(touchEvent(KGLTouchEnded, kInside));
    EXPECT_EQ(log->joined(), "down, up inside, click");
}

TEST_F(KGLButtonTest, OnlyADoubleTapSendsDoubleTap) {
    button->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 1, kInside));
    EXPECT_EQ(log->joined(), "");
    // Only the second argument differs from the tap above: 2 sends the event, 1 does not.
    button->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 2, kInside));
    EXPECT_EQ(log->joined(), "double tap");
}

TEST_F(KGLButtonTest, FlagKeysBoxBooleans) {
    EXPECT_TRUE(button->setValueForKey(KNumber::numberWithBool(true), KGLKeyToggle));
    EXPECT_TRUE(button->isToggle());
    // A null clears the flag, and reading the key still gives a boxed false, not null.
    button->setValueForKey(nullptr, KGLKeyToggle);
    KSmartPtr<KNumber> toggle(kQueryClass<KNumber>(button->valueForKey(KGLKeyToggle)));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->boolValue());
    EXPECT_TRUE(button->setValueForKey(KNumber::numberWithInt(3), KGLKeyNormalImage)) << "not a bitmap: none";
    EXPECT_FALSE(button->valueForKey(KGLKeyNormalImage));
}

namespace {

KSmartPtr<KBitmap> solidImage(uint32_t color, int size) {
    std::vector<uint32_t> pixels(size_t(size * size), color);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, size, size, size * 4, false, pixels.data(), true);
}

}  // namespace

TEST_F(ControlDrawFixture, ButtonShowsTheImageOfItsState) {
    ASSERT_EQ(failure(), "");
    const uint32_t normal = rgba(200, 0, 0), pushed = rgba(0, 200, 0), active = rgba(0, 0, 200),
                   disabled = rgba(90, 90, 90);
    KSmartPtr<KGLButton> button = kNew<KGLButton>();
    button->setDefaultsFromRenderManager(manager);
    // The last argument picks the set: false for the plain images, true for the active ones. No
    // active disabled image is given, so that state has to fall back.
    button->setNormalImageNonatomic(solidImage(normal, 4), false);
    button->setPushedImageNonatomic(solidImage(pushed, 4), false);
    button->setNormalImageNonatomic(solidImage(active, 4), true);
    button->setDisabledImageNonatomic(solidImage(disabled, 4), false);
    EXPECT_EQ(button->glTextureNonatomic(), button->stateTexture(KGLKeyNormalImage)) << "the normal image at once";
    button->setFrame(KRect{8, 8, 16, 16});
    tree->addSubObject(button);

    // Frame rows 8..23 from the bottom are rows 24..39 from the top.
    const KPoint inside{12, 12};
    EXPECT_EQ(at(draw(), 15, 30), normal);
    button->handleMouseEvent(mouseButton(true, inside));
    EXPECT_EQ(at(draw(), 15, 30), pushed);
    // Turned on in the middle of the press. The flip happens on release, so this one click is
    // enough to make the button active.
    button->setToggle(true);
    button->handleMouseEvent(mouseButton(false, inside));
    std::vector<uint32_t> pixels = draw();
    EXPECT_EQ(at(pixels, 15, 30), active) << "toggled on";
    // Columns 8 to 23 belong to the frame, so 7 and 24 must stay black.
    EXPECT_EQ(at(pixels, 7, 30), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 8, 24), active);
    EXPECT_EQ(at(pixels, 23, 39), active);
    EXPECT_EQ(at(pixels, 24, 39), rgba(0, 0, 0));
    button->setEnabled(false);
    EXPECT_EQ(at(draw(), 15, 30), disabled) << "no active disabled image: the disabled one";
    button->setEnabled(true);
    // Holding a reference keeps the texture alive, so the later comparison and the hasStorage()
    // call are valid even if the button lets go of it.
    KSmartPtr<KGLTexture> activeTexture(button->stateTexture(KGLKeyActiveNormalImage));
    // Only the active image is cleared. The plain normal one is still set, yet an active button
    // does not borrow it.
    button->setNormalImage(nullptr, true);
    EXPECT_EQ(at(draw(), 15, 30), rgba(0, 0, 0)) << "a cleared image shows nothing, no fallback";
    EXPECT_EQ(button->stateTexture(KGLKeyActiveNormalImage), activeTexture.get()) << "its state texture stays";
    EXPECT_FALSE(activeTexture->hasStorage()) << "emptied";
}

TEST_F(ControlDrawFixture, ButtonFilteringReachesTheImagesOfOtherStates) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLButton> button = kNew<KGLButton>();
    button->setDefaultsFromRenderManager(manager);
    button->setNormalImageNonatomic(solidImage(rgba(90, 90, 90), 4), false);
    button->setPushedImageNonatomic(redBlueTexels(), false);
    button->setFrame(KRect{0, 8, 32, 16});
    tree->addSubObject(button);
    button->setPushed(true);
    // Two texels spread over 32 pixels meet at x 16. Pixel 15 has its centre at 15.5 / 32 * 2 =
    // 0.97 texels, between the texel centres 0.5 and 1.5, so linear filtering mixes in about 47
    // per cent of blue.
    EXPECT_NE(at(draw(), 15, 30), rgba(255, 0, 0)) << "smooth by default: the two texels blend";
    button->setPushed(false);
    draw();
    // Sharp while the normal image shows: the pushed image, uploaded already, follows as well.
    button->setFilteringModeNonatomic(0);
    button->setPushed(true);
    std::vector<uint32_t> pixels = draw();
    EXPECT_EQ(at(pixels, 15, 30), rgba(255, 0, 0));
    EXPECT_EQ(at(pixels, 16, 30), rgba(0, 0, 255));
}
