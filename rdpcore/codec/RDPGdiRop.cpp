/*
 * Combines a destination rectangle with a brush and an optional source rectangle under a ternary
 * raster operation, for pixels of 1, 2 or 4 bytes. BitBlt and PatBlt both go through blt, which
 * clips, records the changed rectangle, refuses codes it cannot run and checks the source and
 * brush bitmaps. Black, white, plain copies and glyph masks leave on short paths of their own;
 * other codes reach drawCode, which builds the pattern and hands a per-pixel formula to runRows.
 * Row addresses come from gdi_rop_row, whose null makes the loops skip a row. The templates rely
 * on the checks made in blt.
 */
#include "RDPGdiRop.h"

#include "RDPGdi.h"
#include "RDPGdiPixels.h"

#include "core/KLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace RDPGdiPixels;

const char* const kLog16 = "gdi16";

void reportUnknown(const char* op, int32_t pixelBytes, uint32_t rop) {
    if (pixelBytes == 2) {
        logMessage(kLog16, nullptr, kLogDebug, "%s: unknown rop: 0x%08X\n", op, rop);
    } else {
        std::fprintf(stderr, "%s: unknown rop: 0x%08X\n", op, rop);
    }
}

// The new destination of truth table r, bit by bit: bit k of r (k = 4p + 2s + d) is the result
// for pattern bit p, source bit s and destination bit d.
template <typename T>
T rop3(uint8_t r, T p, T s, T d) {
    T out = 0;
    for (int k = 0; k < 8; ++k) {
        // A set bit k adds the AND of the three inputs, inverted where k has a 0. For r = 0xCC the
        // set bits are 2, 3, 6 and 7, the ones with k & 2, so the terms add up to s. The casts to
        // T drop the high bits that ~ sets once a narrow T is promoted to int.
        if ((r >> k) & 1) {
            const T pp = (k & 4) ? p : T(~p);
            const T ss = (k & 2) ? s : T(~s);
            const T dd = (k & 1) ? d : T(~d);
            out = T(out | (pp & ss & dd));
        }
    }
    return out;
}

// The pattern pixels of one operation: a constant, or a copy of the brush's pattern bitmap read
// with a phase (ox, oy).
template <typename T>
struct Pattern {
    std::vector<T> pixels;
    int32_t width = 1;
    int32_t height = 1;
    int32_t ox = 0;
    int32_t oy = 0;
    T solid = 0;
    bool valid = true;
};

// The % operator keeps the sign of its left operand, so a negative remainder is moved up by m: -3
// with m = 8 gives 5, a usable index.
int32_t nonNegativeMod(int64_t v, int32_t m) {
    const int64_t r = v % m;
    return int32_t(r < 0 ? r + m : r);
}

// Copies a hatched or pattern brush's bitmap; false when it is missing or its buffer cannot hold
// pixels of the destination's width.
template <typename T>
bool loadPatternBitmap(const gdi_bitmap* b, Pattern<T>* out) {
    return copyPatternPixels(b, &out->pixels, &out->width, &out->height);
}

// Says how a solid brush and a hatch phase are read: Lookup replaces a solid brush's colour by the
// text colour, BrushColor takes the brush's own colour, and HatchAligned does the same but also
// gives a hatched brush a phase.
enum class PatternRule { Lookup, BrushColor, HatchAligned };

// A hatched or pattern brush yields its bitmap under each of the rules; the rule matters for the
// colour of a solid brush and the phase of a hatched one. x and y are the origin after clipping.
template <typename T>
Pattern<T> makePattern(const gdi_drawing_context* dst, PatternRule rule, int32_t x, int32_t y, bool paletteByte) {
    Pattern<T> pat;
    const gdi_brush* brush = dst->brush;
    const bool patterned = brush && (brush->style == GDI_BS_HATCHED || brush->style == GDI_BS_PATTERN);
    if (patterned) {
        pat.valid = loadPatternBitmap(brush->pattern, &pat);
        if (rule == PatternRule::HatchAligned && brush->style == GDI_BS_HATCHED) {
            // The phase turns columns counted from the rectangle's left edge into absolute ones.
            // With x = 13, ox is 5 and column j = 3, which lies at 16, reads pattern column (5 +
            // 3) mod 8 = 0, so hatches of neighbouring rectangles meet without a step.
            pat.ox = x % 8;
            pat.oy = y % 8 + 2;
        }
        return pat;
    }
    if (brush && brush->style == GDI_BS_SOLID && rule != PatternRule::Lookup) {
        if (paletteByte && sizeof(T) == 1) {
            pat.solid = T((brush->color >> 16) & 0xFF);
        } else {
            pat.solid = T(gdi_dc_color(dst, brush->color));
        }
        return pat;
    }
    // No brush, or a solid brush read through the lookup: the low bytes of the text colour.
    pat.solid = T(dst->textColor);
    return pat;
}

