/*
 * Converts pixels between colour depths and channel orders, copies and fills rectangles, and
 * expands glyph, icon and pointer bitmaps. The rectangle functions take format codes, steps and
 * origins and write into the caller's memory. The whole-image converters work from bit depths and
 * may return a newly allocated buffer, which is released with image_free. Both families share the
 * small channel helpers at the top. The icon converter chains a flip and a conversion, and has to
 * compare the returned pointer with its input because an unhandled pair of depths hands the source
 * back.
 */
#include "RDPColor.h"
#include "core/KResult.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Repeating the top bits in the low ones makes the range end at full intensity: 31 gives 248 | 7 =
// 255, where a plain shift would stop at 248, and 16 gives 128 | 4 = 132.
inline uint32_t widen5(uint32_t x) { return ((x << 3) | (x >> 2)) & 0xFF; }
// The same for six bits: 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130.
inline uint32_t widen6(uint32_t x) { return ((x << 2) | (x >> 4)) & 0xFF; }

// Narrowed 2-byte pixel of three 8-bit channels, hi going to the high field.
inline uint32_t narrow(uint32_t hi, uint32_t g, uint32_t lo, bool depth15) {
    // For hi 0xFF, g 0x80 and lo 0 this gives 0x7C00 | 0x0200 = 0x7E00; the 16-bit form below,
    // with its six green bits, gives 0xF800 | 0x0400 = 0xFC00.
    if (depth15)
        return ((hi >> 3) << 10) | ((g >> 3) << 5) | (lo >> 3);
    return ((hi >> 3) << 11) | ((g >> 2) << 5) | (lo >> 3);
}

// Exchanges the first and third bytes and keeps the other two: 0x11223344 becomes 0x11443322.
inline uint32_t swapRB32(uint32_t v) { return (v & 0xFF00FF00u) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16); }

// An empty image still gets one byte, because malloc(0) may return null and callers take null for
// a failed allocation.
uint8_t* allocImage(size_t bytes) { return static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1)); }

}  // namespace

