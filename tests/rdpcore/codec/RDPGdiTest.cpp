/*
 * Exercises the software renderer from its creation to the drawing of whole updates, using a
 * GdiSession that holds the context, the update lists and the rdpGdi under test. The first tests
 * cover the frame buffer, its resizing, the record of invalid rectangles and the geometry helpers.
 * The bitmap tests encode one small image in wire form, send it and compare the frame buffer with
 * the same colours in its own pixel format. A gdiBitmap goes through Decompress, then New, then
 * Paint, and each step needs the one before. The last tests call the handlers through the
 * session's update lists, check that making the renderer again does not bind them twice, and
 * decode a RemoteFX message.
 */
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiTestSession.h"
#include "RFXTestEncoder.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The frame buffer's depth need not match the session's: depth 16 with flags 0x20 gives 32 bits,
// and depth 32 with flags 0x10 gives 24 bits in 3 bytes, while srcBpp keeps the session's value.
TEST(RDPGdiTest, FrameBufferDepthAndFormatFollowTheFlags) {
    struct Case {
        const char* name;
        uint32_t depth;
        uint32_t flags;
        int32_t dstBpp;
        int32_t bytesPerPixel;
        uint32_t format;
    } cases[] = {
        {"24 bits, 32-bit frame buffer", 24, 0x21, 32, 4, FORMAT_XRGB32},
        {"24 bits, inverted", 24, 0x23, 32, 4, FORMAT_XBGR32},
        {"8 bits", 8, 0x0B, 16, 2, FORMAT_BGR565},
        {"16 bits", 16, 0x09, 16, 2, FORMAT_RGB565},
        {"15 bits", 15, 0x09, 16, 2, FORMAT_RGB565},
        {"16 bits with the 32-bit flag alone", 16, 0x20, 32, 4, FORMAT_XRGB32},
        {"32 bits with the 24-bit flag", 32, 0x10, 24, 3, FORMAT_XRGB32},
        {"no depth flag", 32, 0x00, 32, 4, FORMAT_XRGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GdiSession s(64, 48, c.depth, c.flags);
        ASSERT_NE(s.gdi, nullptr);
        EXPECT_EQ(s.gdi->srcBpp, int32_t(c.depth));
        EXPECT_EQ(s.gdi->dstBpp, c.dstBpp);
        EXPECT_EQ(s.gdi->bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(s.gdi->format, c.format);
        EXPECT_EQ(s.gdi->hdc->bitsPerPixel, c.dstBpp);
        EXPECT_EQ(s.gdi->width, 64);
        EXPECT_EQ(s.gdi->height, 48);
        ASSERT_NE(s.gdi->primary, nullptr);
        EXPECT_EQ(s.gdi->drawing, s.gdi->primary);
        // primaryBuffer is a second pointer to the bitmap's own pixels, so it has to change
        // whenever the primary surface is replaced.
        EXPECT_EQ(s.gdi->primaryBuffer, s.gdi->primary->bitmap->data);
        EXPECT_EQ(s.gdi->primary->bitmap->width, 64);
        EXPECT_EQ(s.gdi->primary->bitmap->bytesPerPixel, c.bytesPerPixel);
        ASSERT_NE(s.tracker(), nullptr);
        EXPECT_EQ(s.tracker()->capacity, 32);
        EXPECT_EQ(s.tracker()->count, 0);
        EXPECT_EQ(s.tracker()->invalid->null, 1);
        // The scratch surfaces are 64 x 64 even though the desktop is 48 high. They have no
        // tracker, so drawing into them records no invalid rectangle.
        for (gdiBitmap* scratch : {s.gdi->tile, s.gdi->image}) {
            ASSERT_NE(scratch, nullptr);
            ASSERT_NE(scratch->bitmap, nullptr);
            EXPECT_EQ(scratch->bitmap->width, 64);
            EXPECT_EQ(scratch->bitmap->height, 64);
            EXPECT_EQ(scratch->bitmap->bytesPerPixel, c.bytesPerPixel);
            EXPECT_EQ(scratch->hdc->hwnd, nullptr);
        }
        EXPECT_EQ(s.context.gdi, s.gdi);
        ASSERT_NE(s.context.graphics, nullptr);
        EXPECT_TRUE(bool(s.context.graphics->bitmapNew));
        EXPECT_TRUE(bool(s.context.graphics->glyphNew));
        EXPECT_NE(s.gdi->rfx, nullptr);
        EXPECT_NE(s.gdi->nsc, nullptr);
    }
}

// A width of 0 makes creation fail before the graphics callbacks are put on the context.
TEST(RDPGdiTest, CreateRefusesAnEmptyDesktop) {
    GdiSession s(0, 48, 32, 0x21);
    EXPECT_EQ(s.gdi, nullptr);
    EXPECT_EQ(s.context.graphics, nullptr);
}

TEST(RDPGdiTest, ResizeReplacesOnlyTheFrameBuffer) {
    GdiSession s(32, 16, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    gdiBitmap* first = s.gdi->primary;
    // Remembered to show that the scratch tile survives a resize: it depends on the pixel format,
    // which stays the same.
    gdiBitmap* tile = s.gdi->tile;

    EXPECT_TRUE(s.gdi->resize(32, 16));
    EXPECT_EQ(s.gdi->primary, first) << "the same size keeps the frame buffer";

    EXPECT_TRUE(s.gdi->resize(40, 24));
    EXPECT_EQ(s.gdi->width, 40);
    EXPECT_EQ(s.gdi->height, 24);
    ASSERT_NE(s.gdi->primary, nullptr);
    EXPECT_EQ(s.gdi->primary->bitmap->width, 40);
    EXPECT_EQ(s.gdi->primary->bitmap->height, 24);
    // The drawing surface was the old frame buffer and has to move to the new one, as does the raw
    // pixel pointer; otherwise both would refer to the replaced bitmap.
    EXPECT_EQ(s.gdi->drawing, s.gdi->primary);
    EXPECT_EQ(s.gdi->primaryBuffer, s.gdi->primary->bitmap->data);
    EXPECT_EQ(s.gdi->tile, tile);
    EXPECT_EQ(s.gdi->dstBpp, 32);
    ASSERT_NE(s.tracker(), nullptr);
    EXPECT_EQ(s.tracker()->capacity, 32);

    // An offscreen surface stays the drawing surface.
    gdiBitmap offscreen(s.gdi, 8, 8, 32, nullptr);
    offscreen.SetSurface(&s.context, false);
    // The frame buffer is replaced underneath while the selected offscreen surface stays.
    // Selecting the primary surface afterwards must give the new one.
    EXPECT_TRUE(s.gdi->resize(20, 10));
    EXPECT_EQ(s.gdi->drawing, &offscreen);
    EXPECT_EQ(s.gdi->primary->bitmap->width, 20);
    offscreen.SetSurface(&s.context, true);
    EXPECT_EQ(s.gdi->drawing, s.gdi->primary);

    EXPECT_FALSE(s.gdi->resize(-1, 10));
    // A size of 0x10000 is refused just as a negative one is.
    EXPECT_FALSE(s.gdi->resize(0x10000, 10));
}

TEST(RDPGdiTest, InvalidTrackerKeepsEveryRectangleAndTheirBounds) {
    GdiSession s(64, 64, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    gdi_drawing_context* hdc = s.gdi->primary->hdc;
    // One rectangle more than the initial capacity of 32, so the list has to grow to 64 and keep
    // the entries it already holds.
    for (int i = 0; i < 33; i++)
        gdi_invalidate_region(hdc, i, 2 * i, 1, 1);
    gdi_invalid_tracker* t = s.tracker();
    EXPECT_EQ(t->count, 33);
    EXPECT_EQ(t->capacity, 64);
    for (int i = 0; i < 33; i++) {
        EXPECT_EQ(t->cinvalid[i].x, i);
        EXPECT_EQ(t->cinvalid[i].y, 2 * i);
        EXPECT_EQ(t->cinvalid[i].w, 1);
    }
    EXPECT_EQ(t->invalid->x, 0);
    EXPECT_EQ(t->invalid->y, 0);
    // The last rectangle is at (32, 64) with size 1 x 1, so the bounds are 32 + 1 = 33 wide and 64
    // + 1 = 65 high.
    EXPECT_EQ(t->invalid->w, 33);
    EXPECT_EQ(t->invalid->h, 65);

    gdi_invalid_reset(hdc);
    EXPECT_EQ(t->count, 0);
    // A reset empties the list but keeps the grown storage.
    EXPECT_EQ(t->capacity, 64);
    EXPECT_EQ(t->invalid->null, 1);

    gdi_invalidate_region(hdc, 20, 20, 5, 5);
    // Joining a second rectangle cuts the bounds at 0: the right edges are 25 and 5, so the result
    // runs from 0 to 25, not from -5.
    gdi_invalidate_region(hdc, -5, -5, 10, 10);
    EXPECT_EQ(t->invalid->x, 0);
    EXPECT_EQ(t->invalid->y, 0);
    EXPECT_EQ(t->invalid->w, 25);
    EXPECT_EQ(t->invalid->h, 25);

    gdi_invalid_reset(hdc);
    // The first rectangle after a reset is taken as it is, so here the negative origin and the
    // full width of 10 remain.
    gdi_invalidate_region(hdc, -5, -5, 10, 10);
    EXPECT_EQ(t->invalid->x, -5);
    EXPECT_EQ(t->invalid->w, 10);

    // Contexts without a tracker ignore it.
    EXPECT_EQ(gdi_invalidate_region(s.gdi->tile->hdc, 0, 0, 1, 1), 0);
    EXPECT_EQ(gdi_invalidate_region(nullptr, 0, 0, 1, 1), 0);
}

TEST(RDPGdiTest, GeometryHelpers) {
    gdi_rect r;
    // A gdi_rect has inclusive edges: right is 3 + 10 - 1 = 12 and bottom is 4 + 20 - 1 = 23. The
    // way back adds the 1 again.
    gdi_xywh_to_rect(3, 4, 10, 20, &r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 12);
    EXPECT_EQ(r.bottom, 23);
    int32_t x, y, w, h;
    gdi_rect_to_xywh(&r, &x, &y, &w, &h);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);

    // Takes inclusive edges and stores position and size: 4 - 1 + 1 = 4 wide and 8 - 2 + 1 = 7
    // high.
    gdi_region* region = gdi_region_new(1, 2, 4, 8);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->objectType, GDIOBJECT_REGION);
    EXPECT_EQ(region->w, 4);
    EXPECT_EQ(region->h, 7);
    EXPECT_FALSE(gdi_region_is_null(region));
    gdi_region_to_rect(region, &r);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 8);
    region->null = 1;
    // Setting a region also clears its null mark, so an emptied region can be used again.
    gdi_region_set(region, 0, 0, 2, 2);
    EXPECT_FALSE(gdi_region_is_null(region));
    gdi_delete_object(region);

    // Both rectangles are 10 x 10. An offset of 9 leaves one shared row or column, while at 10
    // they only touch and do not overlap.
    struct Overlap {
        int32_t xDst, yDst, xSrc, ySrc;
        bool overlaps;
    } overlaps[] = {
        {0, 0, 9, 0, true}, {0, 0, 10, 0, false}, {0, 0, 0, 9, true},   {0, 0, 0, 10, false},
        {9, 9, 0, 0, true}, {10, 0, 0, 0, false}, {-5, -5, 4, 4, true},
    };
    for (const Overlap& o : overlaps)
        EXPECT_EQ(gdi_rects_overlap(o.xDst, o.yDst, 10, 10, o.xSrc, o.ySrc), o.overlaps)
            << o.xDst << "," << o.yDst << " / " << o.xSrc << "," << o.ySrc;

    gdi_pen* pen = gdi_pen_new(0, 1, 0x123456);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->objectType, GDIOBJECT_PEN);
    gdi_drawing_context* dc = gdi_dc_new();
    gdi_point previous{};
    EXPECT_EQ(gdi_move_to(dc, 1, 1, nullptr), 0) << "no pen selected";
    gdi_select_object(dc, pen);
    EXPECT_EQ(gdi_move_to(dc, 5, 6, nullptr), 1);
    // Hands back the position before this move, which the call before it had set to (5, 6).
    EXPECT_EQ(gdi_move_to(dc, 7, 8, &previous), 1);
    EXPECT_EQ(previous.x, 5);
    EXPECT_EQ(previous.y, 6);
    EXPECT_EQ(pen->posX, 7);
    EXPECT_EQ(pen->posY, 8);
    // No line or fill variant at 24 bits.
    dc->bitsPerPixel = 24;
    dc->bytesPerPixel = 3;
    EXPECT_EQ(gdi_line_to(dc, 9, 9), 0);
    gdi_rect all{0, 0, 3, 3};
    gdi_brush* brush = gdi_brush_new_solid(0xFFFFFF);
    EXPECT_EQ(gdi_fill_rect(dc, &all, brush), 0);
    gdi_delete_object(brush);
    // The pen is still selected when the context is freed; it belongs to the test, which deletes
    // it separately afterwards.
    rdpGdi_free_drawing_context(dc);
    gdi_delete_object(pen);
}

