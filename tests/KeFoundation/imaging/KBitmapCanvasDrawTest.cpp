// Drawing bitmaps into bitmaps: conversion, clipping at the edges, bilinear scaling, the
// stretch around a region, blending, and the forwarding of vector drawing.
#include "../KBitmapTestImage.h"
#include "core/KString.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KBitmapGeneric.h"
#include "imaging/KBitmapPlatform.h"
#include "imaging/KColor.h"

#include "core/KAttributedString.h"
#include "imaging/KFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The tests here treat 1 and 3 as 16-bit formats and 0 and 2 as formats of four bytes per pixel.
const int32_t kFormats[] = {0, 1, 2, 3};

// ---- Unscaled.

TEST(KBitmapCanvasDraw, AtPointConvertsEveryPairAndClipsAtTheEdges) {
    std::mt19937 rng(11);
    for (int32_t from : kFormats)
        for (int32_t to : kFormats)
            for (int round = 0; round < 40; ++round) {
                // makeBitmap fills a RefImage beside each bitmap. The test applies the expected
                // drawing to that model by hand and then compares the whole target with it, so
                // stray writes outside the drawn area are found too.
                RefImage src, dst;
                int64_t sw = 1 + rng() % 12, sh = 1 + rng() % 9;
                KSmartPtr<KBitmap> source = makeBitmap(from, sw, sh, rng, src);
                KSmartPtr<KBitmap> target = makeBitmap(to, 20, 15, rng, dst);
                bool flipped = rng() & 1;
                source->setFlipped(flipped);
                // x runs from -8 to 21 and y from -6 to 17 on a 20 by 15 target, so the source may
                // hang over an edge or miss the target altogether. The result is KResultOK in
                // those rounds as well.
                int64_t x = int64_t(rng() % 30) - 8, y = int64_t(rng() % 24) - 6;
                KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(target);
                EXPECT_EQ(canvas->drawBitmapAtPoint(source, x, y), KResultOK);
                for (int64_t i = 0; i < sh; ++i)
                    for (int64_t j = 0; j < sw; ++j) {
                        // A flipped source is drawn bottom up: with y = 2 and sh = 3 its row 0
                        // lands on row 4 and its row 2 on row 2.
                        int64_t dx = x + j, dy = flipped ? y + sh - 1 - i : y + i;
                        if (dx < 0 || dy < 0 || dx >= 20 || dy >= 15)
                            continue;
                        // Between two 16-bit formats the word is copied as it is, even from format
                        // 1 to 3, so the bits are not rearranged. The other pairs go through the
                        // pixel's colour value.
                        if (bppOf(from) == 2 && bppOf(to) == 2)
                            dst.setRaw(dx, dy, src.raw(j, i));
                        else
                            dst.put(dx, dy, src.get(j, i));
                    }
                ASSERT_EQ(differenceFrom(target, dst), "")
                    << nameOf(from) << " -> " << nameOf(to) << " at " << x << "," << y << (flipped ? " flipped" : "");
            }
}

TEST(KBitmapCanvasDraw, FlippedSourceEndsWithItsFirstRowAtTheBottom) {
    uint32_t rows[3] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u};
    // One pixel wide and three high, with 4 bytes per row and the flipped flag set, so each row is
    // a single colour that is easy to follow.
    KSmartPtr<KBitmap> source = KBitmap::bitmapWithPixels(0, 1, 3, 4, true, rows, false);
    KSmartPtr<KBitmap> target = KBitmap::bitmapWithFormat(0);
    ASSERT_EQ(target->resize(1, 3), KResultOK);
    ASSERT_EQ(KBitmapCanvas::canvasWithBitmap(target)->drawBitmapAtPoint(source, 0, 0), KResultOK);
    uint32_t bottom;
    // Row 2 is the last row of the target. memcpy reads the pixel without assuming how the row
    // pointer is aligned.
    std::memcpy(&bottom, target->rowPointer(2), 4);
    EXPECT_EQ(bottom, rows[0]);
}

