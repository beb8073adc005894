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
};
