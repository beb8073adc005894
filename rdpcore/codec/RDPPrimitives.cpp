#include "RDPPrimitives.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

pixel_ops* gOps = nullptr;
std::mutex gOpsMutex;

inline uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

int copyBytes(const void* src, void* dst, size_t length) {
    if (length)
        std::memmove(dst, src, length);
    return 0;
}

int copyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return 0;
    const size_t row = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; y++)
        std::memmove(dst + static_cast<int64_t>(y) * dstStep, src + static_cast<int64_t>(y) * srcStep, row);
    return 0;
}

int setBytes(uint8_t value, uint8_t* dst, size_t length) {
    if (length)
        std::memset(dst, value, length);
    return 0;
}

int zeroBytes(void* dst, size_t length) {
    if (length)
        std::memset(dst, 0, length);
    return 0;
}

template <typename T>
int setWords(T value, T* dst, size_t count) {
    if (count < 256) {
        for (size_t i = 0; i < count; i++)
            dst[i] = value;
        return 0;
    }
    dst[0] = value;
    size_t filled = 1;
    while (filled < count) {
        const size_t n = filled < count - filled ? filled : count - filled;
        std::memcpy(dst + filled, dst, n * sizeof(T));
        filled += n;
    }
    return 0;
}

int setInt32(int32_t value, int32_t* dst, size_t count) { return setWords(value, dst, count); }
int setUint32(uint32_t value, uint32_t* dst, size_t count) { return setWords(value, dst, count); }

int addInt16Saturate(const int16_t* a, const int16_t* b, int16_t* dst, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const int v = a[i] + b[i];
        dst[i] = static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
    }
    return 0;
}

int andUint32(const uint32_t* src, uint32_t constant, uint32_t* dst, size_t count) {
    if (constant == 0)
        return 0;
    for (size_t i = 0; i < count; i++)
        dst[i] = src[i] & constant;
    return 0;
}

int orUint32(const uint32_t* src, uint32_t constant, uint32_t* dst, size_t count) {
    if (constant == 0)
        return 0;
    for (size_t i = 0; i < count; i++)
        dst[i] = src[i] | constant;
    return 0;
}

int shlInt16(const int16_t* src, uint32_t shift, int16_t* dst, size_t count) {
    if (shift == 0)
        return 0;
    shift %= 32;
    for (size_t i = 0; i < count; i++)
        dst[i] = static_cast<int16_t>(static_cast<uint32_t>(static_cast<int32_t>(src[i])) << shift);
    return 0;
}

int shlUint16(const uint16_t* src, uint32_t shift, uint16_t* dst, size_t count) {
    if (shift == 0)
        return 0;
    shift %= 32;
    for (size_t i = 0; i < count; i++)
        dst[i] = static_cast<uint16_t>(static_cast<uint32_t>(src[i]) << shift);
    return 0;
}

int shrInt16(const int16_t* src, uint32_t shift, int16_t* dst, size_t count) {
    if (shift == 0)
        return 0;
    shift %= 32;
    for (size_t i = 0; i < count; i++)
        dst[i] = static_cast<int16_t>(static_cast<int32_t>(src[i]) >> shift);
    return 0;
}

int shrUint16(const uint16_t* src, uint32_t shift, uint16_t* dst, size_t count) {
    if (shift == 0)
        return 0;
    shift %= 32;
    for (size_t i = 0; i < count; i++)
        dst[i] = static_cast<uint16_t>(static_cast<uint32_t>(src[i]) >> shift);
    return 0;
}

int shiftInt16(const int16_t* src, int shift, int16_t* dst, size_t count) {
    if (shift == 0)
        return 0;
    return shift < 0 ? shrInt16(src, static_cast<uint32_t>(-shift), dst, count)
                     : shlInt16(src, static_cast<uint32_t>(shift), dst, count);
}

