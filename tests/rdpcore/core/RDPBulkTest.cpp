#include "RDPBulk.h"
#include "RDPBulkTables.h"
#include "rdpInstance.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Bits written most significant first (the MPPC schemes); the last byte is padded with zeros.
class MsbBits {
public:
    MsbBits& put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; i--) {
            bit((value >> i) & 1);
        }
        return *this;
    }
    // A string of '0' and '1'; anything else is ignored, so groups can be spaced.
    MsbBits& str(const char* bits) {
        for (; *bits; bits++) {
            if (*bits == '0' || *bits == '1') {
                bit(*bits == '1');
            }
        }
        return *this;
    }
    MsbBits& literal(uint8_t v) { return v < 0x80 ? put(v, 8) : put(0x100 | (v & 0x7F), 9); }
    Bytes bytes() const { return m_bytes; }
    size_t bitCount() const { return m_bits; }

private:
    void bit(uint32_t b) {
        if (m_bits % 8 == 0) {
            m_bytes.push_back(0);
        }
        if (b) {
            m_bytes.back() |= uint8_t(0x80 >> (m_bits % 8));
        }
        m_bits++;
    }
    Bytes m_bytes;
    size_t m_bits = 0;
};

// Bits written least significant first (the RDP 6.0 scheme).
class LsbBits {
public:
    LsbBits& put(uint32_t value, int n) {
        for (int i = 0; i < n; i++) {
            if (m_bits % 8 == 0) {
                m_bytes.push_back(0);
            }
            if ((value >> i) & 1) {
                m_bytes.back() |= uint8_t(1 << (m_bits % 8));
            }
            m_bits++;
        }
        return *this;
    }
    LsbBits& lec(int symbol) { return put(rdpbulk::kLecCode[symbol], rdpbulk::kLecLength[symbol]); }
    LsbBits& lom(int symbol) { return put(rdpbulk::kLomCode[symbol], rdpbulk::kLomLength[symbol]); }
    // A copy offset through symbols 257-288 and the length through the length alphabet.
    LsbBits& copy(uint32_t offset, uint32_t length) {
        int index = 31;
        while (rdpbulk::kCopyOffsetBase[index] > offset + 1) {
            index--;
        }
        lec(rdpbulk::kLecFirstCopyOffset + index);
        put(offset + 1 - rdpbulk::kCopyOffsetBase[index], rdpbulk::kCopyOffsetBits[index]);
        return len(length);
    }
    LsbBits& len(uint32_t length) {
        int index = 27;
        while (rdpbulk::kLomBase[index] > length) {
            index--;
        }
        lom(index);
        return put(length - rdpbulk::kLomBase[index], rdpbulk::kLomBits[index]);
    }
    LsbBits& end() { return lec(rdpbulk::kLecEndOfStream); }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    size_t m_bits = 0;
};

class BulkDecoder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mppc_dec_init(&ctx)); }
    void TearDown() override { mppc_dec_uninit(&ctx); }

    // Decompresses and returns the produced bytes; `ok` tells whether the call succeeded.
    Bytes run(const Bytes& src, int flags, bool* ok = nullptr, uint32_t* roffOut = nullptr) {
        uint32_t roff = 0xFFFFFFFF;
        uint32_t rlen = 0xFFFFFFFF;
        const int r = decompress_rdp(&ctx, src.data(), int(src.size()), flags, &roff, &rlen);
        if (ok) {
            *ok = r == 1;
        }
        if (roffOut) {
            *roffOut = roff;
        }
        if (r != 1) {
            return {};
        }
        EXPECT_LE(uint64_t(roff) + rlen, RDP_BULK_HISTORY_SIZE);
        return Bytes(ctx.history_buf + roff, ctx.history_buf + roff + rlen);
    }
    // Puts `bytes` into the history as an uncompressed PDU of the given scheme.
    void prime(const Bytes& bytes, int type) {
        bool ok = false;
        run(bytes, type, &ok);
        ASSERT_TRUE(ok);
    }

    rdp_mppc_dec ctx{};
};

Bytes pattern(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) {
        b = uint8_t(rng());
    }
    return out;
}

