#include "RDPGdiRop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A context of the given depth with a selected bitmap of w x h pixels that the fixture frees.
struct Surface {
    gdi_drawing_context* dc = nullptr;
    gdi_bitmap* bmp = nullptr;
    int32_t bytes = 0;

    Surface(int32_t bpp, int32_t w, int32_t h, bool tracked = false) {
        gdi_color_flags flags{};
        dc = tracked ? gdi_dc_new_tracked(&flags, bpp) : gdi_dc_new();
        dc->bitsPerPixel = bpp;
        dc->bytesPerPixel = (bpp + 1) / 8;
        bytes = dc->bytesPerPixel;
        bmp = gdi_bitmap_new_compatible(dc, w, h);
        std::memset(bmp->data, 0, size_t(w) * h * bytes);
        gdi_select_object(dc, bmp);
    }
    ~Surface() {
        if (dc->brush) {
            gdi_delete_object(dc->brush);
        }
        gdi_delete_object(bmp);
        rdpGdi_free_drawing_context(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    uint32_t get(int32_t x, int32_t y) const {
        uint32_t v = 0;
        std::memcpy(&v, bmp->data + (size_t(y) * bmp->width + x) * bytes, size_t(bytes));
        return v;
    }
    void set(int32_t x, int32_t y, uint32_t v) {
        std::memcpy(bmp->data + (size_t(y) * bmp->width + x) * bytes, &v, size_t(bytes));
    }
    void randomize(std::mt19937& rng) {
        for (size_t i = 0; i < size_t(bmp->width) * bmp->height * bytes; ++i) {
            bmp->data[i] = uint8_t(rng());
        }
    }
    std::vector<uint8_t> pixels() const {
        return std::vector<uint8_t>(bmp->data, bmp->data + size_t(bmp->width) * bmp->height * bytes);
    }
};

uint32_t mask(int32_t bytes) { return bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

// The truth table evaluated bit by bit, the way the code is defined.
uint32_t referenceRop(uint8_t r, uint32_t p, uint32_t s, uint32_t d, int32_t bytes) {
    uint32_t out = 0;
    for (int bit = 0; bit < 8 * bytes; ++bit) {
        const uint32_t idx = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        out |= ((uint32_t(r) >> idx) & 1) << bit;
    }
    return out;
}

gdi_bitmap* patternBitmap(int32_t bpp, int32_t w, int32_t h, std::mt19937& rng) {
    const int32_t bytes = (bpp + 1) / 8;
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(w) * h * bytes));
    for (int32_t i = 0; i < w * h * bytes; ++i) {
        data[i] = uint8_t(rng());
    }
    return gdi_bitmap_new(w, h, bpp, data);
}

uint32_t patternPixel(const gdi_bitmap* pb, int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, pb->data + size_t(y) * pb->scanline + size_t(x) * pb->bytesPerPixel, size_t(pb->bytesPerPixel));
    return v;
}

class RDPGdiRopDepthTest : public ::testing::TestWithParam<int32_t> {};

