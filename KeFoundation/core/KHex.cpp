#include "core/KHex.h"

namespace {

template <class Unit>
bool decode(const Unit* text, uint64_t count, uint8_t* out) {
    if (count % 2 || (count && !text))
        return false;
    for (uint64_t i = 0; i < count / 2; ++i) {
        const int high = hexDigitValue(uint32_t(text[2 * i]));
        const int low = hexDigitValue(uint32_t(text[2 * i + 1]));
        if (high < 0 || low < 0)
            return false;
        out[i] = uint8_t(high << 4 | low);
    }
    return true;
}

}  // namespace

int hexDigitValue(uint32_t unit) {
    if (unit >= '0' && unit <= '9')
        return int(unit - '0');
    if (unit >= 'a' && unit <= 'f')
        return int(unit - 'a' + 10);
    if (unit >= 'A' && unit <= 'F')
        return int(unit - 'A' + 10);
    return -1;
}

void hexDigitsOfBytes(const void* bytes, uint64_t length, char* out, bool uppercase) {
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    for (uint64_t i = 0; i < length; ++i) {
        out[2 * i] = hexDigit(source[i] >> 4, uppercase);
        out[2 * i + 1] = hexDigit(source[i], uppercase);
    }
}

std::string hexString(const void* bytes, uint64_t length, bool uppercase, char separator) {
    if (!bytes || !length)
        return std::string();
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    std::string text;
    text.reserve(size_t(length) * (separator ? 3 : 2));
    for (uint64_t i = 0; i < length; ++i) {
        if (separator && i)
            text += separator;
        text += hexDigit(source[i] >> 4, uppercase);
        text += hexDigit(source[i], uppercase);
    }
    return text;
}

bool hexDecode(const char* text, uint64_t count, uint8_t* out) { return decode(text, count, out); }

bool hexDecode(const uint16_t* units, uint64_t count, uint8_t* out) { return decode(units, count, out); }

int64_t hexNumber(const char* text, uint64_t count) {
    if (!text || count == 0 || count > 15)
        return -1;
    int64_t value = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const int digit = hexDigitValue(uint8_t(text[i]));
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}
