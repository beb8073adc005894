// Hit testing and event routing from synthetic event sequences: front-to-back search over the
// trees, declines, visibility and interaction switches, pointer targets, hover, capture of high-
// level events, touch ownership and the colour-identifier pool.
#include "SceneTestSupport.h"

#include "scene/KGLGestureRecognizer.h"
#include "scene/KGLRenderersHolder.h"

using namespace scenetest;

namespace {

// Gives each test the same small scene. The back node covers 0 to 100 in both directions, the
// front node 0 to 50, and the child 10 to 20 inside the front node. So (15, 15) hits the child,
// (30, 30) the front node, (80, 80) the back node and (500, 500) nothing.
class KGLEventDispatchTest : public SceneFixture {
protected:
    // Two trees over the same area: the later one is on top.
    void SetUp() override {
        SceneFixture::SetUp();
        back = addTree();
        front = addTree();
        backNode = node(0.0, 0.0, 100.0, 100.0, "back");
        frontNode = node(0.0, 0.0, 50.0, 50.0, "front");
        child = node(10.0, 10.0, 10.0, 10.0, "child");
        back->addSubObject(backNode);
        front->addSubObject(frontNode);
        frontNode->addSubObject(child);
        frame();
    }
    // Any type other than a move is sent as a press of button 1. Releases and wheel events have to
    // be built by the test itself.
    void mouse(double x, double y, int32_t type = KGLMouseMove) {
        if (type == KGLMouseMove)
            manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{x, y}));
        else
            manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{x, y}));
    }
    // An empty log gives an empty string, so a comparison fails cleanly where back() on an empty
    // vector would be undefined.
    static std::string last(TestNode* n) { return n->log.empty() ? "" : n->log.back(); }

    KSmartPtr<KGLRenderTree> back, front;
    KSmartPtr<TestNode> backNode, frontNode, child;
};

K_CLASS_STATICS(ReleaseWatcher);
// Counts how often the manager calls its pointer release observer.
class ReleaseWatcher : public KInherits<KObject, ReleaseWatcher_statics::typeNameVal> {
public:
    void released() { ++count; }
    int count = 0;
};

K_CLASS_STATICS(PointerFollowingOverlay);
// An overlay tree that only records where it was told the pointer is.
class PointerFollowingOverlay : public KInherits<KGLRenderTree, PointerFollowingOverlay_statics::typeNameVal> {
public:
    void setPointerLocation(KPoint location) override { locations.push_back(location); }
    std::vector<KPoint> locations;
};

}  // namespace

TEST_F(KGLEventDispatchTest, TheOverlayFollowsEveryMouseAndTabletEventButNoOtherKind) {
    KSmartPtr<PointerFollowingOverlay> overlay = kNew<PointerFollowingOverlay>();
    manager->setNotifierRenderer(overlay);
    mouse(15, 15);
    mouse(80, 70, KGLMouseButton);  // a press counts as well as a move
    KGLTabletPointRecord pen;
    pen.x = 33;
    pen.y = 44;
    manager->dispatchEvent(KGLTabletPointEvent::eventWithTabletEvent(pen));
    // The hover event at (5, 5) must leave no entry, so three locations remain from four events.
    manager->dispatchEvent(KGLHoverEvent::eventWithState(KGLEventBegan, KPoint{5, 5}));
    ASSERT_EQ(overlay->locations.size(), 3u);
    EXPECT_EQ(overlay->locations[0].x, 15);
    EXPECT_EQ(overlay->locations[1].x, 80);
    EXPECT_EQ(overlay->locations[1].y, 70);
    EXPECT_EQ(overlay->locations[2].x, 33);
    EXPECT_EQ(overlay->locations[2].y, 44);
    EXPECT_FALSE(child->log.empty()) << "the events still reach the scene";
}

TEST_F(KGLEventDispatchTest, TheFrontMostDeepestObjectIsAskedFirstAndDeclinesGoBehind) {
    mouse(15, 15, KGLMouseButton);
    EXPECT_EQ(child->log.size(), 1u);
    EXPECT_TRUE(frontNode->log.empty());
    EXPECT_TRUE(backNode->log.empty());

    child->declines = true;  // climbs to its parent, which keeps it
    mouse(15, 15, KGLMouseButton);
    EXPECT_EQ(frontNode->log.size(), 1u);

    frontNode->declines = true;  // the whole front tree declines: the back tree gets it
    mouse(15, 15, KGLMouseButton);
    EXPECT_EQ(backNode->log.size(), 1u);

    mouse(80, 80, KGLMouseButton);  // outside the front node
    EXPECT_EQ(backNode->log.size(), 2u);
}

