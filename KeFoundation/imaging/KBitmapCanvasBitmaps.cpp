// Drawing one bitmap into the canvas bitmap: unscaled with format conversion, scaled with
// bilinear filtering, stretched around a region, and alpha-blended.
// The per-pixel loops only vectorise with the full cost model; -O2's cheap model leaves them
// scalar at a third of the speed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "imaging/KBitmapCanvas.h"

#include "imaging/KBitmapPixels.h"
#include "imaging/MBitmapReadOnly.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kpixel;

// ---- Unscaled.

KResult KBitmapCanvas::drawPixels(KBitmap* source, KIntRect sourceRect, int64_t x, int64_t y) {
    if (!source || !m_bitmap || !areaInside(source, sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height))
        return KResultInvalidArguments;
    KIntSize size = m_bitmap->size();
    // The part that lands inside the canvas bitmap; 128 bits because x and y may be anything.
    __int128 left = std::max<__int128>(x, 0);
    __int128 top = std::max<__int128>(y, 0);
    __int128 right = std::min<__int128>(__int128(x) + sourceRect.width, size.width);
    __int128 bottom = std::min<__int128>(__int128(y) + sourceRect.height, size.height);
    if (left >= right || top >= bottom)
        return KResultOK;
    int64_t width = int64_t(right - left), height = int64_t(bottom - top);
    int64_t skipColumns = int64_t(left - x);
    bool flipped = source->flipped();
    // A flipped source's first memory row lands on the last destination row, so the rows cut at
    // the bottom are the first ones in memory.
    int64_t firstRow = flipped ? int64_t(__int128(y) + sourceRect.height - bottom) : int64_t(top - y);
    int64_t sx = sourceRect.x + skipColumns, sy = sourceRect.y + firstRow;
    // A bitmap drawn into itself: the row transfers would read rows they have already written
    // where the areas overlap, so it goes through copyRect, which copies as through a buffer and
    // keeps the rows' order (a flipped bitmap is not turned upside down by drawing it into itself).
    if (source == m_bitmap.get())
        return copyRect(int64_t(left), int64_t(top), KIntRect{sx, sy, width, height});
    const uint8_t* pixels = source->rowPointer(sy) + sx * source->bytesPerPixel();
    int64_t bytesPerRow = source->bytesPerRow();
    switch (source->format()) {
    case KBitmapFormatRGBA32:
        return putPixelsRGBA(pixels, width, height, bytesPerRow, flipped, int64_t(left), int64_t(top));
    case KBitmapFormatBGRA32:
        return putPixelsBGRA(pixels, width, height, bytesPerRow, flipped, int64_t(left), int64_t(top));
    case KBitmapFormatRGB555:
        return putPixelsRGB555(pixels, width, height, bytesPerRow, flipped, int64_t(left), int64_t(top));
    case KBitmapFormatRGB565:
        return putPixelsRGB565(pixels, width, height, bytesPerRow, flipped, int64_t(left), int64_t(top));
    default:
        return KResultNotImplemented;
    }
}

KResult KBitmapCanvas::drawBitmapAtPoint(KBitmap* source, int64_t x, int64_t y) {
    if (!source)
        return KResultInvalidArguments;
    KIntSize size = source->size();
    return drawPixels(source, KIntRect{0, 0, size.width, size.height}, x, y);
}

KResult KBitmapCanvas::drawBitmapInRect(KBitmap* source, KIntRect sourceRect, KIntRect destinationRect) {
    if (!source || !m_bitmap)
        return KResultInvalidArguments;
    if (sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height)
        return drawPixels(source, sourceRect, destinationRect.x, destinationRect.y);
    if (source->format() != m_bitmap->format())
        return KResultNotImplemented;
    return drawScaled(source, sourceRect, destinationRect);
}

// ---- Bilinear scaling.

namespace {

// Channels widened to 8 bits for filtering and narrowed back by truncation.
struct Pixel32 {
    static constexpr int bytes = 4;
    static constexpr int channels = 4;
    static void expand(const uint8_t* p, uint32_t* c) { c[0] = p[0], c[1] = p[1], c[2] = p[2], c[3] = p[3]; }
    static void pack(const uint32_t* c, uint8_t* p) {
        p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = uint8_t(c[3]);
    }
};

struct Pixel565 {
    static constexpr int bytes = 2;
    static constexpr int channels = 3;
    static void expand(const uint8_t* p, uint32_t* c) {
        uint32_t v = load16(p), r = v >> 11, g = (v >> 5) & 0x3f, b = v & 0x1f;
        c[0] = r << 3 | r >> 2, c[1] = g << 2 | g >> 4, c[2] = b << 3 | b >> 2;
    }
    static void pack(const uint32_t* c, uint8_t* p) {
        store16(p, uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3)));
    }
};

struct Pixel555 {
    static constexpr int bytes = 2;
    static constexpr int channels = 3;
    static void expand(const uint8_t* p, uint32_t* c) {
        uint32_t v = load16(p);
        c[0] = ((v >> 10) & 0x1f) << 3, c[1] = ((v >> 5) & 0x1f) << 3, c[2] = (v & 0x1f) << 3;
    }
    static void pack(const uint32_t* c, uint8_t* p) {
        store16(p, uint16_t((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3)));
    }
};