// Branches on the source's bytes per pixel. Each branch checks the destination format before its
// row loop, so a rejected pair leaves the destination untouched. Rectangles are not clipped here:
// both must lie inside their buffers.
int image_copy(uint8_t* dst, uint32_t dstFormat, int dstStep, int xDst, int yDst, int width, int height,
               const uint8_t* src, uint32_t srcFormat, int srcStep, int xSrc, int ySrc, const uint32_t* palette) {
    if (!dst || !src || width < 0 || height < 0)
        return KResultFail;
    const int sb = static_cast<int>(format_bytes(srcFormat));
    const int db = static_cast<int>(format_bytes(dstFormat));
    const uint32_t sbits = format_bpp(srcFormat);
    const uint32_t ddepth = format_depth(dstFormat);
    // Only a difference between the two formats matters: copying between two images of the same
    // channel order needs no exchange, whichever order that is.
    const bool swap = format_type(srcFormat) != format_type(dstFormat);
    const bool flip = format_flip(srcFormat) != format_flip(dstFormat);
    // A negative step stands for rows without padding, here and for the source further down.
    if (dstStep < 0)
        dstStep = width * db;
    // Widened to 64 bits before multiplying: row 40000 with a step of 60000 is 2400000000, more
    // than an int holds.
    auto drow = [&](int y) { return dst + static_cast<int64_t>(yDst + y) * dstStep + static_cast<int64_t>(xDst) * db; };

    if (sbits == 1 || sbits == 4) {
        // These sources are written only as 32-bit pixels in one channel order; for another
        // destination the call returns 1 and draws nothing.
        const bool ok = db == 4 && format_type(dstFormat) != FORMAT_TYPE_ABGR && format_flip(dstFormat) != 1;
        if (!ok)
            return 1;
        // 4-bit pixels index a palette: without one there is nothing to copy.
        if (sbits == 4 && !palette)
            return KResultFail;
        // Rows of packed pixels round up to whole bytes: 10 pixels take 2 bytes at one bit each
        // and 5 at four bits.
        if (srcStep < 0)
            srcStep = sbits == 1 ? (width + 7) / 8 : (width + 1) / 2;
        for (int y = 0; y < height; y++) {
            const uint8_t* s = src + static_cast<int64_t>(ySrc + y) * srcStep;
            KByteWriter d(drow(y), size_t(width) * 4);
            for (int x = 0; x < width; x++) {
                // Counted from the start of the row, so xSrc may begin inside a byte. At one bit,
                // pixel 10 is byte 1 with mask 0x20; at four bits, even pixels use the high half
                // of a byte and odd ones the low half.
                const int i = xSrc + x;
                uint32_t v;
                if (sbits == 1)
                    v = (s[i / 8] & (0x80 >> (i % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
                else
                    v = palette[(i & 1) ? (s[i / 2] & 0x0F) : (s[i / 2] >> 4)];
                d.u32le(v);
            }
        }
        return 1;
    }
    // A format without a whole number of bytes per pixel cannot be stepped through below.
    if (sb == 0 || db == 0)
        return KResultFail;
    if (srcStep < 0)
        srcStep = width * sb;
    auto srow = [&](int y) {
        // When the vertical orientations differ, rows are read from the bottom of the source
        // rectangle: with height 4, destination row 0 takes ySrc + 3 and row 3 takes ySrc.
        const int row = flip ? ySrc + height - 1 - y : ySrc + y;
        return src + static_cast<int64_t>(row) * srcStep + static_cast<int64_t>(xSrc) * sb;
    };
    const uint32_t sdepth = format_depth(srcFormat);
    const bool dtype2 = format_type(dstFormat) == FORMAT_TYPE_ABGR;

    if (sb == 1) {
        // The palette is demanded before the destination is looked at, so even a copy from 8 bits
        // to 8 bits, which moves plain indices, fails without one.
        if (!palette)
            return KResultFail;
        if (db == 3 || (db == 2 && ddepth != 16 && ddepth != 15) || (db == 4 && ddepth != 24 && ddepth != 32))
            return KResultFail;
        for (int y = 0; y < height; y++) {
            const uint8_t* s = srow(y);
            uint8_t* d = drow(y);
            if (db == 1) {
                std::memmove(d, s, static_cast<size_t>(width));
                continue;
            }
            KByteWriter out(d, size_t(width) * db);
            for (int x = 0; x < width; x++) {
                // Entries hold red in bits 16 to 23, green in 8 to 15 and blue in the low byte;
                // red and blue are exchanged for an ABGR destination.
                const uint32_t e = palette[s[x]];
                uint32_t r = (e >> 16) & 0xFF, g = (e >> 8) & 0xFF, b = e & 0xFF;
                if (dtype2)
                    std::swap(r, b);
                if (db == 2)
                    out.u16le(uint16_t(narrow(r, g, b, ddepth == 15)));
                else
                    out.u32le((r << 16) | (g << 8) | b);
            }
        }
        return 1;
    }
    if (sb == 2) {
        const bool s15 = sdepth == 15;
        if (!(db == 4 && (ddepth == 24 || ddepth == 32)) && !(db == 2 && (ddepth == 15 || ddepth == 16)))
            return KResultFail;
        for (int y = 0; y < height; y++) {
            const uint8_t* s = srow(y);
            uint8_t* d = drow(y);
            // With equal layouts and no exchange the pixels need no unpacking; any other pair goes
            // through the field loop below.
            if (db == 2 && !swap && ((s15 && ddepth == 15) || (!s15 && ddepth == 16))) {
                if (s15) {
                    KByteReader in(s, size_t(width) * 2);
                    KByteWriter out(d, size_t(width) * 2);
                    // Bit 15 belongs to no colour field in this layout, so it is cleared rather
                    // than carried along.
                    for (int x = 0; x < width; x++)
                        out.u16le(in.u16le() & 0x7FFF);
                } else {
                    // memmove, because source and destination rows may share memory; this covers
                    // overlap within one row, not between rows, which is the job of
                    // image_copy_overlap.
                    std::memmove(d, s, static_cast<size_t>(width) * 2);
                }
                continue;
            }
            KByteReader in(s, size_t(width) * 2);
            KByteWriter out(d, size_t(width) * db);
            for (int x = 0; x < width; x++) {
                const uint32_t v = in.u16le();
                uint32_t hi, g, lo;  // fields in their own widths
                if (s15) {
                    hi = (v >> 10) & 0x1F;
                    g = (v >> 5) & 0x1F;
                    lo = v & 0x1F;
                } else {
                    hi = (v >> 11) & 0x1F;
                    g = (v >> 5) & 0x3F;
                    lo = v & 0x1F;
                }
                // Both outer fields are five bits wide in either layout, so they can be exchanged
                // before any widening.
                if (swap)
                    std::swap(hi, lo);
                if (db == 4) {
                    const uint32_t g8 = s15 ? widen5(g) : widen6(g);
                    out.u32le(0xFF000000u | (widen5(hi) << 16) | (g8 << 8) | widen5(lo));
                } else if (ddepth == 16) {
                    // Green grows from five bits to six by repeating its top bit: 31 gives 62 + 1
                    // = 63 and 16 gives 33, so full green stays full.
                    const uint32_t g6 = s15 ? ((g << 1) + (g >> 4)) : g;
                    out.u16le(uint16_t((hi << 11) | (g6 << 5) | lo));
                } else {
                    // Going down to five bits drops the lowest green bit: 63 becomes 31.
                    const uint32_t g5 = s15 ? g : (g >> 1);
                    out.u16le(uint16_t((hi << 10) | (g5 << 5) | lo));
                }
            }
        }
        return 1;
    }
    if (sb == 3) {
        if (!(db == 4 && (ddepth == 24 || ddepth == 32)) && db != 3 && !(db == 2 && (ddepth == 15 || ddepth == 16)))
            return KResultFail;
        for (int y = 0; y < height; y++) {
            const uint8_t* s = srow(y);
            uint8_t* d = drow(y);
            if (db == 3 && !swap) {
                std::memmove(d, s, static_cast<size_t>(width) * 3);
                continue;
            }
            // Used by the 2-byte destinations alone; the wider ones write through q.
            KByteWriter narrowed(d, size_t(width) * 2);
            for (int x = 0; x < width; x++) {
                const uint8_t* p = s + x * 3;
                uint32_t b0 = p[0], b1 = p[1], b2 = p[2];
                if (swap)
                    std::swap(b0, b2);
                if (db == 4) {
                    uint8_t* q = d + x * 4;
                    q[0] = static_cast<uint8_t>(b0);
                    q[1] = static_cast<uint8_t>(b1);
                    q[2] = static_cast<uint8_t>(b2);
                    q[3] = 0xFF;
                } else if (db == 3) {
                    uint8_t* q = d + x * 3;
                    q[0] = static_cast<uint8_t>(b0);
                    q[1] = static_cast<uint8_t>(b1);
                    q[2] = static_cast<uint8_t>(b2);
                } else {
                    // The third byte in memory goes to the high field and the first to the low
                    // one, after any exchange above.
                    narrowed.u16le(uint16_t(narrow(b2, b1, b0, ddepth == 15)));
                }
            }
        }
        return 1;
    }
    // 4-byte sources: only depth 24 (no alpha) is handled.
    if (sdepth != 24)
        return KResultFail;
    if (db == 4 && ddepth == 32) {
        for (int y = 0; y < height; y++) {
            const uint8_t* s = src + static_cast<int64_t>(ySrc + y) * srcStep + static_cast<int64_t>(xSrc) * 4;
            uint8_t* d = drow(y);
            if (!swap) {
                std::memmove(d, s, static_cast<size_t>(width) * 4);
                continue;
            }
            // The exchange keeps each pixel's fourth byte, just as the plain row copy does.
            KByteReader in(s, size_t(width) * 4);
            KByteWriter out(d, size_t(width) * 4);
            for (int x = 0; x < width; x++)
                out.u32le(swapRB32(in.u32le()));
        }
        return 1;
    }
    if (db == 4 && ddepth == 24) {
        for (int y = 0; y < height; y++) {
            const uint8_t* s = srow(y);
            uint8_t* d = drow(y);
            if (!swap) {
                std::memmove(d, s, static_cast<size_t>(width) * 4);
                continue;
            }
            for (int x = 0; x < width; x++) {
                const uint8_t* p = s + x * 4;
                uint8_t* q = d + x * 4;
                const uint8_t b0 = p[0], b1 = p[1], b2 = p[2];
                q[0] = b2;
                q[1] = b1;
                q[2] = b0;
                // The exchanging path writes a fixed 0xFF here, while the row copy above carries
                // the source's fourth byte over.
                q[3] = 0xFF;
            }
        }
        return 1;
    }
    if (db == 3 || (db == 2 && (ddepth == 15 || ddepth == 16))) {
        for (int y = 0; y < height; y++) {
            const uint8_t* s = srow(y);
            uint8_t* d = drow(y);
            KByteWriter narrowed(d, size_t(width) * 2);
            for (int x = 0; x < width; x++) {
                const uint8_t* p = s + x * 4;
                if (db == 3) {
                    uint8_t* q = d + x * 3;
                    const uint8_t b0 = p[0], b1 = p[1], b2 = p[2];
                    q[0] = b2;
                    q[1] = b1;
                    q[2] = b0;
                } else {
                    narrowed.u16le(uint16_t(narrow(p[2], p[1], p[0], ddepth == 15)));
                }
            }
        }
        return 1;
    }
    return KResultFail;
}

// Moves a rectangle within one image. An empty rectangle, a null image or a format without whole
// bytes counts as done and returns 1.
int image_copy_overlap(uint8_t* data, uint32_t format, int step, int xDst, int yDst, int width, int height, int xSrc,
                       int ySrc) {
    const int n = static_cast<int>(format_bytes(format));
    if (!data || width <= 0 || height <= 0 || n == 0)
        return 1;
    if (step < 0)
        step = width * n;
    const size_t len = static_cast<size_t>(width) * n;
    auto at = [&](int x, int y) { return data + static_cast<int64_t>(y) * step + static_cast<int64_t>(x) * n; };
    // The rectangles share no pixel if one ends before the other begins, horizontally or
    // vertically; the row order is then free.
    const bool apart = xSrc >= xDst + width || xDst >= xSrc + width || ySrc >= yDst + height || yDst >= ySrc + height;
    // Moving down, the bottom row goes first, or source rows would be overwritten before they are
    // read: from row 0 to row 1 with height 3, the order is 2 to 3, 1 to 2, 0 to 1. A purely
    // sideways move relies on memmove within each row.
    if (!apart && ySrc < yDst) {
        for (int y = height - 1; y >= 0; y--)
            std::memmove(at(xDst, yDst + y), at(xSrc, ySrc + y), len);
    } else {
        for (int y = 0; y < height; y++)
            std::memmove(at(xDst, yDst + y), at(xSrc, ySrc + y), len);
    }
    return 1;
}

// The colour is stored as given, low byte first, so the caller must already have it in the image's
// channel order. Formats of another size than 4 bytes are left alone.
int image_fill(uint8_t* dst, uint32_t format, int step, int x, int y, int width, int height, uint32_t color) {
    if (!dst || format_bytes(format) != 4 || width <= 0 || height <= 0)
        return 0;
    if (step < 0)
        step = width * 4;
    for (int j = 0; j < height; j++) {
        KByteWriter d(dst + static_cast<int64_t>(y + j) * step + static_cast<int64_t>(x) * 4, size_t(width) * 4);
        for (int i = 0; i < width; i++)
            d.u32le(color);
    }
    return 0;
}

// The context owns its palette, which starts with zeroed entries. If the palette cannot be
// allocated, the half-made context is freed and null returned.
rdp_color_conv* color_conv_new(uint32_t flags) {
    auto* c = static_cast<rdp_color_conv*>(std::calloc(1, sizeof(rdp_color_conv)));
    if (!c)
        return nullptr;
    c->palette = static_cast<rdp_palette*>(std::calloc(1, sizeof(rdp_palette)));
    if (!c->palette) {
        std::free(c);
        return nullptr;
    }
    c->alpha = (flags & CLRCONV_ALPHA) ? 1 : 0;
    c->invert = (flags & CLRCONV_INVERT) ? 1 : 0;
    c->rgb555 = (flags & CLRCONV_RGB555) ? 1 : 0;
    return c;
}

void color_conv_free(rdp_color_conv* context) {
    if (!context)
        return;
    // The palette goes first because its pointer lives in the context. Both are released with
    // free, so a palette put in its place must come from malloc or calloc.
    std::free(context->palette);
    std::free(context);
}

// Turns one colour value into 0xRRGGBB form; a depth without a case is returned unchanged. The
// context is needed at depth 8 alone.
uint32_t color_convert(uint32_t color, int srcBpp, const rdp_color_conv* context) {
    switch (srcBpp) {
    case 1:
        return color ? 0xFFFFFFu : 0u;
    case 8: {
        if (!context || !context->palette)
            return 0;
        // Masking the index keeps it within 256 entries whatever the upper bits hold.
        const rdp_palette_entry& e = context->palette->entries[color & 0xFF];
        return (static_cast<uint32_t>(e.red) << 16) | (static_cast<uint32_t>(e.green) << 8) | e.blue;
    }
    case 15:
        // 0x7C00 becomes 0xFF0000 here; at depth 16 the top field sits one bit higher, so there it
        // is 0xF800 that does.
        return (widen5((color >> 10) & 0x1F) << 16) | (widen5((color >> 5) & 0x1F) << 8) | widen5(color & 0x1F);
    case 16:
        return (widen5((color >> 11) & 0x1F) << 16) | (widen6((color >> 5) & 0x3F) << 8) | widen5(color & 0x1F);
    case 24:
    case 32:
        // Exchanges the outer bytes and drops the top one: 0x112233 becomes 0x332211.
        return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    default:
        return color;
    }
}

// Three kinds of result: null on bad arguments or a failed allocation, src itself when the pair of
// depths is not handled, otherwise dst or a new buffer that the caller owns. Callers must compare
// the result with src before freeing either. Rows are taken as unpadded on both sides.
uint8_t* image_convert(const uint8_t* src, uint8_t* dst, int width, int height, int srcBpp, int dstBpp,
                       const rdp_color_conv* context) {
    if (srcBpp < 7 || !src || width < 0 || height < 0)
        return nullptr;
    // Groups the depths by size: 8 gives 1, 15 and 16 give 2, 24 gives 3 and 32 gives 4.
    const int group = ((srcBpp + 1) / 8) % 5;
    if (group == 0)
        return nullptr;
    const bool invert = context && context->invert;
    const bool rgb555 = context && context->rgb555;
    const uint32_t A = (context && context->alpha) ? 0xFFu : 0u;
    // A 16-bit destination is written as 5-5-5 when the context asks for it; depth 15 implies it.
    const bool d555 = dstBpp == 15 || (dstBpp == 16 && rgb555);
    // Which pairs are handled.
    bool handled = false;
    switch (group) {
    case 1:
        handled = dstBpp == 8 || dstBpp == 15 || dstBpp == 16 || dstBpp == 32;
        // Indices have no colour without a palette: the pixels are left as they are, as for a
        // pair of depths that is not converted.
        if (dstBpp != 8 && (!context || !context->palette))
            handled = false;
        break;
    case 2:
        handled = (srcBpp == 15 && (dstBpp == 15 || dstBpp == 16 || dstBpp == 32)) ||
                  (srcBpp == 16 && (dstBpp == 16 || dstBpp == 24 || dstBpp == 32));
        break;
    case 3:
        handled = dstBpp == 32;
        break;
    case 4:
        handled = dstBpp == 16 || dstBpp == 24 || dstBpp == 32;
        break;
    default:
        break;
    }
    // Decided before anything is allocated, so an unhandled pair leaves no buffer behind.
    if (!handled)
        return const_cast<uint8_t*>(src);
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Depth 15 rounds up to 2 bytes.
    const size_t dbytes = static_cast<size_t>((dstBpp + 7) / 8);
    if (!dst) {
        dst = allocImage(n * dbytes);
        if (!dst)
            return nullptr;
    }
    if (group == 4 && dstBpp == 32) {
        // The commonest pair, whole images at a time: copied, the alpha byte set when asked.
        if (!A) {
            // Converting in place has nothing to do here.
            if (dst != src)
                std::memmove(dst, src, n * 4);
            return dst;
        }
        // The fourth byte of each little-endian word is the alpha; four pixels at a time where
        // the processor has the instructions.
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
        // The unaligned loads and stores accept any address. The counter carries on into the loop
        // below, which finishes the remainder: of 10 pixels, 8 are done here and 2 there.
        for (; i + 4 <= n; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_or_si128(v, opaque));
        }
#endif
        for (; i < n; i++) {
            uint32_t v;
            // memcpy reads the word without requiring src to be aligned to 4 bytes.
            std::memcpy(&v, src + i * 4, 4);
            v |= 0xFF000000u;
            std::memcpy(dst + i * 4, &v, 4);
        }
        return dst;
    }
    const int sbytes = (srcBpp + 7) / 8;
    const KByteReader in(src, n * static_cast<size_t>(sbytes));
    KByteWriter out(dst, n * dbytes);
    for (size_t i = 0; i < n; i++) {
        // The reader's offset and the pointer s name the same pixel; words come from the reader
        // and single bytes from s.
        const uint64_t at = i * static_cast<size_t>(sbytes);
        const uint8_t* s = src + at;
        switch (group) {
        case 1: {
            if (dstBpp == 8) {
                out.u8(s[0]);
                break;
            }
            const rdp_palette_entry& e = context->palette->entries[s[0]];
            uint32_t R = e.red, G = e.green, B = e.blue;
            if (dstBpp == 32) {
                out.u32le(invert ? ((A << 24) | (R << 16) | (G << 8) | B) : ((A << 24) | (B << 16) | (G << 8) | R));
                break;
            }
            if (invert)
                std::swap(R, B);
            out.u16le(uint16_t(narrow(R, G, B, d555)));
            break;
        }
        case 2: {
            const uint32_t v = in.u16leAt(at);
            const bool s15 = srcBpp == 15;
            uint32_t hi = s15 ? (v >> 10) & 0x1F : (v >> 11) & 0x1F;
            uint32_t g = s15 ? (v >> 5) & 0x1F : (v >> 5) & 0x3F;
            uint32_t lo = v & 0x1F;
            if (dstBpp == 32 || dstBpp == 24) {
                uint32_t R = widen5(hi), G = s15 ? widen5(g) : widen6(g), B = widen5(lo);
                if (invert)
                    std::swap(R, B);
                if (dstBpp == 32) {
                    out.u32le((A << 24) | (R << 16) | (G << 8) | B);
                } else {
                    out.u8(static_cast<uint8_t>(B));
                    out.u8(static_cast<uint8_t>(G));
                    out.u8(static_cast<uint8_t>(R));
                }
            } else if (s15 && !d555) {
                if (invert)
                    std::swap(hi, lo);
                out.u16le(uint16_t((hi << 11) | (((g << 1) + (g >> 4)) << 5) | lo));
            } else if (!s15 && d555) {
                if (invert)
                    std::swap(hi, lo);
                out.u16le(uint16_t((hi << 10) | ((g >> 1) << 5) | lo));
            } else {
                // Source and destination share a layout, so the word passes through.
                out.u16le(uint16_t(v));
            }
            break;
        }
        case 3:
            // Bytes B, G, R; a frame buffer with red and blue exchanged takes them reversed.
            out.u8(invert ? s[2] : s[0]);
            out.u8(s[1]);
            out.u8(invert ? s[0] : s[2]);
            // There is no alpha in a 24-bit source, so the pixel is made opaque whether or not the
            // context asks for alpha.
            out.u8(0xFF);
            break;
        default: {
            const uint32_t v = in.u32leAt(at);
            if (dstBpp == 16) {
                // Takes the top five, six and five bits of the three colour bytes in one shift
                // each: 0x00FF8040 gives 31, 32 and 8, packed as 0xFC08.
                uint32_t R = (v >> 19) & 0x1F, G = (v >> 10) & 0x3F, B = (v >> 3) & 0x1F;
                if (invert)
                    std::swap(R, B);
                out.u16le(uint16_t((R << 11) | (G << 5) | B));
            } else if (dstBpp == 24) {
                out.u8(invert ? s[2] : s[0]);
                out.u8(s[1]);
                out.u8(invert ? s[0] : s[2]);
            } else {
                out.u32le(A ? (v | 0xFF000000u) : v);
            }
            break;
        }
        }
    }
    return dst;
}

// Reverses the order of the rows. The two buffers must be either the same or fully apart, because
// the copying path uses memcpy.
void image_flip(const uint8_t* src, uint8_t* dst, int scanline, int height) {
    if (!src || !dst || scanline <= 0 || height <= 0)
        return;
    const size_t len = static_cast<size_t>(scanline);
    if (src != dst) {
        for (int y = 0; y < height; y++)
            std::memcpy(dst + static_cast<size_t>(y) * len, src + static_cast<size_t>(height - 1 - y) * len, len);
        return;
    }
    std::vector<uint8_t> tmp(len);
    // In place, rows are exchanged in pairs through a one-row buffer, stopping at the middle: with
    // height 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
    for (int y = 0; y < height / 2; y++) {
        uint8_t* a = dst + static_cast<size_t>(y) * len;
        uint8_t* b = dst + static_cast<size_t>(height - 1 - y) * len;
        std::memcpy(tmp.data(), a, len);
        std::memcpy(a, b, len);
        std::memcpy(b, tmp.data(), len);
    }
}

uint8_t* image_flip_bpp(const uint8_t* src, uint8_t* dst, int width, int height, int bpp) {
    if (width < 0 || height < 0)
        return nullptr;
    // Bytes per pixel round up, so depth 15 counts as 2; rows carry no padding.
    const int scanline = width * ((bpp + 7) / 8);
    if (!dst) {
        dst = allocImage(static_cast<size_t>(scanline) * static_cast<size_t>(height));
        if (!dst)
            return nullptr;
    }
    image_flip(src, dst, scanline, height);
    return dst;
}

// Expands a one-bit glyph to a byte per pixel, 0xFF for a set bit and 0 for a clear one. The
// caller owns the result.
uint8_t* glyph_convert(int width, int height, const uint8_t* data) {
    if (width < 0 || height < 0 || !data)
        return nullptr;
    uint8_t* out = allocImage(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!out)
        return nullptr;
    // Each glyph row starts on a byte: a width of 10 takes 2 bytes, and the last 6 bits are
    // ignored.
    const int scan = (width + 7) / 8;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out[static_cast<size_t>(y) * width + x] = (data[y * scan + x / 8] & (0x80 >> (x % 8))) ? 0xFF : 0x00;
    return out;
}

uint8_t* mono_image_convert(const uint8_t* data, int width, int height, int srcBpp, int dstBpp, uint32_t colorSet,
                            uint32_t colorClear, const rdp_color_conv* context) {
    // For other depths the input pointer itself comes back, so the caller must not free the result
    // as a new image without comparing the two.
    if (dstBpp != 16 && dstBpp != 32)
        return const_cast<uint8_t*>(data);
    if (!data || width < 0 || height < 0)
        return nullptr;
    const bool invert = context && context->invert;
    const bool rgb555 = context && context->rgb555;
    // Both colours arrive as 0xRRGGBB and are converted once, before the loops. Red, 0xFF0000,
    // becomes 0xF800 at 16 bits, 0x7C00 with the 5-5-5 switch, or 0x001F when inverted without it.
    auto pix = [&](uint32_t c) -> uint32_t {
        uint32_t R = (c >> 16) & 0xFF, G = (c >> 8) & 0xFF, B = c & 0xFF;
        if (invert)
            std::swap(R, B);
        if (dstBpp == 16)
            return narrow(R, G, B, rgb555);
        uint32_t v = (R << 16) | (G << 8) | B;
        if (context && context->alpha)
            v |= 0xFF000000u;
        return v;
    };
    const uint32_t on = pix(colorSet), off = pix(colorClear);
    const size_t bpp = static_cast<size_t>(dstBpp / 8);
    uint8_t* out = allocImage(static_cast<size_t>(width) * static_cast<size_t>(height) * bpp);
    if (!out)
        return nullptr;
    KByteWriter pixels(out, static_cast<size_t>(width) * static_cast<size_t>(height) * bpp);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool set = (data[y] & (0x80 >> (x % 8))) != 0;
            if (bpp == 2)
                pixels.u16le(uint16_t(set ? on : off));
            else
                pixels.u32le(set ? on : off);
        }
    }
    return out;
}

