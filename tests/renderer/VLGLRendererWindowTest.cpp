// A session renderer in a real window on the tests' display: frame buffers filled here and by
// the VNC client from a real TigerVNC Xvnc are drawn, read back from the X server, and compared
// with the frame buffer and with the server's own screen; pointer positions map to the remote
// pixel under them at every zoom.
#include "RendererTestWindow.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"

#include "../vnc/JoinableConnection.h"
#include "../vnc/RFBConnectionTestRenderer.h"
#include "../vnc/VNCPeers.h"

#include "RFBClient.h"
#include "VLGLCursor.h"
#include "VLGLDimmer.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLReconnectScreen.h"
#include "VLGLRenderer.h"
#include "VLGLTiledSprite.h"
#include "connection/RFBFramebuffer.h"
#include "controls/KGLButton.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapPixels.h"
#include "imaging/KColor.h"
#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLSceneObject.h"
#include "scene/KGLShaderCreator.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

uint32_t testPixel(int64_t x, int64_t y, uint32_t seed) {
    return uint32_t((x * 7 + seed) & 0xFF) | uint32_t((y * 5 + seed * 3) & 0xFF) << 8 |
           uint32_t(((x ^ y) + seed) & 0xFF) << 16 | 0xFF000000u;
}

// The frame buffer's pixels as RGBA words (red in the low byte), top row first; 16-bit pixels
// widened as the canvas widens them (each channel's bits repeated), as the window shows them.
std::vector<uint32_t> frameBufferPixels(RFBFramebuffer* frameBuffer) {
    KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
    KBitmap* bitmap = frameBuffer->bitmap();
    const KIntSize size = bitmap->size();
    const bool bgra = bitmap->format() == RFBClient::formatBGRA32;
    const bool rgb565 = bitmap->format() == RFBClient::formatRGB565;
    std::vector<uint32_t> out(size_t(size.width * size.height));
    for (int64_t y = 0; y < size.height; ++y) {
        const uint8_t* row = bitmap->rowPointer(y);
        for (int64_t x = 0; x < size.width; ++x) {
            if (rgb565) {
                const uint32_t v = uint32_t(row[x * 2]) | uint32_t(row[x * 2 + 1]) << 8;
                out[size_t(y * size.width + x)] = kpixel::rgb565To32(uint16_t(v), false);
                continue;
            }
            const uint8_t* p = row + x * 4;
            out[size_t(y * size.width + x)] = bgra ? rgba(p[2], p[1], p[0]) : rgba(p[0], p[1], p[2]);
        }
    }
    return out;
}

void fill(RFBFramebuffer* frameBuffer, int64_t x0, int64_t y0, int64_t w, int64_t h, uint32_t seed) {
    KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
    KBitmap* bitmap = frameBuffer->bitmap();
    const bool rgb565 = bitmap->format() == RFBClient::formatRGB565;
    for (int64_t y = y0; y < y0 + h; ++y) {
        uint8_t* row = bitmap->rowPointer(y);
        for (int64_t x = x0; x < x0 + w; ++x) {
            const uint32_t pixel = testPixel(x, y, seed);
            if (rgb565) {
                const uint16_t v = uint16_t((pixel & 0xF8) << 8 | (pixel >> 8 & 0xFC) << 3 | (pixel >> 19 & 0x1F));
                std::memcpy(row + x * 2, &v, 2);
            } else {
                std::memcpy(row + x * 4, &pixel, 4);
            }
        }
    }
    frameBuffer->addDirtyRect(KIntRect{x0, y0, w, h});
}

// The window's top-left part of the size, opaque, against the wanted pixels.
std::string compareGrab(GLTestSurface& surface, const std::vector<uint32_t>& wanted, int64_t width, int64_t height,
                        int64_t offsetX = 0, int64_t offsetY = 0) {
    std::vector<uint32_t> grabbed;
    if (!surface.grabWindow(&grabbed))
        return "no grab";
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t got = grabbed[size_t((y + offsetY) * surface.width() + x + offsetX)] | 0xFF000000u;
            const uint32_t want = wanted[size_t(y * width + x)] | 0xFF000000u;
            if (got != want) {
                char line[96];
                std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted 0x%08x", int(x), int(y), got, want);
                return line;
            }
        }
    }
    return "";
}

// Draws until the window shows the wanted picture, bounded.
std::string drawUntilShown(VLGLRenderer* renderer, GLTestSurface& surface, const std::vector<uint32_t>& wanted,
                           int64_t width, int64_t height, double seconds = 10) {
    std::string difference = "nothing drawn";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (renderer->renderFrame())
            surface.context()->swapBuffers();
        glFinish();
        difference = compareGrab(surface, wanted, width, height);
        if (difference.empty())
            return difference;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return difference;
}

KSmartPtr<RFBFramebuffer> filledFrameBuffer(int64_t width, int64_t height) {
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(RFBClient::formatBGRA32);
    frameBuffer->setPhysicalSize(width, height);
    fill(frameBuffer, 0, 0, width, height, 1);
    frameBuffer->setComplete(true);
    return frameBuffer;
}

// A layer that shows the frame buffer over the window's whole desktop, `desktop`.
KSmartPtr<VLGLFrameBufferLayer> addWholeLayer(RendererTestWindow& window, RFBFramebuffer* frameBuffer,
                                              const KIntRect& desktop) {
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(desktop);
    window.renderer->setDesktopRect(desktop);
    window.renderer->addLayer(layer);
    return layer;
}

// Draws one frame over a kept back buffer painted magenta, with the window's moves on; the pixels
// of the back buffer inside the frame's damage that differ from the frame buffer (whose top-left
// part the window shows one to one; -1: nothing drawn), and that damage.
int drawKeptFrame(RendererTestWindow& window, RFBFramebuffer* frameBuffer, std::vector<KIntRect>* damage) {
    const int64_t width = window.surface.width(), height = window.surface.height();
    window.renderer->setBackBufferKept(true);
    window.renderer->setWindowMovesEnabled(true);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const bool drawn = window.renderer->renderFrame();
    window.renderer->setBackBufferKept(false);
    window.renderer->setWindowMovesEnabled(false);
    glFinish();
    damage->clear();
    if (!drawn || !window.renderer->frameDamageRects(damage))
        return -1;
    const std::vector<uint32_t> back = readFrameBuffer(int(width), int(height));
    const std::vector<uint32_t> wanted = frameBufferPixels(frameBuffer);
    const int64_t wantedWidth = frameBuffer->size().width;
    int wrong = 0;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            bool inDamage = false;
            for (const KIntRect& rect : *damage)
                inDamage = inDamage || KIntRect::containsPoint(x, height - 1 - y, rect);
            const uint32_t got = back[size_t(y * width + x)] | 0xFF000000u;
            if (inDamage && got != (wanted[size_t(y * wantedWidth + x)] | 0xFF000000u))
                ++wrong;
        }
    return wrong;
}

K_CLASS_STATICS(InputRecorder);

class InputRecorder : public KInherits<KObject, InputRecorder_statics::typeNameVal> {
public:
    void moved(int64_t x, int64_t y) { moves.push_back(KIntPoint{x, y}); }
    void button(int64_t x, int64_t y, int32_t, bool, bool) { buttons.push_back(KIntPoint{x, y}); }
    std::vector<KIntPoint> moves;
    std::vector<KIntPoint> buttons;
};

}  // namespace

TEST(VLGLRendererWindow, AFrameBufferIsDrawnPixelForPixelAndFollowsChanges) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(320, 240, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    EXPECT_EQ(window.renderer->prepare(), 0);
    // Larger than a tile both ways, with partial tiles at the right and the bottom.
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(300, 200);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 300, 200});
    window.renderer->setDesktopRect(KIntRect{0, 0, 300, 200});
    window.renderer->addLayer(layer);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 300, 200), "");
    ASSERT_NE(layer->tiledSprite(), nullptr);
    EXPECT_EQ(layer->tiledSprite()->tileCount(), 2u);

    // A change across the tile seam, then one inside the second tile only.
    const uint64_t before = layer->tiledSprite()->tileUploadCount();
    fill(frameBuffer, 250, 100, 20, 20, 9);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 300, 200), "");
    EXPECT_EQ(layer->tiledSprite()->tileUploadCount() - before, 2u);
    fill(frameBuffer, 280, 10, 5, 5, 17);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 300, 200), "");
    EXPECT_EQ(layer->tiledSprite()->tileUploadCount() - before, 3u);

    // Idle: nothing changed, no frame is drawn.
    const uint64_t frames = window.renderer->framesDrawn();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(window.renderer->renderFrame());
    EXPECT_EQ(window.renderer->framesDrawn(), frames);

    // The screenshot comes out top row first.
    KSmartPtr<KBitmap> shot = window.renderer->screenshot(0, 0);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->size().width, 300);
    const uint8_t* top = shot->rowPointer(0);
    EXPECT_EQ(rgba(top[0], top[1], top[2]), frameBufferPixels(frameBuffer)[0]);
    const uint8_t* bottom = shot->rowPointer(199);
    EXPECT_EQ(rgba(bottom[0], bottom[1], bottom[2]), frameBufferPixels(frameBuffer)[size_t(199 * 300)]);
    // Within a bound: the desktop's proportions kept.
    KSmartPtr<KBitmap> small = window.renderer->screenshot(150, 50);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->size().width, 75);
    EXPECT_EQ(small->size().height, 50);
}

