// Pointer shapes from the server's pointer updates: mask rows padded to 2 bytes, every mask
// length checked against the shape's size, large pointers up to 384 x 384, the cache, and the
// image the viewer shows.
#include "RDPPointer.h"
#include "RDPCache.h"
#include "RDPColor.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The core's pointer for a colour or new pointer update (hot spot 1, 1), masks copied.
std::unique_ptr<rdpPointer> colorPointer(uint32_t xorBpp, uint32_t width, uint32_t height,
                                         const std::vector<uint8_t>& xorMask, const std::vector<uint8_t>& andMask) {
    auto pointer = std::make_unique<rdpPointer>();
    pointer->xorBpp = xorBpp;
    pointer->xPos = 1;
    pointer->yPos = 1;
    pointer->width = width;
    pointer->height = height;
    pointer_set_xor_mask(pointer.get(), xorMask.empty() ? nullptr : xorMask.data(), uint32_t(xorMask.size()));
    pointer_set_and_mask(pointer.get(), andMask.empty() ? nullptr : andMask.data(), uint32_t(andMask.size()));
    return pointer;
}

// The core's pointer for a large pointer update.
std::unique_ptr<rdpPointer> largePointer(uint32_t xorBpp, uint32_t width, uint32_t height,
                                         const std::vector<uint8_t>& xorMask, const std::vector<uint8_t>& andMask,
                                         uint32_t hotSpotX = 0, uint32_t hotSpotY = 0) {
    POINTER_LARGE_UPDATE u = {};
    u.xorBpp = xorBpp;
    u.hotSpotX = hotSpotX;
    u.hotSpotY = hotSpotY;
    u.width = width;
    u.height = height;
    u.lengthXorMask = uint32_t(xorMask.size());
    u.lengthAndMask = uint32_t(andMask.size());
    u.xorMaskData = xorMask.data();
    u.andMaskData = andMask.empty() ? nullptr : andMask.data();
    return std::unique_ptr<rdpPointer>(RDPPointer::pointerOfLargeUpdate(u));
}

// Bytes of a mask row padded to 2 bytes, counted by hand.
uint32_t paddedRow(uint32_t width, uint32_t bpp) {
    const uint32_t bytes = (width * bpp + 7) / 8;
    return bytes + (bytes & 1);
}

}  // namespace

TEST(RDPPointerShape, MasksMustHoldEveryPaddedRow) {
    struct Case {
        uint32_t width, height, bpp;
    };
    const Case cases[] = {{1, 1, 1},  {7, 3, 1},  {9, 2, 1},    {17, 5, 1}, {3, 2, 24},  {5, 4, 24},
                          {1, 1, 16}, {3, 3, 15}, {32, 32, 32}, {3, 2, 8},  {96, 96, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bpp);
        const uint32_t xorLength = paddedRow(c.width, c.bpp == 15 ? 16 : c.bpp) * c.height;
        const uint32_t andLength = paddedRow(c.width, 1) * c.height;
        const std::vector<uint8_t> xorMask(xorLength, 0x11);
        const std::vector<uint8_t> andMask(andLength, 0x00);
        RDPPointerShape shape;
        ASSERT_TRUE(RDPPointer::shapeOfPointer(*colorPointer(c.bpp, c.width, c.height, xorMask, andMask), &shape));
        EXPECT_EQ(shape.xorMask.size(), xorLength);
        EXPECT_EQ(shape.andMask.size(), andLength);

        // One byte short of either mask: refused, the shape left empty.
        const std::vector<uint8_t> shortXor(xorLength - 1, 0x11);
        EXPECT_FALSE(RDPPointer::shapeOfPointer(*colorPointer(c.bpp, c.width, c.height, shortXor, andMask), &shape));
        EXPECT_EQ(shape.width, 0u);
        const std::vector<uint8_t> shortAnd(andLength - 1, 0x00);
        EXPECT_FALSE(RDPPointer::shapeOfPointer(*colorPointer(c.bpp, c.width, c.height, xorMask, shortAnd), &shape));
    }
}

