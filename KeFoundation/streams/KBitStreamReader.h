// Reads bit fields packed most significant bit first, as entropy-coded picture data is packed:
// within a byte the high bit comes first, and a field that spans bytes takes its high bits from
// the earlier byte. A plain record without virtual operations, meant to live on the stack of a
// decoder's inner loop; the bytes are borrowed and must not change while it reads them.
#pragma once

#include "core/KResult.h"

#include <cstdint>

struct KBitStreamReader {
    const uint8_t* bytes;
    int32_t size;
    // The byte that holds the next unread bit, and how many of its bits are unread (8 to 1).
    int32_t bytePosition;
    int32_t bitsLeft;

    void init(const uint8_t* bytes, int32_t size);

    // n bits into the low n bits of the output, the first bit read as the most significant.
    // KResultInsufficientData when the bits are not all there (reader and output untouched, so a caller may retry
    // with fewer); -1, with the output cleared, for n of 0 or less. A field wider than the
    // output keeps its last bits only.
    KResult readBits8(int32_t n, uint8_t* out);
    KResult readBits16(int32_t n, uint16_t* out);
    KResult readBits32(int32_t n, uint32_t* out);
    KResult readBits64(int32_t n, uint64_t* out);
    // `count` bytes of 8 bits each, at any bit offset; stops at the first failure, keeping the
    // bytes read before it.
    KResult readBytes(uint8_t* buffer, int32_t count);
    KResult peekBits8(int32_t n, uint8_t* out);
    // KResultInsufficientData when the skip passes the end; the reader then stays past it and every read fails.
    // KResultInvalidArguments for a negative count: the reader only moves forward.
    KResult skipBits(int32_t n);

    // Byte-aligned operations: they work on bytePosition alone and ignore bitsLeft. KResultInsufficientData, with
    // nothing changed, when the bytes would pass the end; KResultInvalidArguments for a negative count.
    KResult readAlignedByte(uint8_t* out);
    KResult readAlignedBytes(void* buffer, int32_t count);
    KResult peekAlignedBytes(void* buffer, int32_t count) const;
    KResult skipAlignedBytes(int32_t count);
    const uint8_t* currentBytePointer() const { return bytes + bytePosition; }
    int32_t position() const { return bytePosition; }
    int32_t bitsLeftInByte() const { return bitsLeft; }
    // 0 once the reader has passed the end.
    int32_t bytesLeft() const { return bytePosition < size ? size - bytePosition : 0; }

    // The unchecked operations of entropy decoders' inner loops, inline. Bits past the end read
    // as 0 and the position may move past it: the decoder bounds its own loop with
    // bitsRemaining() or the position. Whole bits from the start, and those not yet read (0 once
    // past the end).
    int64_t bitPosition() const { return int64_t(bytePosition) * 8 + (8 - bitsLeft); }
    int64_t bitsRemaining() const {
        const int64_t left = (int64_t(size) - bytePosition) * 8 - (8 - bitsLeft);
        return left > 0 ? left : 0;
    }
    // The next 64 bits, the first unread one in the top bit; at least 57 of them are the
    // input's while it has them, the rest 0.
    uint64_t peekWindow() const {
        uint64_t value;
        if (__builtin_expect(size - bytePosition >= 8, 1)) {
            __builtin_memcpy(&value, bytes + bytePosition, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            value = __builtin_bswap64(value);
#endif
        } else {
            value = tailBytesHighFirst();
        }
        return value << (8 - bitsLeft);
    }
    // The next n bits (0 to 32), the first as the most significant, without moving.
    uint32_t peekBits(int32_t n) const { return n == 0 ? 0 : uint32_t(peekWindow() >> (64 - n)); }
    // Moves n (0 or more) bits on, unchecked.
    void dropBits(int32_t n) {
        const int32_t used = (8 - bitsLeft) + n;
        bytePosition += used >> 3;
        bitsLeft = 8 - (used & 7);
    }
    uint32_t takeBits(int32_t n) {
        const uint32_t value = peekBits(n);
        dropBits(n);
        return value;
    }
    // One bit, for codes read a bit at a time: cheaper than a window.
    uint32_t takeBit() {
        const uint32_t bit = bytePosition < size ? (uint32_t(bytes[bytePosition]) >> (bitsLeft - 1)) & 1 : 0;
        dropBits(1);
        return bit;
    }
    // To the start of the next byte, unless already at the start of one.
    void alignToByte() {
        if (bitsLeft != 8) {
            ++bytePosition;
            bitsLeft = 8;
        }
    }

    // The same for fields packed least significant bit first: within a byte the low bit comes
    // first, and a field that spans bytes takes its low bits from the earlier byte. The window
    // holds the first unread bit in its bottom bit.
    uint64_t peekWindowLowFirst() const {
        uint64_t value;
        if (__builtin_expect(size - bytePosition >= 8, 1)) {
            __builtin_memcpy(&value, bytes + bytePosition, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            value = __builtin_bswap64(value);
#endif
        } else {
            value = tailBytesLowFirst();
        }
        return value >> (8 - bitsLeft);
    }
    uint32_t peekBitsLowFirst(int32_t n) const { return uint32_t(peekWindowLowFirst() & ((uint64_t(1) << n) - 1)); }
    uint32_t takeBitsLowFirst(int32_t n) {
        const uint32_t value = peekBitsLowFirst(n);
        dropBits(n);
        return value;
    }

private:
    // The eight bytes from bytePosition near or past the end, those past it as 0.
    uint64_t tailBytesHighFirst() const;
    uint64_t tailBytesLowFirst() const;
};
