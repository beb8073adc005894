/*
 * Turns planar messages into pixels and pixels into planar messages: one header byte, then alpha
 * and three colour planes, raw or run-length coded row by row. Decoding goes from
 * planar_decompress through the plane decoder into per-thread scratch, and the rows are then
 * interleaved into the target, or into the context's temporary buffer when the target format is
 * not four bytes a pixel. Encoding splits the image bottom row first, codes later rows as
 * differences from the row above, and falls back to raw planes when the runs do not fit. The
 * context's buffers are reused from call to call, so two threads must not share one context.
 */
#include "RDPPlanar.h"
#include "core/KResult.h"

#include "RDPAlignedMemory.h"
#include "RDPColor.h"
#include "RDPPrimitives.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A run of a packed row below the first, sixteen bytes a step: the row above plus `last`.
// Returns how many bytes it did; the rest, fewer than sixteen, is left to the caller. The row
// above ends where this one starts, so a step never reads what it writes.
int addRun(uint8_t* d, const uint8_t* a, uint8_t last, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi8(char(last));
    for (; i + 16 <= count; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), value));
#else
    (void)d, (void)a, (void)last, (void)count;
#endif
    // A multiple of sixteen, and 0 without SSE2, so the caller's byte loop can simply go on from
    // this index in both builds.
    return i;
}

// Sixteen bytes of a packed row below the first: the row above plus the coded differences
// (the sign in the lowest bit). False where the processor's vectors are not there.
bool addDifferences(uint8_t* d, const uint8_t* a, const uint8_t* coded) {
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1), low7 = _mm_set1_epi8(0x7F);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coded));
    // SSE2 has no byte-wise shift, so the words are shifted and the mask clears the bit that each
    // high byte drops into its lower neighbour.
    const __m128i half = _mm_and_si128(_mm_srli_epi16(v, 1), low7);
    // Odd codes compare to 0xFF and so flip the halved value, even codes keep it. For 5 the half
    // is 2, and 2 ^ 0xFF is 0xFD, which adds as -3.
    const __m128i difference = _mm_xor_si128(half, _mm_cmpeq_epi8(_mm_and_si128(v, one), one));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), difference));
    return true;
#else
    (void)d, (void)a, (void)coded;
    return false;
#endif
}

// One run-length plane; `Packed` planes (one byte a pixel) copy, fill and add whole segments,
// which the compiler turns into vector code, where pixel-strided bytes go one at a time.
template <bool Packed>
int64_t decodePlaneRle(const uint8_t* src, size_t srcSize, uint8_t* dst, int pixelStride, int64_t rowStep, int width,
                       int height) {
    const int64_t stride = Packed ? 1 : pixelStride;
    size_t pos = 0;
    uint8_t* row = dst;
    for (int y = 0; y < height; y++, row += rowStep) {
        // Read from the second row on; the first row has nothing above it and is coded as plain
        // values.
        const uint8_t* above = row - rowStep;
        int x = 0;
        // Starts at 0 for each row, as in encodeRow: a row that opens with a run and no raw bytes
        // is filled with 0 in the first row and copies the row above in later ones.
        uint8_t last = 0;  // last value (first row) or last difference (later rows)
        while (x < width) {
            if (pos >= srcSize)
                return KResultFail;
            const uint8_t control = src[pos++];
            // The low four bits give the run and the high four the count of raw bytes before it.
            // 0x14 is one raw byte, then four repeats of it.
            int run = control & 0x0F;
            int raw = control >> 4;
            // Run codes 1 and 2 mark long runs without raw bytes, the high bits extending the
            // length: 16 to 31 for code 1, 32 to 47 for code 2. 0x62 is a run of 6 + 32 = 38.
            if (run == 1) {
                run = raw + 16;
                raw = 0;
            } else if (run == 2) {
                run = raw + 32;
                raw = 0;
            }
            // Checked before anything is written: the raw bytes must be in the source and the
            // segment must end inside its row. A run therefore cannot carry over into the next
            // row, and the encoder ends its segments there too.
            if (static_cast<size_t>(raw) > srcSize - pos || raw + run > width - x)
                return KResultFail;
            uint8_t* d = row + x * stride;
            const uint8_t* s = src + pos;
            // With no raw bytes in the segment, `last` keeps the value of the previous segment, so
            // one long run can be split over several control bytes.
            if (y == 0) {
                if (raw > 0)
                    last = s[raw - 1];
                if (Packed) {
                    std::memcpy(d, s, size_t(raw));
                    std::memset(d + raw, last, size_t(run));
                } else {
                    for (int i = 0; i < raw; i++)
                        d[i * stride] = s[i];
                    for (int i = raw; i < raw + run; i++)
                        d[i * stride] = last;
                }
            } else {
                const uint8_t* a = above + x * stride;
                int i = 0;
                // Sixteen coded differences at once where the source and the row have sixteen
                // bytes left: the bytes past the raw ones are written again by what follows.
                if (Packed && raw > 0 && srcSize - pos >= 16 && width - x >= 16)
                    i = addDifferences(d, a, s) ? raw : 0;
                // Codes carry the sign in the lowest bit: even v means v / 2, odd v means -(v + 1)
                // / 2. The sum wraps at 256, matching the wrapped subtraction in planar_compress.
                for (; i < raw; i++) {
                    const uint8_t v = s[i];
                    d[i * stride] = static_cast<uint8_t>(a[i * stride] + ((v >> 1) ^ static_cast<uint8_t>(-(v & 1))));
                }
                // The run repeats the difference, not the pixel value, so the last raw code is
                // decoded again here; the vector path above leaves no decoded value behind.
                if (raw > 0) {
                    const uint8_t v = s[raw - 1];
                    last = static_cast<uint8_t>((v >> 1) ^ static_cast<uint8_t>(-(v & 1)));
                }
                i = raw;
                if (Packed)
                    i += addRun(d + raw, a + raw, last, run);
                for (; i < raw + run; i++)
                    d[i * stride] = static_cast<uint8_t>(a[i * stride] + last);
            }
            pos += static_cast<size_t>(raw);
            x += raw + run;
        }
    }
    // The count of source bytes used tells the caller where the next plane begins.
    return static_cast<int64_t>(pos);
}

