/*
 * Assembles progressive codec messages block by block, decodes them into a context and inspects
 * what the context then holds. A Region gathers rectangles, quantisation sets and tile bytes,
 * regionBlock turns it into a message, and decode hands that to the surface created by newContext.
 * Tile state lives in the context between messages, so an upgrade makes sense only after a first
 * pass decoded with the same context. The tests cover picture quality, the exact coefficients
 * after an upgrade, the state left by a failed one, and the return code of malformed messages.
 */
#include "RDPProgressive.h"
#include "ProgressiveTestEncoder.h"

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

using namespace progtest;

// Lets unique_ptr release the context through the library's own function, also when an ASSERT
// leaves the test early.
struct ContextFree {
    void operator()(PROGRESSIVE_CONTEXT* c) const { progressive_context_free(c); }
};
using Context = std::unique_ptr<PROGRESSIVE_CONTEXT, ContextFree>;

// Every message needs a surface to go to, so the context comes with one. A failed creation is
// recorded by EXPECT but the context is still returned, because ASSERT cannot be used in a
// function with a result.
Context newContext(uint16_t surface, uint32_t w, uint32_t h) {
    Context c(progressive_context_new(false));
    EXPECT_EQ(progressive_create_surface_context(c.get(), surface, w, h), 1);
    return c;
}

// Passes no destination picture: the tests read the decoded tiles from the context. A result of 1
// is success; failures are negative codes or kProgressiveNoSurface.
int decode(PROGRESSIVE_CONTEXT* c, const Bytes& msg, uint16_t surface = 0, uint32_t format = FORMAT_XRGB32) {
    return progressive_decompress(c, msg.data(), uint32_t(msg.size()), nullptr, format, 0, 0, 0, 0, 0, surface);
}

// One value for each quantisation slot, picked by a band through BandDef's quant index. The
// smallest value here is 6; a set containing 5 is among the refused messages below.
const Quant kQuant = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};

