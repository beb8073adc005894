// Hexadecimal digits, the hexadecimal text of bytes and the bytes of hexadecimal text: the one
// place of the foundation and the layers above that knows the digits. Digits are read in either
// case; they are written lower-case unless a caller asks for upper case.
#pragma once

#include <cstdint>
#include <string>

// 0-15 for 0-9, a-f and A-F, -1 for anything else.
int hexDigitValue(uint32_t unit);
// The digit of the low four bits of `value`.
inline char hexDigit(uint32_t value, bool uppercase = false) {
    return (uppercase ? "0123456789ABCDEF" : "0123456789abcdef")[value & 15];
}
// Two digits per byte; `separator`, when not 0, goes between the bytes ("3a:0f").
std::string hexString(const void* bytes, uint64_t length, bool uppercase = false, char separator = 0);
// Writes the 2 * `length` digits of the bytes to `out`, nothing after them.
void hexDigitsOfBytes(const void* bytes, uint64_t length, char* out, bool uppercase = false);
// The count / 2 bytes of `count` digits (8-bit text or UTF-16 units) into `out`; false for an odd
// count or a unit that is not a digit, and then `out` holds nothing of use.
bool hexDecode(const char* text, uint64_t count, uint8_t* out);
bool hexDecode(const uint16_t* units, uint64_t count, uint8_t* out);
// The value of 1 to 15 digits (so that it always fits), -1 for none, more, or a non-digit.
int64_t hexNumber(const char* text, uint64_t count);
