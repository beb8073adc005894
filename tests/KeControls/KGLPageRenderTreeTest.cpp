// The page render tree: page count from the content, the navigation row or arrows by the room
// there is, observers told of changed counts and pages, wrapping arrows under the cross-fade, and
// paging by pan.
#include "ControlTestSupport.h"
#include "PrivateDisplay.h"

#include "controls/KGLPageRenderTree.h"
#include "controls/KGLTextLabel.h"

#include "imaging/KBitmap.h"

#include <cmath>

using namespace scenetest;
using namespace controltest;

namespace {

// Runs a page tree inside a scene and checks its page count, its navigation row and the ways of
// changing page. shape() sets a size and a content width and runs frames until the layout follows;
// tests then read applied values, or compare the log that the two observers fill. Getters without
// the Nonatomic suffix answer with queued values straight away, while their Nonatomic partners
// follow after a frame, and several tests depend on that difference. Page numbers start at 0 in
// the code and at 1 in the label.
std::string utf8(KString* s) { return s ? s->stdString(KStringEncodingUTF8) : "(none)"; }

K_CLASS_STATICS(PagesLog);
// Writes both kinds of notification into one list, so a test can check their order as well as
// their number.
class PagesLog : public KInherits<KObject, PagesLog_statics::typeNameVal> {
public:
    void count(KGLPageRenderTree*, int64_t n) { events.push_back("count " + std::to_string(n)); }
    void page(KGLPageRenderTree*, int64_t i) { events.push_back("page " + std::to_string(i)); }
    std::vector<std::string> events;
};

class KGLPageRenderTreeTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        pages = kNew<KGLPageRenderTree>();
        pages->setDefaultsFromRenderManager(manager);
        log = kNew<PagesLog>();
        pages->addPageCountObserver(
            kNew<KSpecificSelectorMethod<PagesLog, KGLPageRenderTree*, int64_t>>(log, &PagesLog::count));
        pages->addPageChangedObserver(
            kNew<KSpecificSelectorMethod<PagesLog, KGLPageRenderTree*, int64_t>>(log, &PagesLog::page));
        std::vector<uint32_t> pixels(16 * 16, 0xffffffffu);
        dot = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 16, 16, 64, false, pixels.data(), true);
        manager->addRenderTree(pages);
    }
    // Takes the content width in pages: shape(100, 3.5) makes content 350 points wide in a tree
    // 100 points wide.
    void shape(double width, double pagesWide) {
        pages->setFrame(KRect{0, 0, width, 100});
        pages->setContentRect(KRect{0, 0, width * pagesWide, 100});
        settle();
    }
    void settle() {
        // Three frames, because a change has to be applied before the layout that depends on it
        // can be committed and applied in turn.
        for (int i = 0; i < 3; ++i) {
            manager->setNeedsDisplay(true);
            frameAfter(0.1);
        }
    }
    KSmartPtr<KGLPageRenderTree> pages;
    KSmartPtr<PagesLog> log;
    KSmartPtr<KBitmap> dot;
};

}  // namespace

TEST_F(KGLPageRenderTreeTest, PageCountFromTheContent) {
    shape(100, 3.5);
    // A part of a page counts as a whole one, so 3.5 pages make 4.
    EXPECT_EQ(pages->pageCountNonatomic(), 4);
    EXPECT_TRUE(pages->navigationHolder()->isVisibleInternal());
    shape(100, 1);
    EXPECT_EQ(pages->pageCountNonatomic(), 1);
    EXPECT_FALSE(pages->navigationHolder()->isVisibleInternal()) << "one page: no navigation";
    // A tree without width must give 0 pages and not divide by its width.
    pages->setFrame(KRect{0, 0, 0, 100});
    settle();
    EXPECT_EQ(pages->pageCountNonatomic(), 0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"count 4", "count 1", "count 0"})) << "only on changes";
}

