/*
 * Decodes and encodes NSCodec bitmap messages: a header of four plane lengths, a colour loss level
 * and a subsampling flag, then the luma, Co, Cg and alpha planes, each raw or run-length coded.
 * Decoding unpacks the planes into buffers kept in the context and then turns them into B, G, R, A
 * pixels in BitmapData. Encoding runs the other way, from source pixels to planes to a stream, and
 * a large picture can first be split into tiles with a message each. The context carries sizes,
 * levels and buffers from call to call, so one context serves one message at a time. A pixel
 * format must be set before encoding.
 */
#include "RDPNSCodec.h"

#include "wStream.h"

#include "streams/KByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint8_t clampByte(int32_t v) { return uint8_t(std::min(std::max(v, 0), 255)); }

// One row of planes as YCoCg into B, G, R, A pixels. The chroma of the row is first widened to
// one signed value a pixel (each byte serving two pixels with subsampling), so that the colour
// loop reads contiguous arrays only and the compiler can vectorise it.
template <bool Subsampled>
void decodeRow(const uint8_t* yRow, const uint8_t* coRow, const uint8_t* cgRow, const uint8_t* aRow, uint32_t w,
               int shift, int16_t* co, int16_t* cg, uint8_t* out) {
    uint32_t x = 0;
#if defined(__SSE2__)
    // Sixteen chroma values at a time: each byte goes to the high half of a 16-bit lane, is
    // shifted there and comes back down with its sign, which is the byte's shift taken as signed.
    const __m128i lossShift = _mm_cvtsi32_si128(shift);
    // Dropping bits out of the top of the 16-bit lane has the same effect as the uint8_t cast in
    // the scalar loop below. Both paths must agree, since one row may use the two of them.
    const auto widen = [&lossShift](const uint8_t* row, uint32_t at, int16_t* dst) {
        __m128i bytes;
        if (Subsampled) {
            // Eight chroma bytes serve sixteen pixels: unpacking the register with itself turns c0
            // c1 into c0 c0 c1 c1. The offset at / 2 is exact because x advances in steps of 16.
            const __m128i half = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at / 2));
            bytes = _mm_unpacklo_epi8(half, half);
        } else {
            bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
        }
        const __m128i none = _mm_setzero_si128();
        const __m128i lo = _mm_srai_epi16(_mm_sll_epi16(_mm_unpacklo_epi8(none, bytes), lossShift), 8);
        const __m128i hi = _mm_srai_epi16(_mm_sll_epi16(_mm_unpackhi_epi8(none, bytes), lossShift), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at + 8), hi);
    };
    for (; x + 16 <= w; x += 16) {
        widen(coRow, x, co);
        widen(cgRow, x, cg);
    }
#endif
    // Takes the columns left over from the vector loop, or the whole row without SSE2. With a
    // shift of 2 the byte 0xF0 becomes 0xC0, which is -64 as a signed value.
    for (; x < w; x++) {
        const uint32_t cx = Subsampled ? x / 2 : x;
        co[x] = int8_t(uint8_t(coRow[cx] << shift));
        cg[x] = int8_t(uint8_t(cgRow[cx] << shift));
    }
    x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time: 16-bit sums, packed back to bytes with unsigned saturation (the
    // clamp to 0..255), then interleaved into B, G, R, A.
    const __m128i zero = _mm_setzero_si128();
    // With luma in 0..255 and chroma in -128..127 the sums stay within -255..511, so the 16-bit
    // lanes cannot wrap before the pack clamps them.
    for (; x + 8 <= w; x += 8) {
        const __m128i yv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(yRow + x)), zero);
        const __m128i cov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(co + x));
        const __m128i cgv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cg + x));
        const __m128i b = _mm_packus_epi16(_mm_sub_epi16(_mm_sub_epi16(yv, cov), cgv), zero);
        const __m128i g = _mm_packus_epi16(_mm_add_epi16(yv, cgv), zero);
        const __m128i r = _mm_packus_epi16(_mm_sub_epi16(_mm_add_epi16(yv, cov), cgv), zero);
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(aRow + x));
        // Two interleaving steps build the pixels: bytes to b0 g0 b1 g1 and r0 a0 r1 a1, then
        // 16-bit pairs to b0 g0 r0 a0. The low half holds pixels 0 to 3 and the high half pixels 4
        // to 7, hence the second store 16 bytes on.
        const __m128i bg = _mm_unpacklo_epi8(b, g);
        const __m128i ra = _mm_unpacklo_epi8(r, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4 + 16), _mm_unpackhi_epi16(bg, ra));
    }
#endif
    for (; x < w; x++) {
        const int32_t yv = yRow[x];
        // Blue sits in the lowest byte, which is byte 0 in memory on a little-endian machine. The
        // memcpy lets the row start at an unaligned address.
        const uint32_t pixel = uint32_t(clampByte(yv - co[x] - cg[x])) | uint32_t(clampByte(yv + cg[x])) << 8 |
                               uint32_t(clampByte(yv + co[x] - cg[x])) << 16 | uint32_t(aRow[x]) << 24;
        std::memcpy(out + size_t(x) * 4, &pixel, 4);
    }
}

