// A 4096 x 2160 bitmap drawn as tiles through the OpenGL back end and read back window by window
// against the bitmap itself; then the same while another thread keeps giving the sprite new
// bitmaps of other sizes in the middle of the uploads.
#include "GLTestDisplay.h"

#include "controls/KGLTiledSprite.h"
#include "controls/KGLTiledSprite2.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;

// Opaque, and different in every pixel of a tile and between tiles.
uint32_t imagePixel(int64_t x, int64_t y, uint32_t seed) {
    return rgba(uint8_t((x + seed) & 0xff), uint8_t(y & 0xff), uint8_t(((x >> 8) & 0xf) | ((y >> 8) & 0xf) << 4));
}

KSmartPtr<KBitmap> imageBitmap(int64_t width, int64_t height, uint32_t seed) {
    std::vector<uint32_t> pixels(size_t(width * height));
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = imagePixel(x, y, seed);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

// One window for all these tests, let go when the tests end (while the display is there):
// software EGL copes badly with a context made and ended per test under load.
std::unique_ptr<GLTestSurface>& sharedSurface() {
    static std::unique_ptr<GLTestSurface> surface;
    return surface;
}

class SharedTiledSurface : public ::testing::Environment {
public:
    void TearDown() override { sharedSurface().reset(); }
};

const ::testing::Environment* const kTiledEnvironment = ::testing::AddGlobalTestEnvironment(new SharedTiledSurface);

class TiledDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gDisplayFailure.empty())
            return;
        if (!sharedSurface())
            sharedSurface() = std::make_unique<GLTestSurface>(GLContextKind::EGL, kWindowWidth, kWindowHeight);
        surface = sharedSurface().get();
        if (!surface->failure().empty())
            return;
        surface->context()->makeCurrent();
        manager = KGLRenderManager::create(surface->context());
        state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
        tree = kNew<KGLRenderTree>();
        tree->setDefaultsFromRenderManager(manager);
        tree->setFrameNonatomic(KRect{0, 0, kWindowWidth, kWindowHeight});
        tree->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
        manager->addRenderTree(tree);
    }
    void TearDown() override {
        if (manager)
            manager->shutdown();
        tree = nullptr;
        manager = nullptr;
    }
    std::string failure() const {
        if (!gDisplayFailure.empty())
            return gDisplayFailure;
        if (!surface || !surface->failure().empty())
            return surface ? surface->failure() : "no surface";
        return state ? "" : "no OpenGL state manager";
    }
    std::vector<uint32_t> draw() {
        manager->layoutAndCommit();
        state->setViewport(0, 0, kWindowWidth, kWindowHeight);
        state->setBlendMode(KGLBlendPremultipliedAlpha);
        state->setClearColor(0, 0, 0, 1);
        state->clear(KGLClearColor);
        manager->setNeedsDisplay(true);
        manager->renderFrame();
        return readFrameBuffer(kWindowWidth, kWindowHeight);
    }
    // Moves the image so that its pixel (x, y from the top) lands at the window's top-left corner,
    // draws, and answers the first pixel that differs from the image (or outside it, black).
    std::string windowDifference(KGLSceneObject* sprite, int64_t imageWidth, int64_t imageHeight, int64_t x, int64_t y,
                                 uint32_t seed) {
        KMatrix moved;
        moved.initWithTranslation(float(-x), float(y + kWindowHeight - imageHeight), 0);
        sprite->setTransform(moved);
        const std::vector<uint32_t> got = draw();
        for (int j = 0; j < kWindowHeight; ++j) {
            for (int i = 0; i < kWindowWidth; ++i) {
                const int64_t ix = x + i, iy = y + j;
                const uint32_t wanted = ix < imageWidth && iy < imageHeight ? imagePixel(ix, iy, seed) : rgba(0, 0, 0);
                const uint32_t pixel = got[size_t(j * kWindowWidth + i)];
                if (pixel != wanted) {
                    char line[128];
                    std::snprintf(line, sizeof line, "image %lld,%lld: got 0x%08x, wanted 0x%08x", (long long)ix,
                                  (long long)iy, pixel, wanted);
                    return line;
                }
            }
        }
        return "";
    }
    // Every window of the image.
    void expectImage(KGLSceneObject* sprite, int64_t width, int64_t height, uint32_t seed) {
        for (int64_t y = 0; y < height; y += kWindowHeight)
            for (int64_t x = 0; x < width; x += kWindowWidth)
                ASSERT_EQ(windowDifference(sprite, width, height, x, y, seed), "") << "window at " << x << "," << y;
    }

    GLTestSurface* surface = nullptr;
    KSmartPtr<KGLRenderManager> manager;
    KGLOpenGLStateManager* state = nullptr;
    KSmartPtr<KGLRenderTree> tree;
};

}  // namespace

TEST_F(TiledDraw, ALargeBitmapIsShownExactlyAsTiles) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLTiledSprite> sprite = kNew<KGLTiledSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setFilteringModeNonatomic(0);
    sprite->setFrameNonatomic(KRect{0, 0, 4096, 2160});
    sprite->setImageSizeNonatomic(KIntSize{4096, 2160});
    sprite->setContentBitmapNonatomic(imageBitmap(4096, 2160, 0));
    tree->addSubObject(sprite);
    const uint64_t before = KGLOpenGLVertexBuffer::drawCallCount();
    draw();
    EXPECT_EQ(sprite->grid().tileCount(), 16 * 9);
    EXPECT_EQ(KGLOpenGLVertexBuffer::drawCallCount() - before, 16u * 9u) << "one draw per tile";
    EXPECT_FALSE(sprite->rebuildMarkNonatomic());
    expectImage(sprite, 4096, 2160, 0);
}

