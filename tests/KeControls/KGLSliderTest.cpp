// The slider from synthetic touch, mouse and pen events: where a drag starts, the knob jumping
// under a press, the targets performed (value changing while dragging, value changed once at the
// end), inverted sliders, the value range, and the track mesh's caps.
#include "controls/KGLSlider.h"

#include "core/KNumber.h"
#include "core/KSelector.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLTouch.h"

#include <gtest/gtest.h>

// Feeds hand-made touch and mouse events straight to a slider and checks its position, knob, track
// mesh and performed targets. SliderScene builds the slider with fixed sizes and connects a
// SliderWatcher to its three selector lists. Input changes the position, and a prepare pass then
// turns that position into the knob's frame and the mesh. Tests that read the layout after a
// change therefore call prepare first. The pointer sets the knob's centre, so with a 20-point knob
// on a 200-point slider the position is (x - 10) / 180, limited to 0..1.
K_CLASS_STATICS(SliderWatcher);

class SliderWatcher : public KInherits<KObject, SliderWatcher_statics::typeNameVal> {
public:
    void changing(KGLSlider*) { ++changingCount; }
    // Reads the position during the call, so the slider must have stored the final position before
    // it performs this target.
    void changed(KGLSlider* slider) {
        ++changedCount;
        lastChanged = slider->position();
    }
    void applied(KGLSlider*) { ++appliedCount; }
    int changingCount = 0, changedCount = 0, appliedCount = 0;
    // Lies outside 0..1, so it can't pass for a reported position.
    float lastChanged = -1;
};

namespace {

KSmartPtr<KBitmap> image(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0xff808080u);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

// A 200 x 30 slider at the origin, with a 20 x 30 knob, a 150-point track image and the track's
// effect (the manager has no context to give it one); changes apply at once.
struct SliderScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<KGLSlider> slider = kNew<KGLSlider>();
    KSmartPtr<SliderWatcher> watcher = kNew<SliderWatcher>();
    // The watcher is connected after the sizes and images are set, so those calls don't reach its
    // counters. The closing prepare gives the knob and mesh a first layout for tests to compare
    // with.
    SliderScene() {
        manager->setTransactionsEnabled(false);
        slider->setDefaultsFromRenderManager(manager);
        slider->setEffectNonatomic(KGLEffect::effectWithType(3));
        slider->setTextureNonatomic(image(150, 10));
        slider->knob()->setNormalImageNonatomic(image(20, 30), false);
        slider->setFrameNonatomic(KRect{0, 0, 200, 30});
        slider->valueChangingSelectors().add(kSelector(watcher.get(), &SliderWatcher::changing));
        slider->valueChangedSelectors().add(kSelector(watcher.get(), &SliderWatcher::changed));
        slider->positionAppliedSelectors().add(kSelector(watcher.get(), &SliderWatcher::applied));
        prepare();
    }
    // Runs while the slider and watcher still exist; members are released only after this body,
    // the manager last.
    ~SliderScene() { manager->shutdown(); }
    void prepare() {
        KMatrix identity;
        KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
            identity, identity, identity, KRect{0, 0, 200, 30}, KRect{0, 0, 200, 30}, 0, 1, false, false, 0, 0);
        slider->prepare(info);
    }
    // The y of 15 is the middle of the 30-point slider, so only x decides the outcome. Each phase
    // arrives as a new touch object.
    void touch(int32_t phase, double x) {
        KSmartPtr<KGLTouch> t = KGLTouch::touchWithPhase(phase, KPoint{x, 15});
        slider->handleTouchEvent(KGLMultiTouchEvent::eventWithTouch(t, 1));
    }
    void mouse(bool pressed, double x) {
        slider->handleMouseEvent(KGLMouseEvent::buttonEventWithLocation(1, pressed, KPoint{x, 15}));
    }
    void move(double x) { slider->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{x, 15})); }
};

}  // namespace

