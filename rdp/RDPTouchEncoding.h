// The variable-length integers of the multitouch input extension (MS-RDPEI 2.2.2.x), as the
// touch channel writes them. Each writer appends the value's shortest form the client uses to
// the stream and returns true, or returns false and writes nothing when the value is out of
// its type's range. The client never reads these types.
//
// All forms put the size field and the top value bits in the first byte, then the remaining
// value bytes most significant first.
#pragma once

#include "wStream.h"

#include <cstdint>

// TWO_BYTE_UNSIGNED_INTEGER: 0..0x7FFF (one byte up to 126).
bool rdpei_write_2byte_unsigned(wStream* stream, uint32_t value);
// TWO_BYTE_SIGNED_INTEGER: magnitude 0..0x3FFF (one byte up to 62).
bool rdpei_write_2byte_signed(wStream* stream, int32_t value);
// FOUR_BYTE_UNSIGNED_INTEGER: 0..0x3FFFFF (the four-byte form is not written).
bool rdpei_write_4byte_unsigned(wStream* stream, uint32_t value);
// FOUR_BYTE_SIGNED_INTEGER: magnitude 0..0x1FFFFF.
bool rdpei_write_4byte_signed(wStream* stream, int32_t value);
// EIGHT_BYTE_UNSIGNED_INTEGER: 0..0x1FFFFFFFFFFFFF.
bool rdpei_write_8byte_unsigned(wStream* stream, uint64_t value);
