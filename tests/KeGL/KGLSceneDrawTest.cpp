// A scene of solid, textured, blended and clipped rectangles drawn with each kind of context, read
// back with glReadPixels and grabbed from the X server, against the picture computed here.
#include "GLTestDisplay.h"
#include "GLTestDrawing.h"

#include "gl/KGLOpenGLCalls.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Picture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth * kHeight), rgba(0, 0, 0));
    void fill(int x, int y, int w, int h, uint32_t color) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                pixels[size_t(j * kWidth + i)] = color;
    }
};

uint32_t texel(int x, int y) { return rgba(uint8_t(x * 30 + 10), uint8_t(y * 30 + 5), uint8_t(200 - x * y), 255); }

uint8_t channel(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

// Straight alpha over an opaque background, as 8-bit blending computes it.
uint32_t blendOver(uint32_t destination, const float color[4]) {
    uint8_t out[3];
    for (int c = 0; c < 3; ++c) {
        const float value = color[c] * color[3] + float(channel(destination, c * 8)) / 255.0f * (1.0f - color[3]);
        out[c] = uint8_t(value * 255.0f + 0.5f);
    }
    return rgba(out[0], out[1], out[2], 255);
}

// Equal, with `slack` per colour channel for the pixels of `blended` (rounding of blending).
// With `skipMarked`, the marked pixels are not compared at all.
std::string compare(const std::vector<uint32_t>& got, const Picture& wanted, const std::vector<bool>& blended,
                    bool ignoreAlpha, bool skipMarked = false) {
    for (size_t i = 0; i < got.size(); ++i) {
        if (skipMarked && blended[i] && wanted.pixels[i] == 0)
            continue;
        for (int c = 0; c < 4; ++c) {
            // A blended pixel's alpha depends on whether the window keeps alpha at all.
            if (c == 3 && (ignoreAlpha || blended[i]))
                continue;
            const int difference = std::abs(int(channel(got[i], c * 8)) - int(channel(wanted.pixels[i], c * 8)));
            if (difference > (blended[i] ? 1 : 0)) {
                char line[96];
                std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted 0x%08x", int(i % kWidth), int(i / kWidth),
                              got[i], wanted.pixels[i]);
                return line;
            }
        }
    }
    return "";
}

// The window's picture as the X server holds it, looked for with a bounded wait: it reaches the
// server over the GL's own connection.
std::string grabDifference(GLTestSurface& surface, const Picture& wanted, const std::vector<bool>& slack,
                           bool skipMarked) {
    std::string difference = "no grab";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<uint32_t> grabbed;
        if (surface.grabWindow(&grabbed))
            difference = compare(grabbed, wanted, slack, true, skipMarked);
        if (!difference.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return difference;
}

KSmartPtr<KGLTexture> textureOf(KGLStateManager* manager, const uint32_t* texels, int width, int height) {
    KSmartPtr<KBitmap> bitmap =
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, texels, true);
    KSmartPtr<KGLTexture> texture = KGLTexture::textureWithFilteringMode(manager, 0);
    if (!texture || texture->setPixels(bitmap) != 0)
        return nullptr;
    return texture;
}

}  // namespace

class KGLSceneDraw : public ::testing::TestWithParam<GLContextKind> {};