// The planes as YCoCg into B, G, R, A pixels.
void nscDecode(NSC_CONTEXT* context) {
    const uint32_t w = context->width;
    const uint32_t h = context->height;
    // One less than the encoder's right shift, because red is Y + Co - Cg and blue Y - Co - Cg, so
    // their difference is twice Co. At level 3, (200, 100, 40) is coded as Y 110, Co 160 >> 3 =
    // 20, Cg -20 >> 3 = -3; shifted by 2 these are 80 and -12, giving back (202, 98, 42).
    const int shift = int(context->ColorLossLevel) - 1;
    const bool subsampled = context->ChromaSubsamplingLevel != 0;
    // Rounds up to a multiple of 8, so a width of 10 gives 16. With subsampling, luma rows take w8
    // bytes and chroma rows half of that. The strides must match the plane sizes computed in
    // nsc_decode_message.
    const uint32_t w8 = (w + 7) & ~7u;
    const uint32_t lumaStride = subsampled ? w8 : w;
    const uint32_t chromaStride = subsampled ? w8 / 2 : w;
    // ChromaRow holds two rows of w values, Co first and Cg behind it. It is scratch space,
    // overwritten for each picture row.
    int16_t* co = context->ChromaRow;
    int16_t* cg = context->ChromaRow + w;
    for (uint32_t y = 0; y < h; y++) {
        const uint8_t* yRow = context->PlaneBuffers[0] + uint64_t(y) * lumaStride;
        // With subsampling two picture rows share a chroma row: rows 4 and 5 both read chroma row
        // 2. The alpha plane is neither subsampled nor padded, so its stride is w in both cases.
        const uint32_t chromaRow = subsampled ? y / 2 : y;
        const uint8_t* coRow = context->PlaneBuffers[1] + uint64_t(chromaRow) * chromaStride;
        const uint8_t* cgRow = context->PlaneBuffers[2] + uint64_t(chromaRow) * chromaStride;
        const uint8_t* aRow = context->PlaneBuffers[3] + uint64_t(y) * w;
        uint8_t* out = context->BitmapData + uint64_t(y) * w * 4;
        if (subsampled) {
            decodeRow<true>(yRow, coRow, cgRow, aRow, w, shift, co, cg, out);
        } else {
            decodeRow<false>(yRow, coRow, cgRow, aRow, w, shift, co, cg, out);
        }
    }
}

// Decodes one run-length coded plane of `size` bytes from `in` (inLength bytes); false when a
// read would leave the input or a run the plane.
bool rleDecode(const uint8_t* in, uint64_t inLength, uint8_t* out, uint64_t size) {
    const uint8_t* const inEnd = in + inLength;
    // Counts the plane bytes still to be written. A plane of four bytes or fewer skips the loop
    // and is taken as raw.
    uint64_t left = size;
    while (left > 4) {
        if (in >= inEnd) {
            return false;
        }
        const uint8_t value = *in++;
        // With five bytes left there is room for one byte before the raw tail, so no run can start
        // here. Without this case a first tail byte equal to the value would be mistaken for the
        // second byte of a run.
        if (left == 5) {
            *out++ = value;
            left--;
            break;
        }
        if (in >= inEnd) {
            return false;
        }
        // A single byte. The differing byte after it is not consumed, since it begins the next
        // item.
        if (*in != value) {
            *out++ = value;
            left--;
            continue;
        }
        in++;
        if (in >= inEnd) {
            return false;
        }
        // Two equal bytes announce a run, and the third byte is its length less 2: 7 7 3 stands
        // for five sevens. The value 255 says that the full length follows as 32 little-endian
        // bits, with nothing to add.
        uint64_t run = *in++;
        if (run < 255) {
            run += 2;
        } else {
            if (inEnd - in < 4) {
                return false;
            }
            run = KByteReader(in, 4).u32leAt(0);
            in += 4;
        }
        // The last four bytes of the plane always follow raw.
        if (run > left - 4) {
            return false;
        }
        // The check before this keeps the four tail bytes out of the run. Its left - 4 cannot wrap
        // because the loop runs with left above 4.
        std::memset(out, value, run);
        out += run;
        left -= run;
    }
    // The loop leaves exactly the raw tail, four bytes for a longer plane, and the input must
    // still hold all of it.
    if (uint64_t(inEnd - in) < left) {
        return false;
    }
    std::memcpy(out, in, left);
    return true;
}

// Grows *buffer to at least `size` bytes (zeroed when new); false when memory runs out.
bool grow(uint8_t** buffer, uint64_t* length, uint64_t size) {
    // A larger buffer is kept as it is, so the recorded length is a capacity and not the size of
    // the current picture.
    if (*buffer && *length >= size) {
        return true;
    }
    // The old content is not carried over. A size of 0 still asks for one byte, so that a null
    // result means failure.
    auto* grown = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
    if (!grown) {
        return false;
    }
    // Freed after the new block is secured: on failure the caller keeps its old buffer together
    // with the matching length.
    std::free(*buffer);
    *buffer = grown;
    *length = size;
    return true;
}

