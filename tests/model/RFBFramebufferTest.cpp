#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"
#include "scene/KGLDamageRegion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

uint32_t word32(RFBFramebuffer* fb, int64_t x, int64_t y) {
    uint32_t v;
    std::memcpy(&v, fb->bitmap()->rowPointer(y) + 4 * x, 4);
    return v;
}

uint16_t word16(RFBFramebuffer* fb, int64_t x, int64_t y) {
    const uint8_t* p = fb->bitmap()->rowPointer(y) + 2 * x;
    return uint16_t(p[0] | p[1] << 8);
}

KSmartPtr<RFBFramebuffer> framebuffer(int32_t format, int64_t w, int64_t h) {
    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(0);
    fb->setInternalFormat(format);
    EXPECT_EQ(0, fb->setPhysicalSize(w, h));
    return fb;
}

TEST(RFBFramebuffer, FormatChangesKeepThePictureAndTheSize) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 4, 3);
    fb->fillRectWithColor(0xFF0000FF, 0, 0, 4, 3);  // red
    fb->fillRectWithColor(0xFFFF0000, 2, 1, 2, 2);  // blue
    KBitmap* before = fb->bitmap();
    fb->setInternalFormat(KBitmapFormatRGBA32);
    EXPECT_EQ(before, fb->bitmap()) << "the same format keeps the bitmap";

    fb->setInternalFormat(KBitmapFormatRGB565);
    EXPECT_EQ(KBitmapFormatRGB565, fb->internalFormat());
    EXPECT_EQ(4, fb->size().width);
    EXPECT_EQ(3, fb->size().height);
    EXPECT_EQ(0xF800, word16(fb, 0, 0));
    EXPECT_EQ(0x001F, word16(fb, 3, 2));
}

TEST(RFBFramebuffer, AFormatBeforeASizeGivesAnEmptyBitmapThatTheSizeFills) {
    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(0);
    fb->setInternalFormat(KBitmapFormatRGB565);
    ASSERT_NE(nullptr, fb->bitmap());
    EXPECT_EQ(0, fb->size().width);
    EXPECT_EQ(0, fb->setPhysicalSize(10, 5));
    EXPECT_NE(nullptr, fb->bitmap()->pixels());
    EXPECT_EQ(10, fb->size().width);

    // A size stored before the format sizes the bitmap the format brings.
    KSmartPtr<RFBFramebuffer> early = kNew<RFBFramebuffer>(0);
    EXPECT_EQ(0, early->setPhysicalSize(7, 2));
    early->setInternalFormat(KBitmapFormatRGBA32);
    EXPECT_EQ(7, early->size().width);
    EXPECT_EQ(2, early->size().height);
}

TEST(RFBFramebuffer, AFixedFormatKeepsTheOwnersBitmap) {
    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(2);
    KSmartPtr<KBitmap> own = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    own->resize(3, 3);
    fb->setBitmap(own);
    fb->setInternalFormat(KBitmapFormatRGB565);
    EXPECT_EQ(own.get(), fb->bitmap());
    EXPECT_EQ(KBitmapFormatBGRA32, fb->internalFormat());
}

TEST(RFBFramebuffer, DirtyRectanglesGrowAndAreCutAtTheEdges) {
    struct Case {
        KIntRect first, second, want;
    } cases[] = {
        {{-5, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 10, 10}},
        {{90, 10, 20, 5}, {0, 0, 0, 0}, {90, 10, 10, 5}},
        {{0, 0, 2, 2}, {10, 20, 5, 5}, {0, 0, 15, 25}},
        {{0, 45, 10, 10}, {0, 0, 0, 0}, {0, 45, 10, 5}},
    };
    for (const Case& c : cases) {
        KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 100, 50);
        fb->addDirtyRect(c.first);
        if (c.second.width)
            fb->addDirtyRect(c.second);
        KIntRect r = fb->dirtyRect();
        EXPECT_EQ(c.want.x, r.x);
        EXPECT_EQ(c.want.y, r.y);
        EXPECT_EQ(c.want.width, r.width);
        EXPECT_EQ(c.want.height, r.height);
        fb->clearDirtyRect();
        EXPECT_EQ(0, fb->dirtyRect().width);
    }
}

