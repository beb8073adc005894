// A KVS encoder for the tests: the frame header, rectangles and every tile type, with DCT tiles
// coded from pixels (forward DCT, quantisation, JPEG's default Huffman tables) or from given
// coefficients, for fresh tiles and refinements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Builds a KVS frame bit by bit in memory, so that a test controls the fields a decoder reads.
// Each public call appends its bits at once, so the order of calls is the order on the wire:
// header, then rect with its tiles, then end. Pixels pass through forwardDCT into three blocks of
// 64 quantised levels, which dct codes with the Huffman codes built by the constructor. Those
// codes and putDefaultTables draw on the same lists, so tables sent in a frame match the codes
// that follow them. The codes outlast reset, which empties the buffer only.
class VLPKVSTestEncoder {
public:
    VLPKVSTestEncoder() {
        // Slots 0 to 3 are luma DC, luma AC, chroma DC and chroma AC. dct picks its slots by these
        // numbers and putDefaultTables sends the tables in the same order, so the three must
        // change together.
        buildCodes(kLumaDCCounts, kDCSymbols, m_codes[0]);
        buildCodes(kLumaACCounts, lumaACSymbols(), m_codes[1]);
        buildCodes(kChromaDCCounts, kDCSymbols, m_codes[2]);
        buildCodes(kChromaACCounts, chromaACSymbols(), m_codes[3]);
    }

    // ---- Bits, most significant first.
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            // A new byte starts at zero, so only 1 bits need setting, and the unfilled end of the
            // last byte reads as zero padding.
            if (m_bitCount % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= uint8_t(0x80 >> (m_bitCount % 8));
            ++m_bitCount;
        }
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    void reset() {
        // Both must be cleared together: put goes by m_bitCount when it adds a byte, and a count
        // left at 3 over an empty vector would make it write through back() of nothing.
        m_bytes.clear();
        m_bitCount = 0;
    }

    // ---- Frame structure. A quant factor below 0 sends none.
    void header(int quantFactor, bool invalidateCache, bool tables = false) {
        put(tables ? 1 : 0, 1);
        put(quantFactor >= 0 ? 1 : 0, 1);
        put(invalidateCache ? 1 : 0, 1);
        if (tables)
            putDefaultTables();
        if (quantFactor >= 0) {
            // Six bits hold factors 0 to 63; higher bits would be dropped by put.
            put(uint32_t(quantFactor), 6);
            m_quantFactor = quantFactor;
        }
    }
    void rect(uint32_t x8, uint32_t y8, uint32_t width, uint32_t height, uint32_t increment = 64) {
        put(0, 2);
        put(x8, 13);
        put(y8, 13);
        put(width, 16);
        put(height, 16);
        // Sent less one, so that 1 to 64 fit into six bits: the default 64 goes out as 63.
        put(increment - 1, 6);
    }
    void end() { put(2, 2); }

    // ---- Tiles.
    void black() { put(0, 4); }
    void white() { put(1, 4); }
    void colour(uint32_t rgb) {
        put(2, 4);
        putRGB(rgb);
    }
    void mask(const uint8_t rows[8]) {
        put(3, 4);
        for (int i = 0; i < 8; ++i)
            put(rows[i], 8);
    }
    void twoColours(uint32_t clearRGB, uint32_t setRGB, const uint8_t rows[8]) {
        put(4, 4);
        putRGB(clearRGB);
        putRGB(setRGB);
        for (int i = 0; i < 8; ++i)
            put(rows[i], 8);
    }
    void repeatLeft() { put(5, 4); }
    void repeatAbove() { put(6, 4); }
    void cached(uint16_t index) {
        put(8, 4);
        put(index, 16);
    }
    void cacheCount() { put(9, 4); }
    void skip(uint16_t n) {
        put(10, 4);
        put(n, 16);
    }
    // Sends the four type bits without a payload. It also reaches the types 11 to 15, which no
    // other method here sends.
    void tileType(uint32_t type) { put(type, 4); }

    // A DCT tile of coefficients (Y, Cb, Cr, block order) for positions first to last - 1
    // (fresh tiles: the DC values and positions 1 to last - 1).
    void dct(bool fresh, bool storeBack, const int16_t* coefficients, int first, int last) {
        put(7, 4);
        put(fresh ? 1 : 0, 1);
        put(storeBack ? 1 : 0, 1);
        for (int c = 0; c < 3; ++c) {
            const int16_t* block = coefficients + 64 * c;
            // The DC level is coded as it stands, not as the difference from the previous block
            // that baseline JPEG uses, so no state passes between blocks or tiles.
            if (fresh)
                putValue(m_codes[c == 0 ? 0 : 2], block[0]);
            // A fresh tile needs first at 1, since 0 would send its DC level again as an AC value.
            // With last at 1 nothing is written here, not even an end of block.
            if (last > 1)
                putAC(m_codes[c == 0 ? 1 : 3], block, first, last);
        }
    }

