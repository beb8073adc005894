// A read cursor over bytes someone else owns, and the readers of the framework's varint: the
// zig-zag mapped value in groups of 7 bits, least significant first, bit 7 set on every byte but
// the last. The VUNE framing, its channel messages and the cloud services read their integers
// with these.
#pragma once

#include "core/KResult.h"

#include <cstdint>

// Plain record, not an object: it lives on the stack of whoever parses a message.
struct KReadByteBuffer {
    const uint8_t* bytes;  // not owned
    uint64_t length;
    uint64_t position;

    // Every reader stays inside `length`. KResultInsufficientData when the varint does not end before the bytes do:
    // nothing is stored and the position stays, so the caller can retry with more bytes. KResultOverflow when
    // the encoding is longer than ten bytes or holds bits beyond the 64th: no value can come of
    // it, so more bytes would not help; the position stays there too. `value` may be null
    // (the varint is skipped).
    static KResult readSignedVarint(KReadByteBuffer* cursor, int64_t* value);
    // KResultOverflow when the value, as unsigned 64 bits, is above 0xFFFFFFFF (every negative value among
    // them). Here the varint itself was sound, so the cursor is past it; the value is untouched.
    static KResult readVarintUInt32(KReadByteBuffer* cursor, uint32_t* value);
    // KResultOverflow for a negative value, the cursor past it.
    static KResult readVarintNonNegative(KReadByteBuffer* cursor, int64_t* value);
    static KResult readVarintInt64(KReadByteBuffer* cursor, int64_t* value);
};

// The number of bytes of the varint at the start of `bytes`, up to and including the first byte
// with bit 7 clear; -1 for no bytes or when they end before such a byte.
int64_t varintLength(const void* bytes, uint64_t length);