// Every one of the 256 codes against the truth table, with random destination, source and an
// 8 x 8 pattern brush; the rectangle is clipped at the left and top, so the source origin and the
// pattern phase both follow the clipped origin.
TEST_P(RDPGdiRopDepthTest, EveryBitBltCodeMatchesItsTruthTable) {
    const int32_t bpp = GetParam();
    std::mt19937 rng(uint32_t(bpp) * 7919u);
    for (uint32_t r = 0; r < 256; ++r) {
        SCOPED_TRACE(::testing::Message() << "rop index 0x" << std::hex << r << " depth " << std::dec << bpp);
        Surface dst(bpp, 11, 9);
        const bool glyph = r == 0xE2;
        Surface src(glyph ? 8 : bpp, 12, 10);
        dst.randomize(rng);
        src.randomize(rng);
        if (glyph) {
            for (int32_t y = 0; y < 10; ++y) {
                for (int32_t x = 0; x < 12; ++x) {
                    src.set(x, y, (rng() & 1) ? 0xFF : 0x00);
                }
            }
        }
        gdi_bitmap* pb = patternBitmap(bpp, 8, 8, rng);
        gdi_select_object(dst.dc, gdi_brush_new_pattern(pb));
        dst.dc->textColor = rng();
        gdi_set_clip_region(dst.dc, 1, 2, 100, 100);
        const std::vector<uint8_t> before = dst.pixels();
        Surface original(bpp, 11, 9);
        std::memcpy(original.bmp->data, before.data(), before.size());

        // Requested at (-2, 0) size 9 x 6 from (1, 1): clipped to (1, 2) size 6 x 4 from (4, 3).
        const uint32_t rop = r << 16;
        ASSERT_EQ(BitBlt(dst.dc, -2, 0, 9, 6, src.dc, 1, 1, rop), 0);
        const uint32_t textPixel = gdi_dc_color(dst.dc, dst.dc->textColor);
        for (int32_t y = 0; y < 9; ++y) {
            for (int32_t x = 0; x < 11; ++x) {
                const uint32_t d = original.get(x, y);
                uint32_t expected = d;
                if (x >= 1 && x < 7 && y >= 2 && y < 6) {
                    const int32_t j = x - 1;
                    const int32_t i = y - 2;
                    uint32_t s = src.get(4 + j, 3 + i);
                    uint32_t p = patternPixel(pb, j % 8, i % 8);
                    if (glyph) {
                        s = (s & 0xFF) * (0xFFFFFFFFu / 0xFF) & mask(dst.bytes);
                        p = textPixel;
                    }
                    expected = referenceRop(uint8_t(r), p, s, d, dst.bytes);
                }
                ASSERT_EQ(dst.get(x, y), expected) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

// PatBlt draws every code that ignores the source and refuses the others, changing nothing.
TEST_P(RDPGdiRopDepthTest, EveryPatBltCodeMatchesItsTruthTableOrIsRefused) {
    const int32_t bpp = GetParam();
    std::mt19937 rng(uint32_t(bpp) * 104729u);
    for (uint32_t r = 0; r < 256; ++r) {
        SCOPED_TRACE(::testing::Message() << "rop index 0x" << std::hex << r << " depth " << std::dec << bpp);
        Surface dst(bpp, 10, 10);
        dst.randomize(rng);
        gdi_bitmap* pb = patternBitmap(bpp, 4, 3, rng);
        gdi_select_object(dst.dc, gdi_brush_new_pattern(pb));
        const std::vector<uint8_t> before = dst.pixels();
        Surface original(bpp, 10, 10);
        std::memcpy(original.bmp->data, before.data(), before.size());
        const bool usesSource = ((r >> 2) & 0x33) != (r & 0x33);
        const int result = PatBlt(dst.dc, 3, 2, 7, 20, r << 16);
        if (usesSource) {
            ASSERT_EQ(result, 1);
            ASSERT_EQ(dst.pixels(), before);
            continue;
        }
        ASSERT_EQ(result, 0);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                const uint32_t d = original.get(x, y);
                uint32_t expected = d;
                if (x >= 3 && y >= 2) {
                    const uint32_t p = patternPixel(pb, (x - 3) % 4, (y - 2) % 3);
                    expected = referenceRop(uint8_t(r), p, 0, d, dst.bytes);
                }
                ASSERT_EQ(dst.get(x, y), expected) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RDPGdiRopDepthTest, ::testing::Values(8, 16, 32));

TEST(RDPGdiRopTest, ClipCoordsFollowTheClipRectangle) {
    Surface s(32, 20, 10);
    struct Case {
        int32_t clip[4];  // x, y, w, h; w 0 for a null region
        int32_t in[6];    // x, y, w, h, srcX, srcY
        int result;
        int32_t out[6];
    } cases[] = {
        // No clip region: the bitmap's bounds; the left edge moves srcX, the right edge nothing.
        {{0, 0, 0, 0}, {-5, 2, 10, 3, 100, 200}, 1, {0, 2, 5, 3, 105, 200}},
        {{0, 0, 0, 0}, {15, 8, 10, 10, 1, 2}, 1, {15, 8, 5, 2, 1, 2}},
        {{0, 0, 0, 0}, {3, -4, 2, 5, 0, 0}, 1, {3, 0, 2, 1, 0, 4}},
        // Wholly outside, each side.
        {{0, 0, 0, 0}, {-10, 0, 10, 5, 7, 7}, 0, {0, 0, 1, 1, 7, 7}},
        {{0, 0, 0, 0}, {20, 0, 10, 5, 7, 7}, 0, {0, 0, 1, 1, 7, 7}},
        {{0, 0, 0, 0}, {0, -3, 10, 3, 7, 7}, 0, {0, 0, 1, 1, 7, 7}},
        {{0, 0, 0, 0}, {0, 10, 10, 3, 7, 7}, 0, {0, 0, 1, 1, 7, 7}},
        // An empty rectangle shows nothing.
        {{0, 0, 0, 0}, {4, 4, 0, 3, 7, 7}, 0, {0, 0, 1, 1, 7, 7}},
        // A clip region, itself cut to the bitmap.
        {{5, 2, 100, 4}, {0, 0, 20, 20, 0, 0}, 1, {5, 2, 15, 4, 5, 2}},
        {{-3, -3, 6, 6}, {0, 0, 20, 20, 0, 0}, 1, {0, 0, 3, 3, 0, 0}},
        {{10, 2, 3, 3}, {0, 0, 10, 10, 0, 0}, 0, {0, 0, 1, 1, 0, 0}},
        // Huge sizes do not wrap.
        {{0, 0, 0, 0}, {1, 1, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0}, 1, {1, 1, 19, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        if (c.clip[2] == 0) {
            gdi_set_null_clip_region(s.dc);
        } else {
            gdi_set_clip_region(s.dc, c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        }
        int32_t v[6] = {c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]};
        EXPECT_EQ(gdi_clip_coords(s.dc, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), c.result);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(v[k], c.out[k]) << "value " << k << " of case at (" << c.in[0] << ", " << c.in[1] << ")";
        }
    }
    int32_t x = 1, y = 1, w = 1, h = 1;
    EXPECT_EQ(gdi_clip_coords(nullptr, &x, &y, &w, &h, nullptr, nullptr), 0);
    EXPECT_EQ(gdi_clip_coords(s.dc, &x, &y, &w, &h, nullptr, nullptr), 1);
}

TEST(RDPGdiRopTest, InvalidAreaIsTheClippedRectangleAndNothingWhenHidden) {
    Surface dst(32, 16, 16, true);
    ASSERT_NE(dst.dc->hwnd, nullptr);
    EXPECT_EQ(PatBlt(dst.dc, 20, 0, 4, 4, GDI_WHITENESS), 0);
    EXPECT_EQ(dst.dc->hwnd->count, 0);
    EXPECT_EQ(dst.dc->hwnd->invalid->null, 1);

    EXPECT_EQ(PatBlt(dst.dc, -2, 14, 5, 5, GDI_WHITENESS), 0);
    ASSERT_EQ(dst.dc->hwnd->count, 1);
    EXPECT_EQ(dst.dc->hwnd->cinvalid[0].x, 0);
    EXPECT_EQ(dst.dc->hwnd->cinvalid[0].y, 14);
    EXPECT_EQ(dst.dc->hwnd->cinvalid[0].w, 3);
    EXPECT_EQ(dst.dc->hwnd->cinvalid[0].h, 2);

    // A refused code still records its rectangle.
    EXPECT_EQ(PatBlt(dst.dc, 5, 5, 2, 2, GDI_SRCCOPY), 1);
    ASSERT_EQ(dst.dc->hwnd->count, 2);
    EXPECT_EQ(dst.dc->hwnd->invalid->x, 0);
    EXPECT_EQ(dst.dc->hwnd->invalid->y, 5);
    EXPECT_EQ(dst.dc->hwnd->invalid->w, 7);
    EXPECT_EQ(dst.dc->hwnd->invalid->h, 11);

    // The array grows past its first capacity and keeps every entry in order.
    for (int32_t k = 0; k < 40; ++k) {
        PatBlt(dst.dc, k % 16, 0, 1, 1, GDI_BLACKNESS);
    }
    ASSERT_EQ(dst.dc->hwnd->count, 42);
    EXPECT_GE(dst.dc->hwnd->capacity, 42);
    EXPECT_EQ(dst.dc->hwnd->cinvalid[41].x, 39 % 16);
}

TEST(RDPGdiRopTest, UnsupportedDepthsAndUnknownCodesDrawNothing) {
    Surface deep(24, 4, 4);
    const std::vector<uint8_t> before = deep.pixels();
    EXPECT_EQ(BitBlt(deep.dc, 0, 0, 4, 4, deep.dc, 0, 0, GDI_WHITENESS), 0);
    EXPECT_EQ(PatBlt(deep.dc, 0, 0, 4, 4, GDI_WHITENESS), 0);
    EXPECT_EQ(deep.pixels(), before);

    for (int32_t bpp : {8, 16, 32}) {
        Surface dst(bpp, 4, 4);
        Surface src(bpp, 4, 4);
        src.set(0, 0, 0x55);
        EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 0x01CC0020), 1);
        EXPECT_EQ(PatBlt(dst.dc, 0, 0, 4, 4, GDI_SRCCOPY), 1);
        // A source operation without source.
        EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, GDI_SRCCOPY), 1);
        EXPECT_EQ(dst.get(0, 0), 0u);
        // Codes without source need none.
        EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, GDI_WHITENESS), 0);
        EXPECT_EQ(dst.get(3, 3), mask(dst.bytes));
        EXPECT_EQ(BitBlt(nullptr, 0, 0, 4, 4, src.dc, 0, 0, GDI_SRCCOPY), 0);
    }
}

