// The renderer's graphics objects: the drawable bitmap (cached bitmaps, offscreen surfaces,
// bitmap-update rectangles, and the renderer's own frame buffer and scratch surfaces) and the
// glyph, with the factories and text hooks installed in the core's graphics table.
#pragma once

#include "RDPGdiDC.h"

#include "rdpGraphics.h"

#include <cstdint>

struct rdpContext;
struct rdpGdi;

// Bitmap codec ids of Decompress.
constexpr uint32_t GDI_BITMAP_CODEC_NONE = 0;  // interleaved (compressed) or raw (bottom-up)
constexpr uint32_t GDI_BITMAP_CODEC_NSCODEC = 1;
constexpr uint32_t GDI_BITMAP_CODEC_UNDECODED = 2;
constexpr uint32_t GDI_BITMAP_CODEC_REMOTEFX = 3;

// Largest side of a bitmap the renderer decodes (the protocol's 16-bit sizes).
constexpr uint32_t GDI_BITMAP_MAX_SIDE = 0xFFFF;

struct gdiBitmap : public rdpBitmap {
    gdiBitmap() = default;
    // A surface of the renderer's depth: over `data` (width x height pixels of `dataBpp` bits,
    // converted) when given, else a new uncleared buffer. Check hdc for success.
    gdiBitmap(rdpGdi* gdi, int32_t width, int32_t height, int32_t dataBpp, const uint8_t* data);
    ~gdiBitmap() override;

    bool New(rdpContext* context) override;
    void Free(rdpContext* context) override;
    bool Paint(rdpContext* context) override;
    // False when the data does not decode: the image then has the requested size and is black.
    // Without an image of that size (no renderer, a size or depth out of range) the width and
    // height are 0.
    bool Decompress(rdpContext* context, const uint8_t* data, uint32_t width, uint32_t height, uint32_t bpp,
                    uint32_t length, bool compressed, uint32_t codecId) override;
    bool SetSurface(rdpContext* context, bool primary) override;

    gdi_drawing_context* hdc = nullptr;  // owned
    gdi_bitmap* bitmap = nullptr;        // owned, selected into hdc
    gdi_object* previous = nullptr;
    // A bitmap update's scratch bitmap whose last Decompress drew it into the frame buffer
    // already: its Paint has nothing left to do.
    bool paintedDirectly = false;
};

struct gdiGlyph : public rdpGlyph {
    gdiGlyph() = default;
    ~gdiGlyph() override;

    bool New(rdpContext* context) override;
    bool Draw(rdpContext* context, int32_t x, int32_t y) override;

    gdi_drawing_context* hdc = nullptr;  // owned, 1 byte per pixel
    gdi_bitmap* bitmap = nullptr;        // owned: the mask, 0xFF set, 0 clear
    gdi_object* previous = nullptr;
};

// The renderer's pixels for width x height pixels of srcBpp bits at data (rows top-down,
// unpadded), wrapped in a GDI bitmap of the renderer's depth. Null when the depth pair is not
// convertible or memory runs out.
gdi_bitmap* gdi_create_bitmap(rdpGdi* gdi, int32_t width, int32_t height, int32_t srcBpp, const uint8_t* data);

rdpBitmap* gdi_bitmap_alloc(rdpContext* context);
rdpGlyph* gdi_glyph_alloc(rdpContext* context);
void gdi_register_graphics(rdpGraphics* graphics);

void gdi_glyph_begin_draw(rdpContext* context, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t textColor,
                          uint32_t fillColor);
void gdi_glyph_end_draw(rdpContext* context, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t textColor);

// Selects the drawing surface: the frame buffer with primary set (or without a bitmap), else
// the bitmap.
void bitmap_set_surface(rdpContext* context, rdpBitmap* bitmap, bool primary);
