#include "core/KStringCharacters.h"

bool isPrintableCharacter(uint16_t unit) { return unit >= 0x20 && unit <= 0x7E; }

bool isLetterCharacter(uint16_t unit) { return isUppercaseCharacter(unit) || isLowercaseCharacter(unit); }

bool isUppercaseCharacter(uint16_t unit) { return unit >= 'A' && unit <= 'Z'; }

bool isLowercaseCharacter(uint16_t unit) { return unit >= 'a' && unit <= 'z'; }

bool isDigitCharacter(uint16_t unit) { return unit >= '0' && unit <= '9'; }

bool isAlphanumericCharacter(uint16_t unit) { return isLetterCharacter(unit) || isDigitCharacter(unit); }

bool isWhitespaceCharacter(uint16_t unit) { return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r'; }

bool isHexDigitCharacter(uint16_t unit) {
    return isDigitCharacter(unit) || (unit >= 'a' && unit <= 'f') || (unit >= 'A' && unit <= 'F');
}

bool isDigitInRadix(uint16_t unit, int radix) {
    if (isDigitCharacter(unit))
        return true;
    if (!isLetterCharacter(unit))
        return false;
    return digitValueOfCharacter(unit) < radix;
}

int digitValueOfCharacter(uint16_t unit) {
    if (isDigitCharacter(unit))
        return unit - '0';
    if (isLowercaseCharacter(unit))
        return unit - 'a' + 10;
    if (isUppercaseCharacter(unit))
        return unit - 'A' + 10;
    return -1;
}

uint16_t toUppercaseCharacter(uint16_t unit) {
    return isLowercaseCharacter(unit) ? static_cast<uint16_t>(unit - 'a' + 'A') : unit;
}

uint16_t toLowercaseCharacter(uint16_t unit) {
    return isUppercaseCharacter(unit) ? static_cast<uint16_t>(unit - 'A' + 'a') : unit;
}

void hexDigitsForByte(uint8_t byte, uint16_t* digits, bool uppercase) {
    digits[0] = static_cast<uint16_t>(hexDigit(byte >> 4, uppercase));
    digits[1] = static_cast<uint16_t>(hexDigit(byte, uppercase));
}

int hexValueOfCharacter(uint16_t unit) {
    if (unit < '0' + 10)
        return unit - '0';
    if (unit <= 'F')
        return unit - 55;
    if (unit < 'g')
        return unit - 87;
    return unit;
}

int hexByteFromCharacters(uint16_t high, uint16_t low) {
    return hexValueOfCharacter(high) * 16 + hexValueOfCharacter(low);
}
