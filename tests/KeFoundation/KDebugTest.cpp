// The plain debug output: time-stamped lines and hex dumps on standard output.
#include "KDebug.h"
#include "KString.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

class KDebugOutput : public ::testing::Test {
protected:
    void SetUp() override { m_level = debugLevel(); }
    void TearDown() override { setDebugLevel(m_level); }

private:
    int32_t m_level = 2;
};

TEST_F(KDebugOutput, TimestampedLines) {
    EXPECT_EQ(debugLevel(), 2);
    ::testing::internal::CaptureStdout();
    debugPrint("x=%d", 5);
    debugPrintTimestamped(KSTR("%s and %K"), "utf8", KSTR("object").get());
    debugPrintLine("plain");
    std::string out = ::testing::internal::GetCapturedStdout();
    std::regex expected("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} x=5\n"
                        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} utf8 and object\n"
                        "plain\n");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST_F(KDebugOutput, HexDumpRows) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Row rows[] = {
        {"three bytes", "abc", "0000  616263 abc \n"},
        {"five bytes", "abcde", "0000  61626364 65 abcde \n"},
        {"one full row", "ABCDEFGHIJKLMNOP", "0000  41424344 45464748 494A4B4C 4D4E4F50  ABCDEFGHIJKLMNOP \n"},
        {"seventeen bytes", "ABCDEFGHIJKLMNOPQ",
         "0000  41424344 45464748 494A4B4C 4D4E4F50  ABCDEFGHIJKLMNOP \n0010  51 Q \n"},
        {"unprintable last byte", std::string("a\0\x7f", 3), "0000  61007F a..\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::testing::internal::CaptureStdout();
        hexDumpBytes(row.bytes.data(), static_cast<int32_t>(row.bytes.size()));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.expected);
    }
}

TEST_F(KDebugOutput, HexDumpHonoursTheLevelAndEmptyInput) {
    ::testing::internal::CaptureStdout();
    hexDump("abc", 3, 3);
    hexDumpBytes(nullptr, 3);
    hexDumpBytes("abc", 0);
    hexDumpBytes("abc", -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    setDebugLevel(3);
    ::testing::internal::CaptureStdout();
    hexDump("abc", 3, 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0000  616263 abc \n");
}

} // namespace
