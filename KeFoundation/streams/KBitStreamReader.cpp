/*
 * Turns a borrowed byte array into integers by tracking a byte position and the number of unread
 * bits in that byte. The readBits calls share one template that checks the whole range before it
 * moves, and readBytes and peekBits8 build on them. The aligned calls leave the bit count alone,
 * so a caller that mixes both kinds has to align in between. The tail functions serve the inline
 * window peeks when fewer than eight bytes remain. The struct has no default values, so init must
 * run first.
 */
#include "streams/KBitStreamReader.h"

#include <cstring>

namespace {

template <class T>
KResult readBitsInto(KBitStreamReader& reader, int32_t n, T* out) {
    // 64-bit: position and field length come from the caller and may sum past int32.
    const int64_t beyondCurrentByte = int64_t(n) - reader.bitsLeft;
    // With 3 bits left and n of 13, 10 bits lie beyond the current byte, so the last byte needed
    // is 2 further on.
    const int64_t lastByte = reader.bytePosition + (beyondCurrentByte > 0 ? (beyondCurrentByte + 7) / 8 : 0);
    if (lastByte >= reader.size)
        return KResultInsufficientData;
    *out = 0;
    if (n <= 0)
        return KResultFail;
    uint64_t value = 0;
    int32_t remaining = n;
    // Each pass takes what the current byte still holds and places it above the bits still to
    // come. For the same 13 bits the pieces are 3, 8 and 2 bits, shifted left by 10, 2 and 0.
    while (remaining > 0) {
        const int32_t take = remaining < reader.bitsLeft ? remaining : reader.bitsLeft;
        const uint32_t chunk =
            (uint32_t(reader.bytes[reader.bytePosition]) >> (reader.bitsLeft - take)) & ((1u << take) - 1);
        remaining -= take;
        // Bits that land above 64 are the ones a too-narrow output could not hold anyway.
        if (remaining < 64)
            value |= uint64_t(chunk) << remaining;
        reader.bitsLeft -= take;
        if (reader.bitsLeft == 0) {
            ++reader.bytePosition;
            reader.bitsLeft = 8;
        }
    }
    *out = T(value);
    return KResultOK;
}

}  // namespace

void KBitStreamReader::init(const uint8_t* data, int32_t length) {
    bytes = data;
    size = length;
    bytePosition = 0;
    bitsLeft = 8;
}

KResult KBitStreamReader::readBits8(int32_t n, uint8_t* out) { return readBitsInto(*this, n, out); }
KResult KBitStreamReader::readBits16(int32_t n, uint16_t* out) { return readBitsInto(*this, n, out); }
KResult KBitStreamReader::readBits32(int32_t n, uint32_t* out) { return readBitsInto(*this, n, out); }
KResult KBitStreamReader::readBits64(int32_t n, uint64_t* out) { return readBitsInto(*this, n, out); }

KResult KBitStreamReader::readBytes(uint8_t* buffer, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const KResult result = readBits8(8, buffer + i);
        if (result != KResultOK)
            return result;
    }
    return KResultOK;
}

KResult KBitStreamReader::peekBits8(int32_t n, uint8_t* out) {
    const int32_t savedPosition = bytePosition;
    const int32_t savedBitsLeft = bitsLeft;
    const KResult result = readBits8(n, out);
    bytePosition = savedPosition;
    bitsLeft = savedBitsLeft;
    return result;
}

KResult KBitStreamReader::skipBits(int32_t n) {
    if (n < 0)
        return KResultInvalidArguments;
    // Whole bytes move the position and the remainder comes off bitsLeft. Skipping 13 bits with 3
    // left gives one byte on and -2 bits, which the borrow below turns into two bytes on and 6
    // bits left.
    const int64_t position = int64_t(bytePosition) + n / 8;
    bitsLeft -= n % 8;
    if (position >= size) {
        // Anywhere at or past the end fails alike; clamping keeps the field in range.
        bytePosition = position > INT32_MAX ? INT32_MAX : int32_t(position);
        return KResultInsufficientData;
    }
    bytePosition = int32_t(position);
    if (bitsLeft <= 0) {
        bitsLeft += 8;
        ++bytePosition;
    }
    return KResultOK;
}

KResult KBitStreamReader::readAlignedByte(uint8_t* out) {
    if (bytePosition >= size)
        return KResultInsufficientData;
    *out = bytes[bytePosition++];
    return KResultOK;
}

KResult KBitStreamReader::readAlignedBytes(void* buffer, int32_t count) {
    const KResult result = peekAlignedBytes(buffer, count);
    if (result == KResultOK)
        bytePosition += count;
    return result;
}

KResult KBitStreamReader::peekAlignedBytes(void* buffer, int32_t count) const {
    if (count < 0)
        return KResultInvalidArguments;
    // Summed in 64 bits, since position plus count may exceed int32.
    if (int64_t(bytePosition) + count > size)
        return KResultInsufficientData;
    if (count > 0)
        std::memcpy(buffer, bytes + bytePosition, size_t(count));
    return KResultOK;
}

KResult KBitStreamReader::skipAlignedBytes(int32_t count) {
    if (count < 0)
        return KResultInvalidArguments;
    if (int64_t(bytePosition) + count > size)
        return KResultInsufficientData;
    bytePosition += count;
    return KResultOK;
}

// The first byte ends up on top: with only AB CD left the result is 0xABCD000000000000.
uint64_t KBitStreamReader::tailBytesHighFirst() const {
    uint64_t value = 0;
    for (int64_t i = 0; i < 8; ++i) {
        const int64_t at = int64_t(bytePosition) + i;
        value = (value << 8) | (at < size ? bytes[at] : 0);
    }
    return value;
}

// The first byte stays at the bottom: AB CD alone gives 0xCDAB.
uint64_t KBitStreamReader::tailBytesLowFirst() const {
    uint64_t value = 0;
    for (int64_t i = 0; i < 8; ++i) {
        const int64_t at = int64_t(bytePosition) + i;
        value |= uint64_t(at < size ? bytes[at] : 0) << (8 * i);
    }
    return value;
}
