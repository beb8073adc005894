// The discrete slider: tick indexes from positions (halves away from zero), tick selection clamped,
// drags that snap during or only at their end, the knob on a tick and a whole pixel, and no
// reaction to drags below two ticks.
#include "ControlTestSupport.h"

#include "controls/KGLDiscreteSlider.h"

#include "core/KNumber.h"

using namespace scenetest;
using namespace controltest;

namespace {

K_CLASS_STATICS(DragLog);
class DragLog : public KInherits<KObject, DragLog_statics::typeNameVal> {
public:
    // The position is read while the target runs, through the getter that sees queued values, so
    // an entry shows the drag as it stood at that call without a frame in between.
    void changing(KGLSlider* slider) { events.push_back("changing " + std::to_string(slider->position())); }
    void changed(KGLSlider* slider) { events.push_back("changed " + std::to_string(slider->position())); }
    std::vector<std::string> events;
};

// The slider is 200 by 20 and keeps its default tick count until a test sets one. The log listens
// to both target lists: the one performed while the knob moves and the one performed when it is
// released.
class KGLDiscreteSliderTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        slider = node<KGLDiscreteSlider>();
        slider->setFrameNonatomic(KRect{0, 0, 200, 20});
        log = kNew<DragLog>();
        slider->valueChangingSelectors().add(
            kNew<KSpecificSelectorMethod<DragLog, KGLSlider*>>(log, &DragLog::changing));
        slider->valueChangedSelectors().add(kNew<KSpecificSelectorMethod<DragLog, KGLSlider*>>(log, &DragLog::changed));
    }
    KSmartPtr<KGLDiscreteSlider> slider;
    KSmartPtr<DragLog> log;
};

}  // namespace

TEST(KGLDiscreteSliderTicks, ClosestTickWithHalvesAwayFromZero) {
    struct Case {
        float position;
        int32_t count, tick;
    };
    // The tick is the position times the count less one, rounded. With three ticks 0.74 gives 1.48
    // and so tick 1, while 0.75 gives 1.5 and so tick 2. Counts of 1 and 0 have no interval to
    // divide and give tick 0.
    for (const Case& c : {Case{0.4f, 2, 0}, Case{0.5f, 2, 1}, Case{0.3f, 3, 1}, Case{0.74f, 3, 1}, Case{0.75f, 3, 2},
                          Case{1.0f, 5, 4}, Case{0.5f, 1, 0}, Case{0.5f, 0, 0}})
        EXPECT_EQ(KGLDiscreteSlider::tickIndexOfPosition(c.position, c.count), c.tick)
            << c.position << " of " << c.count;
}

TEST_F(KGLDiscreteSliderTest, SelectionIsClampedToTheTicks) {
    slider->setTickCount(5);
    // Five ticks are numbered 0 to 4, so 7 becomes 4, and 4 / 4 puts the position at 1.
    slider->setSelectedTick(7);
    EXPECT_EQ(slider->selectedTick(), 4);
    EXPECT_FLOAT_EQ(slider->position(), 1.0f);
    slider->setSelectedTick(-3);
    EXPECT_EQ(slider->selectedTick(), 0);
    // Applies the queued tick count and selection, so that the Nonatomic calls below work with
    // five ticks: tick 2 is 2 / 4 = 0.5.
    frame();
    slider->setSelectedTickNonatomic(2);
    EXPECT_FLOAT_EQ(slider->positionNonatomic(), 0.5f);
    EXPECT_EQ(slider->selectedTickNonatomic(), 2);
    slider->setTickCount(3);
    // The selected tick is worked out from the position: 0.3 x 2 = 0.6 rounds to 1, though the
    // position itself is not moved to 0.5.
    slider->setPosition(0.3f);
    EXPECT_FLOAT_EQ(slider->position(), 0.3f) << "a position set by other means stays as it is";
    EXPECT_EQ(slider->selectedTick(), 1);
    slider->selectLastTick();
    EXPECT_FLOAT_EQ(slider->position(), 1.0f);
    slider->selectFirstTick();
    EXPECT_FLOAT_EQ(slider->position(), 0.0f);
}