// One row of planes into pixels, each plane's byte at its offset in the pixel; with `opaque` the
// alpha byte is 0xFF, else without an alpha plane (`alpha` null) it stays as it was.
void interleaveRow(uint8_t* out, const uint8_t* alpha, const uint8_t* p1, const uint8_t* p2, const uint8_t* p3,
                   const int offsets[4], int width, bool opaque) {
    int x = 0;
#if defined(__SSE2__)
    // Alpha in the fourth byte, the second plane in the second: the first and third planes take
    // the first and third bytes in either order. Sixteen pixels a step.
    if (offsets[0] == 3 && offsets[2] == 1 && (offsets[1] == 0 || offsets[1] == 2) && offsets[3] == 2 - offsets[1]) {
        // Naming the planes by their byte in the pixel lets one sequence of unpacks serve both
        // colour orders.
        const uint8_t* first = offsets[1] == 0 ? p1 : p3;
        const uint8_t* third = offsets[1] == 0 ? p3 : p1;
        const __m128i alphaByte = _mm_set1_epi32(int32_t(0xFF000000u));
        for (; x + 16 <= width; x += 16) {
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + x));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + x));
            const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(third + x));
            const __m128i b3 = opaque  ? _mm_set1_epi8(char(0xFF))
                               : alpha ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + x))
                                       : _mm_setzero_si128();
            // Bytes are paired first (0 with 1, 2 with 3) and the pairs are then joined as 16-bit
            // units, which gives four vectors of four pixels in their original order.
            const __m128i low = _mm_unpacklo_epi8(b0, b1), high = _mm_unpackhi_epi8(b0, b1);
            const __m128i lowTop = _mm_unpacklo_epi8(b2, b3), highTop = _mm_unpackhi_epi8(b2, b3);
            __m128i pixels[4] = {_mm_unpacklo_epi16(low, lowTop), _mm_unpackhi_epi16(low, lowTop),
                                 _mm_unpacklo_epi16(high, highTop), _mm_unpackhi_epi16(high, highTop)};
            auto* to = reinterpret_cast<__m128i*>(out + size_t(x) * 4);
            for (int i = 0; i < 4; i++) {
                // The fourth byte of these pixels is zero here, so OR-ing in the target's masked
                // alpha keeps what was there. The load has to come before the store to the same
                // place.
                if (!alpha && !opaque)
                    pixels[i] = _mm_or_si128(pixels[i], _mm_and_si128(_mm_loadu_si128(to + i), alphaByte));
                _mm_storeu_si128(to + i, pixels[i]);
            }
        }
    }
