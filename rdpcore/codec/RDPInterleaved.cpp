/*
 * Unpacks compressed bitmaps into rows of pixels: 8, 15, 16 and 24 bit ones from an interleaved
 * run-length stream, 32 bit ones from colour planes. bitmap_decompress picks the path by depth.
 * The run-length path decodes into a scratch buffer, bottom row first, and flips it into the
 * destination once the whole stream has proved valid. The planar path writes directly to the
 * destination from its last row upward. planar_bitmap_decompress_part extracts just a rectangle of
 * a run-length coded planar bitmap.
 */
#include "RDPInterleaved.h"

#include "RDPColor.h"
#include "RDPPlanar.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kModule = "rdpbitmap";

// Order codes after extraction from the first byte.
enum : uint32_t {
    REGULAR_BG_RUN = 0x0,
    REGULAR_FG_RUN = 0x1,
    REGULAR_FGBG_IMAGE = 0x2,
    REGULAR_COLOR_RUN = 0x3,
    REGULAR_COLOR_IMAGE = 0x4,
    LITE_SET_FG_FG_RUN = 0xC,
    LITE_SET_FG_FGBG_IMAGE = 0xD,
    LITE_DITHERED_RUN = 0xE,
    MEGA_MEGA_BG_RUN = 0xF0,
    MEGA_MEGA_FG_RUN = 0xF1,
    MEGA_MEGA_FGBG_IMAGE = 0xF2,
    MEGA_MEGA_COLOR_RUN = 0xF3,
    MEGA_MEGA_COLOR_IMAGE = 0xF4,
    MEGA_MEGA_SET_FG_RUN = 0xF6,
    MEGA_MEGA_SET_FGBG_IMAGE = 0xF7,
    MEGA_MEGA_DITHERED_RUN = 0xF8,
    SPECIAL_FGBG_1 = 0xF9,
    SPECIAL_FGBG_2 = 0xFA,
    SPECIAL_WHITE = 0xFD,
    SPECIAL_BLACK = 0xFE,
};

// Full-byte codes are matched first, then three-bit codes below 0xA0, then four-bit codes. So 0x43
// gives 2 and 0xC4 gives 0xC. Bytes such as 0xA5 or 0xF5 give 0xA or 0xF, which match no order and
// make rleDecode fail.
uint32_t orderCode(uint8_t h) {
    if ((h >= 0xF0 && h <= 0xF4) || (h >= 0xF6 && h <= 0xFA) || h == 0xFD || h == 0xFE)
        return h;
    if (h < 0xA0)
        return h >> 5;
    return h >> 4;
}

// A pixel of N bytes, least significant first, as the stream and the decoded rows both hold it.
template <int N>
struct Pixel {
    // Does not check the length itself; rleDecode tests that N bytes remain before it reads from
    // the stream.
    static uint32_t read(KByteReader& reader) {
        if (N == 1)
            return reader.u8();
        if (N == 2)
            return reader.u16le();
        return reader.u24le();
    }
    static uint32_t read(const uint8_t* p) {
        KByteReader reader(p, N);
        return read(reader);
    }
    static void write(uint8_t* p, uint32_t v) {
        p[0] = static_cast<uint8_t>(v);
        if (N >= 2)
            p[1] = static_cast<uint8_t>(v >> 8);
        if (N >= 3)
            p[2] = static_cast<uint8_t>(v >> 16);
    }
};

