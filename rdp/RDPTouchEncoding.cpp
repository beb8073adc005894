/*
 * Packs integers into the variable-length forms of touch messages, one function for each integer
 * type. Each picks a form from the value's size and checks the range before its first write, so a
 * refused value leaves the stream as it was. The signed versions encode the magnitude and carry
 * the sign in a bit of the first byte.
 */
#include "RDPTouchEncoding.h"

namespace {

// Magnitude of a signed value, without overflow at the type's minimum.
uint32_t magnitudeOf(int32_t value) { return value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value); }

}  // namespace

// The top bit of the first byte says that a second one follows: 300 (0x12C) becomes 0x81 0x2C,
// while 100 stays the single byte 0x64.
bool rdpei_write_2byte_unsigned(wStream* stream, uint32_t value) {
    if (value > 0x7FFF)
        return false;
    // 127 would fit the one-byte form, but the two-byte form decodes to the same value.
    if (value >= 0x7F) {
        stream->writeU8(uint8_t(0x80 | (value >> 8)));
        stream->writeU8(uint8_t(value & 0xFF));
    } else {
        stream->writeU8(uint8_t(value & 0x7F));
    }
    return true;
}

bool rdpei_write_2byte_signed(wStream* stream, int32_t value) {
    // Working on the magnitude lets the minimum int32_t be refused like any other value out of
    // range.
    const uint32_t magnitude = magnitudeOf(value);
    if (magnitude > 0x3FFF)
        return false;
    // The sign sits just below the length bit: -100 becomes 0xC0 0x64, and -5 the single byte
    // 0x45.
    const uint8_t sign = value < 0 ? 0x40 : 0x00;
    if (magnitude >= 0x3F) {
        stream->writeU8(uint8_t(0x80 | sign | (magnitude >> 8)));
        stream->writeU8(uint8_t(magnitude & 0xFF));
    } else {
        stream->writeU8(uint8_t(sign | magnitude));
    }
    return true;
}

// The top two bits count the bytes that follow, which leaves six for the value: 1000 (0x3E8)
// becomes 0x43 0xE8.
bool rdpei_write_4byte_unsigned(wStream* stream, uint32_t value) {
    if (value <= 0x3F) {
        stream->writeU8(uint8_t(value));
    } else if (value <= 0x3FFF) {
        stream->writeU8(uint8_t(0x40 | (value >> 8)));
        stream->writeU8(uint8_t(value & 0xFF));
    } else if (value <= 0x3FFFFF) {
        stream->writeU8(uint8_t(0x80 | (value >> 16)));
        stream->writeU8(uint8_t((value >> 8) & 0xFF));
        stream->writeU8(uint8_t(value & 0xFF));
    } else {
        return false;
    }
    return true;
}

bool rdpei_write_4byte_signed(wStream* stream, int32_t value) {
    const uint32_t magnitude = magnitudeOf(value);
    // The sign takes one of the six value bits, so each form holds half the unsigned range: -1000
    // becomes 0x63 0xE8.
    const uint8_t sign = value < 0 ? 0x20 : 0x00;
    if (magnitude <= 0x1F) {
        stream->writeU8(uint8_t(sign | magnitude));
    } else if (magnitude <= 0x1FFF) {
        stream->writeU8(uint8_t(0x40 | sign | (magnitude >> 8)));
        stream->writeU8(uint8_t(magnitude & 0xFF));
    } else if (magnitude <= 0x1FFFFF) {
        stream->writeU8(uint8_t(0x80 | sign | (magnitude >> 16)));
        stream->writeU8(uint8_t((magnitude >> 8) & 0xFF));
        stream->writeU8(uint8_t(magnitude & 0xFF));
    } else {
        return false;
    }
    return true;
}

bool rdpei_write_8byte_unsigned(wStream* stream, uint64_t value) {
    if (value > 0x1FFFFFFFFFFFFFull)
        return false;
    // Up to three bytes the value's top bits share the first byte; above, the first byte holds
    // only the size (c = 4..7, so the value's 4..7 low bytes follow; c = 3 is never written).
    if (value <= 0x1F) {
        stream->writeU8(uint8_t(value));
        return true;
    }
    // The size field has three bits here and leaves five for the value: 0x1234 becomes 0x32 0x34.
    if (value <= 0x1FFF) {
        stream->writeU8(uint8_t(0x20 | (value >> 8)));
        stream->writeU8(uint8_t(value & 0xFF));
        return true;
    }
    if (value <= 0x1FFFFF) {
        stream->writeU8(uint8_t(0x40 | (value >> 16)));
        stream->writeU8(uint8_t((value >> 8) & 0xFF));
        stream->writeU8(uint8_t(value & 0xFF));
        return true;
    }
    int bytes = 4;
    if (value > 0x1FFFFFFFull)
        bytes = 5;
    if (value > 0x1FFFFFFFFFull)
        bytes = 6;
    if (value > 0x1FFFFFFFFFFFull)
        bytes = 7;
    stream->writeU8(uint8_t(bytes << 5));
    for (int i = bytes - 1; i >= 0; --i)
        stream->writeU8(uint8_t((value >> (8 * i)) & 0xFF));
    return true;
}