// One operation after clipping. w may be smaller than the clipped width when the source bitmap
// ends earlier. snapshot points into a vector owned by blt, with rows packed at w * srcBytes, so a
// Blt must not outlive that call.
struct Blt {
    gdi_drawing_context* dst;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    gdi_drawing_context* src;  // null for operations without source
    int32_t sx;
    int32_t sy;
    int32_t srcBytes;         // bytes per source pixel
    const uint8_t* snapshot;  // the source rectangle copied aside, or null
};

template <typename T>
T readSource(const uint8_t* s, int32_t j, int32_t srcBytes) {
    // A one-byte mask value is repeated over the wider pixel, so that it can be used as a bit
    // mask: 0xFF becomes 0xFFFF or 0xFFFFFFFF, and 0x00 stays 0.
    if (srcBytes == 1 && sizeof(T) > 1) {
        return T(s[j] * T(sizeof(T) == 2 ? 0x0101u : 0x01010101u));
    }
    return load<T>(s + int64_t(j) * sizeof(T));
}

// Calls f(pattern, source, destination) for the pixels of the rectangle and stores what it
// returns. pat may be null for codes that read no pattern, and b.src null for codes that read no
// source; f then gets 0 in that place and has to ignore it.
template <typename T, typename F>
void runRows(const Blt& b, const Pattern<T>* pat, F f) {
    for (int32_t i = 0; i < b.h; ++i) {
        uint8_t* d = gdi_rop_row(b.dst, b.x, b.y + i, b.w, int32_t(sizeof(T)));
        if (!d) {
            continue;
        }
        const uint8_t* s = nullptr;
        if (b.src) {
            // A row whose source lies outside the source bitmap is skipped.
            s = gdi_rop_row(b.src, b.sx, b.sy + i, b.w, b.srcBytes);
            if (!s) {
                continue;
            }
            // The bounds check above is made on the source bitmap even when a snapshot exists,
            // because snapshot rows that could not be read were left as zeros and must not be
            // drawn.
            if (b.snapshot) {
                s = b.snapshot + int64_t(i) * b.w * b.srcBytes;
            }
        }
        const T* prow = nullptr;
        int32_t c = 0;
        if (pat && !pat->pixels.empty()) {
            // The pattern row follows from i and the phase, while the column starts at the phase
            // and wraps in the loop below, which saves a division per pixel. The modulo also
            // allows patterns that are not 8 x 8.
            prow = pat->pixels.data() + int64_t(nonNegativeMod(int64_t(i) + pat->oy, pat->height)) * pat->width;
            c = nonNegativeMod(pat->ox, pat->width);
        }
        const T solid = pat ? pat->solid : T(0);
        for (int32_t j = 0; j < b.w; ++j) {
            T p = solid;
            if (prow) {
                p = prow[c];
                if (++c == pat->width) {
                    c = 0;
                }
            }
            const T sv = s ? readSource<T>(s, j, b.srcBytes) : T(0);
            uint8_t* dp = d + int64_t(j) * sizeof(T);
            store<T>(dp, f(p, sv, load<T>(dp)));
        }
    }
}

// A byte-wise memset is enough because the values passed, 0x00 and 0xFF, look the same at any
// pixel size.
void fillRows(const Blt& b, int32_t pixelBytes, uint8_t value) {
    for (int32_t i = 0; i < b.h; ++i) {
        uint8_t* d = gdi_rop_row(b.dst, b.x, b.y + i, b.w, pixelBytes);
        if (d) {
            std::memset(d, value, size_t(int64_t(b.w) * pixelBytes));
        }
    }
}