TEST_F(TiledDraw, DirtyRectanglesReplaceWholeTilesOnScreen) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLUpdatableTiledSprite> sprite = kNew<KGLUpdatableTiledSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setFilteringModeNonatomic(0);
    sprite->setImageSizeNonatomic(KIntSize{1000, 600});
    sprite->setContentBitmapNonatomic(imageBitmap(1000, 600, 0));
    tree->addSubObject(sprite);
    sprite->requestUpdate();
    ASSERT_EQ(windowDifference(sprite, 1000, 600, 0, 0, 0), "");
    // A new picture of the same geometry shows only where an update uploads it.
    sprite->setContentBitmapNonatomic(imageBitmap(1000, 600, 7));
    sprite->addDirtyRect(KIntRect{300, 10, 20, 20});
    sprite->requestUpdate();
    const std::vector<uint32_t> got = draw();
    // The image's top row is at the window's top row (moved there by the first comparison).
    auto shown = [&](int64_t x, int64_t y) { return got[size_t(y * kWindowWidth + x)]; };
    EXPECT_EQ(shown(256, 0), imagePixel(256, 0, 7)) << "tile 9 again, whole";
    EXPECT_EQ(shown(511, 255), imagePixel(511, 255, 7));
    EXPECT_EQ(shown(512, 0), imagePixel(512, 0, 0)) << "its neighbour kept the old picture";
    EXPECT_EQ(shown(300, 256), imagePixel(300, 256, 0));
}

TEST_F(TiledDraw, TheSecondFamilyStretchesItsSourceRectangleOverTheFrame) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLTiledSprite2> sprite = kNew<KGLTiledSprite2>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setFilteringModeNonatomic(0);
    sprite->setContentBitmapNonatomic(imageBitmap(1000, 600, 0));
    sprite->setSourceRectNonatomic(KIntRect{100, 50, 600, 400});
    // At its own size first: the source rectangle, exactly.
    sprite->setFrameNonatomic(KRect{0, 0, 600, 400});
    tree->addSubObject(sprite);
    std::vector<uint32_t> got = draw();
    auto shown = [&](int64_t x, int64_t yFromTop) { return got[size_t(yFromTop * kWindowWidth + x)]; };
    const int64_t top = kWindowHeight - 400;
    for (int64_t y : {0, 143, 144, 399})
        for (int64_t x : {0, 255, 256, 599})
            ASSERT_EQ(shown(x, top + y), imagePixel(100 + x, 50 + y, 0)) << x << "," << y;
    // Half the size: each pixel shows one of the four source pixels under it.
    sprite->setFrameNonatomic(KRect{0, 0, 300, 200});
    got = draw();
    const int64_t halfTop = kWindowHeight - 200;
    for (int64_t y : {0, 71, 72, 199}) {
        for (int64_t x : {0, 127, 128, 299}) {
            const uint32_t pixel = shown(x, halfTop + y);
            bool found = false;
            for (int64_t dy = 0; dy < 2; ++dy)
                for (int64_t dx = 0; dx < 2; ++dx)
                    found = found || pixel == imagePixel(100 + 2 * x + dx, 50 + 2 * y + dy, 0);
            EXPECT_TRUE(found) << x << "," << y;
        }
    }
    EXPECT_EQ(shown(300, halfTop), rgba(0, 0, 0)) << "nothing outside the frame";
    EXPECT_EQ(shown(0, halfTop - 1), rgba(0, 0, 0));
}

// Another thread resizes the sprite (a new bitmap of another size and the image size with it)
// while the rendering thread uploads and draws the tiles. Resize and upload take the grid's lock,
// so no tile or bitmap is freed while in use (ThreadSanitizer runs this), and the last picture
// given is shown exactly.
TEST_F(TiledDraw, AResizeInTheMiddleOfAnUploadNeverFreesTilesInUse) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLUpdatableTiledSprite> sprite = kNew<KGLUpdatableTiledSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setFilteringModeNonatomic(0);
    sprite->setImageSizeNonatomic(KIntSize{4096, 2160});
    sprite->setContentBitmapNonatomic(imageBitmap(4096, 2160, 0));
    tree->addSubObject(sprite);

    struct Step {
        int64_t width, height;
        uint32_t seed;
    };
    const Step steps[] = {{1500, 900, 1}, {4096, 2160, 2}, {700, 300, 3}, {3000, 1700, 4}, {4096, 2160, 5}};
    std::vector<KSmartPtr<KBitmap>> bitmaps;
    for (const Step& step : steps)
        bitmaps.push_back(imageBitmap(step.width, step.height, step.seed));

    std::atomic<bool> done{false};
    std::atomic<int> resizes{0};
    std::thread resizer([&] {
        for (size_t i = 0; i < bitmaps.size(); ++i) {
            sprite->setContentBitmapNonatomic(bitmaps[i]);
            sprite->setImageSizeNonatomic(KIntSize{steps[i].width, steps[i].height});
            sprite->addDirtyRectNonatomic(KIntRect{0, 0, steps[i].width, steps[i].height});
            // The thread's own references go; the sprite's is the last one.
            bitmaps[i] = nullptr;
            resizes.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        done = true;
    });
    int frames = 0;
    while (!done || frames < 2) {
        sprite->updateTiles();
        draw();
        ++frames;
    }
    resizer.join();
    EXPECT_EQ(resizes.load(), int(bitmaps.size()));
    sprite->updateTiles();
    EXPECT_EQ(sprite->grid().tileCount(), 16 * 9);
    expectImage(sprite, 4096, 2160, 5);
}
