#include "RDPProgressive.h"

#include "RDPColor.h"
#include "RDPPrimitives.h"
#include "RDPRemoteFXEncoder.h"
#include "RFXTestEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Quant = std::array<uint8_t, 10>;  // LL3, HL3, LH3, HH3, HL2, LH2, HH2, HL1, LH1, HH1

struct ContextFree {
    void operator()(PROGRESSIVE_CONTEXT* c) const { progressive_context_free(c); }
};
using Context = std::unique_ptr<PROGRESSIVE_CONTEXT, ContextFree>;

void putU16(Bytes& o, uint32_t v) { o.push_back(uint8_t(v)), o.push_back(uint8_t(v >> 8)); }
void putU32(Bytes& o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.push_back(uint8_t(v >> (8 * i)));
}
void putQuant(Bytes& o, const Quant& q) {
    for (int i = 0; i < 10; i += 2)
        o.push_back(uint8_t(q[size_t(i)] | q[size_t(i) + 1] << 4));
}
Bytes block(uint16_t type, const Bytes& body) {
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
Bytes regionBlock(const Region& r) {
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
Bytes firstTile(uint16_t xIdx, uint16_t yIdx, uint8_t quality, const std::array<Bytes, 3>& parts, uint8_t flags = 0) {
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

Bytes upgradeTile(uint16_t xIdx, uint16_t yIdx, uint8_t quality, const std::array<Bytes, 3>& srl,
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

Bytes rlgr1(const std::vector<int16_t>& coefficients) {
    Bytes out(8192);
    const int n = rfx_rlgr_encode(RLGR1, coefficients.data(), 4096, out.data(), uint32_t(out.size()));
    out.resize(size_t(std::max(n, 0)));
    return out;
}

// The forward reduce-extrapolate wavelet: the decoder's one-dimensional step undone, with the
// rounding it loses.
void forward1d(const int* s, int nL, int nH, int* l, int* h) {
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

void forwardLevel(int16_t* block, int nL, int nH) {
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
const BandDef kBands[] = {{0, 1023, 7},   {1023, 1023, 8}, {2046, 961, 9}, {3007, 272, 4}, {3279, 272, 5},
                          {3551, 256, 6}, {3807, 72, 1},   {3879, 72, 2},  {3951, 64, 3},  {4015, 81, 0}};

// One 64 x 64 tile of B, G, R, X pixels to its three RLGR1 components at the given bit positions.
std::array<Bytes, 3> encodeTile(const uint8_t* bgrx, int stride, const Quant& bitPos) {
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

Context newContext(uint16_t surface, uint32_t w, uint32_t h) {
    Context c(progressive_context_new(false));
    EXPECT_EQ(progressive_create_surface_context(c.get(), surface, w, h), 1);
    return c;
}

int decode(PROGRESSIVE_CONTEXT* c, const Bytes& msg, uint16_t surface = 0, uint32_t format = FORMAT_XRGB32) {
    return progressive_decompress(c, msg.data(), uint32_t(msg.size()), nullptr, format, 0, 0, 0, 0, 0, surface);
}

const Quant kQuant = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};

TEST(RDPProgressiveTest, SimpleTilesDecodeAKnownPictureWithinTheStatedQuality) {
    // A 150 x 100 desktop-like picture: every tile simple (full quality) decodes above 38 dB.
    const int w = 150, h = 100;
    std::vector<uint8_t> pic(size_t(192) * 128 * 4, 0xFF);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) {
            const int sx = std::min(x, w - 1), sy = std::min(y, h - 1);
            const bool window = sx > 20 && sx < 130 && sy > 10 && sy < 90;
            const bool text = window && sy > 24 && (sy % 10) < 6 && ((sx / 2 + sy) % 5) == 0;
            uint8_t* p = &pic[(size_t(y) * 192 + x) * 4];
            p[0] = text ? 0x10 : window ? 0xF0 : uint8_t(sx);
            p[1] = text ? 0x10 : window ? 0xF0 : uint8_t(sy * 2);
            p[2] = text ? 0x10 : window ? 0xE0 : 0x40;
        }
    Region r;
    r.rects = {{0, 0, uint16_t(w), uint16_t(h)}};
    r.quants = {kQuant};
    for (uint16_t ty = 0; ty < 2; ++ty)
        for (uint16_t tx = 0; tx < 3; ++tx) {
            const Bytes t =
                firstTile(tx, ty, 0xFF, encodeTile(&pic[(size_t(ty) * 64 * 192 + tx * 64) * 4], 192 * 4, kQuant));
            r.tiles.insert(r.tiles.end(), t.begin(), t.end());
        }
    Bytes msg = block(PROGRESSIVE_WBT_SYNC, {0xCA, 0xAC, 0xCC, 0xCA, 0x00, 0x01});
    for (const Bytes& b :
         {block(PROGRESSIVE_WBT_CONTEXT, {0, 64, 0, 0}), block(PROGRESSIVE_WBT_FRAME_BEGIN, {0, 0, 0, 0, 1, 0}),
          regionBlock(r), block(PROGRESSIVE_WBT_FRAME_END, {})})
        msg.insert(msg.end(), b.begin(), b.end());
    Context c = newContext(3, w, h);
    ASSERT_EQ(decode(c.get(), msg, 3), 1);
    ASSERT_EQ(c->numTiles, 6);
    ASSERT_EQ(c->numRects, 1);
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    for (uint16_t i = 0; i < c->numTiles; ++i) {
        const RFX_PROGRESSIVE_TILE* t = c->tiles[i];
        for (uint32_t y = t->y; y < std::min<uint32_t>(t->y + 64, h); ++y)
            for (uint32_t x = t->x; x < std::min<uint32_t>(t->x + 64, w); ++x)
                std::memcpy(&out[(size_t(y) * w + x) * 4], t->data + (y - t->y) * 256 + (x - t->x) * 4, 4);
    }
    std::vector<uint8_t> want(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&want[size_t(y) * w * 4], &pic[size_t(y) * 192 * 4], size_t(w) * 4);
    const double quality = rfxtest::psnr(want.data(), out.data(), w, h, w * 4, w * 4);
    EXPECT_GT(quality, 38.0);
    RecordProperty("psnr", std::to_string(quality));
}

// The SRL code of values of `numBits` bits: zero runs, then each non-zero value's sign and
// magnitude; trailing zeros as runs.
Bytes srlEncode(const std::vector<int>& values, int numBits) {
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

TEST(RDPProgressiveTest, UpgradesAddRawBitsToKnownSignsAndSrlValuesToZeros) {
    Context c = newContext(0, 64, 64);
    const Quant plus4 = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, plus2 = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // Y: every first-pass coefficient 1 (all signs positive); Cb and Cr: all 0 (signs unknown).
    const std::vector<int16_t> ones(4096, 1), zeros(4096, 0);
    Region first;
    first.rects = {{0, 0, 64, 64}};
    first.quants = {kQuant};
    first.progQuants = {{plus4, plus4, plus4}, {plus2, plus2, plus2}};
    first.tiles = firstTile(0, 0, 0, {rlgr1(ones), rlgr1(zeros), rlgr1(zeros)});
    ASSERT_EQ(decode(c.get(), regionBlock(first)), 1);
    const RFX_PROGRESSIVE_TILE* tile = c->tiles.at(0);
    ASSERT_EQ(tile->pass, 1u);

    // The upgrade to quality 1 adds two bits a coefficient: raw ones for Y, SRL values for the
    // chroma bands (their LL3 raw too).
    std::mt19937 rng(5);
    std::vector<uint32_t> rawY(4096);
    for (auto& v : rawY)
        v = rng() % 4;
    auto rawBytes = [](const std::vector<uint32_t>& v, int n) {
        Bytes out((v.size() * size_t(n) + 7) / 8, 0);
        size_t bit = 0;
        for (uint32_t x : v)
            for (int b = n - 1; b >= 0; --b, ++bit)
                if ((x >> b) & 1)
                    out[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        return out;
    };
    std::vector<int> srlValues(4015);
    for (auto& v : srlValues)
        v = (rng() % 5 == 0) ? int(rng() % 7) - 3 : 0;
    std::vector<uint32_t> ll3(81);
    for (auto& v : ll3)
        v = rng() % 4;
    const Bytes srl = srlEncode(srlValues, 2);
    Region up = first;
    up.tiles = upgradeTile(0, 0, 1, {Bytes{}, srl, srl}, {rawBytes(rawY, 2), rawBytes(ll3, 2), rawBytes(ll3, 2)});
    ASSERT_EQ(decode(c.get(), regionBlock(up)), 1);
    EXPECT_EQ(tile->pass, 2u);
    const auto* y = reinterpret_cast<const int16_t*>(tile->current + 16);
    const auto* cb = reinterpret_cast<const int16_t*>(tile->current + 8240);
    const auto* cbSign = reinterpret_cast<const int16_t*>(tile->sign + 8240);
    for (const BandDef& b : kBands) {
        const int q = kQuant[size_t(b.quant)];
        for (size_t i = b.first; i < b.first + b.count; ++i) {
            // Y's first pass: 1 (LL3: the running sum) at the old position; then the raw bits at
            // the new one, the band's value + 1.
            const int firstValue = b.first == 4015 ? int(i - 4015 + 1) : 1;
            ASSERT_EQ(y[i], int16_t((firstValue << (q + 3)) + (int(rawY[i]) << (q + 1)))) << i;
            const int chroma = b.first == 4015 ? int(ll3[i - 4015]) : srlValues[i];
            ASSERT_EQ(cb[i], int16_t(chroma << (q + 1))) << i;
            if (b.first != 4015) {
                ASSERT_EQ(cbSign[i], srlValues[i]) << i;
            }
        }
    }
    // A third pass that would take bit planes away is refused.
    Region back = first;
    back.tiles = upgradeTile(0, 0, 0, {Bytes{}, Bytes{}, Bytes{}}, {Bytes{}, Bytes{}, Bytes{}});
    EXPECT_EQ(decode(c.get(), regionBlock(back)), -1);
}

TEST(RDPProgressiveTest, RefusesUpgradesBeforeAFirstPassAndMalformedBlocks) {
    Region up;
    up.rects = {{0, 0, 64, 64}};
    up.quants = {kQuant};
    up.progQuants = {{Quant{}, Quant{}, Quant{}}};
    up.tiles = upgradeTile(1, 0, 0, {Bytes{}, Bytes{}, Bytes{}}, {Bytes{}, Bytes{}, Bytes{}});
    Region noRects = up;
    noRects.rects.clear();
    Region eightQuants = up;
    eightQuants.quants.assign(8, kQuant);
    Region quantFive = up;
    quantFive.quants = {Quant{5, 6, 6, 6, 6, 6, 6, 6, 6, 6}};
    Region outsideGrid = up;
    outsideGrid.tiles = firstTile(3, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}});
    Region rectOutside = up;
    rectOutside.rects = {{100, 0, 40, 10}};
    Region badQuantIndex = up;
    badQuantIndex.tiles = firstTile(0, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}});
    badQuantIndex.tiles[6] = 1;  // quantIdxY 1 of one set
    struct Case {
        const char* name;
        Bytes message;
        int code;
    };
    const Case cases[] = {
        {"upgrade before any first pass", regionBlock(up), -1},
        {"region without rectangles", regionBlock(noRects), -1013},
        {"eight quantisation sets", regionBlock(eightQuants), -1014},
        {"quantisation value 5", regionBlock(quantFive), -1},
        {"tile outside the grid", regionBlock(outsideGrid), -1},
        {"rectangle outside the surface", regionBlock(rectOutside), -1015},
        {"quantisation index past the sets", regionBlock(badQuantIndex), -1},
        {"frame begin of 13 bytes", block(PROGRESSIVE_WBT_FRAME_BEGIN, Bytes(7)), -1040},
        {"frame begin of 8 bytes", block(PROGRESSIVE_WBT_FRAME_BEGIN, Bytes(2)), -1007},
        {"sync of the wrong magic", block(PROGRESSIVE_WBT_SYNC, Bytes(6)), -1005},
        {"context of another tile size", block(PROGRESSIVE_WBT_CONTEXT, {0, 32, 0, 0}), -1010},
        {"tile block outside a region", firstTile(0, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}}), -1039},
        {"block longer than the message",
         [] {
             Bytes b = block(PROGRESSIVE_WBT_FRAME_END, {});
             b[2] = 9;
             return b;
         }(),
         -1003},
        {"trailing bytes", Bytes{1, 2, 3}, -1041},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Context c = newContext(0, 128, 64);
        EXPECT_EQ(decode(c.get(), k.message), k.code);
    }
    Context c = newContext(0, 128, 64);
    EXPECT_EQ(decode(c.get(), Bytes{}, 9), -1001) << "no such surface";
    const PROGRESSIVE_SURFACE_CONTEXT* s = c->surfaces.at(1);
    EXPECT_EQ(s->gridWidth, 3u) << "a width of 128 has one column more than it needs";
    EXPECT_EQ(progressive_delete_surface_context(c.get(), 0), 1);
    EXPECT_EQ(decode(c.get(), Bytes{}, 0), -1001);
}

}  // namespace
