// The gesture recognizers from synthetic touch sequences on the test clock: taps and their
// sequences, pans with their thresholds and direction test, pinches, long presses with their
// timer, cancelled and interleaved touches, and the priority rule of the dispatcher.
#include "SceneTestSupport.h"

#include "scene/KGLGestureRecognizer.h"

#include <cmath>

using namespace scenetest;

namespace {

// The tests play the dispatcher's part: they build touches, move the fake clock and call
// handleTouches directly, then read the delivered events from view->hiLevel in order of arrival.
// Only the priority test puts the view into a tree and goes through the manager.
class KGLGestureRecognizerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = node(0.0, 0.0, 1000.0, 1000.0, "view");
    }
    KSmartPtr<KGLTouch> touch(double x, double y) { return KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{x, y}); }
    // Two calls in a row without an event between them still both count towards the distance
    // travelled, because the touch itself adds up its path. Several tests depend on this to go out
    // and come back before the recognizer looks again.
    static void move(KGLTouch* t, double x, double y) {
        t->moveToLocation(KPoint{x, y});
        t->phase = KGLTouchMoved;
    }
    static KSmartPtr<KGLMultiTouchEvent> event(std::initializer_list<KGLTouch*> touches) {
        KSmartPtr<KMutableArray> list = KMutableArray::array();
        for (KGLTouch* t : touches)
            list->addObject(t);
        return KGLMultiTouchEvent::eventWithTouches(list);
    }
    // Applies the manager's defaults before the view takes the recognizer. Tests that use kNew
    // with setView alone skip both the defaults and the view's recognizer list.
    template <class R>
    KSmartPtr<R> attach() {
        KSmartPtr<R> recognizer = kNew<R>();
        recognizer->setDefaultsFromRenderManager(manager);
        view->addGestureRecognizer(recognizer);
        return recognizer;
    }
    // One tap group: down at (x, y), up after `hold` seconds.
    int32_t tap(KGLTapRecognizer* r, double x, double y, double hold = 0.1) {
        // A new touch for each tap, so no travelled distance carries over. The clock is left at
        // the moment of the lift, which makes any time the caller adds afterwards the gap until
        // the next touch goes down. The state after the down event is dropped; only the one after
        // the lift is returned.
        KSmartPtr<KGLTouch> t = touch(x, y);
        r->handleTouches(event({t}));
        fakeNow() += hold;
        t->phase = KGLTouchEnded;
        return r->handleTouches(event({t}));
    }
    std::vector<std::string> gestures() const {
        std::vector<std::string> out;
        for (const std::string& line : view->log)
            out.push_back(line);
        return out;
    }

    KSmartPtr<TestNode> view;
};

}  // namespace

TEST_F(KGLGestureRecognizerTest, TapSequencesInReportMode1) {
    KSmartPtr<KGLTapRecognizer> r = attach<KGLTapRecognizer>();
    r->requiredTapCount = 2;
    r->reportMode = 1;
    EXPECT_EQ(tap(r, 100, 100), KGLRecognizerPossible) << "the first tap waits for the second";
    EXPECT_TRUE(view->hiLevel.empty());
    fakeNow() += 0.1;
    // The second tap is 10 away and 0.1 s after the first lift, inside both limits that the rows
    // below exceed.
    EXPECT_EQ(tap(r, 110, 100), KGLRecognizerRecognized);
    ASSERT_EQ(view->hiLevel.size(), 1u);
    KGLTapEvent* e = kQueryClass<KGLTapEvent>(view->hiLevel[0]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tapCount, 2);
    EXPECT_EQ(e->state, KGLEventEnded);

    struct Row {
        const char* name;
        // The gap is the time from the first lift to the second touch, dx the second tap's
        // sideways offset, and hold the duration of the second tap.
        double gap, dx, hold;
    } rows[] = {
        {"second tap 31 away starts over", 0.1, 31, 0.1},
        {"second group more than 0.3 s later starts over", 0.31, 0, 0.1},
    };
    for (const Row& row : rows) {
        view->hiLevel.clear();
        // The late or distant second tap of a row itself begins a new sequence. A full second lets
        // that sequence run out, so the next row's first tap cannot complete it.
        fakeNow() += 1.0;
        tap(r, 100, 100);
        fakeNow() += row.gap;
        tap(r, 100 + row.dx, 100, row.hold);
        EXPECT_TRUE(view->hiLevel.empty()) << row.name;
    }
}

