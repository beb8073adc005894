#include "streams/KByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                          0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0xF0};

TEST(KByteReader, ReadsEveryWidthInBothOrdersAtAnOffset) {
    struct Case {
        const char* name;
        uint64_t (*read)(const KByteReader&, uint64_t);
        uint64_t offset;
        uint64_t expected;
    } cases[] = {
        {"u8", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u8At(at); }, 15, 0xF0},
        {"u16be", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u16beAt(at); }, 1, 0x0203},
        {"u16le", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u16leAt(at); }, 1, 0x0302},
        {"u32be", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u32beAt(at); }, 12, 0x0D0E0FF0},
        {"u32le", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u32leAt(at); }, 12, 0xF00F0E0D},
        {"u64be", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u64beAt(at); }, 8,
         0x090A0B0C0D0E0FF0ull},
        {"u64le", [](const KByteReader& in, uint64_t at) -> uint64_t { return in.u64leAt(at); }, 8,
         0xF00F0E0D0C0B0A09ull},
        {"s16be", [](const KByteReader& in, uint64_t at) -> uint64_t { return uint64_t(in.s16beAt(at)); }, 14,
         uint64_t(int64_t(int16_t(0x0FF0)))},
        {"s16le", [](const KByteReader& in, uint64_t at) -> uint64_t { return uint64_t(in.s16leAt(at)); }, 14,
         uint64_t(int64_t(int16_t(0xF00F)))},
        {"s32be", [](const KByteReader& in, uint64_t at) -> uint64_t { return uint64_t(in.s32beAt(at)); }, 12,
         uint64_t(int64_t(int32_t(0x0D0E0FF0)))},
        {"s32le", [](const KByteReader& in, uint64_t at) -> uint64_t { return uint64_t(in.s32leAt(at)); }, 12,
         uint64_t(int64_t(int32_t(0xF00F0E0Du)))},
    };
    for (const Case& c : cases) {
        const KByteReader in(kBytes);
        EXPECT_EQ(c.expected, c.read(in, c.offset)) << c.name;
        EXPECT_TRUE(in.ok()) << c.name;
        EXPECT_EQ(0u, in.position()) << c.name;
    }
}

// The width comes from the data (an H.264 length prefix, a property list's integers): 1 to 8
// bytes read; 0, 9 or a field past the end read 0 and fail.
TEST(KByteReader, ReadsABigEndianFieldOfTheWidthTheDataGives) {
    struct Case {
        uint64_t offset;
        unsigned width;
        uint64_t expected;
        bool ok;
    } cases[] = {
        {15, 1, 0xF0, true},
        {0, 3, 0x010203, true},
        {12, 4, 0x0D0E0FF0, true},
        {8, 8, 0x090A0B0C0D0E0FF0ull, true},
        {13, 3, 0x0E0FF0, true},
        {14, 3, 0, false},
        {0, 0, 0, false},
        {0, 9, 0, false},
        {~uint64_t(0), 2, 0, false},
    };
    for (const Case& c : cases) {
        const KByteReader in(kBytes);
        EXPECT_EQ(c.expected, in.ubeAt(c.offset, c.width)) << c.offset << " " << c.width;
        EXPECT_EQ(c.ok, in.ok()) << c.offset << " " << c.width;
        EXPECT_EQ(0u, in.position());
    }
}

