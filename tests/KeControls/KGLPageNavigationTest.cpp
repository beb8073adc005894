// The page navigation pieces: round page buttons, the holder's hit rectangle and fixed place, and
// the cross-fade that covers a page switch (one fade for two requests, the later page taken).
#include "ControlTestSupport.h"

#include "controls/KGLPageNavigation.h"

#include "core/KNumber.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLValues.h"

using namespace scenetest;
using namespace controltest;

namespace {

// Checks three page navigation pieces on their own, without a page tree around them. The button
// and the holder need no frames: they are given geometry and asked about points just inside and
// just outside it. The cross-fade does need frames, so its test runs in a scene and records the
// page it reports through a small log object. The order matters there: the page is reported while
// the fade covers the view, and only afterwards does the fade clear and hide itself.
K_CLASS_STATICS(PageLog);
class PageLog : public KInherits<KObject, PageLog_statics::typeNameVal> {
public:
    void covered(int64_t page) { pages.push_back(page); }
    std::vector<int64_t> pages;
};

}  // namespace

TEST(KGLPageButton, HitsWithinItsCircle) {
    KSmartPtr<KGLPageButton> button = kNew<KGLPageButton>();
    EXPECT_FALSE(button->cullable);
    EXPECT_EQ(button->hitDiameter(), 10.0);
    button->setFrameNonatomic(KRect{0, 0, 16, 16});
    // Gives a diameter of 21, so a radius of 10.5 around the centre at 8, 8. The point 18, 8 is 10
    // away and hits, although it is outside the frame; the corners are about 11.3 away and miss.
    button->setHitDiameter(16.0 / 1 + 5.0);
    EXPECT_TRUE(button->containsPoint(KPoint{18, 8})) << "2 points right of the right edge's middle";
    EXPECT_TRUE(button->containsPoint(KPoint{8, 8}));
    for (KPoint corner : {KPoint{0, 0}, KPoint{16, 0}, KPoint{0, 16}, KPoint{16, 16}})
        EXPECT_FALSE(button->containsPoint(corner)) << corner.x << "," << corner.y;
    button->setValueForKey(nullptr, KGLPageButton::kKeyHitDiameter);
    EXPECT_FALSE(button->containsPoint(KPoint{9, 8})) << "a null diameter is 0";
}

TEST(KGLPageNavHolder, HitsOnlyInsideItsRectangleAndStaysPut) {
    KSmartPtr<KGLPageNavHolder> holder = kNew<KGLPageNavHolder>();
    holder->setHitRect(KRect{10, 4, 60, 16});
    struct Case {
        KPoint p;
        bool hit;
    };
    // The near edges belong to the rectangle and the far ones do not: x runs from 10 up to but not
    // including 70, y from 4 up to but not including 20.
    for (const Case& c : {Case{{10, 4}, true}, Case{{69.9, 19.9}, true}, Case{{70, 10}, false}, Case{{20, 20}, false},
                          Case{{9.9, 10}, false}}) {
        EXPECT_EQ(holder->hitWithMouseEvent(KGLMouseEvent::moveEventWithLocation(c.p)), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(holder->hitWithTouch(KGLTouch::touchWithPhase(0, c.p)), c.hit);
    }
    KMatrix moved;
    moved.initWithTranslation(300, 0, 0);
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        moved, moved, moved, KRect{0, 0, 10, 10}, KRect{0, 0, 10, 10}, 0, 1, false, false, 0, 0);
    // Element 12 is the x translation, 300 on the way in. The holder has to return 0 there, or its
    // buttons would slide away with the pages.
    EXPECT_EQ(holder->prepare(info).m[12], 0) << "its contents do not scroll with the pages";
    EXPECT_TRUE(kNew<KGLPageControlHolder>()->hitWithMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{1e6, 0})));
}

class KGLPageCrossFadeTest : public SceneFixture {};

TEST_F(KGLPageCrossFadeTest, FadesOnceCoversThenClearsAndHides) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    KSmartPtr<KGLPageCrossFade> fade = node<KGLPageCrossFade>();
    tree->addSubObjectNonatomic(fade);
    KSmartPtr<PageLog> log = kNew<PageLog>();
    fade->addCompletionTarget(kNew<KSpecificSelectorMethod<PageLog, int64_t>>(log, &PageLog::covered));
    EXPECT_EQ(fade->alphaNonatomic(), 0);
    EXPECT_EQ(fade->duration(), -1.0f);
    // Both requests come before the first frame, so they must merge into one fade that carries the
    // later page.
    fade->startCrossFade(3, 0.5f, 0);
    fade->startCrossFade(4, 0.5f, 0);
    frame();
    EXPECT_EQ(fade->duration(), 0.5f);
    // Ends as soon as the page is reported, so the checks below see the fade while it still
    // covers.
    for (int i = 0; i < 8 && log->pages.empty(); ++i) {
        manager->setNeedsDisplay(true);
        frameAfter(0.1);
    }
    EXPECT_EQ(log->pages, (std::vector<int64_t>{4})) << "one fade, the later page";
    // Back to -1, the value it had before a request, even though the fade has yet to clear.
    EXPECT_EQ(fade->duration(), -1.0f);
    for (int i = 0; i < 8; ++i) {
        manager->setNeedsDisplay(true);
        frameAfter(0.1);
    }
    EXPECT_EQ(fade->alphaNonatomic(), 0);
    EXPECT_FALSE(fade->isEffectivelyVisibleNonatomic()) << "hidden once clear again";
    // Clearing must not report the page a second time.
    EXPECT_EQ(log->pages.size(), 1u);
}
