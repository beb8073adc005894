#include "RDPBitStream.h"

#include <gtest/gtest.h>

TEST(RDPBitStream, ReadsMostSignificantBitFirstAndZerosPastTheCapacity) {
    const uint8_t bytes[] = {0xA5, 0x3C, 0xFF, 0x01, 0x80, 0x7E};
    wBitStream bs{};
    bitstream_attach(&bs, bytes, 5);  // the sixth byte is outside
    EXPECT_EQ(bs.length, 40u);
    EXPECT_EQ(bs.accumulator(), 0xA53CFF01u);
    struct Read {
        uint32_t bits;
        uint32_t value;
    };
    const Read reads[] = {
        {1, 1}, {3, 0x2}, {4, 0x5}, {12, 0x3CF}, {5, 0x1E}, {7, 0x01}, {8, 0x80}, {31, 0}, {31, 0},
    };
    uint32_t position = 0;
    for (const Read& r : reads) {
        SCOPED_TRACE(position);
        EXPECT_EQ(bitstream_read(&bs, r.bits), r.value);
        position += r.bits;
        EXPECT_EQ(bs.position(), position);
    }
    EXPECT_EQ(bitstream_get_remaining_length(&bs), 0u);
    // Moving the position by hand and reading through the accumulator.
    bitstream_attach(&bs, bytes, 5);
    bitstream_shift(&bs, 33);
    EXPECT_EQ(bs.accumulator() >> 25, 0u);  // bits 33-39 of 0x80, then zeros
    EXPECT_EQ(bitstream_get_remaining_length(&bs), 7u);
    bitstream_attach(&bs, bytes, 5);
    bitstream_shift(&bs, 32);
    EXPECT_EQ(bs.accumulator(), 0x80000000u);
}

TEST(RDPBitStream, KeepsItsPositionInsideThirtyTwoBitsAndReadsNoMemoryItWasNotGiven) {
    wBitStream bs{};
    // A null buffer reads as zeros over its whole length.
    bitstream_attach(&bs, nullptr, 8);
    EXPECT_EQ(bs.length, 64u);
    EXPECT_EQ(bitstream_read(&bs, 31), 0u);
    EXPECT_EQ(bs.accumulator(), 0u);
    EXPECT_EQ(bitstream_get_remaining_length(&bs), 33u);

    // A length past 32 bits stops at UINT32_MAX, and so does the position however far it moves.
    const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bitstream_attach(&bs, bytes, 0x40000000u);  // only the first five bytes may be read
    EXPECT_EQ(bs.length, UINT32_MAX);
    bitstream_shift(&bs, UINT32_MAX - 1);
    bitstream_shift(&bs, 100);
    EXPECT_EQ(bs.position(), UINT32_MAX);
    EXPECT_EQ(bitstream_get_remaining_length(&bs), 0u);

    // More than 31 bits read as 31; none read as 0 without moving.
    bitstream_attach(&bs, bytes, 5);
    EXPECT_EQ(bitstream_read(&bs, 0), 0u);
    EXPECT_EQ(bs.position(), 0u);
    EXPECT_EQ(bitstream_read(&bs, 40), 0x7FFFFFFFu);
    EXPECT_EQ(bs.position(), 31u);
    EXPECT_EQ(bitstream_read(&bs, 1), 1u);
    EXPECT_EQ(bitstream_read(&bs, 9), 0x1FEu);  // the last eight bits of the buffer, then a zero
}