int shiftUint16(const uint16_t* src, int shift, uint16_t* dst, size_t count) {
    if (shift == 0)
        return 0;
    return shift < 0 ? shrUint16(src, static_cast<uint32_t>(-shift), dst, count)
                     : shlUint16(src, static_cast<uint32_t>(shift), dst, count);
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

int alphaCompose(const uint8_t* src1, int src1Step, const uint8_t* src2, int src2Step, uint8_t* dst, int dstStep,
                 uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* s1 = src1 + static_cast<int64_t>(y) * src1Step;
        const uint8_t* s2 = src2 + static_cast<int64_t>(y) * src2Step;
        uint8_t* d = dst + static_cast<int64_t>(y) * dstStep;
        for (uint32_t x = 0; x < width; x++) {
            const uint32_t p1 = load32(s1 + x * 4);
            const uint32_t p2 = load32(s2 + x * 4);
            const uint32_t a = (p1 >> 24) + 1;
            uint32_t out;
            if (a == 256) {
                out = p1;
            } else if (a == 1) {
                out = p2;
            } else {
                const uint32_t s2hi = (p2 >> 8) & 0x00FF00FF, s2lo = p2 & 0x00FF00FF;
                const uint32_t hi = ((((p1 >> 8) & 0x00FF00FF) - s2hi) * a >> 8) + s2hi;
                const uint32_t lo = (((p1 & 0x00FF00FF) - s2lo) * a >> 8) + s2lo;
                out = ((hi << 8) & 0xFF00FF00) | (lo & 0x00FF00FF);
            }
            store32(d + x * 4, out);
        }
    }
    return 0;
}

int signInt16(const int16_t* src, int16_t* dst, size_t count) {
    for (size_t i = 0; i < count; i++)
        dst[i] = static_cast<int16_t>(src[i] < 0 ? -1 : (src[i] > 0 ? 1 : 0));
    return 0;
}

inline const int16_t* rowOf(const int16_t* p, uint32_t y, int step) {
    return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(p) + static_cast<int64_t>(y) * step);
}
inline int16_t* rowOf(int16_t* p, uint32_t y, int step) {
    return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(p) + static_cast<int64_t>(y) * step);
}

inline uint8_t ycbcrChannel(float v) {
    const int t = static_cast<int>(v);
    const int s = static_cast<int16_t>(static_cast<uint16_t>(t)) >> 5;
    return clamp8(s);
}

template <bool RGB>
int ycbcrToPixels(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep, const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const int16_t* py = rowOf(src[0], y, srcStep);
        const int16_t* pcb = rowOf(src[1], y, srcStep);
        const int16_t* pcr = rowOf(src[2], y, srcStep);
        uint8_t* d = dst + static_cast<int64_t>(y) * dstStep;
        for (uint32_t x = 0; x < size->width; x++, d += 4) {
            const float Y = static_cast<float>(py[x]) + 4096.0f;
            const float Cb = static_cast<float>(pcb[x]);
            const float Cr = static_cast<float>(pcr[x]);
            const uint8_t R = ycbcrChannel((Cr * 1.402525f + Y) + 16.0f);
            const uint8_t G = ycbcrChannel(((Y - Cb * 0.34373f) - Cr * 0.714401f) + 16.0f);
            const uint8_t B = ycbcrChannel((Cb * 1.769905f + Y) + 16.0f);
            d[0] = RGB ? R : B;
            d[1] = G;
            d[2] = RGB ? B : R;
            d[3] = 0xFF;
        }
    }
    return 0;
}

int ycbcrToBgrx(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep, const rdp_size* size) {
    return ycbcrToPixels<false>(src, srcStep, dst, dstStep, size);
}
int ycbcrToRgbx(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep, const rdp_size* size) {
    return ycbcrToPixels<true>(src, srcStep, dst, dstStep, size);
}

int ycbcrToRgbPlanes(const int16_t* const src[3], int srcStep, int16_t* const dst[3], int dstStep,
                     const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const int16_t* py = rowOf(src[0], y, srcStep);
        const int16_t* pcb = rowOf(src[1], y, srcStep);
        const int16_t* pcr = rowOf(src[2], y, srcStep);
        int16_t* r = rowOf(dst[0], y, dstStep);
        int16_t* g = rowOf(dst[1], y, dstStep);
        int16_t* b = rowOf(dst[2], y, dstStep);
        for (uint32_t x = 0; x < size->width; x++) {
            const int64_t Y = (static_cast<int64_t>(py[x]) + 4096) * 65536;
            const int64_t Cb = pcb[x], Cr = pcr[x];
            r[x] = clamp8(static_cast<int>((Cr * 91947 + Y) >> 21));
            g[x] = clamp8(static_cast<int>((Y - Cb * 22544 - Cr * 46792) >> 21));
            b[x] = clamp8(static_cast<int>((Cb * 115998 + Y) >> 21));
        }
    }
    return 0;
}

