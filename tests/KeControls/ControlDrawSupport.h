// Drawing controls for real: an EGL window on the tests' display, a render manager over its
// context with one render tree whose projection puts (0, 0) at the bottom left and one point on
// one pixel, textures made from RGBA texels, and the frame read back top row first.
#pragma once

#include "GLTestDisplay.h"

#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLVertexBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace controltest {

class ControlDrawFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    // One window and context for every drawing test of the binary: making and ending an EGL
    // context per test is what the software driver copes with least well under load.
    // Made on first use, let go when the tests end (while the display is still there).
    static GLTestSurface* sharedSurface();

    void SetUp() override {
        if (!gDisplayFailure.empty())
            return;
        surface = sharedSurface();
        if (!surface->failure().empty())
            return;
        surface->context()->makeCurrent();
        manager = KGLRenderManager::create(surface->context());
        state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
        tree = kNew<KGLRenderTree>();
        tree->setDefaultsFromRenderManager(manager);
        tree->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
        tree->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
        manager->addRenderTree(tree);
    }
    void TearDown() override {
        if (manager)
            manager->shutdown();
        tree = nullptr;
        manager = nullptr;
    }
    // Empty when the fixture can draw.
    std::string failure() const {
        if (!gDisplayFailure.empty())
            return gDisplayFailure;
        if (!surface)
            return "no surface";
        if (!surface->failure().empty())
            return surface->failure();
        return state ? "" : "no OpenGL state manager";
    }
    KSmartPtr<KGLTexture> textureOf(const std::vector<uint32_t>& texels, int width, int height) {
        KSmartPtr<KBitmap> bitmap =
            KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, texels.data(), true);
        KSmartPtr<KGLTexture> texture = KGLTexture::textureWithFilteringMode(state, 0);
        if (!texture || texture->setPixels(bitmap) != 0)
            return nullptr;
        return texture;
    }
    // Takes a drawn control out of the tree and lets it go as another thread might, with whatever
    // context current: its GPU buffer must not be deleted there but queued as a release entry,
    // alive until the next frame of its own render manager drops it.
    template <class Control>
    void expectBufferReleasedOnTheRenderSide(KSmartPtr<Control>& control, KGLVertexBuffer* drawnBuffer) {
        ASSERT_TRUE(drawnBuffer) << "drawn through its own GPU buffer";
        KSmartPtr<KGLVertexBuffer> buffer(drawnBuffer);
        tree->removeSubObject(control);
        draw();
        ASSERT_EQ(control->retainCount(), 1);
        control = nullptr;
        size_t requested = 0, main = 0, working = 0;
        manager->tableCounts(&requested, &main, &working);
        EXPECT_GE(main, 1u) << "a release entry is queued";
        EXPECT_GT(buffer->retainCount(), 1) << "the buffer lives until the render side drops it";
        draw();
        EXPECT_EQ(buffer->retainCount(), 1);
    }
    // Commits what was queued, draws one frame over black and reads it back, top row first.
    std::vector<uint32_t> draw() {
        manager->layoutAndCommit();
        state->setViewport(0, 0, kWidth, kHeight);
        state->setBlendMode(KGLBlendPremultipliedAlpha);
        state->setClearColor(0, 0, 0, 1);
        state->clear(KGLClearColor);
        manager->setNeedsDisplay(true);
        manager->renderFrame();
        return readFrameBuffer(kWidth, kHeight);
    }
    // Two texels, red then blue. Stretched over 32 points, linear filtering blends them about the
    // middle while nearest filtering leaves columns 15 and 16 pure red and pure blue.
    static KSmartPtr<KBitmap> redBlueTexels() {
        const uint32_t texels[2] = {rgba(255, 0, 0), rgba(0, 0, 255)};
        return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 2, 1, 8, false, texels, true);
    }
    // The pixel at (x, y) from the top left.
    static uint32_t at(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[size_t(y * kWidth + x)]; }

    GLTestSurface* surface = nullptr;
    KSmartPtr<KGLRenderManager> manager;
    KGLOpenGLStateManager* state = nullptr;
    KSmartPtr<KGLRenderTree> tree;
};

}  // namespace controltest