TEST_P(KGLSceneDraw, SolidTexturedBlendedAndClippedRectanglesLandExactly) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    GLQuadPainter painter(surface.context(), kWidth, kHeight);
    ASSERT_EQ(painter.failure(), "");
    KGLOpenGLStateManager* manager = painter.manager();

    uint32_t texels[8 * 8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels[y * 8 + x] = texel(x, y);
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 8, 8, 32, false, texels, true);
    KSmartPtr<KGLTexture> made = KGLTexture::textureWithFilteringMode(manager, 0);
    KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(made);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->setContent(bitmap), 0);

    Picture wanted;
    std::vector<bool> blended(wanted.pixels.size(), false);
    manager->setClearColor(0, 0, 0, 1);
    manager->clear(KGLClearColor);

    const float red[4] = {1, 0, 0, 1};
    painter.solid(4, 4, 20, 10, red, KGLBlendNone);
    wanted.fill(4, 4, 20, 10, rgba(255, 0, 0));

    // Half-transparent green over the red one and the black background.
    const float green[4] = {0, 1, 0, 0.5f};
    painter.solid(14, 10, 20, 10, green, KGLBlendStraightAlpha);
    for (int y = 10; y < 20; ++y) {
        for (int x = 14; x < 34; ++x) {
            uint32_t& pixel = wanted.pixels[size_t(y * kWidth + x)];
            pixel = blendOver(pixel, green);
            blended[size_t(y * kWidth + x)] = true;
        }
    }

    // The texture at its size, nearest filtering: every texel in its pixel.
    painter.textured(texture, 40, 4, 8, 8, 1.0f, false, KGLBlendNone);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            wanted.pixels[size_t((4 + y) * kWidth + 40 + x)] = texel(x, y);
    // Fully transparent through the texture's alpha uniform: nothing shows.
    painter.textured(texture, 40, 30, 8, 8, 0.0f, false, KGLBlendStraightAlpha);

    // A blue rectangle over the whole window, clipped to 10 x 8 at (50, 36) from the top left.
    const float blue[4] = {0, 0, 1, 1};
    manager->setScissorTestEnabled(true);
    manager->setScissorRect(KRect{50, double(kHeight - 36 - 8), 10, 8});
    painter.solid(0, 0, kWidth, kHeight, blue, KGLBlendNone);
    manager->setScissorTestEnabled(false);
    wanted.fill(50, 36, 10, 8, rgba(0, 0, 255));

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(compare(readFrameBuffer(kWidth, kHeight), wanted, blended, false), "") << contextKindName(GetParam());

    // A multisampled window (the GLX context takes the config with the most samples) resolves its
    // samples when it is presented, and Mesa lets the clipped rectangle's samples reach the ring
    // of pixels around it there: those pixels are left out of the grab's comparison.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::vector<bool> grabSlack = blended;
    Picture grabWanted = wanted;
    if (samples > 0) {
        for (int y = 35; y <= 44; ++y) {
            for (int x = 49; x <= 60; ++x) {
                if (y == 35 || y == 44 || x == 49 || x == 60) {
                    grabSlack[size_t(y * kWidth + x)] = true;
                    grabWanted.pixels[size_t(y * kWidth + x)] = 0;
                }
            }
        }
    }
    ASSERT_EQ(surface.context()->swapBuffers(), 0);
    glFinish();
    // The picture reaches the X server over the GL's own connection: looked for, bounded.
    std::string grabDifference = "no grab";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!grabDifference.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<uint32_t> grabbed;
        if (surface.grabWindow(&grabbed))
            grabDifference = compare(grabbed, grabWanted, grabSlack, true, samples > 0);
        if (!grabDifference.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(grabDifference, "") << "X grab, " << contextKindName(GetParam());
}