// The writer waits before its next update only for a reader that found the last one in progress
// and has not taken it yet: at once without such a reader, until the reader takes it, or for the
// bound when it never does.
TEST(RFBFramebuffer, TheNextUpdateWaitsOnlyForAReaderThatWantedTheLast) {
    using Clock = std::chrono::steady_clock;
    const auto waited = [](RFBFramebuffer* fb, double bound) {
        const Clock::time_point start = Clock::now();
        fb->waitForWaitingReader(bound);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 100, 50);
    fb->addDirtyRect(KIntRect{0, 0, 10, 10});
    fb->noteReaderWaiting();
    // Half the 5 s bound: only a wait for the bound takes longer.
    EXPECT_LT(waited(fb.get(), 5), 2.5);  // no complete picture yet: nothing to take
    fb->setComplete(true);
    EXPECT_LT(waited(fb.get(), 5), 2.5);  // nobody waits
    fb->noteReaderWaiting();
    EXPECT_GE(waited(fb.get(), 0.2), 0.15);  // the reader never takes it
    EXPECT_LT(waited(fb.get(), 5), 2.5);     // the wish was used up
    fb->noteReaderWaiting();
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fb->clearDirtyRect();
    });
    EXPECT_LT(waited(fb.get(), 5), 2.5);
    reader.join();
    // Nothing left to take: no wait.
    fb->noteReaderWaiting();
    EXPECT_LT(waited(fb.get(), 5), 2.5);
}

TEST(RFBFramebuffer, SixteenBitPixelsAreCopiedOrWidened) {
    const uint16_t words[2] = {0xFFFF, 0x1234};
    KSmartPtr<RFBFramebuffer> fb16 = framebuffer(KBitmapFormatRGB565, 2, 1);
    ASSERT_EQ(0, fb16->putPixels16(words, 0, 0, 2, 1));
    EXPECT_EQ(0xFFFF, word16(fb16, 0, 0));
    EXPECT_EQ(0x1234, word16(fb16, 1, 0));

    KSmartPtr<RFBFramebuffer> fb32 = framebuffer(KBitmapFormatRGBA32, 2, 1);
    ASSERT_EQ(0, fb32->putPixels16(words, 0, 0, 2, 1));
    EXPECT_EQ(0xFFFFFFFFu, word32(fb32, 0, 0));
}

TEST(RFBFramebuffer, MonochromeBitsPaintBothColours) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 10, 1);
    fb->fillRectWithPixel(0x12345678, 0, 0, 10, 1);
    const uint8_t bits[2] = {0x80, 0x40};  // pixels 0 and 9 set
    ASSERT_EQ(0, fb->putMonochromeBits(bits, 0, 0, 10, 1));
    EXPECT_EQ(0xFFFFFFFFu, word32(fb, 0, 0));
    EXPECT_EQ(0xFF000000u, word32(fb, 1, 0));
    EXPECT_EQ(0xFFFFFFFFu, word32(fb, 9, 0));
}

TEST(RFBFramebuffer, GreyLevelsAndBGR233Bytes) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 2, 1);
    const uint8_t grey = 0xF1;
    ASSERT_EQ(0, fb->putGray4Bits(&grey, 0, 0, 2, 1));
    EXPECT_EQ(0xFFFFFFFFu, word32(fb, 0, 0)) << "grey 15 is white";
    EXPECT_EQ(0xFF111111u, word32(fb, 1, 0));

    KSmartPtr<RFBFramebuffer> fb565 = framebuffer(KBitmapFormatRGB565, 1, 1);
    const uint8_t bgr233 = 0xFF;
    ASSERT_EQ(0, fb565->putPixels8(&bgr233, 0, 0, 1, 1));
    EXPECT_EQ(uint16_t(0xFFFF), word16(fb565, 0, 0)) << "BGR233 white is white";
}

TEST(RFBFramebuffer, PutsOutsideTheBitmapAreRefused) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 4, 4);
    fb->fillRectWithPixel(7, 0, 0, 4, 4);
    const uint32_t pixels[4] = {1, 2, 3, 4};
    EXPECT_LT(fb->putPixels32(pixels, 3, 3, 2, 2), 0);
    EXPECT_EQ(7u, word32(fb, 3, 3));
}

