// The decoder of compressed bitmaps of bitmap updates and cache-bitmap orders: the run-length
// bitmap stream at 8, 15, 16 and 24 bits per pixel, and the planar form at 32. It keeps no state
// between calls. Every order is checked against the end of its source and of the destination:
// a run, a raw pixel or a mask that would pass either fails the bitmap.
#pragma once

#include <cstdint>

// Decodes into width * height pixels of ceil(bpp / 8) bytes, rows top-down, unpadded. srcBpp and
// dstBpp must be equal: 8, 15, 16, 24 or 32. invert (32 bits only) puts red into byte 0 and blue
// into byte 2. 1 on success, 0 on failure.
int bitmap_decompress(const uint8_t* src, uint8_t* dst, int width, int height, uint32_t srcSize, int srcBpp, int dstBpp,
                      bool invert);

// Decodes a run-length planar bitmap (32 bits, no colour loss) of width x height, rows bottom-up
// as the wire carries them, and writes only its columns sx ... sx + w - 1 of its rows sy ... sy +
// h - 1 (counted from the top) to dst, its top left pixel, rows dstStride bytes apart: opaque,
// blue in byte 0 (red with invert). 1 on success; 0, with dst untouched, when the data does not
// decode, the part lies outside the bitmap, or the bitmap is not of that form.
int planar_bitmap_decompress_part(const uint8_t* src, uint32_t srcSize, int width, int height, bool invert, int sx,
                                  int sy, int w, int h, uint8_t* dst, int64_t dstStride);