// The screenshot is the whole remote desktop, not what the view shows of it: a desktop larger
// than the view, zoomed in, with the cursor over it, comes out pixel for pixel and without the
// cursor; within a bound it keeps the desktop's proportions.
TEST(VLGLRendererWindow, TheScreenshotIsTheWholeDesktopWhateverTheViewShows) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(160, 100, kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(300, 200);
    {
        // Alpha bytes of 0, as a server's padding bytes come.
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        KBitmap* bitmap = frameBuffer->bitmap();
        for (int64_t y = 0; y < 200; ++y)
            for (int64_t x = 0; x < 300; ++x)
                bitmap->rowPointer(y)[x * 4 + 3] = 0;
    }
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 300, 200});
    window.renderer->setDesktopRect(KIntRect{0, 0, 300, 200});
    window.renderer->addLayer(layer);
    window.renderFrames(3);
    window.renderer->setZoomScale(2.0);
    const std::vector<uint32_t> screen = frameBufferPixels(frameBuffer);
    std::vector<uint32_t> zoomed(size_t(160 * 100));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            zoomed[size_t(y * 160 + x)] = screen[size_t((y / 2) * 300 + x / 2)];
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, zoomed, 160, 100), "");
    const std::vector<uint32_t> red(12, rgba(255, 0, 0));
    window.renderer->setCursorImage(KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 4, 3, 16, false, red.data(), true),
                                    0, 0);
    window.renderer->setCursorPosition(10, 10, false);
    window.frames(2);

    const auto shown = [](KBitmap* shot) {
        std::vector<uint32_t> pixels;
        for (int64_t y = 0; y < shot->size().height; ++y) {
            const uint8_t* row = shot->rowPointer(y);
            for (int64_t x = 0; x < shot->size().width; ++x)
                pixels.push_back(rgba(row[x * 4], row[x * 4 + 1], row[x * 4 + 2]));
        }
        return pixels;
    };
    KSmartPtr<KBitmap> shot = window.renderer->screenshot(0, 0);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->size().width, 300);
    ASSERT_EQ(shot->size().height, 200);
    const std::vector<uint32_t> got = shown(shot);
    size_t transparent = 0;
    for (int64_t y = 0; y < 200; ++y)
        for (int64_t x = 0; x < 300; ++x)
            transparent += shot->rowPointer(y)[x * 4 + 3] != 0xFF ? 1 : 0;
    EXPECT_EQ(transparent, 0u);
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); ++i)
        differing += got[i] != screen[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "first at "
                             << size_t(std::mismatch(got.begin(), got.end(), screen.begin()).first - got.begin());

    // Half the size: every pixel one of the desktop's, from where it lies.
    KSmartPtr<KBitmap> half = window.renderer->screenshot(150, 150);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->size().width, 150);
    ASSERT_EQ(half->size().height, 100);
    const std::vector<uint32_t> halfPixels = shown(half);
    for (const KIntPoint p :
         {KIntPoint{0, 0}, KIntPoint{149, 0}, KIntPoint{0, 99}, KIntPoint{149, 99}, KIntPoint{75, 50}}) {
        const uint32_t pixel = halfPixels[size_t(p.y * 150 + p.x)];
        bool near = false;
        for (int64_t dy = 0; dy < 2; ++dy)
            for (int64_t dx = 0; dx < 2; ++dx)
                near = near || pixel == screen[size_t((p.y * 2 + dy) * 300 + p.x * 2 + dx)];
        EXPECT_TRUE(near) << p.x << ", " << p.y;
    }

    // The window is drawn as before once the screenshot is taken, the cursor in it.
    for (int y = 20; y < 23; ++y)
        for (int x = 20; x < 24; ++x)
            zoomed[size_t(y * 160 + x)] = rgba(255, 0, 0);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, zoomed, 160, 100, 10), "");
}

// Only the changed part of each tile is uploaded: changes across column and band seams, in the
// partial bottom band and in the one-pixel corner tile land where they belong, nothing else moves.
TEST(VLGLRendererWindow, ChangesAcrossTileSeamsAreDrawnPixelForPixel) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(600, 560, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    // 3 x 3 tiles of 256: the last column 1 pixel wide, the bottom band 1 pixel high.
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(513, 513);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 513, 513});
    window.renderer->setDesktopRect(KIntRect{0, 0, 513, 513});
    window.renderer->addLayer(layer);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 513, 513), "");
    ASSERT_NE(layer->tiledSprite(), nullptr);
    ASSERT_EQ(layer->tiledSprite()->tileCount(), 9u);
    const struct {
        KIntRect rect;
        uint64_t tiles;
    } changes[] = {
        {{250, 250, 12, 12}, 4},  // the four tiles about the first crossing
        {{10, 500, 300, 13}, 4},  // across the second band seam into the bottom band
        {{512, 512, 1, 1}, 1},    // the corner tile alone
        {{0, 0, 513, 513}, 9},    // everything
        {{300, 40, 1, 200}, 1},   // one column inside one tile
    };
    uint32_t seed = 30;
    for (const auto& change : changes) {
        const uint64_t before = layer->tiledSprite()->tileUploadCount();
        fill(frameBuffer, change.rect.x, change.rect.y, change.rect.width, change.rect.height, seed++);
        EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 513, 513), "")
            << change.rect.x << "," << change.rect.y;
        EXPECT_EQ(layer->tiledSprite()->tileUploadCount() - before, change.tiles)
            << change.rect.x << "," << change.rect.y;
    }
}

// One to one, the tiles reach the window pixel for pixel (copied where they are stored blue
// first, with no draw, drawn otherwise; red-first pictures as the VNC client keeps them,
// blue-first ones and a 16-bit session's),
// cut at the view's edge, and within the clip of a frame over a kept back buffer, which leaves
// the rest of that buffer as it was.
TEST(VLGLRendererWindow, OneToOneTilesAreCopiedPixelForPixelWithinTheViewAndTheClip) {
    REQUIRE_DISPLAY();
    for (const int32_t format :
         {int32_t(RFBClient::formatRGBA32), int32_t(RFBClient::formatBGRA32), int32_t(RFBClient::formatRGB565)}) {
        SCOPED_TRACE(format == RFBClient::formatRGBA32   ? "red first"
                     : format == RFBClient::formatBGRA32 ? "blue first"
                                                         : "16 bits");
        RendererTestWindow window(320, 240, kRendererActualSize | kRendererNotObserving);
        ASSERT_EQ(window.surface.failure(), "");
        // Wider and taller than the view: the parts beyond it are cut.
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(format);
        frameBuffer->setPhysicalSize(400, 300);
        fill(frameBuffer, 0, 0, 400, 300, 5);
        frameBuffer->setComplete(true);
        KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
        layer->setFrame(KIntRect{0, 0, 400, 300});
        window.renderer->setDesktopRect(KIntRect{0, 0, 400, 300});
        window.renderer->addLayer(layer);
        const auto shownPart = [&] {
            const std::vector<uint32_t> all = frameBufferPixels(frameBuffer);
            std::vector<uint32_t> part(size_t(320 * 240));
            for (int64_t y = 0; y < 240; ++y)
                for (int64_t x = 0; x < 320; ++x)
                    part[size_t(y * 320 + x)] = all[size_t(y * 400 + x)];
            return part;
        };
        ASSERT_EQ(drawUntilShown(window.renderer, window.surface, shownPart(), 320, 240), "");
        // Until the scene rests (its layout and first frames done).
        for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
            window.surface.context()->swapBuffers();

        // A frame of new content alone over a kept back buffer, painted over first: only the
        // changed rectangle (and its one-pixel margin) is drawn again: inside one tile, across the
        // seam of two, and near the view's bottom, where the tile band that shows it reaches below
        // the view (only the tiles the clip reaches are drawn, and those whole).
        for (const KIntRect& change :
             {KIntRect{200, 100, 30, 20}, KIntRect{240, 60, 40, 30}, KIntRect{100, 200, 40, 36}}) {
            SCOPED_TRACE(change.x);
            fill(frameBuffer, change.x, change.y, change.width, change.height, uint32_t(11 + change.x));
            window.renderer->setBackBufferKept(true);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            const uint64_t draws = KGLOpenGLVertexBuffer::drawCallCount();
            ASSERT_TRUE(window.renderer->renderFrame());
            // Blue-first tiles are all copied: the frame draws nothing.
            if (format == RFBClient::formatBGRA32) {
                EXPECT_EQ(KGLOpenGLVertexBuffer::drawCallCount() - draws, 0u);
            }
            window.renderer->setBackBufferKept(false);
            glFinish();
            KIntRect damage;
            ASSERT_TRUE(window.renderer->frameDamage(&damage));
            // Window pixels, y up: the change covers rows 240 - bottom to 240 - top.
            EXPECT_LE(damage.x, change.x);
            EXPECT_GE(damage.x + damage.width, change.x + change.width);
            EXPECT_LE(damage.y, 240 - change.y - change.height);
            EXPECT_GE(damage.y + damage.height, 240 - change.y);
            const std::vector<uint32_t> back = readFrameBuffer(320, 240);
            const std::vector<uint32_t> wanted = shownPart();
            const uint32_t magenta = rgba(255, 0, 255);
            int wrongInside = 0, drawnOutside = 0;
            for (int64_t y = 0; y < 240; ++y)
                for (int64_t x = 0; x < 320; ++x) {
                    const int64_t up = 239 - y;
                    const bool inClip =
                        x >= damage.x && x < damage.x + damage.width && up >= damage.y && up < damage.y + damage.height;
                    const uint32_t got = back[size_t(y * 320 + x)] | 0xFF000000u;
                    if (inClip)
                        wrongInside += got != (wanted[size_t(y * 320 + x)] | 0xFF000000u);
                    else
                        drawnOutside += got != magenta;
                }
            EXPECT_EQ(wrongInside, 0);
            EXPECT_EQ(drawnOutside, 0);
        }
    }
}

