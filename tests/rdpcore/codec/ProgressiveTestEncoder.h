// A small progressive encoder for the tests, the benchmark and the fuzz seeds: B, G, R, X tiles
// through the colour transform, the forward reduce-extrapolate wavelet (the decoder's step
// undone, with the rounding it loses), quantisation at given bit positions, LL3 differences and
// RLGR1; the SRL code of upgrade passes; and the blocks of a message around them.
#pragma once

#include "RDPPrimitives.h"
#include "RDPProgressive.h"
#include "RDPRemoteFXEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace progtest {

using Bytes = std::vector<uint8_t>;
using Quant = std::array<uint8_t, 10>;  // LL3, HL3, LH3, HH3, HL2, LH2, HH2, HL1, LH1, HH1

inline void putU16(Bytes& o, uint32_t v) { o.push_back(uint8_t(v)), o.push_back(uint8_t(v >> 8)); }
inline void putU32(Bytes& o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.push_back(uint8_t(v >> (8 * i)));
}
inline void putQuant(Bytes& o, const Quant& q) {
    for (int i = 0; i < 10; i += 2)
        o.push_back(uint8_t(q[size_t(i)] | q[size_t(i) + 1] << 4));
}
inline Bytes block(uint16_t type, const Bytes& body) {
    Bytes o;
    putU16(o, type);
    putU32(o, uint32_t(body.size() + 6));
    o.insert(o.end(), body.begin(), body.end());
    return o;
}

struct Region {
    std::vector<std::array<uint16_t, 4>> rects;
    std::vector<Quant> quants;
    std::vector<std::array<Quant, 3>> progQuants;  // quality = index
    Bytes tiles;
};
inline Bytes regionBlock(const Region& r) {
    Bytes b = {64};
    putU16(b, uint32_t(r.rects.size()));
    b.push_back(uint8_t(r.quants.size()));
    b.push_back(uint8_t(r.progQuants.size()));
    b.push_back(0);
    putU16(b, 0);
    putU32(b, uint32_t(r.tiles.size()));
    for (const auto& rect : r.rects)
        for (uint16_t v : rect)
            putU16(b, v);
    for (const Quant& q : r.quants)
        putQuant(b, q);
    for (size_t i = 0; i < r.progQuants.size(); ++i) {
        b.push_back(uint8_t(i));
        for (const Quant& q : r.progQuants[i])
            putQuant(b, q);
    }
    b.insert(b.end(), r.tiles.begin(), r.tiles.end());
    return block(PROGRESSIVE_WBT_REGION, b);
}

// A first (quality < 0xFF) or simple tile of three coded components.
inline Bytes firstTile(uint16_t xIdx, uint16_t yIdx, uint8_t quality, const std::array<Bytes, 3>& parts,
                       uint8_t flags = 0) {
    Bytes b = {0, 0, 0};
    putU16(b, xIdx);
    putU16(b, yIdx);
    b.push_back(flags);
    if (quality != 0xFF)
        b.push_back(quality);
    for (const Bytes& p : parts)
        putU16(b, uint32_t(p.size()));
    putU16(b, 0);
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return block(quality == 0xFF ? PROGRESSIVE_WBT_TILE_SIMPLE : PROGRESSIVE_WBT_TILE_FIRST, b);
}

inline Bytes upgradeTile(uint16_t xIdx, uint16_t yIdx, uint8_t quality, const std::array<Bytes, 3>& srl,
                         const std::array<Bytes, 3>& raw) {
    Bytes b = {0, 0, 0};
    putU16(b, xIdx);
    putU16(b, yIdx);
    b.push_back(quality);
    for (int c = 0; c < 3; ++c)
        putU16(b, uint32_t(srl[size_t(c)].size())), putU16(b, uint32_t(raw[size_t(c)].size()));
    for (int c = 0; c < 3; ++c) {
        b.insert(b.end(), srl[size_t(c)].begin(), srl[size_t(c)].end());
        b.insert(b.end(), raw[size_t(c)].begin(), raw[size_t(c)].end());
    }
    return block(PROGRESSIVE_WBT_TILE_UPGRADE, b);
}

inline Bytes rlgr1(const std::vector<int16_t>& coefficients) {
    Bytes out(8192);
    const int n = rfx_rlgr_encode(RLGR1, coefficients.data(), 4096, out.data(), uint32_t(out.size()));
    out.resize(size_t(std::max(n, 0)));
    return out;
}

// The forward reduce-extrapolate wavelet: the decoder's one-dimensional step undone, with the
// rounding it loses.
inline void forward1d(const int* s, int nL, int nH, int* l, int* h) {
    for (int j = 0; j < nH; ++j) {
        if (nL == nH && j == nH - 1)
            h[j] = (s[2 * j + 1] - s[2 * j]) / 2;
        else
            h[j] = (s[2 * j + 1] - (s[2 * j] + s[2 * j + 2]) / 2) / 2;
    }
    l[0] = s[0] + h[0];
    for (int j = 0; j + 1 < nH; ++j)
        l[j + 1] = s[2 * j + 2] + (h[j] + h[j + 1]) / 2;
    if (nL == nH + 2) {
        l[nH] = s[2 * nH] + h[nH - 1] / 2;
        l[nH + 1] = 2 * s[2 * nH + 1] - s[2 * nH];
    } else if (nL == nH + 1) {
        l[nH] = s[2 * nH] + h[nH - 1];
    }
}