    // The coefficients of an 8x8 block of RGB pixels (red lowest, row by row) at quant factor q.
    static void forwardDCT(const uint32_t* rgb, int q, int16_t* coefficients) {
        float planes[3][64];
        for (int i = 0; i < 64; ++i) {
            const float r = float(rgb[i] & 0xFF), g = float(rgb[i] >> 8 & 0xFF), b = float(rgb[i] >> 16 & 0xFF);
            // Only luma needs the shift by 128: the weights of each chroma plane add up to zero,
            // so grey pixels give about 0 there.
            planes[0][i] = 0.299f * r + 0.587f * g + 0.114f * b - 128;
            planes[1][i] = -0.168736f * r - 0.331264f * g + 0.5f * b;
            planes[2][i] = 0.5f * r - 0.418688f * g - 0.081312f * b;
        }
        for (int c = 0; c < 3; ++c)
            for (int u = 0; u < 8; ++u)
                for (int v = 0; v < 8; ++v) {
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += planes[c][8 * y + x] * std::cos((2 * x + 1) * u * kPi / 16) *
                                   std::cos((2 * y + 1) * v * kPi / 16);
                    const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                    const double f = sum * cu * cv / 4;
                    // The horizontal frequency u picks the group of eight, so blocks lie
                    // transposed to JPEG's row order: index 8 is the lowest horizontal frequency,
                    // index 1 the lowest vertical one.
                    const int i = 8 * u + v;
                    const int quant = quantValue(c == 0 ? kLuma[i] : kChroma[i], q);
                    // The divisor counts in sixteenths. An all-white block has Y at 127 and a DC
                    // of 1016; at q 4 the luma entry 16 becomes 64, and the level is 1016 * 16 /
                    // 64 = 254.
                    const long level = std::lround(f * 16 / quant);
                    // 1023 is the largest magnitude of category 10, the highest category the AC
                    // tables have codes for.
                    coefficients[64 * c + i] = int16_t(std::max(-1023L, std::min(1023L, level)));
                }
    }
    // The entry is halved as an integer before scaling: 11 at q 10 gives 5 * 10 = 50, doubled to
    // 100. The floor of 16 makes small factors alike: entry 16 yields 32 at q 0, 1 and 2.
    static int quantValue(int table, int q) { return 2 * std::min(std::max(table / 2 * q, 16), 16384); }

    // Stream position p goes to block index order()[p].
    static const uint8_t* order() {
        // JPEG's zigzag for the transposed blocks of forwardDCT: position 1 goes to index 8, which
        // is again the lowest horizontal frequency.
        static const uint8_t o[64] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40,
                                      33, 26, 19, 12, 5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
                                      28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
                                      23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};
        return o;
    }