// A 16-bit screen drawn one to one shows every RGB 5-6-5 value as the canvas widens it (each
// channel's bits repeated), in every kind of context, and again after a change. A desktop
// compatibility context (the program's, from Qt, and GLX's) draws it without a shading-language
// program; OpenGL ES takes none of that and draws it with the copy effect.
TEST(VLGLRendererWindow, SixteenBitTilesShowEveryValueWidenedWithoutAShadingLanguageProgram) {
    REQUIRE_DISPLAY();
    for (const GLContextKind kind : {GLContextKind::EGL, GLContextKind::GLX, GLContextKind::Qt}) {
        SCOPED_TRACE(contextKindName(kind));
        RendererTestWindow window(256, 256, kRendererActualSize | kRendererNotObserving, kind);
        ASSERT_EQ(window.surface.failure(), "");
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        const bool compatibility = std::strstr(version, "Compatibility Profile") != nullptr;
        if (kind != GLContextKind::EGL) {
            EXPECT_TRUE(compatibility) << version;
        }
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(RFBClient::formatRGB565);
        frameBuffer->setPhysicalSize(256, 256);
        const auto paintEveryValue = [&](uint16_t shift) {
            KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
            KBitmap* bitmap = frameBuffer->bitmap();
            for (int64_t y = 0; y < 256; ++y) {
                uint8_t* row = bitmap->rowPointer(y);
                for (int64_t x = 0; x < 256; ++x) {
                    const uint16_t value = uint16_t(uint16_t(y * 256 + x) + shift);
                    std::memcpy(row + x * 2, &value, 2);
                }
            }
            frameBuffer->addDirtyRect(KIntRect{0, 0, 256, 256});
        };
        paintEveryValue(0);
        frameBuffer->setComplete(true);
        KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
        layer->setFrame(KIntRect{0, 0, 256, 256});
        window.renderer->setDesktopRect(KIntRect{0, 0, 256, 256});
        window.renderer->addLayer(layer);
        ASSERT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 256, 256), "");
        VLGLTiledSprite* sprite = layer->tiledSprite();
        ASSERT_NE(sprite, nullptr);
        const uint64_t first = sprite->assemblyTileDraws();
        EXPECT_EQ(first > 0, compatibility);
        // Every value again, each moved by a step that no channel's widening hides.
        paintEveryValue(0x0861);
        EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 256, 256), "");
        EXPECT_EQ(sprite->assemblyTileDraws() > first, compatibility);
    }
}

// Two small changes far apart (a marker in one corner, a line of text near the other) are drawn
// and reported each alone over a kept back buffer: the window pixels between them are not drawn
// again, and the frame's damage is the two rectangles (with their margins), not their bounds.
TEST(VLGLRendererWindow, ChangesFarApartAreDrawnAndReportedEachAlone) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(320, 240, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(320, 240);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 320, 240});
    window.renderer->setDesktopRect(KIntRect{0, 0, 320, 240});
    window.renderer->addLayer(layer);
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 320, 240), "");
    for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
        window.surface.context()->swapBuffers();

    // Top rows 4..12 on the left, rows 200..216 on the right (y from the top).
    const KIntRect changes[2] = {{4, 4, 16, 8}, {200, 200, 110, 16}};
    for (const KIntRect& change : changes)
        fill(frameBuffer, change.x, change.y, change.width, change.height, 9);
    window.renderer->setBackBufferKept(true);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(window.renderer->renderFrame());
    window.renderer->setBackBufferKept(false);
    glFinish();
    std::vector<KIntRect> damage;
    ASSERT_TRUE(window.renderer->frameDamageRects(&damage));
    ASSERT_EQ(damage.size(), 2u);
    // Each change (window pixels, y up) lies inside the damage, which adds at most a few pixels
    // of margin around each.
    for (const KIntRect& change : changes) {
        const KIntRect up{change.x, 240 - change.y - change.height, change.width, change.height};
        bool covered = false;
        for (const KIntRect& rect : damage)
            covered = covered || kglDamageContains(rect, up);
        EXPECT_TRUE(covered) << change.x << "," << change.y;
    }
    EXPECT_LE(kglDamageTotalArea(damage), (16 + 6) * (8 + 6) + (110 + 6) * (16 + 6));
    const std::vector<uint32_t> back = readFrameBuffer(320, 240);
    const std::vector<uint32_t> wanted = frameBufferPixels(frameBuffer);
    const uint32_t magenta = rgba(255, 0, 255);
    int wrongInside = 0, drawnOutside = 0;
    for (int64_t y = 0; y < 240; ++y)
        for (int64_t x = 0; x < 320; ++x) {
            const int64_t up = 239 - y;
            bool inDamage = false;
            for (const KIntRect& rect : damage)
                inDamage = inDamage || KIntRect::containsPoint(x, up, rect);
            const uint32_t got = back[size_t(y * 320 + x)] | 0xFF000000u;
            if (inDamage)
                wrongInside += got != (wanted[size_t(y * 320 + x)] | 0xFF000000u);
            else
                drawnOutside += got != magenta;
        }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(drawnOutside, 0);
}

// A scroll the window moves itself (its pixels copied within the window) leaves the moved rows
// out of the tiles' uploads: only the painted line is read from the bitmap then. The tiles catch
// up where a later drawing shows the moved rows: a small change inside them is drawn exactly over
// its whole clip, and a whole frame afterwards is the frame buffer pixel for pixel, at 32 bits a
// pixel in either order and at 16.
TEST(VLGLRendererWindow, RowsTheWindowMovesAreReadIntoTheTilesOnlyWhereADrawingShowsThem) {
    REQUIRE_DISPLAY();
    for (const int32_t format :
         {int32_t(RFBClient::formatRGBA32), int32_t(RFBClient::formatBGRA32), int32_t(RFBClient::formatRGB565)}) {
        SCOPED_TRACE(format == RFBClient::formatRGBA32   ? "red first"
                     : format == RFBClient::formatBGRA32 ? "blue first"
                                                         : "16 bits");
        // Three columns of tiles (256, 256 and 128 pixels wide) in one band.
        RendererTestWindow window(640, 240, kRendererActualSize | kRendererNotObserving);
        ASSERT_EQ(window.surface.failure(), "");
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(format);
        frameBuffer->setPhysicalSize(640, 240);
        fill(frameBuffer, 0, 0, 640, 240, 3);
        frameBuffer->setComplete(true);
        KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
        layer->setFrame(KIntRect{0, 0, 640, 240});
        window.renderer->setDesktopRect(KIntRect{0, 0, 640, 240});
        window.renderer->addLayer(layer);
        ASSERT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 640, 240), "");
        for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
            window.surface.context()->swapBuffers();
        VLGLTiledSprite* sprite = layer->tiledSprite();
        ASSERT_NE(sprite, nullptr);
        ASSERT_EQ(sprite->tileCount(), 3u);
        const auto keptFrame = [&](std::vector<KIntRect>* damage) {
            return drawKeptFrame(window, frameBuffer, damage);
        };

        // A line's scroll across the whole width, and a short new line painted in the first
        // column: the window moves the rows, the tiles read the new line alone.
        {
            KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
            ASSERT_EQ(frameBuffer->copyRect(0, 0, KIntRect{0, 16, 640, 224}), 0);
            frameBuffer->addMovedRect(KIntRect{0, 0, 640, 224});
        }
        fill(frameBuffer, 0, 224, 100, 16, 7);
        std::vector<KIntRect> damage;
        EXPECT_EQ(keptFrame(&damage), 0);
        ASSERT_EQ(window.renderer->frameMoves().size(), 1u);
        EXPECT_EQ(sprite->lastUploadedTiles().size(), 1u);
        EXPECT_LE(kglDamageTotalArea(damage), (100 + 6) * (16 + 6));

        // A small change inside the moved rows of the middle column: its clip, margin included,
        // shows the moved rows as the frame buffer holds them.
        fill(frameBuffer, 300, 100, 20, 10, 13);
        EXPECT_EQ(keptFrame(&damage), 0);
        EXPECT_TRUE(window.renderer->frameMoves().empty());
        EXPECT_FALSE(damage.empty());

        // Drawn whole: every pixel is the frame buffer's.
        window.renderer->renderManager()->setNeedsDisplay(true);
        ASSERT_TRUE(window.renderer->renderFrame());
        glFinish();
        const std::vector<uint32_t> back = readFrameBuffer(640, 240);
        const std::vector<uint32_t> wanted = frameBufferPixels(frameBuffer);
        int wrong = 0;
        for (size_t i = 0; i < back.size(); ++i)
            wrong += (back[i] | 0xFF000000u) != (wanted[i] | 0xFF000000u);
        EXPECT_EQ(wrong, 0);
    }
}

