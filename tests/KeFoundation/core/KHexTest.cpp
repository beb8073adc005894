/*
 * Converts bytes to hexadecimal text and back, for char and 16-bit units, and compares the results
 * with literal tables. The digit test works out its expectation from the character ranges, while
 * the round trip feeds the output of the encoder to the decoder. Malformed input has to be
 * reported through the return value, false from hexDecode and -1 from the number and digit
 * functions.
 */
#include "core/KHex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(KHex, DigitsOfEveryUnit) {
    // Runs past 0xFF, so it covers each byte value and the first sixteen units above them.
    for (uint32_t unit = 0; unit < 0x110; ++unit) {
        int expected = -1;
        if (unit >= '0' && unit <= '9')
            expected = int(unit - '0');
        else if (unit >= 'a' && unit <= 'f')
            expected = int(unit - 'a' + 10);
        else if (unit >= 'A' && unit <= 'F')
            expected = int(unit - 'A' + 10);
        EXPECT_EQ(expected, hexDigitValue(unit)) << unit;
    }
    // A UTF-16 unit or code point whose low byte is a digit is not one.
    EXPECT_EQ(-1, hexDigitValue(0x130));
    EXPECT_EQ(-1, hexDigitValue(0xFF41));
    // Only the low four bits count: 0x3F gives 15, hence 'f'.
    EXPECT_EQ('f', hexDigit(0x3F));
    EXPECT_EQ('F', hexDigit(0x3F, true));
}

TEST(KHex, TextOfBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool uppercase;
        char separator;
        const char* expected;
    } cases[] = {
        {"empty", {}, false, 0, ""},
        {"lower", {0x00, 0x7F, 0x80, 0xAB, 0xFF}, false, 0, "007f80abff"},
        {"upper", {0x00, 0x7F, 0x80, 0xAB, 0xFF}, true, 0, "007F80ABFF"},
        {"separated", {0x3A, 0x0F, 0xC1}, false, ':', "3a:0f:c1"},
        {"one byte separated", {0x09}, true, ' ', "09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, hexString(c.bytes.data(), c.bytes.size(), c.uppercase, c.separator)) << c.name;
        if (!c.separator) {
            // Filled with question marks, so a position left unwritten makes the comparison fail.
            std::string digits(2 * c.bytes.size(), '?');
            hexDigitsOfBytes(c.bytes.data(), c.bytes.size(), &digits[0], c.uppercase);
            EXPECT_EQ(c.expected, digits) << c.name;
        }
    }
    EXPECT_EQ("", hexString(nullptr, 4));
}

TEST(KHex, EveryByteRoundTripsInBothCasesAndBothUnitWidths) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[size_t(i)] = uint8_t(i);
    for (bool upper : {false, true}) {
        const std::string text = hexString(all.data(), all.size(), upper);
        ASSERT_EQ(512u, text.size());
        std::vector<uint8_t> back(256, 0);
        EXPECT_TRUE(hexDecode(text.data(), text.size(), back.data()));
        EXPECT_EQ(all, back);
        const std::vector<uint16_t> units(text.begin(), text.end());
        // Cleared so that the second decode cannot pass on bytes left by the first.
        std::fill(back.begin(), back.end(), 0);
        EXPECT_TRUE(hexDecode(units.data(), units.size(), back.data()));
        EXPECT_EQ(all, back);
    }
    uint8_t mixed[2];
    EXPECT_TRUE(hexDecode("aB9c", 4, mixed));
    EXPECT_EQ(0xAB, mixed[0]);
    EXPECT_EQ(0x9C, mixed[1]);
    // Empty text is valid and decodes to zero bytes, unlike the null text with a length in the
    // next test.
    EXPECT_TRUE(hexDecode("", 0, mixed));
}

TEST(KHex, MalformedTextDecodesToNothing) {
    struct Case {
        // A std::string carries its length, which the row with an embedded NUL needs.
        const char* name;
        std::string text;
    } cases[] = {
        {"odd length", "abc"},
        {"one digit", "a"},
        {"letter past f", "0g"},
        {"blank", "0 "},
        {"sign", "-1"},
        {"prefix", "0x"},
        {"NUL", std::string("0\0", 2)},
        {"high byte", "\xC3\xA9"},
        {"bad last pair", "00ff0z"},
    };
    for (const Case& c : cases) {
        uint8_t out[8];
        EXPECT_FALSE(hexDecode(c.text.data(), c.text.size(), out)) << c.name;
    }
    // A UTF-16 unit whose low byte is a digit is not a digit.
    const uint16_t wide[] = {0x0130, 0x0031};
    uint8_t out[1];
    EXPECT_FALSE(hexDecode(wide, 2, out));
    EXPECT_FALSE(hexDecode(static_cast<const char*>(nullptr), 2, out));
}

// Fifteen digits are 60 bits, which fit a positive int64_t and leave -1 free to mean failure. The
// limit is on length, not value: 1 followed by fifteen zeros is 2^60 and would fit, yet it is
// refused.
TEST(KHex, NumbersOfUpToFifteenDigits) {
    struct Case {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"0", 0},
        {"1a", 0x1A},
        {"FFFF", 0xFFFF},
        {"fffffffffffffff", 0xFFFFFFFFFFFFFFFll},
        {"000000000000001", 1},
        {"", -1},
        {"1000000000000000", -1},  // 16 digits could pass INT64_MAX
        {"12 ", -1},
        {"+1", -1},
        {"1g", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, hexNumber(c.text, std::strlen(c.text))) << c.text;
    EXPECT_EQ(-1, hexNumber(nullptr, 3));
}

}  // namespace