TEST(RDPGdiTest, LinesAndFillsRunTheVariantOfTheContextsDepth) {
    // White is not 0 at either depth, so the same checks serve the 16-bit and the 32-bit variant.
    for (const uint32_t flags : {0x09u, 0x21u}) {
        GdiSession s(8, 8, flags == 0x09 ? 16 : 32, flags);
        ASSERT_NE(s.gdi, nullptr);
        s.fill(0);
        gdi_drawing_context* hdc = s.gdi->primary->hdc;
        // The edges are inclusive, so (3, 2) is the last painted pixel and (4, 2) stays black.
        gdi_rect rect{1, 1, 3, 2};
        gdi_brush* white = gdi_brush_new_solid(0xFFFFFF);
        gdi_fill_rect(hdc, &rect, white);
        gdi_delete_object(white);
        EXPECT_NE(s.pixel(3, 2), 0u);
        EXPECT_EQ(s.pixel(4, 2), 0u);
        gdi_pen* pen = gdi_pen_new(0, 1, 0xFFFFFF);
        gdi_select_object(hdc, pen);
        gdi_set_rop2(hdc, 13);  // the pen's colour
        gdi_move_to(hdc, 0, 6, nullptr);
        EXPECT_EQ(gdi_line_to(hdc, 7, 6), 1);
        EXPECT_NE(s.pixel(0, 6), 0u);
        EXPECT_NE(s.pixel(6, 6), 0u);
        // The session's context outlives the pen, so it must not keep a pointer to it.
        hdc->pen = nullptr;
        gdi_delete_object(pen);
    }
}

