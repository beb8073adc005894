// The segmented control (segments as buttons in a row, exclusive selection, actions) and the
// progress bar (fraction limits and the fill mesh).
#include "controls/KGLProgressBar.h"
#include "controls/KGLSegmentedControl.h"

#include "imaging/KBitmap.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <vector>

// Exercises a row of segment buttons and a progress bar without drawing anything. Each test builds
// a Scene first, hands its manager to the control, changes the control through its setters and
// then reads frames, states or mesh vertices back. Clicks travel from a segment through the
// control to a SegmentWatcher, which records them for the assertions. The bar rebuilds nothing
// visible to the test until prepare is called, so its mesh is read only after that call.
K_CLASS_STATICS(SegmentWatcher);

class SegmentWatcher : public KInherits<KObject, SegmentWatcher_statics::typeNameVal> {
public:
    // Keeps the raw button pointer for identity checks only; it does not keep the button alive.
    void pressed(KGLButton* button, int32_t index) { calls.push_back({button, index}); }
    std::vector<std::pair<KGLButton*, int32_t>> calls;
};

namespace {

KSmartPtr<KBitmap> image(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0xff808080u);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

// Each test declares this before its controls, so they are released first and the manager shuts
// down last.
struct Scene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    // With transactions off, a setter's change can be read back on the next line.
    Scene() { manager->setTransactionsEnabled(false); }
    ~Scene() { manager->shutdown(); }
};

KSmartPtr<KGLPrepareInfo> prepareInfo() {
    KMatrix identity;
    return KGLPrepareInfo::prepareInfoWithMatrices(identity, identity, identity, KRect{0, 0, 400, 100},
                                                   KRect{0, 0, 400, 100}, 0, 1, false, false, 0, 0);
}

}  // namespace

TEST(KGLSegmentedControl, SegmentsComeAndGoAndLieInARowAtTheirImageSizes) {
    Scene scene;
    KSmartPtr<KGLSegmentedControl> control = kNew<KGLSegmentedControl>();
    control->setDefaultsFromRenderManager(scene.manager);
    control->setSegmentCount(3);
    ASSERT_EQ(control->segmentCount(), 3);
    EXPECT_EQ(control->subObjects()->count(), 3u);
    const int64_t widths[3] = {40, 30, 50};
    for (int32_t i = 0; i < 3; ++i)
        control->segmentAtIndex(i)->setTextureNonatomic(image(widths[i], 20));
    // The frame is far larger than the images together (120 x 20), so a segment stretched to fill
    // it would fail the checks below.
    control->setFrameNonatomic(KRect{0, 0, 500, 90});
    // Each x is the sum of the widths before it: 0, then 40, then 40 + 30 = 70.
    const double xs[3] = {0, 40, 70};
    for (int32_t i = 0; i < 3; ++i) {
        const KRect frame = control->segmentAtIndex(i)->frameNonatomic();
        EXPECT_EQ(frame.x, xs[i]) << i;
        EXPECT_EQ(frame.y, 0) << i;
        EXPECT_EQ(frame.width, double(widths[i])) << i;
        EXPECT_EQ(frame.height, 20) << i;
    }
    // The segments add up to only 120, so 500 can't be mistaken for their sum.
    const KGLLayoutState size = control->calculateContentSize();
    EXPECT_EQ(size.width, 500) << "the base rule's width wins when it is not 0";

    control->setSegmentCount(1);
    EXPECT_EQ(control->segmentCount(), 1);
    EXPECT_EQ(control->subObjects()->count(), 1u);
    // With one segment left, 1 is the first index past the end; both it and a negative index
    // answer null.
    EXPECT_EQ(control->segmentAtIndex(1), nullptr);
    EXPECT_EQ(control->segmentAtIndex(-1), nullptr);
}

