// The layouters over sprites whose content size is their frame: stack alignment and filling,
// queue spacing, squeezing and overflow, and same-as-parent sizing. Frames arrive through
// transactions, so the tests read them as a caller sees them.
#include "SceneTestSupport.h"

#include "scene/KGLLayouters.h"
#include "scene/KGLSprite.h"

using namespace scenetest;

namespace {

class KGLLayoutersTest : public SceneFixture {
protected:
    // The frame is written directly, so a layout can run without a rendered frame first. A
    // minimumWidth above 0 lets a queue squeeze the sprite down to that width.
    KSmartPtr<KGLSprite> sprite(double w, double h, double minimumWidth = 0) {
        KSmartPtr<KGLSprite> s = node<KGLSprite>();
        s->setFrameNonatomic(KRect{0, 0, w, h});
        s->minimumWidth = minimumWidth;
        return s;
    }
    KSmartPtr<KGLSprite> parentWith(KGLLayouter* layouter, KRect frame, std::initializer_list<KGLSprite*> children) {
        KSmartPtr<KGLSprite> p = node<KGLSprite>();
        p->setFrameNonatomic(frame);
        p->setLayouter(layouter);
        for (KGLSprite* c : children)
            p->addSubObjectNonatomic(c);
        return p;
    }
    static void expectFrame(KGLSprite* s, KRect r, const char* what) {
        // Reads the frame that the layout has queued. frameNonatomic would still give the old one
        // until a frame has been rendered.
        KRect f = s->frame();
        EXPECT_EQ(f.x, r.x) << what;
        EXPECT_EQ(f.y, r.y) << what;
        EXPECT_EQ(f.width, r.width) << what;
        EXPECT_EQ(f.height, r.height) << what;
    }
};

}  // namespace

TEST_F(KGLLayoutersTest, StackCentresFromTheTopAndSharesTheHeight) {
    KSmartPtr<KGLLayouterStack> stack = kNew<KGLLayouterStack>();
    KSmartPtr<KGLSprite> a = sprite(50, 20), b = sprite(30, 0);
    b->flexibleHeight = true;
    KSmartPtr<KGLSprite> p = parentWith(stack, KRect{0, 0, 101, 100}, {a, b});
    p->layoutSubObjects();
    // (101 - 50) / 2 = 25.5 is rounded down to 25, and the 30 wide child likewise goes from 35.5
    // to 35. With y counting upwards, the top child sits at 100 - 20 = 80.
    expectFrame(a, KRect{25, 80, 50, 20}, "first child at the top, centred towards 0");
    expectFrame(b, KRect{35, 0, 30, 80}, "the filler takes the rest");
    // The width is that of the widest child and the height is the sum, 20 + 0. The flexible child
    // adds no height of its own but sets fillsHeight.
    KGLLayoutState size = p->contentSize();
    EXPECT_EQ(size.width, 50);
    EXPECT_EQ(size.height, 20);
    EXPECT_TRUE(size.fillsHeight);
}