TEST(RDPGdiTest, PixelAndBrushPointersStayInsideTheirBitmaps) {
    GdiSession s(16, 8, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    gdi_drawing_context* hdc = s.gdi->primary->hdc;
    EXPECT_EQ(gdi_get_bitmap_pointer(hdc, 0, 0), s.gdi->primaryBuffer);
    // Rows are 16 pixels of 4 bytes, so the last pixel is at (7 * 16 + 15) * 4 = 508. One step
    // past either edge gives null instead of an address.
    EXPECT_EQ(gdi_get_bitmap_pointer(hdc, 15, 7), s.gdi->primaryBuffer + (7 * 16 + 15) * 4);
    EXPECT_EQ(gdi_get_bitmap_pointer(hdc, 16, 0), nullptr);
    EXPECT_EQ(gdi_get_bitmap_pointer(hdc, 0, 8), nullptr);
    EXPECT_EQ(gdi_get_bitmap_pointer(hdc, -1, 0), nullptr);
    EXPECT_EQ(gdi_get_bitmap_pointer(nullptr, 0, 0), nullptr);

    // Without a pattern the pointer leads to the context's text colour, so the caller still gets a
    // readable colour and not null. A negative position takes the same way out.
    EXPECT_EQ(gdi_get_brush_pointer(hdc, 9, 17), reinterpret_cast<uint8_t*>(&hdc->textColor)) << "no brush";
    gdi_brush* solid = gdi_brush_new_solid(0xFF);
    hdc->brush = solid;
    EXPECT_EQ(gdi_get_brush_pointer(hdc, 9, 17), reinterpret_cast<uint8_t*>(&hdc->textColor));
    auto* patternData = static_cast<uint8_t*>(std::malloc(8 * 8 * 4));
    gdi_brush* pattern = gdi_brush_new_pattern(gdi_bitmap_new(8, 8, 32, patternData));
    hdc->brush = pattern;
    // Pattern positions wrap at the 8 x 8 size: 9 and 17 both leave 1, so the pixel is at column 1
    // of row 1, inside the block allocated above.
    EXPECT_EQ(gdi_get_brush_pointer(hdc, 9, 17), patternData + (1 * 8 + 1) * 4);
    EXPECT_EQ(gdi_get_brush_pointer(hdc, -1, 0), reinterpret_cast<uint8_t*>(&hdc->textColor));
    // The frame buffer's context lives on after both brushes, so it lets go of the pattern before
    // they are deleted.
    hdc->brush = nullptr;
    gdi_delete_object(solid);
    gdi_delete_object(pattern);
}

// ---- Bitmap updates ----

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kRed{0xFF, 0, 0};
constexpr Rgb kGreen{0, 0xFF, 0};
constexpr Rgb kBlue{0, 0, 0xFF};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kBlack{0, 0, 0};

// The 4 x 2 test image, rows top-down.
const Rgb kImage[2][4] = {{kRed, kGreen, kBlue, kWhite}, {kBlack, kWhite, kRed, kGreen}};

// Works for the test colours only: white is the one with both red and green. The indices must
// match the entries that setTestPalette fills.
uint8_t paletteIndex(const Rgb& c) {
    if (c.r && c.g)
        return 255;
    if (c.r)
        return 1;
    if (c.g)
        return 2;
    if (c.b)
        return 3;
    return 0;
}

// Writes one pixel low byte first, as the wire has it. Full red is 31 << 10 = 0x7C00 at 15 bits
// and 31 << 11 = 0xF800 at 16, sent as 00 F8. At 24 and 32 bits blue comes first, and a depth
// without a case adds nothing.
void appendPixel(std::vector<uint8_t>& out, const Rgb& c, uint32_t bpp) {
    switch (bpp) {
    case 8:
        out.push_back(paletteIndex(c));
        break;
    case 15: {
        const uint16_t v = uint16_t(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
        break;
    }
    case 16: {
        const uint16_t v = uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
        break;
    }
    case 24:
        out.insert(out.end(), {c.b, c.g, c.r});
        break;
    case 32:
        out.insert(out.end(), {c.b, c.g, c.r, 0});
        break;
    }
}

// The wire form: rows bottom-up, `width` pixels of kImage per row (repeating its columns).
std::vector<uint8_t> wireImage(uint32_t bpp, uint32_t width = 4) {
    // Rows are packed without padding, so the default width gives 4 x 2 pixels: 8 bytes at 8 bits
    // and 32 bytes at 32 bits.
    std::vector<uint8_t> out;
    for (int row = 1; row >= 0; row--)
        for (uint32_t x = 0; x < width; x++)
            appendPixel(out, kImage[row][x % 4], bpp);
    return out;
}

// The frame buffer's value of a colour: 32-bit XRGB (colour bits only), RGB565 or BGR565.
uint32_t framePixel(const Rgb& c, uint32_t format) {
    // Red gives 0xF800, 0x001F or 0xFF0000. The channels are either 0 or 0xFF, so exact comparison
    // also works for 15-bit sources: a full 5-bit green of 31 has to become the full 6-bit 63.
    switch (format) {
    case FORMAT_RGB565:
        return uint32_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
    case FORMAT_BGR565:
        return uint32_t(((c.b >> 3) << 11) | ((c.g >> 2) << 5) | (c.r >> 3));
    default:
        return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    }
}

// Builds a raw, uncompressed rectangle whose destination has inclusive edges: left 3 and width 4
// give right 6. It only points at the data, so the vector must outlive it. A width of 0 at left 0
// wraps destRight around to 0xFFFFFFFF.
BITMAP_DATA rectangleAt(uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint32_t bpp,
                        const std::vector<uint8_t>& data) {
    BITMAP_DATA r{};
    r.destLeft = left;
    r.destTop = top;
    r.destRight = left + width - 1;
    r.destBottom = top + height - 1;
    r.width = width;
    r.height = height;
    r.bitsPerPixel = bpp;
    r.bitmapLength = uint32_t(data.size());
    r.bitmapDataStream = data.data();
    return r;
}

// Gives the indices used by paletteIndex their colours. Entry 0, the index for black, stays as the
// session made it.
void setTestPalette(rdpGdi* gdi) {
    rdp_palette* palette = gdi->clrconv->palette;
    palette->count = 256;
    palette->entries[1] = {0xFF, 0, 0};
    palette->entries[2] = {0, 0xFF, 0};
    palette->entries[3] = {0, 0, 0xFF};
    palette->entries[255] = {0xFF, 0xFF, 0xFF};
}

TEST(RDPGdiTest, BitmapUpdateLandsAtItsPlaceAtEveryDepth) {
    struct Case {
        uint32_t bpp;
        uint32_t flags;
    } cases[] = {{8, 0x0B}, {15, 0x09}, {16, 0x09}, {24, 0x21}, {32, 0x21}};
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.bpp));
        GdiSession s(10, 6, c.bpp, c.flags);
        ASSERT_NE(s.gdi, nullptr);
        setTestPalette(s.gdi);
        // A background that matches none of the image's colours shows both pixels that were missed
        // and pixels painted outside the rectangle.
        s.fill(0x5A);
        const std::vector<uint8_t> before = s.snapshot();
        const std::vector<uint8_t> wire = wireImage(c.bpp);
        const BITMAP_DATA rect = rectangleAt(3, 2, 4, 2, c.bpp, wire);
        ASSERT_TRUE(s.bitmapUpdate(&rect, 1));

        // With 4 bytes per pixel the top byte carries no colour and is left out of the comparison.
        const uint32_t colourMask = s.gdi->bytesPerPixel == 4 ? 0x00FFFFFFu : 0xFFFFu;
        uint32_t untouched = 0;
        // The fill is uniform, so the first pixel of the snapshot stands for every untouched one.
        std::memcpy(&untouched, before.data(), size_t(s.gdi->bytesPerPixel));
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 10; x++) {
                const bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
                const uint32_t got = s.pixel(x, y);
                if (inside)
                    EXPECT_EQ(got & colourMask, framePixel(kImage[y - 2][x - 3], s.gdi->format)) << x << "," << y;
                else
                    EXPECT_EQ(got, untouched) << x << "," << y;
            }
        }
        // More than one record is allowed, but the first has to be exactly the updated rectangle.
        ASSERT_GE(s.tracker()->count, 1);
        const gdi_region& entry = s.tracker()->cinvalid[0];
        EXPECT_EQ(entry.x, 3);
        EXPECT_EQ(entry.y, 2);
        EXPECT_EQ(entry.w, 4);
        EXPECT_EQ(entry.h, 2);
    }
}