// One source pixel in the context's pixel format as red, green, blue, alpha.
void readPixel(const NSC_CONTEXT* context, const uint8_t* row, uint32_t x, int* r, int* g, int* b, int* a) {
    *a = 0xFF;
    // The numbers are those that index the depth table in nsc_set_pixel_format, so the two must
    // change together. Formats without alpha keep the 0xFF set above, and an unknown number gives
    // opaque black.
    switch (context->pixel_format) {
    case 0:
        *b = row[x * 4];
        *g = row[x * 4 + 1];
        *r = row[x * 4 + 2];
        *a = row[x * 4 + 3];
        return;
    case 1:
        *r = row[x * 4];
        *g = row[x * 4 + 1];
        *b = row[x * 4 + 2];
        *a = row[x * 4 + 3];
        return;
    case 2:
        *b = row[x * 3];
        *g = row[x * 3 + 1];
        *r = row[x * 3 + 2];
        return;
    case 3:
        *r = row[x * 3];
        *g = row[x * 3 + 1];
        *b = row[x * 3 + 2];
        return;
    case 4:
    case 5: {
        const int v = row[x * 2] | row[x * 2 + 1] << 8;
        const int high = v >> 11;
        const int low = v & 0x1F;
        const int mid = (v >> 5) & 0x3F;
        // Repeating the top bits in the low ones stretches the 5-bit range to the full byte: 31
        // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white at
        // 248.
        const int hi8 = (high << 3) | (high >> 2);
        const int lo8 = (low << 3) | (low >> 2);
        *g = (mid << 2) | (mid >> 4);
        *b = context->pixel_format == 4 ? hi8 : lo8;
        *r = context->pixel_format == 4 ? lo8 : hi8;
        return;
    }
    case 6:
    case 7: {
        uint32_t index = 0;
        if (context->pixel_format == 7) {
            index = row[x];
        } else {
            // Four bytes per 8 pixels, one a bit plane, the leftmost pixel in the high bit.
            const uint8_t* group = row + (x / 8) * 4;
            // Pixel 10 lies in the second group of four bytes, at bit 7 - 2 = 5. Byte k of the
            // group supplies bit k of the palette index.
            const int bit = 7 - int(x % 8);
            for (int k = 0; k < 4; k++) {
                index |= uint32_t((group[k] >> bit) & 1) << k;
            }
        }
        *r = context->palette[index * 3];
        *g = context->palette[index * 3 + 1];
        *b = context->palette[index * 3 + 2];
        return;
    }
    default:
        *r = *g = *b = 0;
        return;
    }
}

// The source as the four full planes: the last source row first; with subsampling the rows are
// padded to w8 by repeating the last pixel and the height to even by repeating the last row,
// then each 2 x 2 chroma block becomes the sum of its values >> 2.
void nscEncode(NSC_CONTEXT* context, const uint8_t* data, uint32_t scanline) {
    // Both dimensions must be at least 1, since w - 1 and h - 1 would wrap at zero;
    // nsc_encode_message refuses such sizes. It also makes the plane buffers large enough for the
    // padded rows before it calls here.
    const uint32_t w = context->width;
    const uint32_t h = context->height;
    const bool subsampled = context->ChromaSubsamplingLevel != 0;
    const uint32_t w8 = (w + 7) & ~7u;
    const uint32_t h2 = (h + 1) & ~1u;
    const uint32_t stride = subsampled ? w8 : w;
    const uint32_t rows = subsampled ? h2 : h;
    const int loss = int(context->ColorLossLevel);
    uint8_t* const* planes = context->priv->PlaneBuffers;
    for (uint32_t y = 0; y < rows; y++) {
        // With h = 5, y = 0 reads source row 4 and y = 4 reads row 0. The padding row y = 5 is
        // held at 4 by the min and reads row 0 again.
        const uint32_t sourceRow = h - 1 - std::min(y, h - 1);
        const uint8_t* row = data + uint64_t(sourceRow) * scanline;
        uint8_t* yOut = planes[0] + uint64_t(y) * stride;
        uint8_t* coOut = planes[1] + uint64_t(y) * stride;
        uint8_t* cgOut = planes[2] + uint64_t(y) * stride;
        uint8_t* aOut = planes[3] + uint64_t(y) * w;
        for (uint32_t x = 0; x < stride; x++) {
            int r = 0;
            int g = 0;
            int b = 0;
            int a = 0;
            readPixel(context, row, std::min(x, w - 1), &r, &g, &b, &a);
            // Each term is shifted before the sum, so the largest luma is 63 + 127 + 63 = 253 and
            // fits the byte.
            yOut[x] = uint8_t((r >> 2) + (g >> 1) + (b >> 2));
            // A loss of at least 1 brings the difference into a signed byte: 255 >> 1 is 127 and
            // -255 >> 1 is -128. The byte keeps the sign in two's complement, which decodeRow
            // restores through int8_t.
            coOut[x] = uint8_t((r - b) >> loss);
            cgOut[x] = uint8_t((g - (r >> 1) - (b >> 1)) >> loss);
            // Alpha rows are w bytes apart even with subsampling, so a padding column written here
            // would land in the next row.
            if (y < h && x < w) {
                aOut[x] = uint8_t(a);
            }
        }
    }
    if (!subsampled) {
        return;
    }
    const uint32_t cw = w8 / 2;
    for (int plane = 1; plane <= 2; plane++) {
        uint8_t* p = planes[plane];
        for (uint32_t y = 0; y < h2 / 2; y++) {
            const uint8_t* top = p + uint64_t(y) * 2 * stride;
            const uint8_t* bottom = top + stride;
            // The halved plane is written over the full one. This works because output byte y * cw
            // + x never lies past the input at 2 * y * stride + 2 * x, so unread values are not
            // overwritten.
            uint8_t* out = p + uint64_t(y) * cw;
            for (uint32_t x = 0; x < cw; x++) {
                // The casts bring back the sign; as plain bytes, -1 would count as 255. The shift
                // rounds down, so 1, 1, 1, 0 give 3 >> 2 = 0.
                const int sum =
                    int8_t(top[2 * x]) + int8_t(top[2 * x + 1]) + int8_t(bottom[2 * x]) + int8_t(bottom[2 * x + 1]);
                out[x] = uint8_t(sum >> 2);
            }
        }
    }
}