TEST(RFBFramebuffer, BlockCopiesNeedNonNegativeCoordinates) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 16, 16);
    fb->fillRectWithPixel(1, 0, 0, 16, 16);
    fb->fillRectWithPixel(2, 0, 0, 8, 8);
    fb->copyBlockFromAbove8x8(0, 4);
    EXPECT_EQ(1u, word32(fb, 0, 8)) << "y below 8 copies nothing";
    EXPECT_EQ(1u, word32(fb, 0, 11));
    fb->copyBlockFromAbove8x8(0, 8);
    EXPECT_EQ(2u, word32(fb, 7, 15));
    fb->copyBlock8x8(0, 0, 8, 0);
    EXPECT_EQ(2u, word32(fb, 15, 7));
    fb->copyBlock8x8(0, 0, 0x8000, 0);
    EXPECT_EQ(1u, word32(fb, 8, 8));
}

}  // namespace

namespace {

// What a reader that applies the moves holds: a copy of the bitmap as it last read it.
std::vector<uint32_t> pixelsOf(RFBFramebuffer* fb) {
    const KIntSize size = fb->size();
    std::vector<uint32_t> pixels(size_t(size.width * size.height));
    for (int64_t y = 0; y < size.height; ++y)
        std::memcpy(&pixels[size_t(y * size.width)], fb->bitmap()->rowPointer(y), size_t(4 * size.width));
    return pixels;
}

// Applies the frame buffer's moves in order to the reader's copy, then reads the painted region
// again, as a texture or a window that moves its pixels does.
void readLikeAMovingReader(RFBFramebuffer* fb, std::vector<uint32_t>& held) {
    const int64_t width = fb->size().width;
    for (const RFBFramebufferMove& move : fb->moves()) {
        std::vector<uint32_t> block;
        for (int64_t y = 0; y < move.source.height; ++y)
            for (int64_t x = 0; x < move.source.width; ++x)
                block.push_back(held[size_t((move.source.y + y) * width + move.source.x + x)]);
        size_t i = 0;
        for (int64_t y = 0; y < move.source.height; ++y)
            for (int64_t x = 0; x < move.source.width; ++x)
                held[size_t((move.destination.y + y) * width + move.destination.x + x)] = block[i++];
    }
    const std::vector<uint32_t> now = pixelsOf(fb);
    for (const KIntRect& rect : fb->paintedRects())
        for (int64_t y = rect.y; y < rect.y + rect.height; ++y)
            for (int64_t x = rect.x; x < rect.x + rect.width; ++x)
                held[size_t(y * width + x)] = now[size_t(y * width + x)];
    fb->clearDirtyRect();
}

}  // namespace