#endif
    // Takes the last width % 16 pixels after the vector loop, or the whole row for other byte
    // offsets and in builds without SSE2.
    for (; x < width; x++) {
        uint8_t* pixel = out + size_t(x) * 4;
        pixel[offsets[1]] = p1[x];
        pixel[offsets[2]] = p2[x];
        pixel[offsets[3]] = p3[x];
        if (opaque)
            pixel[offsets[0]] = 0xFF;
        else if (alpha)
            pixel[offsets[0]] = alpha[x];
    }
}

// The planes' scratch of this thread: a large picture's planes are not kept after it.
thread_local std::unique_ptr<uint8_t[]> tPlanes;
// Bytes behind tPlanes, 0 when it is null. The two must change together, since the size alone
// decides whether the scratch is made anew.
thread_local size_t tPlanesSize = 0;
constexpr size_t kKeptPlaneBytes = 256 * 1024;

// A control byte covers at most 47 pixels of its row (a run of 32 + 15).
constexpr int kMostPixelsPerControl = 47;

}  // namespace

// Returns the source bytes used, or KResultFail. Bytes left after the plane are not an error, as
// another plane may follow. rowStep may be negative to fill the picture from the bottom up.
int64_t planar_decode_plane_rle(const uint8_t* src, size_t srcSize, uint8_t* dst, int pixelStride, int64_t rowStep,
                                int width, int height) {
    if (!src || !dst || width < 0 || height < 0)
        return KResultFail;
    return pixelStride == 1 ? decodePlaneRle<true>(src, srcSize, dst, 1, rowStep, width, height)
                            : decodePlaneRle<false>(src, srcSize, dst, pixelStride, rowStep, width, height);
}

// Decodes the whole picture with its origin at dst and accepts bytes after the last plane;
// planar_decompress does its own check of the message's end.
int64_t planar_decode_planes_rle(const uint8_t* src, size_t srcSize, uint8_t* dst, const int offsets[4], int firstPlane,
                                 int64_t rowStep, int width, int height) {
    if (!offsets)
        return KResultFail;
    const planar_planes_target whole{dst,    rowStep, {offsets[0], offsets[1], offsets[2], offsets[3]}, 0, 0, width,
                                     height, false};
    return planar_decode_planes_rle_part(src, srcSize, firstPlane, width, height, whole, false);
}

int64_t planar_decode_planes_rle_part(const uint8_t* src, size_t srcSize, int firstPlane, int width, int height,
                                      const planar_planes_target& target, bool wholeSource) {
    // The rectangle is compared by subtraction, width - left rather than left + columns, so large
    // values cannot overflow the sum.
    if (!src || !target.dst || width < 0 || height < 0 || firstPlane < 0 || firstPlane > 3 || target.left < 0 ||
        target.top < 0 || target.columns < 0 || target.rows < 0 || target.columns > width - target.left ||
        target.rows > height - target.top)
        return KResultFail;
    const size_t plane = size_t(width) * size_t(height);
    // Every row of every plane takes a control byte for each 47 pixels: a source too short for
    // that fails before its planes are made, so a picture's scratch stays within a small multiple
    // of the bytes it came in.
    const size_t planeCount = size_t(4 - firstPlane);
    // For a width of 100 a row needs at least (100 + 46) / 47 = 3 control bytes, so four planes of
    // 50 rows need 600 source bytes or the call fails here.
    if (size_t(height) * size_t((width + kMostPixelsPerControl - 1) / kMostPixelsPerControl) * planeCount > srcSize)
        return KResultFail;
    const size_t need = plane * planeCount;
    // The scratch only grows here. If the allocation fails, the old planes are gone as well, and
    // the size drops to 0 so that the next call tries again.
    if (tPlanesSize < need) {
        tPlanes.reset(new (std::nothrow) uint8_t[need]);
        tPlanesSize = tPlanes ? need : 0;
        if (!tPlanes)
            return KResultFail;
    }
    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    size_t pos = 0;
    int64_t result = 0;
    for (int p = firstPlane; p < 4 && result >= 0; p++) {
        // Planes lie one after another from firstPlane on. Without alpha, planes[0] stays null,
        // which interleaveRow takes as the sign that there is no alpha to write.
        planes[p] = tPlanes.get() + plane * size_t(p - firstPlane);
        const int64_t used = decodePlaneRle<true>(src + pos, srcSize - pos, planes[p], 1, width, width, height);
        if (used < 0 || (used == 0 && p >= 2 && plane > 0))
            result = KResultFail;
        else
            pos += size_t(used);
    }
    if (result >= 0 && wholeSource && pos != srcSize)
        result = KResultFail;
    // Pixels are written once the planes have all been decoded, so a message that fails before
    // this point leaves the target as it was.
    if (result >= 0) {
        result = int64_t(pos);
        for (int i = 0; i < target.rows; i++) {
            // Index of the rectangle's row in a plane: at width 64, with top 2 and left 5, the
            // first row starts at 2 * 64 + 5 = 133.
            const size_t at = size_t(target.top + i) * size_t(width) + size_t(target.left);
            interleaveRow(target.dst + target.rowStep * i, planes[0] ? planes[0] + at : nullptr, planes[1] + at,
                          planes[2] + at, planes[3] + at, target.offsets, target.columns, target.opaque);
        }
    }
    // Runs after failures too. Four planes of 256 x 256 are exactly the limit and are kept;
    // anything larger is freed.
    if (tPlanesSize > kKeptPlaneBytes) {
        tPlanes.reset();
        tPlanesSize = 0;
    }
    return result;
}