// One update of a scroll put in in two parts, the copy first and then the new line: while the
// writer has it half in, a frame shows the picture before it (no move, none of its pixels); once
// it is all in, the next frame moves the rows and draws the new line together.
TEST(VLGLRendererWindow, AnUpdateHalfPutInIsShownOnlyOnceItIsAllIn) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(640, 240, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(640, 240);
    KSmartPtr<VLGLFrameBufferLayer> layer = addWholeLayer(window, frameBuffer, KIntRect{0, 0, 640, 240});
    const std::vector<uint32_t> before = frameBufferPixels(frameBuffer);
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, before, 640, 240), "");
    for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
        window.surface.context()->swapBuffers();
    frameBuffer->setUpdateInProgress(true);
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        ASSERT_EQ(frameBuffer->copyRect(0, 0, KIntRect{0, 16, 640, 224}), 0);
        frameBuffer->addMovedRect(KIntRect{0, 0, 640, 224});
    }
    std::vector<KIntRect> damage;
    drawKeptFrame(window, frameBuffer, &damage);
    EXPECT_TRUE(window.renderer->frameMoves().empty());
    // Whatever the frame drew is the picture before the update (the rest stays magenta).
    const std::vector<uint32_t> halfway = readFrameBuffer(640, 240);
    int changed = 0;
    for (size_t i = 0; i < halfway.size(); ++i) {
        const uint32_t got = halfway[i] | 0xFF000000u;
        changed += got != 0xFFFF00FFu && got != (before[i] | 0xFF000000u);
    }
    EXPECT_EQ(changed, 0);

    fill(frameBuffer, 0, 224, 100, 16, 7);
    frameBuffer->setUpdateInProgress(false);
    EXPECT_EQ(drawKeptFrame(window, frameBuffer, &damage), 0);
    ASSERT_EQ(window.renderer->frameMoves().size(), 1u);
    EXPECT_TRUE(kglDamageContains(kglDamageBounds(damage), KIntRect{0, 0, 100, 16}));
}

namespace {

// Runs a step once, inside the next frame's drawing, after the layers were laid out and before
// the frame buffer's sprite is drawn: what a protocol thread does when it puts an update in
// while the renderer draws.
K_CLASS_STATICS(DrawingStep);
class DrawingStep : public KInherits<KGLSceneObject, DrawingStep_statics::typeNameVal> {
public:
    void render(KGLRenderInfo*) override {
        std::function<void()> run;
        run.swap(step);
        if (run)
            run();
    }
    std::function<void()> step;
};

// What a window shows that moves its own pixels as the frame says and then takes the frame's
// damage from the back buffer, top row first, as frameBufferPixels gives a picture.
struct ModelWindow {
    int64_t width, height;
    std::vector<uint32_t> pixels;

    void present(const std::vector<KGLDamageMove>& moves, const std::vector<KIntRect>& damage) {
        // Window pixels count rows from the bottom.
        const auto top = [this](const KIntRect& rect) { return height - rect.y - rect.height; };
        for (const KGLDamageMove& move : moves) {
            const std::vector<uint32_t> before = pixels;
            for (int64_t y = 0; y < move.source.height; ++y)
                for (int64_t x = 0; x < move.source.width; ++x)
                    pixels[size_t((top(move.destination) + y) * width + move.destination.x + x)] =
                        before[size_t((top(move.source) + y) * width + move.source.x + x)];
        }
        const std::vector<uint32_t> back = readFrameBuffer(int(width), int(height));
        for (const KIntRect& rect : damage) {
            const KIntRect cut = KIntRect::intersection(rect, KIntRect{0, 0, width, height});
            for (int64_t y = top(cut); y < top(cut) + cut.height; ++y)
                for (int64_t x = cut.x; x < cut.x + cut.width; ++x)
                    pixels[size_t(y * width + x)] = back[size_t(y * width + x)];
        }
    }

    // The first pixel that differs from the picture, opaque, or empty.
    std::string differenceFrom(const std::vector<uint32_t>& picture) const {
        std::vector<uint32_t> shown = pixels, wanted = picture;
        for (uint32_t& pixel : shown)
            pixel |= 0xFF000000u;
        for (uint32_t& pixel : wanted)
            pixel |= 0xFF000000u;
        return firstDifference(shown, wanted, int(width));
    }
};

}  // namespace

// A terminal scrolls twice, and the second scroll is put into the frame buffer while a frame
// draws the first: the rows the frame reads from the frame buffer then show the second scroll
// already. The next frame moves the window's rows for the second scroll as well, and what the
// window shows after it is still the frame buffer's picture, pixel for pixel.
TEST(VLGLRendererWindow, AScrollPutInWhileAFrameDrawsThePreviousOneIsMovedInTheWindowOnce) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(640, 240, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(640, 240);
    KSmartPtr<VLGLFrameBufferLayer> layer = addWholeLayer(window, frameBuffer, KIntRect{0, 0, 640, 240});
    ModelWindow shown{640, 240, frameBufferPixels(frameBuffer)};
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, shown.pixels, 640, 240), "");
    // Drawn before the frame buffer's sprite: the holder's first object holds the layers' shadows.
    KSmartPtr<DrawingStep> during = kNew<DrawingStep>();
    during->setDefaultsFromRenderManager(window.renderer->renderManager());
    KSmartPtr<KArray> holderObjects = window.renderer->layerHolder()->subObjects();
    ASSERT_TRUE(holderObjects && holderObjects->count() > 0);
    auto* first = kQueryClass<KGLSceneObject>(holderObjects->objectPointerAtIndex(0));
    ASSERT_NE(first, nullptr);
    first->addSubObject(during);
    for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
        window.surface.context()->swapBuffers();
    shown.pixels = frameBufferPixels(frameBuffer);
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, shown.pixels, 640, 240), "");
    window.surface.context()->makeCurrent();

    // One line's scroll of 16 rows and the new line, as a server sends it.
    const auto scroll = [&](uint32_t seed) {
        {
            KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
            ASSERT_EQ(frameBuffer->copyRect(0, 0, KIntRect{0, 16, 640, 224}), 0);
            frameBuffer->addMovedRect(KIntRect{0, 0, 640, 224});
        }
        fill(frameBuffer, 0, 224, 640, 16, seed);
    };
    const auto keptFrame = [&] {
        window.renderer->setBackBufferKept(true);
        window.renderer->setWindowMovesEnabled(true);
        const bool drawn = window.renderer->renderFrame();
        window.renderer->setBackBufferKept(false);
        window.renderer->setWindowMovesEnabled(false);
        glFinish();
        std::vector<KIntRect> damage;
        if (!drawn)
            return std::string("nothing drawn");
        if (!window.renderer->frameDamageRects(&damage))
            return std::string("the frame's damage is not known");
        shown.present(window.renderer->frameMoves(), damage);
        return std::string();
    };
    for (uint32_t line = 0; line < 3; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        scroll(30 + 2 * line);
        during->step = [&, line] { scroll(31 + 2 * line); };
        ASSERT_EQ(keptFrame(), "");
        EXPECT_FALSE(during->step) << "the second scroll came in while the frame drew";
        EXPECT_FALSE(window.renderer->frameMoves().empty());
        ASSERT_EQ(keptFrame(), "");
        EXPECT_FALSE(window.renderer->frameMoves().empty());
        EXPECT_EQ(shown.differenceFrom(frameBufferPixels(frameBuffer)), "");
    }
}