TEST(KGLSegmentedControl, ExclusiveSelectionTurnsTheOthersOffAndTellsTheActions) {
    Scene scene;
    KSmartPtr<KGLSegmentedControl> control = kNew<KGLSegmentedControl>();
    control->setDefaultsFromRenderManager(scene.manager);
    KSmartPtr<SegmentWatcher> watcher = kNew<SegmentWatcher>();
    // Added before any segment exists, so segments created later must reach this action too.
    control->addAction(kSelector(watcher.get(), &SegmentWatcher::pressed));
    control->setSegmentCount(3);
    // Without exclusive selection nothing is selected.
    control->selectSegment(1);
    EXPECT_FALSE(control->segmentAtIndex(1)->isActive());
    // Switching this on must also turn the segments that already exist into toggles.
    control->setExclusiveSelection(true);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(control->segmentAtIndex(i)->isToggle()) << i;
    control->selectSegment(0);
    control->selectSegment(1);
    EXPECT_FALSE(control->segmentAtIndex(0)->isActive());
    EXPECT_TRUE(control->segmentAtIndex(1)->isActive());
    control->selectSegment(7);
    EXPECT_TRUE(control->segmentAtIndex(1)->isActive()) << "an index outside does nothing";

    KSmartPtr<KGLButton> third = control->segmentAtIndex(2);
    third->handleClick();
    EXPECT_FALSE(control->segmentAtIndex(0)->isActive());
    EXPECT_FALSE(control->segmentAtIndex(1)->isActive());
    // The four selectSegment calls above are not in this count: selecting from code performs no
    // action, while a click does.
    ASSERT_EQ(watcher->calls.size(), 1u);
    EXPECT_EQ(watcher->calls[0].first, third.get());
    EXPECT_EQ(watcher->calls[0].second, 2);

    // A press from something that is no segment is ignored.
    KSmartPtr<KGLButton> stranger = kNew<KGLButton>();
    control->segmentPressed(stranger);
    EXPECT_EQ(watcher->calls.size(), 1u);
}

TEST(KGLProgressBar, FractionsAreLimitedAndTheFillFollowsThem) {
    Scene scene;
    KSmartPtr<KGLProgressBar> bar = kNew<KGLProgressBar>();
    bar->setDefaultsFromRenderManager(scene.manager);
    bar->setFraction(1.5f);
    EXPECT_EQ(bar->fraction(), 1);
    bar->setFraction(-0.2f);
    EXPECT_EQ(bar->fraction(), 0);
    EXPECT_EQ(bar->value(), bar->fraction());
    bar->setTextureNonatomic(image(100, 20));
    bar->setFrameNonatomic(KRect{0, 0, 300, 20});
    struct Case {
        float fraction;
        bool reversed;
        float fillEnd;
    };
    // A 100-point texture on a 300 x 20 bar: caps of 42, the interior from 42 to 258.
    for (const Case& c : {Case{0.5f, false, 150}, Case{0, false, 42}, Case{1, false, 258}, Case{0.25f, true, 204}}) {
        // The fill covers its share of the 216 points between the caps: 0.5 gives 42 + 108 = 150.
        // Reversed, it is measured from the right: 0.25 gives 258 - 54 = 204.
        bar->setFraction(c.fraction);
        bar->setReversed(c.reversed);
        bar->prepare(prepareInfo());
        const std::vector<float>& v = bar->mesh().vertices();
        // 80 floats are 16 vertices of five floats, in two rows of eight. Index n * 5 is the x of
        // vertex n and n * 5 + 1 its y.
        ASSERT_EQ(v.size(), 80u);
        EXPECT_EQ(v[1 * 5], 42) << "left cap end";
        EXPECT_EQ(v[5 * 5], 258) << "right cap start";
        // Vertices 3 and 4 share one x, so the filled and the empty part meet without a gap.
        EXPECT_EQ(v[3 * 5], c.fillEnd) << c.fraction << (c.reversed ? " reversed" : "");
        EXPECT_EQ(v[4 * 5], c.fillEnd);
        EXPECT_EQ(v[7 * 5], 300);
        EXPECT_EQ(v[15 * 5 + 1], 20);
    }
    // Animated fractions are not limited.
    bar->setFractionAnimated(1.5f, 0, 0);
}
