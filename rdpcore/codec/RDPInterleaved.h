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