// A scroll under the pointer's picture: the rows the window moves carry the picture's pixels,
// so the frame's clip must take in where the picture lies and where the move carried it. The
// frame is drawn once, through clips that already hold that, not drawn again over a wider one.
TEST(VLGLRendererWindow, AScrollUnderThePointerIsDrawnOnceThroughItsPredictedClips) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(640, 480, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(640, 480);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 640, 480});
    window.renderer->setDesktopRect(KIntRect{0, 0, 640, 480});
    window.renderer->addLayer(layer);
    // An opaque 4 x 3 picture with its hot spot at its top-left corner, near the top.
    const uint32_t red = rgba(255, 0, 0);
    std::vector<uint32_t> image(12, red);
    KSmartPtr<KBitmap> cursor = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 4, 3, 16, false, image.data(), true);
    window.renderer->setCursorImage(cursor, 0, 0);
    window.renderer->setCursorPosition(300, 40, false);
    std::vector<uint32_t> wanted = frameBufferPixels(frameBuffer);
    for (int y = 40; y < 43; ++y)
        for (int x = 300; x < 304; ++x)
            wanted[size_t(y * 640 + x)] = red;
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, wanted, 640, 480), "");
    for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
        window.surface.context()->swapBuffers();

    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        // A terminal's scroll by one 16-row line, and the new line at the bottom.
        {
            KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
            ASSERT_EQ(frameBuffer->copyRect(0, 0, KIntRect{0, 16, 640, 464}), 0);
            frameBuffer->addMovedRect(KIntRect{0, 0, 640, 464});
        }
        fill(frameBuffer, 0, 464, 640, 16, uint32_t(20 + line));
        const uint64_t again = window.renderer->framesDrawnAgain();
        window.renderer->setBackBufferKept(true);
        window.renderer->setWindowMovesEnabled(true);
        ASSERT_TRUE(window.renderer->renderFrame());
        window.renderer->setBackBufferKept(false);
        window.renderer->setWindowMovesEnabled(false);
        glFinish();
        EXPECT_EQ(window.renderer->framesDrawnAgain(), again);
        ASSERT_EQ(window.renderer->frameMoves().size(), 1u);
        std::vector<KIntRect> damage;
        ASSERT_TRUE(window.renderer->frameDamageRects(&damage));
        // The picture's place (window pixels, y up) is damage: the move carried the desktop's
        // pixels under it.
        bool pictureInDamage = false;
        for (const KIntRect& rect : damage)
            pictureInDamage = pictureInDamage || kglDamageContains(rect, KIntRect{300, 480 - 43, 4, 3});
        EXPECT_TRUE(pictureInDamage);
        // Inside the damage the back buffer shows the frame buffer and the picture.
        const std::vector<uint32_t> back = readFrameBuffer(640, 480);
        std::vector<uint32_t> shown = frameBufferPixels(frameBuffer);
        for (int y = 40; y < 43; ++y)
            for (int x = 300; x < 304; ++x)
                shown[size_t(y * 640 + x)] = red;
        int wrong = 0;
        for (int64_t y = 0; y < 480; ++y)
            for (int64_t x = 0; x < 640; ++x) {
                bool inDamage = false;
                for (const KIntRect& rect : damage)
                    inDamage = inDamage || KIntRect::containsPoint(x, 479 - y, rect);
                if (inDamage && (back[size_t(y * 640 + x)] | 0xFF000000u) != (shown[size_t(y * 640 + x)] | 0xFF000000u))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // Far less than the whole window is damage.
        EXPECT_LT(kglDamageTotalArea(damage), 640 * 480 / 2);
    }
}

// A desktop taller than the window (its top shown one to one) scrolls as a whole: the window
// moves the rows whose source and destination it shows, and only the rows that come into view from
// below it are drawn and presented, not the whole scrolled area.
TEST(VLGLRendererWindow, AScrollReachingPastTheViewIsMovedWhereTheWindowShowsBothEnds) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(640, 240, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(640, 280);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 640, 280});
    window.renderer->setDesktopRect(KIntRect{0, 0, 640, 280});
    window.renderer->addLayer(layer);
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 640, 240), "");
    for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
        window.surface.context()->swapBuffers();
    // The whole desktop up by 16 rows, and a new last line below the view.
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        ASSERT_EQ(frameBuffer->copyRect(0, 0, KIntRect{0, 16, 640, 264}), 0);
        frameBuffer->addMovedRect(KIntRect{0, 0, 640, 264});
    }
    fill(frameBuffer, 0, 264, 640, 16, 9);
    std::vector<KIntRect> damage;
    EXPECT_EQ(drawKeptFrame(window, frameBuffer, &damage), 0);
    const std::vector<KGLDamageMove> moves = window.renderer->frameMoves();
    ASSERT_EQ(moves.size(), 1u);
    // Window pixels, y up: the rows 16 and more above the bottom move up by 16.
    EXPECT_EQ(moves[0].destination.y - moves[0].source.y, 16);
    EXPECT_EQ(moves[0].destination.height, 224);
    EXPECT_EQ(moves[0].destination.width, 640);
    // The 16 rows that came into view, with a margin, not the 240 the scroll covers.
    EXPECT_GT(kglDamageTotalArea(damage), 0);
    EXPECT_LE(kglDamageTotalArea(damage), 640 * (16 + 6));
}

// A zoom asked for before the scene is set up (the viewer asks as it opens the window, before the
// first frame makes the scene) is the zoom of the first frame drawn: a desktop larger than the
// window shows its top-left corner one to one from the start, not fitted for a frame first. Shown
// one to one, the picture is copied to the window: no effect has compiled a program.
TEST(VLGLRendererWindow, AZoomAskedForBeforeSetUpIsTheFirstFramesZoom) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, 320, 240);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<VLGLRenderer> renderer = kNew<VLGLRenderer>();
    renderer->setObserveMode(false);
    renderer->setZoomScale(1.0);
    renderer->setupWithContext(surface.context());
    renderer->setViewGeometry(1, 1, 1, KRect{0, 0, 320, 240});
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(640, 480);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 640, 480});
    renderer->setDesktopRect(KIntRect{0, 0, 640, 480});
    renderer->addLayer(layer);
    std::vector<uint32_t> topLeft(size_t(320 * 240));
    {
        const std::vector<uint32_t> all = frameBufferPixels(frameBuffer);
        for (int64_t y = 0; y < 240; ++y)
            for (int64_t x = 0; x < 320; ++x)
                topLeft[size_t(y * 320 + x)] = all[size_t(y * 640 + x)];
    }
    // Every frame until the picture is shown leaves the window black or shows the corner.
    const std::vector<uint32_t> black(size_t(320 * 240), rgba(0, 0, 0));
    bool shown = false;
    for (int frame = 0; frame < 20 && !shown; ++frame) {
        renderer->renderManager()->setNeedsDisplay(true);
        if (!renderer->renderFrame())
            continue;
        surface.context()->swapBuffers();
        glFinish();
        shown = compareGrab(surface, topLeft, 320, 240).empty();
        if (!shown) {
            ASSERT_EQ(compareGrab(surface, black, 320, 240), "") << "frame " << frame << " shows neither";
        }
    }
    ASSERT_TRUE(shown);
    EXPECT_FLOAT_EQ(renderer->zoomScale(), 1.0f);
    KGLShaderRepo* repository = renderer->renderManager()->shaderRepository();
    ASSERT_NE(repository, nullptr);
    for (int32_t type = 0; type < 32; ++type) {
        if (KSmartPtr<KGLEffect> effect = repository->effectForType(type)) {
            EXPECT_EQ(effect->builtProgram(), nullptr) << "effect " << type;
        }
    }
    renderer->cleanup();
}

// A writer changes the frame buffer while the renderer uploads it: once the writer stops, the
// window equals the frame buffer (no change lost between taking the dirty area and emptying it).
TEST(VLGLRendererWindow, ChangesDuringUploadsAreNotLost) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(256, 160, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(256, 160);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 256, 160});
    window.renderer->setDesktopRect(KIntRect{0, 0, 256, 160});
    window.renderer->addLayer(layer);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        uint32_t seed = 2;
        while (!stop) {
            const int64_t x = (seed * 37) % 224, y = (seed * 53) % 128;
            fill(frameBuffer, x, y, 32, 32, seed++);
        }
    });
    for (int i = 0; i < 40; ++i)
        if (window.renderer->renderFrame())
            window.surface.context()->swapBuffers();
    stop = true;
    writer.join();
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 256, 160), "");
}