TEST_F(KGLPageRenderTreeTest, PageButtonsWhenTheyFitElseArrows) {
    REQUIRE_DISPLAY();
    pages->setPageButtonImage(dot, false);
    pages->setPageButtonImage(dot, true);
    pages->setButtonsMargin(10, 8, 4);
    // Two 16-point buttons, one spacing and two side margins: 60 points.
    shape(61, 2);
    // One point more than the 60 needed (2 x 16 for the buttons, 8 between them, 10 on each side),
    // so the buttons fit.
    EXPECT_TRUE(pages->pageButtonHolder()->isVisible());
    EXPECT_FALSE(pages->arrowHolder()->isVisible());
    ASSERT_EQ(pages->pageButtonHolder()->subObjectsNonatomic()->count(), 2u);
    KGLPageButton* second =
        kQueryClass<KGLPageButton>(pages->pageButtonHolder()->subObjectsNonatomic()->objectPointerAtIndex(1));
    EXPECT_EQ(second->frameNonatomic().width, 16);
    // The third margin value, 4, is the row's offset.
    EXPECT_EQ(second->frameNonatomic().y, 4);
    // Exactly 60 is not enough: the row needs more room than its own width, otherwise the arrows
    // take over.
    shape(60, 2);
    EXPECT_FALSE(pages->pageButtonHolder()->isVisible());
    EXPECT_TRUE(pages->arrowHolder()->isVisible());
    EXPECT_EQ(utf8(pages->pageLabel()->textNonatomic()), "1 / 2");
    // The buttons are taken out and not just hidden, so a later layout starts from an empty
    // holder.
    EXPECT_EQ(pages->pageButtonHolder()->subObjectsNonatomic()->count(), 0u);
}

TEST_F(KGLPageRenderTreeTest, ArrowsWrapUnderTheCrossFade) {
    REQUIRE_DISPLAY();
    shape(100, 5);
    EXPECT_EQ(utf8(pages->pageLabel()->textNonatomic()), "1 / 5");
    pages->previousButtonPressed(nullptr);
    // Depending on how far the fade has come, either the target is already applied or the fade is
    // showing; both count as started.
    EXPECT_EQ(pages->crossFade()->targetPageNonatomic() == 4 || pages->crossFade()->isVisible(), true);
    // Observers hear of the new page at the press, before the pages have switched under the fade.
    EXPECT_EQ(log->events.back(), "page 4");
    settle();
    for (int i = 0; i < 10; ++i) {
        manager->setNeedsDisplay(true);
        frameAfter(0.1);
    }
    EXPECT_EQ(pages->currentPageNonatomic(), 4) << "switched while covered";
    // The pivot is the middle of the visible page: 4 x 100 + 50 = 450.
    EXPECT_DOUBLE_EQ(pages->pivotNonatomic().x, 450);
    pages->nextButtonPressed(nullptr);
    EXPECT_EQ(log->events.back(), "page 0") << "the last page's next wraps to the first";
    pages->jumpToPage(2);
    // No frame has run since the jump, so this reads the queued page.
    EXPECT_EQ(pages->currentPage(), 2);
    pages->firstButtonPressed(nullptr);
    EXPECT_EQ(pages->currentPage(), 0);
}

TEST_F(KGLPageRenderTreeTest, PanPagesBySnapping) {
    shape(100, 4);
    pages->jumpToPage(1);
    settle();
    log->events.clear();
    struct Case {
        double drag;
        int64_t page;
    };
    // The cases build on each other, starting at page 1. Dragging left, a negative distance, goes
    // to a later page: -4 stays on 1, -30 goes to 2, 40 returns to 1 and -80 goes to 2. Dragging
    // by 300 from page 2 would end before the first page, so the page stays 2. Reordering the
    // cases changes what they expect.
    for (const Case& c : {Case{-4, 1}, Case{-30, 2}, Case{40, 1}, Case{-80, 2}, Case{300, 2}}) {
        const int64_t before = pages->currentPage();
        pages->panBegan();
        pages->panChanged(KPoint{c.drag, 0}, KPoint{0, 0});
        pages->panEnded();
        settle();
        // Under a twentieth: back; up to a half: one page; beyond the first page: no snap at all.
        EXPECT_EQ(pages->currentPage(), c.page) << "from " << before << " dragged " << c.drag;
    }
}