TEST(RDPPointerShape, SizesAndDepthsOutsideTheUpdatesAreRefused) {
    RDPPointerShape shape;
    std::vector<uint8_t> big(paddedRow(97, 24) * 97, 0);
    std::vector<uint8_t> bigAnd(paddedRow(97, 1) * 97, 0);
    // The core's pointer does not say which update it came from: a colour pointer over 96 is
    // held to the large pointers' bound.
    EXPECT_TRUE(RDPPointer::shapeOfPointer(*colorPointer(24, 97, 97, big, bigAnd), &shape)) << "97 x 97";
    EXPECT_FALSE(RDPPointer::shapeOfPointer(*colorPointer(24, 0, 4, big, bigAnd), &shape)) << "empty";
    EXPECT_FALSE(RDPPointer::shapeOfPointer(*colorPointer(7, 4, 4, big, bigAnd), &shape)) << "depth 7";
    EXPECT_FALSE(RDPPointer::shapeOfPointer(*colorPointer(24, 4, 4, {}, bigAnd), &shape)) << "no XOR mask";

    // Large pointers: up to 384 x 384, one past is refused.
    const std::vector<uint8_t> largest(size_t(384) * 384 * 4, 0x80);
    const std::vector<uint8_t> largestAnd(size_t(paddedRow(384, 1)) * 384, 0);
    ASSERT_TRUE(RDPPointer::shapeOfPointer(*largePointer(32, 384, 384, largest, largestAnd), &shape));
    EXPECT_EQ(shape.width, 384u);
    const std::vector<uint8_t> tooLarge(size_t(385) * 385 * 4, 0);
    EXPECT_FALSE(RDPPointer::shapeOfPointer(*largePointer(32, 385, 385, tooLarge, {}), &shape));
    // A 32-bit shape may come without an AND mask.
    ASSERT_TRUE(RDPPointer::shapeOfPointer(*largePointer(32, 100, 2, largest, {}), &shape));
    EXPECT_TRUE(shape.andMask.empty());
    // A hot spot outside the shape is pulled inside it.
    ASSERT_TRUE(RDPPointer::shapeOfPointer(*largePointer(32, 10, 10, largest, {}, 40, 3), &shape));
    EXPECT_EQ(shape.hotSpotX, 9u);
    EXPECT_EQ(shape.hotSpotY, 3u);
}

TEST(RDPPointerImage, PaddedBottomUpRowsBecomeTheShownImage) {
    // 3 x 2 at 24 bits: XOR rows of 9 bytes padded to 10, bottom row first; AND rows of 1 byte
    // padded to 2. Bytes of a 24-bit pixel: red, green, blue.
    const std::vector<uint8_t> xorMask = {
        // bottom row: white (AND set: checkerboard), black (AND set: transparent), green
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xEE,
        // top row: red, blue, black (AND clear: opaque black)
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xEE};
    const std::vector<uint8_t> andMask = {0xC0, 0xEE, 0x00, 0xEE};
    RDPPointerShape shape;
    ASSERT_TRUE(RDPPointer::shapeOfPointer(*colorPointer(24, 3, 2, xorMask, andMask), &shape));
    KSmartPtr<KBitmap> image = RDPPointer::imageOfShape(shape, nullptr, KBitmapFormatBGRA32);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size().width, 3);
    ASSERT_EQ(image->size().height, 2);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = image->rowPointer(y) + x * 4;
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel(2, 0), 0xFF000000u);
    EXPECT_EQ(pixel(0, 1), 0xFF000000u) << "white under the AND mask: checkerboard at odd parity";
    EXPECT_EQ(pixel(1, 1), 0x00000000u) << "black under the AND mask: transparent";
    EXPECT_EQ(pixel(2, 1), 0xFF00FF00u);

    // The same shape in the other byte order.
    KSmartPtr<KBitmap> rgba = RDPPointer::imageOfShape(shape, nullptr, KBitmapFormatRGBA32);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->rowPointer(0)[0], 0xFF);
    EXPECT_EQ(rgba->rowPointer(0)[2], 0x00);
}

TEST(RDPPointerImage, LargeThirtyTwoBitShapeKeepsItsAlpha) {
    std::vector<uint8_t> xorMask(size_t(384) * 384 * 4, 0);
    // Source row 0 is the bottom row: its first pixel half-transparent blue.
    xorMask[0] = 0xFF;
    xorMask[3] = 0x80;
    RDPPointerShape shape;
    ASSERT_TRUE(RDPPointer::shapeOfPointer(*largePointer(32, 384, 384, xorMask, {}), &shape));
    KSmartPtr<KBitmap> image = RDPPointer::imageOfShape(shape, nullptr, KBitmapFormatBGRA32);
    ASSERT_TRUE(image);
    const uint8_t* p = image->rowPointer(383);
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(image->rowPointer(0)[3], 0x00);
}

TEST(RDPPointerCache, IndicesOutsideTheCacheAreRefused) {
    rdpSettings settings;
    settings.pointerCacheSize = 2;
    rdpPointerCache cache(&settings, nullptr);
    EXPECT_TRUE(cache.put(1, colorPointer(24, 1, 1, {0, 0, 0, 0}, {}).release()));
    EXPECT_FALSE(cache.put(2, colorPointer(24, 1, 1, {0, 0, 0, 0}, {}).release()));
    EXPECT_NE(cache.get(1), nullptr);
    EXPECT_EQ(cache.get(0), nullptr) << "never filled";
    EXPECT_EQ(cache.get(2), nullptr);
    EXPECT_EQ(cache.get(0xFFFFFFFFu), nullptr);
}