rdp_planar_context* planar_context_new(uint32_t flags, uint32_t maxWidth, uint32_t maxHeight) {
    if (maxWidth == 0 || maxHeight == 0)
        return nullptr;
    const uint64_t plane = static_cast<uint64_t>(maxWidth) * maxHeight;
    // Caps a plane at 0x10000000 bytes, so its size fits the 32-bit maxPlaneSize and four planes
    // take at most 1 GiB.
    if (plane > 0x10000000u)
        return nullptr;
    // Zeroed memory matters: the temporary buffer starts null with size 0, and planar_context_free
    // can be called on a context whose buffers were only partly made.
    auto* c = static_cast<rdp_planar_context*>(std::calloc(1, sizeof(rdp_planar_context)));
    if (!c)
        return nullptr;
    c->maxWidth = maxWidth;
    c->maxHeight = maxHeight;
    c->maxPlaneSize = static_cast<uint32_t>(plane);
    // These settings steer planar_compress; planar_decompress goes by the header byte of the
    // message instead.
    c->noAlpha = (flags & PLANAR_FORMAT_HEADER_NA) != 0;
    c->rle = (flags & PLANAR_FORMAT_HEADER_RLE) != 0;
    c->chromaSubsampling = (flags & PLANAR_FORMAT_HEADER_CS) != 0;
    c->colorLossLevel = flags & PLANAR_FORMAT_HEADER_CLL_MASK;
    c->planesBuffer = static_cast<uint8_t*>(aligned_malloc(plane * 4, 16));
    c->deltaPlanesBuffer = static_cast<uint8_t*>(aligned_malloc(plane * 4, 16));
    c->rlePlanesBuffer = static_cast<uint8_t*>(aligned_malloc(plane * 4, 16));
    if (!c->planesBuffer || !c->deltaPlanesBuffer || !c->rlePlanesBuffer) {
        planar_context_free(c);
        return nullptr;
    }
    // Slices are spaced by the largest plane, not the current picture's, so the pointers stay
    // fixed for the context's life.
    for (int i = 0; i < 4; i++) {
        c->planes[i] = c->planesBuffer + plane * static_cast<uint64_t>(i);
        c->deltaPlanes[i] = c->deltaPlanesBuffer + plane * static_cast<uint64_t>(i);
    }
    return c;
}

void planar_context_free(rdp_planar_context* context) {
    if (!context)
        return;
    aligned_free(context->planesBuffer);
    aligned_free(context->deltaPlanesBuffer);
    aligned_free(context->rlePlanesBuffer);
    aligned_free(context->tempBuffer);
    std::free(context);
}

int planar_context_reset(rdp_planar_context* context) { return context ? 1 : 0; }

// For buffers made by planar_decompress or planar_compress. They come from aligned_malloc and must
// not go to std::free.
void planar_buffer_free(uint8_t* buffer) { aligned_free(buffer); }

