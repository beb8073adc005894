// A most-significant-bit-first bit reader over a byte buffer, for codecs that read 1 to 31 bits
// at a time: the foundation's KBitStreamReader keeps the position, and the accumulator is its
// window of the next 32 bits, the first of them in its top bit. Bits past the buffer's capacity
// read as zero, so a reader never touches memory beyond it. The operations are inline, for the
// decoders' inner loops.
#pragma once

#include "streams/KBitStreamReader.h"

#include <cstdint>

struct wBitStream {
    KBitStreamReader reader;
    uint32_t length;    // in bits: capacity * 8, at most UINT32_MAX
    uint32_t capacity;  // in bytes

    // In bits; it stops at UINT32_MAX.
    uint32_t position() const {
        const int64_t at = reader.bitPosition();
        return at > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(at);
    }
    // The 32 bits from the position on.
    uint32_t accumulator() const { return reader.peekBits(32); }
};

namespace rdpbitstream {
// The bytes a position of at most UINT32_MAX bits can reach.
constexpr uint32_t kReachableBytes = UINT32_MAX / 8 + 1;
}  // namespace rdpbitstream

// Starts reading `buffer` of `capacity` bytes at bit 0 (a null buffer reads as zeros).
inline void bitstream_attach(wBitStream* bs, const uint8_t* buffer, uint32_t capacity) {
    // The reader holds at most the bytes a position can reach; those beyond read as zero.
    const uint32_t reachable = capacity > rdpbitstream::kReachableBytes ? rdpbitstream::kReachableBytes : capacity;
    bs->reader.init(buffer, buffer != nullptr ? int32_t(reachable) : 0);
    bs->capacity = capacity;
    bs->length = uint32_t(uint64_t(capacity) * 8 > UINT32_MAX ? UINT32_MAX : uint64_t(capacity) * 8);
}

// Reloads the accumulator from the position: the accumulator is always the reader's window, so
// there is nothing left to do; kept for the callers that move the position by hand.
inline void bitstream_fetch(wBitStream* /*bs*/) {}

// Moves the position by `nbits`; it stops at UINT32_MAX.
inline void bitstream_shift(wBitStream* bs, uint32_t nbits) {
    int64_t to = bs->reader.bitPosition() + nbits;
    if (to > int64_t(UINT32_MAX))
        to = int64_t(UINT32_MAX);
    bs->reader.bytePosition = int32_t(to >> 3);
    bs->reader.bitsLeft = 8 - int32_t(to & 7);
}

// The next `nbits` (1-31; more read as 31) as a number, the position moving past them; 0 bits
// read as 0 without moving. Past the buffer the position keeps counting the bits read (a read
// moves at most 31 of them, so a decoder's bounded loop never runs it out), and position()
// reports at most UINT32_MAX.
inline uint32_t bitstream_read(wBitStream* bs, uint32_t nbits) {
    // A single bit, as the run-length codes read them, is cheaper without a window.
    if (__builtin_constant_p(nbits) && nbits == 1)
        return bs->reader.takeBit();
    return bs->reader.takeBits(int32_t(nbits > 31 ? 31 : nbits));
}

// Bits between the position and the length; 0 once the position is past it.
inline uint32_t bitstream_get_remaining_length(const wBitStream* bs) {
    const uint32_t position = bs->position();
    return position < bs->length ? bs->length - position : 0;
}