void srcCopy(const Blt& b, int32_t pixelBytes) {
    const bool sameBitmap = selectedBitmap(b.src) == selectedBitmap(b.dst);
    // Moving a block down within one bitmap must start at its last row. Copying rows 0-9 to 5-14
    // from the top would overwrite rows 5-9 before they had been read. An overlap inside a single
    // row is left to memmove.
    const bool bottomUp = sameBitmap && gdi_rects_overlap(b.x, b.y, b.w, b.h, b.sx, b.sy) && b.sy < b.y;
    const size_t bytes = size_t(int64_t(b.w) * pixelBytes);
    for (int32_t k = 0; k < b.h; ++k) {
        const int32_t i = bottomUp ? b.h - 1 - k : k;
        uint8_t* d = gdi_rop_row(b.dst, b.x, b.y + i, b.w, pixelBytes);
        const uint8_t* s = gdi_rop_row(b.src, b.sx, b.sy + i, b.w, pixelBytes);
        if (d && s) {
            std::memmove(d, s, bytes);
        }
    }
}

// Runs one code at pixel width T. The pattern is built only for codes that read it.
template <typename T>
void drawCode(const Blt& b, uint32_t rop) {
    const uint8_t r = gdi_rop3_index(rop);
    // The upper four table bits are the results for pattern bit 1, the lower four for pattern bit
    // 0. Equal halves mean that the pattern has no influence: 0xCC has C and C, whereas 0xF0 has F
    // and 0.
    const bool usesPattern = ((r >> 4) & 0x0F) != (r & 0x0F);
    PatternRule rule = PatternRule::BrushColor;
    bool paletteByte = false;
    switch (r) {
    case 0x0C:  // SPna
    case 0xC0:  // MERGECOPY
    case 0xFB:  // PATPAINT
    case 0xA0:  // DPa
    case 0xA5:  // PDxn
        rule = PatternRule::Lookup;
        break;
    case 0x69:  // PDSxxn: the brush colour at 16 bits, the lookup at 8 and 32
        rule = sizeof(T) == 2 ? PatternRule::BrushColor : PatternRule::Lookup;
        break;
    case 0xF0:  // PATCOPY
        rule = PatternRule::HatchAligned;
        paletteByte = true;
        break;
    case 0x5A:  // PATINVERT
        paletteByte = true;
        break;
    default:
        break;
    }
    Pattern<T> pat;
    if (usesPattern) {
        pat = makePattern<T>(b.dst, rule, b.x, b.y, paletteByte);
    }
    const Pattern<T>* pp = usesPattern ? &pat : nullptr;
    // The named cases are shortcuts that give the same pixels as rop3 with the same table; the
    // default evaluates the table with eight steps per pixel. A new case therefore has to agree
    // with its table: 0x22, for example, has bits 1 and 5 set, which is D and not S.
    switch (r) {
    case 0x11:
        runRows<T>(b, pp, [](T, T s, T d) { return T(~(s | d)); });
        break;
    case 0x22:
        runRows<T>(b, pp, [](T, T s, T d) { return T(d & ~s); });
        break;
    case 0x33:
        runRows<T>(b, pp, [](T, T s, T) { return T(~s); });
        break;
    case 0x44:
        runRows<T>(b, pp, [](T, T s, T d) { return T(s & ~d); });
        break;
    case 0x55:
        runRows<T>(b, pp, [](T, T, T d) { return T(~d); });
        break;
    case 0x5A:
        runRows<T>(b, pp, [](T p, T, T d) { return T(d ^ p); });
        break;
    case 0x66:
        runRows<T>(b, pp, [](T, T s, T d) { return T(d ^ s); });
        break;
    case 0x88:
        runRows<T>(b, pp, [](T, T s, T d) { return T(d & s); });
        break;
    case 0xA0:
        runRows<T>(b, pp, [](T p, T, T d) { return T(d & p); });
        break;
    case 0xB8:
        runRows<T>(b, pp, [](T p, T s, T d) { return T((s & d) | (~s & p)); });
        break;
    case 0xBB:
        runRows<T>(b, pp, [](T, T s, T d) { return T(d | ~s); });
        break;
    case 0xC0:
        runRows<T>(b, pp, [](T p, T s, T) { return T(s & p); });
        break;
    case 0xEE:
        runRows<T>(b, pp, [](T, T s, T d) { return T(d | s); });
        break;
    case 0xF0:
        if (!pat.pixels.empty()) {
            runRows<T>(b, pp, [](T p, T, T) { return p; });
        } else {
            // A constant pattern does not depend on the old pixel, so this loop stores without the
            // load that runRows would make.
            for (int32_t i = 0; i < b.h; ++i) {
                uint8_t* d = gdi_rop_row(b.dst, b.x, b.y + i, b.w, int32_t(sizeof(T)));
                for (int32_t j = 0; d && j < b.w; ++j) {
                    store<T>(d + int64_t(j) * sizeof(T), pat.solid);
                }
            }
        }
        break;
    default:
        runRows<T>(b, pp, [r](T p, T s, T d) { return rop3<T>(r, p, s, d); });
        break;
    }
}