TEST(KGLSlider, ValuesMapOntoTheRangeAndPositionsAreClamped) {
    SliderScene scene;
    KGLSlider* slider = scene.slider;
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(2.5f);
    EXPECT_EQ(slider->position(), 1);
    slider->minimumValue = 10;
    slider->maximumValue = 20;
    // (15 - 10) / (20 - 10) = 0.5, and reading the value maps it back to 15.
    slider->setValue(15);
    EXPECT_EQ(slider->position(), 0.5f);
    EXPECT_EQ(slider->value(), 15);
    slider->setPosition(-3);
    EXPECT_EQ(slider->position(), 0);
    EXPECT_EQ(scene.watcher->changingCount, 0) << "setting a position performs no drag target";
    // A lower bound, since the three set calls above need not be the only source of applied
    // positions.
    EXPECT_GE(scene.watcher->appliedCount, 3) << "every applied position";
    // An empty range leaves the position alone.
    slider->maximumValue = 10;
    // From 10 to 10 there is no width to divide by, so 12 has no position and the 0 from before
    // stays.
    slider->setValue(12);
    EXPECT_EQ(slider->position(), 0);
}

TEST(KGLSlider, TheKnobAndTrackAreLaidOutFromThePosition) {
    SliderScene scene;
    KGLSlider* slider = scene.slider;
    EXPECT_EQ(slider->knob()->frameNonatomic().x, 0);
    EXPECT_EQ(slider->knob()->frameNonatomic().width, 20);
    slider->setPositionNonatomic(0.5f);
    scene.prepare();
    EXPECT_EQ(slider->knob()->frameNonatomic().x, 90) << "0.5 x (200 - 20)";
    // Caps computed apart in single precision: 150 x 0.42 = 62 and (1 - 0.58) x 150 = 63.
    const std::vector<float>& vertices = slider->mesh().vertices();
    // 16 vertices of five floats, in two rows of eight; n * 5 is the x of vertex n.
    ASSERT_EQ(vertices.size(), 80u);
    EXPECT_EQ(vertices[1 * 5], 62) << "left cap end";
    // The track is one knob width shorter than the slider and begins half a knob in. Mesh x counts
    // from there, so the knob's centre at 100 on the slider is 90 on the track.
    const float L = 200 - 20;
    EXPECT_EQ(vertices[5 * 5], L - 63) << "right cap start";
    EXPECT_EQ(vertices[3 * 5], 90) << "the knob centre along the track";
    EXPECT_EQ(vertices[7 * 5], L);
    EXPECT_EQ(vertices[8 * 5 + 1], 10) << "the bottom row at the track's height";
}

// Hidden, or without its track image or its effect, the slider lays out nothing: the knob stays
// where the last drawable pass put it, and the track mesh keeps its vertices.
TEST(KGLSlider, ASliderThatCannotBeDrawnLaysOutNeitherKnobNorTrack) {
    struct Case {
        const char* missing;
        void (*strip)(KGLSlider*);
        void (*restore)(KGLSlider*);
    };
    const Case cases[] = {
        {"effect", [](KGLSlider* s) { s->setEffectNonatomic(nullptr); },
         [](KGLSlider* s) { s->setEffectNonatomic(KGLEffect::effectWithType(3)); }},
        {"track image", [](KGLSlider* s) { s->setTextureNonatomic(nullptr); },
         [](KGLSlider* s) { s->setTextureNonatomic(image(150, 10)); }},
        {"visibility", [](KGLSlider* s) { s->setVisibleNonatomic(false); },
         [](KGLSlider* s) { s->setVisibleNonatomic(true); }},
    };
    for (const Case& c : cases) {
        SliderScene scene;
        KGLSlider* slider = scene.slider;
        // A copy, because mesh() hands out the live vertices and comparing those with themselves
        // would prove nothing.
        const std::vector<float> before = slider->mesh().vertices();
        c.strip(slider);
        // A layout pass would now move the knob to 90, so finding it at 0 shows that the pass was
        // skipped.
        slider->setPositionNonatomic(0.5f);
        scene.prepare();
        EXPECT_EQ(slider->knob()->frameNonatomic().x, 0) << c.missing;
        EXPECT_EQ(slider->mesh().vertices(), before) << c.missing;
        c.restore(slider);
        // The position was stored even while nothing was laid out, so one pass after restoring
        // catches up without setting it again.
        scene.prepare();
        EXPECT_EQ(slider->knob()->frameNonatomic().x, 90) << c.missing;
    }
}

