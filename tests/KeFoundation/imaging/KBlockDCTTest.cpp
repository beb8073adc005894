// The 8x8 block tools the tile codecs share: the inverse DCT against T.81's formula in both block
// layouts, the JFIF colour conversion's rounding, clamping and byte orders, the zig-zag orders,
// EXTEND, and the Huffman decoding form built from Annex K and from tables no prefix code has.
#include "imaging/KBlockDCT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace {

// T.81 A.3.3, in double precision and straight from the formula.
double referenceSample(const float coefficients[64], int x, int y, bool horizontalRows) {
    double sum = 0;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const double cu = u == 0 ? 1 / std::sqrt(2.0) : 1, cv = v == 0 ? 1 / std::sqrt(2.0) : 1;
            const float f = horizontalRows ? coefficients[8 * u + v] : coefficients[8 * v + u];
            sum += cu * cv * f * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
        }
    return sum / 4;
}

// The bits of `code` (length bits, most significant first) followed by zeros, as the lookahead
// sees them.
uint32_t lookaheadIndex(uint32_t code, int length) { return code << (8 - length); }

}  // namespace

TEST(KBlockDCT, TheInverseTransformFollowsTheFormulaInBothLayouts) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(-1024, 1024);
    for (int round = 0; round < 50; ++round) {
        float coefficients[64];
        for (float& c : coefficients)
            c = float(level(random));
        for (const kdct::Layout layout : {kdct::Layout::verticalRows, kdct::Layout::horizontalRows}) {
            float samples[64];
            kdct::inverseTransform(coefficients, samples, layout);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_NEAR(samples[8 * y + x],
                                referenceSample(coefficients, x, y, layout == kdct::Layout::horizontalRows), 0.02)
                        << "round " << round << " at " << x << "," << y;
        }
    }
}

TEST(KBlockDCT, BothLayoutsOfABlockGiveOnePicture) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> level(-300, 300);
    for (int round = 0; round < 200; ++round) {
        float vertical[64], horizontal[64];
        for (int v = 0; v < 8; ++v)
            for (int u = 0; u < 8; ++u)
                horizontal[8 * u + v] = vertical[8 * v + u] = float(level(random)) * 3.5f;
        float a[64], b[64];
        kdct::inverseTransform(vertical, a, kdct::Layout::verticalRows);
        kdct::inverseTransform(horizontal, b, kdct::Layout::horizontalRows);
        // Not bit-equal in general (the passes run in the other order), but within rounding.
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR(a[i], b[i], 0.01) << i;
    }
    // A DC-only block is flat at DC / 8, exactly, in either layout.
    float dc[64] = {};
    dc[0] = 800;
    for (const kdct::Layout layout : {kdct::Layout::verticalRows, kdct::Layout::horizontalRows}) {
        float samples[64];
        kdct::inverseTransform(dc, samples, layout);
        for (float s : samples)
            EXPECT_NEAR(s, 100.0f, 1e-4f);
    }
    // One horizontal frequency varies along x only, whichever layout holds it.
    float vertical[64] = {}, horizontal[64] = {};
    vertical[1] = horizontal[8] = 100;  // u = 1, v = 0
    float a[64], b[64];
    kdct::inverseTransform(vertical, a, kdct::Layout::verticalRows);
    kdct::inverseTransform(horizontal, b, kdct::Layout::horizontalRows);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_FLOAT_EQ(a[8 * y + x], a[x]) << x << "," << y;
            EXPECT_FLOAT_EQ(b[8 * y + x], b[x]) << x << "," << y;
        }
    EXPECT_GT(a[0], a[7]);
}

TEST(KBlockDCT, ColourConversionRoundsClampsAndOrdersTheBytes) {
    struct Case {
        float y, cb, cr;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 128, 128, 128},    // mid grey
        {-128, 0, 0, 0, 0, 0},       // black
        {127, 0, 0, 255, 255, 255},  // white
        {-127.6f, 0, 0, 0, 0, 0},    // 0.4 rounds down
        {-127.4f, 0, 0, 1, 1, 1},    // 0.6 rounds up
        {-127.5f, 0, 0, 1, 1, 1},    // halves round up
        {200, 0, 0, 255, 255, 255},  // clamped high
        {-300, 0, 0, 0, 0, 0},       // clamped low
        {0, 0, 100, 255, 57, 128},   // red: 128 + 140.2, 128 - 71.414
        {0, 100, 0, 128, 94, 255},   // blue: 128 - 34.414, 128 + 177.2
        {-52, -50, 60, 160, 50, 0},  // 76 + 84.12, 76 + 17.207 - 42.848, 76 - 88.6
    };
    for (const Case& c : cases) {
        float y[64], cb[64], cr[64];
        for (int i = 0; i < 64; ++i) {
            y[i] = c.y;
            cb[i] = c.cb;
            cr[i] = c.cr;
        }
        uint32_t rgba[64], bgra[64];
        kdct::pixelsFromYCbCr(y, cb, cr, rgba, true);
        kdct::pixelsFromYCbCr(y, cb, cr, bgra, false);
        const uint32_t wantRGBA = 0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r;
        const uint32_t wantBGRA = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        EXPECT_EQ(rgba[0], wantRGBA) << c.y << " " << c.cb << " " << c.cr;
        EXPECT_EQ(bgra[63], wantBGRA) << c.y << " " << c.cb << " " << c.cr;
    }
}