#if defined(__SSE2__)
// The vector twin of nscEncode: the same planes, except that Co and Cg are saturated to
// -128..127 and each 2 x 2 chroma block becomes the average of its four values, rounded.
void nscEncodeSSE2(NSC_CONTEXT* context, const uint8_t* data, uint32_t scanline) {
    const uint32_t w = context->width;
    const uint32_t h = context->height;
    const bool subsampled = context->ChromaSubsamplingLevel != 0;
    const uint32_t w8 = (w + 7) & ~7u;
    const uint32_t h2 = (h + 1) & ~1u;
    const uint32_t stride = subsampled ? w8 : w;
    const uint32_t rows = subsampled ? h2 : h;
    const int loss = int(context->ColorLossLevel);
    const __m128i lossShift = _mm_cvtsi32_si128(loss);
    uint8_t* const* planes = context->priv->PlaneBuffers;
    // One source row as 16-bit red, green and blue.
    std::vector<int16_t> rgb(size_t(stride) * 3);
    // The row is kept as three separate arrays, red, green and blue, each stride values long, so
    // that the vector loop can load eight values of one colour at once.
    int16_t* const rs = rgb.data();
    int16_t* const gs = rs + stride;
    int16_t* const bs = gs + stride;
    for (uint32_t y = 0; y < rows; y++) {
        const uint32_t sourceRow = h - 1 - std::min(y, h - 1);
        const uint8_t* row = data + uint64_t(sourceRow) * scanline;
        uint8_t* yOut = planes[0] + uint64_t(y) * stride;
        uint8_t* coOut = planes[1] + uint64_t(y) * stride;
        uint8_t* cgOut = planes[2] + uint64_t(y) * stride;
        uint8_t* aOut = planes[3] + uint64_t(y) * w;
        for (uint32_t x = 0; x < stride; x++) {
            int r = 0;
            int g = 0;
            int b = 0;
            int a = 0;
            // Pixels are fetched one by one through readPixel, so that the vector arithmetic below
            // serves all source formats alike.
            readPixel(context, row, std::min(x, w - 1), &r, &g, &b, &a);
            rs[x] = int16_t(r);
            gs[x] = int16_t(g);
            bs[x] = int16_t(b);
            if (y < h && x < w) {
                aOut[x] = uint8_t(a);
            }
        }
        uint32_t x = 0;
        for (; x + 8 <= stride; x += 8) {
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rs + x));
            const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gs + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bs + x));
            const __m128i halfR = _mm_srai_epi16(r, 1);
            const __m128i halfB = _mm_srai_epi16(b, 1);
            const __m128i luma =
                _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(r, 2), _mm_srai_epi16(g, 1)), _mm_srai_epi16(b, 2));
            const __m128i co = _mm_sra_epi16(_mm_sub_epi16(r, b), lossShift);
            const __m128i cg = _mm_sra_epi16(_mm_sub_epi16(_mm_sub_epi16(g, halfR), halfB), lossShift);
            // The pack puts the eight results in both halves of the register, and the 8-byte store
            // writes one copy. A 16-byte store would run past the end of the row.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(yOut + x), _mm_packus_epi16(luma, luma));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(coOut + x), _mm_packs_epi16(co, co));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cgOut + x), _mm_packs_epi16(cg, cg));
        }
        // Runs for widths that are not a multiple of 8 without subsampling; with it, the stride is
        // w8 and the vector loop covers the row.
        for (; x < stride; x++) {
            const int r = rs[x];
            const int g = gs[x];
            const int b = bs[x];
            yOut[x] = uint8_t((r >> 2) + (g >> 1) + (b >> 2));
            coOut[x] = uint8_t(std::min(127, std::max(-128, (r - b) >> loss)));
            cgOut[x] = uint8_t(std::min(127, std::max(-128, (g - (r >> 1) - (b >> 1)) >> loss)));
        }
    }
    if (!subsampled) {
        return;
    }
    const uint32_t cw = w8 / 2;
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i two = _mm_set1_epi32(2);
    for (int plane = 1; plane <= 2; plane++) {
        uint8_t* p = planes[plane];
        for (uint32_t y = 0; y < h2 / 2; y++) {
            const uint8_t* top = p + uint64_t(y) * 2 * stride;
            const uint8_t* bottom = top + stride;
            uint8_t* out = p + uint64_t(y) * cw;
            // Four averages at a time from eight bytes of each row: the bytes widened with their
            // sign, neighbours summed in pairs, both rows added, +2 and >> 2. An output byte never
            // lies beyond the input bytes still to be read.
            uint32_t x = 0;
            for (; x + 4 <= cw; x += 4) {
                const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + 2 * x));
                const __m128i u = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + 2 * x));
                // Unpacking a register with itself puts each byte in the high half of its lane,
                // and the arithmetic shift by 8 brings it down with its sign.
                const __m128i t16 = _mm_srai_epi16(_mm_unpacklo_epi8(t, t), 8);
                const __m128i u16 = _mm_srai_epi16(_mm_unpacklo_epi8(u, u), 8);
                // Multiplying by ones and adding neighbours turns eight 16-bit values into four
                // 32-bit pair sums. Adding those of the two rows gives the sum of each 2 x 2
                // block.
                const __m128i sum = _mm_add_epi32(_mm_madd_epi16(t16, ones), _mm_madd_epi16(u16, ones));
                // The values 1, 1, 1, 0 give (3 + 2) >> 2 = 1 here, where nscEncode gives 0.
                const __m128i average = _mm_srai_epi32(_mm_add_epi32(sum, two), 2);
                const __m128i words = _mm_packs_epi32(average, average);
                const int packed = _mm_cvtsi128_si32(_mm_packs_epi16(words, words));
                std::memcpy(out + x, &packed, 4);
            }
            for (; x < cw; x++) {
                const int sum =
                    int8_t(top[2 * x]) + int8_t(top[2 * x + 1]) + int8_t(bottom[2 * x]) + int8_t(bottom[2 * x + 1]);
                out[x] = uint8_t((sum + 2) >> 2);
            }
        }
    }
}
#endif

