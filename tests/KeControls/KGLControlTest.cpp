// The control base: presses and releases from touches, the mouse and the pen turned into down,
// up-inside and up-outside events; targets performed in order, also those added while a list
// runs; the hint asked for on hover; events stop at the control.
#include "ControlTestSupport.h"

#include "controls/KGLNotifierRenderer.h"

#include "core/KNumber.h"

using namespace scenetest;
using namespace controltest;

namespace {

// Each test starts with a control that is a child of a render tree and has an event log already
// watching it, so the log sees whatever the test sends from the first event on.
class KGLControlTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        tree = addTree();
        control = node<KGLControl>();
        // The frame covers x 10 to 50 and y 10 to 30. kInside at 20, 20 falls in it and kOutside
        // at 200, 200 misses it on both axes, so changing this frame can change what the two
        // points mean.
        control->setFrameNonatomic(KRect{10, 10, 40, 20});
        tree->addSubObjectNonatomic(control);
        log = kNew<EventLog>();
        log->watch(control);
    }
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<KGLControl> control;
    KSmartPtr<EventLog> log;
};

const KPoint kInside{20, 20};
const KPoint kOutside{200, 200};

}  // namespace

TEST_F(KGLControlTest, TouchesTrackOnePressAtATime) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, KPoint>> touches;
        const char* events;
    };
    // Each row is a touch sequence with the complete list of events it must give, compared as one
    // string, so a surplus event fails as surely as a lacking one. The second begin of "two
    // begins" adds nothing because the first is still being tracked.
    const Case cases[] = {
        {"begin and end inside", {{KGLTouchBegan, kInside}, {KGLTouchEnded, kInside}}, "down, up inside"},
        {"two begins", {{KGLTouchBegan, kInside}, {KGLTouchBegan, kInside}}, "down"},
        {"end without a begin", {{KGLTouchEnded, kInside}}, ""},
        {"ends off the control",
         {{KGLTouchBegan, kInside}, {KGLTouchMoved, kOutside}, {KGLTouchEnded, kOutside}},
         "down, up outside"},
        {"a move alone", {{KGLTouchMoved, kInside}}, ""},
    };
    for (const Case& c : cases) {
        // A new control for each row keeps tracking state apart: "two begins" never ends its press
        // and would otherwise make the next row's lone end count as a release.
        KSmartPtr<KGLControl> fresh = node<KGLControl>();
        fresh->setFrameNonatomic(KRect{10, 10, 40, 20});
        KSmartPtr<EventLog> events = kNew<EventLog>();
        events->watch(fresh);
        for (const auto& touch : c.touches)
            fresh->handleTouchEvent(touchEvent(touch.first, touch.second));
        EXPECT_EQ(events->joined(), c.events) << c.name;
        // Tracking has to be over only in rows that expect an "up" event. For "two begins" the
        // search finds no "up", so the check passes whatever isTracking() says.
        EXPECT_FALSE(fresh->isTracking() && std::string(c.events).find("up") != std::string::npos) << c.name;
    }
}

TEST_F(KGLControlTest, MouseButtonsNeitherTrackNorNeedAPress) {
    // Mouse releases are judged by their location alone. The same sequence as a touch, an end
    // without a begin, gives no event.
    control->handleMouseEvent(mouseButton(false, kInside));
    EXPECT_EQ(log->joined(), "up inside") << "a release that was never pressed still counts";
    log->events.clear();
    control->handleMouseEvent(mouseButton(true, kInside, 2));
    control->handleMouseEvent(KGLMouseEvent::verticalWheelEventWithLocation(kInside, 3));
    control->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(kInside));
    EXPECT_EQ(log->joined(), "") << "right button, wheel and moves are ignored";
    // Two presses in a row give two "down" events, where touches and the pen give one, because the
    // mouse path does not look for a press already under way.
    control->handleMouseEvent(mouseButton(true, kInside));
    control->handleMouseEvent(mouseButton(true, kInside));
    control->handleMouseEvent(mouseButton(false, kOutside));
    EXPECT_EQ(log->joined(), "down, down, up outside");
    EXPECT_FALSE(control->isTracking());
}