// weight is the share of b in 0 ... 0xffff (of 0x10000).
template <class P>
inline void blend(const uint8_t* a, const uint8_t* b, uint32_t weight, uint8_t* out) {
    uint32_t ca[4], cb[4], c[4];
    P::expand(a, ca);
    P::expand(b, cb);
    for (int i = 0; i < P::channels; ++i)
        c[i] = (ca[i] * (65536 - weight) + cb[i] * weight) >> 16;
    P::pack(c, out);
}

template <class P>
void scaleRows(KBitmap* source, KIntRect src, KBitmap* destination, KIntRect dst) {
    const int64_t bpp = P::bytes;
    int64_t sourceWidth = source->size().width, sourceHeight = source->size().height;
    int64_t width = dst.width, height = dst.height;
    // 64-bit fixed point: (sw - 1) x 65536 and (sh - 1) x 256 x j leave 32 bits at 4K sizes.
    int64_t xStep = width > 1 ? (src.width - 1) * 65536 / (width - 1) : 0;
    int64_t lastColumn = src.x + ((xStep * (width - 1)) >> 16);
    for (int64_t j = 0; j < height; ++j) {
        int64_t yFix = height > 1 ? (src.height - 1) * 256 * j / (height - 1) : 0;
        int64_t pos = src.y * 256 + yFix;
        int64_t r = pos >> 8;
        uint32_t fy = uint32_t(pos & 0xff) << 8;
        if (r >= sourceHeight)
            continue;
        const uint8_t* top = source->rowPointer(r);
        const uint8_t* bottom = r + 1 < sourceHeight ? source->rowPointer(r + 1) : nullptr;
        uint8_t* out = destination->rowPointer(dst.y + j) + dst.x * bpp;
        for (int64_t k = 0; k + 1 < width; ++k) {
            int64_t p = k * xStep;
            int64_t l = src.x + (p >> 16);
            // Past the bitmap's last column the weight of the right pixel is 0 anyway.
            int64_t rc = l + 1 < sourceWidth ? l + 1 : l;
            uint32_t fx = uint32_t(p & 0xffff);
            if (bottom) {
                uint8_t upper[4], lower[4];
                blend<P>(top + l * bpp, top + rc * bpp, fx, upper);
                blend<P>(bottom + l * bpp, bottom + rc * bpp, fx, lower);
                blend<P>(upper, lower, fy, out + k * bpp);
            } else {
                blend<P>(top + l * bpp, top + rc * bpp, fx, out + k * bpp);
            }
        }
        uint8_t* last = out + (width - 1) * bpp;
        if (bottom)
            blend<P>(top + lastColumn * bpp, bottom + lastColumn * bpp, fy, last);
        else
            std::memcpy(last, top + lastColumn * bpp, size_t(bpp));
    }
}

}  // namespace

KResult KBitmapCanvas::drawScaled(KBitmap* source, KIntRect src, KIntRect dst) {
    if (dst.width < 1 || dst.height < 1)
        return KResultOK;
    if (src.width < 1 || src.height < 1 || !areaInside(source, src.x, src.y, src.width, src.height) ||
        !isInsideBitmap(dst.x, dst.y, dst.width, dst.height))
        return KResultInvalidArguments;
    // The fixed-point products stay within 64 bits for any bitmap that fits in memory.
    if (src.width > (int64_t(1) << 30) || src.height > (int64_t(1) << 30) || dst.height > (int64_t(1) << 30))
        return KResultInvalidArguments;
    switch (source->format()) {
    case KBitmapFormatRGBA32:
    case KBitmapFormatBGRA32:
        scaleRows<Pixel32>(source, src, m_bitmap, dst);
        return KResultOK;
    case KBitmapFormatRGB565:
        scaleRows<Pixel565>(source, src, m_bitmap, dst);
        return KResultOK;
    case KBitmapFormatRGB555:
        scaleRows<Pixel555>(source, src, m_bitmap, dst);
        return KResultOK;
    default:
        return KResultNotImplemented;
    }
}

// ---- Stretching around a region.

namespace {

// Truncation towards zero, defined for every double.
int64_t truncated(double value) {
    if (!(value > -4.0e18 && value < 4.0e18))
        return 0;
    return int64_t(value);
}

// The source line of destination line d: the leading lines as they are, the middle repeated,
// the trailing lines after it. -1 when there is none.
inline int64_t stretchedColumn(int64_t d, int64_t left, int64_t middleDest, int64_t middleSrc) {
    if (d < left)
        return d;
    if (d < left + middleDest)
        return left + (d - left) % middleSrc;
    return left + middleSrc + (d - left - middleDest);
}

inline int64_t stretchedRow(int64_t d, int64_t top, int64_t middleDest, int64_t middleSrc) {
    int64_t last = top + middleDest;
    if (d < top)
        return d;
    if (d == top || d == last)
        return top + middleSrc - 1;
    if (d < last)
        return top + (d - top - 1) % middleSrc;
    return top + middleSrc + (d - last - 1);
}

}  // namespace