// Run-length codes a plane of `size` bytes into out (room for size + 16 bytes): the coded length,
// or 0 when the code would not be smaller than the plane. The last four bytes stay raw.
uint64_t rleEncode(const uint8_t* in, uint64_t size, uint8_t* out) {
    // Such a plane is all tail, with nothing to gain from coding.
    if (size < 5) {
        return 0;
    }
    uint64_t i = 0;
    uint64_t o = 0;
    while (size - i > 4) {
        uint64_t run = 1;
        // The bound keeps the last four bytes out of a run, as rleDecode requires. For 7 7 7 7 7 1
        // 2 3 4 the run is 5 and the code is 7 7 3 1 2 3 4, seven bytes instead of nine.
        while (i + run < size - 4 && in[i + run] == in[i]) {
            run++;
        }
        out[o++] = in[i];
        // A pair must be coded as a run of 2, with length byte 0, although that takes three bytes:
        // rleDecode reads any two equal bytes in this position as the start of a run.
        if (run >= 2) {
            out[o++] = in[i];
            if (run < 256) {
                out[o++] = uint8_t(run - 2);
            } else {
                out[o++] = 0xFF;
                const auto count = uint32_t(run);
                // The long form writes the length itself, low byte first: a run of 1000 ends in
                // 0xFF E8 03 00 00.
                for (int k = 0; k < 4; k++) {
                    out[o++] = uint8_t(count >> (8 * k));
                }
            }
        }
        i += run;
        // Checked on every turn, which bounds the output: a turn writes at most 7 bytes, so the
        // scratch is overrun past size by no more than 6, within the 16 spare bytes.
        if (o >= size) {
            return 0;
        }
    }
    // The code must be strictly shorter than the plane, since the decoder tells coded from raw by
    // the length alone: a count equal to the plane size means raw.
    if (o + 4 >= size) {
        return 0;
    }
    std::memcpy(out + o, in + i, 4);
    return o + 4;
}

}  // namespace

#if defined(__SSE2__)
// Has the signature of the context's encode callback. The private plane buffers must already be
// large enough for the picture; nsc_encode_message sees to that before it calls the callback.
void nsc_encode_sse2(NSC_CONTEXT* context, const uint8_t* data, uint32_t scanline) {
    nscEncodeSSE2(context, data, scanline);
}
#endif