TEST(KByteReader, ReadsFieldsInSequenceAndMixesTheOrders) {
    KByteReader in(kBytes);
    EXPECT_EQ(0x01u, in.u8());
    EXPECT_EQ(0x0203u, in.u16be());
    EXPECT_EQ(0x0504u, in.u16le());
    EXPECT_EQ(0x06070809u, in.u32be());
    EXPECT_EQ(7u, in.remaining());
    in.skip(3);
    EXPECT_EQ(0xF00F0E0Du, in.u32le());
    EXPECT_EQ(0u, in.remaining());
    EXPECT_TRUE(in.ok());

    KByteReader colour(kBytes);
    EXPECT_EQ(0x030201u, colour.u24le());
    EXPECT_EQ(3u, colour.position());
    const uint8_t two[] = {0xAA, 0xBB};
    KByteReader shortColour(two);
    EXPECT_EQ(0u, shortColour.u24le());
    EXPECT_FALSE(shortColour.ok());

    KByteReader wide(kBytes);
    EXPECT_EQ(0x0102030405060708ull, wide.u64be());
    EXPECT_EQ(0xF00F0E0D0C0B0A09ull, wide.u64le());
    EXPECT_TRUE(wide.ok());

    const uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0xFFFFFFFFu, KByteReader(ones).u32be());
    EXPECT_EQ(-1, KByteReader(ones).s32le());
    EXPECT_EQ(-1, KByteReader(ones).s8());

    double value = -2.5, back = 0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t big[8], little[8];
    for (int i = 0; i < 8; ++i) {
        big[i] = uint8_t(bits >> (56 - 8 * i));
        little[i] = uint8_t(bits >> (8 * i));
    }
    back = KByteReader(big).f64beAt(0);
    EXPECT_EQ(value, back);
    back = KByteReader(little).f64leAt(0);
    EXPECT_EQ(value, back);

    // 1.5f is 0x3FC00000; a float that does not fit reads 0 and fails, as any field.
    const uint8_t floats[] = {0x3F, 0xC0, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x00};
    KByteReader f(floats);
    EXPECT_EQ(1.5f, f.f32be());
    EXPECT_EQ(1.5f, f.f32le());
    EXPECT_EQ(1.5f, f.f32beAt(0));
    EXPECT_EQ(1.5f, f.f32leAt(4));
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(0.0f, f.f32le());
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(0.0f, KByteReader(floats).f32leAt(6));
}

// A field that straddles or passes the end reads 0, fails the reader for good, and leaves the
// sequence at the end; the fields before it were read as they are.
TEST(KByteReader, AFieldThatDoesNotWhollyFitReadsZeroAndTheFailureSticks) {
    struct Case {
        const char* name;
        uint64_t length;
        int reads;  // 16-bit reads before the check
        bool ok;
    } cases[] = {
        {"exact", 4, 2, true}, {"one byte short", 3, 2, false}, {"empty", 0, 1, false}, {"one byte", 1, 1, false}};
    const uint8_t bytes[] = {0xAA, 0xBB, 0xCC, 0xDD};
    for (const Case& c : cases) {
        KByteReader in(bytes, c.length);
        uint32_t last = 0xFFFF;
        for (int i = 0; i < c.reads; ++i)
            last = in.u16be();
        EXPECT_EQ(c.ok, in.ok()) << c.name;
        EXPECT_EQ(0u, in.remaining()) << c.name;
        if (!c.ok) {
            EXPECT_EQ(0u, last) << c.name;
        }
    }

    KByteReader in(bytes);
    EXPECT_EQ(0u, in.u32beAt(1));
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(0xAABBu, in.u16be());  // still reads what lies inside
    EXPECT_FALSE(in.ok());

    KByteReader straddle(bytes);
    EXPECT_EQ(0xAABBCCu, uint32_t(straddle.u8()) << 16 | straddle.u16be());
    EXPECT_EQ(0u, straddle.u16le());  // one byte left
    EXPECT_FALSE(straddle.ok());
    EXPECT_EQ(4u, straddle.position());
    EXPECT_EQ(0u, straddle.u8());  // nothing is read after the failure moved to the end

    KByteReader none(nullptr, 100);
    EXPECT_EQ(0u, none.length());
    EXPECT_EQ(0u, none.u8());
    EXPECT_FALSE(none.ok());
}