inline int16_t clampRange(int v, int lo, int hi) { return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v)); }

int rgbToYcbcrPlanes(const int16_t* const src[3], int srcStep, int16_t* const dst[3], int dstStep,
                     const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const int16_t* r = rowOf(src[0], y, srcStep);
        const int16_t* g = rowOf(src[1], y, srcStep);
        const int16_t* b = rowOf(src[2], y, srcStep);
        int16_t* py = rowOf(dst[0], y, dstStep);
        int16_t* pcb = rowOf(dst[1], y, dstStep);
        int16_t* pcr = rowOf(dst[2], y, dstStep);
        for (uint32_t x = 0; x < size->width; x++) {
            const int R = r[x], G = g[x], B = b[x];
            py[x] = static_cast<int16_t>(clampRange((R * 9798 + G * 19235 + B * 3735) >> 10, 0, 8191) - 4096);
            pcb[x] = clampRange((B * 16403 - R * 5535 - G * 10868) >> 10, -4096, 4095);
            pcr[x] = clampRange((R * 16377 - G * 13714 - B * 2663) >> 10, -4096, 4095);
        }
    }
    return 0;
}

int rgbPlanesToBgrx(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep, const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const int16_t* r = rowOf(src[0], y, srcStep);
        const int16_t* g = rowOf(src[1], y, srcStep);
        const int16_t* b = rowOf(src[2], y, srcStep);
        uint8_t* d = dst + static_cast<int64_t>(y) * dstStep;
        for (uint32_t x = 0; x < size->width; x++, d += 4) {
            d[0] = static_cast<uint8_t>(b[x]);
            d[1] = static_cast<uint8_t>(g[x]);
            d[2] = static_cast<uint8_t>(r[x]);
            d[3] = 0xFF;
        }
    }
    return 0;
}

int ycocgToRgb(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, uint32_t width, uint32_t height,
               uint8_t shift, bool withAlpha, bool rgbOrder) {
    const int s = shift > 0 ? shift - 1 : 0;
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* p = src + static_cast<int64_t>(y) * srcStep;
        uint8_t* d = dst + static_cast<int64_t>(y) * dstStep;
        for (uint32_t x = 0; x < width; x++, p += 4, d += 4) {
            const int cg = static_cast<int8_t>(static_cast<uint8_t>(p[0] << s));
            const int co = static_cast<int8_t>(static_cast<uint8_t>(p[1] << s));
            const int Y = p[2];
            const uint8_t a = withAlpha ? p[3] : 0xFF;
            const uint8_t R = clamp8(Y + co - cg), G = clamp8(Y + cg), B = clamp8(Y - co - cg);
            d[0] = rgbOrder ? R : B;
            d[1] = G;
            d[2] = rgbOrder ? B : R;
            d[3] = a;
        }
    }
    return 0;
}

inline void yuvPixel(uint8_t* d, int Y, int U, int V) {
    const int dd = U - 128, e = V - 128;
    d[0] = clamp8((256 * Y + 475 * dd) >> 8);
    d[1] = clamp8((256 * Y - 48 * dd - 120 * e) >> 8);
    d[2] = clamp8((256 * Y + 403 * e) >> 8);
    d[3] = 0xFF;
}

int yuv420ToBgrx(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst, uint32_t dstStep,
                 const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const uint8_t* py = src[0] + static_cast<size_t>(y) * srcStep[0];
        const uint8_t* pu = src[1] + static_cast<size_t>(y / 2) * srcStep[1];
        const uint8_t* pv = src[2] + static_cast<size_t>(y / 2) * srcStep[2];
        uint8_t* d = dst + static_cast<size_t>(y) * dstStep;
        for (uint32_t x = 0; x < size->width; x++)
            yuvPixel(d + x * 4, py[x], pu[x / 2], pv[x / 2]);
    }
    return 0;
}