TEST_F(KGLGestureRecognizerTest, TapFailuresAndEveryTapInReportMode0) {
    KSmartPtr<KGLTapRecognizer> r = attach<KGLTapRecognizer>();
    r->requiredTapCount = 2;
    EXPECT_EQ(tap(r, 10, 10, 0.31), KGLRecognizerFailed) << "held too long";
    KSmartPtr<KGLTouch> slide = touch(10, 10);
    r->handleTouches(event({slide}));
    // 10.5 out and 10.5 back add up to 21, while the distance from start to end is 0. A recognizer
    // that compared only the two end points would accept this as a tap.
    move(slide, 20.5, 10);
    move(slide, 10, 10);  // back where it began, but 21 travelled
    slide->phase = KGLTouchEnded;
    EXPECT_EQ(r->handleTouches(event({slide})), KGLRecognizerFailed);
    EXPECT_TRUE(view->hiLevel.empty());

    fakeNow() += 1;
    // With requiredTapCount still 2, mode 0 reports at the first lift instead of waiting, and both
    // events carry a tapCount of 1.
    EXPECT_EQ(tap(r, 10, 10), KGLRecognizerRecognized);
    EXPECT_EQ(tap(r, 12, 10), KGLRecognizerRecognized);
    ASSERT_EQ(view->hiLevel.size(), 2u);
    for (auto& e : view->hiLevel)
        EXPECT_EQ(kQueryClass<KGLTapEvent>(e)->tapCount, 1);
    EXPECT_EQ(r->tapCount, 0) << "the sequence restarts after the required count";

    // Two fingers tap together: the event has both and their mid-point.
    view->hiLevel.clear();
    fakeNow() += 1;
    // The mid-point is ((0 + 10) / 2, (0 + 20) / 2) = (5, 10). Both touches go down and up in
    // shared events, so they make one tap with a touchCount of 2, not two taps.
    KSmartPtr<KGLTouch> a = touch(0, 0), b = touch(10, 20);
    r->handleTouches(event({a, b}));
    a->phase = b->phase = KGLTouchEnded;
    r->handleTouches(event({a, b}));
    ASSERT_EQ(view->hiLevel.size(), 1u);
    KGLTapEvent* two = kQueryClass<KGLTapEvent>(view->hiLevel[0]);
    EXPECT_EQ(two->touchCount, 2);
    EXPECT_EQ(two->location.x, 5);
    EXPECT_EQ(two->location.y, 10);
}

TEST_F(KGLGestureRecognizerTest, PanThresholdAndDirection) {
    KSmartPtr<KGLPanRecognizer> r = attach<KGLPanRecognizer>();
    KSmartPtr<KGLTouch> t = touch(100, 100);
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerTracking);
    move(t, 100, 115);  // 15 down: not yet
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerTracking);
    // The threshold is strict: exactly 15 keeps tracking and 15.01 recognises. This position also
    // becomes the origin of the translation.
    move(t, 100, 115.01);
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerRecognized);
    // Velocity needs elapsed time; on the fake clock the two events would otherwise share the same
    // instant.
    fakeNow() += 0.1;
    move(t, 130, 140);
    r->handleTouches(event({t}));
    KGLPanEvent* changed = kQueryClass<KGLPanEvent>(view->hiLevel.back());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->state, KGLEventChanged);
    // Measured from the point of recognition (100, 115.01), not from the first touch: x is 130 -
    // 100 = 30 and y is -(140 - 115.01) = -24.99, negated because touch locations count downwards.
    EXPECT_NEAR(changed->translation.x, 30, 1e-9);
    EXPECT_NEAR(changed->translation.y, -24.99, 1e-9) << "y counts upwards";
    EXPECT_GT(changed->velocity.x, 0);
    t->phase = KGLTouchEnded;
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerPossible);
    KGLPanEvent* ended = kQueryClass<KGLPanEvent>(view->hiLevel.back());
    EXPECT_EQ(ended->state, KGLEventEnded);
    EXPECT_NEAR(ended->translation.x, 30, 1e-9);

    struct Row {
        const char* name;
        double degrees;
        // Both fingers move 10, less than the pan threshold of 15, so the accepted angle is
        // expected to stay in Tracking and not to reach Recognized.
        int32_t expected;
    } rows[] = {{"60 degrees apart fails", 60, KGLRecognizerFailed},
                {"45 degrees apart pans on", 45, KGLRecognizerTracking}};
    for (const Row& row : rows) {
        KSmartPtr<KGLPanRecognizer> p = kNew<KGLPanRecognizer>();
        p->setView(view);
        KSmartPtr<KGLTouch> a = touch(0, 500), b = touch(200, 500);
        p->handleTouches(event({a, b}));
        double rad = row.degrees * M_PI / 180;
        move(a, 10, 500);
        // The first finger moves straight right and the second is turned upwards by the given
        // angle over the same length. At 60 degrees it moves by (5, -8.66), at 45 by (7.07,
        // -7.07).
        move(b, 200 + 10 * std::cos(rad), 500 - 10 * std::sin(rad));
        EXPECT_EQ(p->handleTouches(event({a, b})), row.expected) << row.name;
    }
}