TEST_F(KGLEventDispatchTest, InvisibleOrNonInteractiveParentsHideTheirChildren) {
    frontNode->setVisible(false);
    mouse(15, 15, KGLMouseButton);
    EXPECT_TRUE(child->log.empty()) << "hidden before the commit: the search reads queued values";
    // The back tree gets the press, so a hidden node does not block what lies behind it.
    EXPECT_EQ(backNode->log.size(), 1u);
    frontNode->setVisible(true);
    // Visibility is restored first, so that the interaction switch alone accounts for the result.
    frontNode->setUserInteractionsEnabled(false);
    mouse(15, 15, KGLMouseButton);
    EXPECT_TRUE(child->log.empty());
    EXPECT_EQ(backNode->log.size(), 2u);
}

TEST_F(KGLEventDispatchTest, HoverFollowsThePointerAndEndsOverNothing) {
    // The number in the log is the event's state: 0 for began, 1 for changed and 2 for ended.
    mouse(15, 15);
    EXPECT_EQ(manager->hoveredObject(), child.get());
    EXPECT_EQ(last(child), "KGLHoverEvent 0");
    mouse(16, 16);
    EXPECT_EQ(last(child), "KGLHoverEvent 1");
    // This point is outside the child but inside its parent, so one move gives two hover events:
    // the child's ends and the parent's begins.
    mouse(30, 30);
    EXPECT_EQ(last(child), "KGLHoverEvent 2");
    EXPECT_EQ(last(frontNode), "KGLHoverEvent 0");
    mouse(500, 500);
    EXPECT_EQ(last(frontNode), "KGLHoverEvent 2");
    EXPECT_EQ(manager->hoveredObject(), nullptr);
}

TEST_F(KGLEventDispatchTest, APointerTargetGetsEveryPointerEvent) {
    KSmartPtr<ReleaseWatcher> watcher = kNew<ReleaseWatcher>();
    manager->addPointerReleaseObserver(kBind(watcher, &ReleaseWatcher::released));
    manager->setPointerTarget(child);
    // (90, 90) lies over the back node alone. Without the pointer target, the back node would get
    // this press.
    mouse(90, 90, KGLMouseButton);
    EXPECT_EQ(child->log.back(), "mouse 1");
    EXPECT_TRUE(backNode->log.empty());

    manager->setPointerTarget(child);  // the same target again loses and regains the pointer
    EXPECT_EQ(child->pointerLosses, 1);
    child->declines = true;  // lets the scene object's own handling see the event
    manager->dispatchEvent(KGLMouseOverWindowEvent::exitEventWithLocation(KPoint{-1, -1}));
    EXPECT_EQ(manager->pointerTarget(), nullptr) << "leaving the window clears the target";
    EXPECT_EQ(child->pointerLosses, 2);
    // The child has lost the pointer twice, but the observer has been called once: setting the
    // same target again does not count as a release for observers, while clearing the target does.
    EXPECT_EQ(watcher->count, 1);

    // A released observer target takes its selector out of the list.
    manager->removeObserversWithTarget(watcher);
    manager->setPointerTarget(nullptr);
    EXPECT_EQ(watcher->count, 1);
}

TEST_F(KGLEventDispatchTest, DeclinedEventsClimbToTheParentThatIsQueued) {
    // Added this frame: the change is still queued, yet the new parent takes what its child
    // declines.
    KSmartPtr<TestNode> late = node(30.0, 30.0, 5.0, 5.0, "late");
    late->declines = true;
    frontNode->addSubObject(late);
    KSmartPtr<KGLMouseEvent> press = KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{31, 31});
    // The event is handed to the node directly, without a search, so what happens next depends on
    // the climb to the parent alone.
    late->handleMouseEvent(press);
    EXPECT_EQ(last(frontNode), "mouse 1");
    EXPECT_FALSE(press->passedOn);

    // Being removed this frame: the old parent is no longer asked.
    frame();
    // Clears the press from the first half, so an empty log below means that the parent was not
    // asked this time.
    frontNode->log.clear();
    frontNode->removeSubObject(late);
    // A new event is needed because passedOn is kept on the event itself.
    KSmartPtr<KGLMouseEvent> again = KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{31, 31});
    late->handleMouseEvent(again);
    EXPECT_TRUE(frontNode->log.empty());
    EXPECT_TRUE(again->passedOn) << "no parent: the event comes back declined";
}

