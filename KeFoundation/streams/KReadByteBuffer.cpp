/*
 * Decodes variable-length integers from a bounded run of bytes and moves the cursor past each one
 * it decodes. The readers all go through readSignedVarint, and two of them then check the range of
 * its result. varintLength only finds where an encoding ends and touches no cursor.
 */
#include "streams/KReadByteBuffer.h"

namespace {

// Nine groups of 7 bits and one of a single bit make 64.
const uint64_t kMaximumVarintBytes = 10;

}  // namespace

KResult KReadByteBuffer::readSignedVarint(KReadByteBuffer* cursor, int64_t* value) {
    // Also catches a position beyond the length, for which the subtraction below would wrap to a
    // huge count.
    if (cursor->position >= cursor->length)
        return KResultInsufficientData;
    const uint8_t* p = cursor->bytes + cursor->position;
    const uint64_t available = cursor->length - cursor->position;
    uint64_t u = 0;
    uint64_t index = 0;
    for (;;) {
        if (index == available)
            return KResultInsufficientData;
        if (index == kMaximumVarintBytes)
            return KResultOverflow;
        const uint8_t byte = p[index];
        const uint64_t group = byte & 0x7F;
        // The tenth byte has room for bit 63 only; anything above it would be silently lost.
        if (index == kMaximumVarintBytes - 1 && group > 1)
            return KResultOverflow;
        u |= group << (7 * index);
        ++index;
        if (!(byte & 0x80))
            break;
    }
    // Undoes the zig-zag mapping, where bit 0 carries the sign. Bytes 0x96 0x01 give u = 22 + 128
    // = 150, hence 75; u = 3 gives 1 ^ all ones, hence -2.
    if (value)
        *value = int64_t((u >> 1) ^ (0 - (u & 1)));
    cursor->position += index;
    return KResultOK;
}

KResult KReadByteBuffer::readVarintUInt32(KReadByteBuffer* cursor, uint32_t* value) {
    int64_t v = 0;
    KResult r = readSignedVarint(cursor, &v);
    if (r < 0)
        return r;
    if (uint64_t(v) > 0xFFFFFFFFu)
        return KResultOverflow;
    if (value)
        *value = uint32_t(v);
    return KResultOK;
}

KResult KReadByteBuffer::readVarintNonNegative(KReadByteBuffer* cursor, int64_t* value) {
    int64_t v = 0;
    KResult r = readSignedVarint(cursor, &v);
    if (r < 0)
        return r;
    if (v < 0)
        return KResultOverflow;
    if (value)
        *value = v;
    return KResultOK;
}

KResult KReadByteBuffer::readVarintInt64(KReadByteBuffer* cursor, int64_t* value) {
    return readSignedVarint(cursor, value);
}

// Looks at bit 7 alone, without the ten-byte limit: an encoding can measure 11 here and still be
// refused by readSignedVarint.
int64_t varintLength(const void* bytes, uint64_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (uint64_t i = 0; i < length; ++i) {
        if (!(p[i] & 0x80))
            return int64_t(i + 1);
    }
    return -1;
}