TEST(KGLSlider, ATouchStartsADragWithinTwelvePointsOfTheKnob) {
    struct Case {
        double x;
        bool drags;
    };
    // The knob covers 0 to 20, so touches from -12 to 32 count, both ends included, and 32.5 is
    // just outside.
    for (const Case& c : {Case{32, true}, Case{32.5, false}, Case{-12, true}, Case{10, true}}) {
        SliderScene scene;
        scene.touch(KGLTouchBegan, c.x);
        EXPECT_EQ(scene.slider->isDraggingNonatomic(), c.drags) << c.x;
        EXPECT_EQ(scene.slider->knob()->isPushed(), c.drags) << c.x;
        // Every dragging case ends at the same position wherever the knob was grabbed: the grab
        // offset is not kept.
        scene.touch(KGLTouchMoved, 110);
        scene.touch(KGLTouchEnded, 110);
        if (c.drags) {
            // The move performs the changing target once; ending at the same x adds no second
            // call.
            EXPECT_EQ(scene.watcher->changingCount, 1) << c.x;
            EXPECT_EQ(scene.watcher->changedCount, 1) << c.x;
            EXPECT_FLOAT_EQ(scene.slider->position(), (110.0f - 10) / 180) << c.x;
        } else {
            // Unlike the mouse press tested below, a touch away from the knob does not make it
            // jump.
            EXPECT_EQ(scene.watcher->changedCount, 0) << c.x;
            EXPECT_EQ(scene.slider->position(), 0) << "no position changes";
        }
    }
}

TEST(KGLSlider, APressBesideTheKnobMovesItThereAndDrags) {
    SliderScene scene;
    KGLSlider* slider = scene.slider;
    scene.mouse(true, 100);
    EXPECT_FLOAT_EQ(slider->position(), 0.5f);
    // The jump itself reports a changed value at once, before the drag has ended.
    EXPECT_EQ(scene.watcher->changedCount, 1);
    EXPECT_TRUE(slider->isDraggingNonatomic());
    EXPECT_EQ(scene.manager->pointerTarget(), slider);
    scene.move(150);
    scene.move(190);
    EXPECT_EQ(scene.watcher->changingCount, 2);
    EXPECT_FLOAT_EQ(slider->position(), 1);
    // The release ends the drag through the pointer target's loss, once, at the last location.
    scene.move(46);
    // (46 - 10) / 180 = 0.2. The count of 2 is the jump plus the release.
    scene.mouse(false, 46);
    EXPECT_EQ(scene.watcher->changedCount, 2);
    EXPECT_FLOAT_EQ(scene.watcher->lastChanged, 0.2f);
    EXPECT_FALSE(slider->isDraggingNonatomic());
    EXPECT_EQ(scene.manager->pointerTarget(), nullptr);
    EXPECT_FALSE(slider->knob()->isPushed());
}

TEST(KGLSlider, APressBeyondTheTrackEndMovesTheKnobThereWithoutADrag) {
    SliderScene scene;
    scene.slider->setPositionNonatomic(1);
    // Puts the knob's frame at 180, so the press below starts well away from it.
    scene.prepare();
    // The knob stands at 180..200; a press left of the track puts it at 0, away from the pointer.
    scene.slider->frameNonatomic();
    // (-30 - 10) / 180 is negative and is limited to 0. The change is still reported once, but the
    // slider does not become the pointer target.
    scene.mouse(true, -30);
    EXPECT_EQ(scene.slider->position(), 0);
    EXPECT_EQ(scene.watcher->changedCount, 1);
    EXPECT_FALSE(scene.slider->isDraggingNonatomic());
    EXPECT_EQ(scene.manager->pointerTarget(), nullptr);
}

TEST(KGLSlider, InvertedSlidersMirrorInputAndDisabledOnesIgnoreIt) {
    SliderScene scene;
    KGLSlider* slider = scene.slider;
    slider->setInverted(true);
    scene.prepare();
    EXPECT_EQ(slider->knob()->frameNonatomic().x, 180) << "position 0 shows at the right end";
    // 185 lies on the knob, which now covers 180 to 200. Moving to 0 is limited to the left end,
    // which inversion turns into position 1.
    scene.touch(KGLTouchBegan, 185);
    scene.touch(KGLTouchMoved, 0);
    scene.touch(KGLTouchEnded, 0);
    EXPECT_EQ(slider->position(), 1) << "dragged to the left end";

    slider->setEnabledNonatomic(false);
    EXPECT_FALSE(slider->knob()->isEnabledNonatomic());
    // The drag above was already counted, so the press is measured against this number instead of
    // 0.
    const int changed = scene.watcher->changedCount;
    scene.mouse(true, 100);
    EXPECT_EQ(scene.watcher->changedCount, changed);
    // Alpha is passed on to the knob like the enabled state, even while the slider is disabled.
    slider->setAlphaNonatomic(0.5f);
    EXPECT_EQ(slider->knob()->alphaNonatomic(), 0.5f);
}