// The reference copy: `length` bytes from `offset` back, byte by byte.
Bytes withCopy(Bytes data, uint32_t offset, uint32_t length) {
    for (uint32_t i = 0; i < length; i++) {
        data.push_back(data[data.size() - offset]);
    }
    return data;
}

std::vector<std::string>* g_logLines = nullptr;
void keepLine(int32_t, const char* module, const void*, const char* message) {
    if (g_logLines) {
        g_logLines->push_back(std::string(module) + ":" + message);
    }
}

}  // namespace

TEST_F(BulkDecoder, InitialisesAZeroedHistoryAndUninitClearsIt) {
    EXPECT_EQ(ctx.history_buf_end, ctx.history_buf + 65535);
    EXPECT_EQ(ctx.history_ptr, ctx.history_buf);
    for (uint32_t i = 0; i < RDP_BULK_HISTORY_SIZE; i++) {
        ASSERT_EQ(ctx.history_buf[i], 0) << i;
    }
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(ctx.offset_cache[i], 0);
    }
    mppc_dec_uninit(&ctx);
    EXPECT_EQ(ctx.history_buf, nullptr);
    EXPECT_EQ(ctx.history_ptr, nullptr);
    EXPECT_EQ(ctx.offset_cache, nullptr);
    uint32_t roff = 0;
    uint32_t rlen = 0;
    const uint8_t byte = 1;
    // Without a history every scheme refuses.
    for (int type = 0; type < 3; type++) {
        EXPECT_EQ(decompress_rdp(&ctx, &byte, 1, type | PACKET_COMPRESSED, &roff, &rlen), 0) << type;
    }
    mppc_dec_uninit(&ctx);  // twice is harmless
}

TEST_F(BulkDecoder, UnsupportedTypesFailAndUnknownOnesAreLogged) {
    std::vector<std::string> lines;
    g_logLines = &lines;
    const KLogSink previous = setLogSink(keepLine);
    const Bytes src = {0x41};
    bool ok = true;
    run(src, PACKET_COMPR_TYPE_RDP61 | PACKET_COMPRESSED, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(lines.empty());
    for (int type = 4; type < 16; type++) {
        run(src, type | PACKET_COMPRESSED, &ok);
        EXPECT_FALSE(ok) << type;
    }
    setLogSink(previous);
    g_logLines = nullptr;
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "mmpc_dec:invalid RDP compression code 0x04\n");
    EXPECT_EQ(lines[11], "mmpc_dec:invalid RDP compression code 0x0f\n");
}

TEST_F(BulkDecoder, UncompressedPDUsJoinTheHistoryAndFlushedOnesStartItAfresh) {
    for (int type = 0; type < 3; type++) {
        SCOPED_TRACE(type);
        mppc_dec_uninit(&ctx);
        ASSERT_TRUE(mppc_dec_init(&ctx));
        const Bytes first = pattern(100, 1);
        uint32_t roff = 1;
        bool ok = false;
        EXPECT_EQ(run(first, type, &ok, &roff), first);
        EXPECT_EQ(roff, 0u);
        const Bytes second = pattern(50, 2);
        EXPECT_EQ(run(second, type, &ok, &roff), second);
        EXPECT_EQ(roff, 100u);
        // Flushed: the history is zeroed and the PDU lands at its start.
        EXPECT_EQ(run(second, type | PACKET_FLUSHED, &ok, &roff), second);
        EXPECT_EQ(roff, 0u);
        for (int i = 50; i < 150; i++) {
            ASSERT_EQ(ctx.history_buf[i], 0) << i;
        }
        EXPECT_EQ(ctx.history_ptr, ctx.history_buf + 50);
    }
}