// Where the mask is 0xFF the text colour replaces the pixel, where it is 0x00 the pixel stays, and
// values between mix the two bit by bit, not as a blend. The context's brush is not consulted.
template <typename T>
void drawGlyphMask(const Blt& b) {
    Pattern<T> pat;
    pat.solid = T(gdi_dc_color(b.dst, b.dst->textColor));
    runRows<T>(b, &pat, [](T p, T s, T d) { return T((s & p) | (~s & d)); });
}

// Common to BitBlt and PatBlt once the depth is known.
int blt(gdi_drawing_context* hdcDest, int32_t x, int32_t y, int32_t w, int32_t h, gdi_drawing_context* hdcSrc,
        int32_t sx, int32_t sy, uint32_t rop, bool forPatBlt) {
    const int32_t pixelBytes = pixelBytesOf(hdcDest ? hdcDest->bitsPerPixel : 0);
    if (!hdcDest || pixelBytes == 0) {
        return 0;
    }
    // From here on the rectangle is the visible part, and sx and sy have moved with its left and
    // top edges. The source checks below depend on that: sx = -5 is accepted when clipping cut at
    // least 5 columns from the left.
    if (!gdi_clip_coords(hdcDest, &x, &y, &w, &h, hdcSrc ? &sx : nullptr, hdcSrc ? &sy : nullptr)) {
        return 0;
    }
    gdi_rop_invalidate(hdcDest, x, y, w, h);

    const char* name = forPatBlt ? "PatBlt" : "BitBlt";
    const uint8_t r = gdi_rop3_index(rop);
    const bool usesSource = gdi_rop3_uses_source(rop);
    if ((rop & 0xFF000000u) != 0 || (forPatBlt && usesSource)) {
        reportUnknown(name, pixelBytes, rop);
        return 1;
    }
    Blt b{hdcDest, x, y, w, h, nullptr, 0, 0, pixelBytes, nullptr};
    std::vector<uint8_t> snapshot;
    const bool glyphMask = !forPatBlt && r == gdi_rop3_index(GDI_DSPDxax);
    if (usesSource) {
        if (!hdcSrc) {
            return 1;
        }
        b.src = hdcSrc;
        b.sx = sx;
        b.sy = sy;
        if (glyphMask) {
            // Glyph masks normally have one byte per pixel. Other masks are refused at 16 bits,
            // and at 8 and 32 bits are read as pixels of the destination's size.
            if (hdcSrc->bytesPerPixel != 1) {
                if (pixelBytes == 2) {
                    logMessage(kLog16, nullptr, kLogDebug, "BitBlt_DSPDxax expects 1 bpp, unimplemented for %d\n",
                               hdcSrc->bytesPerPixel);
                    return 0;
                }
                b.srcBytes = pixelBytes;
            } else {
                b.srcBytes = 1;
            }
        }
        // A source bitmap whose buffer does not hold pixels of the width read from it is refused.
        const gdi_bitmap* sb = selectedBitmap(hdcSrc);
        if (!sb || !sb->data || sb->bytesPerPixel < b.srcBytes) {
            return 1;
        }
        // Only the destination is clipped: rows whose source starts outside the source bitmap are
        // skipped, and the columns of a row that run past its right edge are left as they were.
        if (sx < 0 || sx >= sb->width) {
            return 0;
        }
        // With w = 100, a source bitmap 64 wide and sx = 16, 48 columns remain. Without this cut
        // gdi_rop_row would refuse the source rows and nothing would be drawn.
        b.w = int32_t(std::min<int64_t>(w, int64_t(sb->width) - sx));
        // A source that overlaps the destination in the same bitmap is read before it is written.
        if (rop != GDI_SRCCOPY && sb == selectedBitmap(hdcDest) && gdi_rects_overlap(x, y, w, h, sx, sy)) {
            const size_t rowBytes = size_t(int64_t(b.w) * b.srcBytes);
            snapshot.resize(rowBytes * size_t(h));
            for (int32_t i = 0; i < h; ++i) {
                if (const uint8_t* row = gdi_rop_row(hdcSrc, sx, sy + i, b.w, b.srcBytes)) {
                    std::memcpy(snapshot.data() + rowBytes * size_t(i), row, rowBytes);
                }
            }
            b.snapshot = snapshot.data();
        }
    }

    if (r == 0x00) {
        // A 32-bit surface with alpha gets opaque black; plain zeros would make the area fully
        // transparent.
        if (pixelBytes == 4 && hdcDest->alpha) {
            runRows<uint32_t>(b, nullptr, [](uint32_t, uint32_t, uint32_t) { return 0xFF000000u; });
        } else {
            fillRows(b, pixelBytes, 0x00);
        }
        return 0;
    }
    if (r == 0xFF) {
        fillRows(b, pixelBytes, 0xFF);
        return 0;
    }
    if (r == 0xCC) {
        srcCopy(b, pixelBytes);
        return 0;
    }
    if (glyphMask) {
        switch (pixelBytes) {
        case 1:
            drawGlyphMask<uint8_t>(b);
            break;
        case 2:
            drawGlyphMask<uint16_t>(b);
            break;
        default:
            drawGlyphMask<uint32_t>(b);
            break;
        }
        return 0;
    }
    if (usesSource || (((r >> 4) & 0x0F) != (r & 0x0F))) {
        // A code that reads the pattern needs a usable brush bitmap when the brush has one.
        const gdi_brush* brush = hdcDest->brush;
        if (((r >> 4) & 0x0F) != (r & 0x0F) && brush &&
            (brush->style == GDI_BS_HATCHED || brush->style == GDI_BS_PATTERN)) {
            const gdi_bitmap* pb = brush->pattern;
            // The brush bitmap is read as destination pixels without conversion, so its pixel size
            // must match. The test comes before drawCode, which draws with whatever makePattern
            // returned.
            if (!pb || !pb->data || pb->width <= 0 || pb->height <= 0 || pb->bytesPerPixel != pixelBytes ||
                int64_t(pb->scanline) < int64_t(pb->width) * pb->bytesPerPixel) {
                return 1;
            }
        }
    }
    switch (pixelBytes) {
    case 1:
        drawCode<uint8_t>(b, rop);
        break;
    case 2:
        drawCode<uint16_t>(b, rop);
        break;
    default:
        drawCode<uint32_t>(b, rop);
        break;
    }
    return 0;
}

}  // namespace