private:
    struct Code {
        uint16_t code = 0;
        // Stays 0 for a symbol the table lacks; put then writes no bits for it.
        uint8_t length = 0;
    };
    static constexpr double kPi = 3.14159265358979323846;
    // Entry i is the number of codes of length i + 1. The sum must equal the length of the symbol
    // list, here 12, and 162 for the AC tables.
    static constexpr uint8_t kLumaDCCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    static constexpr uint8_t kChromaDCCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    static constexpr uint8_t kDCSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    static constexpr uint8_t kLumaACCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
    static constexpr uint8_t kChromaACCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
    static constexpr uint8_t kLuma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                          14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                          18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    static constexpr uint8_t kChroma[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                            24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

    // The AC symbol lists of Tables K.5 and K.6, built from their regular tails.
    static const uint8_t* lumaACSymbols() {
        // Built on the first call and not changed afterwards, so the pointer handed out stays
        // valid until the program ends.
        static std::vector<uint8_t> s = [] {
            std::vector<uint8_t> v = {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06,
                                      0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08,
                                      0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
                                      0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
                                      0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a};
            // The tails start where the head stops: 0x41 and 0x42 are listed above, so this group
            // begins at 0x43, the next at 0x92 and the last at 0xe1.
            for (int high : {4, 5, 6, 7, 8})
                for (int low = 3; low <= 10; ++low)
                    v.push_back(uint8_t(high << 4 | low));
            for (int high : {9, 10, 11, 12, 13})
                for (int low = 2; low <= 10; ++low)
                    v.push_back(uint8_t(high << 4 | low));
            for (int high : {14, 15})
                for (int low = 1; low <= 10; ++low)
                    v.push_back(uint8_t(high << 4 | low));
            return v;
        }();
        return s.data();
    }
    static const uint8_t* chromaACSymbols() {
        static std::vector<uint8_t> s = [] {
            std::vector<uint8_t> v = {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41,
                                      0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91,
                                      0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
                                      0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
                                      0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a};
            for (int high : {4, 5, 6, 7})
                for (int low = 3; low <= 10; ++low)
                    v.push_back(uint8_t(high << 4 | low));
            for (int high : {8, 9, 10, 11, 12, 13, 14, 15})
                for (int low = 2; low <= 10; ++low)
                    v.push_back(uint8_t(high << 4 | low));
            return v;
        }();
        return s.data();
    }

    // Assigns canonical codes: consecutive numbers within a length, with a zero bit appended for
    // the next one. Luma DC gives symbol 0 the code 00; the counter moves on to 1 and doubles to
    // 2, so symbol 1 gets 010.
    static void buildCodes(const uint8_t* counts, const uint8_t* symbols, Code* codes) {
        uint16_t code = 0;
        int k = 0;
        for (int length = 1; length <= 16; ++length) {
            for (int i = 0; i < counts[length - 1]; ++i, ++k) {
                codes[symbols[k]].code = code++;
                codes[symbols[k]].length = uint8_t(length);
            }
            code = uint16_t(code << 1);
        }
    }

    void putDefaultTables() {
        const uint8_t* counts[4] = {kLumaDCCounts, kLumaACCounts, kChromaDCCounts, kChromaACCounts};
        const uint8_t* symbols[4] = {kDCSymbols, lumaACSymbols(), kDCSymbols, chromaACSymbols()};
        const int symbolCount[4] = {12, 162, 12, 162};
        for (int t = 0; t < 4; ++t) {
            put(0, 8);
            for (int i = 0; i < 16; ++i)
                put(counts[t][i], 8);
            // Each table takes 179 bytes whatever its kind: one zero byte, 16 counts and 162
            // symbols. The test on i fills up the DC tables with zeros and keeps the read inside
            // their 12 entries.
            for (int i = 0; i < 162; ++i)
                put(i < symbolCount[t] ? symbols[t][i] : 0, 8);
        }
    }

    void putRGB(uint32_t rgb) {
        put(rgb & 0xFF, 8);
        put(rgb >> 8 & 0xFF, 8);
        put(rgb >> 16 & 0xFF, 8);
    }
    // The number of bits in the magnitude: 0 gives 0, 5 and -5 give 3, 1023 gives 10.
    static int category(int value) {
        int magnitude = std::abs(value), s = 0;
        while (magnitude) {
            ++s;
            magnitude >>= 1;
        }
        return s;
    }
    void putBits(int value, int size) {
        // A negative value is sent as value + 2^size - 1, so its top bit is 0: with size 3, 5 goes
        // out as 101 and -5 as 010. Zero has size 0 and no bits.
        if (size)
            put(uint32_t(value >= 0 ? value : value + (1 << size) - 1), size);
    }
    void putValue(const Code* table, int value) {
        const int s = category(value);
        put(table[s].code, table[s].length);
        putBits(value, s);
    }
    void putAC(const Code* table, const int16_t* block, int first, int last) {
        int run = 0;
        for (int p = first; p < last; ++p) {
            // Positions past 63 read the last coefficient again, so a last above 64 yields an
            // over-long block without leaving the 64 values.
            const int value = block[order()[std::min(p, 63)]];
            if (value == 0) {
                ++run;
                continue;
            }
            // The run has four bits in the symbol. 20 zeros before a 5 become one 0xF0 for 16 of
            // them, then 0x43 for the other 4 and category 3. Waiting for a nonzero value keeps
            // 0xF0 out of trailing zeros.
            while (run >= 16) {
                put(table[0xF0].code, table[0xF0].length);
                run -= 16;
            }
            const int s = category(value);
            const int symbol = run << 4 | s;
            put(table[symbol].code, table[symbol].length);
            putBits(value, s);
            run = 0;
        }
        // Symbol 0 ends a block whose tail is zero. A block whose last coded position is nonzero
        // gets no end mark.
        if (run)
            put(table[0].code, table[0].length);
    }

    std::vector<uint8_t> m_bytes;
    // Bits written so far; m_bytes holds this number divided by eight, rounded up.
    uint64_t m_bitCount = 0;
    int m_quantFactor = 0;
    Code m_codes[4][256];
};