uint8_t* icon_convert(const uint8_t* src, uint8_t* dst, const uint8_t* mask, int width, int height, int bpp,
                      const rdp_color_conv* context) {
    if (!src || width < 0 || height < 0)
        return nullptr;
    // The flip goes into a private copy, which leaves the caller's source unchanged.
    uint8_t* flipped = image_flip_bpp(src, nullptr, width, height, bpp);
    if (!flipped)
        return nullptr;
    // Sixteen-bit icons are read as 5-5-5, hence the depth of 15 passed on.
    uint8_t* out = image_convert(flipped, dst, width, height, bpp == 16 ? 15 : bpp, 32, context);
    if (out == flipped) {
        // Not converted: the flipped copy is the result only for 32-bit sources.
        if (bpp != 32) {
            image_free(flipped);
            return nullptr;
        }
        return out;
    }
    // Released before the result is tested, so the copy does not leak when the conversion fails.
    image_free(flipped);
    if (!out)
        return nullptr;
    if (bpp < 32 && mask) {
        // Mask rows are padded to 4 bytes: a width of 20 needs 3 and takes 4, a width of 33 needs
        // 5 and takes 8.
        const int scan = (((width + 7) / 8) + 3) & ~3;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (!(mask[y * scan + x / 8] & (0x80 >> (x % 8))))
                    out[(static_cast<size_t>(y) * width + x) * 4 + 3] = 0xFF;
    }
    return out;
}