// Returns a context whose buffers are null with lengths of 0, so the first message allocates them.
// bpp is 0 as well, and the encoding calls refuse to work until nsc_set_pixel_format has set it.
// Each failed step frees what was made before it and returns null.
NSC_CONTEXT* nsc_context_new() {
    auto* context = static_cast<NSC_CONTEXT*>(std::calloc(1, sizeof(NSC_CONTEXT)));
    if (!context) {
        return nullptr;
    }
    context->priv = static_cast<NSC_CONTEXT_PRIV*>(std::calloc(1, sizeof(NSC_CONTEXT_PRIV)));
    if (!context->priv) {
        std::free(context);
        return nullptr;
    }
    context->priv->BufferPool = buffer_pool_new(true, 0, 16);
    if (!context->priv->BufferPool) {
        std::free(context->priv);
        std::free(context);
        return nullptr;
    }
    context->decode = nscDecode;
    // The plain encoder is the one installed: nsc_encode_sse2 saturates the chroma and rounds the
    // 2 x 2 averages, giving messages that differ from it.
    context->encode = nscEncode;
    // The encoder uses both settings and writes them into each message header. nsc_decode_message
    // overwrites them with the levels of the message it reads.
    context->ColorLossLevel = 3;
    context->ChromaSubsamplingLevel = 1;
    return context;
}

// Accepts null. Messages from nsc_split_messages must be released first, because
// nsc_release_message needs the pool owned by this context.
void nsc_context_free(NSC_CONTEXT* context) {
    if (!context) {
        return;
    }
    for (uint8_t* plane : context->PlaneBuffers) {
        std::free(plane);
    }
    std::free(context->BitmapData);
    std::free(context->ChromaRow);
    if (context->priv) {
        for (uint8_t* plane : context->priv->PlaneBuffers) {
            std::free(plane);
        }
        buffer_pool_free(context->priv->BufferPool);
        std::free(context->priv);
    }
    std::free(context);
}

// Records the size and touches no buffer. Decoding and encoding each set the size again from their
// own arguments and grow the buffers as needed.
int nsc_context_reset(NSC_CONTEXT* context, uint32_t width, uint32_t height) {
    if (!context) {
        return 0;
    }
    context->width = uint16_t(width);
    context->height = uint16_t(height);
    return 1;
}

// Sets the format read by readPixel and the matching depth. An unknown format gets a depth of 0,
// which makes nsc_encode_message and nsc_split_messages fail.
void nsc_set_pixel_format(NSC_CONTEXT* context, int32_t pixelFormat) {
    static const uint16_t bits[] = {32, 32, 24, 24, 16, 16, 4, 8};
    context->pixel_format = pixelFormat;
    context->bpp = (pixelFormat >= 0 && pixelFormat < 8) ? bits[pixelFormat] : 0;
}

// Checks the header, sizes the buffers, unpacks the four planes and then converts them. The pixels
// are written by the last step, so BitmapData holds the new picture only when 1 is returned; the
// size and levels in the context may have changed even on an error.
int nsc_decode_message(NSC_CONTEXT* context, uint16_t bpp, uint16_t width, uint16_t height, const uint8_t* data,
                       uint32_t length) {
    if (!context || (!data && length > 0)) {
        return NSC_ERROR_INVALID_DATA;
    }
    context->bpp = bpp;
    context->width = width;
    context->height = height;

    KByteReader reader(data, length);
    for (uint32_t& count : context->PlaneByteCount) {
        count = reader.u32le();
    }
    const uint8_t colorLoss = reader.u8();
    const uint8_t subsampling = reader.u8();
    reader.skip(2);
    // One check covers all the header reads above, so none of their values is acted on before it.
    if (!reader.ok()) {
        return NSC_ERROR_INVALID_DATA;
    }
    // Levels are 1 to 7: a level of 0 would shift the chroma by -1, one above 7 shifts every
    // chroma bit out.
    if (colorLoss < 1 || colorLoss > 7) {
        return NSC_ERROR_INVALID_DATA;
    }
    context->ColorLossLevel = colorLoss;
    context->ChromaSubsamplingLevel = subsampling;
    // Points into the caller's data without a copy, so it must not be used once that data is gone.
    context->Planes = data + NSC_MESSAGE_HEADER_SIZE;
    // Summed in 64 bits: four 32-bit counts could wrap a 32-bit total and pass the check below.
    // That check lets the plane loop advance by each count without testing the input again.
    uint64_t planesTotal = 0;
    for (uint32_t count : context->PlaneByteCount) {
        planesTotal += count;
    }
    if (planesTotal > reader.remaining()) {
        return NSC_ERROR_INVALID_DATA;
    }

    // Widened to 64 bits because w * h * 4 can exceed 32 bits: 65535 x 65535 pixels take about 17
    // billion bytes.
    const uint64_t w = width;
    const uint64_t h = height;
    const uint64_t w8 = (w + 7) & ~uint64_t(7);
    const uint64_t h2 = (h + 1) & ~uint64_t(1);
    if (!grow(&context->BitmapData, &context->BitmapDataLength, w * h * 4 + 16)) {
        return NSC_ERROR_NO_MEMORY;
    }
    // The padded size is enough for each of the four planes with or without subsampling, so they
    // share one recorded length.
    const uint64_t planeSize = w8 * h2;
    if (context->PlaneBuffersLength < planeSize) {
        for (uint8_t*& plane : context->PlaneBuffers) {
            std::free(plane);
            plane = nullptr;
        }
        // Set to 0 before allocating and to the new size after all four succeed. A failure in
        // between thus leaves a length that makes a later, non-empty picture allocate again.
        context->PlaneBuffersLength = 0;
        for (uint8_t*& plane : context->PlaneBuffers) {
            plane = static_cast<uint8_t*>(std::malloc(planeSize ? planeSize : 1));
            if (!plane) {
                return NSC_ERROR_NO_MEMORY;
            }
        }
        context->PlaneBuffersLength = planeSize;
    }
    if (context->ChromaRowWidth < w) {
        std::free(context->ChromaRow);
        context->ChromaRowWidth = 0;
        context->ChromaRow = static_cast<int16_t*>(std::malloc(size_t(w) * 2 * sizeof(int16_t)));
        if (!context->ChromaRow) {
            return NSC_ERROR_NO_MEMORY;
        }
        context->ChromaRowWidth = uint32_t(w);
    }
    // The remaining members are null only after a failed growth; the next call retries it.
    for (uint8_t* plane : context->PlaneBuffers) {
        if (!plane) {
            return NSC_ERROR_NO_MEMORY;
        }
    }

    // Unpacked plane sizes. A 10 x 5 picture has 50 bytes in each plane; with subsampling, luma
    // takes 16 * 5 = 80, each chroma plane 8 * 3 = 24, and alpha stays at 50.
    uint64_t full[4] = {w * h, w * h, w * h, w * h};
    if (subsampling) {
        full[0] = w8 * h;
        full[1] = full[2] = (w8 / 2) * (h2 / 2);
    }
    const uint8_t* in = context->Planes;
    for (int i = 0; i < 4; i++) {
        context->OrgByteCount[i] = uint32_t(full[i]);
        const uint32_t sent = context->PlaneByteCount[i];
        // The count selects the form: 0 means a plane filled with 0xFF, which for alpha is opaque;
        // fewer bytes than the full plane are run-length coded; otherwise the plane is raw. For a
        // raw plane full[i] bytes are copied, while the input still moves on by the count sent.
        if (sent == 0) {
            std::memset(context->PlaneBuffers[i], 0xFF, full[i]);
        } else if (sent < full[i]) {
            if (!rleDecode(in, sent, context->PlaneBuffers[i], full[i])) {
                return NSC_ERROR_INVALID_DATA;
            }
        } else {
            std::memcpy(context->PlaneBuffers[i], in, full[i]);
        }
        in += sent;
    }
    context->decode(context);
    return 1;
}

