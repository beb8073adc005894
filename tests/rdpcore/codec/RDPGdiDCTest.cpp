/*
 * Checks the life cycle and state of GDI drawing contexts and of the bitmaps, regions, pens and
 * brushes selected into them. A context is made plain, compatible with another, or tracked, which
 * adds a window with an invalid region; each has its own clip region and is released with
 * rdpGdi_free_drawing_context. Selected objects are only borrowed: they outlive the context or are
 * deleted separately with gdi_delete_object, which goes by their objectType. The setters differ in
 * what they return, the previous value or 0, so the tests pin down both the result and the stored
 * value.
 */
#include "RDPGdiDC.h"
#include "RDPGdiRop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(RDPGdiDCTest, ContextsStartAsDocumented) {
    gdi_drawing_context* dc = gdi_dc_new();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->bytesPerPixel, 4);
    EXPECT_EQ(dc->bitsPerPixel, 32);
    EXPECT_EQ(dc->drawMode, GDI_R2_BLACK);
    ASSERT_NE(dc->clip, nullptr);
    EXPECT_EQ(dc->clip->objectType, GDIOBJECT_REGION);
    EXPECT_EQ(dc->clip->null, 1);
    EXPECT_EQ(dc->hwnd, nullptr);
    EXPECT_EQ(dc->selectedObject, nullptr);

    // Moves each field that a compatible context should copy away from its starting value, so that
    // a copy can be told from a fresh default. The background colour and mode are changed as well,
    // but compat must start with 0 for both.
    dc->bitsPerPixel = 16;
    dc->bytesPerPixel = 2;
    dc->invert = 1;
    dc->rgb555 = 1;
    dc->alpha = 1;
    gdi_set_rop2(dc, 13);
    gdi_set_bk_color(dc, 0x123456);
    gdi_set_bk_mode(dc, GDI_OPAQUE);
    gdi_drawing_context* compat = gdi_dc_new_compatible(dc);
    ASSERT_NE(compat, nullptr);
    EXPECT_EQ(compat->bitsPerPixel, 16);
    EXPECT_EQ(compat->bytesPerPixel, 2);
    EXPECT_EQ(compat->drawMode, 13);
    EXPECT_EQ(compat->invert, 1);
    EXPECT_EQ(compat->rgb555, 1);
    EXPECT_EQ(compat->alpha, 1);
    EXPECT_EQ(compat->bkColor, 0u);
    EXPECT_EQ(compat->bkMode, 0);
    EXPECT_EQ(compat->clip->null, 1);
    // The clip is a region of its own, not a shared pointer, so narrowing one context's clip
    // leaves the other alone.
    EXPECT_NE(compat->clip, dc->clip);
    EXPECT_EQ(rdpGdi_free_drawing_context(compat), 1);
    EXPECT_EQ(rdpGdi_free_drawing_context(dc), 1);
}

// A new context's clip is the inclusive rectangle (0, 0)-(0, 0); without a selected bitmap it is
// what clips, so exactly the pixel at the origin survives.
TEST(RDPGdiDCTest, NewContextWithoutBitmapClipsToTheOriginPixel) {
    gdi_color_flags flags{0, 0, 0};
    gdi_drawing_context* plain = gdi_dc_new();
    gdi_drawing_context* compat = gdi_dc_new_compatible(plain);
    gdi_drawing_context* tracked = gdi_dc_new_tracked(&flags, 32);
    for (gdi_drawing_context* dc : {plain, compat, tracked}) {
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dc->clip->x, 0);
        EXPECT_EQ(dc->clip->y, 0);
        EXPECT_EQ(dc->clip->w, 1);
        EXPECT_EQ(dc->clip->h, 1);
        // The 5 x 5 request at the origin meets a 1 x 1 clip and shrinks to 1 x 1. This holds
        // although a new region also has its null flag set: with no bitmap selected the rectangle
        // still clips. The source coordinates are optional and passed as null.
        int32_t x = 0, y = 0, w = 5, h = 5;
        EXPECT_EQ(gdi_clip_coords(dc, &x, &y, &w, &h, nullptr, nullptr), 1);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(rdpGdi_free_drawing_context(dc), 1);
    }
}