TEST(KBitmapCanvasDraw, InRectOfEqualSizeConvertsAndOfOtherFormatsDoesNotScale) {
    std::mt19937 rng(12);
    RefImage src, dst;
    KSmartPtr<KBitmap> source = makeBitmap(3, 10, 8, rng, src);
    KSmartPtr<KBitmap> target = makeBitmap(0, 12, 12, rng, dst);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(target);
    // An area of 4 by 4 drawn to 8 by 8 would need scaling, which works only between equal
    // formats; here format 3 meets format 0. The comparison after it makes sure the refusal came
    // before any pixel was written.
    EXPECT_EQ(canvas->drawBitmapInRect(source, KIntRect{2, 3, 4, 4}, KIntRect{7, 1, 8, 8}), KResultNotImplemented);
    ASSERT_EQ(differenceFrom(target, dst), "");
    // The same pair of formats is accepted once both areas are 4 by 5, since this is a conversion
    // without scaling.
    EXPECT_EQ(canvas->drawBitmapInRect(source, KIntRect{2, 3, 4, 5}, KIntRect{7, 1, 4, 5}), KResultOK);
    for (int64_t i = 0; i < 5; ++i)
        for (int64_t j = 0; j < 4; ++j)
            dst.put(7 + j, 1 + i, src.get(2 + j, 3 + i));
    EXPECT_EQ(differenceFrom(target, dst), "");
    // A source area reaching outside the source bitmap is refused.
    EXPECT_EQ(canvas->drawBitmapInRect(source, KIntRect{8, 3, 4, 5}, KIntRect{0, 0, 4, 5}), KResultInvalidArguments);
    EXPECT_EQ(differenceFrom(target, dst), "");
}

// ---- Bilinear scaling, written out from its definition.

void expandRef(int32_t f, const uint8_t* p, uint32_t* c) {
    // 16-bit pixels are put together low byte first, independent of the machine running the test.
    // For the four-byte formats the value is not used.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    if (f == 3) {
        uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        // Format 3 has 5, 6 and 5 bits. The top bits are repeated at the bottom so that full
        // intensity stays full: 31 becomes 248 | 7 = 255.
        c[0] = r << 3 | r >> 2, c[1] = g << 2 | g >> 4, c[2] = b << 3 | b >> 2;
    } else if (f == 1) {
        // Format 1 has 5 bits per channel and is only shifted, so its brightest value is 248 and
        // not 255. Repeating the bits as for format 3 would change the blended results.
        c[0] = ((v >> 10) & 31) << 3, c[1] = ((v >> 5) & 31) << 3, c[2] = (v & 31) << 3;
    } else {
        for (int i = 0; i < 4; ++i)
            c[i] = p[i];
    }
}