// Decodes the run-length stream in stream order (first scan line = bottom row) into out, which
// holds size bytes. False on an order that names nothing, a read past the source or a write past
// the buffer.
template <int N>
bool rleDecode(const uint8_t* src, size_t srcSize, uint8_t* out, size_t size, size_t rowDelta) {
    using P = Pixel<N>;
    // White is all bits set in N bytes. It is also the foreground colour until an order sets
    // another.
    const uint32_t white = N == 1 ? 0xFFu : (N == 2 ? 0xFFFFu : 0xFFFFFFu);
    KByteReader s(src, srcSize);
    uint8_t* d = out;
    uint8_t* const dend = out + size;
    uint32_t fg = white;
    bool firstLine = true;
    // True right after a background run. A second background run then begins with one foreground
    // pixel, since two plain runs in a row could have been sent as one.
    bool insertFg = false;
    // Counts in 64 bits, so that the largest run times the pixel size cannot wrap before it is
    // compared with the space left.
    auto room = [&](uint64_t pixels) { return pixels * N <= static_cast<uint64_t>(dend - d); };
    auto have = [&](uint64_t bytes) { return bytes <= s.remaining(); };
    auto put = [&](uint32_t v) {
        P::write(d, v);
        d += N;
    };
    // Reads the pixel one row earlier in the output. This is valid only after a full row has been
    // written, which firstLine being false guarantees.
    auto above = [&]() { return P::read(d - rowDelta); };
    // Run length of the order starting at h (s already past h).
    auto runLength = [&](uint32_t code, uint8_t h, uint64_t& run) -> bool {
        // These long forms hold the run in the next two bytes, unscaled even for the mask orders.
        if (code >= MEGA_MEGA_BG_RUN && code <= MEGA_MEGA_DITHERED_RUN) {
            if (!have(2))
                return false;
            run = s.u16le();
            return true;
        }
        switch (code) {
        case REGULAR_FGBG_IMAGE:
            // The short field counts groups of eight pixels: 0x43 holds 3, so 24 pixels. A zero
            // field takes the next byte plus 1, so 0x40 followed by 9 means 10 pixels.
            run = static_cast<uint64_t>(h & 0x1F) * 8;
            if (run == 0) {
                if (!have(1))
                    return false;
                run = static_cast<uint64_t>(s.u8()) + 1;
            }
            return true;
        case LITE_SET_FG_FGBG_IMAGE:
            run = static_cast<uint64_t>(h & 0x0F) * 8;
            if (run == 0) {
                if (!have(1))
                    return false;
                run = static_cast<uint64_t>(s.u8()) + 1;
            }
            return true;
        case LITE_SET_FG_FG_RUN:
        case LITE_DITHERED_RUN:
            // A four-bit field: 0xC4 means 4, and 0xC0 followed by 5 means 5 + 16 = 21.
            run = h & 0x0F;
            if (run == 0) {
                if (!have(1))
                    return false;
                run = static_cast<uint64_t>(s.u8()) + 16;
            }
            return true;
        default:
            // A five-bit field: 0x05 means 5, and 0x00 followed by 10 means 10 + 32 = 42.
            run = h & 0x1F;
            if (run == 0) {
                if (!have(1))
                    return false;
                run = static_cast<uint64_t>(s.u8()) + 32;
            }
            return true;
        }
    };
    auto readPixel = [&](uint32_t& v) {
        if (!have(N))
            return false;
        v = P::read(s);
        return true;
    };
    // Foreground/background pixels by a mask byte, bit 0 first.
    auto fgbg = [&](uint8_t mask, uint64_t count) {
        // Callers pass at most 8, the number of bits in the mask. On the first row there is
        // nothing above to refer to, so a clear bit gives 0 and a set bit gives the plain
        // foreground.
        for (uint64_t i = 0; i < count; i++) {
            const bool set = (mask >> i) & 1;
            if (firstLine)
                put(set ? fg : 0);
            else
                put(set ? (above() ^ fg) : above());
        }
    };

    while (s.remaining()) {
        // Tested between orders only, so an order that begins in the first row keeps the first-row
        // rules even where it runs on into the second.
        if (firstLine && static_cast<size_t>(d - out) >= rowDelta) {
            firstLine = false;
            insertFg = false;
        }
        const uint8_t h = s.u8();
        const uint32_t code = orderCode(h);
        uint64_t run = 0;
        switch (code) {
        case REGULAR_BG_RUN:
        case MEGA_MEGA_BG_RUN: {
            // The inserted foreground pixel counts as part of the run, except that a run of 0
            // still writes it and so needs room for one.
            if (!runLength(code, h, run) || !room(run + (insertFg && run == 0 ? 1 : 0)))
                return false;
            if (insertFg) {
                put(firstLine ? fg : (above() ^ fg));
                run = run > 0 ? run - 1 : 0;
            }
            for (uint64_t i = 0; i < run; i++)
                put(firstLine ? 0 : above());
            insertFg = true;
            // Skips the reset after the switch, which would otherwise clear the flag just set.
            continue;
        }
        case REGULAR_FG_RUN:
        case MEGA_MEGA_FG_RUN:
        case LITE_SET_FG_FG_RUN:
        case MEGA_MEGA_SET_FG_RUN:
            if (!runLength(code, h, run))
                return false;
            // The new foreground colour stays in force for later orders, not just for this run.
            if ((code == LITE_SET_FG_FG_RUN || code == MEGA_MEGA_SET_FG_RUN) && !readPixel(fg))
                return false;
            if (!room(run))
                return false;
            for (uint64_t i = 0; i < run; i++)
                put(firstLine ? fg : (above() ^ fg));
            break;
        case REGULAR_FGBG_IMAGE:
        case MEGA_MEGA_FGBG_IMAGE:
        case LITE_SET_FG_FGBG_IMAGE:
        case MEGA_MEGA_SET_FGBG_IMAGE: {
            if (!runLength(code, h, run))
                return false;
            if ((code == LITE_SET_FG_FGBG_IMAGE || code == MEGA_MEGA_SET_FGBG_IMAGE) && !readPixel(fg))
                return false;
            if (!room(run))
                return false;
            // Each mask byte covers eight pixels: a run of 20 reads three bytes, for 8, 8 and 4
            // pixels. The last mask is read below, so a run of 8 never enters this loop.
            while (run > 8) {
                if (!have(1))
                    return false;
                fgbg(s.u8(), 8);
                run -= 8;
            }
            if (run > 0) {
                if (!have(1))
                    return false;
                fgbg(s.u8(), run);
            }
            break;
        }
        case REGULAR_COLOR_RUN:
        case MEGA_MEGA_COLOR_RUN: {
            uint32_t v = 0;
            if (!runLength(code, h, run) || !readPixel(v) || !room(run))
                return false;
            for (uint64_t i = 0; i < run; i++)
                put(v);
            break;
        }
        case REGULAR_COLOR_IMAGE:
        case MEGA_MEGA_COLOR_IMAGE: {
            // Literal pixels are copied as bytes, since stream and output share the same byte
            // order.
            if (!runLength(code, h, run) || !room(run) || !s.read(d, run * N))
                return false;
            d += run * N;
            break;
        }
        case LITE_DITHERED_RUN:
        case MEGA_MEGA_DITHERED_RUN: {
            uint32_t a = 0, b = 0;
            // The run counts pairs, hence the doubled room: a run of 3 writes 6 pixels.
            if (!runLength(code, h, run) || !readPixel(a) || !readPixel(b) || !room(run * 2))
                return false;
            for (uint64_t i = 0; i < run; i++) {
                put(a);
                put(b);
            }
            break;
        }
        case SPECIAL_FGBG_1:
        case SPECIAL_FGBG_2:
            if (!room(8))
                return false;
            // The masks are fixed here and not read from the stream: 0x03 marks the first two of
            // the eight pixels, 0x05 the first and third.
            fgbg(code == SPECIAL_FGBG_1 ? 0x03 : 0x05, 8);
            break;
        case SPECIAL_WHITE:
            if (!room(1))
                return false;
            put(white);
            break;
        case SPECIAL_BLACK:
            if (!room(1))
                return false;
            put(0);
            break;
        default:
            return false;  // a code that names no order
        }
        insertFg = false;
    }
    // The stream may end before the buffer is full. The rest keeps what the caller put there,
    // which is zeros in bitmap_decompress.
    return true;
}

