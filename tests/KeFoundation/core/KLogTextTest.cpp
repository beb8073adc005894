/*
 * Turns untrusted bytes into one printable log line and compares the escaped text with a table.
 */
#include "core/KLogText.h"

#include <gtest/gtest.h>

#include <string>

TEST(KLogText, ControlCharactersAreWrittenOutAndLongTextIsCut) {
    struct Case {
        const char* name;
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {"plain", "busy", 200, "busy"},
        {"a forged line", "no\n2026 RFBClient: ok\r", 200, "no\\n2026 RFBClient: ok\\r"},
        {"terminal escapes", "\x1b[2J\x07\x7f\t", 200, "\\e[2J\\x07\\x7F\\t"},
        {"C1 control in UTF-8",
         "a\xc2\x9b"
         "1m",
         200, "a\\xC2\\x9B1m"},
        {"quotes and backslashes", "say \"\\\"", 200, "say \\\"\\\\\\\""},
        {"UTF-8 stays", "caf\xc3\xa9", 200, "caf\xc3\xa9"},
        {"a zero byte", std::string("a\0b", 3), 200, "a\\x00b"},
        {"cut", std::string(1000, 'x'), 10, std::string(10, 'x') + "...[1000 bytes]"},
        {"never half a character", "ab\xc3\xa9z", 3, "ab...[5 bytes]"},
    };
    // The limit counts input bytes. For the five bytes of "ab\xc3\xa9z" a limit of 3 falls inside
    // the two-byte character, so the cut moves back to 2 and the suffix reports the full length,
    // 5.
    for (const Case& c : cases)
        EXPECT_EQ(logSafeBytes(c.in.data(), c.in.size(), c.limit), c.out) << c.name;
    EXPECT_EQ(logSafeText(static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(logSafeText("a\nb"), "a\\nb");
}
