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
inline uint32_t swapRedBlue(uint32_t c) {
    return (c & 0xff00ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16);
}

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

inline uint32_t rgbaWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}
// The channels in the byte order of a 32-bit bitmap: RGBA32 when bgra is false.
inline uint32_t word32(uint32_t r, uint32_t g, uint32_t b, bool bgra) {
    return bgra ? rgbaWord(b, g, r, 255) : rgbaWord(r, g, b, 255);
}

inline uint32_t rgb332To32(uint8_t v, bool bgra) {
    return word32(uint32_t(v & 7) << 5, uint32_t((v >> 3) & 7) << 5, uint32_t(v >> 6) << 6, bgra);
}
inline uint16_t rgb332To555(uint8_t v) {
    return uint16_t((v & 7) << 12 | ((v >> 3) & 7) << 7 | (v >> 6) << 3);
}
inline uint16_t rgb332To565(uint8_t v) {
    return uint16_t((v & 7) << 13 | ((v >> 3) & 7) << 8 | (v >> 6) << 3);
}

inline uint32_t greyTo32(uint32_t n) { return rgbaWord(n << 4, n << 4, n << 4, 255); }
inline uint16_t greyTo555(uint32_t n) {
    uint32_t c = n << 1;
    return uint16_t(c << 10 | c << 5 | c);
}
inline uint16_t greyTo565(uint32_t n) { return uint16_t((n << 1) << 11 | (n << 2) << 5 | (n << 1)); }

inline uint32_t rgb555To32(uint16_t v, bool bgra) {
    return word32(uint32_t((v >> 10) & 0x1f) << 3, uint32_t((v >> 5) & 0x1f) << 3,
                  uint32_t(v & 0x1f) << 3, bgra);
}
inline uint32_t rgb565To32(uint16_t v, bool bgra) {
    uint32_t r = v >> 11, g = (v >> 5) & 0x3f, b = v & 0x1f;
    return word32(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, bgra);
}

} // namespace kpixel

class KBitmap;

namespace kpixel {

inline bool is32(int32_t format) { return format == 0 || format == 2; }
inline bool is16(int32_t format) { return format == 1 || format == 3; }

// Is {x, y, width, height} (sizes not negative) inside the bitmap, and is the bitmap's memory as
// large as its size and row distance say? Empty areas inside the bounds pass without the memory
// check.
bool areaInside(KBitmap* bitmap, int64_t x, int64_t y, int64_t width, int64_t height);

} // namespace kpixel