TEST_F(KGLEventDispatchTest, HighLevelEventsAreCapturedUntilTheyEnd) {
    KSmartPtr<KGLPanEvent> began = KGLPanEvent::eventWithState(KGLEventBegan, 1, KPoint{15, 15}, {0, 0}, {0, 0});
    manager->dispatchEvent(began);
    EXPECT_EQ(manager->capturedObjectForEventClass(KGLPanEvent_statics::typeNameVal), child.get());
    // (90, 90) lies over the back node, so a search by position would send this event there.
    manager->dispatchEvent(KGLPanEvent::eventWithState(KGLEventChanged, 1, KPoint{90, 90}, {75, -75}, {0, 0}));
    EXPECT_EQ(last(child), "KGLPanEvent 1") << "outside its area, still to the capturing object";
    manager->dispatchEvent(KGLPanEvent::eventWithState(KGLEventEnded, 1, KPoint{90, 90}, {75, -75}, {0, 0}));
    EXPECT_EQ(last(child), "KGLPanEvent 2");
    EXPECT_EQ(manager->capturedObjectForEventClass(KGLPanEvent_statics::typeNameVal), nullptr);
    // The same position as before, but the capture ended with the previous event, so the search
    // runs again and finds the back node.
    manager->dispatchEvent(KGLPanEvent::eventWithState(KGLEventBegan, 1, KPoint{90, 90}, {0, 0}, {0, 0}));
    EXPECT_EQ(last(backNode), "KGLPanEvent 0");
}

TEST_F(KGLEventDispatchTest, TouchesAreOwnedAndInterleavedTouchesFindTheirOwners) {
    KSmartPtr<KGLTouch> a = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{15, 15});
    KSmartPtr<KGLTouch> b = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{80, 80});
    KSmartPtr<KMutableArray> both = KMutableArray::array();
    both->addObject(a);
    both->addObject(b);
    // One event carries touches for two objects. Each touch gets the object under its own starting
    // point as owner.
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(both));
    EXPECT_EQ(a->owner(), child.get());
    EXPECT_EQ(b->owner(), backNode.get());

    // The first touch moves out of its owner's area: it stays with its owner.
    a->moveToLocation(KPoint{85, 85});
    a->phase = KGLTouchMoved;
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(both));
    // One entry for the start and one for the move, although the touch is now at (85, 85), over
    // the back node.
    EXPECT_EQ(child->log.size(), 2u);
    b->phase = KGLTouchEnded;
    a->phase = KGLTouchEnded;
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(both));
    EXPECT_EQ(a->owner(), nullptr) << "ended touches lose their owner";
    EXPECT_EQ(b->owner(), nullptr);
}

TEST_F(KGLEventDispatchTest, AnObjectThatCapturesTheSequenceTakesEveryLaterTouch) {
    backNode->capturesTouchSequence = true;
    KSmartPtr<KGLTouch> first = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{80, 80});
    KSmartPtr<KGLTouch> over = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{15, 15});
    KSmartPtr<KMutableArray> touches = KMutableArray::array();
    // The order in the list matters: first makes the back node the capturer before over, which
    // lies on the child, is given an owner.
    touches->addObject(first);
    touches->addObject(over);
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(touches));
    EXPECT_EQ(first->owner(), backNode.get());
    EXPECT_EQ(over->owner(), backNode.get()) << "not the child under it";
    EXPECT_TRUE(child->log.empty());

    // A touch that joins later goes to the capturer while the sequence lasts.
    KSmartPtr<KGLTouch> later = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{12, 12});
    // The old touches are marked as moved, which leaves later as the one that begins in this
    // event.
    first->phase = KGLTouchMoved;
    over->phase = KGLTouchMoved;
    touches->addObject(later);
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(touches));
    EXPECT_EQ(later->owner(), backNode.get());
    // The capture lasts as long as the sequence, so all three touches have to end before a new one
    // is searched for normally.
    for (uint64_t i = 0; i < touches->count(); ++i)
        kQueryClass<KGLTouch>(touches->objectPointerAtIndex(i))->phase = KGLTouchEnded;
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(touches));

    // Once it has ended, a new touch finds the object under it.
    KSmartPtr<KGLTouch> fresh = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{15, 15});
    KSmartPtr<KMutableArray> alone = KMutableArray::array();
    alone->addObject(fresh);
    manager->dispatchEvent(KGLMultiTouchEvent::eventWithTouches(alone));
    EXPECT_EQ(fresh->owner(), child.get());
}

