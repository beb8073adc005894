// Character classes and hexadecimal digits of single UTF-16 units. All of them are ASCII-only:
// protocol and file-format text is what they serve, not natural language.
#pragma once

// hexDigitValue and the hexadecimal text of bytes are KHex.h's.
#include "core/KHex.h"

#include <cstdint>

bool isPrintableCharacter(uint16_t unit);  // 0x20 to 0x7E
bool isLetterCharacter(uint16_t unit);     // A-Z, a-z
bool isUppercaseCharacter(uint16_t unit);  // A-Z
bool isLowercaseCharacter(uint16_t unit);  // a-z
bool isDigitCharacter(uint16_t unit);      // 0-9
bool isAlphanumericCharacter(uint16_t unit);
bool isWhitespaceCharacter(uint16_t unit);  // space, tab, line feed, carriage return
bool isHexDigitCharacter(uint16_t unit);    // 0-9, a-f, A-F
// 0-9 in any radix; a letter when its value (a/A = 10 ... z/Z = 35) is below the radix.
bool isDigitInRadix(uint16_t unit, int radix);
// 0-9, 10-35 for letters of either case, -1 for anything else.
int digitValueOfCharacter(uint16_t unit);
uint16_t toUppercaseCharacter(uint16_t unit);
uint16_t toLowercaseCharacter(uint16_t unit);
// The two digits of the byte, upper-case when `uppercase` is set.
void hexDigitsForByte(uint8_t byte, uint16_t* digits, bool uppercase);
// No validation: callers check isHexDigitCharacter first; a unit above 'f' comes back unchanged.
int hexValueOfCharacter(uint16_t unit);
int hexByteFromCharacters(uint16_t high, uint16_t low);