void KBitmapCanvas::drawBitmapStretched(KBitmap* source, KRect region) {
    if (!source || !m_bitmap)
        return;
    KIntSize s = source->size(), d = m_bitmap->size();
    if (!areaInside(source, 0, 0, s.width, s.height) || !isInsideBitmap(0, 0, d.width, d.height))
        return;
    if (s.width == 0 || s.height == 0 || d.width == 0 || d.height == 0)
        return;
    double sw = double(s.width), sh = double(s.height);
    int64_t left = truncated(sw * region.x), top = truncated(sh * region.y);
    int64_t middleDestWidth = truncated(double(d.width - left) - sw * (region.x + region.width));
    int64_t middleDestHeight = truncated(double(d.height - top) - sh * (region.y + region.height));
    int64_t middleSrcWidth = truncated(sw * region.width);
    int64_t middleSrcHeight = truncated(sh * region.height);
    if (middleSrcWidth == 0)
        middleSrcWidth = 1;
    if (middleSrcHeight == 0)
        middleSrcHeight = 1;

    int64_t sourceBpp = source->bytesPerPixel(), destBpp = m_bitmap->bytesPerPixel();
    size_t n = size_t(std::min(sourceBpp, destBpp));
    bool opaqueLastByte = sourceBpp < destBpp;

    MBitmapReadOnly* readOnly = kQueryClass<MBitmapReadOnly>(static_cast<MObject*>(m_bitmap.get()));
    uint8_t* copy = nullptr;
    int64_t bytesPerRow = m_bitmap->bytesPerRow();
    if (readOnly && m_bitmap->bufferLength() >= 0) {
        copy = static_cast<uint8_t*>(memoryAllocate(size_t(m_bitmap->bufferLength())));
        std::memcpy(copy, m_bitmap->pixels(), size_t(m_bitmap->bufferLength()));
    }
    for (int64_t row = 0; row < d.height; ++row) {
        int64_t sourceRow = stretchedRow(row, top, middleDestHeight, middleSrcHeight);
        if (sourceRow < 0 || sourceRow >= s.height)
            continue;
        const uint8_t* in = source->rowPointer(sourceRow);
        uint8_t* out = copy ? copy + row * bytesPerRow : m_bitmap->rowPointer(row);
        for (int64_t column = 0; column < d.width; ++column) {
            int64_t sourceColumn = stretchedColumn(column, left, middleDestWidth, middleSrcWidth);
            if (sourceColumn < 0 || sourceColumn >= s.width)
                continue;
            uint8_t* pixel = out + column * destBpp;
            std::memcpy(pixel, in + sourceColumn * sourceBpp, n);
            if (opaqueLastByte)
                pixel[destBpp - 1] = 255;
        }
    }
    if (copy) {
        readOnly->replacePixels(copy, d.width, d.height, bytesPerRow);
        memoryFree(copy);
    }
}

// ---- Alpha blending.

KResult KBitmapCanvas::drawBitmapBlended(KBitmap* source, int64_t x, int64_t y, bool premultiplied) {
    if (!source || !m_bitmap)
        return KResultInvalidArguments;
    KIntSize s = source->size(), d = m_bitmap->size();
    if (!areaInside(source, 0, 0, s.width, s.height))
        return KResultInvalidArguments;
    __int128 left = std::max<__int128>(x, 0), top = std::max<__int128>(y, 0);
    __int128 right = std::min<__int128>(__int128(x) + s.width, d.width);
    __int128 bottom = std::min<__int128>(__int128(y) + s.height, d.height);
    if (left >= right || top >= bottom)
        return KResultOK;
    if (!isInsideBitmap(int64_t(left), int64_t(top), int64_t(right - left), int64_t(bottom - top)))
        return KResultInvalidArguments;
    int64_t sourceBpp = source->bytesPerPixel(), destBpp = m_bitmap->bytesPerPixel();
    int64_t n = std::min(sourceBpp, destBpp);
    for (int64_t row = int64_t(top); row < int64_t(bottom); ++row) {
        const uint8_t* in = source->rowPointer(row - y);
        uint8_t* out = m_bitmap->rowPointer(row);
        for (int64_t column = int64_t(left); column < int64_t(right); ++column) {
            const uint8_t* sp = in + (column - x) * sourceBpp;
            uint8_t* dp = out + column * destBpp;
            float alpha = float(sp[n - 1]);
            float keep = 1.0f - alpha / 255.0f;
            for (int64_t b = 0; b < n; ++b) {
                float v = premultiplied ? float(dp[b]) * keep + float(sp[b])
                                        : float(dp[b]) * keep + float(sp[b]) * alpha / 255.0f;
                // Source bytes that exceed their alpha would carry past 255.
                dp[b] = uint8_t(std::min(255.0f, std::max(0.0f, v)));
            }
        }
    }
    return KResultOK;
}