// Content that arrives between a frame's prediction and its drawing reaches past the clips: the
// frame is drawn again over what they missed, not over the bounds of the clips and the miss (a
// line at the top predicted, one at the bottom arriving: not the whole window between them).
TEST(VLGLRendererWindow, ContentArrivingDuringAFrameIsDrawnAgainOnlyWhereTheClipsMissedIt) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(640, 480, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(640, 480);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 640, 480});
    window.renderer->setDesktopRect(KIntRect{0, 0, 640, 480});
    window.renderer->addLayer(layer);
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 640, 480), "");
    for (int i = 0; i < 50 && window.renderer->renderFrame(); ++i)
        window.surface.context()->swapBuffers();
    std::atomic<bool> stop{false};
    // Lines at the top and at the bottom painted a tile at a time, as a decoder paints them.
    std::thread writer([&] {
        for (uint32_t seed = 40; !stop; ++seed)
            for (const int64_t y : {0, 472})
                for (int64_t x = 0; x < 640 && !stop; x += 64) {
                    fill(frameBuffer, x, y, 64, 8, seed);
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                }
    });
    const uint64_t framesBefore = window.renderer->framesDrawnAgain();
    const uint64_t pixelsBefore = window.renderer->pixelsDrawnAgain();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < deadline && window.renderer->framesDrawnAgain() < framesBefore + 20) {
        window.renderer->setBackBufferKept(true);
        window.renderer->renderFrame();
        window.renderer->setBackBufferKept(false);
    }
    stop = true;
    writer.join();
    const uint64_t frames = window.renderer->framesDrawnAgain() - framesBefore;
    const uint64_t pixels = window.renderer->pixelsDrawnAgain() - pixelsBefore;
    // Each second drawing covers at most the two lines with their margins.
    EXPECT_LE(pixels, frames * 2 * 640 * (8 + 4)) << frames << " frames drawn again";
    // Nothing was presented meanwhile: drawn whole, the window shows the last picture.
    window.renderer->renderManager()->setNeedsDisplay(true);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 640, 480), "");
}

// Drawn frames until the scene has taken every queued change.
void settle(VLGLRenderer* renderer, GLTestSurface& surface, int frames = 4) {
    for (int i = 0; i < frames; ++i) {
        renderer->renderManager()->setNeedsDisplay(true);
        if (renderer->renderFrame())
            surface.context()->swapBuffers();
    }
}

// Through the input path (view event in, remote pointer position out) in every scale mode, at
// the zoom steps of the viewer and fitted, at one and two pixels per point.
// A protocol thread that tells the layer of new content wakes whoever draws, once per report,
// and nobody once the handler is cleared or the layer has left the renderer.
TEST(VLGLRendererWindow, NewContentReportedOnAnotherThreadCallsTheContentArrivedHandler) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(320, 240, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(300, 200);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 300, 200});
    window.renderer->setDesktopRect(KIntRect{0, 0, 300, 200});
    window.renderer->addLayer(layer);
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 300, 200), "");

    std::atomic<int> calls{0};
    window.renderer->setContentArrivedHandler([&calls] { ++calls; });
    const auto reportFromAnotherThread = [&](int64_t x, int64_t y, uint32_t seed) {
        std::thread protocol([&] {
            fill(frameBuffer, x, y, 10, 10, seed);
            layer->invalidateRect(KIntRect{x, y, 10, 10});
        });
        protocol.join();
    };
    reportFromAnotherThread(20, 30, 5);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 300, 200), "");
    reportFromAnotherThread(200, 150, 7);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, frameBufferPixels(frameBuffer), 300, 200), "");

    window.renderer->setContentArrivedHandler(nullptr);
    reportFromAnotherThread(40, 40, 9);
    EXPECT_EQ(calls.load(), 2);

    window.renderer->setContentArrivedHandler([&calls] { ++calls; });
    window.renderer->removeLayer(layer);
    for (int i = 0; i < 3; ++i)
        window.renderer->renderFrame();
    reportFromAnotherThread(60, 60, 11);
    EXPECT_EQ(calls.load(), 2);
    window.renderer->setContentArrivedHandler(nullptr);
}

TEST(VLGLRendererWindow, ZoomAndScaleFactorsMapViewPositionsToTheRemotePixelUnderThem) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(1920, 540, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    VLGLRenderer* renderer = window.renderer;
    renderer->setDesktopRect(KIntRect{0, 0, 1920, 1080});
    KSmartPtr<InputRecorder> input = kNew<InputRecorder>();
    renderer->pointerMovedHandlers.push_back(kSelector(input.get(), &InputRecorder::moved));
    renderer->pointerButtonHandlers.push_back(kSelector(input.get(), &InputRecorder::button));
    struct Case {
        int32_t mode;
        double zoom;
        double contentScale;
        KPoint view;
        KIntPoint remote;
    };
    const Case cases[] = {
        {VLGLScaleModeActualSize, 0, 1, {0, 0}, {0, 0}},
        {VLGLScaleModeActualSize, 0, 1, {100.5, 200.9}, {100, 200}},
        {VLGLScaleModeZoom, 1.0, 1, {100.5, 200.5}, {100, 200}},
        {VLGLScaleModeZoom, 1.25, 1, {125, 250}, {100, 200}},
        {VLGLScaleModeZoom, 1.5, 1, {151, 301}, {100, 200}},
        // At rest the view is drawn about a whole-pixel pivot: at 1.75 the desktop's corner lies
        // 0.75 points left of the view's, 1.25 above it.
        {VLGLScaleModeZoom, 1.75, 1, {175.5, 351}, {100, 200}},
        {VLGLScaleModeZoom, 2.0, 1, {201, 401}, {100, 200}},
        {VLGLScaleModeZoom, 2.0, 2, {100.5, 200.5}, {100, 200}},
        // Fitted into 960 x 540: half size.
        {VLGLScaleModeZoomFit, 0, 1, {50, 100}, {100, 200}},
        {VLGLScaleModeZoomFit, 0, 1, {959.9, 539.9}, {1919, 1079}},
        // Zoom 0 in mode 0 fits as well.
        {VLGLScaleModeZoom, 0, 1, {50, 100}, {100, 200}},
        // Outside the desktop: clamped to its edge.
        {VLGLScaleModeActualSize, 0, 1, {-5, 3000}, {0, 1079}},
        {VLGLScaleModeStretch, 0, 1, {480, 540}, {960, 1080 - 1}},
        {VLGLScaleModeStretch, 0, 1, {479.9, 269.9}, {959, 539}},
    };
    for (const Case& c : cases) {
        const double viewWidth = c.mode == VLGLScaleModeZoomFit || c.mode == VLGLScaleModeStretch || c.zoom == 0
                                     ? (c.mode == VLGLScaleModeActualSize ? 1920 : 960)
                                     : 1920;
        renderer->setViewGeometry(float(c.contentScale), 1, 1,
                                  KRect{0, 0, viewWidth / c.contentScale, 540 / c.contentScale});
        renderer->setScaleMode(c.mode);
        settle(renderer, window.surface);
        renderer->setZoomScale(c.zoom);
        settle(renderer, window.surface);
        // Through the input path: the handler gets the remote pixel under the pointer.
        renderer->processEvent(KGLMouseEvent::moveEventWithLocation(c.view));
        renderer->processEvent(KGLMouseEvent::buttonEventWithLocation(1, true, c.view));
        renderer->processEvent(KGLMouseEvent::buttonEventWithLocation(1, false, c.view));
        ASSERT_EQ(input->moves.size() * 2, input->buttons.size());
        ASSERT_FALSE(input->moves.empty());
        const KIntPoint got = input->moves.back();
        EXPECT_EQ(got.x, c.remote.x) << "mode " << c.mode << " zoom " << c.zoom << " at " << c.view.x;
        EXPECT_EQ(got.y, c.remote.y) << "mode " << c.mode << " zoom " << c.zoom << " at " << c.view.y;
        EXPECT_EQ(input->buttons.back().x, c.remote.x);
        // And back: the pixel's top-left corner in the view, at or left of the pointer.
        if (c.mode != VLGLScaleModeActualSize || c.view.x >= 0) {
            const KPoint back = renderer->viewPointFromRemotePoint(got);
            EXPECT_LE(back.x, c.view.x + 1e-9);
            EXPECT_GT(back.x * c.contentScale + renderer->effectiveScale().x, c.view.x * c.contentScale);
        }
    }
}

