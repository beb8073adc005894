// The scroll bars of a scroll render tree drawn through OpenGL: the horizontal knob lies on the
// bottom edge of the bars' frame, the vertical one on its right edge, each as long as the view's
// share of the content (never shorter than its image), and nothing shows while a bar is faded out.
#include "ControlDrawSupport.h"
#include "ControlTestSupport.h"

#include "controls/KGLScrollBar.h"
#include "controls/KGLScrollRenderTree.h"

#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLValues.h"

#include <gtest/gtest.h>

using controltest::ControlDrawFixture;

K_CLASS_STATICS(DrawnScrollTree);

class DrawnScrollTree : public KInherits<KGLScrollRenderTree, DrawnScrollTree_statics::typeNameVal> {};

namespace {

KSmartPtr<KBitmap> solid(int64_t width, int64_t height, uint32_t color) {
    std::vector<uint32_t> pixels(size_t(width * height), color);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

}  // namespace

TEST_F(ControlDrawFixture, ScrollBarKnobsLieOnTheBottomAndRightEdgesOfTheirFrame) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<DrawnScrollTree> scroll = kNew<DrawnScrollTree>();
    scroll->setDefaultsFromRenderManager(manager);
    scroll->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    scroll->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
    // Content ten times the view each way, the view at its bottom-left corner.
    scroll->setContentRectNonatomic(KRect{0, 0, kWidth * 10, kHeight * 10});
    scroll->setPivotNonatomic(KPoint{kWidth / 2, kHeight / 2});
    scroll->setHorizontalScrollBarImage(solid(12, 4, 0xff0000ffu));
    scroll->setVerticalScrollBarImage(solid(4, 12, 0xff00ff00u));
    manager->addRenderTree(scroll);
    std::vector<uint32_t> pixels = draw();
    // Faded out: nothing.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(at(pixels, x, y), rgba(0, 0, 0)) << x << "," << y;

    scroll->horizontalScrollBar()->setAlphaNonatomic(1);
    scroll->verticalScrollBar()->setAlphaNonatomic(1);
    pixels = draw();
    // The bars' frame is the tree inset by 5 on every side: (5, 5, 54, 38), y up. The horizontal
    // knob: 12 long (its image; the share would be 5), 4 thick, on the bottom edge, at the start.
    const int bottom = kHeight - 1 - 5;
    EXPECT_EQ(at(pixels, 5, bottom), rgba(255, 0, 0));
    EXPECT_EQ(at(pixels, 16, bottom - 3), rgba(255, 0, 0));
    EXPECT_EQ(at(pixels, 17, bottom), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 10, bottom - 4), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 4, bottom), rgba(0, 0, 0));
    // The vertical knob: 4 thick on the right edge (x 55 to 58), starting above the horizontal
    // bar's thickness (its image width, 12) on the track.
    const int vy = kHeight - 1 - (5 + 12);
    EXPECT_EQ(at(pixels, 55, vy), rgba(0, 255, 0));
    EXPECT_EQ(at(pixels, 58, vy - 11), rgba(0, 255, 0));
    EXPECT_EQ(at(pixels, 59, vy), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 54, vy), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 56, vy + 1), rgba(0, 0, 0));
}

namespace {

class KGLScrollBarTest : public scenetest::SceneFixture {};

}  // namespace

TEST_F(KGLScrollBarTest, PreparePublishesTheWorldMatrixAndTheTreeOrigin) {
    KSmartPtr<KGLScrollBar> bar = node<KGLScrollBar>();
    KMatrix parent;
    parent.initWithTranslation(5, 6, 0);
    KMatrix identity;
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        parent, identity, identity, KRect{0, 0, 400, 300}, KRect{0, 0, 400, 300}, 0, 1, false, false, 30, 40);
    bar->prepare(info);
    KSmartPtr<KGLNPointValue> origin(kQueryClass<KGLNPointValue>(bar->valueForKey(KGLKeyTreeOrigin)));
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->point().x, 30);
    EXPECT_EQ(origin->point().y, 40);
    KSmartPtr<KGLTransformValue> world(kQueryClass<KGLTransformValue>(bar->valueForKey(KGLKeyWorldTransform)));
    ASSERT_TRUE(world);
    EXPECT_EQ(world->matrix().m[12], 5);
}
