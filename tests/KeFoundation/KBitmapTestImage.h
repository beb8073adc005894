// A plain reference picture for the bitmap tests: tightly packed rows, and the pixel formats
// written out channel by channel, as simply as possible, to compare the canvas against.
#pragma once

#include "imaging/KBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Rgba {
    uint32_t r, g, b, a;
};

// A channel of `bits` bits widened by repeating its bits from the top: the largest value
// becomes 255. Written the slow way, as v * 255 / max rounded.
inline uint32_t widened(uint32_t v, int bits) { return (v * 255 * 2 + ((1u << bits) - 1)) / (2 * ((1u << bits) - 1)); }
// The 8-bit BGR233 pixel and the 4-bit grey level as 8-bit channels.
inline Rgba rgb332(uint32_t v) { return {widened(v & 7, 3), widened((v >> 3) & 7, 3), widened(v >> 6, 2), 255}; }
inline Rgba grey4(uint32_t n) { return {widened(n, 4), widened(n, 4), widened(n, 4), 255}; }

inline int64_t bppOf(int32_t format) { return format == 1 || format == 3 ? 2 : 4; }

inline const char* nameOf(int32_t format) {
    static const char* names[] = {"RGBA32", "RGB555", "BGRA32", "RGB565"};
    return format >= 0 && format <= 3 ? names[format] : "?";
}

struct RefImage {
    int32_t format = 0;
    int64_t width = 0, height = 0;
    std::vector<uint8_t> bytes;

    RefImage() = default;
    RefImage(int32_t f, int64_t w, int64_t h) : format(f), width(w), height(h), bytes(size_t(w * h * bppOf(f))) {}

    int64_t bpp() const { return bppOf(format); }
    uint8_t* at(int64_t x, int64_t y) { return bytes.data() + (y * width + x) * bpp(); }

    uint32_t raw(int64_t x, int64_t y) {
        uint32_t v = 0;
        std::memcpy(&v, at(x, y), size_t(bpp()));
        return v;
    }
    void setRaw(int64_t x, int64_t y, uint32_t v) { std::memcpy(at(x, y), &v, size_t(bpp())); }

    // 8-bit channels narrowed by dropping low bits; 32-bit formats keep their byte order.
    void put(int64_t x, int64_t y, Rgba c) {
        uint8_t* p = at(x, y);
        switch (format) {
        case 0:
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
            break;
        case 2:
            p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r), p[3] = uint8_t(c.a);
            break;
        case 1:
            setRaw(x, y, (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
            break;
        case 3:
            setRaw(x, y, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            break;
        }
    }
    // 16-bit pixels widened: RGB565 repeats its top bits, RGB555 does not.
    Rgba get(int64_t x, int64_t y) {
        uint8_t* p = at(x, y);
        uint32_t v = raw(x, y);
        switch (format) {
        case 0:
            return {p[0], p[1], p[2], p[3]};
        case 2:
            return {p[2], p[1], p[0], p[3]};
        case 1:
            return {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3, 255};
        default: {
            uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255};
        }
        }
    }
};

inline std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// A bitmap and its reference twin with the same random content.
inline KSmartPtr<KBitmap> makeBitmap(int32_t format, int64_t w, int64_t h, std::mt19937& rng, RefImage& ref) {
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(format);
    EXPECT_EQ(bitmap->resize(w, h), KResultOK);
    ref = RefImage(format, w, h);
    ref.bytes = randomBytes(rng, ref.bytes.size());
    for (int64_t y = 0; y < h; ++y)
        std::memcpy(bitmap->rowPointer(y), ref.at(0, y), size_t(w * ref.bpp()));
    return bitmap;
}

// The first differing pixel, or "" when the bitmap holds the reference picture.
inline std::string differenceFrom(KBitmap* bitmap, RefImage& ref) {
    int64_t bpp = ref.bpp();
    for (int64_t y = 0; y < ref.height; ++y)
        for (int64_t x = 0; x < ref.width; ++x)
            if (std::memcmp(bitmap->rowPointer(y) + x * bpp, ref.at(x, y), size_t(bpp)) != 0) {
                uint32_t got = 0;
                std::memcpy(&got, bitmap->rowPointer(y) + x * bpp, size_t(bpp));
                char text[96];
                snprintf(text, sizeof text, "pixel (%lld, %lld): got %08x, expected %08x", (long long)x, (long long)y,
                         got, ref.raw(x, y));
                return text;
            }
    return "";
}

}  // namespace