TEST_F(KGLControlTest, PenClicksTrackLikeTouches) {
    // A pen lift before any contact gives nothing, and the second contact is swallowed because the
    // first is still tracked. That leaves one "down" from these three calls.
    control->handleTabletEvent(pen(false, kInside));
    control->handleTabletEvent(pen(true, kInside));
    control->handleTabletEvent(pen(true, kInside));
    EXPECT_TRUE(control->isTracking());
    // Lifting outside ends the tracking too, so the next contact counts as a new press with a
    // "down" of its own.
    control->handleTabletEvent(pen(false, kOutside));
    control->handleTabletEvent(pen(true, kInside));
    control->handleTabletEvent(pen(false, kInside));
    EXPECT_EQ(log->joined(), "down, up outside, down, up inside");
}

TEST_F(KGLControlTest, DisabledPlainControlStillSendsItsEvents) {
    // The Nonatomic setter applies at once, so the control is already disabled when the press
    // arrives. The base control does not consult the flag before performing its targets.
    control->setEnabledNonatomic(false);
    control->handleMouseEvent(mouseButton(true, kInside));
    control->handleMouseEvent(mouseButton(false, kInside));
    EXPECT_EQ(log->joined(), "down, up inside");
}

namespace {

// This supplies ListGrower_statics, whose typeNameVal is a template argument of the base class, so
// it has to stand before the class.
K_CLASS_STATICS(ListGrower);
// A target that appends another target to the list it runs in, and one that drops the last
// outside reference to the control it is given.
class ListGrower : public KInherits<KObject, ListGrower_statics::typeNameVal> {
public:
    // The flag limits the growth to one extra target. Without it each further pass would append
    // another late() to the list.
    void grow(KGLControl* control) {
        order.push_back("grow");
        if (!grown) {
            grown = true;
            control->downTargets().add(kNew<KSpecificSelectorMethod<ListGrower, KGLControl*>>(this, &ListGrower::late));
        }
    }
    void late(KGLControl*) { order.push_back("late"); }
    void drop(KGLControl* control) {
        order.push_back("drop");
        // From here on only a reference held by the running pass can keep the control alive. The
        // next line still reads the control, and the targets after this one are still handed it.
        owner = nullptr;
        aliveAfterDrop = control->retainCount() > 0;
    }
    bool grown = false;
    bool aliveAfterDrop = false;
    // Holds the last counted reference to the control once the test has let go of its own.
    KSmartPtr<KGLControl> owner;
    std::vector<std::string> order;
};

}  // namespace

TEST_F(KGLControlTest, TargetsAddedDuringThePassRunInIt) {
    KSmartPtr<ListGrower> grower = kNew<ListGrower>();
    control->downTargets().add(kNew<KSpecificSelectorMethod<ListGrower, KGLControl*>>(grower, &ListGrower::grow));
    // One press has to run both targets: grow() is performed, appends late() to the list being
    // walked, and the same walk goes on to reach it. A walk over a copy, or up to a count taken
    // beforehand, would record only "grow".
    control->handleMouseEvent(mouseButton(true, kInside));
    EXPECT_EQ(log->joined(), "down");
    EXPECT_EQ(grower->order, (std::vector<std::string>{"grow", "late"}));
}

TEST_F(KGLControlTest, TargetDroppingTheLastReferenceDoesNotEndThePass) {
    KSmartPtr<ListGrower> grower = kNew<ListGrower>();
    KSmartPtr<KGLControl> doomed = kNew<KGLControl>();
    doomed->setFrameNonatomic(KRect{0, 0, 10, 10});
    doomed->upInsideTargets().add(kNew<KSpecificSelectorMethod<ListGrower, KGLControl*>>(grower, &ListGrower::drop));
    doomed->upInsideTargets().add(kNew<KSpecificSelectorMethod<ListGrower, KGLControl*>>(grower, &ListGrower::late));
    // The order matters: the log object takes its reference before the test drops its own, so the
    // control survives until drop() clears owner in the middle of the pass.
    grower->owner = doomed;
    KGLControl* raw = doomed.get();
    doomed = nullptr;
    // The point 5, 5 lies in the 10 by 10 frame, so a lone release performs the up-inside targets.
    // The raw pointer may dangle after this call, which is why the checks below read only the
    // grower.
    raw->handleMouseEvent(mouseButton(false, KPoint{5, 5}));
    EXPECT_EQ(grower->order, (std::vector<std::string>{"drop", "late"}));
    EXPECT_TRUE(grower->aliveAfterDrop);
    EXPECT_FALSE(grower->owner);
}