inline void forwardLevel(int16_t* block, int nL, int nH) {
    const int n = nL + nH;
    std::vector<int> low(size_t(nL) * n), high(size_t(nH) * n);
    std::vector<int> col(static_cast<size_t>(n)), l(static_cast<size_t>(nL)), h(static_cast<size_t>(nH));
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r)
            col[size_t(r)] = block[r * n + c];
        forward1d(col.data(), nL, nH, l.data(), h.data());
        for (int r = 0; r < nL; ++r)
            low[size_t(r) * n + c] = l[size_t(r)];
        for (int r = 0; r < nH; ++r)
            high[size_t(r) * n + c] = h[size_t(r)];
    }
    int16_t* hl = block;
    int16_t* lh = hl + nH * nL;
    int16_t* hh = lh + nL * nH;
    int16_t* ll = hh + nH * nH;
    for (int r = 0; r < nL; ++r) {
        forward1d(&low[size_t(r) * n], nL, nH, l.data(), h.data());
        for (int i = 0; i < nL; ++i)
            ll[r * nL + i] = int16_t(l[size_t(i)]);
        for (int i = 0; i < nH; ++i)
            hl[r * nH + i] = int16_t(h[size_t(i)]);
    }
    for (int r = 0; r < nH; ++r) {
        forward1d(&high[size_t(r) * n], nL, nH, l.data(), h.data());
        for (int i = 0; i < nL; ++i)
            lh[r * nL + i] = int16_t(l[size_t(i)]);
        for (int i = 0; i < nH; ++i)
            hh[r * nH + i] = int16_t(h[size_t(i)]);
    }
}

struct BandDef {
    size_t first, count;
    int quant;
};
constexpr BandDef kBands[] = {{0, 1023, 7},   {1023, 1023, 8}, {2046, 961, 9}, {3007, 272, 4}, {3279, 272, 5},
                              {3551, 256, 6}, {3807, 72, 1},   {3879, 72, 2},  {3951, 64, 3},  {4015, 81, 0}};

// One 64 x 64 tile of B, G, R, X pixels to its three RLGR1 components at the given bit positions.
inline std::array<Bytes, 3> encodeTile(const uint8_t* bgrx, int stride, const Quant& bitPos) {
    std::vector<int16_t> planes[3];
    for (auto& p : planes)
        p.assign(4096, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* px = bgrx + y * stride + x * 4;
            planes[0][size_t(y * 64 + x)] = px[2], planes[1][size_t(y * 64 + x)] = px[1],
                                      planes[2][size_t(y * 64 + x)] = px[0];
        }
    const int16_t* const src[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    int16_t* const dst[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    const rdp_size size{64, 64};
    pixel_ops_get()->rgb_to_ycbcr_planes(src, 128, dst, 128, &size);
    std::array<Bytes, 3> out;
    for (int c = 0; c < 3; ++c) {
        int16_t* p = planes[c].data();
        forwardLevel(p, 33, 31);
        forwardLevel(p + 3007, 17, 16);
        forwardLevel(p + 3807, 9, 8);
        for (const BandDef& b : kBands) {
            const int shift = bitPos[size_t(b.quant)] - 1;
            for (size_t i = b.first; i < b.first + b.count; ++i) {
                const int v = p[i], half = 1 << (shift - 1);
                p[i] = int16_t(v >= 0 ? (v + half) >> shift : -((-v + half) >> shift));
            }
        }
        for (size_t i = 4095; i > 4015; --i)
            p[i] = int16_t(p[i] - p[i - 1]);
        out[size_t(c)] = rlgr1(planes[c]);
    }
    return out;
}

// The SRL code of values of `numBits` bits: zero runs, then each non-zero value's sign and
// magnitude; trailing zeros as runs.
inline Bytes srlEncode(const std::vector<int>& values, int numBits) {
    Bytes out;
    size_t bits = 0;
    auto bit = [&](uint32_t b) {
        if (bits % 8 == 0)
            out.push_back(0);
        if (b)
            out.back() |= uint8_t(0x80 >> (bits % 8));
        ++bits;
    };
    int kp = 8;
    size_t i = 0;
    while (i < values.size()) {
        uint32_t run = 0;
        while (i < values.size() && values[i] == 0)
            ++run, ++i;
        while (run >= (1u << (kp / 8))) {
            run -= 1u << (kp / 8);
            bit(0);
            kp = std::min(kp + 4, 80);
        }
        if (i == values.size() && run == 0)
            break;
        bit(1);
        for (int b = kp / 8 - 1; b >= 0; --b)
            bit((run >> b) & 1);
        if (i == values.size())
            break;
        const int v = values[i++];
        bit(v < 0);
        kp = std::max(kp - 6, 0);
        if (numBits > 1) {
            const int m = std::abs(v), max = (1 << numBits) - 1;
            for (int k = 1; k < m; ++k)
                bit(0);
            if (m < max)
                bit(1);
        }
    }
    return out;
}

}  // namespace progtest