// Returns 1 or KResultFail. When *dst is null a buffer is made and handed to the caller, who must
// free it even if decoding fails afterwards. A failure can also leave pixels partly written.
int planar_decompress(rdp_planar_context* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst,
                      uint32_t dstFormat, int dstStep, int xDst, int yDst, int width, int height, bool vFlip) {
    if (!context || !src || !dst || width < 0 || height < 0 || xDst < 0 || yDst < 0 || srcSize < 1)
        return KResultFail;
    const uint64_t planeSize = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (planeSize > 0x10000000u)
        return KResultFail;
    if (!*dst) {
        // A buffer made here holds the picture alone: it is drawn at its origin with its own
        // row length, whatever position and step the caller named.
        *dst = static_cast<uint8_t*>(aligned_malloc(planeSize > 0 ? planeSize * 4 : 1, 16));
        if (!*dst)
            return KResultFail;
        dstStep = width * 4;
        xDst = 0;
        yDst = 0;
    }
    const bool direct = format_bytes(dstFormat) == 4;
    uint8_t* out;
    int64_t outStep;
    if (direct) {
        // A negative step stands for packed rows of width * 4 bytes.
        out = *dst + static_cast<int64_t>(yDst) * (dstStep < 0 ? width * 4 : dstStep) + static_cast<int64_t>(xDst) * 4;
        outStep = dstStep < 0 ? width * 4 : dstStep;
    } else {
        // Kept in the context for later calls and replaced when a larger picture comes.
        const size_t need = static_cast<size_t>(planeSize * 4);
        if (context->tempSize < need || !context->tempBuffer) {
            aligned_free(context->tempBuffer);
            context->tempBuffer = static_cast<uint8_t*>(aligned_malloc(need ? need : 1, 16));
            context->tempSize = context->tempBuffer ? need : 0;
            if (!context->tempBuffer)
                return KResultFail;
        }
        out = context->tempBuffer;
        outStep = static_cast<int64_t>(width) * 4;
    }
    const uint8_t header = src[0];
    const uint32_t cll = header & PLANAR_FORMAT_HEADER_CLL_MASK;
    const bool cs = (header & PLANAR_FORMAT_HEADER_CS) != 0;
    const bool rle = (header & PLANAR_FORMAT_HEADER_RLE) != 0;
    const bool noAlpha = (header & PLANAR_FORMAT_HEADER_NA) != 0;
    if (cs)
        return KResultFail;  // chroma subsampling is not supported (and without a loss level it is invalid)
    // Byte of each plane inside a pixel: alpha, plane 1, plane 2, plane 3.
    const bool type2 = direct && format_type(dstFormat) == FORMAT_TYPE_ABGR && cll == 0;
    // Red and blue change places here only without colour loss. With it, the planes are not yet
    // red, green and blue, and the conversion below sets the order through rgbOrder.
    const int offsets[4] = {3, type2 ? 0 : 2, 1, type2 ? 2 : 0};
    // A flipped picture starts at its last row and steps backwards: three rows with a step of 400
    // go to offsets 800, 400 and 0.
    uint8_t* first = vFlip ? out + outStep * (height - 1) : out;
    const int64_t step = vFlip ? -outStep : outStep;
    const int firstPlane = noAlpha ? 1 : 0;
    size_t pos = 1;
    if (rle) {
        const int64_t used =
            planar_decode_planes_rle(src + pos, srcSize - pos, first, offsets, firstPlane, step, width, height);
        if (used < 0)
            return KResultFail;
        pos += static_cast<size_t>(used);
    } else {
        // The sum is 64-bit, and the planes have to be present in full before they are read.
        const uint64_t need = 1 + planeSize * static_cast<uint64_t>(4 - firstPlane);
        if (srcSize < need)
            return KResultFail;
        const uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int p = firstPlane; p < 4; p++)
            planes[p] = src + 1 + planeSize * static_cast<uint64_t>(p - firstPlane);
        for (int y = 0; y < height; y++) {
            uint8_t* d = first + step * y;
            const uint64_t base = static_cast<uint64_t>(y) * static_cast<uint64_t>(width);
            for (int x = 0; x < width; x++, d += 4) {
                d[offsets[3]] = planes[3][base + x];
                d[1] = planes[2][base + x];
                d[offsets[1]] = planes[1][base + x];
                d[3] = noAlpha ? 0xFF : planes[0][base + x];
            }
        }
        pos = static_cast<size_t>(need);
        // Raw messages may end in one extra byte, like the zero planar_compress appends.
        if (srcSize - pos == 1)
            pos++;
    }
    if (cll != 0) {
        const bool rgbOrder = direct && format_type(dstFormat) == FORMAT_TYPE_ABGR;
        // Converts in place, starting at `out` rather than `first`: the whole picture is covered
        // whichever way its rows were written.
        pixel_ops_get()->ycocg_to_rgb(out, static_cast<int>(outStep), out, static_cast<int>(outStep),
                                      static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                      static_cast<uint8_t>(cll), !noAlpha, rgbOrder);
    }
    // Left-over bytes fail the message, though a direct target has its pixels by now.
    if (pos != srcSize)
        return KResultFail;
    if (!direct) {
        if (image_copy(*dst, dstFormat, dstStep, xDst, yDst, width, height, out, FORMAT_XRGB32,
                       static_cast<int>(outStep), 0, 0, nullptr) < 0)
            return KResultFail;
    }
    return 1;
}

