// Raster operations of the software GDI on drawing contexts (RDPGdiDC.h): BitBlt combines a
// destination rectangle with a source rectangle and the destination's brush, PatBlt with the
// brush alone. The operation is a 32-bit ternary raster-operation code (ROP3) whose bits 16-23
// are the truth table of the new destination over pattern, source and destination bits; every
// one of the 256 tables is drawn at 8, 16 (and 15) and 32 bits per pixel. Formulas act bit by
// bit on whole pixels, the alpha byte of 32-bit pixels included. The truth table alone says what
// a code draws, so codes beyond the common named ones (SPDSxax at 16 bits, glyph masks at 8 bits)
// are drawn as well instead of being refused and leaving stale pixels on the screen; only codes
// whose high byte is set, and PatBlt codes that read a source, are unknown.
//
// Only the destination rectangle is clipped (to the clip region and the selected bitmap). Rows
// whose source starts outside the source's selected bitmap are skipped, and the columns of a row
// that run past its right edge are left as they were: nothing is read outside either bitmap's
// buffer.
#pragma once

#include "RDPGdiDC.h"

#include <cstdint>

constexpr uint32_t GDI_BLACKNESS = 0x00000042;
constexpr uint32_t GDI_SPna = 0x000C0324;
constexpr uint32_t GDI_NOTSRCERASE = 0x001100A6;
constexpr uint32_t GDI_DSna = 0x00220326;
constexpr uint32_t GDI_NOTSRCCOPY = 0x00330008;
constexpr uint32_t GDI_SRCERASE = 0x00440328;
constexpr uint32_t GDI_DSTINVERT = 0x00550009;
constexpr uint32_t GDI_PATINVERT = 0x005A0049;
constexpr uint32_t GDI_SRCINVERT = 0x00660046;
constexpr uint32_t GDI_PDSxxn = 0x00690145;
constexpr uint32_t GDI_SRCAND = 0x008800C6;
constexpr uint32_t GDI_DPa = 0x00A000C9;
constexpr uint32_t GDI_PDxn = 0x00A50065;
constexpr uint32_t GDI_SPDSxax = 0x00AC0744;
constexpr uint32_t GDI_PSDPxax = 0x00B8074A;
constexpr uint32_t GDI_MERGEPAINT = 0x00BB0226;
constexpr uint32_t GDI_MERGECOPY = 0x00C000CA;
constexpr uint32_t GDI_SRCCOPY = 0x00CC0020;
constexpr uint32_t GDI_DSPDxax = 0x00E20746;
constexpr uint32_t GDI_SRCPAINT = 0x00EE0086;
constexpr uint32_t GDI_PATCOPY = 0x00F00021;
constexpr uint32_t GDI_PATPAINT = 0x00FB0A09;
constexpr uint32_t GDI_WHITENESS = 0x00FF0062;

// The truth-table byte of a code (bits 16-23).
constexpr uint8_t gdi_rop3_index(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
// True when the code's new destination depends on the source.
constexpr bool gdi_rop3_uses_source(uint32_t rop) {
    return ((gdi_rop3_index(rop) >> 2) & 0x33) != (gdi_rop3_index(rop) & 0x33);
}

// Results of BitBlt and PatBlt: 0 when the operation ran or had nothing to do (also for a
// destination depth other than 8, 15, 16 and 32 bits), 1 when it was refused: a code whose
// bits 24-31 are not 0, a source operation without source context or without a source bitmap
// that holds pixels of the width read, a PatBlt code that uses a source. A source rectangle that
// starts outside the source bitmap draws nothing and gives 0.
//
// The destination rectangle is clipped with gdi_clip_coords (the source origin moves with its
// left and top edges) and recorded in the destination's invalid tracker before the code is
// examined. P, the pattern pixel of row i and column j of the clipped rectangle: for a hatched
// or pattern brush the pattern pixel (j mod width, i mod height); for a solid brush the brush
// colour at the destination's depth, except MERGECOPY, SPna, PATPAINT, DPa and PDxn, which take
// the low bytes of the destination's textColor. PATCOPY aligns a hatched brush to the
// destination's absolute coordinates, two rows down. PATCOPY and PATINVERT at 8 bits take byte 2
// of a solid brush's colour as the palette index. DSPDxax draws glyph masks: the source holds one
// byte per pixel (0x00 keeps D, 0xFF paints), P is the destination's textColor as a pixel.
int BitBlt(gdi_drawing_context* hdcDest, int32_t nXDest, int32_t nYDest, int32_t nWidth, int32_t nHeight,
           gdi_drawing_context* hdcSrc, int32_t nXSrc, int32_t nYSrc, uint32_t rop);
int PatBlt(gdi_drawing_context* hdc, int32_t nXLeft, int32_t nYLeft, int32_t nWidth, int32_t nHeight, uint32_t rop);

// Clips (x, y, w, h) to the context's clip rectangle: the clip region's rectangle intersected
// with the selected bitmap's bounds (the bitmap's bounds alone when the region is null, the
// region alone when no bitmap is selected). srcX and srcY may be null; when given they move with
// the left and top edges. 1 when something remains visible; 0 (with x = y = 0, w = h = 1) when
// the rectangle lies wholly outside or the context is missing (then nothing is changed).
int gdi_clip_coords(const gdi_drawing_context* hdc, int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t* srcX,
                    int32_t* srcY);

// The renderer's gdi_invalidate_region: records a changed rectangle in the context's invalid
// tracker and widens its bounding region; nothing for a context without tracker. 0.
int gdi_rop_invalidate(gdi_drawing_context* hdc, int32_t x, int32_t y, int32_t w, int32_t h);

// The address of pixel (x, y) of the context's selected bitmap, counting pixels of pixelBytes
// bytes, when the run of count pixels from there lies inside the bitmap and its buffer; null
// otherwise (also without a selected bitmap).
uint8_t* gdi_rop_row(const gdi_drawing_context* hdc, int32_t x, int32_t y, int32_t count, int32_t pixelBytes);