#if defined(__SSE2__)
// Sixteen pixels a step, the same results as yuvPixel: with 256 Y a multiple of 256,
// (256 Y + k) >> 8 is Y + (k >> 8), and the two products that pass 16 bits are taken as
// the high half of (4 d) x (475 x 64) and (4 e) x (403 x 64).
int yuv420ToBgrxSse2(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst, uint32_t dstStep,
                     const rdp_size* size) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i cb = _mm_set1_epi16(475 * 64);
    const __m128i cr = _mm_set1_epi16(403 * 64);
    const __m128i gu = _mm_set1_epi16(-48);
    const __m128i gv = _mm_set1_epi16(-120);
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    const uint32_t blocks = size->width / 16;
    for (uint32_t y = 0; y < size->height; y++) {
        const uint8_t* py = src[0] + static_cast<size_t>(y) * srcStep[0];
        const uint8_t* pu = src[1] + static_cast<size_t>(y / 2) * srcStep[1];
        const uint8_t* pv = src[2] + static_cast<size_t>(y / 2) * srcStep[2];
        uint8_t* d = dst + static_cast<size_t>(y) * dstStep;
        for (uint32_t i = 0; i < blocks; i++) {
            const __m128i lumas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(py + i * 16));
            const __m128i du = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pu + i * 8)), zero), bias);
            const __m128i dv = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pv + i * 8)), zero), bias);
            // The offsets of the eight chroma samples, each then used by two pixels.
            const __m128i ob = _mm_mulhi_epi16(_mm_slli_epi16(du, 2), cb);
            const __m128i og = _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(du, gu), _mm_mullo_epi16(dv, gv)), 8);
            const __m128i orr = _mm_mulhi_epi16(_mm_slli_epi16(dv, 2), cr);
            const __m128i ylo = _mm_unpacklo_epi8(lumas, zero);
            const __m128i yhi = _mm_unpackhi_epi8(lumas, zero);
            const __m128i b = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(ob, ob)),
                                               _mm_add_epi16(yhi, _mm_unpackhi_epi16(ob, ob)));
            const __m128i g = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(og, og)),
                                               _mm_add_epi16(yhi, _mm_unpackhi_epi16(og, og)));
            const __m128i r = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(orr, orr)),
                                               _mm_add_epi16(yhi, _mm_unpackhi_epi16(orr, orr)));
            const __m128i bgLo = _mm_unpacklo_epi8(b, g);
            const __m128i bgHi = _mm_unpackhi_epi8(b, g);
            const __m128i raLo = _mm_unpacklo_epi8(r, alpha);
            const __m128i raHi = _mm_unpackhi_epi8(r, alpha);
            auto* out = reinterpret_cast<__m128i*>(d + static_cast<size_t>(i) * 64);
            _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLo, raLo));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLo, raLo));
            _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHi, raHi));
            _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHi, raHi));
        }
        for (uint32_t x = blocks * 16; x < size->width; x++)
            yuvPixel(d + x * 4, py[x], pu[x / 2], pv[x / 2]);
    }
    return 0;
}
#endif

int yuv444ToBgrx(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst, uint32_t dstStep,
                 const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const uint8_t* py = src[0] + static_cast<size_t>(y) * srcStep[0];
        const uint8_t* pu = src[1] + static_cast<size_t>(y) * srcStep[1];
        const uint8_t* pv = src[2] + static_cast<size_t>(y) * srcStep[2];
        uint8_t* d = dst + static_cast<size_t>(y) * dstStep;
        for (uint32_t x = 0; x < size->width; x++)
            yuvPixel(d + x * 4, py[x], pu[x], pv[x]);
    }
    return 0;
}

inline uint8_t lumaOf(int R, int G, int B) { return static_cast<uint8_t>((54 * R + 183 * G + 18 * B) >> 8); }
inline uint8_t uOf(int R, int G, int B) { return static_cast<uint8_t>(((128 * B - 99 * G - 29 * R) >> 8) + 128); }
inline uint8_t vOf(int R, int G, int B) { return static_cast<uint8_t>(((128 * R - 116 * G - 12 * B) >> 8) + 128); }