// The cursor's hot spot lands on the remote pixel of its position, at its own size whatever the
// zoom; hiding it shows the screen under it again.
TEST(VLGLRendererWindow, TheCursorIsDrawnWithItsHotSpotOnItsPosition) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(100, 60);
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 100, 60});
    window.renderer->setDesktopRect(KIntRect{0, 0, 100, 60});
    window.renderer->addLayer(layer);
    const std::vector<uint32_t> screen = frameBufferPixels(frameBuffer);
    std::vector<uint32_t> wanted(size_t(200 * 120), rgba(0, 0, 0));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            wanted[size_t(y * 200 + x)] = screen[size_t(y * 100 + x)];
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, wanted, 200, 120), "");

    // An opaque 4 x 3 cursor with its hot spot at (1, 2).
    const uint32_t red = rgba(255, 0, 0);
    std::vector<uint32_t> image(12, red);
    KSmartPtr<KBitmap> cursor = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 4, 3, 16, false, image.data(), true);
    window.renderer->setCursorImage(cursor, 1, 2);
    window.renderer->setCursorPosition(30, 20, false);
    std::vector<uint32_t> withCursor = wanted;
    for (int y = 18; y < 21; ++y)
        for (int x = 29; x < 33; ++x)
            withCursor[size_t(y * 200 + x)] = red;
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, withCursor, 200, 120), "");
    EXPECT_EQ(window.renderer->cursor()->position().x, 30);
    // Asked for by key, the hot spot comes back boxed by the name callers look it up with.
    KSmartPtr<KObject> hotSpot = window.renderer->cursor()->valueForKey(VLGLCursorKeyHotSpot);
    ASSERT_TRUE(hotSpot);
    EXPECT_STREQ(hotSpot->className(), "KGLNIntPointValue");
    KGLNIntPointValue* point = kQueryClass<KGLNIntPointValue>(hotSpot.get());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->point.x, 1);
    EXPECT_EQ(point->point.y, 2);

    // At zoom 2 the position doubles, the size stays.
    window.renderer->setScaleMode(VLGLScaleModeZoom);
    window.renderer->setZoomScale(2.0);
    std::vector<uint32_t> zoomed(size_t(200 * 120));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            zoomed[size_t(y * 200 + x)] = screen[size_t((y / 2) * 100 + x / 2)];
    for (int y = 38; y < 41; ++y)
        for (int x = 59; x < 63; ++x)
            zoomed[size_t(y * 200 + x)] = red;
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, zoomed, 200, 120), "");

    window.renderer->hideCursor();
    for (int y = 38; y < 41; ++y)
        for (int x = 59; x < 63; ++x)
            zoomed[size_t(y * 200 + x)] = screen[size_t((y / 2) * 100 + x / 2)];
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, zoomed, 200, 120), "");
}

// The pixel at (x, y) of the window against the wanted colour, each channel within 2.
std::string probe(GLTestSurface& surface, int x, int y, int red, int green, int blue) {
    return probeWindow(surface, {{x, y, red, green, blue}});
}

TEST(VLGLRendererWindow, TheDimmerDarkensWhatLiesUnderIt) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    // A white desktop over the left half of the window; the right half is the black background.
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(100, 120);
    for (int64_t y = 0; y < 120; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(frameBuffer->bitmap()->rowPointer(y));
        for (int64_t x = 0; x < 100; ++x)
            row[x] = 0xFFFFFFFFu;
    }
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 100, 120});
    window.renderer->setDesktopRect(KIntRect{0, 0, 100, 120});
    window.renderer->addLayer(layer);
    std::vector<uint32_t> wanted(size_t(200 * 120), rgba(0, 0, 0));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 100; ++x)
            wanted[size_t(y * 200 + x)] = 0xFFFFFFFFu;
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, wanted, 200, 120), "");

    KSmartPtr<VLGLDimmer> dimmer = kNew<VLGLDimmer>();
    dimmer->setDefaultsFromRenderManager(window.renderer->renderManager());
    dimmer->setFrameNonatomic(KRect{-1000, -1000, 3000, 3000});
    dimmer->setColor(KColor::colorWithRGBA(48, 48, 48, 255));
    window.renderer->renderManager()->addSubObjectToObject(window.renderer->desktopTree(), dimmer);

    // Colour, translucent strength, half alpha and no colour: (under white, under black).
    struct Case {
        const char* name;
        bool translucent;
        float alpha;
        bool clear;
        int overWhite, overBlack;
    };
    const Case cases[] = {
        {"opaque", false, 1.0f, false, 48, 48},
        {"translucent", true, 1.0f, false, 34 + 77, 34},
        {"half alpha", false, 0.5f, false, 24 + 128, 24},
        {"no colour", false, 1.0f, true, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dimmer->translucent = c.translucent;
        dimmer->setAlpha(c.alpha);
        if (c.clear)
            dimmer->setColor(nullptr);
        std::string white = "nothing drawn", black;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline) {
            window.renderer->renderManager()->setNeedsDisplay(true);
            if (window.renderer->renderFrame())
                window.surface.context()->swapBuffers();
            glFinish();
            white = probe(window.surface, 50, 60, c.overWhite, c.overWhite, c.overWhite);
            black = probe(window.surface, 150, 60, c.overBlack, c.overBlack, c.overBlack);
            if (white.empty() && black.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(white, "");
        EXPECT_EQ(black, "");
    }

    // Hidden, it draws nothing.
    dimmer->setColor(KColor::colorWithRGBA(48, 48, 48, 255));
    dimmer->setVisible(false);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, wanted, 200, 120, 3), "");
}

TEST(VLGLRendererWindow, TheReconnectScreenCoversTheViewWithItsSpinnerOrImage) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<RFBFramebuffer> frameBuffer = filledFrameBuffer(100, 120);
    for (int64_t y = 0; y < 120; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(frameBuffer->bitmap()->rowPointer(y));
        for (int64_t x = 0; x < 100; ++x)
            row[x] = 0xFFFFFFFFu;
    }
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 100, 120});
    window.renderer->setDesktopRect(KIntRect{0, 0, 100, 120});
    window.renderer->addLayer(layer);
    std::vector<uint32_t> wanted(size_t(200 * 120), rgba(0, 0, 0));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 100; ++x)
            wanted[size_t(y * 200 + x)] = 0xFFFFFFFFu;
    ASSERT_EQ(drawUntilShown(window.renderer, window.surface, wanted, 200, 120), "");

    std::vector<uint32_t> red(20 * 20, rgba(255, 0, 0));
    std::vector<uint32_t> green(20 * 20, rgba(0, 255, 0));
    window.renderer->setReconnectSpinnerImage(
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 20, 20, 80, false, red.data(), true));
    window.renderer->setReconnectImage(
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 20, 20, 80, false, green.data(), true));
    VLGLReconnectScreen* screen = window.renderer->reconnectScreen();
    ASSERT_NE(screen, nullptr);

    // Reconnecting: the whole view at 0.7 of (48, 48, 48), the spinner alone in the centre.
    window.renderer->showReconnectScreen(KString::stringWithUTF8String(""), true);
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface,
                              {{5, 5, 110, 110, 110},
                               {195, 115, 34, 34, 34},
                               {100, 60, 255, 0, 0},
                               {88, 60, 110, 110, 110},
                               {112, 60, 34, 34, 34}}),
              "");
    EXPECT_TRUE(screen->blocksEvents);
    EXPECT_GT(screen->spinner()->angleNonatomic(), 0.0f);

    // The display sleeps: the image instead of the spinner, events pass.
    window.renderer->showReconnectScreen(KString::stringWithUTF8String(""), false);
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface, {{5, 5, 110, 110, 110}, {100, 60, 0, 255, 0}}), "");
    EXPECT_FALSE(screen->blocksEvents);
    EXPECT_EQ(screen->spinner()->angleNonatomic(), 0.0f);

    // Null hides it.
    window.renderer->showReconnectScreen(nullptr, false);
    EXPECT_EQ(drawUntilShown(window.renderer, window.surface, wanted, 200, 120, 3), "");
}

TEST(VLGLRendererWindow, TheCornerButtonSitsTenPointsFromTheBottomRightOnceItHasAPicture) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(200, 120, kRendererActualSize | kRendererNotObserving);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<KGLButton> button = window.renderer->cornerButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(window.renderer->cornerButton().get(), button.get());
    button->setVisible(true);
    // No picture: nothing placed, nothing drawn.
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface, {{180, 100, 0, 0, 0}}), "");
    std::vector<uint32_t> blue(20 * 20, rgba(0, 0, 255));
    button->setNormalImage(KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 20, 20, 80, false, blue.data(), true), false);
    // x 170..189, rows 90..109 from the top.
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface,
                              {{170, 90, 0, 0, 255},
                               {189, 109, 0, 0, 255},
                               {169, 100, 0, 0, 0},
                               {180, 110, 0, 0, 0},
                               {190, 100, 0, 0, 0}}),
              "");
    button->setVisible(false);
    EXPECT_EQ(drawUntilProbed(window.renderer, window.surface, {{180, 100, 0, 0, 0}}), "");
}

namespace {

// The X server's root window of the display, RGBA words, top row first.
bool grabRoot(const std::string& display, int64_t width, int64_t height, std::vector<uint32_t>* out) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(x);
        return false;
    }
    out->resize(size_t(width * height));
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t px = 0; px < width; ++px) {
            const unsigned long pixel = XGetPixel(image, int(px), int(y));
            (*out)[size_t(y * width + px)] = rgba(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), 255);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(x);
    return true;
}