TEST(KGLEventTest, FactoriesAndTouchBookkeeping) {
    KSmartPtr<KGLTouch> t = KGLTouch::touchWithPhase(KGLTouchBegan, KPoint{0, 0});
    t->moveToLocation(KPoint{3, 4});
    t->moveToLocation(KPoint{3, 0});
    // The distance is the length of the path and not the gap to the start: 5 from (0, 0) to (3,
    // 4), then 4 to (3, 0), which makes 9. lastDelta covers the last step alone, so its y is 0 - 4
    // = -4.
    EXPECT_FLOAT_EQ(t->distance, 9.0f);
    EXPECT_EQ(t->lastDelta.y, -4);
    EXPECT_EQ(t->startLocation.x, 0);
    // A list without touches counts as ended.
    EXPECT_TRUE(KGLMultiTouchEvent::eventWithTouches(KMutableArray::array())->allTouchesEnded());
    // The count comes from the argument, not from the number of touches: one touch is passed and 3
    // is reported.
    EXPECT_EQ(KGLMultiTouchEvent::eventWithTouch(t, 3)->touchCount, 3);
    EXPECT_EQ(kNew<KGLHoverEvent>()->state, KGLEventEnded);
    EXPECT_FALSE(KGLMouseEvent::moveEventWithLocation({1, 1})->pressed);
    EXPECT_FALSE(KGLMouseEvent::verticalWheelEventWithLocation({1, 1}, 120)->pressed);
    EXPECT_FALSE(KGLMouseEvent::buttonEventWithLocation(1, false, {1, 1})->pressed);
    EXPECT_TRUE(KGLMouseEvent::buttonEventWithLocation(1, true, {1, 1})->pressed);
    KGLTabletPointRecord point;
    point.buttons = 1;
    KSmartPtr<KGLTabletPointEvent> click = KGLTabletPointEvent::eventWithTabletEvent(point);
    EXPECT_TRUE(click->isClickEvent());
    EXPECT_FALSE(click->isMoveEvent());
    KGLTabletProximityRecord proximity;
    KSmartPtr<KGLTabletProximityEvent> near = KGLTabletProximityEvent::eventWithTabletEvent(proximity);
    EXPECT_TRUE(near->isMoveEvent());
    EXPECT_FALSE(near->isClickEvent());
    EXPECT_TRUE(kQueryClass<KGLTabletEvent>(near));
    EXPECT_TRUE(kQueryClass<KGLTouchHiLevelEvent>(KGLPanEvent::eventWithState(0, 1, {0, 0}, {0, 0}, {0, 0})));
    EXPECT_TRUE(kQueryClass<KGLZoomEvent>(KGLDirectionalZoomEvent::eventWithState(0, 2, {0, 0}, 1, 0, 0)));
}