namespace {

// Writes one segment (raw bytes, then a run of 3 or more or none); false when out of room.
bool writeSegment(const uint8_t* raw, int rawCount, int run, uint8_t*& out, const uint8_t* end) {
    // Four bits hold at most 15 raw bytes, so longer stretches go out in pieces without a run: 40
    // bytes become 15, 15 and 10.
    while (rawCount > 15) {
        if (end - out < 16)
            return false;
        *out++ = 0xF0;
        std::memcpy(out, raw, 15);
        out += 15;
        raw += 15;
        rawCount -= 15;
    }
    // Run codes 1 and 2 are taken by long runs, so the remainder must not be 1 or 2. A run of 16
    // is split 13 + 3 and 17 is split 13 + 4; from 18 on, 15 leaves at least 3.
    int first = run < 16 ? run : (run >= 18 ? 15 : 13);
    if (end - out < 1 + rawCount)
        return false;
    *out++ = static_cast<uint8_t>((rawCount << 4) | first);
    std::memcpy(out, raw, static_cast<size_t>(rawCount));
    out += rawCount;
    int r = run - first;
    while (r > 0) {
        uint8_t c;
        int took;
        // The same rule shapes these steps: 47 is taken only if 3 or more remain, and 48 or 49
        // give 45 first. A run of 100 is coded as 15, 47 and 38.
        if (r >= 50) {
            c = 0xF2;
            took = 47;
        } else if (r >= 48) {
            c = 0xD2;
            took = 45;
        } else if (r >= 32) {
            c = static_cast<uint8_t>(((r - 32) << 4) + 2);
            took = r;
        } else if (r >= 16) {
            c = static_cast<uint8_t>(((r - 16) << 4) + 1);
            took = r;
        } else {
            c = static_cast<uint8_t>(r);
            took = r;
        }
        if (end - out < 1)
            return false;
        *out++ = c;
        r -= took;
    }
    return true;
}

// Codes one row as segments, where a run repeats the byte before it, or 0 at the row's start. The
// row 0 0 0 0 7 7 7 7 7 becomes 0x04, 0x14, 0x07. False means that `out` reached `end`.
bool encodeRow(const uint8_t* row, int width, uint8_t*& out, const uint8_t* end) {
    uint8_t prev = 0;
    int segStart = 0;
    int i = 0;
    while (i < width) {
        int j = i;
        while (j < width && row[j] == prev)
            j++;
        const int runLen = j - i;
        if (runLen >= 3) {
            if (!writeSegment(row + segStart, i - segStart, runLen, out, end))
                return false;
            segStart = j;
            i = j;
        } else if (j < width) {
            // A repeat shorter than 3 has no run code, so it stays among the raw bytes from
            // segStart, and the byte that broke it becomes the one to repeat.
            prev = row[j];
            i = j + 1;
        } else {
            i = j;
        }
    }
    // Raw bytes still pending at the row's end need a segment of their own, with no run.
    if (segStart < width)
        return writeSegment(row + segStart, width - segStart, 0, out, end);
    return true;
}

}  // namespace

