// The frame-buffer tiled sprite's per-frame decision, on a real GL context: when it rebuilds
// every tile, which tiles a changed area uploads again, and which layout-flag bits it sets.
#include "GLTestDisplay.h"

#include "VLGLRenderer.h"
#include "VLGLTiledSprite.h"
#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SpriteStage {
    GLTestSurface surface{GLContextKind::EGL, 64, 64};
    KSmartPtr<VLGLRenderer> renderer = kNew<VLGLRenderer>();
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    KSmartPtr<VLGLTiledSprite> sprite = kNew<VLGLTiledSprite>();

    SpriteStage(int64_t width, int64_t height) {
        if (!surface.failure().empty())
            return;
        renderer->setupWithContext(surface.context());
        surface.context()->makeCurrent();
        frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
        frameBuffer->setPhysicalSize(width, height);
        frameBuffer->setComplete(true);
        sprite->setDefaultsFromRenderManager(renderer->renderManager());
        sprite->setFrameBufferNonatomic(frameBuffer);
    }
    ~SpriteStage() { renderer->cleanup(); }
    // One update; the flags it set, or -1 when it did nothing.
    int32_t update(int32_t flags = 0) { return sprite->updateFromFrameBuffer(&flags) ? flags : -1; }
    std::vector<int64_t> uploaded() { return sprite->lastUploadedTiles(); }
};

}  // namespace

TEST(VLGLTiledSprite, RebuildsOnFirstUseAndOnNewGeometryAndUploadsOnlyTouchedTiles) {
    REQUIRE_DISPLAY();
    SpriteStage stage(1920, 1080);
    ASSERT_EQ(stage.surface.failure(), "");
    stage.sprite->setSourceRectNonatomic(KIntRect{0, 0, 1920, 1080});
    // The first update builds 8 x 5 tiles and asks for every layout.
    EXPECT_EQ(stage.update(), 0x23FF);
    EXPECT_EQ(stage.sprite->tileCount(), 40u);
    EXPECT_EQ(stage.update(), -1) << "nothing changed";

    // Two reported rectangles in one frame are united; the frame buffer's own dirty area, far from
    // them, is uploaded on its own. (300, 20, 40, 10) alone is tile 33 (top row, column 1).
    stage.sprite->addChangedRectNonatomic(KIntRect{300, 20, 40, 10});
    EXPECT_EQ(stage.update(), 0);
    EXPECT_EQ(stage.uploaded(), (std::vector<int64_t>{33}));
    stage.sprite->addChangedRectNonatomic(KIntRect{300, 20, 40, 10});
    stage.sprite->addChangedRectNonatomic(KIntRect{600, 300, 10, 10});
    stage.frameBuffer->addDirtyRect(KIntRect{1900, 1070, 5, 5});
    const uint64_t before = stage.sprite->tileUploadCount();
    EXPECT_EQ(stage.update(), 0);
    // Columns 1 and 2 of the top two rows, and the bottom right tile: not the tiles between.
    EXPECT_EQ(stage.sprite->tileUploadCount() - before, 5u);
    std::vector<int64_t> tiles = stage.uploaded();
    std::sort(tiles.begin(), tiles.end());
    EXPECT_EQ(tiles, (std::vector<int64_t>{7, 25, 26, 33, 34}));
    EXPECT_EQ(stage.sprite->changedRectNonatomic().width, 0);
    EXPECT_EQ(stage.frameBuffer->dirtyRect().width, 0) << "the frame buffer's area is taken";

    // Everything again on request: no rebuild, no bits.
    const uint64_t all = stage.sprite->tileUploadCount();
    EXPECT_EQ(stage.update(0x8000), 0x8000);
    EXPECT_EQ(stage.sprite->tileUploadCount() - all, 40u);

    // Outside the shown part, nothing.
    stage.sprite->addChangedRectNonatomic(KIntRect{1920, 0, 10, 10});
    EXPECT_EQ(stage.update(), -1);
    EXPECT_EQ(stage.sprite->changedRectNonatomic().width, 0) << "used, and emptied all the same";

    // Another content scale rebuilds without the geometry bit; another source rectangle with it.
    stage.sprite->setContentScaleNonatomic(2);
    EXPECT_EQ(stage.update(), 0x3FF);
    stage.sprite->setSourceRectNonatomic(KIntRect{0, 0, 960, 1080});
    EXPECT_EQ(stage.update(), 0x23FF);
    EXPECT_EQ(stage.sprite->tileCount(), 20u);

    // An incomplete frame buffer: nothing, and what was reported stays.
    stage.frameBuffer->setComplete(false);
    stage.sprite->addChangedRectNonatomic(KIntRect{10, 10, 10, 10});
    EXPECT_EQ(stage.update(), -1);
    EXPECT_EQ(stage.sprite->changedRectNonatomic().width, 10);
    stage.frameBuffer->setComplete(true);
    EXPECT_EQ(stage.update(), 0);
    EXPECT_EQ(stage.uploaded(), (std::vector<int64_t>{16}));
}

TEST(VLGLTiledSprite, ARightHalfSourceReadsItsOwnPixels) {
    REQUIRE_DISPLAY();
    SpriteStage stage(3840, 1080);
    ASSERT_EQ(stage.surface.failure(), "");
    stage.sprite->setSourceRectNonatomic(KIntRect{1920, 0, 1920, 1080});
    EXPECT_EQ(stage.update(), 0x23FF);
    EXPECT_EQ(stage.sprite->tileCount(), 40u);
    // Tile 32 is the top-left tile of the shown area, read from frame-buffer pixels (1920, 0).
    stage.sprite->addChangedRectNonatomic(KIntRect{2000, 100, 10, 10});
    EXPECT_EQ(stage.update(), 0);
    EXPECT_EQ(stage.uploaded(), (std::vector<int64_t>{32}));
    EXPECT_EQ(stage.sprite->tileSourceRect(0, 0).x, 1920);
    const uint64_t before = stage.sprite->tileUploadCount();
    EXPECT_EQ(stage.update(0x8000), 0x8000);
    EXPECT_EQ(stage.sprite->tileUploadCount() - before, 40u);
}

TEST(VLGLTiledSprite, OnlyTheInternalVisibleFlagHoldsUpdatesBack) {
    REQUIRE_DISPLAY();
    SpriteStage stage(512, 256);
    ASSERT_EQ(stage.surface.failure(), "");
    stage.sprite->setSourceRectNonatomic(KIntRect{0, 0, 512, 256});
    // Hidden by its owner's visible flag, the sprite keeps its tiles current, so that it shows
    // the latest picture the moment it is shown again.
    stage.sprite->setVisibleNonatomic(false);
    EXPECT_EQ(stage.update(), 0x23FF);
    EXPECT_EQ(stage.sprite->tileCount(), 2u);
    stage.sprite->addChangedRectNonatomic(KIntRect{300, 20, 10, 10});
    EXPECT_EQ(stage.update(), 0);
    EXPECT_EQ(stage.uploaded(), (std::vector<int64_t>{1}));

    // The internal flag clear: nothing, and what was reported waits.
    stage.sprite->setVisibleNonatomic(true);
    stage.sprite->setVisibleInternalNonatomic(false);
    stage.sprite->addChangedRectNonatomic(KIntRect{10, 10, 10, 10});
    EXPECT_EQ(stage.update(), -1);
    EXPECT_EQ(stage.sprite->changedRectNonatomic().width, 10);
    stage.sprite->setVisibleInternalNonatomic(true);
    EXPECT_EQ(stage.update(), 0);
    EXPECT_EQ(stage.uploaded(), (std::vector<int64_t>{0}));
}