uint8_t* gdi_rop_row(const gdi_drawing_context* hdc, int32_t x, int32_t y, int32_t count, int32_t pixelBytes) {
    const gdi_bitmap* b = selectedBitmap(hdc);
    if (!b || !b->data || x < 0 || y < 0 || count < 0 || pixelBytes <= 0 || y >= b->height ||
        int64_t(x) + count > b->width) {
        return nullptr;
    }
    // The offset is computed in 64 bits, with rows b->width pixels apart: pixel (3, 2) of a bitmap
    // 10 wide at 4 bytes is at (2 * 10 + 3) * 4 = 92.
    const int64_t start = (int64_t(y) * b->width + x) * pixelBytes;
    const int64_t end = start + int64_t(count) * pixelBytes;
    const int64_t size = int64_t(b->width) * b->height * b->bytesPerPixel;
    // Catches a pixelBytes larger than the bitmap's own pixel size, where a run can lie inside
    // width and height but end beyond the buffer.
    if (end > size) {
        return nullptr;
    }
    return b->data + start;
}

int gdi_clip_coords(const gdi_drawing_context* hdc, int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t* srcX,
                    int32_t* srcY) {
    if (!hdc) {
        return 0;
    }
    int64_t cl = 0;
    int64_t ct = 0;
    int64_t cr = 0;
    int64_t cb = 0;
    const gdi_bitmap* bmp = selectedBitmap(hdc);
    const gdi_region* clip = hdc->clip;
    const bool haveRegion = clip != nullptr;
    if (!bmp) {
        if (!haveRegion) {
            return 0;
        }
        cl = clip->x;
        ct = clip->y;
        cr = int64_t(clip->x) + clip->w - 1;
        cb = int64_t(clip->y) + clip->h - 1;
    } else if (!haveRegion || clip->null) {
        cr = int64_t(bmp->width) - 1;
        cb = int64_t(bmp->height) - 1;
    } else {
        // Edges here are inclusive: a region with x = 10 and w = 20 covers columns 10 to 29.
        cl = clip->x > 0 ? clip->x : 0;
        ct = clip->y > 0 ? clip->y : 0;
        cr = int64_t(clip->x) + clip->w - 1;
        cb = int64_t(clip->y) + clip->h - 1;
        if (cr > int64_t(bmp->width) - 1) {
            cr = int64_t(bmp->width) - 1;
        }
        if (cb > int64_t(bmp->height) - 1) {
            cb = int64_t(bmp->height) - 1;
        }
    }
    int64_t left = *x;
    int64_t top = *y;
    int64_t right = left + *w - 1;
    int64_t bottom = top + *h - 1;
    // An empty rectangle (no width or height) shows nothing either.
    if (right < cl || left > cr || bottom < ct || top > cb || right < left || bottom < top) {
        *x = 0;
        *y = 0;
        *w = 1;
        *h = 1;
        // The rectangle left behind is one pixel at the origin, not an empty one, so a caller has
        // to test the result before drawing.
        return 0;
    }
    // The source origin moves by the amount cut from the left or top; cuts at the right and bottom
    // only shrink the size. x = -5, w = 20 and srcX = 3 on an unclipped bitmap 100 wide become x =
    // 0, w = 15 and srcX = 8.
    if (cl > left) {
        if (srcX) {
            *srcX = int32_t(*srcX + (cl - left));
        }
        left = cl;
    }
    if (right > cr) {
        right = cr;
    }
    if (ct > top) {
        if (srcY) {
            *srcY = int32_t(*srcY + (ct - top));
        }
        top = ct;
    }
    if (bottom > cb) {
        bottom = cb;
    }
    *x = int32_t(left);
    *y = int32_t(top);
    *w = int32_t(right - left + 1);
    *h = int32_t(bottom - top + 1);
    return 1;
}

int gdi_rop_invalidate(gdi_drawing_context* hdc, int32_t x, int32_t y, int32_t w, int32_t h) {
    return gdi_invalidate_region(hdc, x, y, w, h);
}

int BitBlt(gdi_drawing_context* hdcDest, int32_t nXDest, int32_t nYDest, int32_t nWidth, int32_t nHeight,
           gdi_drawing_context* hdcSrc, int32_t nXSrc, int32_t nYSrc, uint32_t rop) {
    return blt(hdcDest, nXDest, nYDest, nWidth, nHeight, hdcSrc, nXSrc, nYSrc, rop, false);
}

int PatBlt(gdi_drawing_context* hdc, int32_t nXLeft, int32_t nYLeft, int32_t nWidth, int32_t nHeight, uint32_t rop) {
    return blt(hdc, nXLeft, nYLeft, nWidth, nHeight, nullptr, 0, 0, rop, true);
}