TEST_F(KGLEventDispatchTest, ColourIdentifiersComeFromTheTopAndMergeWhenReturned) {
    std::vector<uint32_t> ids;
    manager->allocateColorIDs(3, child, ids);
    // The highest identifier is 16777214, and a block of three is taken from the top of the free
    // range and listed in ascending order.
    EXPECT_EQ(ids, (std::vector<uint32_t>{16777212, 16777213, 16777214}));
    frame();
    // The first byte is the lowest: 0xFC, 0xFF, 0xFF reads as 0xFFFFFC, which is 16777212, the
    // first identifier of the block.
    uint8_t pixel[3] = {0xFC, 0xFF, 0xFF};
    uint32_t id = 0;
    EXPECT_EQ(manager->objectForPickedColor(pixel, &id), child.get());
    EXPECT_EQ(id, 16777212u);
    // The same byte order in the other direction: the low byte 0x01 gives red 1/255, and the next
    // byte 0xFF gives green 1.
    KGLColorFloat c = KGLRenderManager::colorForColorID(0x0000FF01);
    EXPECT_FLOAT_EQ(c.red, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.green, 1.0f);

    manager->releaseColorIDs(ids);
    auto ranges = manager->freeColorRanges();
    ASSERT_EQ(ranges.size(), 1u);
    // A range is a first identifier and a count. 16777214 free identifiers with 16777214 as the
    // highest means that the range starts at 1, so 0 is left over to stand for no identifier.
    EXPECT_EQ(ranges[0].second, 16777214u);

    std::vector<uint32_t> all;
    // Takes the whole pool, so the next request gets zeros in place of identifiers.
    manager->allocateColorIDs(16777214, child, all);
    std::vector<uint32_t> more;
    manager->allocateColorIDs(2, child, more);
    EXPECT_EQ(more, (std::vector<uint32_t>{0, 0})) << "the pool is empty";
    manager->releaseColorIDs({8, 9});
    // 5 to 7 ends right where 8 to 9 begins, so the two become one range that starts at 5 and has
    // five identifiers.
    manager->releaseColorIDs({5, 6, 7});
    ranges = manager->freeColorRanges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (std::pair<uint64_t, uint64_t>{5, 5}));
}

TEST_F(KGLEventDispatchTest, TheHolderKeepsTheCommonPrefixOfItsTreeList) {
    KGLRenderersHolder* holder = manager->renderersHolder();
    KSmartPtr<KGLRenderTree> a = kNew<KGLRenderTree>(), b = kNew<KGLRenderTree>(), c = kNew<KGLRenderTree>();
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(a);
    list->addObject(c);
    holder->setValueForKey(list, KGLHolderKeyRenderTrees);
    KSmartPtr<KMutableArray> wanted = KMutableArray::array();
    wanted->addObject(a);
    wanted->addObject(b);
    wanted->addObject(c);
    // The old list is a, c and the new one a, b, c. Just a is the common prefix, so c must come
    // back behind b.
    holder->setValueForKey(wanted, KGLHolderKeyRenderTrees);
    ASSERT_EQ(holder->renderTreesNonatomic()->count(), 3u);
    EXPECT_EQ(holder->renderTreesNonatomic()->objectPointerAtIndex(1), static_cast<KObject*>(b.get()));
    holder->setValueForKey(KMutableArray::array(), KGLHolderKeyRenderTrees);
    EXPECT_EQ(holder->renderTreesNonatomic()->count(), 0u);
}

TEST_F(KGLEventDispatchTest, TheColourTableKeepsRunsAndSplitsThemWhenPartsChange) {
    KGLRenderersHolder* holder = manager->renderersHolder();
    KSmartPtr<TestNode> a = kNew<TestNode>(), b = kNew<TestNode>();
    // The arguments are a first colour and a count: a gets 10 to 19, then 12 and 13 are removed, b
    // takes over 15 and 16, and b also gets 25.
    holder->setColorTableEntries(10, 10, a);
    holder->removeColorTableEntries(12, 2);
    holder->setColorTableEntries(15, 2, b);
    holder->setColorTableEntries(25, 1, b);
    frame();
    struct Case {
        uint32_t color;
        KGLSceneObject* object;
    } cases[] = {{9, nullptr}, {10, a}, {11, a}, {12, nullptr}, {13, nullptr}, {14, a},      {15, b},
                 {16, b},      {17, a}, {19, a}, {20, nullptr}, {25, b},       {26, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(holder->objectForColor(c.color), c.object) << c.color;
    // a has 10, 11, 14, 17, 18 and 19, and b has 15, 16 and 25, which makes nine. Colours that
    // change from one object to the other are not counted twice.
    EXPECT_EQ(holder->colorTableCount(), 9u);
    // Removing across run borders leaves the outer parts.
    holder->removeColorTableEntries(11, 6);
    frame();
    EXPECT_EQ(holder->objectForColor(10), a);
    EXPECT_EQ(holder->objectForColor(11), nullptr);
    EXPECT_EQ(holder->objectForColor(16), nullptr);
    EXPECT_EQ(holder->objectForColor(17), a);
    EXPECT_EQ(holder->colorTableCount(), 5u);
}