TEST_F(KGLControlTest, KeysBoxAndClearTheirValues) {
    EXPECT_TRUE(control->setValueForKey(KNumber::numberWithInt(0), KGLKeyEnabled));
    EXPECT_FALSE(control->isEnabledNonatomic());
    control->setValueForKey(nullptr, KGLKeyEnabled);
    EXPECT_FALSE(control->isEnabledNonatomic()) << "null reads as false";
    // The query gives null for a value of another class, so the assertion has to come before the
    // value is read.
    KSmartPtr<KNumber> boxed(kQueryClass<KNumber>(control->valueForKey(KGLKeyEnabled)));
    ASSERT_TRUE(boxed);
    EXPECT_FALSE(boxed->boolValue());

    EXPECT_TRUE(control->setValueForKey(KString::stringWithUTF8String("Hint"), KGLKeyTitle));
    ASSERT_TRUE(control->titleNonatomic());
    // The title was set just above, so a null title afterwards shows that the number removed it,
    // not that it was never there.
    control->setValueForKey(KNumber::numberWithInt(3), KGLKeyTitle);
    EXPECT_FALSE(control->titleNonatomic()) << "a value that is not a string clears the title";
}

TEST_F(KGLControlTest, SettersQueueAndGettersSeeTheQueuedValue) {
    // The plain setters put the change in a queue and the plain getters look there first, while
    // the Nonatomic getters read the applied state. The two therefore disagree until frame()
    // applies the queue.
    control->setEnabled(false);
    control->setTitle(KString::stringWithUTF8String("Queued"));
    EXPECT_TRUE(control->isEnabledNonatomic()) << "not applied before the frame";
    EXPECT_FALSE(control->isEnabled());
    ASSERT_TRUE(control->title());
    EXPECT_EQ(control->title()->stdString(KStringEncodingUTF8), "Queued");
    frame();
    EXPECT_FALSE(control->isEnabledNonatomic());
    ASSERT_TRUE(control->titleNonatomic());
}

TEST_F(KGLControlTest, EventsStopAtTheControl) {
    KSmartPtr<TestNode> parent = node<TestNode>(0, 0, 500, 500, "parent");
    KSmartPtr<KGLControl> child = node<KGLControl>();
    child->setFrameNonatomic(KRect{0, 0, 500, 500});
    parent->addSubObjectNonatomic(child);
    // The parent records what it receives, and the child is its direct sub-object, so an event
    // passed upward would show up in parent->log. These are a press of button 3, the wheel, a tap
    // and a pan.
    child->handleMouseEvent(mouseButton(true, kInside, 3));
    child->handleMouseEvent(KGLMouseEvent::verticalWheelEventWithLocation(kInside, 1));
    child->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 1, kInside));
    child->handleHiLevelEvent(KGLPanEvent::eventWithState(0, 1, kInside, KPoint{1, 1}, KPoint{0, 0}));
    EXPECT_TRUE(parent->log.empty());
}

TEST_F(KGLControlTest, HoverAsksForTheHintOnlyWithATitle) {
    KSmartPtr<KGLNotifierRenderer> notifier = kNew<KGLNotifierRenderer>();
    manager->setNotifierRenderer(notifier);
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, kInside));
    // The wait is longer than the delay a hint needs, as the later steps show, so a null here
    // means that no hint was requested and not that one is pending.
    frameAfter(2);
    EXPECT_FALSE(notifier->hintControlNonatomic()) << "no title, no hint";

    control->setTitle(KString::stringWithUTF8String(""));
    // The title is queued, so a frame has to apply it before the hover events are sent.
    frame();
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(1, kInside));
    frameAfter(2);
    EXPECT_FALSE(notifier->hintControlNonatomic()) << "moving over the control asks for nothing";
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, kInside));
    // isHintControl() already knows of the request, while hintControlNonatomic() stays null until
    // the delay has passed and a frame has applied it.
    EXPECT_TRUE(notifier->isHintControl(control)) << "an empty title still asks, and the request is seen at once";
    frame();
    frameAfter(0.5);
    EXPECT_FALSE(notifier->hintControlNonatomic()) << "the hint waits for the pointer to rest";
    // The two waits bracket the delay: 0.5 is too short, and 0.6 more is enough.
    frameAfter(0.6);
    frame();
    EXPECT_EQ(notifier->hintControlNonatomic(), control.get());
    control->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, kInside));
    frame();
    EXPECT_FALSE(notifier->hintControlNonatomic());
}