TEST(RDPGdiDCTest, ATrackedContextHasAnEmptyInvalidTracker) {
    const gdi_color_flags flags = {1, 0, 1};
    gdi_drawing_context* dc = gdi_dc_new_tracked(&flags, 15);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->bitsPerPixel, 15);
    EXPECT_EQ(dc->bytesPerPixel, 1);  // 15 / 8, truncating
    EXPECT_EQ(dc->alpha, 1);
    EXPECT_EQ(dc->rgb555, 1);
    ASSERT_NE(dc->hwnd, nullptr);
    // Room for 32 rectangles is there from the start, but none is counted and the combined region
    // is marked null until something is drawn.
    EXPECT_EQ(dc->hwnd->capacity, 32);
    EXPECT_EQ(dc->hwnd->count, 0);
    ASSERT_NE(dc->hwnd->invalid, nullptr);
    EXPECT_EQ(dc->hwnd->invalid->null, 1);
    ASSERT_NE(dc->hwnd->cinvalid, nullptr);
    // The whole array is usable.
    std::memset(dc->hwnd->cinvalid, 0xAB, sizeof(gdi_region) * size_t(dc->hwnd->capacity));
    EXPECT_EQ(rdpGdi_free_drawing_context(dc), 1);
}

TEST(RDPGdiDCTest, ClipRegionSettersAndNullFlag) {
    gdi_drawing_context* dc = gdi_dc_new();
    ASSERT_NE(dc, nullptr);
    // Setting a rectangle clears the null flag and changes the region in place, so the pointer
    // fetched next stays good for the checks after the reset.
    gdi_set_clip_region(dc, 5, 6, 70, 80);
    gdi_region* clip = gdi_get_clip_region(dc);
    EXPECT_EQ(clip, dc->clip);
    EXPECT_EQ(clip->x, 5);
    EXPECT_EQ(clip->y, 6);
    EXPECT_EQ(clip->w, 70);
    EXPECT_EQ(clip->h, 80);
    EXPECT_EQ(clip->null, 0);
    // The reset empties the rectangle to width 0, unlike a new context, whose null region still
    // has width 1. The result is 0, not a success flag of 1.
    EXPECT_EQ(gdi_set_null_clip_region(dc), 0);
    EXPECT_EQ(clip->x, 0);
    EXPECT_EQ(clip->w, 0);
    EXPECT_EQ(clip->null, 1);
    rdpGdi_free_drawing_context(dc);
}

TEST(RDPGdiDCTest, AccessorsKeepTheirRanges) {
    gdi_drawing_context* dc = gdi_dc_new();
    ASSERT_NE(dc, nullptr);
    // Modes 1 to 16 are accepted. Others, such as 0, 17 and -3, leave the stored mode as it was,
    // yet the call still returns the previous mode, so the result does not reveal a refusal.
    struct {
        int32_t mode;
        int32_t stored;
    } rop2[] = {{5, 5}, {0, 5}, {17, 5}, {16, 16}, {1, 1}, {-3, 1}};
    int32_t previous = gdi_get_rop2(dc);
    for (const auto& c : rop2) {
        EXPECT_EQ(gdi_set_rop2(dc, c.mode), previous) << c.mode;
        EXPECT_EQ(gdi_get_rop2(dc), c.stored) << c.mode;
        previous = c.stored;
    }
    // Only 1 and 2 are stored. Unlike gdi_set_rop2, this setter returns 0 and not the previous
    // mode, so a caller who wants to restore it must read it first.
    struct {
        int32_t mode;
        int32_t stored;
    } bk[] = {{2, 2}, {1, 1}, {3, 1}, {0, 1}};
    for (const auto& c : bk) {
        EXPECT_EQ(gdi_set_bk_mode(dc, c.mode), 0);
        EXPECT_EQ(gdi_get_bk_mode(dc), c.stored) << c.mode;
    }
    // The colour setters do return the previous value, which is 0 for a new context.
    EXPECT_EQ(gdi_set_bk_color(dc, 7), 0u);
    EXPECT_EQ(gdi_set_bk_color(dc, 9), 7u);
    EXPECT_EQ(gdi_get_bk_color(dc), 9u);
    EXPECT_EQ(gdi_set_text_color(dc, 3), 0u);
    EXPECT_EQ(gdi_set_text_color(dc, 4), 3u);
    rdpGdi_free_drawing_context(dc);
}