bool rootSize(const std::string& display, int64_t* width, int64_t* height) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    *width = DisplayWidth(x, DefaultScreen(x));
    *height = DisplayHeight(x, DefaultScreen(x));
    XCloseDisplay(x);
    return true;
}

// Fills a rectangle of the root window and copies another area of it (the server sends such a
// copy as CopyRect when the client takes it).
bool drawAndCopyOnRoot(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    const Window root = DefaultRootWindow(x);
    XGCValues values = {};
    values.subwindow_mode = IncludeInferiors;
    values.foreground = 0x20c040;
    GC gc = XCreateGC(x, root, GCSubwindowMode | GCForeground, &values);
    XFillRectangle(x, root, gc, 10, 10, 80, 60);
    values.foreground = 0xe0e020;
    XChangeGC(x, gc, GCForeground, &values);
    XFillRectangle(x, root, gc, 30, 30, 20, 20);
    XCopyArea(x, root, root, gc, 0, 0, 120, 90, 200, 150);
    XFreeGC(x, gc);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

K_CLASS_STATICS(CursorForwarder);

// What the viewer does with the connection's cursor events: hands them to the renderer.
class CursorForwarder : public KInherits<KObject, CursorForwarder_statics::typeNameVal> {
public:
    explicit CursorForwarder(VLGLRenderer* renderer) : m_renderer(renderer) {}
    void image(VLRemoteConnection*, KBitmap* picture, int64_t x, int64_t y, double) {
        m_renderer->setCursorImage(picture, x, y);
        images++;
    }
    void moved(VLRemoteConnection*, int64_t x, int64_t y) {
        m_renderer->setCursorPosition(x, y, false);
        lastX = x;
        lastY = y;
        moves++;
    }
    std::atomic<int> images{0};
    std::atomic<int> moves{0};
    std::atomic<int64_t> lastX{-1};
    std::atomic<int64_t> lastY{-1};

private:
    VLGLRenderer* m_renderer;
};

K_CLASS_STATICS(PointerSender);

// What the viewer does with the renderer's pointer moves: sends them to the server.
class PointerSender : public KInherits<KObject, PointerSender_statics::typeNameVal> {
public:
    explicit PointerSender(RFBConnection* connection) : m_connection(connection) {}
    void moved(int64_t x, int64_t y) { m_connection->sendPointerEvent(0, x, y, true); }

private:
    RFBConnection* m_connection;
};

int runOnDisplay(const std::string& display, const std::string& command) {
    return std::system(("DISPLAY='" + display + "' " + command + " >/dev/null 2>&1").c_str());
}

}  // namespace

// The VNC client fills the frame buffer from TigerVNC's Xvnc; the window shows the server's
// screen pixel for pixel at 100% and follows its changes (drawn rectangles, a copied area).
TEST(VLGLRendererWindowPeers, TheWindowShowsTheServersScreenAndFollowsIt) {
    REQUIRE_DISPLAY();
    SKIP_WITHOUT_VNC_PEERS();
    const std::string serverDisplay = vncPeers().value("TIGERVNC_NONE_DISPLAY");
    const int port = vncPeers().port("TIGERVNC_NONE_PORT");
    int64_t width = 0, height = 0;
    ASSERT_TRUE(rootSize(serverDisplay, &width, &height)) << serverDisplay;
    RendererTestWindow window{int(width), int(height), kRendererActualSize | kRendererNotObserving};
    ASSERT_EQ(window.surface.failure(), "");

    KSmartPtr<JoinableConnection> connection = kNew<JoinableConnection>();
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", port);
    settings->setPreferredBpp(KNumber::numberWithInt(32));
    settings->setSecurityType(1);
    settings->setWantsCursorBitmap(true);
    // Lossless, so that the comparisons can be exact.
    KSmartPtr<KMutableArray> pair = KMutableArray::array();
    pair->addObject(KString::stringWithUTF8String("ZRLE").get());
    pair->addObject(KNumber::numberWithBool(true).get());
    settings->setPreferredEncodings(KMutableArray::arrayWithObject(pair));
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = settings;
    args->flags = VLRemoteConnectionOptionNoConnectionReporter;
    args->viewerAutoCloseTimeout = -1;
    ASSERT_EQ(connection->initWithInitArgs(args), KResultOK);
    connection->setRenderer(window.renderer.get());
    recorder->observe(connection);
    KSmartPtr<CursorForwarder> cursor = kNew<CursorForwarder>(window.renderer.get());
    connection->cursorImageObservers.addObserver(kSelector(cursor.get(), &CursorForwarder::image).get());
    connection->cursorPositionObservers.addObserver(kSelector(cursor.get(), &CursorForwarder::moved).get());
    ASSERT_EQ(connection->start(), KResultOK);
    struct Stop {
        JoinableConnection* connection;
        ~Stop() {
            connection->cancel();
            connection->joinThread();
        }
    } stop{connection.get()};
    ASSERT_TRUE(recorder->waitFor("established", 20)) << testing::PrintToString(recorder->lines());

    // The cursor is drawn by the renderer and is not in the server's screen: the comparison
    // leaves it out until it is checked on its own.
    window.renderer->setCursorFollowsInput(false);
    window.renderer->hideCursor();
    auto showsServer = [&](const char* what, int64_t shownWidth = 0, int64_t shownHeight = 0) {
        if (shownWidth == 0) {
            shownWidth = width;
            shownHeight = height;
        }
        std::string difference = "no grab";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<uint32_t> server;
            if (grabRoot(serverDisplay, shownWidth, shownHeight, &server)) {
                if (window.renderer->renderFrame())
                    window.surface.context()->swapBuffers();
                glFinish();
                difference = compareGrab(window.surface, server, shownWidth, shownHeight);
                if (difference.empty())
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << what << ": " << difference;
    };
    showsServer("first picture");
    // Incremental updates: rectangles drawn on the server's screen.
    ASSERT_EQ(runOnDisplay(serverDisplay, "xsetroot -solid '#3366cc'"), 0);
    showsServer("new background");
    ASSERT_EQ(runOnDisplay(serverDisplay, "xsetroot -solid '#cc6633'"), 0);
    showsServer("second background");
    ASSERT_TRUE(drawAndCopyOnRoot(serverDisplay));
    showsServer("drawn and copied areas");

    // The server's pointer moves: the cursor's picture is drawn with its hot spot there.
    // The local pointer moves over the window: the renderer hands the remote pixel to the
    // connection, which moves the server's pointer, and the cursor follows. Xvnc sends the
    // pointer's shape once the client has put the pointer somewhere.
    ASSERT_EQ(runOnDisplay(serverDisplay, "xsetroot -cursor_name left_ptr"), 0);
    KSmartPtr<PointerSender> sender = kNew<PointerSender>(connection.get());
    window.renderer->pointerMovedHandlers.push_back(kSelector(sender.get(), &PointerSender::moved));
    window.renderer->setCursorFollowsInput(true);
    window.renderer->pointerMoved(KPoint{150, 100});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && cursor->images == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(cursor->images.load(), 0) << "no cursor picture came";
    bool cursorShown = false;
    const auto shownBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cursorShown && std::chrono::steady_clock::now() < shownBy) {
        std::vector<uint32_t> server;
        ASSERT_TRUE(grabRoot(serverDisplay, width, height, &server));
        if (window.renderer->renderFrame())
            window.surface.context()->swapBuffers();
        glFinish();
        std::vector<uint32_t> shown;
        ASSERT_TRUE(window.surface.grabWindow(&shown));
        // Some pixel near the hot spot differs from the server's screen: the cursor's picture.
        for (int64_t y = 90; y < 110 && !cursorShown; ++y)
            for (int64_t x = 140; x < 160 && !cursorShown; ++x)
                cursorShown = (shown[size_t(y * window.surface.width() + x)] | 0xFF000000u) !=
                              (server[size_t(y * width + x)] | 0xFF000000u);
    }
    EXPECT_TRUE(cursorShown);
    EXPECT_EQ(window.renderer->cursor()->position().x, 150);
    EXPECT_EQ(window.renderer->cursor()->position().y, 100);
    window.renderer->hideCursor();

    // A smaller desktop: the frame buffer, the desktop rectangle and the window follow.
    ASSERT_EQ(runOnDisplay(serverDisplay, "xrandr -s 640x480"), 0);
    const auto resized = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < resized && window.renderer->desktopRect().width != 640)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(window.renderer->desktopRect().width, 640);
    EXPECT_EQ(window.renderer->desktopRect().height, 480);
    showsServer("resized desktop", 640, 480);
    runOnDisplay(serverDisplay, "xrandr -s " + std::to_string(width) + "x" + std::to_string(height));
}