int bgrxToYuv444(const uint8_t* src, uint32_t srcStep, uint8_t* const dst[3], const uint32_t dstStep[3],
                 const rdp_size* size) {
    for (uint32_t y = 0; y < size->height; y++) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcStep;
        for (uint32_t x = 0; x < size->width; x++, s += 4) {
            const int B = s[0], G = s[1], R = s[2];
            dst[0][static_cast<size_t>(y) * dstStep[0] + x] = lumaOf(R, G, B);
            dst[1][static_cast<size_t>(y) * dstStep[1] + x] = uOf(R, G, B);
            dst[2][static_cast<size_t>(y) * dstStep[2] + x] = vOf(R, G, B);
        }
    }
    return 0;
}

// With an odd width or height the last block reuses its last column or row: nothing outside
// the planes is read or written.
int bgrxToYuv420(const uint8_t* src, uint32_t srcStep, uint8_t* const dst[3], const uint32_t dstStep[3],
                 const rdp_size* size) {
    const uint32_t w = size->width, h = size->height;
    for (uint32_t y = 0; y < h; y++) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcStep;
        for (uint32_t x = 0; x < w; x++, s += 4)
            dst[0][static_cast<size_t>(y) * dstStep[0] + x] = lumaOf(s[2], s[1], s[0]);
    }
    for (uint32_t by = 0; by < h; by += 2) {
        for (uint32_t bx = 0; bx < w; bx += 2) {
            int sb = 0, sg = 0, sr = 0;
            for (uint32_t k = 0; k < 4; k++) {
                const uint32_t yy = by + (k >> 1) < h ? by + (k >> 1) : h - 1;
                const uint32_t xx = bx + (k & 1) < w ? bx + (k & 1) : w - 1;
                const uint8_t* s = src + static_cast<size_t>(yy) * srcStep + static_cast<size_t>(xx) * 4;
                sb += s[0];
                sg += s[1];
                sr += s[2];
            }
            sb >>= 2;
            sg >>= 2;
            sr >>= 2;
            dst[1][static_cast<size_t>(by / 2) * dstStep[1] + bx / 2] = uOf(sr, sg, sb);
            dst[2][static_cast<size_t>(by / 2) * dstStep[2] + bx / 2] = vOf(sr, sg, sb);
        }
    }
    return 0;
}

int yuv444SplitToYuv420(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* const mainDst[3],
                        const uint32_t mainStep[3], uint8_t* const auxDst[3], const uint32_t auxStep[3],
                        const rdp_size* size) {
    const uint32_t W = size->width, H = size->height;
    auto at = [](const uint8_t* p, uint32_t step, uint32_t x, uint32_t y) {
        return p[static_cast<size_t>(y) * step + x];
    };
    for (uint32_t y = 0; y < H; y++)
        std::memcpy(mainDst[0] + static_cast<size_t>(y) * mainStep[0], src[0] + static_cast<size_t>(y) * srcStep[0], W);
    for (uint32_t y = 0; y < (H + 1) / 2; y++) {
        for (uint32_t x = 0; x < (W + 1) / 2; x++) {
            const uint32_t x0 = 2 * x, y0 = 2 * y;
            const uint32_t x1 = x0 + 1 < W ? x0 + 1 : x0, y1 = y0 + 1 < H ? y0 + 1 : y0;
            for (int c = 1; c < 3; c++) {
                const int sum = at(src[c], srcStep[c], x0, y0) + at(src[c], srcStep[c], x1, y0) +
                                at(src[c], srcStep[c], x0, y1) + at(src[c], srcStep[c], x1, y1);
                mainDst[c][static_cast<size_t>(y) * mainStep[c] + x] = static_cast<uint8_t>(sum >> 2);
            }
            auxDst[1][static_cast<size_t>(y) * auxStep[1] + x] = at(src[1], srcStep[1], x1, y0);
            auxDst[2][static_cast<size_t>(y) * auxStep[2] + x] = at(src[2], srcStep[2], x1, y0);
        }
    }
    const uint32_t P = H + 16 - (H % 16);
    uint32_t uRow = 1, vRow = 1;
    for (uint32_t r = 0; r < P; r++) {
        const bool isU = (r % 16) < 8;
        const uint32_t srcRow = isU ? uRow : vRow;
        if (isU)
            uRow += 2;
        else
            vRow += 2;
        if (srcRow >= H)
            continue;
        std::memcpy(auxDst[0] + static_cast<size_t>(r) * auxStep[0],
                    src[isU ? 1 : 2] + static_cast<size_t>(srcRow) * srcStep[isU ? 1 : 2], W);
    }
    return 0;
}