// The same kinds of content as sprites in a render tree of the render manager: y grows upwards in
// the scene, the picture here is top row first.
TEST_P(KGLSceneDraw, SpritesOfARenderTreeLandExactly) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
    ASSERT_NE(state, nullptr);

    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setDefaultsFromRenderManager(manager);
    tree->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    tree->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
    manager->addRenderTree(tree);

    uint32_t texels[8 * 8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels[y * 8 + x] = texel(x, y);
    const uint32_t redTexel = rgba(255, 0, 0), greenTexel = rgba(0, 255, 0), blueTexel = rgba(0, 0, 255);
    KSmartPtr<KGLTexture> picture = textureOf(state, texels, 8, 8);
    KSmartPtr<KGLTexture> red = textureOf(state, &redTexel, 1, 1);
    KSmartPtr<KGLTexture> green = textureOf(state, &greenTexel, 1, 1);
    KSmartPtr<KGLTexture> blue = textureOf(state, &blueTexel, 1, 1);
    ASSERT_TRUE(picture && red && green && blue);

    // Frames given from the top left of the window.
    auto sprite = [&](KGLSceneObject* parent, KGLTexture* texture, double left, double top, double w, double h,
                      float alpha) {
        KSmartPtr<KGLSprite> made = kNew<KGLSprite>();
        made->setDefaultsFromRenderManager(manager);
        made->setGLTexture(texture);
        made->setFrame(KRect{left, double(kHeight) - top - h, w, h});
        made->setAlpha(alpha);
        parent->addSubObject(made);
        return made;
    };
    Picture wanted;
    std::vector<bool> blended(wanted.pixels.size(), false);

    sprite(tree, red, 4, 4, 20, 10, 1.0f);
    wanted.fill(4, 4, 20, 10, rgba(255, 0, 0));
    // Half transparent over the red one and the background.
    sprite(tree, green, 14, 10, 20, 10, 0.5f);
    const float halfGreen[4] = {0, 1, 0, 0.5f};
    for (int y = 10; y < 20; ++y) {
        for (int x = 14; x < 34; ++x) {
            uint32_t& pixel = wanted.pixels[size_t(y * kWidth + x)];
            pixel = blendOver(pixel, halfGreen);
            blended[size_t(y * kWidth + x)] = true;
        }
    }
    // Every texel in its pixel, the picture's top row at the top.
    sprite(tree, picture, 40, 4, 8, 8, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            wanted.pixels[size_t((4 + y) * kWidth + 40 + x)] = texel(x, y);
    // Neither a transparent nor a hidden sprite shows.
    sprite(tree, blue, 40, 30, 8, 8, 0.0f);
    sprite(tree, blue, 2, 30, 8, 8, 1.0f)->setVisible(false);
    // Nor one whose texture has no storage yet.
    sprite(tree, KGLTexture::textureWithFilteringMode(state, 0), 14, 30, 8, 8, 1.0f);
    // A child is drawn in its parent's space: an empty sprite moved by its transform.
    KSmartPtr<KGLSprite> holder = sprite(tree, nullptr, 0, double(kHeight), 0, 0, 1.0f);
    KMatrix moved;
    moved.initWithTranslation(50, 2, 0);
    holder->setTransform(moved);
    sprite(holder, blue, 0, double(kHeight) - 8, 10, 8, 1.0f);
    wanted.fill(50, kHeight - 2 - 8, 10, 8, rgba(0, 0, 255));

    manager->layoutAndCommit();
    state->setViewport(0, 0, kWidth, kHeight);
    state->setBlendMode(KGLBlendPremultipliedAlpha);
    const uint64_t drawsBefore = KGLOpenGLVertexBuffer::drawCallCount();
    ASSERT_EQ(manager->renderFrame(), 1);
    EXPECT_EQ(KGLOpenGLVertexBuffer::drawCallCount() - drawsBefore, 5u) << "one quad per shown sprite";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(compare(readFrameBuffer(kWidth, kHeight), wanted, blended, false), "") << contextKindName(GetParam());

    // Nothing changed: the next frame draws nothing.
    const uint64_t drawsAfterFirst = KGLOpenGLVertexBuffer::drawCallCount();
    EXPECT_EQ(manager->renderFrame(), 0);
    EXPECT_EQ(KGLOpenGLVertexBuffer::drawCallCount(), drawsAfterFirst);

    ASSERT_EQ(surface.context()->swapBuffers(), 0);
    glFinish();
    EXPECT_EQ(grabDifference(surface, wanted, blended, false), "") << "X grab, " << contextKindName(GetParam());
    manager->shutdown();
}

INSTANTIATE_TEST_SUITE_P(EachKind, KGLSceneDraw, kEveryContextKind, contextKindTestName);