TEST_F(KGLLayoutersTest, QueueRowsFitSqueezeOrOverflow) {
    struct Row {
        const char* name;
        double width;
        double natural, minimum;
        KRect expected[3];
        bool hidden[3];
        // Margins take 10 and the two spacings 6. At width 200 the children keep 40 each. At 116
        // there is room for 100, so the last one shrinks to 20. At 60 there is room for 44, less
        // than three minimums of 20: the third child is hidden, and the 4 left over after two
        // minimums go to the first, making it 24.
        bool overflowed;
    } rows[] = {
        {"fits", 200, 40, 0, {{5, 0, 40, 10}, {48, 0, 40, 10}, {91, 0, 40, 10}}, {false, false, false}, false},
        {"squeezed", 116, 40, 20, {{5, 0, 40, 10}, {48, 0, 40, 10}, {91, 0, 20, 10}}, {false, false, false}, false},
        {"overflows", 60, 40, 20, {{5, 0, 24, 10}, {32, 0, 20, 10}, {}}, {false, false, true}, true},
    };
    for (const Row& row : rows) {
        KSmartPtr<KGLLayouterQueue> queueLayouter = kNew<KGLLayouterQueue>();
        queueLayouter->leftMargin = 5;
        queueLayouter->rightMargin = 5;
        queueLayouter->spacing = 3;
        queueLayouter->alignment = 1;
        KSmartPtr<KGLSprite> c[3] = {sprite(row.natural, 10, row.minimum), sprite(row.natural, 10, row.minimum),
                                     sprite(row.natural, 10, row.minimum)};
        KSmartPtr<KGLSprite> p = parentWith(queueLayouter, KRect{0, 0, row.width, 10}, {c[0], c[1], c[2]});
        p->layoutSubObjects();
        EXPECT_EQ(queueLayouter->overflowed, row.overflowed) << row.name;
        for (int i = 0; i < 3; ++i) {
            // A child that does not fit is switched invisible. Its frame is not checked, as the
            // empty expected rectangle stands for no particular position.
            EXPECT_EQ(!c[i]->isVisibleInternal(), row.hidden[i]) << row.name << " child " << i;
            if (!row.hidden[i])
                expectFrame(c[i], row.expected[i], row.name);
        }
    }
}

TEST_F(KGLLayoutersTest, QueueSizeCountsVisibleChildrenAndMargins) {
    KSmartPtr<KGLLayouterQueue> queueLayouter = kNew<KGLLayouterQueue>();
    queueLayouter->leftMargin = 2;
    queueLayouter->rightMargin = 3;
    queueLayouter->topMargin = 1;
    queueLayouter->spacing = 4;
    KSmartPtr<KGLSprite> a = sprite(10, 6), b = sprite(20, 8, 5), hidden = sprite(100, 100);
    hidden->setVisibleNonatomic(false);
    KSmartPtr<KGLSprite> p = parentWith(queueLayouter, KRect{0, 0, 100, 20}, {a, hidden, b});
    KGLLayoutState s = p->contentSize();
    // The hidden child adds neither its width nor a spacing, which leaves one spacing of 4 between
    // the two visible ones.
    EXPECT_EQ(s.width, 10 + 4 + 20 + 5);
    // The first child has a minimum of 0 and counts with its full 10, the second with its minimum
    // of 5; the last 5 is both margins. Spacing is not part of this sum.
    EXPECT_EQ(s.minimumWidth, 10 + 5 + 5);
    // The tallest visible child, 8, plus the top margin of 1.
    EXPECT_EQ(s.height, 8 + 1);
}

TEST_F(KGLLayoutersTest, SameAsParentIgnoresTheParentsPosition) {
    KSmartPtr<KGLLayouterSameAsParent> same = kNew<KGLLayouterSameAsParent>();
    KSmartPtr<KGLSprite> c = sprite(1, 1);
    KSmartPtr<KGLSprite> p = parentWith(same, KRect{7, 8, 30, 40}, {c});
    p->layoutSubObjects();
    // A child's frame is relative to its parent, so the parent's origin (7, 8) must not be copied
    // along with the size.
    expectFrame(c, KRect{0, 0, 30, 40}, "same as parent");
    frame();
    EXPECT_EQ(c->frameNonatomic().width, 30);
}

TEST_F(KGLLayoutersTest, TheMainThreadCommitLaysOutTreesFirst) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    KSmartPtr<KGLLayouterSameAsParent> same = kNew<KGLLayouterSameAsParent>();
    KSmartPtr<KGLSprite> c = sprite(1, 1);
    KSmartPtr<KGLSprite> p = parentWith(same, KRect{0, 0, 30, 40}, {c});
    tree->addSubObject(p);
    frame();
    p->setNeedsLayout();
    queue.drainAll();  // layout, then the commit of what it queued
    // The committed frame becomes the one frameNonatomic reads only when a frame is rendered.
    manager->renderFrame();
    EXPECT_EQ(c->frameNonatomic().height, 40);
}