// Appends one message to the stream. The picture's rows are read from the last to the first,
// scanline bytes apart. The order matters: buffers first, then the planes, then their codes, and
// the header once the coded lengths are known.
bool nsc_encode_message(NSC_CONTEXT* context, wStream* s, const uint8_t* data, uint32_t width, uint32_t height,
                        uint32_t scanline) {
    if (!context || !s || !data || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF ||
        context->ColorLossLevel < 1 || context->ColorLossLevel > 7 || context->bpp == 0) {
        return false;
    }
    NSC_CONTEXT_PRIV* priv = context->priv;
    context->width = uint16_t(width);
    context->height = uint16_t(height);
    const uint64_t w = width;
    const uint64_t h = height;
    const uint64_t w8 = (w + 7) & ~uint64_t(7);
    const uint64_t h2 = (h + 1) & ~uint64_t(1);
    // The 16 extra bytes are the room rleEncode needs beyond the plane. Every buffer gets them,
    // since the swap below lets any of them become the scratch.
    const uint64_t planeSize = w8 * h2 + 16;
    if (priv->PlaneBuffersLength < planeSize) {
        for (uint8_t*& plane : priv->PlaneBuffers) {
            std::free(plane);
            plane = nullptr;
        }
        priv->PlaneBuffersLength = 0;
        for (uint8_t*& plane : priv->PlaneBuffers) {
            plane = static_cast<uint8_t*>(std::calloc(planeSize, 1));
            if (!plane) {
                return false;
            }
        }
        priv->PlaneBuffersLength = planeSize;
    }
    const bool subsampled = context->ChromaSubsamplingLevel != 0;
    uint64_t full[4] = {w * h, w * h, w * h, w * h};
    if (subsampled) {
        full[0] = w8 * h;
        full[1] = full[2] = (w8 / 2) * (h2 / 2);
    }
    // Must come after the buffers have grown, as the callback writes to them without checking
    // their size.
    context->encode(context, data, scanline);

    const uint8_t* planes[4];
    uint64_t total = 0;
    for (int i = 0; i < 4; i++) {
        context->OrgByteCount[i] = uint32_t(full[i]);
        const uint64_t coded = rleEncode(priv->PlaneBuffers[i], full[i], priv->PlaneBuffers[4]);
        if (coded > 0) {
            // The scratch becomes this plane's buffer; the raw plane is no longer needed.
            std::swap(priv->PlaneBuffers[i], priv->PlaneBuffers[4]);
            context->PlaneByteCount[i] = uint32_t(coded);
        } else {
            // Not smaller when coded, so the plane goes out raw, and its full count tells the
            // decoder so.
            context->PlaneByteCount[i] = uint32_t(full[i]);
        }
        // Taken after the swap, so it points to the coded bytes where there are any. Later turns
        // swap other entries with the scratch and leave this buffer alone.
        planes[i] = priv->PlaneBuffers[i];
        total += context->PlaneByteCount[i];
    }
    // A stream that cannot grow is still accepted when the space it has left is enough. The test
    // comes before the first write, so a refusal here writes no part of the message.
    if (!s->ensureRemainingCapacity(NSC_MESSAGE_HEADER_SIZE + total) &&
        s->remaining() < NSC_MESSAGE_HEADER_SIZE + total) {
        return false;
    }
    // The field order mirrors the reads in nsc_decode_message: four counts, the two level bytes
    // and two bytes that it skips.
    for (uint32_t count : context->PlaneByteCount) {
        s->writeU32(count);
    }
    s->writeU8(uint8_t(context->ColorLossLevel));
    s->writeU8(uint8_t(context->ChromaSubsamplingLevel));
    s->writeU16(0);
    for (int i = 0; i < 4; i++) {
        s->write(planes[i], context->PlaneByteCount[i]);
    }
    return s->ok();
}