int yuv420CombineToYuv444(const uint8_t* const mainSrc[3], const uint32_t mainStep[3], const uint8_t* const auxSrc[3],
                          const uint32_t auxStep[3], uint8_t* const dst[3], const uint32_t dstStep[3],
                          const rdp_size* size) {
    const uint32_t W = size->width, H = size->height;
    auto d = [&](int c, uint32_t x, uint32_t y) -> uint8_t& { return dst[c][static_cast<size_t>(y) * dstStep[c] + x]; };
    if (mainSrc && mainSrc[0] && mainSrc[1] && mainSrc[2] && H > 0) {
        for (uint32_t y = 0; y < H; y++)
            std::memcpy(dst[0] + static_cast<size_t>(y) * dstStep[0], mainSrc[0] + static_cast<size_t>(y) * mainStep[0],
                        W);
        for (uint32_t y = 0; y < H / 2; y++) {
            for (uint32_t x = 0; x < W / 2; x++) {
                for (int c = 1; c < 3; c++) {
                    const uint8_t v = mainSrc[c][static_cast<size_t>(y) * mainStep[c] + x];
                    d(c, 2 * x, 2 * y) = v;
                    d(c, 2 * x + 1, 2 * y) = v;
                    d(c, 2 * x, 2 * y + 1) = v;
                    d(c, 2 * x + 1, 2 * y + 1) = v;
                }
            }
        }
    }
    if (!auxSrc || !auxSrc[0] || !auxSrc[1] || !auxSrc[2])
        return 0;
    const uint32_t P = H + 16 - (H % 16);
    uint32_t uRow = 1, vRow = 1;
    for (uint32_t r = 0; r < P; r++) {
        const bool isU = (r % 16) < 8;
        const uint32_t dstRow = isU ? uRow : vRow;
        if (isU)
            uRow += 2;
        else
            vRow += 2;
        if (dstRow >= H)
            continue;
        const int c = isU ? 1 : 2;
        std::memcpy(dst[c] + static_cast<size_t>(dstRow) * dstStep[c], auxSrc[0] + static_cast<size_t>(r) * auxStep[0],
                    W);
    }
    if (H <= 1)
        return 0;
    for (uint32_t y = 0; y < H / 2; y++) {
        for (uint32_t x = 0; x < W / 2; x++) {
            d(1, 2 * x + 1, 2 * y) = auxSrc[1][static_cast<size_t>(y) * auxStep[1] + x];
            d(2, 2 * x + 1, 2 * y) = auxSrc[2][static_cast<size_t>(y) * auxStep[2] + x];
        }
    }
    for (uint32_t k = 0; 2 * k + 1 < H; k++) {
        for (uint32_t j = 0; j < W / 2; j++) {
            for (int c = 1; c < 3; c++) {
                const int v = 4 * d(c, 2 * j, 2 * k) - d(c, 2 * j + 1, 2 * k) - d(c, 2 * j, 2 * k + 1) -
                              d(c, 2 * j + 1, 2 * k + 1);
                d(c, 2 * j, 2 * k) = clamp8(v);
            }
        }
    }
    return 0;
}

void detectFeatures(uint32_t* flags) {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        if (d & (1u << 23))
            flags[0] |= 0x1;
        if (d & (1u << 25))
            flags[0] |= 0x8;
        if (d & (1u << 26))
            flags[0] |= 0x10;
        if (d & (1u << 30))
            flags[0] |= 0x2;
        if (c & (1u << 8))
            flags[0] |= 0x4;
        if (c & (1u << 0))
            flags[0] |= 0x20;
        if (c & (1u << 9))
            flags[0] |= 0x40;
        if (c & (1u << 19))
            flags[0] |= 0x80;
        if (c & (1u << 20))
            flags[0] |= 0x100;
    }
#else
    (void)flags;
#endif
}

