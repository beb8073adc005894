/*
 * Checks that bit fields enter and leave byte arrays in one agreed order, with fixed behaviour at
 * the edges. The reader tests put a KBitStreamReader over a small vector, move it, and then look
 * at the result, the output variable, and the bytePosition and bitsLeft that make up its position.
 * Checked calls report running out of data as a result, while the unchecked take and window calls
 * yield zeros past the end; both kinds advance the same position. The writer tests compare whole
 * output bytes, then use the growing writer both as input for the reader and as the reference for
 * KBitSpanWriter.
 */
#include "streams/KBitSpanWriter.h"
#include "streams/KBitStreamReader.h"
#include "streams/KBitStreamWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives two lowercase digits per byte, high nibble first, so a byte of 0x0F becomes "0f" and empty
// data gives an empty string. Fed with a writer's output, it shows finished bytes only; bits still
// held back have to be checked through currentByte() and bitsUsed().
std::string hex(KData* data) {
    std::string text;
    static const char digits[] = "0123456789abcdef";
    const uint8_t* bytes = static_cast<const uint8_t*>(data->bytes());
    for (uint64_t i = 0; i < data->length(); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The reader points into the vector's own storage, as the currentBytePointer() check further down
// shows. The vector therefore has to outlive the reader and must not be resized meanwhile; passing
// a temporary would leave the returned reader dangling.
KBitStreamReader readerOver(const std::vector<uint8_t>& bytes) {
    KBitStreamReader reader;
    reader.init(bytes.data(), int32_t(bytes.size()));
    return reader;
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(KBitStreamTest, FieldsAreReadHighBitFirstAndSpanBytesFromTheEarlierByte) {
    // In binary the input is 10110101 00001111. Three bits give 101, or 5; the next seven take the
    // remaining 10101 and then 00 from the second byte, giving 1010100, or 0x54; the last six are
    // 001111, or 0x0F.
    const std::vector<uint8_t> bytes = {0xB5, 0x0F};
    KBitStreamReader reader = readerOver(bytes);
    // The output starts at a value no read here would produce, so the final check can tell an
    // untouched output from one that was written or cleared.
    uint8_t a = 0, b = 0, tail = 0x77;
    uint16_t c = 0;
    EXPECT_EQ(0, reader.readBits8(3, &a));
    EXPECT_EQ(5, a);
    EXPECT_EQ(0, reader.readBits8(7, &b));
    EXPECT_EQ(0x54, b);
    EXPECT_EQ(0, reader.readBits16(6, &c));
    EXPECT_EQ(0x0F, c);
    EXPECT_EQ(KResultInsufficientData, reader.readBits8(1, &tail));
    EXPECT_EQ(0x77, tail);
}

TEST(KBitStreamTest, ReadPastTheEndChangesNeitherReaderNorOutputSoAShorterReadCanFollow) {
    // 0xA7 is 10100111: the first three bits are 5 and the five left are 00111, or 7. The failed
    // reads of 8 and 64 bits in between must not use up any of those five, or the last read would
    // not return 7.
    const std::vector<uint8_t> bytes = {0xA7};
    KBitStreamReader reader = readerOver(bytes);
    uint8_t value = 0;
    ASSERT_EQ(0, reader.readBits8(3, &value));
    EXPECT_EQ(5, value);

    uint8_t untouched = 0xEE;
    EXPECT_EQ(KResultInsufficientData, reader.readBits8(8, &untouched));
    EXPECT_EQ(0xEE, untouched);
    EXPECT_EQ(0, reader.bytePosition);
    EXPECT_EQ(5, reader.bitsLeft);
    uint64_t wide = 0xEE;
    EXPECT_EQ(KResultInsufficientData, reader.readBits64(64, &wide));
    EXPECT_EQ(0xEEu, wide);

    EXPECT_EQ(0, reader.readBits8(5, &value));
    EXPECT_EQ(0x07, value);
    EXPECT_EQ(1, reader.bytePosition);
    EXPECT_EQ(KResultInsufficientData, reader.readBits8(1, &value));
}

TEST(KBitStreamTest, ReadOfNoBitsFailsAndClearsTheOutput) {
    const std::vector<uint8_t> bytes = {0xFF};
    KBitStreamReader reader = readerOver(bytes);
    uint8_t value8 = 0x55;
    uint32_t value32 = 0x55;
    // A width of zero or less is a different failure from running out of data: the result is -1
    // and the output is set to 0, whereas a read past the end leaves the output alone. The
    // position stays put in both cases.
    EXPECT_EQ(-1, reader.readBits8(0, &value8));
    EXPECT_EQ(0, value8);
    EXPECT_EQ(-1, reader.readBits32(-4, &value32));
    EXPECT_EQ(0u, value32);
    EXPECT_EQ(8, reader.bitsLeft);
}

TEST(KBitStreamTest, AFieldWiderThanItsOutputKeepsItsLastBits) {
    const std::vector<uint8_t> bytes = {0xAB, 0xCD, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    KBitStreamReader reader = readerOver(bytes);
    uint8_t narrow = 0;
    // Twelve bits from the start are 0xABC. The output holds eight, so the leading A falls away
    // and 0xBC remains, but the reader still advances by all twelve bits, which is why the next
    // field starts at the D of 0xCD.
    EXPECT_EQ(0, reader.readBits8(12, &narrow));
    EXPECT_EQ(0xBC, narrow);
    uint64_t wide = 0;
    EXPECT_EQ(0, reader.readBits64(68, &wide));  // the remaining 68 bits: D 123456789ABCDEF0
    EXPECT_EQ(0x123456789ABCDEF0ull, wide);
}

TEST(KBitStreamTest, PeekReadsWithoutMoving) {
    const std::vector<uint8_t> bytes = {0x80};
    KBitStreamReader reader = readerOver(bytes);
    uint8_t value = 0;
    EXPECT_EQ(0, reader.peekBits8(1, &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0, reader.readBits8(1, &value));
    EXPECT_EQ(1, value);
    // Only seven bits remain after the one-bit read, so a peek of eight fails just as a read
    // would, and bitsLeft stays at 7.
    EXPECT_EQ(KResultInsufficientData, reader.peekBits8(8, &value));
    EXPECT_EQ(7, reader.bitsLeft);
}

TEST(KBitStreamTest, ReadBytesWorksAtAnyBitOffsetAndKeepsWhatItGotBeforeAFailure) {
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56};
    KBitStreamReader reader = readerOver(bytes);
    uint8_t nibble = 0;
    ASSERT_EQ(0, reader.readBits8(4, &nibble));
    // Reading starts four bits in, so each output byte joins the low nibble of one input byte to
    // the high nibble of the next: 0x12 0x34 0x56 gives 0x23, then 0x45.
    uint8_t out[3] = {0, 0, 0xEE};
    EXPECT_EQ(0, reader.readBytes(out, 2));
    EXPECT_EQ(0x23, out[0]);
    EXPECT_EQ(0x45, out[1]);

    // Calling init again rewinds the reader to the first bit, so the same bytes serve for the
    // failing case.
    reader.init(bytes.data(), 3);
    ASSERT_EQ(0, reader.readBits8(4, &nibble));
    uint8_t longer[3] = {0, 0, 0xEE};
    // After the first nibble 20 bits remain, enough for two bytes and half of a third. The two
    // complete bytes are delivered and the third output byte is untouched, so a caller that sees
    // the failure must not assume the buffer is unchanged.
    EXPECT_EQ(KResultInsufficientData, reader.readBytes(longer, 3));
    EXPECT_EQ(0x23, longer[0]);
    EXPECT_EQ(0x45, longer[1]);
    EXPECT_EQ(0xEE, longer[2]);
}

TEST(KBitStreamTest, SkipBits) {
    struct Case {
        const char* name;
        int32_t skip;
        KResult result;
        int32_t bytePosition;
        int32_t bitsLeft;
    };
    // Over two bytes, from the start.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 8},
        {"within the first byte", 7, 0, 0, 1},
        {"exactly one byte", 8, 0, 1, 8},
        {"across the boundary", 11, 0, 1, 5},
        {"to the very end", 16, -10, 2, 8},
        {"far past the end", 1000, -10, 125, 8},
        {"past int32 positions", INT_MAX, -10, 268435455, 1},
        {"backwards", -1, -5, 0, 8},
    };
    const std::vector<uint8_t> bytes = {0x0F, 0xF0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KBitStreamReader reader = readerOver(bytes);
        EXPECT_EQ(c.result, reader.skipBits(c.skip));
        EXPECT_EQ(c.bytePosition, reader.bytePosition);
        EXPECT_EQ(c.bitsLeft, reader.bitsLeft);
        uint8_t value = 0;
        // After a skip that reached or passed the end, the reader must keep refusing reads,
        // however far out its position lies.
        if (c.result == -10) {
            EXPECT_EQ(KResultInsufficientData, reader.readBits8(1, &value));
        }
    }

    // The same end rule on a single byte: skipping all 8 bits reports insufficient data, while
    // skipping 7 succeeds and leaves the lowest bit, 1, to be read.
    const std::vector<uint8_t> one = {0x01};
    KBitStreamReader reader = readerOver(one);
    EXPECT_EQ(KResultInsufficientData, reader.skipBits(8));
    reader.init(one.data(), 1);
    EXPECT_EQ(0, reader.skipBits(7));
    uint8_t last = 0;
    EXPECT_EQ(0, reader.readBits8(1, &last));
    EXPECT_EQ(1, last);
}

TEST(KBitStreamTest, HugeFieldLengthsFailWithoutOverflow) {
    std::vector<uint8_t> bytes(16, 0xFF);
    KBitStreamReader reader = readerOver(bytes);
    // Setting the field directly puts the reader on the last byte. The end of the field would then
    // be 15 * 8 + INT_MAX, which does not fit in an int32, so a 32-bit sum could wrap to a
    // negative number and pass the bounds check.
    reader.bytePosition = 15;
    uint64_t value = 7;
    EXPECT_EQ(KResultInsufficientData, reader.readBits64(INT_MAX, &value));
    EXPECT_EQ(7u, value);
    EXPECT_EQ(15, reader.bytePosition);
}

TEST(KBitStreamTest, ByteAlignedOperationsIgnoreTheBitOffsetAndRefuseToPassTheEnd) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    KBitStreamReader reader = readerOver(bytes);
    uint8_t bit = 0;
    ASSERT_EQ(0, reader.readBits8(3, &bit));

    uint8_t byte = 0;
    // Three bits of the first byte are already used, yet the aligned read returns that whole byte,
    // 1, and moves on by one byte. The bit offset is neither rounded up nor reset: five bits are
    // still left in the byte.
    EXPECT_EQ(0, reader.readAlignedByte(&byte));
    EXPECT_EQ(1, byte);
    EXPECT_EQ(5, reader.bitsLeftInByte());
    EXPECT_EQ(4, reader.bytesLeft());
    EXPECT_EQ(bytes.data() + 1, reader.currentBytePointer());

    uint8_t buffer[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, reader.peekAlignedBytes(buffer, 2));
    EXPECT_EQ(2, buffer[0]);
    EXPECT_EQ(3, buffer[1]);
    EXPECT_EQ(1, reader.position());
    // Four bytes remain, so a request for five fails as a whole: the position stays at 1 and
    // nothing is consumed. This differs from readBytes, which delivers what it can before failing.
    EXPECT_EQ(KResultInsufficientData, reader.readAlignedBytes(buffer, 5));
    EXPECT_EQ(1, reader.position());
    EXPECT_EQ(KResultInvalidArguments, reader.readAlignedBytes(buffer, -1));
    EXPECT_EQ(KResultInvalidArguments, reader.skipAlignedBytes(-1));
    EXPECT_EQ(0, reader.readAlignedBytes(buffer, 3));
    EXPECT_EQ(4, buffer[2]);
    EXPECT_EQ(KResultInsufficientData, reader.skipAlignedBytes(2));
    EXPECT_EQ(0, reader.skipAlignedBytes(1));
    EXPECT_EQ(0, reader.bytesLeft());
    EXPECT_EQ(KResultInsufficientData, reader.readAlignedByte(&byte));
    // A read of no bytes succeeds even at the end, where a read of one byte has just failed.
    EXPECT_EQ(0, reader.readAlignedBytes(buffer, 0));

    // Skipping 100 bits over five bytes leaves the position beyond the data. bytesLeft() must then
    // answer 0, not a negative count.
    KBitStreamReader past = readerOver(bytes);
    EXPECT_EQ(KResultInsufficientData, past.skipBits(100));
    EXPECT_EQ(0, past.bytesLeft());
    EXPECT_EQ(KResultInsufficientData, past.readAlignedByte(&byte));
}

// ---------------------------------------------------------------------------------------------
// The unchecked reads of entropy decoders

// Both bit orders over the same bytes, from a start offset: the bits taken, the position after,
// and what is left. The input is 12 bytes, so that a window is read both from the middle (eight
// whole bytes ahead) and from near and past the end, where the bytes are gathered one by one.
TEST(KBitStreamTest, UncheckedTakesInBothBitOrders) {
    const std::vector<uint8_t> bytes = {0xB5, 0x0F, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x81, 0x7E};
    struct Case {
        const char* name;
        int32_t start;  // bits dropped first
        int32_t n;
        uint32_t highFirst;
        uint32_t lowFirst;
        int64_t remainingAfter;
    };
    // In the row across a byte boundary, three bits of 0xB5 are dropped first. High bit first, the
    // seven bits are 10101 and 00, or 0x54. Low bit first, the five upper bits 10110 (0x16) form
    // the low end of the result and the two lowest bits of 0x0F go above them: 0x16 + 0x60 = 0x76.
    // Past the end, 0x7E is followed by zeros, giving 0x7E00 or 0x007E.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, 96},
        {"three bits of the first byte", 0, 3, 0x5, 0x5, 93},
        {"across a byte boundary", 3, 7, 0x54, 0x76, 86},
        {"a whole byte at a byte boundary", 8, 8, 0x0F, 0x0F, 80},
        {"32 bits at an odd offset", 5, 32, 0xA1E2468A, 0xB1A0907D, 59},
        {"from the middle, whole bytes ahead", 24, 16, 0x3456, 0x5634, 56},
        {"near the end: the last bytes one by one", 72, 24, 0xF0817E, 0x7E81F0, 0},
        {"past the end reads zeros", 88, 16, 0x7E00, 0x007E, 0},
        {"wholly past the end", 200, 32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KBitStreamReader high = readerOver(bytes);
        high.dropBits(c.start);
        // The position is not held at the end: a drop of 200 bits over 96 reports 200.
        // bitsRemaining(), in contrast, stops at 0.
        EXPECT_EQ(c.start, high.bitPosition());
        EXPECT_EQ(c.highFirst, high.peekBits(c.n));
        EXPECT_EQ(c.start, high.bitPosition());
        EXPECT_EQ(c.highFirst, high.takeBits(c.n));
        EXPECT_EQ(c.start + c.n, high.bitPosition());
        EXPECT_EQ(c.remainingAfter, high.bitsRemaining());

        // A bit at a time gives the same bits.
        KBitStreamReader single = readerOver(bytes);
        single.dropBits(c.start);
        uint32_t bitByBit = 0;
        for (int32_t i = 0; i < c.n; ++i)
            bitByBit = (bitByBit << 1) | single.takeBit();
        EXPECT_EQ(c.highFirst, bitByBit);
        EXPECT_EQ(c.start + c.n, single.bitPosition());

        KBitStreamReader low = readerOver(bytes);
        low.dropBits(c.start);
        EXPECT_EQ(c.lowFirst, low.peekBitsLowFirst(c.n));
        EXPECT_EQ(c.lowFirst, low.takeBitsLowFirst(c.n));
        EXPECT_EQ(c.start + c.n, low.bitPosition());
        EXPECT_EQ(c.remainingAfter, low.bitsRemaining());
    }
}

// The unchecked operations keep the fields the checked ones read, so the two kinds mix.
TEST(KBitStreamTest, UncheckedAndCheckedReadsShareOnePosition) {
    const std::vector<uint8_t> bytes = {0xB5, 0x0F};
    KBitStreamReader reader = readerOver(bytes);
    EXPECT_EQ(5u, reader.takeBits(3));
    EXPECT_EQ(0, reader.bytePosition);
    EXPECT_EQ(5, reader.bitsLeft);
    uint8_t b = 0;
    EXPECT_EQ(0, reader.readBits8(7, &b));
    EXPECT_EQ(0x54, b);
    EXPECT_EQ(1, reader.bytePosition);
    EXPECT_EQ(6, reader.bitsLeft);
    EXPECT_EQ(6, reader.bitsRemaining());
    EXPECT_EQ(0x0Fu, reader.takeBits(6));
    EXPECT_EQ(0, reader.bitsRemaining());
    EXPECT_EQ(KResultInsufficientData, reader.readBits8(1, &b));
}

// The high bits of the window are the next bits whatever the offset; bits past the end are 0.
TEST(KBitStreamTest, WindowsHoldTheNextBitsAtEveryOffset) {
    std::vector<uint8_t> bytes(11);
    // The seed is fixed, so each run checks the same bytes and a failure can be repeated.
    std::mt19937 random(7);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    // The expected bits are computed one at a time, independently of the reader's window loading.
    // For i = 9 this takes byte 1 and shifts by 6, its second-highest bit; the low-first variant
    // below shifts by 1 instead. Indexes past the 88 bits of input give 0.
    auto bitAt = [&](int64_t i) -> uint64_t {
        return i < int64_t(bytes.size()) * 8 ? (bytes[size_t(i / 8)] >> (7 - i % 8)) & 1 : 0;
    };
    auto lowBitAt = [&](int64_t i) -> uint64_t {
        return i < int64_t(bytes.size()) * 8 ? (bytes[size_t(i / 8)] >> (i % 8)) & 1 : 0;
    };
    // Eleven bytes hold 88 bits, so the offsets run from the first bit to eight bits past the end.
    for (int32_t offset = 0; offset <= 96; ++offset) {
        SCOPED_TRACE(offset);
        KBitStreamReader reader = readerOver(bytes);
        reader.dropBits(offset);
        const uint64_t high = reader.peekWindow();
        const uint64_t low = reader.peekWindowLowFirst();
        // Only 57 bits are checked because a 64-bit window loaded from a whole byte can lose up to
        // seven bits to the offset within that byte, and 64 - 7 = 57.
        for (int i = 0; i < 57; ++i) {
            ASSERT_EQ(bitAt(offset + i), (high >> (63 - i)) & 1) << "bit " << i;
            ASSERT_EQ(lowBitAt(offset + i), (low >> i) & 1) << "bit " << i;
        }
    }
}

TEST(KBitStreamTest, AlignToByte) {
    struct Case {
        int32_t start;
        int32_t bytePosition;
    };
    // A position already on a boundary stays where it is (8 bits gives byte 1), and anything else
    // moves up to the next one (9 bits gives byte 2). The last case lies past the two input bytes
    // and still rounds up, to byte 3.
    const Case cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    const std::vector<uint8_t> bytes = {0xFF, 0x00};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        KBitStreamReader reader = readerOver(bytes);
        reader.dropBits(c.start);
        reader.alignToByte();
        EXPECT_EQ(c.bytePosition, reader.bytePosition);
        EXPECT_EQ(8, reader.bitsLeft);
        EXPECT_EQ(int64_t(c.bytePosition) * 8, reader.bitPosition());
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(KBitStreamTest, WriterPacksHighBitFirstAndHoldsBackTheUnfinishedByte) {
    KSmartPtr<KBitStreamWriter> writer = kNew<KBitStreamWriter>();
    EXPECT_STREQ("KBitStreamWriter", writer->className());
    // The bits 101 wait in the current byte, so the output is still empty. The five bits 00001
    // then complete it as 10100001, or a1.
    EXPECT_EQ(0, writer->writeBits8(3, 5));
    EXPECT_EQ(0u, writer->output()->length());
    EXPECT_EQ(3, writer->bitsUsed());
    EXPECT_EQ(0, writer->writeBits8(5, 1));
    EXPECT_EQ("a1", hex(writer->output()));

    // Three ones, ten zeros and three ones make 11100000 00000111, or e0 07, so a run of zeros has
    // to carry on correctly across a byte boundary.
    EXPECT_EQ(0, writer->writeOneBits(3));
    EXPECT_EQ(0, writer->writeZeros(10));
    EXPECT_EQ(0, writer->writeOneBits(3));
    EXPECT_EQ("a1e007", hex(writer->output()));
    EXPECT_EQ(0, writer->writeZeroBits(1));
    EXPECT_EQ(0, writer->writeOneBits(2));
    // The held-back bits sit at the high end of the current byte: 011 is seen as 01100000, or
    // 0x60.
    EXPECT_EQ(0x60, writer->currentByte());

    // Bits above the value's width are zeros; nothing for no bits.
    KSmartPtr<KBitStreamWriter> wide = kNew<KBitStreamWriter>();
    wide->writeBits8(12, 0xFF);
    wide->writeBits8(0, 0xFF);
    wide->writeBits8(-3, 0xFF);
    wide->writeBits64(68, 0xFEDCBA9876543210ull);
    EXPECT_EQ("0ff0fedcba9876543210", hex(wide->output()));
    EXPECT_EQ(0, wide->bitsUsed());

    // One bit, 69 zeros and one bit are 71 bits: eight whole bytes and the seven bits 0000001,
    // seen as 0x02. Appending 0x12 0x34 at that offset shifts each byte across two output bytes,
    // giving 02 24 and leaving 0110100, seen as 0x68.
    KSmartPtr<KBitStreamWriter> zeros = kNew<KBitStreamWriter>();
    zeros->writeOneBits(1);
    zeros->writeZeros(69);
    zeros->writeOneBits(1);
    EXPECT_EQ("8000000000000000", hex(zeros->output()));
    EXPECT_EQ(0x02, zeros->currentByte());
    EXPECT_EQ(7, zeros->bitsUsed());
    EXPECT_EQ(0, zeros->writeBytes(reinterpret_cast<const uint8_t*>("\x12\x34"), 2));
    EXPECT_EQ("80000000000000000224", hex(zeros->output()));
    EXPECT_EQ(0x68, zeros->currentByte());
}

// Every width of every read operation, starting at every bit offset of a byte, written by the
// writer's operation of the same width: the two must agree about bit order at every boundary.
TEST(KBitStreamTest, EveryWidthRoundTripsAtEveryBitOffset) {
    std::mt19937_64 random(1234);
    for (int offset = 0; offset < 8; ++offset) {
        KSmartPtr<KBitStreamWriter> writer = kNew<KBitStreamWriter>();
        writer->writeOneBits(offset);
        std::vector<std::pair<int, uint64_t>> fields;
        for (int round = 0; round < 3; ++round) {
            for (int width = 1; width <= 64; ++width) {
                // Width 64 needs its own case, since shifting a 64-bit value by 64 is undefined.
                // The mask matters because the comparison below expects exactly the bits that fit
                // the field.
                const uint64_t value = random() & (width == 64 ? ~0ull : (1ull << width) - 1);
                fields.emplace_back(width, value);
                if (width <= 8)
                    writer->writeBits8(width, uint8_t(value));
                else if (width <= 16)
                    writer->writeBits16(width, uint16_t(value));
                else if (width <= 32)
                    writer->writeBits32(width, uint32_t(value));
                else
                    writer->writeBits64(width, value);
            }
        }
        // The writer holds back an unfinished byte, so without this padding the last bits would be
        // missing from the output.
        if (writer->bitsUsed() > 0)
            writer->writeZeros(8 - writer->bitsUsed());
        KSmartPtr<KData> data = writer->output();

        KBitStreamReader reader;
        reader.init(static_cast<const uint8_t*>(data->bytes()), int32_t(data->length()));
        ASSERT_EQ(0, reader.skipBits(offset));
        for (size_t i = 0; i < fields.size(); ++i) {
            const int width = fields[i].first;
            const uint64_t expected = fields[i].second;
            SCOPED_TRACE("offset " + std::to_string(offset) + " width " + std::to_string(width));
            uint64_t got = 0;
            if (width <= 8) {
                uint8_t v = 0;
                ASSERT_EQ(0, reader.readBits8(width, &v));
                got = v;
            } else if (width <= 16) {
                uint16_t v = 0;
                ASSERT_EQ(0, reader.readBits16(width, &v));
                got = v;
            } else if (width <= 32) {
                // Every third round through the 64-bit read, so that it sees narrow widths too.
                if (i % 3 == 0) {
                    ASSERT_EQ(0, reader.readBits64(width, &got));
                } else {
                    uint32_t v = 0;
                    ASSERT_EQ(0, reader.readBits32(width, &v));
                    got = v;
                }
            } else {
                ASSERT_EQ(0, reader.readBits64(width, &got));
            }
            EXPECT_EQ(expected, got);
        }
        uint8_t pad = 0;
        // The widths 1 to 64 add up to 2080 bits, and there are three rounds of them. That total
        // is a multiple of 8, so only the offset decides the padding: at offset 3 it is 5 bits.
        // Once these are read, one more bit must fail.
        const int padBits = (8 - (offset + 3 * 2080) % 8) % 8;
        if (padBits > 0) {
            EXPECT_EQ(0, reader.readBits8(padBits, &pad));
        }
        EXPECT_EQ(KResultInsufficientData, reader.readBits8(1, &pad));
    }
}

}  // namespace

// The fixed-capacity writer packs exactly as the growing one does, whatever the widths and
// offsets, and a field that does not fit leaves what came before it and marks the writer full.
TEST(KBitStreamTest, ASpanWriterPacksAsTheGrowingWriterAndStopsAtItsCapacity) {
    std::mt19937_64 random(99);
    KSmartPtr<KBitStreamWriter> growing = kNew<KBitStreamWriter>();
    // The buffer is filled with a marker byte so that a write past the output shows up. Each round
    // adds at most 32 + 39 bits, so 200 rounds need at most 1775 bytes; the writer cannot fill up
    // here, and span[written] stays in range.
    std::vector<uint8_t> span(4096, 0xAA);
    KBitSpanWriter writer(span.data(), span.size());
    for (int round = 0; round < 200; ++round) {
        const int width = int(random() % 33);
        // The value is deliberately not masked to the width, so both writers must drop its upper
        // bits in the same way. Note that put takes the value first and writeBits32 the width
        // first.
        const uint32_t value = uint32_t(random());
        growing->writeBits32(width, value);
        writer.put(value, width);
        const uint64_t ones = random() % 40;
        growing->writeOneBits(int32_t(ones));
        writer.ones(ones);
    }
    if (growing->bitsUsed() > 0)
        growing->writeZeros(8 - growing->bitsUsed());
    // finish() counts a partly filled last byte as a whole one, whereas the growing writer had to
    // be padded by hand above to give the same length.
    const uint64_t written = writer.finish();
    ASSERT_FALSE(writer.full());
    ASSERT_EQ(written, growing->output()->length());
    EXPECT_EQ(0, std::memcmp(span.data(), growing->output()->bytes(), written));
    EXPECT_EQ(span[written], 0xAA) << "a byte past the output was written";

    struct Case {
        const char* name;
        uint64_t capacity;
        int bits;
        bool full;
        uint64_t size;
    } cases[] = {
        {"exactly the capacity", 2, 16, false, 2},
        {"a partial last byte that fits", 2, 13, false, 2},
        {"one bit past", 2, 17, true, 2},
        {"no buffer", 0, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t bytes[4] = {0x55, 0x55, 0x55, 0x55};
        KBitSpanWriter bounded(c.capacity ? bytes : nullptr, c.capacity);
        // Thirteen bits round up to two bytes and fit. Seventeen do not, so the writer reports
        // full and keeps the two bytes that did fit. With no capacity the writer is given a null
        // buffer, which it must not touch.
        bounded.ones(uint64_t(c.bits));
        EXPECT_EQ(bounded.finish(), c.size);
        EXPECT_EQ(bounded.full(), c.full);
        EXPECT_EQ(bytes[2], 0x55) << "wrote past its capacity";
    }
    // The unused low bits of a partly filled last byte are zeros.
    uint8_t last[1] = {0xFF};
    KBitSpanWriter three(last, 1);
    three.put(5, 3);
    EXPECT_EQ(three.finish(), 1u);
    EXPECT_EQ(last[0], 0xA0);
}
