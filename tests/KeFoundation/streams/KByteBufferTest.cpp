/*
 * Checks the zig-zag varint format and the two classes that carry it: KReadByteBuffer, a cursor
 * over existing bytes, and KWriteByteBuffer, which appends. Most varint tests encode with a write
 * buffer or list the bytes by hand, then read through a cursor and compare the result, the value
 * and the position. The write buffer tests follow the bytes from inline storage into the storage
 * used after a spill, or straight into a given stream. FailingOutputStream plays that stream, so
 * that the failure comes at a known write.
 */
#include "core/KData.h"
#include "streams/KDataOutputStream.h"
#include "streams/KReadByteBuffer.h"
#include "streams/KWriteByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes are copied out because the buffer, and the inline storage they may lie in, ends with
// this function. EXPECT is used since the ASSERT macros only compile in functions returning void.
std::vector<uint8_t> encode(int64_t value) {
    KWriteByteBuffer buffer;
    EXPECT_EQ(buffer.writeSignedVarint(value), KResultOK);
    return std::vector<uint8_t>(buffer.bytes(), buffer.bytes() + buffer.length());
}

KReadByteBuffer cursorOver(const std::vector<uint8_t>& bytes) { return KReadByteBuffer{bytes.data(), bytes.size(), 0}; }

// An output stream that takes a fixed number of writes and then fails.
K_CLASS_STATICS(FailingOutputStream);
class FailingOutputStream : public KInherits<KOutputStream, FailingOutputStream_statics::typeNameVal> {
public:
    explicit FailingOutputStream(int acceptedWrites) : m_accepted(acceptedWrites) {}
    KResult write(const void* bytes, uint64_t length) override {
        // The count stays at 0 once it gets there, so every later write fails as well, and a
        // refused write adds nothing to received.
        if (m_accepted == 0)
            return KResultBrokenPipe;
        --m_accepted;
        received.append(static_cast<const char*>(bytes), length);
        return KResultOK;
    }
    std::string received;

private:
    int m_accepted;
};

// ---------------------------------------------------------------------------------------------
// Varints