// Only the destination is clipped: a source row outside the source bitmap is skipped, and the
// columns of a row that run past its right edge leave the destination as it was.
TEST(RDPGdiRopTest, SourceRowsOutsideItsBitmapAreSkipped) {
    auto value = [](int32_t x, int32_t y) { return uint32_t(y * 8 + x + 1); };
    for (int32_t bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        struct {
            int32_t sx, sy, w, h;
        } cases[] = {{1, 0, 8, 1}, {0, 1, 1, 8}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {8, 0, 1, 1}, {0x7FFFFFF0, 0, 100, 1},
                     {0, 0, 8, 8}};
        for (const auto& c : cases) {
            // Codes whose result over a black destination is the source itself.
            for (uint32_t rop : {GDI_SRCCOPY, GDI_SRCINVERT, GDI_SRCPAINT}) {
                SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " rop " << rop);
                Surface dst(bpp, 16, 16);
                Surface src(bpp, 8, 8);
                for (int32_t y = 0; y < 8; ++y)
                    for (int32_t x = 0; x < 8; ++x)
                        src.set(x, y, value(x, y));
                EXPECT_EQ(BitBlt(dst.dc, 0, 0, c.w, c.h, src.dc, c.sx, c.sy, rop), 0);
                for (int32_t y = 0; y < 16; ++y)
                    for (int32_t x = 0; x < 16; ++x) {
                        const int64_t sx = int64_t(c.sx) + x;
                        const int64_t sy = int64_t(c.sy) + y;
                        const bool drawn = x < c.w && y < c.h && c.sx >= 0 && sx < 8 && sy >= 0 && sy < 8;
                        ASSERT_EQ(dst.get(x, y), drawn ? value(int32_t(sx), int32_t(sy)) : 0u) << x << "," << y;
                    }
            }
        }
    }
    // A bitmap whose buffer holds narrower pixels than its context claims is not read past its end.
    Surface dst(32, 8, 8);
    Surface narrow(16, 8, 8);
    narrow.dc->bitsPerPixel = 32;
    narrow.dc->bytesPerPixel = 4;
    EXPECT_EQ(BitBlt(dst.dc, 0, 0, 8, 8, narrow.dc, 0, 0, GDI_SRCCOPY), 1);
    // And one that does not hold destination pixels is written only as far as its buffer goes.
    EXPECT_EQ(BitBlt(narrow.dc, 0, 0, 8, 8, nullptr, 0, 0, GDI_WHITENESS), 0);
    EXPECT_EQ(narrow.pixels(), std::vector<uint8_t>(size_t(8) * 8 * 2, 0xFF));
}