TEST(RDPGdiDCTest, BitmapsAndTheirDepths) {
    // Bits are rounded up to bytes for 15, giving 2, while a tracked context of depth 15 reports
    // 1. A 1-bit bitmap has 0 bytes per pixel and so a scan line of 0.
    struct {
        int32_t bpp;
        int32_t bytes;
    } cases[] = {{1, 0}, {8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 4}};
    for (const auto& c : cases) {
        gdi_bitmap* b = gdi_bitmap_new(10, 3, c.bpp, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectType, GDIOBJECT_BITMAP);
        EXPECT_EQ(b->bytesPerPixel, c.bytes) << c.bpp;
        EXPECT_EQ(b->scanline, 10 * c.bytes) << c.bpp;
        EXPECT_EQ(gdi_delete_object(b), 1);
    }
    EXPECT_EQ(gdi_bitmap_new(-1, 3, 32, nullptr), nullptr);

    gdi_drawing_context* dc = gdi_dc_new();
    ASSERT_NE(dc, nullptr);
    dc->bitsPerPixel = 16;
    dc->bytesPerPixel = 2;
    gdi_bitmap* b = gdi_bitmap_new_compatible(dc, 4, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bitsPerPixel, 16);
    EXPECT_EQ(b->scanline, 8);
    // Pixel (3, 1) is number 1 * 4 + 3 = 7, so it sits at byte 14 with its low byte 0xEF first.
    gdi_bitmap_set_pixel16(b, 3, 1, 0xBEEF);
    gdi_bitmap_set_pixel16(b, 2, 1, 0x1234);
    EXPECT_EQ(gdi_bitmap_get_pixel16(b, 3, 1), 0xBEEF);
    EXPECT_EQ(b->data[7 * 2], 0xEF);
    EXPECT_EQ(gdi_select_object(dc, b), nullptr);
    // The word at (2, 1) reaches into (3, 1); the last pixel's word stops at the buffer's end.
    EXPECT_EQ(gdi_dc_get_pixel(dc, 2, 1), 0xBEEF1234u);
    EXPECT_EQ(gdi_dc_get_pixel(dc, 3, 1), 0x0000BEEFu);
    EXPECT_EQ(gdi_dc_get_pixel(dc, 4, 1), 0u);
    // The pixel data would take 70000 * 70000 * 2 = 9,800,000,000 bytes, more than 32 bits can
    // count; the call must return null instead of a bitmap with a wrapped, smaller buffer.
    EXPECT_EQ(gdi_bitmap_new_compatible(dc, 70000, 70000), nullptr);
    gdi_delete_object(b);
    rdpGdi_free_drawing_context(dc);
}