TEST(RDPGdiTest, BitmapUpdateTakesOnlyItsDestinationAndIsClippedAtTheEdge) {
    GdiSession s(10, 6, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    s.fill(0);
    // A padded 4-pixel row of which the destination shows 3.
    const std::vector<uint8_t> wire = wireImage(32);
    BITMAP_DATA narrow = rectangleAt(0, 0, 4, 2, 32, wire);
    // The destination is 3 columns wide, so the white fourth pixel of the row must not reach (3,
    // 0).
    narrow.destRight = 2;
    // Crossing the frame buffer's right and bottom edges.
    BITMAP_DATA edge = rectangleAt(8, 5, 4, 2, 32, wire);
    // Wholly outside: clipped away.
    const BITMAP_DATA outside = rectangleAt(10, 6, 4, 2, 32, wire);
    const BITMAP_DATA rects[] = {narrow, edge, outside};
    // The edge rectangle keeps only columns 8 and 9 of row 5, the first two pixels of its top row.
    // The one wholly outside does not make the update fail.
    ASSERT_TRUE(s.bitmapUpdate(rects, 3));
    EXPECT_EQ(s.pixel(2, 0) & 0xFFFFFF, framePixel(kBlue, FORMAT_XRGB32));
    EXPECT_EQ(s.pixel(3, 0), 0u);
    EXPECT_EQ(s.pixel(8, 5) & 0xFFFFFF, framePixel(kRed, FORMAT_XRGB32));
    EXPECT_EQ(s.pixel(9, 5) & 0xFFFFFF, framePixel(kGreen, FORMAT_XRGB32));
}

// A rectangle whose data does not decode is painted black; one that cannot be a bitmap (a depth,
// a size or a destination it cannot have) is dropped and leaves the frame buffer as it was. The
// session goes on either way, and so do the rectangles after it.
TEST(RDPGdiTest, BadBitmapUpdateRectanglesArePaintedBlackOrDropped) {
    const std::vector<uint8_t> wire = wireImage(32);
    // One byte less than the 32 that a 4 x 2 image needs at 32 bits.
    const std::vector<uint8_t> shortWire(wire.begin(), wire.end() - 1);
    const std::vector<uint8_t> garbage = {0xF0, 0xFF, 0xFF, 0xFF};
    struct Case {
        const char* name;
        BITMAP_DATA rect;
        bool black;  // else dropped
    } cases[] = {
        {"short raw data", rectangleAt(0, 0, 4, 2, 32, shortWire), true},
        {"compressed data that does not decode", rectangleAt(0, 0, 4, 2, 16, garbage), true},
        {"no data", rectangleAt(0, 0, 4, 2, 32, wire), true},
        {"unknown depth", rectangleAt(0, 0, 4, 2, 12, wire), false},
        {"no width", rectangleAt(0, 0, 0, 2, 32, wire), false},
        {"wider than the protocol allows", rectangleAt(0, 0, 0x10000, 2, 32, wire), false},
        {"destination wider than the bitmap", rectangleAt(0, 0, 4, 2, 32, wire), false},
        {"right edge left of the left edge", rectangleAt(2, 2, 4, 2, 32, wire), false},
    };
    // The changes below refer to the table by position, so a case added in the middle means
    // adjusting these indices.
    cases[1].rect.compressed = 1;
    cases[2].rect.bitmapDataStream = nullptr;
    // With a width of 0 the computed right edge has wrapped around. A plain value leaves the width
    // as the only fault in this case.
    cases[4].rect.destRight = 3;
    cases[6].rect.destRight = 4;
    cases[7].rect.destRight = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GdiSession s(10, 6, c.rect.bitsPerPixel == 16 ? 16 : 32, 0x21);
        ASSERT_NE(s.gdi, nullptr);
        s.fill(0x33);
        const std::vector<uint8_t> before = s.snapshot();
        // The update reports success for painted and dropped rectangles alike; only the pixels
        // tell them apart.
        EXPECT_TRUE(s.bitmapUpdate(&c.rect, 1));
        if (c.black) {
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(s.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
            EXPECT_EQ(s.pixel(4, 0), s.pixel(9, 5));  // nothing outside its rectangle
        } else {
            EXPECT_EQ(s.snapshot(), before);
        }
    }
    // The rectangles after a bad one are painted.
    GdiSession s(10, 6, 32, 0x21);
    s.fill(0x33);
    // The dropped rectangle sits between two good ones, so the third shows that the loop goes on
    // after it.
    const BITMAP_DATA rects[] = {rectangleAt(0, 0, 4, 2, 32, wire), cases[6].rect, rectangleAt(4, 4, 4, 2, 32, wire)};
    EXPECT_TRUE(s.bitmapUpdate(rects, 3));
    EXPECT_EQ(s.pixel(0, 0) & 0xFFFFFF, framePixel(kRed, FORMAT_XRGB32));
    EXPECT_EQ(s.pixel(4, 4) & 0xFFFFFF, framePixel(kRed, FORMAT_XRGB32));
}

TEST(RDPGdiTest, DecompressSizesAndFlipsRawBitmaps) {
    GdiSession s(16, 16, 16, 0x09);
    ASSERT_NE(s.gdi, nullptr);
    gdiBitmap bitmap;
    const uint8_t raw[16] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0};
    ASSERT_TRUE(bitmap.Decompress(&s.context, raw, 4, 2, 16, sizeof raw, false, GDI_BITMAP_CODEC_NONE));
    EXPECT_EQ(bitmap.length, 16u);
    EXPECT_EQ(bitmap.width, 4u);
    EXPECT_EQ(bitmap.bpp, 16u);
    EXPECT_FALSE(bitmap.compressed);
    // The source is bottom-up with 8 bytes per row, so its second half becomes the first decoded
    // row and its first half the second.
    EXPECT_EQ(0, std::memcmp(bitmap.data, raw + 8, 8));
    EXPECT_EQ(0, std::memcmp(bitmap.data + 8, raw, 8));

    // The same object now takes 256 x 256 x 4 = 262144 bytes, so its storage must grow and its
    // length must hold more than 16 bits.
    std::vector<uint8_t> big(256 * 256 * 4, 0x11);
    ASSERT_TRUE(bitmap.Decompress(&s.context, big.data(), 256, 256, 32, uint32_t(big.size()), false, 0));
    EXPECT_EQ(bitmap.length, 262144u);

    // These 16 bytes are good raw pixels but no message of either codec, so both decoders have to
    // refuse them.
    EXPECT_FALSE(bitmap.Decompress(&s.context, raw, 4, 2, 16, 16, false, GDI_BITMAP_CODEC_REMOTEFX));
    EXPECT_FALSE(bitmap.Decompress(&s.context, raw, 4, 2, 16, 16, false, GDI_BITMAP_CODEC_NSCODEC));
}