TEST_F(BulkDecoder, AnUncompressedPDUThatDoesNotFitTheHistoryFails) {
    prime(Bytes(65000, 7), PACKET_COMPR_TYPE_64K);
    bool ok = true;
    run(Bytes(537, 1), PACKET_COMPR_TYPE_64K, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(run(Bytes(536, 1), PACKET_COMPR_TYPE_64K, &ok), Bytes(536, 1));
    EXPECT_TRUE(ok);
}

// One row per encoding class of the MPPC schemes: a primed history, the bits after it and the
// expected output.
struct MppcCase {
    const char* name;
    int type;
    size_t primed;     // bytes of history before the PDU
    uint32_t offset;   // 0: literals only
    uint32_t length;   //
    const char* bits;  // the copy item (offset and length) as written
};

TEST_F(BulkDecoder, EachMppcEncodingClassDecodes) {
    const MppcCase cases[] = {
        // 8 KB scheme: offsets
        {"8K offset 0-63", 0, 100, 5, 3, "1111 000101 0"},
        {"8K offset 63", 0, 100, 63, 3, "1111 111111 0"},
        {"8K offset 64-319", 0, 400, 64, 3, "1110 00000000 0"},
        {"8K offset 319", 0, 400, 319, 3, "1110 11111111 0"},
        {"8K offset 320-8511", 0, 9000, 320, 3, "110 0000000000000 0"},
        {"8K offset 8511", 0, 9000, 8511, 3, "110 1111111111111 0"},
        // 8 KB scheme: lengths (the documents' examples 15, 120 and 4097)
        {"8K length 4", 0, 100, 1, 4, "1111 000001 10 00"},
        {"8K length 15", 0, 100, 1, 15, "1111 000001 110 111"},
        {"8K length 120", 0, 100, 1, 120, "1111 000001 111110 111000"},
        {"8K length 4097", 0, 100, 2, 4097, "1111 000010 111111111110 000000000001"},
        {"8K length 8191", 0, 100, 2, 8191, "1111 000010 111111111110 111111111111"},
        // 64 KB scheme: offsets
        {"64K offset 0-63", 1, 100, 7, 3, "11111 000111 0"},
        {"64K offset 64-319", 1, 400, 300, 3, "11110 11101100 0"},
        {"64K offset 320-2367", 1, 3000, 2367, 3, "1110 11111111111 0"},
        {"64K offset 2368", 1, 3000, 2368, 3, "110 0000000000000000 0"},
        {"64K offset 65533", 1, 65531, 65533, 3, "110 1111011010111101 0"},
        {"64K offset wraps to 2367", 1, 3000, 2367, 3, "110 1111111111111111 0"},
        // 64 KB scheme: lengths
        {"64K length 8", 1, 100, 3, 8, "11111 000011 110 000"},
        {"64K length 16384", 1, 100, 3, 16384, "11111 000011 11111111111110 00000000000000"},
        {"64K length 65000", 1, 10, 10, 65000, "11111 001010 111111111111110 111110111101000"},
        {"64K offset 1 length 5", 1, 10, 1, 5, "11111 000001 10 01"},
    };
    for (const MppcCase& c : cases) {
        SCOPED_TRACE(c.name);
        mppc_dec_uninit(&ctx);
        ASSERT_TRUE(mppc_dec_init(&ctx));
        const Bytes history = pattern(c.primed, uint32_t(c.primed));
        prime(history, c.type);
        MsbBits bits;
        bits.literal(0x41).literal(0xC2).str(c.bits);
        Bytes expected = history;
        expected.push_back(0x41);
        expected.push_back(0xC2);
        expected = withCopy(expected, c.offset, c.length);
        bool ok = false;
        uint32_t roff = 0;
        const Bytes out = run(bits.bytes(), c.type | PACKET_COMPRESSED, &ok, &roff);
        ASSERT_TRUE(ok);
        EXPECT_EQ(roff, c.primed);
        EXPECT_EQ(out, Bytes(expected.begin() + long(c.primed), expected.end()));
        EXPECT_EQ(ctx.history_ptr, ctx.history_buf + expected.size());
    }
}

TEST_F(BulkDecoder, EveryLiteralDecodesInBothMppcSchemes) {
    for (int type = 0; type < 2; type++) {
        MsbBits bits;
        Bytes expected;
        for (int v = 0; v < 256; v++) {
            bits.literal(uint8_t(v));
            expected.push_back(uint8_t(v));
        }
        bool ok = false;
        EXPECT_EQ(run(bits.bytes(), type | PACKET_COMPRESSED | PACKET_FLUSHED, &ok), expected) << type;
    }
}

TEST_F(BulkDecoder, AtFrontRestartsThePositionButKeepsTheContent) {
    prime(pattern(1000, 3), PACKET_COMPR_TYPE_64K);
    MsbBits bits;
    bits.literal('x').literal('y').str("11111 000010 0");  // copy "xy" + 'x'
    bool ok = false;
    uint32_t roff = 1;
    EXPECT_EQ(run(bits.bytes(), PACKET_COMPR_TYPE_64K | PACKET_COMPRESSED | PACKET_AT_FRONT, &ok, &roff),
              Bytes({'x', 'y', 'x', 'y', 'x'}));
    EXPECT_EQ(roff, 0u);
    EXPECT_EQ(ctx.history_buf[5], pattern(1000, 3)[5]);
}

// Streams that would read or write outside the history, or past their own bits, fail.
TEST_F(BulkDecoder, HostileMppcStreamsFailInsteadOfLeavingTheHistory) {
    struct Hostile {
        const char* name;
        int type;
        size_t primed;
        const char* bits;
    };
    const Hostile cases[] = {
        {"64K length past the end", 1, 65100, "11111 000001 111111110 000000000"},
        {"8K length with twelve ones", 0, 100, "1111 000001 111111111111 0 0000000000000"},
        {"64K length with fifteen ones", 1, 100, "11111 000001 111111111111111 0 0000000000000000"},
        {"64K copy cut short", 1, 100, "11111 000001 1111111"},
        {"8K long offset cut short", 0, 100, "110 00000000"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        mppc_dec_uninit(&ctx);
        ASSERT_TRUE(mppc_dec_init(&ctx));
        prime(Bytes(c.primed, 9), c.type);
        MsbBits bits;
        bits.str(c.bits);
        bool ok = true;
        run(bits.bytes(), c.type | PACKET_COMPRESSED, &ok);
        EXPECT_FALSE(ok);
    }
    // A literal that would land past the history's end.
    mppc_dec_uninit(&ctx);
    ASSERT_TRUE(mppc_dec_init(&ctx));
    prime(Bytes(65536, 9), PACKET_COMPR_TYPE_64K);
    MsbBits bits;
    bits.literal(1);
    bool ok = true;
    run(bits.bytes(), PACKET_COMPR_TYPE_64K | PACKET_COMPRESSED, &ok);
    EXPECT_FALSE(ok);
}

// After a move to the front, a copy from before the history's start takes the bytes at its end,
// which the earlier PDUs left there; past the end it comes round to the start again.
TEST_F(BulkDecoder, ACopyFromBeforeTheStartWrapsToTheHistorysEnd) {
    struct Wrap {
        const char* name;
        int type;
        const char* bits;  // after the literals 'a', 'b' at the front
        uint32_t offset;
        uint32_t length;
    };
    const Wrap cases[] = {
        {"8K, 6-bit offset", PACKET_COMPR_TYPE_8K, "1111 000101 0", 5, 3},
        {"64K, 16-bit offset", PACKET_COMPR_TYPE_64K, "110 0000000000000000 0", 2368, 3},
        {"64K, run across the end into the new bytes", PACKET_COMPR_TYPE_64K, "11111 000100 11 0 110", 4, 14},
    };
    for (const Wrap& c : cases) {
        SCOPED_TRACE(c.name);
        mppc_dec_uninit(&ctx);
        ASSERT_TRUE(mppc_dec_init(&ctx));
        const Bytes old = pattern(RDP_BULK_HISTORY_SIZE, 7);
        prime(old, c.type);
        MsbBits bits;
        bits.literal('a').literal('b').str(c.bits);
        bool ok = false;
        const Bytes out = run(bits.bytes(), c.type | PACKET_COMPRESSED | PACKET_AT_FRONT, &ok);
        ASSERT_TRUE(ok);
        // The reference: the history as a ring, the new bytes written over its front.
        Bytes ring = old;
        ring[0] = 'a';
        ring[1] = 'b';
        size_t from = 2 + RDP_BULK_HISTORY_SIZE - c.offset;
        Bytes expected{'a', 'b'};
        for (uint32_t i = 0; i < c.length; i++) {
            const uint8_t b = ring[from % RDP_BULK_HISTORY_SIZE];
            ring[2 + i] = b;
            expected.push_back(b);
            from++;
        }
        EXPECT_EQ(out, expected);
    }
}

TEST_F(BulkDecoder, ALengthThatFillsTheHistoryExactlyStillFits) {
    MsbBits bits;
    bits.literal(0x5A).str("11111 000001 111111111111110 111111111111111");  // 65535
    bool ok = false;
    const Bytes out = run(bits.bytes(), PACKET_COMPR_TYPE_64K | PACKET_COMPRESSED | PACKET_FLUSHED, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, Bytes(65536, 0x5A));
    EXPECT_EQ(ctx.history_ptr, ctx.history_buf + 65536);
}

TEST(BulkTables, TheRdp6PrefixCodesArePrefixFreeAndLeaveOnePatternUnused) {
    std::vector<int> owners(1 << 13, -1);
    int filled = 0;
    for (int s = 0; s < rdpbulk::kLecSymbols; s++) {
        const int len = rdpbulk::kLecLength[s];
        ASSERT_GE(len, 5);
        ASSERT_LE(len, 13);
        for (uint32_t high = 0; high < (1u << (13 - len)); high++) {
            int& owner = owners[rdpbulk::kLecCode[s] | (high << len)];
            ASSERT_EQ(owner, -1) << "symbol " << s << " collides with " << owner;
            owner = s;
            filled++;
        }
    }
    EXPECT_EQ(filled, (1 << 13) - 1);
    std::vector<int> lomOwners(1 << 9, -1);
    for (int s = 0; s < rdpbulk::kLomSymbols; s++) {
        const int len = rdpbulk::kLomLength[s];
        for (uint32_t high = 0; high < (1u << (9 - len)); high++) {
            int& owner = lomOwners[rdpbulk::kLomCode[s] | (high << len)];
            ASSERT_EQ(owner, -1) << s;
            owner = s;
        }
    }
    for (int owner : lomOwners) {
        EXPECT_NE(owner, -1);
    }
}

TEST_F(BulkDecoder, Rdp6LiteralsAndTheEndOfStreamDecode) {
    LsbBits bits;
    Bytes expected;
    for (int v = 0; v < 256; v++) {
        bits.lec(v);
        expected.push_back(uint8_t(v));
    }
    bits.end().lec('z');  // after the end nothing is read
    bool ok = false;
    EXPECT_EQ(run(bits.bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok), expected);
    EXPECT_TRUE(ok);
}

TEST_F(BulkDecoder, Rdp6DocumentExamplesDecode) {
    // Copy offset 8 is symbol 263 (code 0x34, 6 bits) with the 2 extra bits 00; offset 11 the
    // same symbol with 11. Length 2 is code 0x1 (4 bits); length 117 is code 0x1df (9 bits)
    // with the 4 extra bits 0011.
    LsbBits bits;
    const Bytes text = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'};
    for (uint8_t c : text) {
        bits.lec(c);
    }
    bits.put(0x34, 6).put(0, 2).put(0x1, 4);
    bits.put(0x34, 6).put(3, 2).put(0x1df, 9).put(3, 4);
    bits.end();
    Bytes expected = withCopy(text, 8, 2);
    expected = withCopy(expected, 11, 117);
    bool ok = false;
    EXPECT_EQ(run(bits.bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok), expected);
}

TEST_F(BulkDecoder, Rdp6EveryCopyOffsetAndLengthClassDecodes) {
    const Bytes history = pattern(60000, 11);
    for (int index = 0; index < 32; index++) {
        // the largest and the smallest offset of each class, with a varying length class
        const uint32_t lo = rdpbulk::kCopyOffsetBase[index] - 1;
        const uint32_t hi = lo + (1u << rdpbulk::kCopyOffsetBits[index]) - 1;
        for (uint32_t offset : {lo, hi}) {
            if (offset == 0 || offset > 60000) {
                continue;
            }
            SCOPED_TRACE(offset);
            for (int li : {index % 28, 27 - index % 28}) {
                const uint32_t length = rdpbulk::kLomBase[li] + ((1u << rdpbulk::kLomBits[li]) - 1);
                mppc_dec_uninit(&ctx);
                ASSERT_TRUE(mppc_dec_init(&ctx));
                const Bytes& primed = history;
                prime(primed, PACKET_COMPR_TYPE_RDP6);
                LsbBits bits;
                bits.copy(offset, length).end();
                bool ok = false;
                const Bytes out = run(bits.bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok);
                ASSERT_TRUE(ok) << "length " << length;
                const Bytes expected = withCopy(primed, offset, length);
                EXPECT_EQ(out, Bytes(expected.begin() + long(primed.size()), expected.end()));
                EXPECT_EQ(ctx.offset_cache[0], offset);
            }
        }
    }
}

TEST_F(BulkDecoder, Rdp6OffsetCacheMovesTheUsedEntryToTheFront) {
    prime(pattern(500, 5), PACKET_COMPR_TYPE_RDP6);
    const uint32_t a = 100;
    const uint32_t b = 40;
    LsbBits bits;
    bits.copy(a, 3).copy(b, 4);
    bits.lec(290).len(5);  // cache entry 1 is A
    bits.lec(289).len(2);  // entry 0 is A again
    bits.end();
    Bytes expected = pattern(500, 5);
    expected = withCopy(expected, a, 3);
    expected = withCopy(expected, b, 4);
    expected = withCopy(expected, a, 5);
    expected = withCopy(expected, a, 2);
    bool ok = false;
    const Bytes out = run(bits.bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, Bytes(expected.begin() + 500, expected.end()));
    EXPECT_EQ(ctx.offset_cache[0], a);
    EXPECT_EQ(ctx.offset_cache[1], b);
    // Flushing empties the cache.
    run(Bytes{1}, PACKET_COMPR_TYPE_RDP6 | PACKET_FLUSHED, &ok);
    EXPECT_EQ(ctx.offset_cache[0], 0);
    EXPECT_EQ(ctx.offset_cache[1], 0);
}

TEST_F(BulkDecoder, Rdp6AtFrontKeepsTheLast32KB) {
    const Bytes history = pattern(50000, 8);
    prime(history, PACKET_COMPR_TYPE_RDP6);
    LsbBits bits;
    bits.lec('q').copy(32768, 3).end();  // reaches the first kept byte
    bool ok = false;
    uint32_t roff = 0;
    const Bytes out = run(bits.bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED | PACKET_AT_FRONT, &ok, &roff);
    ASSERT_TRUE(ok);
    EXPECT_EQ(roff, 32768u);
    EXPECT_EQ(0, std::memcmp(ctx.history_buf, history.data() + 50000 - 32768, 32768));
    Bytes kept(history.begin() + 50000 - 32768, history.end());
    kept.push_back('q');
    const Bytes expected = withCopy(kept, 32768, 3);
    EXPECT_EQ(out, Bytes(expected.begin() + 32768, expected.end()));
    // Before 32 KB were written there is no window to keep.
    mppc_dec_uninit(&ctx);
    ASSERT_TRUE(mppc_dec_init(&ctx));
    prime(pattern(1000, 8), PACKET_COMPR_TYPE_RDP6);
    run(LsbBits().lec('q').end().bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED | PACKET_AT_FRONT, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(BulkDecoder, HostileRdp6StreamsFail) {
    prime(Bytes(100, 3), PACKET_COMPR_TYPE_RDP6);
    bool ok = true;
    // the one 13-bit pattern that starts no code
    std::vector<int> owners(1 << 13, 0);
    for (int s = 0; s < rdpbulk::kLecSymbols; s++) {
        for (uint32_t high = 0; high < (1u << (13 - rdpbulk::kLecLength[s])); high++) {
            owners[rdpbulk::kLecCode[s] | (high << rdpbulk::kLecLength[s])] = 1;
        }
    }
    uint32_t unused = 0;
    while (owners[unused]) {
        unused++;
    }
    run(LsbBits().put(unused, 13).put(0, 8).bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok);
    EXPECT_FALSE(ok) << "unused pattern";
    // A copy from before the start is no fault: it wraps to the history's end (zeros here) and
    // comes round to the start.
    EXPECT_EQ(run(LsbBits().copy(101, 2).end().bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok),
              Bytes({0, 3}));
    EXPECT_TRUE(ok) << "offset before the start";
    prime(Bytes(65400 - 100, 3), PACKET_COMPR_TYPE_RDP6);
    run(LsbBits().copy(10, 200).end().bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok);
    EXPECT_FALSE(ok) << "length past the end";
    // a copy symbol whose extra bits are missing
    run(LsbBits().lec(257 + 30).put(0, 3).bytes(), PACKET_COMPR_TYPE_RDP6 | PACKET_COMPRESSED, &ok);
    EXPECT_FALSE(ok) << "extra bits cut short";
}

// The compressor's output decoded by the decompressor, as a session would see it: packets sent
// uncompressed skip the decompressor.
class BulkRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mppc_dec_init(&dec));
        enc = mppc_enc_new(2);
        ASSERT_NE(enc, nullptr);
    }
    void TearDown() override {
        mppc_dec_uninit(&dec);
        mppc_enc_free(enc);
    }
    // Sends one packet through both ends; returns its flags.
    int send(const Bytes& data) {
        EXPECT_EQ(mppc_compress(enc, data.data(), int(data.size())), 1);
        if (!(enc->flags & PACKET_COMPRESSED)) {
            return enc->flags;
        }
        EXPECT_LT(enc->bytes_in_opb, int(data.size()));
        uint32_t roff = 0;
        uint32_t rlen = 0;
        EXPECT_EQ(decompress_rdp(&dec, enc->outputBuffer, enc->bytes_in_opb, enc->flags, &roff, &rlen), 1);
        EXPECT_EQ(Bytes(dec.history_buf + roff, dec.history_buf + roff + rlen), data);
        return enc->flags;
    }
    rdp_mppc_dec dec{};
    rdp_mppc_enc* enc = nullptr;
};

TEST_F(BulkRoundTrip, TheFirstPacketIsAtFrontAndTextRoundTrips) {
    std::string text;
    for (int i = 0; i < 300; i++) {
        text += "The quick brown fox " + std::to_string(i % 17) + " jumps over the lazy dog. ";
    }
    const Bytes data(text.begin(), text.end());
    const int flags = send(data);
    EXPECT_EQ(flags & (PACKET_COMPRESSED | PACKET_AT_FRONT | PACKET_COMPR_TYPE_MASK),
              PACKET_COMPRESSED | PACKET_AT_FRONT | PACKET_COMPR_TYPE_64K);
    EXPECT_LT(enc->bytes_in_opb, int(data.size()) / 4);
    // A second packet refers back into the first.
    EXPECT_EQ(send(data) & PACKET_AT_FRONT, 0);
}

TEST_F(BulkRoundTrip, ManyPacketsAcrossHistoryWrapsRoundTrip) {
    std::mt19937 rng(42);
    int wraps = 0;
    for (int i = 0; i < 200; i++) {
        const size_t size = 1 + rng() % 4000;
        Bytes data(size);
        // runs, repeats and noise
        for (size_t j = 0; j < size; j++) {
            const uint32_t mode = (j / 64 + uint32_t(i)) % 3;
            data[j] = mode == 0 ? uint8_t(j % 7) : mode == 1 ? uint8_t(0xF0 + j % 5) : uint8_t(rng());
        }
        SCOPED_TRACE(i);
        const int before = enc->historyOffset;
        const int flags = send(data);
        if ((flags & PACKET_AT_FRONT) && before > 0) {
            wraps++;
        }
    }
    EXPECT_GT(wraps, 3);
}

TEST_F(BulkRoundTrip, SizesAtTheEdgesRoundTrip) {
    for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(65536)}) {
        SCOPED_TRACE(size);
        send(Bytes(size, 0x61));
    }
    Bytes big = pattern(30000, 4);
    big.insert(big.end(), big.begin(), big.end());  // 60000 bytes, second half repeats
    big.resize(65536, 0);
    send(big);
}

