// The 8x8 block tools of JPEG-style tile codecs (ITU-T T.81): the zig-zag order, the luminance AC
// Huffman table of Annex K and its decoding form, the magnitude extension, the inverse DCT and the
// JFIF YCbCr-to-RGB conversion of a block. The codecs keep their own bit streams and wire formats;
// what is here computes the same values, to the bit, whichever codec calls it.
#pragma once

#include <cstdint>

namespace kdct {

// The natural index (8 v + u, v the vertical frequency) of zig-zag position p; positions 64 to 79
// name (7, 7), so that a run that overshoots by less than 16 stays inside the block.
extern const uint8_t kZigzag[80];
// The same order for blocks that hold the horizontal frequency in the row (8 u + v).
extern const uint8_t kZigzagTransposed[80];

// T.81 Table K.5: the count of codes of each length 1 to 16, then the 162 symbols.
extern const uint8_t kLumaACCounts[16];
extern const uint8_t kLumaACSymbols[162];

// A Huffman table's decoding form (T.81 F.2.2.3): the largest code of each length and the offset
// from a code to its symbol's index, and for the codes of at most 8 bits a lookahead by the next 8
// bits giving length << 8 | symbol (0 where no code of up to 8 bits starts).
struct HuffmanCodes {
    uint16_t lookahead[256] = {};
    int32_t maxCode[18] = {};
    int32_t valueOffset[18] = {};

    enum BuildResult : int { kBuilt = 0, kTooManyCodes = 1, kCodesOverflow = 2 };
    // From the counts of code lengths 1 to 16 (`counts[l - 1]`) and the symbols in code order.
    // More than 256 codes leaves the table as it was; counts no prefix code can have stop the build
    // at the length that overflows, the lookahead untouched.
    BuildResult build(const uint8_t counts[16], const uint8_t symbols[256]);
};

// T.81's EXTEND: the `size` bits `value` of magnitude category `size` (1 to 16) as a signed value.
inline int32_t extend(uint32_t value, uint32_t size) {
    return value < (1u << (size - 1)) ? int32_t(value) - int32_t((1u << size) - 1) : int32_t(value);
}

// How a block's 64 values are laid out.
enum class Layout {
    verticalRows,    // index 8 v + u: the row is the vertical frequency (JPEG's natural order)
    horizontalRows,  // index 8 u + v: the row is the horizontal frequency
};

// The 8x8 inverse DCT of dequantised coefficients into samples in raster order (8 y + x):
// s(x, y) = 1/4 sum C(u) C(v) F(u, v) cos((2x + 1) u pi / 16) cos((2y + 1) v pi / 16), over the
// index within a row first, then over the rows.
void inverseTransform(const float coefficients[64], float samples[64], Layout layout);

// JFIF's conversion of the three sample blocks (Y without its 128 offset, Cb, Cr), rounded and
// clamped to 0..255, opaque; red lowest when `rgba`, blue lowest otherwise.
void pixelsFromYCbCr(const float y[64], const float cb[64], const float cr[64], uint32_t pixels[64], bool rgba);

}  // namespace kdct