TEST_F(KGLDiscreteSliderTest, DragsSnapAtTheEndOrAllTheWay) {
    slider->moveKnobTo(0.4f);
    EXPECT_FALSE(slider->isKnobSnapped()) << "the knob follows the pointer";
    EXPECT_FLOAT_EQ(slider->position(), 0.4f);
    slider->releaseKnobAt(0.4f);
    EXPECT_TRUE(slider->isKnobSnapped());
    EXPECT_FLOAT_EQ(slider->position(), 0.0f) << "two ticks: 0.4 settles at 0";
    slider->releaseKnobAt(0.5f);
    EXPECT_FLOAT_EQ(slider->position(), 1.0f) << "and 0.5 at 1";

    slider->setTickCount(5);
    slider->snapsWhileDragging = true;
    // With snapping during the drag the position is already a tick's: 0.3 x 4 = 1.2 gives tick 1,
    // and 1 / 4 = 0.25.
    slider->moveKnobTo(0.3f);
    EXPECT_TRUE(slider->isKnobSnapped());
    EXPECT_FLOAT_EQ(slider->position(), 0.25f);
    // One entry for each of the two moves and two releases above. Snapping the knob adds no event
    // of its own.
    EXPECT_EQ(log->events.size(), 4u);
}

TEST_F(KGLDiscreteSliderTest, BelowTwoTicksDragsDoNothing) {
    for (int32_t count : {1, 0}) {
        slider->setTickCount(count);
        // The position is set directly, which still works without two ticks, so the 0.3 found
        // later shows that the drag, the release and the selection all left it alone.
        slider->setPosition(0.3f);
        slider->moveKnobTo(0.9f);
        slider->releaseKnobAt(0.9f);
        slider->setSelectedTick(1);
        EXPECT_FLOAT_EQ(slider->position(), 0.3f) << count;
        EXPECT_EQ(slider->selectedTick(), 0) << count;
    }
    EXPECT_TRUE(log->events.empty()) << "no drag targets either";
}

TEST_F(KGLDiscreteSliderTest, KnobStandsOnATickAndAWholePixel) {
    slider->setTickCountNonatomic(4);
    slider->setContentScaleNonatomic(2);
    const KSize knob{20, 20};
    // 1 x 180 x 2 / 3 = 120 pixels, halved: 60 points.
    EXPECT_DOUBLE_EQ(slider->knobOriginForPosition(knob, 1.0f / 3).x, 60);
    // 0.4 x 3 = 1.2 gives tick 1, so the knob lands where position 1 / 3 puts it.
    EXPECT_DOUBLE_EQ(slider->knobOriginForPosition(knob, 0.4f).x, 60) << "the closest tick";
    slider->setValueForKey(KNumber::numberWithBool(false), KGLKeyKnobSnapped);
    // The knob can travel 200 - 20 = 180 points, and 0.4 x 180 = 72. The tolerance covers 0.4 not
    // being exact as a float.
    EXPECT_NEAR(slider->knobOriginForPosition(knob, 0.4f).x, 72, 1e-4) << "unsnapped: where it is";
    slider->setValueForKey(KNumber::numberWithBool(true), KGLKeyKnobSnapped);
    slider->vertical = true;
    // Upright, the travel is the height less the knob's, 20 - 20 = 0, so each position gives the
    // same origin.
    EXPECT_DOUBLE_EQ(slider->knobOriginForPosition(knob, 0.4f).y, 0);
    slider->vertical = false;
    slider->setTickCountNonatomic(1);
    // A tick's place is its index over the count less one, which would be 0 / 0 here. The knob
    // uses the plain position instead: 0.5 x 180 = 90.
    EXPECT_NEAR(slider->knobOriginForPosition(knob, 0.5f).x, 90, 1e-4) << "no division by zero ticks";
}

namespace {

K_CLASS_STATICS(CountingSlider);
class CountingSlider : public KInherits<KGLDiscreteSlider, CountingSlider_statics::typeNameVal> {
public:
    // Counts the calls and leaves the work to the base, so the value can still be checked after it
    // was set by key.
    void setTickCountNonatomic(int32_t count) override {
        KGLDiscreteSlider::setTickCountNonatomic(count);
        ++calls;
    }
    int calls = 0;
};

}  // namespace

TEST(KGLDiscreteSliderKeys, TickCountKeyRunsTheOverride) {
    KSmartPtr<CountingSlider> slider = kNew<CountingSlider>();
    // Setting by key has to go through the virtual setter. Writing the field directly would store
    // 6 as well but leave calls at 0.
    EXPECT_TRUE(slider->setValueForKey(KNumber::numberWithInt(6), KGLKeyTickCount));
    EXPECT_EQ(slider->calls, 1);
    EXPECT_EQ(slider->tickCountNonatomic(), 6);
    // Null reads as the number 0, so clearing the key leaves a slider without ticks.
    slider->setValueForKey(nullptr, KGLKeyTickCount);
    EXPECT_EQ(slider->tickCountNonatomic(), 0);
    KSmartPtr<KNumber> snapped(kQueryClass<KNumber>(slider->valueForKey(KGLKeyKnobSnapped)));
    ASSERT_TRUE(snapped);
    EXPECT_TRUE(snapped->boolValue());
}