TEST(RDPProgressiveTest, SimpleTilesDecodeAKnownPictureWithinTheStatedQuality) {
    // A 150 x 100 desktop-like picture: every tile simple (full quality) decodes above 38 dB.
    const int w = 150, h = 100;
    // The buffer is 192 x 128, which is 3 x 2 whole tiles, because the encoder reads full 64 x 64
    // tiles. Pixels beyond 150 x 100 repeat the nearest edge pixel, which avoids a sharp step
    // inside the border tiles that would cost quality in the visible part.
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
            // The tile's first pixel is ty * 64 rows down and tx * 64 pixels across in the 192
            // wide buffer, so the row step stays 192 * 4. Quality 0xFF means full quality, so the
            // region needs no progressive sets.
            const Bytes t =
                firstTile(tx, ty, 0xFF, encodeTile(&pic[(size_t(ty) * 64 * 192 + tx * 64) * 4], 192 * 4, kQuant));
            r.tiles.insert(r.tiles.end(), t.begin(), t.end());
        }
    // The blocks go into one message in stream order: sync, context, frame begin, region, frame
    // end.
    Bytes msg = block(PROGRESSIVE_WBT_SYNC, {0xCA, 0xAC, 0xCC, 0xCA, 0x00, 0x01});
    for (const Bytes& b :
         {block(PROGRESSIVE_WBT_CONTEXT, {0, 64, 0, 0}), block(PROGRESSIVE_WBT_FRAME_BEGIN, {0, 0, 0, 0, 1, 0}),
          regionBlock(r), block(PROGRESSIVE_WBT_FRAME_END, {})})
        msg.insert(msg.end(), b.begin(), b.end());
    Context c = newContext(3, w, h);
    ASSERT_EQ(decode(c.get(), msg, 3), 1);
    ASSERT_EQ(c->numTiles, 6);
    ASSERT_EQ(c->numRects, 1);
    // The region's fixed fields stay with the context; its tile count (0 on the wire here) is
    // the count of updated tiles.
    EXPECT_EQ(c->region.blockType, PROGRESSIVE_WBT_REGION);
    EXPECT_EQ(c->region.blockLen, regionBlock(r).size());
    EXPECT_EQ(c->region.tileSize, 64);
    EXPECT_EQ(c->region.numTiles, 6);
    EXPECT_EQ(c->region.tileDataSize, r.tiles.size());
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    for (uint16_t i = 0; i < c->numTiles; ++i) {
        // Tile data is always 64 pixels wide, 256 bytes a row, whereas the output has the
        // surface's width. The loop bounds cut the border tiles: the third column gives only 150 -
        // 128 = 22 pixels and the second row only 100 - 64 = 36 lines.
        const PROGRESSIVE_TILE* t = c->tiles[i];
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

TEST(RDPProgressiveTest, UpgradesAddRawBitsToKnownSignsAndSrlValuesToZeros) {
    // A coefficient's position is its quantisation value plus the progressive value of the chosen
    // quality. Quality 0 adds 4 and quality 1 adds 2, so the upgrade brings 4 - 2 = 2 further
    // bits.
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
    // The pointer is kept across the later decodes: the upgrade must change this same tile, not
    // replace it.
    const PROGRESSIVE_TILE* tile = c->tiles.at(0);
    ASSERT_EQ(tile->pass, 1u);

    // The upgrade to quality 1 adds two bits a coefficient: raw ones for Y, SRL values for the
    // chroma bands (their LL3 raw too).
    std::mt19937 rng(5);
    std::vector<uint32_t> rawY(4096);
    for (auto& v : rawY)
        v = rng() % 4;
    // Packs the low n bits of each value, highest bit first, into bytes filled from the top, and
    // leaves zero bits at the end. For LL3, 81 values of 2 bits are 162 bits, so 21 bytes.
    auto rawBytes = [](const std::vector<uint32_t>& v, int n) {
        Bytes out((v.size() * size_t(n) + 7) / 8, 0);
        size_t bit = 0;
        for (uint32_t x : v)
            for (int b = n - 1; b >= 0; --b, ++bit)
                if ((x >> b) & 1)
                    out[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        return out;
    };
    // The 4015 coefficients before LL3. About four in five are 0 and the rest lie between -3 and
    // 3, the range of a sign with two magnitude bits, so both runs of zeros and single values are
    // coded.
    std::vector<int> srlValues(4015);
    for (auto& v : srlValues)
        v = (rng() % 5 == 0) ? int(rng() % 7) - 3 : 0;
    std::vector<uint32_t> ll3(81);
    for (auto& v : ll3)
        v = rng() % 4;
    const Bytes srl = srlEncode(srlValues, 2);
    Region up = first;
    // Y's SRL part is empty because a coefficient with a known sign takes raw bits only. Chroma is
    // the opposite: its raw part holds just the 81 LL3 values.
    up.tiles = upgradeTile(0, 0, 1, {Bytes{}, srl, srl}, {rawBytes(rawY, 2), rawBytes(ll3, 2), rawBytes(ll3, 2)});
    ASSERT_EQ(decode(c.get(), regionBlock(up)), 1);
    EXPECT_EQ(tile->pass, 2u);
    // Offsets are in bytes: a component takes 4096 * 2 = 8192, and the second starts 8224 after
    // the first, leaving 32 bytes between them. The sign buffer is laid out the same way.
    const auto* y = reinterpret_cast<const int16_t*>(tile->current + 16);
    const auto* cb = reinterpret_cast<const int16_t*>(tile->current + 8240);
    const auto* cbSign = reinterpret_cast<const int16_t*>(tile->sign + 8240);
    for (const BandDef& b : kBands) {
        const int q = kQuant[size_t(b.quant)];
        for (size_t i = b.first; i < b.first + b.count; ++i) {
            // Y's first pass: 1 (LL3: the running sum) at the old position; then the raw bits at
            // the new one, the band's value + 1.
            const int firstValue = b.first == 4015 ? int(i - 4015 + 1) : 1;
            // With q = 6 a first-pass 1 stands at 1 << 9 = 512 and raw bits count 1 << 7 = 128
            // each, so raw 3 gives 512 + 384 = 896. LL3's running sum reaches 81, and 81 * 512 =
            // 41472 exceeds 16 bits; the cast makes the expectation wrap as the stored value does.
            ASSERT_EQ(y[i], int16_t(firstValue * (1 << (q + 3)) + int(rawY[i]) * (1 << (q + 1)))) << i;
            const int chroma = b.first == 4015 ? int(ll3[i - 4015]) : srlValues[i];
            // Chroma was 0 after the first pass, so the upgrade's value stands alone: -3 with q =
            // 6 is -384.
            ASSERT_EQ(cb[i], int16_t(chroma * (1 << (q + 1)))) << i;
            if (b.first != 4015) {
                // The sign buffer takes the SRL value itself, not just -1 or 1. Coefficients that
                // stay 0 keep a sign of 0, meaning still unknown.
                ASSERT_EQ(cbSign[i], srlValues[i]) << i;
            }
        }
    }
    // A third pass that would take bit planes away is refused.
    Region back = first;
    // Returning to quality 0 would move the added value from 2 back to 4, a bit count of -2.
    back.tiles = upgradeTile(0, 0, 0, {Bytes{}, Bytes{}, Bytes{}}, {Bytes{}, Bytes{}, Bytes{}});
    EXPECT_EQ(decode(c.get(), regionBlock(back)), -1);
}

// An upgrade whose first component's streams do not add up fails, but the tile is at the new
// quality all the same: every component's bit positions and sets are the upgrade's.
TEST(RDPProgressiveTest, AFailedUpgradeStillTakesTheNewBitPositionsOfEveryComponent) {
    Context c = newContext(0, 64, 64);
    const Quant plus4 = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, plus2 = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const std::vector<int16_t> ones(4096, 1);
    Region first;
    first.rects = {{0, 0, 64, 64}};
    first.quants = {kQuant};
    first.progQuants = {{plus4, plus4, plus4}, {plus2, plus2, plus2}};
    first.tiles = firstTile(0, 0, 0, {rlgr1(ones), rlgr1(ones), rlgr1(ones)});
    ASSERT_EQ(decode(c.get(), regionBlock(first)), 1);
    const PROGRESSIVE_TILE* tile = c->tiles.at(0);
    // Every sign is positive, so the upgrade reads two raw bits a coefficient; Y's raw part is one
    // byte longer than that.
    const Bytes raw(4096 * 2 / 8, 0x55);
    Bytes longRaw = raw;
    longRaw.push_back(0);
    Region up = first;
    up.tiles = upgradeTile(0, 0, 1, {Bytes{}, Bytes{}, Bytes{}}, {longRaw, raw, raw});
    EXPECT_EQ(decode(c.get(), regionBlock(up)), -1);
    EXPECT_EQ(tile->pass, 2u);
    // Cb and Cr matter most here: their streams are good but come after the failing one. Their
    // positions must still move to the quantisation value plus 2, for example 6 + 2 = 8, so that
    // the state matches pass 2.
    const PROGRESSIVE_QUANT* positions[] = {&tile->yBitPos, &tile->cbBitPos, &tile->crBitPos};
    const PROGRESSIVE_QUANT* progSets[] = {&tile->yProgQuant, &tile->cbProgQuant, &tile->crProgQuant};
    for (int k = 0; k < 3; ++k)
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(positions[k]->v[i], kQuant[i] + 2) << "component " << k << ", value " << i;
            EXPECT_EQ(progSets[k]->v[i], 2) << "component " << k << ", value " << i;
        }
}

// The region's rectangles are kept as sent, also where they pass the surface's edge (whoever
// copies the tiles clips them to the surface); the tiles they cover are decoded.
TEST(RDPProgressiveTest, RectanglesPastTheSurfacesEdgeAreKept) {
    Region r;
    // The rectangle ends at x = 140 and y = 70 on a surface of 128 x 64. Tile (1, 0) spans x from
    // 64 to 127, so it is partly covered. Its three empty streams are accepted as valid input.
    r.rects = {{100, 0, 40, 70}};
    r.quants = {kQuant};
    r.tiles = firstTile(1, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}});
    Context c = newContext(0, 128, 64);
    ASSERT_EQ(decode(c.get(), regionBlock(r)), 1);
    ASSERT_EQ(c->numRects, 1);
    EXPECT_EQ(c->rects[0].x, 100);
    EXPECT_EQ(c->rects[0].width, 40);
    EXPECT_EQ(c->rects[0].height, 70);
    ASSERT_EQ(c->numTiles, 1);
    EXPECT_EQ(c->tiles[0]->xIdx, 1);
}

