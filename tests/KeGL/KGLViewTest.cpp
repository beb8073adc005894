// Canvas views: a size change (not a move) asks for a redraw, the next layout pass paints a bitmap
// of the frame in pixels, and the render side loads it into the view's texture, which is drawn.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLView.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;

K_CLASS_STATICS(CountingView);
class CountingView : public KInherits<KGLView, CountingView_statics::typeNameVal> {
public:
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override {
        ++draws;
        lastRect = rect;
        KGLView::drawRectNonatomic(rect, canvas);
    }
    int draws = 0;
    KRect lastRect{0, 0, 0, 0};
};

}  // namespace

TEST(KGLViewGL, SizeChangesRedrawAndThePictureIsDrawn) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
    ASSERT_NE(state, nullptr);
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setDefaultsFromRenderManager(manager);
    tree->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    tree->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
    manager->addRenderTree(tree);

    KSmartPtr<CountingView> view = kNew<CountingView>();
    view->setDefaultsFromRenderManager(manager);
    view->setBackgroundColor(KColor::colorWithRGBA(0, 255, 0, 255));
    view->setFilteringModeNonatomic(0);
    tree->addSubObject(view);
    // An empty frame keeps the request until the view has a size.
    view->setNeedsDisplay();
    manager->layoutAndCommit();
    EXPECT_EQ(view->draws, 0);
    EXPECT_TRUE(view->needsRedraw());

    view->updateFrameValue(KRect{8, 4, 16, 8});
    manager->layoutAndCommit();
    EXPECT_EQ(view->draws, 1);
    EXPECT_FALSE(view->needsRedraw());
    EXPECT_EQ(view->lastRect.width, 16);
    EXPECT_EQ(view->glTextureNonatomic(), nullptr) << "the bitmap reaches the texture on the render side";
    state->setViewport(0, 0, kWidth, kHeight);
    state->setBlendMode(KGLBlendPremultipliedAlpha);
    ASSERT_EQ(manager->renderFrame(), 1);
    ASSERT_NE(view->glTextureNonatomic(), nullptr);
    EXPECT_EQ(view->glTextureNonatomic()->size().width, 16);

    std::vector<uint32_t> wanted(size_t(kWidth * kHeight), rgba(0, 0, 0));
    for (int y = 4; y < 12; ++y)
        for (int x = 8; x < 24; ++x)
            wanted[size_t((kHeight - 1 - y) * kWidth + x)] = rgba(0, 255, 0);
    EXPECT_EQ(firstDifference(readFrameBuffer(kWidth, kHeight), wanted, kWidth, 0xff000000u), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A move does not redraw; a new size does, into the same texture.
    KGLTexture* texture = view->glTextureNonatomic();
    view->updateFrameValue(KRect{2, 2, 16, 8});
    manager->layoutAndCommit();
    EXPECT_EQ(view->draws, 1);
    view->updateFrameValue(KRect{2, 2, 17, 8});
    manager->layoutAndCommit();
    EXPECT_EQ(view->draws, 2);
    manager->renderFrame();
    EXPECT_EQ(view->glTextureNonatomic(), texture);
    EXPECT_EQ(texture->size().width, 17);
    // A redraw asked for without any change of size is painted by the next layout pass too.
    view->setNeedsDisplay();
    EXPECT_TRUE(view->needsRedraw());
    manager->layoutAndCommit();
    EXPECT_EQ(view->draws, 3);
    EXPECT_FALSE(view->needsRedraw());

    // Pixels of the frame at the content scale, truncated.
    view->setContentScaleNonatomic(2);
    view->setFrameNonatomic(KRect{0, 0, 10.3, 5});
    KSmartPtr<KBitmap> bitmap = view->createBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->size().width, 20);
    EXPECT_EQ(bitmap->size().height, 10);
    // A key-21 value that is no bitmap is ignored.
    EXPECT_TRUE(view->setValueForKey(KColor::blackColor(), KGLKeyViewBitmap));
    EXPECT_EQ(view->glTextureNonatomic(), texture);
    manager->shutdown();
}