TEST(KVarint, EncodesTheWireExamples) {
    struct Row {
        int64_t value;
        std::vector<uint8_t> bytes;
    };
    // Zig-zag maps 0, -1, 1 to 0, 1, 2, so small values of either sign stay short. Each byte
    // carries seven bits, lowest group first, with the high bit set when more follow: 300 becomes
    // 600, whose low group 0x58 is stored as 0xD8 and whose rest is 0x04. The int64 extremes need
    // ten bytes: nine hold 63 bits and the tenth a single one.
    const Row rows[] = {
        {0, {0x00}},
        {-1, {0x01}},
        {1, {0x02}},
        {63, {0x7E}},
        {-64, {0x7F}},
        {64, {0x80, 0x01}},
        {300, {0xD8, 0x04}},
        {INT64_MAX, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {INT64_MIN, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(encode(row.value), row.bytes);
    }
}

TEST(KVarint, RoundTripsEveryLengthAtItsBoundaries) {
    // For each length n from 1 to 10, the values whose zig-zag form is the smallest and the
    // largest of n groups, of both signs.
    for (int n = 1; n <= 10; ++n) {
        // Length n covers zig-zag values from 2^(7(n-1)) to 2^(7n) - 1; for n = 2 that is 128 to
        // 16383. One byte also has to cover 0, and ten bytes would need a shift by 70, so both
        // ends have a special case.
        const uint64_t smallestU = n == 1 ? 0 : uint64_t(1) << (7 * (n - 1));
        const uint64_t largestU = n == 10 ? UINT64_MAX : (uint64_t(1) << (7 * n)) - 1;
        for (uint64_t u : {smallestU, smallestU + 1, largestU - 1, largestU}) {
            // Undoes the zig-zag step without a branch. For u = 3 the half is 1 and the low bit
            // makes the mask all ones, giving -2; for u = 4 the mask is 0 and the result is 2.
            const int64_t value = int64_t((u >> 1) ^ (0 - (u & 1)));
            SCOPED_TRACE(testing::Message() << "length " << n << " value " << value);
            const std::vector<uint8_t> bytes = encode(value);
            ASSERT_EQ(bytes.size(), size_t(n));
            EXPECT_EQ(varintLength(bytes.data(), bytes.size()), n);
            KReadByteBuffer cursor = cursorOver(bytes);
            int64_t back = 0;
            ASSERT_EQ(KReadByteBuffer::readSignedVarint(&cursor, &back), KResultOK);
            EXPECT_EQ(back, value);
            EXPECT_EQ(cursor.position, uint64_t(n));
        }
    }
}

TEST(KVarint, ReadsConsecutiveValuesAndSkipsWithANullValue) {
    KWriteByteBuffer buffer;
    for (int64_t v : {5, -300, 1 << 20})
        ASSERT_EQ(buffer.writeSignedVarint(v), KResultOK);
    KReadByteBuffer cursor{buffer.bytes(), buffer.length(), 0};
    int64_t v = 0;
    // A null output still consumes the varint, so the next read yields -300, the second value.
    ASSERT_EQ(KReadByteBuffer::readSignedVarint(&cursor, nullptr), KResultOK);
    ASSERT_EQ(KReadByteBuffer::readSignedVarint(&cursor, &v), KResultOK);
    EXPECT_EQ(v, -300);
    ASSERT_EQ(KReadByteBuffer::readSignedVarint(&cursor, &v), KResultOK);
    EXPECT_EQ(v, 1 << 20);
    EXPECT_EQ(cursor.position, cursor.length);
    EXPECT_EQ(KReadByteBuffer::readSignedVarint(&cursor, &v), KResultInsufficientData);
}

TEST(KVarint, RefusesIncompleteAndOverlongInputWithoutMovingTheCursor) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t start;
        KResult result;
    };
    // Ten bytes is the limit, so needing an eleventh is an overflow whether or not that byte ends
    // the number. Nine continuation bytes are merely incomplete, because a valid tenth could still
    // follow.
    const std::vector<uint8_t> eleven(11, 0x80);
    std::vector<uint8_t> elevenTerminated(10, 0x80);
    elevenTerminated.push_back(0x00);
    // Nine bytes supply bits 0 to 62, so the tenth may only add bit 63. Its payload of 2 would be
    // bit 64 and must be refused, also when the continuation bit is set, as in 0x82.
    std::vector<uint8_t> tenthTooLarge(9, 0xFF);
    tenthTooLarge.push_back(0x02);
    std::vector<uint8_t> tenthTooLargeLonger(tenthTooLarge);
    tenthTooLargeLonger.back() = 0x82;
    tenthTooLargeLonger.push_back(0x00);
    const Row rows[] = {
        {"empty", {}, 0, KResultInsufficientData},
        {"position at the end", {0x02}, 1, KResultInsufficientData},
        {"only continuation bytes", {0x80, 0x80, 0x80}, 0, KResultInsufficientData},
        {"cut after the first byte", {0x02, 0x80}, 1, KResultInsufficientData},
        {"nine continuation bytes, then nothing", std::vector<uint8_t>(9, 0x80), 0, KResultInsufficientData},
        {"eleven bytes, unterminated", eleven, 0, KResultOverflow},
        {"eleven bytes, terminated", elevenTerminated, 0, KResultOverflow},
        {"tenth byte beyond bit 63", tenthTooLarge, 0, KResultOverflow},
        {"tenth byte beyond bit 63, continued", tenthTooLargeLonger, 0, KResultOverflow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KReadByteBuffer cursor{row.bytes.data(), row.bytes.size(), row.start};
        int64_t v = 12345;
        EXPECT_EQ(KReadByteBuffer::readSignedVarint(&cursor, &v), row.result);
        // After a refusal the cursor is back where it started, even at a nonzero start, so a
        // caller can retry once more bytes have arrived.
        EXPECT_EQ(cursor.position, row.start);
        EXPECT_EQ(v, 12345);
    }
}

TEST(KVarint, AcceptsAPaddedEncodingWithinTenBytes) {
    // Ten bytes are allowed even when fewer would do; only bits beyond the 64th are refused.
    const std::vector<uint8_t> bytes = {0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00};
    KReadByteBuffer cursor = cursorOver(bytes);
    int64_t v = 0;
    ASSERT_EQ(KReadByteBuffer::readSignedVarint(&cursor, &v), KResultOK);
    // The first byte carries 2 and the others add zeros; undoing the zig-zag turns 2 into 1.
    EXPECT_EQ(v, 1);
    EXPECT_EQ(cursor.position, 10u);
}

TEST(KVarint, TypedReadersCheckTheRangeAndConsumeTheVarint) {
    struct Row {
        const char* name;
        int64_t encoded;
        KResult uint32Result;
        KResult nonNegativeResult;
    };
    const Row rows[] = {
        {"zero", 0, KResultOK, KResultOK},
        {"largest uint32", 4294967295LL, KResultOK, KResultOK},
        {"one past uint32", 4294967296LL, KResultOverflow, KResultOK},
        {"minus one", -1, KResultOverflow, KResultOverflow},
        {"smallest int64", INT64_MIN, KResultOverflow, KResultOverflow},
        {"largest int64", INT64_MAX, KResultOverflow, KResultOK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> bytes = encode(row.encoded);

        KReadByteBuffer cursor = cursorOver(bytes);
        uint32_t u = 7;
        // A value out of range is still a well-formed varint, so the cursor moves past it while
        // the output keeps its 7. Malformed input, in contrast, leaves the cursor in place.
        // Callers can therefore skip a bad value and go on.
        EXPECT_EQ(KReadByteBuffer::readVarintUInt32(&cursor, &u), row.uint32Result);
        EXPECT_EQ(cursor.position, bytes.size());
        EXPECT_EQ(u, row.uint32Result == KResultOK ? uint32_t(row.encoded) : 7u);

        cursor = cursorOver(bytes);
        int64_t n = 7;
        EXPECT_EQ(KReadByteBuffer::readVarintNonNegative(&cursor, &n), row.nonNegativeResult);
        EXPECT_EQ(cursor.position, bytes.size());
        EXPECT_EQ(n, row.nonNegativeResult == KResultOK ? row.encoded : 7);

        cursor = cursorOver(bytes);
        EXPECT_EQ(KReadByteBuffer::readVarintInt64(&cursor, &n), KResultOK);
        EXPECT_EQ(n, row.encoded);
    }
}

TEST(KVarint, LengthOfTheLeadingVarint) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        int64_t length;
    };
    // Only the leading varint counts, and bytes after it are ignored. The result is -1 when no
    // terminating byte is found. There is no ten-byte limit here: twelve bytes give 12, though
    // reading such a number fails with an overflow.
    const Row rows[] = {
        {"empty", {}, -1},
        {"one byte", {0x05, 0x80}, 1},
        {"two bytes", {0x80, 0x01, 0x80}, 2},
        {"unterminated", {0x80, 0x80}, -1},
        {"long", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(varintLength(row.bytes.data(), row.bytes.size()), row.length);
    }
}

// ---------------------------------------------------------------------------------------------
// KWriteByteBuffer

TEST(KWriteByteBuffer, StaysInlineUpToItsArrayAndSpillsEverythingOnce) {
    KWriteByteBuffer buffer;
    std::string expected;
    for (int i = 0; i < 2048; ++i)
        expected.push_back(char(i * 7));
    // The two writes add up to exactly 2048 bytes, which must still fit inline. The single byte
    // after them forces the spill.
    ASSERT_EQ(buffer.writeBytes(expected.data(), 2000), KResultOK);
    ASSERT_EQ(buffer.writeBytes(expected.data() + 2000, 48), KResultOK);
    const uint8_t* inlineBytes = buffer.bytes();
    EXPECT_EQ(buffer.length(), 2048u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes()), buffer.length()), expected);

    ASSERT_EQ(buffer.writeBytes("x", 1), KResultOK);
    expected.push_back('x');
    // A changed address shows that the content moved, so a pointer obtained from bytes() must not
    // be kept across a later write.
    EXPECT_NE(buffer.bytes(), inlineBytes);
    EXPECT_EQ(buffer.length(), 2049u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes()), buffer.length()), expected);

    ASSERT_EQ(buffer.writeSignedVarint(64), KResultOK);
    expected += "\x80\x01";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes()), buffer.length()), expected);
    EXPECT_EQ(buffer.bytesWritten(), expected.size());
}

