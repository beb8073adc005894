// The toolbar's overflow item and handlers through the queue layouter, double taps, and events
// that stop at the toolbar.
#include "controls/KGLToolbar.h"

#include "scene/KGLEvent.h"
#include "scene/KGLLayouters.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <vector>

K_CLASS_STATICS(ToolbarWatcher);

class ToolbarWatcher : public KInherits<KObject, ToolbarWatcher_statics::typeNameVal> {
public:
    void overflow(KGLToolbar*, int32_t shown) { calls.push_back(shown); }
    void tapped(KGLToolbar*) { ++taps; }
    std::vector<int32_t> calls;
    int taps = 0;
};

namespace {

struct ToolbarScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<KGLToolbar> toolbar = kNew<KGLToolbar>();
    KSmartPtr<KGLSprite> item = kNew<KGLSprite>();
    KSmartPtr<ToolbarWatcher> watcher = kNew<ToolbarWatcher>();
    explicit ToolbarScene(bool withLayouter = true) {
        manager->setTransactionsEnabled(false);
        toolbar->setDefaultsFromRenderManager(manager);
        if (withLayouter)
            toolbar->setLayouter(kNew<KGLLayouterQueue>());
        for (int i = 0; i < 3; ++i) {
            KSmartPtr<KGLSprite> child = kNew<KGLSprite>();
            child->setDefaultsFromRenderManager(manager);
            child->setFrameNonatomic(KRect{0, 0, 40, 20});
            child->minimumWidth = 40;
            toolbar->addSubObject(child);
        }
        item->setDefaultsFromRenderManager(manager);
        item->setFrameNonatomic(KRect{0, 0, 10, 16});
        toolbar->setOverflowItem(item);
        toolbar->addOverflowHandler(kSelector(watcher.get(), &ToolbarWatcher::overflow));
        toolbar->tapHandlers().add(kSelector(watcher.get(), &ToolbarWatcher::tapped));
    }
    ~ToolbarScene() { manager->shutdown(); }
    void layoutAt(double width) {
        toolbar->setFrameNonatomic(KRect{0, 0, width, 20});
        toolbar->invalidateContentSize();
        toolbar->layoutSubObjects();
    }
};

}  // namespace

TEST(KGLToolbar, TheOverflowItemShowsAtTheRightEdgeOnlyWhileTheRowOverflows) {
    ToolbarScene scene;
    EXPECT_FALSE(scene.item->isVisible());
    scene.layoutAt(200);
    scene.layoutAt(200);
    EXPECT_FALSE(scene.item->isVisible());
    EXPECT_TRUE(scene.watcher->calls.empty()) << "a row that fits calls no handler";

    scene.layoutAt(100);
    EXPECT_TRUE(scene.item->isVisible());
    ASSERT_EQ(scene.watcher->calls, std::vector<int32_t>{1});
    const KRect frame = scene.item->frame();
    EXPECT_EQ(frame.x, 90);
    EXPECT_EQ(frame.y, 2) << "vertically centred";
    EXPECT_EQ(frame.width, 10);
    scene.layoutAt(100);
    EXPECT_EQ(scene.watcher->calls.size(), 1u) << "once per change";

    scene.layoutAt(300);
    EXPECT_FALSE(scene.item->isVisible());
    EXPECT_EQ(scene.watcher->calls, (std::vector<int32_t>{1, 0}));

    // The overflow item never counts toward the toolbar's size.
    const KGLLayoutState size = scene.toolbar->calculateContentSize();
    EXPECT_LT(size.width, 130);
    EXPECT_EQ(scene.toolbar->reservedSize().width, 10);
}

TEST(KGLToolbar, WithoutALayouterTheOverflowItemNeverShows) {
    ToolbarScene scene(false);
    scene.layoutAt(10);
    EXPECT_FALSE(scene.item->isVisible());
    EXPECT_TRUE(scene.watcher->calls.empty());
}

TEST(KGLToolbar, OnlyDoubleTapsReachTheHandlersAndPointerEventsStopHere) {
    ToolbarScene scene;
    scene.toolbar->handleHiLevelEvent(KGLTapEvent::eventWithLocation(1, 1, KPoint{5, 5}));
    EXPECT_EQ(scene.watcher->taps, 0);
    KSmartPtr<KGLTapEvent> twice = KGLTapEvent::eventWithLocation(1, 2, KPoint{5, 5});
    scene.toolbar->handleHiLevelEvent(twice);
    EXPECT_EQ(scene.watcher->taps, 1);
    EXPECT_FALSE(twice->passedOn);
    KSmartPtr<KGLMouseEvent> click = KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{5, 5});
    scene.toolbar->handleMouseEvent(click);
    EXPECT_FALSE(click->passedOn) << "nothing behind the toolbar sees it";

    // A new overflow item replaces the old one among the children.
    KSmartPtr<KGLSprite> other = kNew<KGLSprite>();
    scene.toolbar->setOverflowItem(other);
    EXPECT_EQ(scene.item->parentNonatomic(), nullptr);
    EXPECT_EQ(other->parentNonatomic(), scene.toolbar.get());
    scene.toolbar->setOverflowItem(nullptr);
    EXPECT_EQ(other->parentNonatomic(), nullptr);
}

TEST(KGLToolbar, OverflowHandlersAppendedToTheListRunInListOrder) {
    ToolbarScene scene;
    KSmartPtr<ToolbarWatcher> second = kNew<ToolbarWatcher>();
    scene.toolbar->overflowHandlers().push_back(kSelector(second.get(), &ToolbarWatcher::overflow));
    ASSERT_EQ(scene.toolbar->overflowHandlers().size(), 2u);
    scene.layoutAt(100);
    scene.layoutAt(300);
    EXPECT_EQ(scene.watcher->calls, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(second->calls, (std::vector<int32_t>{1, 0}));
}