TEST_F(KGLGestureRecognizerTest, AOneTouchPanFailsOrEndsWhenASecondTouchArrives) {
    KSmartPtr<KGLPanRecognizer> r = attach<KGLPanRecognizer>();
    // With both limits at 1, a second touch puts the count above the maximum.
    r->minimumTouchCount = r->maximumTouchCount = 1;
    KSmartPtr<KGLTouch> a = touch(0, 0), b = touch(50, 50);
    r->handleTouches(event({a}));
    EXPECT_EQ(r->handleTouches(event({a, b})), KGLRecognizerFailed) << "tracking";
    a->phase = b->phase = KGLTouchEnded;
    EXPECT_EQ(r->handleTouches(event({a, b})), KGLRecognizerPossible) << "a failed pan waits for every touch to end";

    KSmartPtr<KGLTouch> c = touch(0, 0), d = touch(50, 50);
    r->handleTouches(event({c}));
    move(c, 40, 0);
    EXPECT_EQ(r->handleTouches(event({c})), KGLRecognizerRecognized);
    // A pan that has already been recognised does not fail: it closes with an Ended event and is
    // ready again at once, although both touches are still down. While merely tracking, the same
    // second touch led to Failed.
    EXPECT_EQ(r->handleTouches(event({c, d})), KGLRecognizerPossible) << "panning";
    EXPECT_EQ(kQueryClass<KGLPanEvent>(view->hiLevel.back())->state, KGLEventEnded);

    // A touch that another object owns is not the pan's.
    KSmartPtr<TestNode> other = node();
    KSmartPtr<KGLTouch> foreign = touch(0, 0);
    foreign->setOwner(other);
    EXPECT_FALSE(r->isTouchRelevant(foreign));
    foreign->setOwner(view);
    EXPECT_TRUE(r->isTouchRelevant(foreign));
}

TEST_F(KGLGestureRecognizerTest, PinchRecognisesADistanceChangeAndFailsOnDrift) {
    KSmartPtr<KGLPinchRecognizer> r = attach<KGLPinchRecognizer>();
    KSmartPtr<KGLTouch> a = touch(100, 100), b = touch(200, 100);
    EXPECT_EQ(r->handleTouches(event({a, b})), KGLRecognizerTracking);
    move(a, 89, 100);
    // The distance grows from 100 to 122 while the centre stays at (150, 100).
    move(b, 211, 100);  // 22 further apart, centre on the line
    EXPECT_EQ(r->handleTouches(event({a, b})), KGLRecognizerRecognized);
    // Recognition delivers two events, the zoom first and then a pan for the movement of the
    // centre. The indexes used below rely on that order.
    ASSERT_EQ(view->hiLevel.size(), 2u);
    KGLZoomEvent* began = kQueryClass<KGLZoomEvent>(view->hiLevel[0]);
    ASSERT_TRUE(began);
    EXPECT_EQ(began->scale, 1.0f);
    EXPECT_TRUE(kQueryClass<KGLPanEvent>(view->hiLevel[1]));
    fakeNow() += 0.1;
    move(a, 28, 80);
    move(b, 272, 80);  // twice the distance at recognition, centre 20 higher
    r->handleTouches(event({a, b}));
    // The scale is relative to the distance at recognition: (272 - 28) / 122 = 2. Against the
    // first distance of 100 it would be 2.44.
    EXPECT_FLOAT_EQ(kQueryClass<KGLZoomEvent>(view->hiLevel[2])->scale, 2.0f);
    a->phase = b->phase = KGLTouchEnded;
    EXPECT_EQ(r->handleTouches(event({a, b})), KGLRecognizerPossible);
    KGLPanEvent* endedPan = kQueryClass<KGLPanEvent>(view->hiLevel.back());
    ASSERT_TRUE(endedPan);
    EXPECT_EQ(endedPan->state, KGLEventEnded);
    EXPECT_EQ(endedPan->translation.y, 20) << "from the centre at recognition, y up";

    KSmartPtr<KGLPinchRecognizer> drift = kNew<KGLPinchRecognizer>();
    drift->setView(view);
    KSmartPtr<KGLTouch> c = touch(100, 100), d = touch(200, 100);
    drift->handleTouches(event({c, d}));
    // Both fingers move down by 21, so the distance stays 100 and only the centre shifts. That
    // drift without a change of distance makes the pinch fail.
    move(c, 100, 121);
    move(d, 200, 121);
    EXPECT_EQ(drift->handleTouches(event({c, d})), KGLRecognizerFailed);
}