TEST_F(BulkRoundTrip, AnIncompressiblePacketGoesRawAndFlushesTheNextOne) {
    Bytes distinct;
    for (int i = 0; i < 100; i++) {
        distinct.push_back(uint8_t(0x80 + i));
    }
    EXPECT_EQ(send(distinct), PACKET_COMPR_TYPE_64K);
    const int next = send(Bytes(500, 0x33));
    EXPECT_EQ(next & (PACKET_COMPRESSED | PACKET_AT_FRONT | PACKET_FLUSHED),
              PACKET_COMPRESSED | PACKET_AT_FRONT | PACKET_FLUSHED);
    EXPECT_EQ(send(Bytes(500, 0x34)) & (PACKET_AT_FRONT | PACKET_FLUSHED), 0);
    // Noise the size of the history never overruns the output.
    EXPECT_EQ(send(pattern(65536, 9)), PACKET_COMPR_TYPE_64K);
}

TEST(BulkCompressor, RefusesWhatItCannotCompress) {
    EXPECT_EQ(mppc_enc_new(0), nullptr);
    EXPECT_EQ(mppc_enc_new(3), nullptr);
    mppc_enc_free(nullptr);
    rdp_mppc_enc* small = mppc_enc_new(1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->historySize, 8192);
    const uint8_t byte = 1;
    EXPECT_EQ(mppc_compress(small, &byte, 1), 0);
    mppc_enc_free(small);
    rdp_mppc_enc* enc = mppc_enc_new(2);
    ASSERT_NE(enc, nullptr);
    EXPECT_EQ(mppc_compress(nullptr, &byte, 1), 0);
    EXPECT_EQ(mppc_compress(enc, nullptr, 1), 0);
    EXPECT_EQ(mppc_compress(enc, &byte, 0), 0);
    EXPECT_EQ(mppc_compress(enc, &byte, -1), 0);
    Bytes tooBig(65537, 0);
    EXPECT_EQ(mppc_compress(enc, tooBig.data(), int(tooBig.size())), 0);
    mppc_enc_free(enc);
}