// A page switch while the arrows show lays the arrow row out again around the new label: a
// longer number widens the label and the row's hit rectangle instead of running under the arrows.
TEST_F(KGLPageRenderTreeTest, ArrowRowFollowsTheLabelOfANewPage) {
    REQUIRE_DISPLAY();
    pages->setButtonsMargin(0, 6, 2);
    shape(200, 12);
    ASSERT_TRUE(pages->arrowHolder()->isVisible());
    // Copied before the jump, because the label's frame is replaced when the row is laid out
    // again.
    const double narrow = pages->pageLabel()->frameNonatomic().width;
    pages->jumpToPage(9);
    settle();
    EXPECT_EQ(utf8(pages->pageLabel()->textNonatomic()), "10 / 12");
    const KSize text = pages->pageLabel()->textSize();
    const KRect label = pages->pageLabel()->frameNonatomic();
    EXPECT_EQ(label.width, text.width) << "the label as wide as its new text";
    EXPECT_GT(label.width, narrow);
    const KRect hit = pages->navigationHolder()->hitRect();
    // No arrow pictures are set, so the row is the text and four spacings of 6. A text 50 points
    // wide gives 50 + 24 = 74, and x becomes (200 - 74) / 2 = 63.
    EXPECT_EQ(hit.width, std::trunc(text.width + 4 * 6)) << "the row's hit rectangle spans the new label";
    EXPECT_EQ(hit.x, std::trunc((200 - text.width - 4 * 6) * 0.5)) << "and stays centred";
    EXPECT_EQ(label.y, 2) << "at the strip's offset";
}

// The strip's accessors read what was queued before it is applied, and hand the label's colour,
// the cross-fade's colour and the background picture on to the objects that show them.
TEST_F(KGLPageRenderTreeTest, StripAccessorsReadQueuedValuesAndReachTheirObjects) {
    REQUIRE_DISPLAY();
    pages->setPageButtonPushedImage(dot, true);
    pages->setButtonsMargin(3, 4, 5);
    pages->setNavigationBackgroundImage(dot);
    pages->setPageLabelTextColor(KColor::whiteColor());
    KSmartPtr<KColor> fade = KColor::colorWithRGBA(10, 20, 30, 255);
    pages->setCrossFadeColor(fade);
    // True stands for the current page's button and false for the others. The four pictures are
    // stored apart, so setting one must leave the rest empty, as the next two checks show.
    EXPECT_EQ(pages->pageButtonPushedImage(true).get(), dot.get()) << "queued, not yet applied";
    EXPECT_FALSE(pages->pageButtonPushedImage(false)) << "the other pages' pushed image is still none";
    EXPECT_FALSE(pages->pageButtonImage(true)) << "the current page's normal image is still none";
    ASSERT_TRUE(pages->buttonsMargin());
    EXPECT_EQ(pages->buttonsMargin()->spacing, 4);
    EXPECT_EQ(pages->navigationBackgroundTexture().get(), dot.get());
    EXPECT_EQ(pages->crossFade()->color().get(), fade.get());
    // The first frames of this test run here; everything checked above was read from queued
    // values.
    shape(200, 12);
    EXPECT_EQ(pages->buttonsMargin()->offset, 5) << "and once applied";
    EXPECT_TRUE(pages->pageLabel()->textColorNonatomic()->isEqual(KColor::whiteColor()));
    const KRect strip = pages->navigationRect();
    EXPECT_GT(strip.width, 0);
    EXPECT_EQ(strip.y, 5) << "the strip's hit rectangle at its offset";
}

// Pages as tall as the tree do not move up or down under a pan that also goes sideways.
TEST_F(KGLPageRenderTreeTest, APanMovesThePagesOnlySideways) {
    shape(100, 3);
    pages->jumpToPage(1);
    settle();
    const KPoint before = pages->pivot();
    pages->panBegan();
    // More vertical than sideways on purpose: the 40 points along y must be ignored while the 30
    // along x still count.
    pages->panChanged(KPoint{-30, 40}, KPoint{0, 0});
    // Read before a frame runs, so the pan has to show in the queued pivot at once.
    const KPoint during = pages->pivot();
    EXPECT_EQ(during.y, before.y) << "no vertical movement";
    EXPECT_NE(during.x, before.x) << "the sideways part moves the pages";
    pages->panEnded();
    settle();
    // Thirty points of a 100 point page are enough to turn it, so the vertical part did not spoil
    // the swipe.
    EXPECT_EQ(pages->currentPage(), 2);
}
