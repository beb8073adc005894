#include "streams/KByteWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes written(const KByteWriter& w) { return Bytes(w.data(), w.data() + w.size()); }

TEST(KByteWriter, WritesEveryWidthInBothOrdersByteForByte) {
    KByteWriter w;
    w.u8(0x01);
    w.u16be(0x0203);
    w.u16le(0x0203);
    w.u32be(0x04050607);
    w.u32le(0x04050607);
    w.u64be(0x08090A0B0C0D0E0Full);
    w.u64le(0x08090A0B0C0D0E0Full);
    w.zeros(2);
    const uint8_t tail[] = {0xEE, 0xFF};
    w.bytes(tail, sizeof tail);
    w.bytes(nullptr, 0);
    EXPECT_TRUE(w.ok());
    const Bytes expected = {0x01, 0x02, 0x03, 0x03, 0x02, 0x04, 0x05, 0x06, 0x07, 0x07, 0x06,
                            0x05, 0x04, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0F,
                            0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x00, 0x00, 0xEE, 0xFF};
    EXPECT_EQ(expected, written(w));
    const Bytes taken = w.takeBytes();
    EXPECT_EQ(expected, taken);
    EXPECT_EQ(0u, w.size());
}

TEST(KByteWriter, WritesFloatsAsTheirBitPatterns) {
    KByteWriter w;
    w.f32be(1.0f);
    w.f32le(1.0f);
    w.f64be(-2.0);
    w.f64le(-2.0);
    const Bytes expected = {0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0xC0, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(expected, written(w));
}

// A length that is known once the body is written goes back into the head.
TEST(KByteWriter, OverwritesFieldsAlreadyWrittenAndRefusesOthers) {
    KByteWriter w;
    w.u8(7);
    w.u8(0);
    w.u16be(0);
    w.u32le(0xAABBCCDD);
    w.u16beAt(2, uint16_t(w.size() - 4));
    w.u8At(1, 0x11);
    w.u16leAt(6, 0x1234);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ((Bytes{7, 0x11, 0x00, 0x04, 0xDD, 0xCC, 0x34, 0x12}), written(w));
    w.u32beAt(5, 1);  // would end past what was written
    EXPECT_FALSE(w.ok());
    KByteWriter far;
    far.zeros(4);
    far.u32leAt(UINT64_MAX - 1, 1);
    EXPECT_FALSE(far.ok());
    EXPECT_EQ(Bytes(4, 0), written(far));
}

// Into a fixed range: what fits is written, a field that would pass the end is not written at
// all, and nothing is written after it, so that the bytes written are always a whole prefix.
TEST(KByteWriter, IntoAFixedRangeAFieldThatDoesNotFitIsNotWritten) {
    struct Case {
        const char* name;
        uint64_t capacity;
        Bytes expected;  // the whole buffer after the writes
        uint64_t size;
        bool ok;
    } cases[] = {
        {"room for all", 6, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x55}, 5, true},
        {"exact", 5, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x55}, 5, true},
        {"the u32 straddles", 4, {0xA1, 0x55, 0x55, 0x55, 0x55, 0x55}, 1, false},
        {"nothing fits", 0, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, 0, false},
    };
    for (const Case& c : cases) {
        uint8_t buffer[6];
        std::memset(buffer, 0x55, sizeof buffer);
        KByteWriter w(buffer, c.capacity);
        w.u8(0xA1);
        w.u32be(0xB2C3D4E5);
        if (!c.ok)
            w.u8(0xE5);  // would fit, but the writes after a failure would not be where they belong
        EXPECT_EQ(c.ok, w.ok()) << c.name;
        EXPECT_EQ(c.expected, Bytes(buffer, buffer + sizeof buffer)) << c.name;
        EXPECT_EQ(c.size, w.size()) << c.name;
        EXPECT_EQ(buffer, w.data()) << c.name;
    }
    uint8_t small[2];
    KByteWriter w(small);
    w.zeros(UINT64_MAX);
    w.bytes(small, UINT64_MAX);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(0u, w.size());
    KByteWriter none(nullptr, 100);
    none.u8(1);
    EXPECT_FALSE(none.ok());
}

// Onto the caller's vector: its bytes stay, the fields follow them, and offsets count from its
// start, so that a length in a head the caller wrote can be set once the body is there.
TEST(KByteWriter, AppendsToTheCallersVectorAndOverwritesFromItsStart) {
    Bytes message = {0xAA, 0x00, 0x00};
    {
        KByteWriter w(message);
        EXPECT_EQ(3u, w.size());
        w.u16le(0x0201);
        w.u32be(0x03040506);
        w.u16leAt(1, uint16_t(w.size()));
        EXPECT_TRUE(w.ok());
        EXPECT_EQ(message.data(), w.data());
        EXPECT_TRUE(w.takeBytes().empty());
        w.u8At(9, 1);  // past the vector's end
        EXPECT_FALSE(w.ok());
        w.u8(0x77);  // nothing after a failure
    }
    EXPECT_EQ((Bytes{0xAA, 0x09, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}), message);
    KByteWriter moved = [&message] {
        KByteWriter w(message);
        return w;
    }();
    moved.u8(0x0B);
    EXPECT_EQ(10u, message.size());
    EXPECT_EQ(0x0B, message.back());
}

}  // namespace