TEST(RDPProgressiveTest, RefusesUpgradesBeforeAFirstPassAndMalformedBlocks) {
    // The base for the region cases: each copy below changes the rectangles, the quantisation sets
    // or the tiles, and keeps the rest.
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
    // Column 3 is the first one outside: a width of 128 gives a grid of three columns, 0 to 2, as
    // checked at the end.
    outsideGrid.tiles = firstTile(3, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}});
    Region badQuantIndex = up;
    badQuantIndex.tiles = firstTile(0, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}});
    // Offset 6 is the first byte after the tile block's type and length, which take six bytes.
    badQuantIndex.tiles[6] = 1;  // quantIdxY 1 of one set
    // Blocks whose length is below their own six header bytes: each type's length fault.
    Region shortSimpleTile = up;
    shortSimpleTile.tiles = Bytes{0xC5, 0xCC, 4, 0, 0, 0};
    Region shortUpgradeTile = up;
    shortUpgradeTile.tiles = Bytes{0xC7, 0xCC, 0, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes message;
        int code;
    };
    // Codes tell the faults apart, though not one to one. A tile block outside a region gets
    // -1039, the same as an unknown type. A frame begin is 12 bytes, six of them header: lengths
    // of 13 and 0 give -1040, while 8 gives -1007.
    const Case cases[] = {
        {"upgrade before any first pass", regionBlock(up), -1},
        {"region without rectangles", regionBlock(noRects), -1013},
        {"eight quantisation sets", regionBlock(eightQuants), -1014},
        {"quantisation value 5", regionBlock(quantFive), -1},
        {"tile outside the grid", regionBlock(outsideGrid), -1},
        {"quantisation index past the sets", regionBlock(badQuantIndex), -1},
        {"frame begin of 13 bytes", block(PROGRESSIVE_WBT_FRAME_BEGIN, Bytes(7)), -1040},
        {"frame begin of 8 bytes", block(PROGRESSIVE_WBT_FRAME_BEGIN, Bytes(2)), -1007},
        {"sync of the wrong magic", block(PROGRESSIVE_WBT_SYNC, Bytes(6)), -1005},
        {"context of another tile size", block(PROGRESSIVE_WBT_CONTEXT, {0, 32, 0, 0}), -1010},
        {"tile block outside a region", firstTile(0, 0, 0xFF, {Bytes{}, Bytes{}, Bytes{}}), -1039},
        {"block longer than the message",
         [] {
             Bytes b = block(PROGRESSIVE_WBT_FRAME_END, {});
             // Byte 2 is the lowest byte of the length field. The block really has 6 bytes and now
             // claims 9.
             b[2] = 9;
             return b;
         }(),
         -1003},
        {"trailing bytes", Bytes{1, 2, 3}, -1041},
        {"sync claiming 4 bytes", Bytes{0xC0, 0xCC, 4, 0, 0, 0}, -1004},
        {"frame begin claiming 0 bytes", Bytes{0xC1, 0xCC, 0, 0, 0, 0}, -1040},
        {"frame end claiming 5 bytes", Bytes{0xC2, 0xCC, 5, 0, 0, 0}, -1008},
        {"context claiming 2 bytes", Bytes{0xC3, 0xCC, 2, 0, 0, 0}, -1009},
        {"region claiming 5 bytes", Bytes{0xC4, 0xCC, 5, 0, 0, 0}, -1011},
        {"unknown block claiming 0 bytes", Bytes{0x34, 0x12, 0, 0, 0, 0}, -1039},
        {"simple tile claiming 4 bytes", regionBlock(shortSimpleTile), -1022},
        {"upgrade tile claiming 0 bytes", regionBlock(shortUpgradeTile), -1032},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new context for each case, so that no block seen or tile decoded earlier can alter the
        // next result.
        Context c = newContext(0, 128, 64);
        EXPECT_EQ(decode(c.get(), k.message), k.code);
    }
    Context c = newContext(0, 128, 64);
    // An empty message still fails, so the surface is looked up whether or not there are bytes to
    // decode.
    EXPECT_EQ(decode(c.get(), Bytes{}, 9), kProgressiveNoSurface) << "no such surface";
    const auto* s = static_cast<const PROGRESSIVE_SURFACE*>(
        hash_table_get_item_value(c->surfaces, reinterpret_cast<void*>(uintptr_t(1))));
    ASSERT_NE(s, nullptr) << "surface 0 is kept under key 1";
    EXPECT_EQ(progressiveSurfaceKey(0), reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(s->gridWidth, 3u) << "a width of 128 has one column more than it needs";
    // The table entry behind s goes away here, so s must not be read afterwards. The same decode
    // call then reports a missing surface.
    EXPECT_EQ(progressive_delete_surface_context(c.get(), 0), 1);
    EXPECT_EQ(decode(c.get(), Bytes{}, 0), kProgressiveNoSurface);
}

}  // namespace