TEST(RDPGdiTest, NewRefusesDecodedDataShorterThanTheImage) {
    GdiSession s(16, 16, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    gdiBitmap bitmap;
    const uint8_t raw[8 * 4] = {};
    ASSERT_TRUE(bitmap.Decompress(&s.context, raw, 4, 2, 32, sizeof raw, false, 0));
    EXPECT_TRUE(bitmap.New(&s.context));
    // The object claims a larger image than its data holds.
    bitmap.height = 3;
    EXPECT_FALSE(bitmap.New(&s.context));
    // New succeeded just before on the same object, so the failed call must not leave a context
    // from that first image.
    EXPECT_EQ(bitmap.hdc, nullptr);
}

TEST(RDPGdiTest, PaintTargetsTheFrameBufferWhileOffscreenIsSelected) {
    GdiSession s(16, 16, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    s.fill(0);
    gdiBitmap offscreen(s.gdi, 8, 8, 32, nullptr);
    bitmap_set_surface(&s.context, &offscreen, false);
    EXPECT_EQ(s.gdi->drawing, &offscreen);

    gdiBitmap bitmap;
    const std::vector<uint8_t> wire = wireImage(32);
    ASSERT_TRUE(bitmap.Decompress(&s.context, wire.data(), 4, 2, 32, uint32_t(wire.size()), false, 0));
    // Inclusive edges: columns 10 to 13 and rows 12 to 13, exactly the 4 x 2 image.
    bitmap_set_rectangle(&bitmap, 10, 12, 13, 13);
    ASSERT_TRUE(bitmap.New(&s.context));
    EXPECT_TRUE(bitmap.Paint(&s.context));
    EXPECT_EQ(s.pixel(10, 12) & 0xFFFFFF, framePixel(kRed, FORMAT_XRGB32));
    EXPECT_EQ(s.pixel(13, 13) & 0xFFFFFF, framePixel(kGreen, FORMAT_XRGB32));

    // A null surface selects the frame buffer again, so the renderer no longer points at the local
    // offscreen bitmap when that is destroyed.
    bitmap_set_surface(&s.context, nullptr, false);
    EXPECT_EQ(s.gdi->drawing, s.gdi->primary);
}

TEST(RDPGdiTest, GlyphMaskFromItsBits) {
    GdiSession s(16, 16, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    rdpGlyph* base = s.context.graphics->glyphNew(&s.context);
    // The factory returns the base type; the bitmap member checked below belongs to the derived
    // glyph.
    auto* glyph = dynamic_cast<gdiGlyph*>(base);
    ASSERT_NE(glyph, nullptr);
    const uint8_t bits[] = {0xC0, 0x40, 0x00, 0x80};
    glyph->cx = 10;
    glyph->cy = 2;
    // A row of 10 pixels takes 2 whole bytes, so two rows need 4. With 3 the glyph must be refused
    // before its last byte is read.
    glyph->cb = 3;
    glyph->aj = static_cast<uint8_t*>(std::malloc(sizeof bits));
    std::memcpy(glyph->aj, bits, sizeof bits);
    EXPECT_FALSE(glyph->New(&s.context)) << "3 bytes do not cover two rows of 2";
    glyph->cb = 4;
    ASSERT_TRUE(glyph->New(&s.context));
    // Each bit becomes one byte, the highest bit first. 0xC0 sets columns 0 and 1, 0x40 in the
    // second byte sets column 8 + 1 = 9, and 0x80 in row 1 sets column 8, at index 10 + 8 = 18.
    const uint8_t expected[20] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0};
    ASSERT_NE(glyph->bitmap, nullptr);
    EXPECT_EQ(glyph->bitmap->bytesPerPixel, 1);
    EXPECT_EQ(glyph->bitmap->bitsPerPixel, 1);
    EXPECT_EQ(0, std::memcmp(glyph->bitmap->data, expected, sizeof expected));
    delete base;
}

}  // namespace

namespace {

TEST(RDPGdiTest, ARendererMadeAgainForTheContextDrawsEachOrderOnce) {
    GdiSession s(8, 8, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    // The number of handlers after the first creation; a second creation must not raise it.
    const size_t bound = s.update.primary.DstBlt.size();
    s.gdi->release();
    EXPECT_EQ(s.context.gdi, nullptr) << "the released renderer leaves the context";
    // Raster operation 0x55 inverts the destination. A handler bound twice would invert twice and
    // bring the old pixels back, which makes a double call visible.
    const DSTBLT_ORDER invert{0, 0, 8, 8, 0x55};
    s.update.primary.DstBlt.call(&s.context, &invert);  // no renderer: nothing happens

    s.gdi = rdpGdi::create(&s.context, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    s.context.gdi = s.gdi;
    EXPECT_EQ(s.update.primary.DstBlt.size(), bound);
    // Every byte is 0x0F, so one inversion gives 0xF0 and two would give 0x0F again.
    s.fill(0x0F);
    s.update.primary.DstBlt.call(&s.context, &invert);
    EXPECT_EQ(s.pixel(3, 3), 0xF0F0F0F0u) << "inverted once";

    PALETTE_UPDATE palette{};
    palette.number = 256;
    palette.entries[7] = {1, 2, 3};
    // This list passes no context, so the check shows that the handler reaches the palette of the
    // renderer now in place.
    s.update.Palette.call(&palette);
    EXPECT_EQ(s.gdi->clrconv->palette->entries[7].green, 2);
}

}  // namespace

namespace {

// The bound update lists reach the renderer's handlers: surface bits, bounds, an opaque rectangle.
TEST(RDPGdiTest, BoundHandlersDrawTheirUpdates) {
    GdiSession s(8, 8, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    s.fill(0);
    const std::vector<uint8_t> wire = wireImage(32);
    SURFACE_BITS_COMMAND bits{};
    bits.cmdType = kRDPSurfaceCommandSetSurfaceBits;
    bits.destLeft = 2;
    bits.destTop = 3;
    // The right and bottom edges are exclusive here: 2 + 4 = 6 and 3 + 2 = 5, so (5, 4) is the
    // last pixel. BITMAP_DATA has inclusive edges instead.
    bits.destRight = 6;
    bits.destBottom = 5;
    bits.bpp = 32;
    bits.codecID = 0;
    bits.width = 4;
    bits.height = 2;
    bits.bitmapDataLength = uint32_t(wire.size());
    bits.bitmapData = wire.data();
    s.update.SurfaceBits.call(&s.context, &bits);
    EXPECT_EQ(s.pixel(2, 3) & 0xFFFFFF, framePixel(kRed, FORMAT_XRGB32));
    EXPECT_EQ(s.pixel(5, 4) & 0xFFFFFF, framePixel(kGreen, FORMAT_XRGB32));

    // Bounds are inclusive, so this lets 2 x 2 pixels through and the 8 x 8 rectangle stops after
    // (1, 1).
    const rdpBounds bounds{0, 0, 1, 1};
    s.update.SetBounds.call(&s.context, &bounds);
    const OPAQUE_RECT_ORDER rect{0, 0, 8, 8, 0xFFFFFF};
    s.update.primary.OpaqueRect.call(&s.context, &rect);
    // Takes the bounds off again so that they do not limit later orders.
    s.update.SetBounds.call(&s.context, nullptr);
    EXPECT_EQ(s.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(s.pixel(2, 2) & 0xFFFFFF, 0u) << "outside the bounds";
}

}  // namespace

namespace {

TEST(RDPGdiTest, RemoteFXBitmapsComeFromTheFirstTile) {
    GdiSession s(64, 64, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    std::vector<uint8_t> picture(64 * 64 * 4);
    // One uniform colour with a different value per channel, so swapped channels would show in the
    // comparison.
    for (size_t i = 0; i < 64 * 64; i++) {
        picture[i * 4 + 0] = 50;   // blue
        picture[i * 4 + 1] = 100;  // green
        picture[i * 4 + 2] = 200;  // red
    }
    const rfxtest::Bytes message = rfxtest::encode(picture.data(), 64, 64, 64 * 4);
    gdiBitmap bitmap;
    ASSERT_TRUE(bitmap.Decompress(&s.context, message.data(), 16, 8, 32, uint32_t(message.size()), false,
                                  GDI_BITMAP_CODEC_REMOTEFX));
    // The decoder delivers 3 bytes per pixel, blue first, although 32 bits were asked for; depth
    // and length describe the decoded data.
    EXPECT_EQ(bitmap.bpp, 24u);
    EXPECT_EQ(bitmap.length, 16u * 8 * 3);
    for (size_t i = 0; i < 16 * 8; i++) {
        // The encoding is lossy, so each channel may be off by up to 4.
        EXPECT_NEAR(bitmap.data[i * 3 + 0], 50, 4) << i;
        EXPECT_NEAR(bitmap.data[i * 3 + 1], 100, 4) << i;
        EXPECT_NEAR(bitmap.data[i * 3 + 2], 200, 4) << i;
    }
    EXPECT_TRUE(bitmap.New(&s.context));

    // Larger than one tile, or not a message: refused.
    EXPECT_FALSE(bitmap.Decompress(&s.context, message.data(), 65, 8, 32, uint32_t(message.size()), false,
                                   GDI_BITMAP_CODEC_REMOTEFX));
    // The size and codec are the ones that worked above; only the message is cut to its first 10
    // bytes.
    EXPECT_FALSE(bitmap.Decompress(&s.context, message.data(), 16, 8, 32, 10, false, GDI_BITMAP_CODEC_REMOTEFX));
}

}  // namespace