TEST(RDPGdiRopTest, BlacknessAndWhitenessAt32Bits) {
    for (int32_t alpha : {0, 1}) {
        Surface dst(32, 3, 3);
        dst.dc->alpha = alpha;
        dst.set(1, 1, 0x12345678);
        EXPECT_EQ(BitBlt(dst.dc, 0, 0, 3, 3, nullptr, 0, 0, GDI_BLACKNESS), 0);
        EXPECT_EQ(dst.get(1, 1), alpha ? 0xFF000000u : 0u);
        EXPECT_EQ(PatBlt(dst.dc, 0, 0, 3, 3, GDI_BLACKNESS), 0);
        EXPECT_EQ(dst.get(2, 2), alpha ? 0xFF000000u : 0u);
        EXPECT_EQ(PatBlt(dst.dc, 0, 0, 3, 3, GDI_WHITENESS), 0);
        EXPECT_EQ(dst.get(0, 0), 0xFFFFFFFFu);
    }
}

// Moves a block inside one bitmap by (dx, dy) and checks it against a copy made aside.
void checkMoveWithinBitmap(uint32_t rop, int32_t dx, int32_t dy) {
    SCOPED_TRACE(::testing::Message() << "move by (" << dx << ", " << dy << ") rop 0x" << std::hex << rop);
    std::mt19937 rng(uint32_t(dx * 31 + dy + 1000));
    Surface s(32, 12, 12);
    s.randomize(rng);
    Surface copy(32, 12, 12);
    std::memcpy(copy.bmp->data, s.bmp->data, size_t(12) * 12 * 4);
    const int32_t sx = 3, sy = 3, w = 5, h = 5;
    ASSERT_EQ(BitBlt(s.dc, sx + dx, sy + dy, w, h, s.dc, sx, sy, rop), 0);
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            uint32_t expected = copy.get(x, y);
            const int32_t j = x - sx - dx;
            const int32_t i = y - sy - dy;
            if (j >= 0 && j < w && i >= 0 && i < h) {
                expected = referenceRop(gdi_rop3_index(rop), 0, copy.get(sx + j, sy + i), expected, 4);
            }
            ASSERT_EQ(s.get(x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(RDPGdiRopTest, OverlappingMovesWithinOneBitmap) {
    const int32_t moves[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 3}, {-3, -2}, {0, 4}, {0, -4}, {4, -4}};
    for (const auto& m : moves) {
        checkMoveWithinBitmap(GDI_SRCCOPY, m[0], m[1]);
        checkMoveWithinBitmap(GDI_SRCINVERT, m[0], m[1]);
        checkMoveWithinBitmap(GDI_NOTSRCCOPY, m[0], m[1]);
    }
}

TEST(RDPGdiRopTest, HatchedPatCopyIsAlignedToTheDestination) {
    std::mt19937 rng(5);
    Surface dst(32, 20, 20);
    gdi_bitmap* hatch = patternBitmap(32, 8, 8, rng);
    gdi_select_object(dst.dc, gdi_brush_new_hatched(hatch));
    ASSERT_EQ(PatBlt(dst.dc, 3, 5, 10, 10, GDI_PATCOPY), 0);
    for (int32_t i = 0; i < 10; ++i) {
        for (int32_t j = 0; j < 10; ++j) {
            ASSERT_EQ(dst.get(3 + j, 5 + i), patternPixel(hatch, (j + 3) % 8, (i + 7) % 8));
        }
    }
    // The other pattern codes read a hatch from the rectangle's own origin.
    ASSERT_EQ(PatBlt(dst.dc, 3, 5, 10, 10, GDI_PATINVERT), 0);
    for (int32_t i = 0; i < 10; ++i) {
        for (int32_t j = 0; j < 10; ++j) {
            ASSERT_EQ(dst.get(3 + j, 5 + i),
                      patternPixel(hatch, (j + 3) % 8, (i + 7) % 8) ^ patternPixel(hatch, j % 8, i % 8));
        }
    }
}

TEST(RDPGdiRopTest, SolidBrushColours) {
    Surface dst(32, 4, 4);
    Surface src(32, 4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            src.set(x, y, 0xFFFFFFFF);
        }
    }
    gdi_select_object(dst.dc, gdi_brush_new_solid(0x00112233));
    dst.dc->textColor = 0xA1B2C3D4;
    // PATCOPY paints the brush colour as a pixel.
    EXPECT_EQ(PatBlt(dst.dc, 0, 0, 4, 4, GDI_PATCOPY), 0);
    EXPECT_EQ(dst.get(1, 1), gdi_dc_color(dst.dc, 0x00112233));
    // MERGECOPY reads the text colour's bytes.
    EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, GDI_MERGECOPY), 0);
    EXPECT_EQ(dst.get(2, 2), 0xA1B2C3D4u);

    // At 8 bits PATCOPY takes byte 2 of the colour as the palette index.
    Surface pal(8, 4, 4);
    gdi_select_object(pal.dc, gdi_brush_new_solid(0x00AB1234));
    EXPECT_EQ(PatBlt(pal.dc, 0, 0, 4, 4, GDI_PATCOPY), 0);
    EXPECT_EQ(pal.get(3, 3), 0xABu);

    // At 16 bits the solid colour is converted once for the whole rectangle.
    Surface d16(16, 4, 4);
    gdi_select_object(d16.dc, gdi_brush_new_solid(0x00FF0000));
    EXPECT_EQ(PatBlt(d16.dc, 0, 0, 4, 4, GDI_PATINVERT), 0);
    EXPECT_EQ(d16.get(0, 3), gdi_dc_color16(d16.dc, 0x00FF0000));
}

