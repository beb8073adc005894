// The rounded-rect label painted into its own bitmap, outside any scene: a filled rounded
// rectangle in the background colour with the text over it; the bitmap follows the frame.
#include "PrivateDisplay.h"

#include "VLGLRoundedRectLabel.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// Red, green, blue, alpha of a pixel of the label's bitmap (rows top first).
std::array<int, 4> pixelOf(KBitmap* bitmap, int64_t x, int64_t y) {
    bitmap->lock();
    const uint8_t* p = bitmap->rowPointer(y) + x * 4;
    std::array<int, 4> out{p[0], p[1], p[2], p[3]};
    if (bitmap->format() == KBitmapFormatBGRA32)
        std::swap(out[0], out[2]);
    bitmap->unlock();
    return out;
}

}  // namespace

TEST(VLGLRoundedRectLabel, PaintsARoundedRectangleWithItsTextIntoItsBitmap) {
    REQUIRE_DISPLAY();
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<VLGLRoundedRectLabel> label = kNew<VLGLRoundedRectLabel>();
    label->setDefaultsFromRenderManager(manager);
    EXPECT_EQ(label->cornerRadius, 10);
    label->setBackgroundColorNonatomic(KColor::colorWithRGBA(0, 0, 255, 255));
    label->setTextColorNonatomic(KColor::colorWithRGBA(255, 255, 255, 255));
    label->setFontNonatomic(KFont::boldSystemFontOfSize(20));
    label->setTextNonatomic(KString::stringWithUTF8String("OK"));
    label->setFrameAndBitmap(KRect{0, 0, 80, 40});
    KBitmap* bitmap = label->bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->size().width, 80);
    EXPECT_EQ(bitmap->size().height, 40);
    EXPECT_TRUE(label->needsRedrawNonatomic());
    label->drawIntoBitmap();
    EXPECT_FALSE(label->needsRedrawNonatomic());

    // Corners cut by the radius, the edges filled, the text white in the middle.
    EXPECT_EQ(pixelOf(bitmap, 0, 0)[3], 0);
    EXPECT_EQ(pixelOf(bitmap, 79, 39)[3], 0);
    EXPECT_EQ(pixelOf(bitmap, 40, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelOf(bitmap, 1, 20), (std::array<int, 4>{0, 0, 255, 255}));
    int white = 0;
    for (int64_t y = 0; y < 40; ++y)
        for (int64_t x = 0; x < 80; ++x)
            if (pixelOf(bitmap, x, y)[0] > 200 && pixelOf(bitmap, x, y)[2] > 200)
                ++white;
    EXPECT_GT(white, 20);

    // The same pixel size again raises nothing; a new size does.
    label->setFrameAndBitmap(KRect{5, 5, 80, 40});
    EXPECT_FALSE(label->needsRedrawNonatomic());
    label->setFrameAndBitmap(KRect{0, 0, 60, 30});
    EXPECT_TRUE(label->needsRedrawNonatomic());
    ASSERT_NE(label->bitmap(), nullptr);
    EXPECT_EQ(label->bitmap()->size().width, 60);
    label->drawIntoBitmap();

    // No width: the bitmap goes and drawing does nothing.
    label->setFrameAndBitmap(KRect{0, 0, 0, 30});
    EXPECT_EQ(label->bitmap(), nullptr);
    label->drawIntoBitmap();
    EXPECT_TRUE(label->needsRedrawNonatomic());
    manager->shutdown();
}