TEST(KWriteByteBuffer, NullBytesAppendZeros) {
    struct Row {
        const char* name;
        uint64_t before;  // bytes written first
        uint64_t zeros;
    };
    // Null stands for zeros rather than an error. The second row starts inline at 2040 and ends at
    // 2060, past the 2048 inline bytes, so its zeros must join up correctly across the move. The
    // last row shows that null with length 0 adds nothing.
    const Row rows[] = {
        {"inline", 2, 3},
        {"crossing the spill", 2040, 20},
        {"spilled, more than one piece", 3000, 1000},
        {"none", 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KWriteByteBuffer buffer;
        std::string first(row.before, 'a');
        ASSERT_EQ(buffer.writeBytes(first.data(), first.size()), KResultOK);
        ASSERT_EQ(buffer.writeBytes(nullptr, row.zeros), KResultOK);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes()), buffer.length()),
                  first + std::string(row.zeros, '\0'));
    }
}

TEST(KWriteByteBuffer, AnEnormousLengthDoesNotWrapTheInlineCheck) {
    // inlineLength + length would wrap to a small number and pass for an inline append.
    KWriteByteBuffer buffer(kNew<FailingOutputStream>(0).get());
    EXPECT_EQ(buffer.writeBytes("ab", UINT64_MAX - 1), KResultBrokenPipe);
    KWriteByteBuffer inlineBuffer;
    ASSERT_EQ(inlineBuffer.writeBytes("ab", 2), KResultOK);
    // After the spill a KDataOutputStream answers for the size; it must refuse, not overflow.
    EXPECT_LT(inlineBuffer.writeBytes("ab", UINT64_MAX - 1), 0);
    // With 2 bytes inline, adding 2^64 - 2 would wrap to 0 and look as if it fitted. The source
    // holds only a few bytes, so the write has to be refused before anything is copied, and the
    // two earlier bytes remain.
    EXPECT_EQ(inlineBuffer.length(), 2u);
}