TEST(RDPGdiRopTest, GlyphMaskNeedsOneBytePerPixelAt16Bits) {
    Surface dst(16, 4, 4);
    Surface src(16, 4, 4);
    src.set(0, 0, 0xFFFF);
    dst.dc->textColor = 0x00FFFFFF;
    EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, GDI_DSPDxax), 0);
    EXPECT_EQ(dst.get(0, 0), 0u);

    // At 32 bits a wider source is read as 32-bit masks.
    Surface d32(32, 2, 1);
    Surface s32(32, 2, 1);
    s32.set(0, 0, 0xFFFFFFFF);
    d32.set(1, 0, 0x01020304);
    d32.dc->textColor = 0x00102030;
    EXPECT_EQ(BitBlt(d32.dc, 0, 0, 2, 1, s32.dc, 0, 0, GDI_DSPDxax), 0);
    EXPECT_EQ(d32.get(0, 0), gdi_dc_color(d32.dc, 0x00102030));
    EXPECT_EQ(d32.get(1, 0), 0x01020304u);
}

TEST(RDPGdiRopTest, PatternBrushThatCannotHoldPixelsIsRefused) {
    Surface dst(32, 4, 4);
    auto* data = static_cast<uint8_t*>(std::calloc(8 * 8 * 2, 1));
    gdi_select_object(dst.dc, gdi_brush_new_pattern(gdi_bitmap_new(8, 8, 16, data)));
    EXPECT_EQ(PatBlt(dst.dc, 0, 0, 4, 4, GDI_PATCOPY), 1);
    EXPECT_EQ(PatBlt(dst.dc, 0, 0, 4, 4, GDI_DSTINVERT), 0);
    EXPECT_EQ(dst.get(0, 0), 0xFFFFFFFFu);
}

}  // namespace
