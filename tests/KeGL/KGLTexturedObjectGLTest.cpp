// Textured objects over a real context: a picture becomes a GL texture of the object's filtering
// mode, later pictures reuse it, and removing the picture removes the texture; a layer paints into
// a texture of its filtering mode too.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"
#include "imaging/KBitmap.h"
#include "scene/KGLLayer.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLSprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

KSmartPtr<KBitmap> bitmapOfSize(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), rgba(10, 20, 30));
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

}  // namespace

TEST(KGLTexturedObjectGL, PictureBecomesTheGLTextureAndLaterPicturesReuseIt) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, 16, 16);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());

    KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setTextureNonatomic(bitmapOfSize(4, 2));
    KSmartPtr<KGLTexture> first(sprite->glTextureNonatomic());
    KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(first);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->filteringMode, 1);
    EXPECT_TRUE(texture->hasStorage());
    EXPECT_EQ(texture->size().width, 4);
    EXPECT_EQ(texture->size().height, 2);

    sprite->setTextureNonatomic(bitmapOfSize(8, 8));
    EXPECT_EQ(sprite->glTextureNonatomic(), first.get()) << "the same GL texture";
    EXPECT_EQ(texture->size().width, 8);
    sprite->setFilteringModeNonatomic(0);
    EXPECT_EQ(texture->filteringMode, 0);

    sprite->setTextureNonatomic(nullptr);
    EXPECT_EQ(sprite->textureNonatomic(), nullptr);
    EXPECT_EQ(sprite->glTextureNonatomic(), nullptr);

    // A mode set before any picture is the one the texture is made with.
    KSmartPtr<KGLSprite> nearest = kNew<KGLSprite>();
    nearest->setDefaultsFromRenderManager(manager);
    nearest->setFilteringModeNonatomic(0);
    EXPECT_EQ(nearest->glTextureNonatomic(), nullptr);
    nearest->setTextureNonatomic(bitmapOfSize(2, 2));
    ASSERT_NE(nearest->glTextureNonatomic(), nullptr);
    EXPECT_EQ(nearest->glTextureNonatomic()->filteringMode, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    manager->shutdown();
}

// A layer paints into a texture of its own, made with its filtering mode as a textured object
// (1 unless set before its first frame with an area).
TEST(KGLTexturedObjectGL, ALayersTextureTakesTheLayersFilteringMode) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, 16, 16);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    struct Case {
        bool setsMode;
        int32_t mode;
        int32_t expected;
    } cases[] = {{false, 0, 1}, {true, 0, 0}, {true, 1, 1}};
    for (const Case& c : cases) {
        KSmartPtr<KGLLayer> layer = kNew<KGLLayer>();
        layer->setDefaultsFromRenderManager(manager);
        if (c.setsMode)
            layer->setFilteringModeNonatomic(c.mode);
        layer->setFrameNonatomic(KRect{0, 0, 4, 4});
        ASSERT_NE(layer->paintedTexture(), nullptr);
        EXPECT_EQ(layer->paintedTexture()->filteringMode, c.expected) << c.setsMode << " " << c.mode;
    }
    manager->shutdown();
}