// Cuts a picture into tiles, left to right and top to bottom, and encodes each into a buffer of
// its own from the pool. The caller releases each message with nsc_release_message and frees the
// array with std::free. If one tile fails, everything made so far is given back and the result is
// null.
NSC_MESSAGE* nsc_split_messages(NSC_CONTEXT* context, const uint8_t* data, uint32_t width, uint32_t height,
                                uint32_t scanline, size_t* numMessages) {
    if (!context || !data || !numMessages || width == 0 || height == 0 || context->bpp == 0) {
        return nullptr;
    }
    *numMessages = 0;
    // Rounds up, so a picture one pixel wider than the limit gets a second column. The last column
    // and the last band take what remains.
    const uint32_t columns = (width + NSC_MESSAGE_MAX_WIDTH - 1) / NSC_MESSAGE_MAX_WIDTH;
    const uint32_t bands = (height + NSC_MESSAGE_MAX_HEIGHT - 1) / NSC_MESSAGE_MAX_HEIGHT;
    const size_t count = size_t(columns) * bands;
    auto* messages = static_cast<NSC_MESSAGE*>(std::calloc(count, sizeof(NSC_MESSAGE)));
    if (!messages) {
        return nullptr;
    }
    const uint32_t bpp = context->bpp;
    size_t made = 0;
    for (uint32_t band = 0; band < bands; band++) {
        for (uint32_t column = 0; column < columns; column++) {
            NSC_MESSAGE& m = messages[made];
            m.x = column * NSC_MESSAGE_MAX_WIDTH;
            m.y = band * NSC_MESSAGE_MAX_HEIGHT;
            m.width = std::min(NSC_MESSAGE_MAX_WIDTH, width - m.x);
            m.height = std::min(NSC_MESSAGE_MAX_HEIGHT, height - m.y);
            // Every plane raw is the most a message can take.
            const uint64_t w8 = (uint64_t(m.width) + 7) & ~uint64_t(7);
            const uint64_t h2 = (uint64_t(m.height) + 1) & ~uint64_t(1);
            const size_t capacity = size_t(NSC_MESSAGE_HEADER_SIZE + 4 * w8 * h2);
            m.data = static_cast<uint8_t*>(buffer_pool_take(context->priv->BufferPool, long(capacity)));
            bool ok = m.data != nullptr;
            if (ok) {
                // Counted before the encoding, so that the clean-up loop also returns the buffer
                // of a tile whose encoding fails. A tile that got no buffer is not counted.
                made++;
                // Rows are stored last first: the message's top row is source row height - 1 - y.
                const uint8_t* source = data + uint64_t(height - m.y - m.height) * scanline + uint64_t(m.x) * bpp / 8;
                // The source pointer marks the tile's lowest row in memory: a 60-row tile at y = 0
                // of a 100-row picture starts at source row 40, and the encoder reads rows 99 down
                // to 40.
                KSmartPtr<wStream> s = wStream::initWithBuffer(m.data, capacity, false);
                ok = s && nsc_encode_message(context, s.get(), source, m.width, m.height, scanline);
                m.length = ok ? s->position() : 0;
            }
            if (!ok) {
                for (size_t i = 0; i < made; i++) {
                    nsc_release_message(context, &messages[i]);
                }
                std::free(messages);
                return nullptr;
            }
        }
    }
    *numMessages = made;
    return messages;
}

// Returns the message's bytes to the pool, not the message itself, which belongs to the caller's
// array. Clearing data makes a second call on the same message do nothing.
void nsc_release_message(NSC_CONTEXT* context, NSC_MESSAGE* message) {
    if (!context || !message || !message->data) {
        return;
    }
    buffer_pool_return(context->priv->BufferPool, message->data);
    message->data = nullptr;
    message->length = 0;
}