// Offsets and counts near 2^64 must not wrap into a small sum that passes the check.
TEST(KByteReader, HugeOffsetsAndCountsFailWithoutOverflow) {
    const uint64_t huge[] = {UINT64_MAX, UINT64_MAX - 1, UINT64_MAX - 3, UINT64_MAX - 7, uint64_t(1) << 63, 17};
    for (uint64_t offset : huge) {
        const KByteReader in(kBytes);
        EXPECT_EQ(0u, in.u8At(offset)) << offset;
        EXPECT_EQ(0u, in.u16leAt(offset)) << offset;
        EXPECT_EQ(0u, in.u32beAt(offset)) << offset;
        EXPECT_EQ(0u, in.u64leAt(offset)) << offset;
        EXPECT_EQ(nullptr, in.bytesAt(offset, 1)) << offset;
        EXPECT_EQ(nullptr, in.bytesAt(1, offset)) << offset;
        EXPECT_FALSE(in.ok()) << offset;
    }
    for (uint64_t count : huge) {
        KByteReader in(kBytes);
        in.u8();
        in.skip(count);
        EXPECT_FALSE(in.ok()) << count;
        EXPECT_EQ(0u, in.remaining()) << count;
        KByteReader taker(kBytes);
        taker.u8();
        EXPECT_EQ(nullptr, taker.bytes(count)) << count;
        EXPECT_FALSE(taker.ok()) << count;
    }
    // A field that ends exactly at the end fits, one past it does not.
    const KByteReader in(kBytes);
    EXPECT_EQ(0x0FF0u, in.u16beAt(14));
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(0u, in.u16beAt(15));
    EXPECT_FALSE(in.ok());
}

TEST(KByteReader, ReadsByteRangesInPlaceOrByCopy) {
    KByteReader in(kBytes);
    const uint8_t* head = in.bytes(3);
    ASSERT_EQ(kBytes, head);
    EXPECT_EQ(3u, in.position());
    uint8_t copy[4] = {};
    EXPECT_TRUE(in.read(copy, sizeof copy));
    EXPECT_EQ(0, std::memcmp(copy, kBytes + 3, 4));
    EXPECT_EQ(kBytes + 15, in.bytesAt(15, 1));
    EXPECT_NE(nullptr, in.bytesAt(16, 0));  // an empty range at the end is inside
    EXPECT_TRUE(in.ok());

    uint8_t tooMany[16];
    std::memset(tooMany, 0x55, sizeof tooMany);
    EXPECT_FALSE(in.read(tooMany, sizeof tooMany));
    for (uint8_t b : tooMany)
        EXPECT_EQ(0, b);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(0u, in.remaining());
}

// The pixel loads of the decoders: each width in both orders, the template and the run-time form
// alike, with nothing read before or after the field's own bytes (the probe's other bytes are
// poison, so a wider or shifted load would show).
TEST(KByteReader, UncheckedFieldsReadJustTheirBytesInEitherOrder) {
    const uint8_t probe[] = {0xEE, 0x11, 0x22, 0x33, 0x44, 0xEE};
    const uint8_t* field = probe + 1;
    struct Case {
        unsigned size;
        bool bigEndian;
        uint32_t expected;
        uint32_t templated;
    } cases[] = {
        {1, false, 0x11, KByteReader::uncheckedField<1, false>(field)},
        {1, true, 0x11, KByteReader::uncheckedField<1, true>(field)},
        {2, false, 0x2211, KByteReader::uncheckedField<2, false>(field)},
        {2, true, 0x1122, KByteReader::uncheckedField<2, true>(field)},
        {3, false, 0x332211, KByteReader::uncheckedField<3, false>(field)},
        {3, true, 0x112233, KByteReader::uncheckedField<3, true>(field)},
        {4, false, 0x44332211, KByteReader::uncheckedField<4, false>(field)},
        {4, true, 0x11223344, KByteReader::uncheckedField<4, true>(field)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.templated) << c.size << (c.bigEndian ? " be" : " le");
        EXPECT_EQ(c.expected, KByteReader::uncheckedField(field, c.size, c.bigEndian))
            << c.size << (c.bigEndian ? " be" : " le");
    }
    // A width a pixel format does not give reads one byte, as a depth the decoders take as bytes.
    EXPECT_EQ(0x11u, KByteReader::uncheckedField(field, 0, true));
    EXPECT_EQ(0x11u, KByteReader::uncheckedField(field, 5, false));
}

}  // namespace