// Returns the message, or null on failure. With a null dst the buffer is made here and freed with
// planar_buffer_free; otherwise *dstSize must hold the room in dst on entry. On success it
// receives the message's length.
uint8_t* planar_compress(rdp_planar_context* context, const uint8_t* src, uint32_t srcFormat, int width, int height,
                         int srcStep, uint8_t* dst, uint32_t* dstSize) {
    if (!context || !src || !dstSize || width <= 0 || height <= 0)
        return nullptr;
    const uint32_t bpp = format_bpp(srcFormat);
    if (bpp != 32 && bpp != 24)
        return nullptr;
    const uint64_t planeSize = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Each side is held to the context's maximum, which keeps the picture's planes inside their
    // slices.
    if (static_cast<uint32_t>(width) > context->maxWidth || static_cast<uint32_t>(height) > context->maxHeight)
        return nullptr;
    const int sb = static_cast<int>(bpp / 8);
    if (srcStep < 0)
        srcStep = width * sb;
    // Split, the last source row first.
    for (int y = 0; y < height; y++) {
        // Row 0 of the planes is the bottom row of the source; decoding with vFlip puts the
        // picture upright again.
        const uint8_t* s = src + static_cast<int64_t>(height - 1 - y) * srcStep;
        const uint64_t base = static_cast<uint64_t>(y) * static_cast<uint64_t>(width);
        for (int x = 0; x < width; x++, s += sb) {
            context->planes[0][base + x] = sb == 4 ? s[3] : 0xFF;
            context->planes[1][base + x] = s[2];
            context->planes[2][base + x] = s[1];
            context->planes[3][base + x] = s[0];
        }
    }
    const int firstPlane = context->noAlpha ? 1 : 0;
    // Header, planes and the closing zero byte: a 4 x 2 picture without alpha takes 1 + 24 + 1 =
    // 26 bytes.
    const uint64_t rawSize = 1 + planeSize * static_cast<uint64_t>(4 - firstPlane) + 1;
    uint64_t rleSize = 0;
    bool useRle = context->rle;
    if (useRle) {
        uint8_t* out = context->rlePlanesBuffer;
        // When the coded rows outgrow this room, encodeRow fails, useRle is cleared and the
        // message is sent raw.
        const uint8_t* end = context->rlePlanesBuffer + planeSize * 4;
        for (int p = firstPlane; p < 4 && useRle; p++) {
            const uint8_t* plane = context->planes[p];
            uint8_t* delta = context->deltaPlanes[p];
            std::memcpy(delta, plane, static_cast<size_t>(width));
            for (uint64_t i = static_cast<uint64_t>(width); i < planeSize; i++) {
                // The difference wraps into -128..127 before the sign moves to the lowest bit, so
                // the code fits a byte: 250 followed by 5 is +11, coded 22, and -3 is coded 5.
                const int d =
                    static_cast<int8_t>(static_cast<uint8_t>(plane[i] - plane[i - static_cast<uint64_t>(width)]));
                delta[i] = static_cast<uint8_t>(d >= 0 ? 2 * d : -2 * d - 1);
            }
            for (int y = 0; y < height && useRle; y++)
                useRle = encodeRow(delta + static_cast<uint64_t>(y) * static_cast<uint64_t>(width), width, out, end);
        }
        rleSize = 1 + static_cast<uint64_t>(out - context->rlePlanesBuffer);
    }
    const uint64_t size = useRle ? rleSize : rawSize;
    if (size > 0xFFFFFFFFu)
        return nullptr;
    if (dst) {
        if (*dstSize < size)
            return nullptr;
    } else {
        dst = static_cast<uint8_t*>(aligned_malloc(size, 16));
        if (!dst)
            return nullptr;
    }
    uint8_t* o = dst;
    if (useRle) {
        *o++ = static_cast<uint8_t>(context->noAlpha ? 0x30 : 0x10);
        std::memcpy(o, context->rlePlanesBuffer, static_cast<size_t>(rleSize - 1));
    } else {
        *o++ = static_cast<uint8_t>(context->noAlpha ? 0x20 : 0x00);
        for (int p = firstPlane; p < 4; p++, o += planeSize)
            std::memcpy(o, context->planes[p], static_cast<size_t>(planeSize));
        *o = 0;
    }
    *dstSize = static_cast<uint32_t>(size);
    return dst;
}