// A reader that moves what it holds as the frame buffer moved its pixels, then reads the painted
// region, ends up with the bitmap's pixels, whatever order paints and moves came in.
TEST(RFBFramebuffer, MovesAndThePaintedRegionBringAMovingReaderToTheBitmap) {
    struct Case {
        const char* name;
        // Paints are moves with a negative source x: a fill of the destination.
        std::vector<RFBFramebufferMove> steps;
    };
    const KIntRect fill{-1, 0, 0, 0};
    const Case cases[] = {
        {"a scroll up, then the new line", {{{0, 2, 16, 10}, {0, 0, 16, 10}}, {fill, {0, 10, 16, 2}}}},
        {"a paint, then a scroll that moves it", {{fill, {2, 8, 4, 2}}, {{0, 2, 16, 10}, {0, 0, 16, 10}}}},
        {"a scroll down over itself", {{fill, {0, 0, 16, 3}}, {{0, 0, 16, 9}, {0, 3, 16, 9}}}},
        {"two scrolls with a paint between",
         {{{0, 1, 16, 11}, {0, 0, 16, 11}}, {fill, {0, 11, 16, 1}}, {{0, 1, 16, 11}, {0, 0, 16, 11}}}},
        {"a sideways move onto a painted block", {{fill, {9, 4, 3, 3}}, {{1, 1, 6, 6}, {7, 3, 6, 6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 16, 12);
        for (int64_t y = 0; y < 12; ++y)
            for (int64_t x = 0; x < 16; ++x)
                fb->fillRectWithPixel(uint32_t(0xFF000000u | (y << 8) | x), x, y, 1, 1);
        std::vector<uint32_t> held = pixelsOf(fb);
        fb->clearDirtyRect();
        uint32_t colour = 0xFF0000F0u;
        for (const RFBFramebufferMove& step : c.steps) {
            if (step.source.x < 0) {
                const KIntRect& r = step.destination;
                fb->fillRectWithPixel(colour++, r.x, r.y, r.width, r.height);
                fb->addDirtyRect(r);
                continue;
            }
            fb->copyRect(step.destination.x, step.destination.y, step.source);
            fb->addMovedRect(step.destination);
        }
        // Readers that apply no moves still see every destination changed.
        for (const RFBFramebufferMove& step : c.steps) {
            bool covered = false;
            for (const KIntRect& rect : fb->dirtyRects())
                covered = covered || kglDamageContains(rect, step.destination);
            EXPECT_TRUE(covered);
        }
        readLikeAMovingReader(fb, held);
        EXPECT_EQ(held, pixelsOf(fb));
    }
}

TEST(RFBFramebuffer, AMoveIsNotPaintedAndTooManyMovesBecomePaint) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 20, 20);
    fb->copyRect(0, 0, KIntRect{0, 1, 20, 19});
    fb->addMovedRect(KIntRect{0, 0, 20, 19});
    ASSERT_EQ(fb->moves().size(), 1u);
    EXPECT_EQ(fb->moves()[0].destination, (KIntRect{0, 0, 20, 19}));
    EXPECT_TRUE(fb->paintedRects().empty());
    EXPECT_EQ(fb->dirtyRect(), (KIntRect{0, 0, 20, 19}));
    // A destination reported that is not the last move's is paint.
    fb->addMovedRect(KIntRect{3, 3, 2, 2});
    EXPECT_EQ(fb->paintedRects(), (std::vector<KIntRect>{{3, 3, 2, 2}}));
    fb->clearDirtyRect();
    EXPECT_TRUE(fb->moves().empty());

    std::vector<uint32_t> held = pixelsOf(fb);
    for (size_t i = 0; i < RFBFramebuffer::kMaxMoves + 3; ++i) {
        fb->fillRectWithPixel(uint32_t(0xFF000000u + i), 0, 19, 20, 1);
        fb->addDirtyRect(KIntRect{0, 19, 20, 1});
        fb->copyRect(0, 0, KIntRect{0, 1, 20, 19});
        fb->addMovedRect(KIntRect{0, 0, 20, 19});
    }
    EXPECT_LE(fb->moves().size(), RFBFramebuffer::kMaxMoves);
    readLikeAMovingReader(fb, held);
    EXPECT_EQ(held, pixelsOf(fb));
}

// A server scrolls a terminal as a few copies a scroll (the screen split around its pointer), and
// at a few hundred lines a second several scrolls arrive between two frames: all stay moves.
TEST(RFBFramebuffer, AFrameOfScrollsAroundThePointerStaysMoves) {
    KSmartPtr<RFBFramebuffer> fb = framebuffer(KBitmapFormatRGBA32, 40, 40);
    std::vector<uint32_t> held = pixelsOf(fb);
    const size_t scrolls = 10;
    for (size_t i = 0; i < scrolls; ++i) {
        // Above the pointer's rows, beside it on both sides, below it.
        const KIntRect pieces[] = {{0, 1, 40, 19}, {0, 20, 18, 4}, {22, 20, 18, 4}, {0, 24, 40, 16}};
        for (const KIntRect& piece : pieces) {
            fb->copyRect(piece.x, piece.y - 1, piece);
            fb->addMovedRect(KIntRect{piece.x, piece.y - 1, piece.width, piece.height});
        }
        fb->fillRectWithPixel(uint32_t(0xFF000000u + i), 0, 39, 40, 1);
        fb->addDirtyRect(KIntRect{0, 39, 40, 1});
    }
    EXPECT_EQ(fb->moves().size(), 4 * scrolls);
    // What is painted is the new lines and the pointer's column, not the scrolled screen.
    EXPECT_LE(kglDamageTotalArea(fb->paintedRects()), int64_t(40 * 40 / 2));
    readLikeAMovingReader(fb, held);
    EXPECT_EQ(held, pixelsOf(fb));
}