TEST(KBlockDCT, TheZigzagOrdersVisitEveryIndexOnceAndEachOtherTransposed) {
    std::set<int> seen, seenTransposed;
    for (int p = 0; p < 64; ++p) {
        seen.insert(kdct::kZigzag[p]);
        seenTransposed.insert(kdct::kZigzagTransposed[p]);
        const int i = kdct::kZigzag[p];
        EXPECT_EQ(kdct::kZigzagTransposed[p], (i % 8) * 8 + i / 8) << p;
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(seenTransposed.size(), 64u);
    // The walk moves one step along an anti-diagonal, or to the next one at an edge.
    for (int p = 1; p < 64; ++p) {
        const int a = kdct::kZigzag[p - 1], b = kdct::kZigzag[p];
        EXPECT_LE(std::abs(a % 8 + a / 8 - (b % 8 + b / 8)), 1) << p;
    }
    for (int p = 64; p < 80; ++p) {
        EXPECT_EQ(kdct::kZigzag[p], 63);
        EXPECT_EQ(kdct::kZigzagTransposed[p], 63);
    }
}

TEST(KBlockDCT, ExtendGivesTheSignedValuesOfEachCategory) {
    struct Case {
        uint32_t bits, size;
        int32_t value;
    };
    const Case cases[] = {{0, 1, -1},      {1, 1, 1},         {0, 2, -3},       {1, 2, -2},      {2, 2, 2},
                          {3, 2, 3},       {0, 4, -15},       {7, 4, -8},       {8, 4, 8},       {15, 4, 15},
                          {0, 11, -2047},  {1023, 11, -1024}, {1024, 11, 1024}, {0, 15, -32767}, {32767, 15, 32767},
                          {0, 16, -65535}, {65535, 16, 65535}};
    for (const Case& c : cases)
        EXPECT_EQ(kdct::extend(c.bits, c.size), c.value) << c.bits << " of " << c.size;
}

TEST(KBlockDCT, TheAnnexKTableDecodesItsKnownCodes) {
    uint8_t symbols[256] = {};
    std::memcpy(symbols, kdct::kLumaACSymbols, sizeof kdct::kLumaACSymbols);
    kdct::HuffmanCodes codes;
    ASSERT_EQ(codes.build(kdct::kLumaACCounts, symbols), kdct::HuffmanCodes::kBuilt);
    struct Code {
        uint32_t bits;
        int length;
        uint8_t symbol;
    };
    // T.81 Table K.5.
    const Code shortCodes[] = {{0b00, 2, 0x01},      {0b01, 2, 0x02},    {0b100, 3, 0x03},   {0b1010, 4, 0x00},
                               {0b1011, 4, 0x04},    {0b1100, 4, 0x11},  {0b11010, 5, 0x05}, {0b11111000, 8, 0x07},
                               {0b1111010, 7, 0x51}, {0b111011, 6, 0x41}};
    for (const Code& c : shortCodes) {
        for (uint32_t fill = 0; fill < (1u << (8 - c.length)); ++fill) {
            const uint16_t entry = codes.lookahead[lookaheadIndex(c.bits, c.length) | fill];
            ASSERT_EQ(entry >> 8, c.length) << std::hex << c.bits;
            ASSERT_EQ(entry & 0xFF, c.symbol) << std::hex << c.bits;
        }
    }
    // Longer codes have no lookahead and are found by length: ZRL is 11111111001 (11 bits), the
    // last symbol 0xFA the sixteen ones.
    EXPECT_EQ(codes.lookahead[0xFF], 0);
    const Code longCodes[] = {{0b11111111001, 11, 0xF0}, {0xFFFE, 16, 0xFA}, {0b111110110, 9, 0x14}};
    for (const Code& c : longCodes) {
        ASSERT_LE(int32_t(c.bits), codes.maxCode[c.length]) << c.length;
        EXPECT_EQ(symbols[int32_t(c.bits) + codes.valueOffset[c.length]], c.symbol) << std::hex << c.bits;
    }
    EXPECT_EQ(codes.maxCode[1], -1);
}

TEST(KBlockDCT, TablesNoPrefixCodeHasAreRefusedWithoutAFreshLookahead) {
    uint8_t symbols[256];
    for (int i = 0; i < 256; ++i)
        symbols[i] = uint8_t(i);
    kdct::HuffmanCodes codes;
    const uint8_t twoOfOneBit[16] = {2};
    ASSERT_EQ(codes.build(twoOfOneBit, symbols), kdct::HuffmanCodes::kBuilt);
    EXPECT_EQ(codes.lookahead[0x00], 1 << 8 | 0);
    EXPECT_EQ(codes.lookahead[0x80], 1 << 8 | 1);

    // Three codes of one bit cannot exist: the build stops, the lookahead stays as it was.
    const uint8_t threeOfOneBit[16] = {3};
    EXPECT_EQ(codes.build(threeOfOneBit, symbols), kdct::HuffmanCodes::kCodesOverflow);
    EXPECT_EQ(codes.lookahead[0x80], 1 << 8 | 1);

    // More than 256 codes: refused before anything changes.
    uint8_t tooMany[16] = {};
    tooMany[15] = 255;
    tooMany[14] = 2;
    const kdct::HuffmanCodes before = codes;
    EXPECT_EQ(codes.build(tooMany, symbols), kdct::HuffmanCodes::kTooManyCodes);
    EXPECT_EQ(std::memcmp(&before, &codes, sizeof codes), 0);
}