// Decodes a whole 32-bit planar bitmap into tightly packed rows of width * 4 bytes. dst may
// already hold pixels when 0 is returned, because the total length is checked last.
int planarBitmap(const uint8_t* src, uint32_t srcSize, uint8_t* dst, int width, int height, bool invert) {
    if (srcSize < 1)
        return 0;
    const uint8_t header = src[0];
    if (header & PLANAR_FORMAT_HEADER_CLL_MASK) {
        logMessage(kModule, nullptr, kLogDebug, "non RGBA, failing");
        return 0;
    }
    const bool rle = (header & PLANAR_FORMAT_HEADER_RLE) != 0;
    const bool noAlpha = (header & PLANAR_FORMAT_HEADER_NA) != 0;
    // The byte position within a pixel for each plane in stream order. The alpha plane comes first
    // and is skipped when absent; invert swaps the places of the second and fourth planes.
    const int offsets[4] = {3, invert ? 0 : 2, 1, invert ? 2 : 0};
    const int64_t rowBytes = static_cast<int64_t>(width) * 4;
    uint8_t* lastRow = dst + rowBytes * (height - 1);
    const uint64_t plane = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    uint64_t pos = 1;
    if (rle) {
        const int64_t used = planar_decode_planes_rle(src + pos, srcSize - pos, lastRow, offsets, noAlpha ? 1 : 0,
                                                      -rowBytes, width, height);
        if (used < 0)
            return 0;
        pos += static_cast<uint64_t>(used);
    }
    for (int p = noAlpha ? 1 : 0; p < 4 && !rle; p++) {
        // pos never exceeds srcSize here, so the subtraction cannot wrap.
        if (plane > srcSize - pos)
            return 0;
        const uint8_t* s = src + pos;
        for (int y = 0; y < height; y++) {
            uint8_t* d = lastRow - rowBytes * y + offsets[p];
            for (int x = 0; x < width; x++, d += 4)
                *d = *s++;
        }
        pos += plane;
    }
    if (!rle)
        pos++;  // the pad byte
    // The source must be used up exactly. A raw 2x2 bitmap without alpha needs 1 header byte, 3
    // planes of 4 bytes and 1 pad byte, 14 in all.
    if (pos != srcSize) {
        logMessage(kModule, nullptr, kLogDebug, "epic");
        return 0;
    }
    return 1;
}

}  // namespace