TEST(RDPGdiDCTest, SelectionReturnsTheSlotsPreviousObject) {
    gdi_drawing_context* dc = gdi_dc_new();
    ASSERT_NE(dc, nullptr);
    gdi_bitmap* bitmap = gdi_bitmap_new(1, 1, 32, static_cast<uint8_t*>(std::malloc(4)));
    // Built by hand with calloc; objectType has to be set, since selection and deletion both
    // choose by it. The type 2 given to odd below is one that neither accepts.
    auto* region = static_cast<gdi_region*>(std::calloc(1, sizeof(gdi_region)));
    region->objectType = GDIOBJECT_REGION;
    auto* pen = static_cast<gdi_pen*>(std::calloc(1, sizeof(gdi_pen)));
    pen->objectType = GDIOBJECT_PEN;
    gdi_brush* brush = gdi_brush_new_solid(0x112233);
    auto* odd = static_cast<gdi_object*>(std::calloc(1, sizeof(gdi_region)));
    odd->objectType = 2;

    // Bitmaps and regions share the selectedObject slot, so selecting the region returns the
    // bitmap. Pens and brushes have slots of their own and find them empty. Null and the unknown
    // type return null and change no slot, which looks the same as filling an empty one.
    EXPECT_EQ(gdi_select_object(dc, bitmap), nullptr);
    EXPECT_EQ(gdi_select_object(dc, region), bitmap);
    EXPECT_EQ(dc->selectedObject, region);
    EXPECT_EQ(gdi_select_object(dc, pen), nullptr);
    EXPECT_EQ(gdi_select_object(dc, brush), nullptr);
    EXPECT_EQ(dc->pen, pen);
    EXPECT_EQ(dc->brush, brush);
    EXPECT_EQ(gdi_select_object(dc, nullptr), nullptr);
    EXPECT_EQ(gdi_select_object(dc, odd), nullptr);
    EXPECT_EQ(dc->selectedObject, region);
    EXPECT_EQ(dc->pen, pen);
    EXPECT_EQ(dc->brush, brush);

    // The context frees none of them; each is deleted by its type.
    EXPECT_EQ(rdpGdi_free_drawing_context(dc), 1);
    EXPECT_EQ(gdi_delete_object(bitmap), 1);
    EXPECT_EQ(gdi_delete_object(region), 1);
    EXPECT_EQ(gdi_delete_object(pen), 1);
    EXPECT_EQ(gdi_delete_object(brush), 1);
    EXPECT_EQ(gdi_delete_object(odd), 0);
    EXPECT_EQ(gdi_delete_object(nullptr), 0);
    // Pattern and hatched brushes release their pattern (the sanitizer build checks for leaks).
    gdi_brush* pattern = gdi_brush_new_pattern(gdi_bitmap_new(8, 8, 8, static_cast<uint8_t*>(std::malloc(64))));
    EXPECT_EQ(pattern->style, GDI_BS_PATTERN);
    EXPECT_EQ(gdi_delete_object(pattern), 1);
    gdi_brush* hatched = gdi_brush_new_hatched(gdi_bitmap_new(8, 8, 8, static_cast<uint8_t*>(std::malloc(64))));
    EXPECT_EQ(hatched->style, GDI_BS_HATCHED);
    EXPECT_EQ(gdi_delete_object(hatched), 1);
}

TEST(RDPGdiDCTest, ColourValuesBecomePixelsOfEachDepth) {
    struct {
        int32_t bpp;
        int32_t rgb555;
        int32_t invert;
        uint32_t color;
        uint32_t pixel;
    } cases[] = {
        {16, 0, 0, 0x00FF8040, 0xFC08},     {16, 0, 1, 0x00FF8040, 0x441F},     {16, 1, 0, 0x00FF8040, 0x7E08},
        {16, 1, 1, 0x00FF8040, 0x221F},     {15, 1, 0, 0x00FF8040, 0x7E08},     {32, 0, 0, 0x00FF8040, 0xFFFF8040},
        {32, 1, 1, 0x00FF8040, 0xFF4080FF}, {32, 0, 0, 0x12345678, 0xFF345678}, {24, 0, 0, 0xAB000000, 0xFF000000},
        {8, 0, 0, 0x00FF8040, 0},           {8, 1, 1, 0x00FFFFFF, 0},
    };
    for (const auto& c : cases) {
        gdi_drawing_context* dc = gdi_dc_new();
        ASSERT_NE(dc, nullptr);
        // The pixel follows bitsPerPixel and the two flags; bytesPerPixel keeps its initial 4
        // here.
        dc->bitsPerPixel = c.bpp;
        dc->rgb555 = c.rgb555;
        dc->invert = c.invert;
        EXPECT_EQ(gdi_dc_color(dc, c.color), c.pixel) << c.bpp << " " << c.rgb555 << " " << c.invert;
        rdpGdi_free_drawing_context(dc);
    }
}

}  // namespace