void buildTable() {
    auto* ops = static_cast<pixel_ops*>(std::calloc(1, sizeof(pixel_ops)));
    if (!ops)
        return;
    ops->cpuFlags = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    if (!ops->cpuFlags) {
        std::free(ops);
        return;
    }
    detectFeatures(ops->cpuFlags);
    ops->add_int16_saturate = addInt16Saturate;
    ops->and_uint32 = andUint32;
    ops->or_uint32 = orUint32;
    ops->alpha_compose = alphaCompose;
    ops->copy = copyBytes;
    ops->copy_bytes = copyBytes;
    ops->copy_pixels32 = copyPixels32;
    ops->set_bytes = setBytes;
    ops->set_int32 = setInt32;
    ops->set_uint32 = setUint32;
    ops->zero = zeroBytes;
    ops->shl_int16 = shlInt16;
    ops->shl_uint16 = shlUint16;
    ops->shr_int16 = shrInt16;
    ops->shr_uint16 = shrUint16;
    ops->shift_int16 = shiftInt16;
    ops->shift_uint16 = shiftUint16;
    ops->sign_int16 = signInt16;
    ops->ycbcr_to_bgrx = ycbcrToBgrx;
    ops->ycbcr_to_rgbx = ycbcrToRgbx;
    ops->ycbcr_to_rgb_planes = ycbcrToRgbPlanes;
    ops->rgb_to_ycbcr_planes = rgbToYcbcrPlanes;
    ops->rgb_planes_to_bgrx = rgbPlanesToBgrx;
    ops->ycocg_to_rgb = ycocgToRgb;
#if defined(__SSE2__)
    ops->yuv420_to_bgrx = yuv420ToBgrxSse2;
#else
    ops->yuv420_to_bgrx = yuv420ToBgrx;
#endif
    ops->bgrx_to_yuv420 = bgrxToYuv420;
    ops->bgrx_to_yuv444 = bgrxToYuv444;
    ops->yuv420_combine_to_yuv444 = yuv420CombineToYuv444;
    ops->yuv444_split_to_yuv420 = yuv444SplitToYuv420;
    ops->yuv444_to_bgrx = yuv444ToBgrx;
    gOps = ops;
}

}  // namespace

void pixel_ops_init() {
    std::lock_guard<std::mutex> lock(gOpsMutex);
    if (!gOps)
        buildTable();
}

const pixel_ops* pixel_ops_get() {
    pixel_ops_init();
    return gOps;
}

void pixel_ops_release() {
    std::lock_guard<std::mutex> lock(gOpsMutex);
    if (!gOps)
        return;
    std::free(gOps->cpuFlags);
    std::free(gOps);
    gOps = nullptr;
}

uint32_t pixel_ops_cpu_flags() {
    const pixel_ops* ops = pixel_ops_get();
    return ops ? ops->cpuFlags[0] : 0;
}

void pixel_ops_cpu_flags_text(char* buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    static const char* const x86[] = {"MMX",    "3DNow",  "3DNow-PF", "SSE", "SSE2",    "SSE3", "SSSE3",
                                      "SSE4.1", "SSE4.2", "AVX",      "FMA", "AVX-AES", "AVX2"};
    static const char* const arm[] = {"VFP1", "VFP2", "VFP3", "VFP4", "FPA", "FPE", "IWMMXT", "NEON"};
    const pixel_ops* ops = pixel_ops_get();
    const uint32_t w0 = ops ? ops->cpuFlags[0] : 0, w1 = ops ? ops->cpuFlags[1] : 0;
    buffer[0] = 0;
    size_t left = size - 1, used = 0;
    auto add = [&](const char* name) {
        const size_t n = std::strlen(name);
        if (n + 1 > left)
            return false;
        std::memcpy(buffer + used, name, n);
        buffer[used + n] = ' ';
        used += n + 1;
        left -= n + 1;
        buffer[used] = 0;
        return true;
    };
    for (size_t i = 0; i < sizeof(x86) / sizeof(x86[0]); i++)
        if ((w0 & (1u << i)) && !add(x86[i]))
            break;
    for (size_t i = 0; i < sizeof(arm) / sizeof(arm[0]); i++)
        if ((w1 & (1u << i)) && !add(arm[i]))
            return;
}

int pixel_ops_yuv420_to_bgrx_generic(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst,
                                     uint32_t dstStep, const rdp_size* size) {
    return yuv420ToBgrx(src, srcStep, dst, dstStep, size);
}