// Accepts only run-length coded bitmaps without the CLL or CS header bits, and returns 0 for
// others. The part must lie wholly inside the bitmap; the bounds are tested by subtraction so that
// sx + w cannot overflow.
int planar_bitmap_decompress_part(const uint8_t* src, uint32_t srcSize, int width, int height, bool invert, int sx,
                                  int sy, int w, int h, uint8_t* dst, int64_t dstStride) {
    if (!src || !dst || srcSize < 1 || width <= 0 || height <= 0 || sx < 0 || sy < 0 || w <= 0 || h <= 0 ||
        w > width - sx || h > height - sy)
        return 0;
    const uint8_t header = src[0];
    if ((header & (PLANAR_FORMAT_HEADER_CLL_MASK | PLANAR_FORMAT_HEADER_CS)) || !(header & PLANAR_FORMAT_HEADER_RLE))
        return 0;
    const bool noAlpha = (header & PLANAR_FORMAT_HEADER_NA) != 0;
    // The bitmap's last row comes first: the part's bottom row is plane row height - sy - h.
    const planar_planes_target target{
        dst + dstStride * (h - 1), -dstStride, {3, invert ? 0 : 2, 1, invert ? 2 : 0}, sx, height - sy - h, w, h, true};
    // With a height of 64, sy 10 and h 20, the part begins at plane row 34 and is written from row
    // 19 of dst upward.
    return planar_decode_planes_rle_part(src + 1, srcSize - 1, noAlpha ? 1 : 0, width, height, target, true) >= 0 ? 1
                                                                                                                  : 0;
}

// Returns 1 on success and 0 on bad arguments or data. No depth conversion is done, so both depths
// must be equal, and invert matters only at 32 bits.
int bitmap_decompress(const uint8_t* src, uint8_t* dst, int width, int height, uint32_t srcSize, int srcBpp, int dstBpp,
                      bool invert) {
    if (!src || !dst || width <= 0 || height <= 0 || srcBpp != dstBpp)
        return 0;
    if (srcBpp == 32)
        return planarBitmap(src, srcSize, dst, width, height, invert);
    int n;
    switch (srcBpp) {
    case 8:
        n = 1;
        break;
    case 15:
    case 16:
        n = 2;
        break;
    case 24:
        n = 3;
        break;
    default:
        return 0;
    }
    const size_t rowDelta = static_cast<size_t>(width) * static_cast<size_t>(n);
    const size_t size = rowDelta * static_cast<size_t>(height);
    // Zero-filled, so pixels that a short stream never reaches come out as 0. Decoding here also
    // leaves dst untouched when the stream turns out to be bad.
    std::vector<uint8_t> scratch(size, 0);
    bool ok;
    if (n == 1)
        ok = rleDecode<1>(src, srcSize, scratch.data(), size, rowDelta);
    else if (n == 2)
        ok = rleDecode<2>(src, srcSize, scratch.data(), size, rowDelta);
    else
        ok = rleDecode<3>(src, srcSize, scratch.data(), size, rowDelta);
    if (!ok)
        return 0;
    image_flip(scratch.data(), dst, static_cast<int>(rowDelta), height);
    return 1;
}