TEST_F(KGLGestureRecognizerTest, LongPressOnTheTimer) {
    KSmartPtr<KGLLongPressRecognizer> r = attach<KGLLongPressRecognizer>();
    KSmartPtr<KGLTouch> t = touch(10, 10);
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerTracking);
    // The press timer advances with rendered frames, so this frame has to come before the timed
    // ones.
    frame();
    frameAfter(0.4);
    move(t, 15, 10);
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerTracking);
    EXPECT_TRUE(view->hiLevel.empty());
    // 0.4 + 0.31 = 0.71 s in all. Recognition happens inside the frame, with no touch event to
    // trigger it; the earlier move of 5 was small enough to keep the press alive.
    frameAfter(0.31);
    ASSERT_EQ(view->hiLevel.size(), 1u);
    EXPECT_EQ(view->hiLevel[0]->state, KGLEventBegan);
    EXPECT_EQ(r->state, KGLRecognizerRecognized);
    move(t, 16, 10);
    r->handleTouches(event({t}));
    EXPECT_EQ(view->hiLevel.back()->state, KGLEventChanged);
    t->phase = KGLTouchEnded;
    r->handleTouches(event({t}));
    EXPECT_EQ(view->hiLevel.back()->state, KGLEventEnded);
    // The view gets its Ended event, yet the recognizer rests in Failed, unlike the pan and the
    // pinch, which go back to Possible when their touches end.
    EXPECT_EQ(r->state, KGLRecognizerFailed);
    EXPECT_EQ(view->hiLevel.size(), 3u);
}

TEST_F(KGLGestureRecognizerTest, LongPressFailsWhenLiftedEarlyOrMovedTooFar) {
    KSmartPtr<KGLLongPressRecognizer> r = attach<KGLLongPressRecognizer>();
    KSmartPtr<KGLTouch> t = touch(10, 10);
    r->handleTouches(event({t}));
    frame();
    frameAfter(0.3);
    t->phase = KGLTouchEnded;
    EXPECT_EQ(r->handleTouches(event({t})), KGLRecognizerFailed);
    // 0.3 + 0.5 = 0.8 s, longer than the 0.71 s that was enough for recognition in the test above,
    // so a timer still running would have fired here.
    frameAfter(0.5);
    EXPECT_TRUE(view->hiLevel.empty()) << "the reverted timer recognises nothing";
    // The timer is an animation on the recognizer's key 1, and failing has to remove it.
    EXPECT_FALSE(r->isAnimatingKey(1));

    KSmartPtr<KGLTouch> u = touch(10, 10);
    r->handleTouches(event({u}));
    frame();
    move(u, 25, 10);
    move(u, 10, 10);  // 30 travelled, back at the start
    EXPECT_EQ(r->handleTouches(event({u})), KGLRecognizerFailed);
    frameAfter(1.0);
    EXPECT_TRUE(view->hiLevel.empty());
}

TEST_F(KGLGestureRecognizerTest, ARecognizedGestureResetsLowerPriorityRecognizers) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    tree->addSubObject(view);
    frame();
    KSmartPtr<KGLPinchRecognizer> pinch = attach<KGLPinchRecognizer>();  // priority 0
    KSmartPtr<KGLPanRecognizer> pan = attach<KGLPanRecognizer>();        // priority 1
    // The pan was attached second but stands first: the list is ordered by priority, highest
    // first, not by order of attachment.
    ASSERT_EQ(view->gestureRecognizers()->objectPointerAtIndex(0), static_cast<KObject*>(pan.get()));
    KSmartPtr<KGLTouch> a = touch(100, 100), b = touch(200, 100);
    manager->dispatchEvent(event({a, b}));
    EXPECT_EQ(pinch->state, KGLRecognizerTracking);
    move(a, 100, 140);
    move(b, 200, 140);  // both move down together: a pan
    manager->dispatchEvent(event({a, b}));
    EXPECT_EQ(pan->state, KGLRecognizerRecognized);
    // Possible, not Failed, is what shows the reset. The distance stayed 100 while the centre
    // moved 40, and a pinch that judged this drift itself would have ended in Failed.
    EXPECT_EQ(pinch->state, KGLRecognizerPossible) << "dropped by the pan";
    a->phase = b->phase = KGLTouchEnded;
    manager->dispatchEvent(event({a, b}));
    // Once the touches have ended, the dispatcher gives up their owner.
    EXPECT_EQ(a->owner(), nullptr);
}

TEST_F(KGLGestureRecognizerTest, APressTimerThatOutlivesItsViewDeliversToNobody) {
    KSmartPtr<KGLLongPressRecognizer> r = attach<KGLLongPressRecognizer>();
    KSmartPtr<KGLTouch> t = touch(10, 10);
    r->handleTouches(event({t}));
    // The fixture held the last strong reference. The recognizer does not keep its view alive and
    // answers null afterwards, while r keeps the recognizer itself alive for the timer.
    view = nullptr;  // the view goes while the timer runs
    EXPECT_EQ(r->view(), nullptr);
    frame();
    frameAfter(1.0);  // the timer ends: recognised, but there is no view to tell
    EXPECT_EQ(r->state, KGLRecognizerRecognized);
}
