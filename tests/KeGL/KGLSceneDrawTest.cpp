// A scene of solid, textured, blended and clipped rectangles drawn with each kind of context, read
// back with glReadPixels and grabbed from the X server, against the picture computed here.
#include "GLTestDisplay.h"
#include "GLTestDrawing.h"

#include "gl/KGLOpenGLCalls.h"
#include "imaging/KBitmap.h"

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
    KSmartPtr<KGLTexture> made = manager->createTexture(0);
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

INSTANTIATE_TEST_SUITE_P(EachKind, KGLSceneDraw, kEveryContextKind, contextKindTestName);
