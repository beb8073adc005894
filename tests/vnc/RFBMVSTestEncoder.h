// An encoder of the tests' own for Apple MVS codec packets, written from the packet syntax: run
// headers, the tile kinds, DCT tiles with their DC and AC codes, refinement and quantisation
// packets. Also a reference reconstruction (dequantise, the inverse DCT of T.81 evaluated
// directly in double precision, JFIF colours) to check decoded DCT tiles against.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mvsenc {

struct BitWriter {
    std::string bytes;
    int used = 8;  // bits used in the last byte
    void bit(uint32_t b) {
        if (used == 8) {
            bytes.push_back('\0');
            used = 0;
        }
        if (b)
            bytes.back() = char(uint8_t(bytes.back()) | (0x80 >> used));
        ++used;
    }
    void bits(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    void ones(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            bit(1);
    }
    // Unary count n: n - 1 ones and a zero.
    void unary(uint32_t n) {
        ones(n - 1);
        bit(0);
    }
};

// The signed-value code.
inline void signedValue(BitWriter& w, int32_t v) {
    const uint32_t magnitude = uint32_t(v < 0 ? -v : v), sign = v < 0 ? 1 : 0;
    if (magnitude == 0) {
        w.bits(0, 2);
    } else if (magnitude == 1) {
        w.bit(0);
        w.bit(1);
        w.bit(sign);
    } else if (magnitude <= 3) {
        w.unary(2);
        w.bits((magnitude - 2) << 1 | sign, 2);
    } else if (magnitude <= 7) {
        w.unary(3);
        w.bits((magnitude - 4) << 1 | sign, 3);
    } else {
        const uint32_t n = magnitude / 8 + 3;
        w.unary(n);
        w.bits((magnitude - (8 * n - 24)) << 1 | sign, 4);
    }
}

inline int32_t acStep(uint32_t k, uint32_t q) { return q <= 14 ? (k < q ? 8 : 16) : (k < q ? 2 : 8); }

// An AC level (a multiple of its step) at zigzag position k.
inline void acLevel(BitWriter& w, uint32_t k, int32_t multiple) {
    const uint32_t m = uint32_t(multiple < 0 ? -multiple : multiple), sign = multiple < 0 ? 1 : 0;
    if (m == 0) {
        w.bit(0);
        w.bits(0, 2);
    } else if (m == 1) {
        w.bit(0);
        w.bits(sign ? 3 : 2, 2);
    } else if (k <= 5) {
        w.bit(1);
        if (m <= 17) {
            const uint32_t n = (m + 2) / 4;
            w.unary(n);
            w.bits((m - (4 * n - 2)) << 1 | sign, 3);
        } else {
            const uint32_t n = (m + 22) / 8;
            w.unary(n);
            w.bits((m - (8 * n - 22)) << 1 | sign, 4);
        }
    } else {
        w.bit(1);
        if (m <= 3) {
            w.unary(1);
            w.bits((m - 2) << 1 | sign, 2);
        } else if (m <= 7) {
            w.unary(2);
            w.bits((m - 4) << 1 | sign, 3);
        } else {
            const uint32_t n = (m + 16) / 8;
            w.unary(n);
            w.bits((m - (8 * n - 16)) << 1 | sign, 4);
        }
    }
}

inline void endOfBlock(BitWriter& w) {
    w.bit(0);
    w.bits(1, 2);
    w.bit(0);
}

// A DCT tile's coefficients as the codec keeps them: levels by zigzag position.
struct DCTTile {
    int32_t y[64] = {};
    int32_t cbDC = 0;  // even
    int32_t crDC = 0;  // even
    bool qualityB = false;
};

struct Predictors {
    int32_t y = 0, cb = 0, cr = 0;
};

// One DCT tile (kind 5) into the tile-data stream; `multiples` are the AC levels divided by
// their steps, so `tile.y` gets the levels the decoder will see.
inline void dctTile(BitWriter& w, Predictors& p, DCTTile& tile, const int32_t multiples[64], uint32_t quality) {
    w.bit(0);  // not a repeat
    w.bits(tile.qualityB ? 1 : 0, 2);
    signedValue(w, p.cb / 2 - tile.cbDC / 2);
    signedValue(w, p.cr / 2 - tile.crDC / 2);
    signedValue(w, p.y - tile.y[0]);
    int last = 0;
    for (int k = 1; k < 64; ++k)
        if (multiples[k])
            last = k;
    for (int k = 1; k <= last; ++k) {
        acLevel(w, uint32_t(k), multiples[k]);
        tile.y[k] = multiples[k] * acStep(uint32_t(k), quality);
    }
    if (last < 63)
        endOfBlock(w);
    p.y = tile.y[0];
    p.cb = tile.cbDC;
    p.cr = tile.crDC;
}

inline void runHeader(BitWriter& w, uint32_t kind, uint32_t tiles) {
    w.bits(kind, 3);
    const uint32_t count = tiles - 1;
    if (count == 0) {
        w.bit(0);
        return;
    }
    w.bit(1);
    if (count - 1 < 15) {
        w.bits(count - 1, 4);
    } else {
        w.bits(15, 4);
        w.bits(count - 16, 8);  // up to 143 tiles
    }
}

inline void colour(BitWriter& w, uint32_t y, uint32_t cb, uint32_t cr) {
    w.bits(y, 8);
    w.bits(cb / 4, 6);
    w.bits(cr / 4, 6);
}

inline std::string u24(uint32_t v) { return std::string{char(v >> 16), char(v >> 8), char(v)}; }

// A paint packet from its two streams; the run stream's first bit is the skipped one.
inline std::string paintPacket(uint8_t qualityA, uint8_t qualityB, BitWriter runs, BitWriter data, bool marker = true) {
    if (marker)
        data.bits(0x6D, 8);
    const uint32_t offset = uint32_t(6 + runs.bytes.size());
    return std::string{0, char(qualityA), char(qualityB)} + u24(offset) + runs.bytes + data.bytes;
}

inline BitWriter runStream() {
    BitWriter w;
    w.bit(0);
    return w;
}

inline std::string refinementPacket(uint8_t crCount, uint8_t cbCount, BitWriter bits) {
    bits.bits(0x6D, 8);
    bits.bits(0x76, 8);
    bits.bits(0x73, 8);
    return std::string{1, char(crCount), char(cbCount)} + bits.bytes;
}

// ---- The reference reconstruction.

inline const uint8_t* zigzagOrder() {
    static const uint8_t order[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    return order;
}

inline const uint8_t* defaultLuma() {
    static const uint8_t t[64] = {16, 11, 11, 14, 24, 22, 24, 33, 11, 12, 11, 11, 26, 18, 19, 23,
                                  13, 13, 14, 24, 20, 21, 22, 28, 13, 17, 14, 21, 23, 25, 34, 34,
                                  17, 22, 18, 25, 31, 32, 34, 44, 24, 20, 17, 27, 35, 40, 44, 54,
                                  30, 35, 28, 30, 34, 44, 54, 64, 35, 30, 33, 38, 45, 55, 65, 75};
    return t;
}
inline const uint8_t* defaultChroma() {
    static const uint8_t t[64] = {19, 19, 24, 47, 76, 99, 99, 99, 19, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  76, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    return t;
}

// Samples of one block given its levels by zigzag position: s(x, y) from T.81 A.3.3.
inline void inverseDCT(const int32_t* levels, int count, const uint8_t* quant, double out[64]) {
    double f[64] = {};
    for (int p = 0; p < count; ++p)
        f[zigzagOrder()[p]] = double(levels[p]) * quant[zigzagOrder()[p]];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    const double cu = u ? 1 : 1 / std::sqrt(2.0), cv = v ? 1 : 1 / std::sqrt(2.0);
                    sum += cu * cv * f[8 * v + u] * std::cos((2 * x + 1) * u * M_PI / 16) *
                           std::cos((2 * y + 1) * v * M_PI / 16);
                }
            out[8 * y + x] = sum / 4;
        }
}

inline int clampByte(double v) {
    const int i = int(std::floor(v + 0.5));
    return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// RGBA words (red lowest) of the tile.
inline std::vector<uint32_t> reconstruct(const int32_t y[64], const int32_t cb[64], const int32_t cr[64],
                                         const uint8_t* luma = defaultLuma(), const uint8_t* chroma = defaultChroma()) {
    double sy[64], scb[64], scr[64];
    inverseDCT(y, 64, luma, sy);
    inverseDCT(cb, 64, chroma, scb);
    inverseDCT(cr, 64, chroma, scr);
    std::vector<uint32_t> out(64);
    for (int i = 0; i < 64; ++i) {
        const double l = sy[i] + 128;
        const int r = clampByte(l + 1.402 * scr[i]);
        const int g = clampByte(l - 0.34414 * scb[i] - 0.71414 * scr[i]);
        const int b = clampByte(l + 1.772 * scb[i]);
        out[size_t(i)] = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u;
    }
    return out;
}

}  // namespace mvsenc