void image_free(uint8_t* buffer) { std::free(buffer); }

uint32_t pointer_mask_scanline(int width, int bpp) {
    if (width <= 0 || bpp <= 0)
        return 0;
    const uint32_t bits = static_cast<uint32_t>(width) * static_cast<uint32_t>(bpp);
    // Pointer rows are padded to 2 bytes: 17 pixels at one bit round up to two 16-bit units, 4
    // bytes.
    return ((bits + 15) / 16) * 2;
}

uint32_t pointer_xor_mask_length(int width, int height, int xorBpp) {
    // For 32 x 32 at 24 bits a row is 96 bytes and the mask 3072.
    return height <= 0 ? 0 : pointer_mask_scanline(width, xorBpp) * static_cast<uint32_t>(height);
}

uint32_t pointer_and_mask_length(int width, int height) { return pointer_xor_mask_length(width, height, 1); }

// Builds an unpadded 32-bit pointer image from the two masks. Sizes, depth, palette and both mask
// lengths are checked before the first pixel is written, so a failure leaves dst as it was. A null
// AND mask is accepted and skips the transparency step.
int image_copy_from_pointer_data(uint32_t* dst, const uint8_t* xorMask, uint32_t xorLength, const uint8_t* andMask,
                                 uint32_t andLength, int width, int height, int xorBpp, const rdp_color_conv* context) {
    if (!dst || !xorMask || width < 1 || height < 1 || width > POINTER_MAX_SIZE || height > POINTER_MAX_SIZE)
        return KResultFail;
    if (xorBpp != 1 && xorBpp != 8 && xorBpp != 15 && xorBpp != 16 && xorBpp != 24 && xorBpp != 32)
        return KResultFail;
    if (xorBpp == 8 && (!context || !context->palette))
        return KResultFail;
    // A 15-bit pixel occupies 16 bits in the mask, so row length is computed from 16.
    const int pixelBits = xorBpp == 15 ? 16 : xorBpp;
    const uint32_t xorScan = pointer_mask_scanline(width, pixelBits);
    const uint32_t andScan = pointer_mask_scanline(width, 1);
    if (xorLength < xorScan * static_cast<uint32_t>(height))
        return KResultFail;
    if (andMask && andLength < andScan * static_cast<uint32_t>(height))
        return KResultFail;
    const bool alpha = context && context->alpha;
    for (int y = 0; y < height; y++) {
        // One-bit pointers are stored top row first, the deeper ones bottom row first; the same
        // row number serves both masks.
        const int row = xorBpp == 1 ? y : height - 1 - y;
        const uint8_t* xr = xorMask + static_cast<size_t>(row) * xorScan;
        const KByteReader xorRow(xr, xorScan);
        const uint8_t* ar = andMask ? andMask + static_cast<size_t>(row) * andScan : nullptr;
        for (int x = 0; x < width; x++) {
            uint32_t rgb = 0;
            uint32_t a = alpha ? 0xFFu : 0u;
            switch (xorBpp) {
            case 1:
                rgb = (xr[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFu : 0u;
                break;
            case 8: {
                const rdp_palette_entry& e = context->palette->entries[xr[x]];
                rgb = (static_cast<uint32_t>(e.red) << 16) | (static_cast<uint32_t>(e.green) << 8) | e.blue;
                break;
            }
            case 15:
            case 16: {
                const uint32_t v = xorRow.u16leAt(uint64_t(x) * 2);
                rgb = xorBpp == 15 ? color_convert(v, 15, nullptr) : color_convert(v, 16, nullptr);
                break;
            }
            case 24: {
                const uint8_t* p = xr + x * 3;
                rgb = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
                break;
            }
            default: {
                const uint32_t v = xorRow.u32leAt(uint64_t(x) * 4);
                rgb = v & 0xFFFFFF;
                // A 32-bit pixel brings its own alpha, used when the context asks for alpha; the
                // other depths get a uniform 0xFF then, and 0 otherwise.
                if (alpha)
                    a = v >> 24;
                break;
            }
            }
            uint32_t p = (a << 24) | rgb;
            // A set AND bit matters for two colours. White would invert the screen, which a plain
            // image cannot do, so it becomes a checkerboard: at row 0, x = 0 is opaque white and x
            // = 1 opaque black. Opaque black becomes fully transparent, and other colours stay.
            if (ar && (ar[x / 8] & (0x80 >> (x % 8)))) {
                if ((p & 0xFFFFFF) == 0xFFFFFF)
                    p = ((x & 1) == (y & 1)) ? 0xFFFFFFFFu : 0xFF000000u;
                else if (p == 0xFF000000u)
                    p = 0;
            }
            dst[static_cast<size_t>(y) * width + x] = p;
        }
    }
    return 1;
}
