// The layers' drop shadow in a real window: a ring outside the layer's frame as wide as the
// shadow picture's half in points, beneath the picture, hidden with the shadows.
#include "RendererTestWindow.h"

#include "gl/KGLOpenGLCalls.h"

#include "RFBClient.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLRenderer.h"
#include "VLGLShadowSprite.h"
#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KBitmap> solidImage(int width, int height, uint32_t pixel) {
    std::vector<uint32_t> pixels(size_t(width * height), pixel);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, int64_t(width) * 4, false, pixels.data(),
                                     true);
}

struct Spot {
    int x, y;  // window pixels, top row 0
    uint32_t rgb;
};

// Draws until every spot shows its colour (within 2 per channel), bounded.
std::string drawUntilSpots(VLGLRenderer* renderer, GLTestSurface& surface, const std::vector<Spot>& spots) {
    return drawUntil(renderer, surface, [&]() -> std::string {
        std::vector<uint32_t> grabbed;
        if (!surface.grabWindow(&grabbed))
            return "no grab";
        for (const Spot& s : spots) {
            const uint32_t got = grabbed[size_t(s.y * surface.width() + s.x)];
            for (int channel = 0; channel < 3; ++channel) {
                const int a = int((got >> (8 * channel)) & 0xFF);
                const int b = int((s.rgb >> (8 * channel)) & 0xFF);
                if (std::abs(a - b) > 2) {
                    char line[96];
                    std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted 0x%06x", s.x, s.y, got, s.rgb);
                    return line;
                }
            }
        }
        return "";
    });
}

// The layer of a white 80 x 40 desktop whose frame buffer is complete.
KSmartPtr<VLGLFrameBufferLayer> whiteDesktopLayer() {
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(RFBClient::formatBGRA32);
    frameBuffer->setPhysicalSize(80, 40);
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        for (int64_t y = 0; y < 40; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(frameBuffer->bitmap()->rowPointer(y));
            for (int64_t x = 0; x < 80; ++x)
                row[x] = 0xFFFFFFFFu;
        }
        frameBuffer->addDirtyRect(KIntRect{0, 0, 80, 40});
    }
    frameBuffer->setComplete(true);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 80, 40});
    return layer;
}

}  // namespace

TEST(VLGLShadowSprite, TheExtentsFollowThePicture) {
    REQUIRE_DISPLAY();
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<VLGLShadowSprite> shadow = kNew<VLGLShadowSprite>();
    shadow->setDefaultsFromRenderManager(manager);
    // (width - 1) / 2 points, rounded half away from zero; half a pixel in texture units.
    shadow->setTextureNonatomic(solidImage(1, 1, 0xFF000000u));
    EXPECT_EQ(shadow->extentX(), 0);
    EXPECT_EQ(shadow->extentY(), 0);
    shadow->setTextureNonatomic(solidImage(6, 41, 0xFF000000u));
    EXPECT_EQ(shadow->extentX(), 3);
    EXPECT_EQ(shadow->extentY(), 20);
    EXPECT_FLOAT_EQ(shadow->texelX(), 1.0f / 12);
    EXPECT_FLOAT_EQ(shadow->texelY(), 1.0f / 82);
    // No picture: the values stay.
    shadow->setTextureNonatomic(nullptr);
    EXPECT_EQ(shadow->extentY(), 20);
    manager->shutdown();
}

TEST(VLGLShadowSprite, ALayersShadowIsARingAroundItsPicture) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120, 0);
    ASSERT_EQ(window.surface.failure(), "");
    GLTestSurface& surface = window.surface;
    VLGLRenderer* renderer = window.renderer;
    // One remote pixel per view pixel although the desktop would fit the view larger.
    renderer->scrollRenderer()->setMinZoomCappedAtOne(true);

    // A white 80 x 40 desktop in the middle of the view: x 60 to 139, rows 40 to 79.
    KSmartPtr<VLGLFrameBufferLayer> layer = whiteDesktopLayer();
    renderer->setDesktopRect(KIntRect{0, 0, 80, 40});
    // A blue picture of 5 x 5 pixels: a ring 2 points wide.
    renderer->layerHolder()->setShadowImage(solidImage(5, 5, rgba(0, 0, 255)));
    renderer->addLayer(layer);
    // The zoom once the new desktop is fitted, which it is in the next frame.
    renderer->renderFrame();
    renderer->setZoomScale(1.0);

    const uint32_t white = 0xFFFFFF;
    const uint32_t blue = 0xFF0000;
    const uint32_t black = 0;
    EXPECT_EQ(drawUntilSpots(renderer, surface,
                             {{100, 60, white},
                              {60, 40, white},
                              {139, 79, white},
                              {59, 60, blue},
                              {58, 60, blue},
                              {57, 60, black},
                              {140, 60, blue},
                              {141, 60, blue},
                              {142, 60, black},
                              {100, 39, blue},
                              {100, 38, blue},
                              {100, 37, black},
                              {100, 81, blue},
                              {100, 82, black},
                              {58, 38, blue},
                              {141, 81, blue},
                              {57, 37, black}}),
              "");
    ASSERT_NE(layer->shadowSprite(), nullptr);
    EXPECT_EQ(layer->shadowSprite()->parentNonatomic(), renderer->layerHolder()->shadowContainer());

    // Shadows off (actual size shows the desktop at the top-left corner): no ring.
    renderer->setScaleMode(VLGLScaleModeActualSize);
    EXPECT_EQ(drawUntilSpots(renderer, surface, {{40, 20, white}, {80, 20, black}, {40, 40, black}, {81, 41, black}}),
              "");
    EXPECT_FALSE(layer->shadowSprite()->isEffectivelyVisibleNonatomic());
}

TEST(VLGLShadowSprite, APictureGivenToAnIdleSceneIsDrawnInTheNextFrame) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120, 0);
    ASSERT_EQ(window.surface.failure(), "");
    GLTestSurface& surface = window.surface;
    VLGLRenderer* renderer = window.renderer;
    renderer->scrollRenderer()->setMinZoomCappedAtOne(true);

    KSmartPtr<VLGLFrameBufferLayer> layer = whiteDesktopLayer();
    renderer->setDesktopRect(KIntRect{0, 0, 80, 40});
    renderer->addLayer(layer);
    renderer->renderFrame();
    renderer->setZoomScale(1.0);
    ASSERT_EQ(drawUntilSpots(renderer, surface, {{100, 60, 0xFFFFFF}, {59, 60, 0}}), "");

    // The scene comes to rest: no frame is drawn until something changes.
    bool idle = false;
    for (int i = 0; i < 200 && !idle; ++i) {
        const bool drawn = renderer->renderFrame();
        if (drawn)
            surface.context()->swapBuffers();
        idle = !drawn;
    }
    ASSERT_TRUE(idle);

    // The viewer's picture for the shadows asks for a frame of its own and shows in it.
    renderer->setShadowImage(solidImage(5, 5, rgba(0, 0, 255)));
    ASSERT_TRUE(renderer->renderFrame());
    surface.context()->swapBuffers();
    glFinish();
    std::vector<uint32_t> grabbed;
    ASSERT_TRUE(surface.grabWindow(&grabbed));
    EXPECT_EQ(grabbed[size_t(60 * surface.width() + 59)] & 0xFFFFFFu, 0xFF0000u);
}
