#include "KBlockDCT.h"

#include <cmath>
#include <cstring>

namespace kdct {

const uint8_t kZigzag[80] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
                             40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
                             29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
                             47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

const uint8_t kZigzagTransposed[80] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40, 33, 26, 19, 12,
                                       5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35, 28, 21, 14, 7,  15, 22, 29, 36,
                                       43, 50, 57, 58, 51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54,
                                       61, 62, 55, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

const uint8_t kLumaACCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const uint8_t kLumaACSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

HuffmanCodes::BuildResult HuffmanCodes::build(const uint8_t counts[16], const uint8_t symbols[256]) {
    int32_t sizes[257];
    int32_t total = 0;
    for (int l = 1; l <= 16; ++l)
        for (int i = 0; i < counts[l - 1]; ++i) {
            if (total >= 256)
                return kTooManyCodes;
            sizes[total++] = l;
        }
    int32_t codes[256];
    int32_t code = 0;
    int32_t k = 0;
    for (int l = 1; l <= 16; ++l) {
        valueOffset[l] = k - code;
        while (k < total && sizes[k] == l)
            codes[k++] = code++;
        maxCode[l] = counts[l - 1] ? code - 1 : -1;
        if (code > (1 << l))
            return kCodesOverflow;
        code <<= 1;
    }
    maxCode[17] = 0xFFFFF;
    std::memset(lookahead, 0, sizeof(lookahead));
    for (int i = 0; i < total; ++i) {
        if (sizes[i] > 8)
            continue;
        const int shift = 8 - sizes[i];
        for (int fill = 0; fill < (1 << shift); ++fill)
            lookahead[(codes[i] << shift) | fill] = uint16_t(sizes[i] << 8 | symbols[i]);
    }
    return kBuilt;
}

namespace {

// C(u) cos((2x + 1) u pi / 16), indexed [x][u].
struct DCTCosines {
    float c[8][8];
    DCTCosines() {
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u)
                c[x][u] = float((u == 0 ? 1.0 / std::sqrt(2.0) : 1.0) * std::cos((2 * x + 1) * u * M_PI / 16));
    }
};
const DCTCosines kDCTCosines;

inline int32_t roundedChannel(float v) {
    const int32_t i = int32_t(std::floor(v + 0.5f));
    return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// One output of a one-dimensional pass: sum over k of cosines[k] x values[k x stride], k rising.
inline float cosineSum(const float* cosines, const float* values, int stride) {
    float sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += cosines[k] * values[k * stride];
    return sum;
}

template <bool transposed>
void transformBlock(const float* in, float* out) {
    const float(*cosines)[8] = kDCTCosines.c;
    // Along each row first, then down the columns of what that gives.
    float inner[64];
    for (int row = 0; row < 8; ++row)
        for (int s = 0; s < 8; ++s)
            inner[8 * row + s] = cosineSum(cosines[s], in + 8 * row, 1);
    // Into a block of its own, so that the stores cannot alias the cosines and force their reload.
    float result[64];
    for (int a = 0; a < 8; ++a)
        for (int s = 0; s < 8; ++s) {
            // The first pass runs along a row: for rows of vertical frequencies its sample index
            // is x, for rows of horizontal frequencies it is y.
            result[transposed ? 8 * s + a : 8 * a + s] = cosineSum(cosines[a], inner + s, 8) / 4;
        }
    std::memcpy(out, result, sizeof result);
}

}  // namespace

void inverseTransform(const float coefficients[64], float samples[64], Layout layout) {
    if (layout == Layout::verticalRows)
        transformBlock<false>(coefficients, samples);
    else
        transformBlock<true>(coefficients, samples);
}

void pixelsFromYCbCr(const float y[64], const float cb[64], const float cr[64], uint32_t pixels[64], bool rgba) {
    for (int i = 0; i < 64; ++i) {
        const float luma = y[i] + 128;
        const uint32_t r = uint32_t(roundedChannel(luma + 1.402f * cr[i]));
        const uint32_t g = uint32_t(roundedChannel(luma - 0.34414f * cb[i] - 0.71414f * cr[i]));
        const uint32_t b = uint32_t(roundedChannel(luma + 1.772f * cb[i]));
        pixels[i] = rgba ? r | g << 8 | b << 16 | 0xFF000000u : b | g << 8 | r << 16 | 0xFF000000u;
    }
}

}  // namespace kdct