TEST(KWriteByteBuffer, WritesStraightToAGivenStreamAndReportsItsFailure) {
    // Two accepted writes cover "abc" and one varint, so the varint's two bytes must reach the
    // stream in a single write. Split in two, the second would already fail.
    auto stream = kNew<FailingOutputStream>(2);
    auto buffer = KWriteByteBuffer::initWithOutputStream(stream.get());
    // With a given stream the buffer keeps no content of its own, so bytes() is null and length()
    // stays 0. bytesWritten() still counts what the stream accepted, and refused writes do not
    // change it.
    EXPECT_EQ(buffer->bytes(), nullptr);
    EXPECT_EQ(buffer->writeBytes("abc", 3), KResultOK);
    EXPECT_EQ(buffer->writeSignedVarint(300), KResultOK);
    EXPECT_EQ(stream->received, std::string("abc\xD8\x04"));
    EXPECT_EQ(buffer->bytesWritten(), 5u);
    // The failure reaches the caller through both the buffer's own call and the stream operation;
    // a varint that cannot be written leaves no half of itself behind.
    EXPECT_EQ(buffer->writeSignedVarint(300), KResultBrokenPipe);
    EXPECT_EQ(buffer->write("d", 1), KResultBrokenPipe);
    EXPECT_EQ(buffer->writeBytes(nullptr, 4), KResultBrokenPipe);
    EXPECT_EQ(stream->received.size(), 5u);
    EXPECT_EQ(buffer->bytesWritten(), 5u);
    EXPECT_EQ(buffer->length(), 0u);
}

TEST(KWriteByteBuffer, AnswersForItsClassAndStreamNames) {
    auto buffer = KWriteByteBuffer::initInline();
    // The queries go through the base pointer, so the answers come from the object's class
    // information and not from the static type. Having bytes() and length() does not make the
    // buffer a KData.
    KObject* object = buffer.get();
    EXPECT_STREQ(buffer->className(), "KWriteByteBuffer");
    EXPECT_EQ(kQueryClass<KWriteByteBuffer>(object), buffer.get());
    EXPECT_NE(kQueryClass<KOutputStream>(object), nullptr);
    EXPECT_NE(kQueryClass<KStream>(object), nullptr);
    EXPECT_NE(kQueryClass<MCancellable>(object), nullptr);
    EXPECT_EQ(kQueryClass<KData>(object), nullptr);
}

}  // namespace