// An instance carries its own pair of bulk contexts from the moment it is built: a zeroed
// decompression history and a 64 KB compressor whose output the history decodes.
TEST(BulkContexts, AnInstanceMakesBothContextsWhenBuilt) {
    rdpInstance first;
    rdpInstance second;
    for (rdpInstance* instance : {&first, &second}) {
        rdp_mppc_dec* dec = instance->bulkDecompressor();
        ASSERT_NE(dec, nullptr);
        ASSERT_NE(dec->history_buf, nullptr);
        EXPECT_EQ(dec->history_ptr, dec->history_buf);
        EXPECT_EQ(dec->history_buf_end, dec->history_buf + RDP_BULK_HISTORY_SIZE - 1);
        EXPECT_EQ(Bytes(dec->history_buf, dec->history_buf + RDP_BULK_HISTORY_SIZE), Bytes(RDP_BULK_HISTORY_SIZE, 0));
        rdp_mppc_enc* enc = instance->bulkCompressor();
        ASSERT_NE(enc, nullptr);
        EXPECT_EQ(enc->protocol_type, 2);
        EXPECT_EQ(enc->historySize, 65536);
    }
    EXPECT_NE(first.bulkDecompressor()->history_buf, second.bulkDecompressor()->history_buf);
    EXPECT_NE(first.bulkCompressor(), second.bulkCompressor());

    const Bytes data(2000, 0x5A);
    rdp_mppc_enc* enc = first.bulkCompressor();
    ASSERT_EQ(mppc_compress(enc, data.data(), int(data.size())), 1);
    EXPECT_EQ(enc->flags & (PACKET_COMPRESSED | PACKET_AT_FRONT | PACKET_COMPR_TYPE_MASK),
              PACKET_COMPRESSED | PACKET_AT_FRONT | PACKET_COMPR_TYPE_64K);
    uint32_t roff = 0;
    uint32_t rlen = 0;
    rdp_mppc_dec* dec = first.bulkDecompressor();
    ASSERT_EQ(decompress_rdp(dec, enc->outputBuffer, enc->bytes_in_opb, enc->flags, &roff, &rlen), 1);
    EXPECT_EQ(Bytes(dec->history_buf + roff, dec->history_buf + roff + rlen), data);
}
