// The pixel conversions of the bitmap canvas, shared by its source files. Loads and stores go
// through memcpy: rows of protocol buffers and of bitmaps with an odd row distance need not be
// aligned, and the compiler turns these into plain moves.
#pragma once

#include <cstdint>
#include <cstring>

namespace kpixel {

template <class Pixel>
inline Pixel loadPixel(const uint8_t* p) {
    Pixel v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class Pixel>
inline void storePixel(uint8_t* p, Pixel v) {
    std::memcpy(p, &v, sizeof v);
}
inline uint32_t load32(const uint8_t* p) { return loadPixel<uint32_t>(p); }
inline uint16_t load16(const uint8_t* p) { return loadPixel<uint16_t>(p); }
inline void store32(uint8_t* p, uint32_t v) { storePixel(p, v); }
inline void store16(uint8_t* p, uint16_t v) { storePixel(p, v); }

// Red and blue change places: an RGBA word becomes a BGRA word and back.
inline uint32_t swapRedBlue(uint32_t c) { return (c & 0xff00ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16); }

inline uint16_t colorTo555(uint32_t c) {
    return uint16_t(((c >> 3) & 0x1f) << 10 | ((c >> 11) & 0x1f) << 5 | ((c >> 19) & 0x1f));
}
inline uint16_t colorTo565(uint32_t c) {
    return uint16_t(((c >> 3) & 0x1f) << 11 | ((c >> 10) & 0x3f) << 5 | ((c >> 19) & 0x1f));
}
inline uint16_t bgraTo555(uint32_t p) {
    return uint16_t(((p >> 19) & 0x1f) << 10 | ((p >> 11) & 0x1f) << 5 | ((p >> 3) & 0x1f));
}
inline uint16_t bgraTo565(uint32_t p) {
    return uint16_t(((p >> 19) & 0x1f) << 11 | ((p >> 10) & 0x3f) << 5 | ((p >> 3) & 0x1f));
}

inline uint32_t rgbaWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
// The channels in the byte order of a 32-bit bitmap: RGBA32 when bgra is false.
inline uint32_t word32(uint32_t r, uint32_t g, uint32_t b, bool bgra) {
    return bgra ? rgbaWord(b, g, r, 255) : rgbaWord(r, g, b, 255);
}

// A channel of `bits` bits widened to 8 (or 5 or 6) bits by repeating its bits from the top, so
// that the largest value becomes the largest value (white stays white) and zero stays zero.
inline uint32_t widenTo8(uint32_t v, int bits) {
    uint32_t out = 0;
    for (int have = 0; have < 8; have += bits)
        out = out << bits | v;
    return (out >> ((8 + bits - 1) / bits * bits - 8)) & 0xff;
}
inline uint32_t widenTo(uint32_t v, int bits, int to) { return widenTo8(v, bits) >> (8 - to); }

// The 8-bit BGR233 pixels of the RFB colour map: red in bits 0-2, green 3-5, blue 6-7.
inline uint32_t rgb332To32(uint8_t v, bool bgra) {
    return word32(widenTo8(v & 7, 3), widenTo8((v >> 3) & 7, 3), widenTo8(v >> 6, 2), bgra);
}
inline uint16_t rgb332To555(uint8_t v) {
    return uint16_t(widenTo(v & 7, 3, 5) << 10 | widenTo((v >> 3) & 7, 3, 5) << 5 | widenTo(v >> 6, 2, 5));
}
inline uint16_t rgb332To565(uint8_t v) {
    return uint16_t(widenTo(v & 7, 3, 5) << 11 | widenTo((v >> 3) & 7, 3, 6) << 5 | widenTo(v >> 6, 2, 5));
}

// 4-bit grey levels.
inline uint32_t greyTo32(uint32_t n) {
    const uint32_t c = widenTo8(n, 4);
    return rgbaWord(c, c, c, 255);
}
inline uint16_t greyTo555(uint32_t n) {
    const uint32_t c = widenTo(n, 4, 5);
    return uint16_t(c << 10 | c << 5 | c);
}
inline uint16_t greyTo565(uint32_t n) {
    return uint16_t(widenTo(n, 4, 5) << 11 | widenTo(n, 4, 6) << 5 | widenTo(n, 4, 5));
}

// RGB555 keeps the top bits only, as the canvas has always widened it; RGB565 repeats them.
inline uint32_t rgb555To32(uint16_t v, bool bgra) {
    return word32(uint32_t((v >> 10) & 0x1f) << 3, uint32_t((v >> 5) & 0x1f) << 3, uint32_t(v & 0x1f) << 3, bgra);
}
inline uint32_t rgb565To32(uint16_t v, bool bgra) {
    return word32(widenTo8(v >> 11, 5), widenTo8((v >> 5) & 0x3f, 6), widenTo8(v & 0x1f, 5), bgra);
}

}  // namespace kpixel

class KBitmap;

namespace kpixel {

inline bool is32(int32_t format) { return format == 0 || format == 2; }
inline bool is16(int32_t format) { return format == 1 || format == 3; }

// Is {x, y, width, height} (sizes not negative) inside the bitmap, and is the bitmap's memory as
// large as its size and row distance say? Empty areas inside the bounds pass without the memory
// check.
bool areaInside(KBitmap* bitmap, int64_t x, int64_t y, int64_t width, int64_t height);

}  // namespace kpixel