void packRef(int32_t f, const uint32_t* c, uint8_t* p) {
    // Extra low bits are cut off, not rounded. A pixel that is expanded and packed again unchanged
    // gives back its old value, because expansion keeps the original bits at the top.
    uint32_t v =
        f == 3 ? (c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3 : (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
    if (f == 1 || f == 3)
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
    else
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(c[i]);
}

// Blends two pixels channel by channel, with w as the share of b in 65536ths. The shift truncates:
// channels 0 and 255 at w = 32768 give 127, not 128. With w = 0 the result is a exactly.
void lerpRef(int32_t f, const uint8_t* a, const uint8_t* b, int64_t w, uint8_t* out) {
    uint32_t ca[4], cb[4], c[4] = {0, 0, 0, 0};
    expandRef(f, a, ca);
    expandRef(f, b, cb);
    // expandRef sets three channels for the 16-bit formats and leaves the fourth unset, so the
    // loop must not read it there.
    for (int i = 0; i < (bppOf(f) == 4 ? 4 : 3); ++i)
        c[i] = uint32_t((int64_t(ca[i]) * (65536 - w) + int64_t(cb[i]) * w) >> 16);
    packRef(f, c, out);
}

// Works out each target pixel separately from the definition and stores it in the model. Columns
// use a position with 16 fraction bits and rows one with 8. The first and last target pixels are
// meant to meet the ends of the source area, hence the divisions by size minus one, with a guard
// for a size of 1.
void scaleRef(RefImage& src, KIntRect s, RefImage& dst, KIntRect d) {
    int32_t f = src.format;
    int64_t n = src.bpp();
    // The step is truncated once and then multiplied, so the error grows across the row. Going
    // from 3 columns to 4 gives 131072 / 3 = 43690, and three steps reach 131070, just short of
    // column 2.
    int64_t xStep = d.width > 1 ? (s.width - 1) * 65536 / (d.width - 1) : 0;
    for (int64_t j = 0; j < d.height; ++j) {
        // Rows multiply before dividing, so there is no growing error and the last row is met
        // exactly. For 2 rows to 3, row 1 is at 256 * 1 / 2 = 128, halfway between the source
        // rows.
        int64_t pos = s.y * 256 + (d.height > 1 ? (s.height - 1) * 256 * j / (d.height - 1) : 0);
        // The 8 fraction bits are moved up to the 65536 scale that lerpRef expects, so 128 becomes
        // 32768.
        int64_t r = pos >> 8, fy = (pos & 255) << 8;
        for (int64_t k = 0; k < d.width; ++k) {
            bool last = k == d.width - 1;
            int64_t p = last ? xStep * (d.width - 1) : k * xStep;
            // The last column drops its fraction and takes one source column as it stands. In the
            // 3 to 4 example 131070 >> 16 is 1, so it shows column 1 of the area, not column 2.
            int64_t l = s.x + (p >> 16), fx = last ? 0 : p & 0xffff;
            // The clamp is against the width of the bitmap, not of the source area. It takes
            // effect when l is the bitmap's last column, and there fx is 0, so the repeated
            // neighbour has no weight.
            int64_t rc = std::min(l + 1, src.width - 1);
            uint8_t top[4], bottom[4], out[4];
            // In the last row of the bitmap there is no row below to read, so that row is filtered
            // horizontally alone.
            if (r + 1 < src.height) {
                lerpRef(f, src.at(l, r), src.at(rc, r), fx, top);
                lerpRef(f, src.at(l, r + 1), src.at(rc, r + 1), fx, bottom);
                if (last) {  // the last column is not filtered horizontally
                    std::memcpy(top, src.at(l, r), size_t(n));
                    std::memcpy(bottom, src.at(l, r + 1), size_t(n));
                }
                // The two rows are already packed into the pixel format here, so the 16-bit
                // formats lose low bits once per direction. Blending all four pixels in one step
                // could give different values.
                lerpRef(f, top, bottom, fy, out);
            } else if (last) {
                std::memcpy(out, src.at(l, r), size_t(n));
            } else {
                lerpRef(f, src.at(l, r), src.at(rc, r), fx, out);
            }
            std::memcpy(dst.at(d.x + k, d.y + j), out, size_t(n));
        }
    }
}

TEST(KBitmapCanvasScale, MatchesTheDefinitionInEveryFormat) {
    std::mt19937 rng(13);
    for (int32_t format : kFormats)
        for (int round = 0; round < 60; ++round) {
            RefImage src, dst;
            KSmartPtr<KBitmap> source = makeBitmap(format, 16, 12, rng, src);
            KSmartPtr<KBitmap> target = makeBitmap(format, 40, 30, rng, dst);
            // Width and height are drawn from what is left beyond the corner, so both areas lie
            // inside their bitmaps and are at least 1 by 1.
            KIntRect s{int64_t(rng() % 8), int64_t(rng() % 6), 0, 0};
            s.width = 1 + int64_t(rng() % (16 - s.x));
            s.height = 1 + int64_t(rng() % (12 - s.y));
            KIntRect d{int64_t(rng() % 10), int64_t(rng() % 10), 0, 0};
            d.width = 1 + int64_t(rng() % (40 - d.x));
            d.height = 1 + int64_t(rng() % (30 - d.y));
            // Equal sizes are the unscaled case tested above. The width is moved by one to keep
            // the round on scaling: up where there is room, otherwise down, as raising it and then
            // taking 2 away leaves it one smaller.
            if (d.width == s.width && d.height == s.height)
                ++d.width > 40 - d.x ? d.width -= 2 : 0;
            if (d.width == s.width && d.height == s.height)
                continue;
            KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(target);
            ASSERT_EQ(canvas->drawBitmapInRect(source, s, d), KResultOK);
            // The model scales from the same source pixels, and the rest of the target must keep
            // its random contents for the comparison to pass.
            scaleRef(src, s, dst, d);
            ASSERT_EQ(differenceFrom(target, dst), "")
                << nameOf(format) << " " << s.x << "," << s.y << " " << s.width << "x" << s.height << " -> " << d.x
                << "," << d.y << " " << d.width << "x" << d.height;
        }
}

TEST(KBitmapCanvasScale, TwoPixelsToThreeTruncate) {
    // The pixels differ in their second byte alone. The step is 65536 / 2 = 32768, so the middle
    // pixel gets 255 / 2 cut to 0x7f, while the equal first bytes stay at 0xff.
    uint32_t row[2] = {0x000000ffu, 0x0000ffffu};
    KSmartPtr<KBitmap> source = KBitmap::bitmapWithPixels(0, 2, 1, 8, false, row, false);
    KSmartPtr<KBitmap> target = KBitmap::bitmapWithFormat(0);
    ASSERT_EQ(target->resize(3, 1), KResultOK);
    ASSERT_EQ(
        KBitmapCanvas::canvasWithBitmap(target)->drawBitmapInRect(source, KIntRect{0, 0, 2, 1}, KIntRect{0, 0, 3, 1}),
        KResultOK);
    uint32_t out[3];
    std::memcpy(out, target->rowPointer(0), 12);
    EXPECT_EQ(out[0], 0x000000ffu);
    EXPECT_EQ(out[1], 0x00007fffu);
    EXPECT_EQ(out[2], 0x0000ffffu);
}

// 2159 x 256 x 3999 does not fit 32 bits: the 4K-height source must still land row for row.
TEST(KBitmapCanvasScale, TallSourcesScaleWithoutOverflow) {
    // For the last row the product is 2,210,263,296, above the signed 32-bit limit of
    // 2,147,483,647. Heights much smaller than these would not reach it.
    const int64_t sh = 2160, dh = 4000;
    KSmartPtr<KBitmap> source = KBitmap::bitmapWithFormat(0);
    ASSERT_EQ(source->resize(2, sh), KResultOK);
    for (int64_t i = 0; i < sh; ++i) {
        // Each source row carries its own number: the low part in byte 0 and the high part in byte
        // 1, with byte 3 at 0xff. Row 2159 is 8 * 256 + 111, so its bytes are 0x6f and 0x08.
        uint32_t v = uint32_t(i & 0xff) | uint32_t(i >> 8) << 8 | 0xff000000u;
        std::memcpy(source->rowPointer(i), &v, 4);
        // Both pixels of a row are the same, so horizontal blending changes nothing and the result
        // depends on the row position alone.
        std::memcpy(source->rowPointer(i) + 4, &v, 4);
    }
    KSmartPtr<KBitmap> target = KBitmap::bitmapWithFormat(0);
    ASSERT_EQ(target->resize(3, dh), KResultOK);
    // Cleared first, so a target row that was left out shows up as a zero in byte 3.
    std::memset(target->pixels(), 0, size_t(target->bufferLength()));
    ASSERT_EQ(
        KBitmapCanvas::canvasWithBitmap(target)->drawBitmapInRect(source, KIntRect{0, 0, 2, sh}, KIntRect{0, 0, 3, dh}),
        KResultOK);
    for (int64_t j = 0; j < dh; ++j) {
        // The same row formula as in scaleRef, in 64 bits. For j = 2000 it gives 276421 >> 8 =
        // 1079, whose high byte is 4.
        int64_t row = (sh - 1) * 256 * j / (dh - 1) >> 8;
        uint8_t* p = target->rowPointer(j);
        // The high byte of the row number changes between rows only when it does in the
        // source, and blending a row with the next never moves it by more than one.
        EXPECT_NEAR(double(p[1]), double(row >> 8), 1.0) << "row " << j;
        ASSERT_EQ(p[3], 0xff) << "row " << j;
    }
    // Offset 8 is the third pixel, the last column, where nothing is blended horizontally. The
    // last row falls exactly on source row 2159, so the value must match in full.
    uint32_t last;
    std::memcpy(&last, target->rowPointer(dh - 1) + 8, 4);
    EXPECT_EQ(last, uint32_t((sh - 1) & 0xff) | uint32_t((sh - 1) >> 8) << 8 | 0xff000000u);
}

TEST(KBitmapCanvasScale, RefusesAreasOutsideEitherBitmap) {
    std::mt19937 rng(14);
    RefImage src, dst;
    KSmartPtr<KBitmap> source = makeBitmap(0, 10, 10, rng, src);
    KSmartPtr<KBitmap> target = makeBitmap(0, 20, 20, rng, dst);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(target);
    // Pairs of source and target area. The first reaches 5 + 6 = 11 in a bitmap 10 wide and the
    // second 15 + 10 = 25 in one 20 wide. Then come negative corners on both sides, an empty
    // source width, and a huge target width that must be refused by the bounds check.
    KIntRect bad[][2] = {{{5, 0, 6, 5}, {0, 0, 10, 10}}, {{0, 0, 5, 5}, {15, 0, 10, 10}},
                         {{-1, 0, 5, 5}, {0, 0, 9, 9}},  {{0, 0, 5, 5}, {0, -1, 9, 9}},
                         {{0, 0, 0, 5}, {0, 0, 9, 9}},   {{0, 0, 5, 5}, {0, 0, INT64_MAX, 9}}};
    for (auto& c : bad)
        EXPECT_EQ(canvas->drawBitmapInRect(source, c[0], c[1]), KResultInvalidArguments);
    // Compared once after all the refusals, so a single pixel written by one of them would show.
    EXPECT_EQ(differenceFrom(target, dst), "");
}

// ---- Stretching.

TEST(KBitmapCanvasStretch, RepeatsTheCentrePixel) {
    std::mt19937 rng(15);
    RefImage src, dst;
    KSmartPtr<KBitmap> source = makeBitmap(0, 20, 20, rng, src);
    KSmartPtr<KBitmap> target = makeBitmap(0, 100, 40, rng, dst);
    // The zero-sized region at 0.5, 0.5 picks pixel 10 of 20 in both directions, and that column
    // and row are repeated to fill the larger target.
    KBitmapCanvas::canvasWithBitmap(target)->drawBitmapStretched(source, KRect{0.5, 0.5, 0, 0});
    // Columns 0 to 9 are copied, 10 to 89 repeat column 10, and 90 to 98 take 11 to 19. For 99 the
    // sum would be 20, past the last source column, so -1 marks a pixel that keeps its old
    // contents.
    auto column = [](int64_t c) { return c < 10 ? c : c < 90 ? 10 : c < 99 ? c - 79 : -1; };
    // Rows 10 to 30 repeat row 10, and 31 to 39 take 11 to 19, so unlike the columns the last
    // target row is drawn.
    auto row = [](int64_t r) { return r < 10 ? r : r <= 30 ? 10 : r - 20; };
    for (int64_t y = 0; y < 40; ++y)
        for (int64_t x = 0; x < 100; ++x)
            if (column(x) >= 0)
                dst.setRaw(x, y, src.raw(column(x), row(y)));
    EXPECT_EQ(differenceFrom(target, dst), "");

    // A 16-bit source into a 32-bit canvas: two bytes each, the last byte made opaque.
    RefImage small, wide;
    KSmartPtr<KBitmap> s16 = makeBitmap(3, 4, 4, rng, small);
    KSmartPtr<KBitmap> t32 = makeBitmap(0, 4, 4, rng, wide);
    KBitmapCanvas::canvasWithBitmap(t32)->drawBitmapStretched(s16, KRect{0.5, 0.5, 0, 0});
    // No room for the middle: the columns after it follow on (the last one is past the
    // source), and row 2 is both the first and the last middle row.
    for (int64_t y = 0; y < 4; ++y)
        for (int64_t x = 0; x < 3; ++x) {
            // Target columns 0, 1 and 2 take source columns 0, 1 and 3. The two bytes are copied
            // unconverted, byte 2 keeps what the target had, and column 3 is not drawn.
            std::memcpy(wide.at(x, y), small.at(x < 2 ? x : 3, y), 2);
            wide.at(x, y)[3] = 255;
        }
    EXPECT_EQ(differenceFrom(t32, wide), "");
}

// ---- Blending.

TEST(KBitmapCanvasBlend, EveryByteByTheAlphaByte) {
    std::mt19937 rng(16);
    for (bool premultiplied : {false, true})
        for (int round = 0; round < 20; ++round) {
            RefImage src, dst;
            KSmartPtr<KBitmap> source = makeBitmap(0, 7, 5, rng, src);
            KSmartPtr<KBitmap> target = makeBitmap(2, 12, 9, rng, dst);
            // x runs from -3 to 12 and y from -3 to 8, so edges are cut, and at x = 12 nothing is
            // visible at all.
            int64_t x = int64_t(rng() % 16) - 3, y = int64_t(rng() % 12) - 3;
            ASSERT_EQ(KBitmapCanvas::canvasWithBitmap(target)->drawBitmapBlended(source, x, y, premultiplied),
                      KResultOK);
            for (int64_t i = 0; i < 5; ++i)
                for (int64_t j = 0; j < 7; ++j) {
                    if (x + j < 0 || y + i < 0 || x + j >= 12 || y + i >= 9)
                        continue;
                    uint8_t* s = src.at(j, i);
                    uint8_t* d = dst.at(x + j, y + i);
                    float a = s[3];
                    // The fourth byte is blended by the same formula as the colours, not kept or
                    // set to opaque.
                    for (int b = 0; b < 4; ++b) {
                        // With d = 100, s = 200 and alpha 128, the plain form gives 49.8 + 100.4,
                        // stored as 150, and the premultiplied one 49.8 + 200, stored as 249. The
                        // result is truncated, so a different order of the float operations may
                        // move a byte by one.
                        float v = premultiplied ? float(d[b]) * (1.0f - a / 255.0f) + float(s[b])
                                                : float(d[b]) * (1.0f - a / 255.0f) + float(s[b]) * a / 255.0f;
                        // The random source bytes need not be limited by their alpha, so the
                        // premultiplied sum can pass 255. With d = 255, s = 200 and alpha 0 it is
                        // 455, which has to stop at 255 before the cast.
                        d[b] = uint8_t(std::min(255.0f, v));
                    }
                }
            ASSERT_EQ(differenceFrom(target, dst), "") << x << "," << y;
        }
}

// ---- Forwarding of vector drawing.

K_CLASS_STATICS(RecordingBitmap);

// A platform bitmap that writes down what it is asked to draw.
class RecordingBitmap : public KInherits<KBitmapPlatform, RecordingBitmap_statics::typeNameVal> {
public:
    std::string log;
    // Each entry ends with a semicolon, so the whole log can be compared as one string, in call
    // order.
    void note(const std::string& s) { log += s + ";"; }

    KResult resize(int64_t, int64_t) override { return KResultOK; }
    int64_t bytesPerPixel() override { return 4; }
    int64_t bytesPerRow() override { return 0; }
    // There is no pixel memory behind this bitmap; what the tests see comes from the drawing calls
    // alone.
    uint8_t* rowPointer(int64_t) override { return nullptr; }
    uint8_t* pixels() override { return nullptr; }
    KIntSize size() override { return KIntSize{0, 0}; }
    int64_t bufferLength() override { return -1; }

    void setFillColor(KColor* c) override { note("fill " + std::to_string(c->value())); }
    void setStrokeColor(KColor*) override { note("stroke"); }
    void setTextColor(KColor*) override { note("text"); }
    void setAntialiasing(bool on) override { note(on ? "aa on" : "aa off"); }
    void setLineWidth(double w) override { note("width " + std::to_string(int(w))); }
    void setLineDash(const double*, int64_t n) override { note("dash " + std::to_string(n)); }
    void strokeCircle(double, double, double) override { note("strokeCircle"); }
    void fillCircle(double, double, double) override { note("fillCircle"); }
    void drawCircle(double, double, double) override { note("drawCircle"); }
    void drawLine(double, double, double, double) override { note("line"); }
    void strokeArc(bool, double, double, double, double, double) override { note("arc"); }
    void strokeRect(KRect) override { note("strokeRect"); }
    // The log keeps the width cut to an integer, so the full rectangle is stored as well for tests
    // that check its position and height.
    void fillRect(KRect r) override {
        note("fillRect " + std::to_string(int(r.width)));
        rects.push_back(r);
    }
    std::vector<KRect> rects;
    void drawRect(KRect) override { note("drawRect"); }
    void fillRoundedRect(KRect, double) override { note("fillRounded"); }
    void strokeRoundedRect(KRect, double) override { note("strokeRounded"); }
    void pathMoveTo(double, double) override { note("move"); }
    void pathLineTo(double, double) override { note("lineTo"); }
    void pathAddCircle(double, double, double) override { note("addCircle"); }
    void pathAddRect(KRect) override { note("addRect"); }
    void pathAddRoundedRect(KRect, double) override { note("addRounded"); }
    void pathAddArc(bool, double, double, double, double, double) override { note("addArc"); }
    void pathClose() override { note("close"); }
    void fillPath() override { note("fillPath"); }
    void fillPathWithLinearGradient(KPoint, KPoint, KArray*, const double*) override { note("gradient"); }
    void strokePath() override { note("strokePath"); }
    void clearPath() override { note("clearPath"); }
    void drawTextInRect(KString*, KFont*, int32_t a, int32_t b, KRect) override {
        note("textInRect " + std::to_string(a) + " " + std::to_string(b));
    }
    void drawTextAtPoint(KString* t, KFont*, double x, double) override {
        // The x position is cut to an integer, so a pen at 14.4 is logged as 14. A null text is
        // logged as empty.
        note(std::string("textAt ") + (t ? t->UTF8String() : "") + "@" + std::to_string(int(x)));
    }
    // Returns the box it was given, which lets a test read off the limits that the canvas passed
    // in.
    KSize textSizeInBox(KString*, KFont*, int32_t, double w, double h) override { return KSize{w, h}; }
    KRect textBounds(KString*, KFont*) override { return KRect{0, 0, 7, 9}; }
    // 1, 2, 1, 2, ... per character.
    void characterAdvances(KString* t, KFont*, KCharacterAdvances* r) override {
        // Clears the list first, so an object used twice does not collect the advances of both
        // texts.
        r->advances.clear();
        for (uint64_t i = 0; t && i < t->length(); ++i)
            r->advances.push_back(i % 2 ? 2.0 : 1.0);
    }
    void characterHint(uint16_t c) override { note("hint " + std::to_string(c)); }
};

TEST(KBitmapCanvasForwarding, ReachesTheDrawingInterfaceOrNothing) {
    KSmartPtr<RecordingBitmap> platform = kNew<RecordingBitmap>();
    // The query starts from a plain MObject pointer, reached through KObject, and must arrive at
    // the same address as the direct conversion to the drawing interface.
    EXPECT_EQ(kQueryClass<MBitmapDrawing>(static_cast<MObject*>(static_cast<KObject*>(platform.get()))),
              static_cast<MBitmapDrawing*>(platform.get()));
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(platform.get());
    ASSERT_TRUE(canvas->drawing());
    canvas->setFillColor(KColor::colorWithValue(5));
    canvas->fillRectWithFillColor(KRect{0, 0, 3, 3});
    canvas->setAntialiasing(true);
    canvas->setLineWidth(2);
    canvas->drawLine(0, 0, 1, 1);
    canvas->fillRoundedRect(KRect{0, 0, 1, 1}, 2);
    canvas->drawTextInRect(KSTR("x"), nullptr, 2, 2, KRect{0, 0, 1, 1});
    canvas->pathMoveTo(0, 0);
    canvas->fillPath();
    canvas->characterHint(65);
    EXPECT_EQ(platform->log, "fill 5;fillRect 3;aa on;width 2;line;fillRounded;textInRect 2 2;"
                             "move;fillPath;hint 65;");
    KSize s = canvas->textSize(KSTR("x"), nullptr);
    // The recorder returns the box as the size, so this shows that textSize measures in a box of
    // 1000000 by 1000000, which in practice sets no limit.
    EXPECT_EQ(s.width, 1000000);
    EXPECT_EQ(s.height, 1000000);
    EXPECT_EQ(canvas->textBounds(KSTR("x"), nullptr).height, 9);
    KCharacterAdvances advances;
    canvas->characterAdvances(KSTR("xy"), nullptr, &advances);
    EXPECT_EQ(advances.count(), 2);

    // The memory bitmap has no drawing interface: nothing happens, sizes are zero.
    KSmartPtr<KBitmap> memory = KBitmap::bitmapWithFormat(0);
    // The same canvas is given another bitmap, so it must give up the interface found on the first
    // one; otherwise the calls below would still reach the recorder.
    canvas->setBitmap(memory);
    EXPECT_FALSE(canvas->drawing());
    canvas->drawLine(0, 0, 1, 1);
    canvas->fillPath();
    EXPECT_EQ(canvas->textSize(KSTR("x"), nullptr).width, 0);
    EXPECT_EQ(canvas->textBounds(KSTR("x"), nullptr).width, 0);
    KCharacterAdvances none;
    canvas->characterAdvances(KSTR("xy"), nullptr, &none);
    EXPECT_EQ(none.count(), 0);
    // The earlier drawLine was logged before fillPath, so the search starts there. A "line;" after
    // it could come only from the call made once the bitmap had been changed.
    EXPECT_EQ(platform->log.find("line;", platform->log.find("fillPath")), std::string::npos);
}

K_CLASS_STATICS(FixedMetricsFont);

// A font with the metrics the test chooses.
class FixedMetricsFont : public KInherits<KFont, FixedMetricsFont_statics::typeNameVal> {
public:
    // The name, the size of 12 and the monospace flag go straight into the base class fields, so
    // no font of the system is needed.
    FixedMetricsFont(bool monospace, float capHeight, float descent) : m_cap(capHeight), m_descent(descent) {
        setFields(KSTR("Test"), 12, 0, monospace);
    }
    KResult initWithName(KString*, uint32_t, bool, float) override { return KResultOK; }
    KSmartPtr<KString> systemFontName() override { return KSTR("Test"); }
    KSmartPtr<KString> boldSystemFontName() override { return KSTR("Test"); }
    float capHeight() override { return m_cap; }
    float descent() override { return m_descent; }

private:
    float m_cap, m_descent;
};

TEST(KBitmapCanvasForwarding, AttributedStringsDrawRunByRun) {
    KSmartPtr<RecordingBitmap> platform = kNew<RecordingBitmap>();
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(platform.get());
    KSmartPtr<KFont> proportional = kNew<FixedMetricsFont>(false, 6.2f, 1.5f);
    KSmartPtr<KFont> fixed = kNew<FixedMetricsFont>(true, 7.0f, 2.0f);
    static_cast<FixedMetricsFont*>(fixed.get())->setFixedMetrics(4, 11);

    // Eight characters that the attributes split into three runs by start and length: "abc", "de"
    // and "fgh".
    KSmartPtr<KMutableAttributedString> text = KMutableAttributedString::initWithString(KSTR("abcdefgh"), nullptr);
    // The first run has a font, a text colour and a background, the middle one no font, and the
    // last one no background. One call therefore covers the full, the skipped and the plain case.
    text->addAttribute(KSTR("NSFont"), proportional, 0, 3);
    text->addAttribute(KSTR("CTForegroundColor"), KColor::colorWithValue(1), 0, 3);
    text->addAttribute(KSTR("CTBackgroundColor"), KColor::colorWithValue(2), 0, 3);
    text->addAttribute(KSTR("CTForegroundColor"), KColor::colorWithValue(3), 3, 2);  // no font: skipped
    text->addAttribute(KSTR("NSFont"), fixed, 5, 3);
    text->addAttribute(KSTR("CTForegroundColor"), KColor::colorWithValue(4), 5, 3);

    canvas->drawAttributedString(text, 10.4, 20);
    // "abc": advances 1 + 2 + 1; cap height 7 (rounded up), height round(7 + 3) = 10. The
    // skipped run does not move the pen; "fgh" then starts at 10.4 + 4.
    EXPECT_EQ(platform->log, "fill 2;fillRect 4;text;textAt abc@10;text;textAt fgh@14;");
    // Only "abc" has a background, so one rectangle is expected, and the size must hold before the
    // first entry is read. The log shows it filled before the text is drawn, as otherwise it would
    // cover the letters.
    ASSERT_EQ(platform->rects.size(), 1u);
    EXPECT_EQ(platform->rects[0].x, 10);
    // The text position 20 less the rounded cap height 7 puts the top of the background at 13.
    EXPECT_EQ(platform->rects[0].y, 13);
    EXPECT_EQ(platform->rects[0].width, 4);
    EXPECT_EQ(platform->rects[0].height, 10);

    // Without a drawing interface nothing happens.
    KSmartPtr<KBitmap> memory = KBitmap::bitmapWithFormat(0);
    canvas->setBitmap(memory);
    canvas->drawAttributedString(text, 0, 0);
    // A null text is passed along with the memory bitmap and must be accepted quietly as well.
    canvas->drawAttributedString(nullptr, 0, 0);
}

}  // namespace
