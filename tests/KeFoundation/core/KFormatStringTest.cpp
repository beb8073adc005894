/*
 * Formats text into immutable and mutable strings and checks contents, conversion counts and the
 * storage left behind. The immutable factories are examined through their concrete storage class,
 * which shows the capacity reached while formatting and whether the block may still grow. The
 * appending tests reuse one receiver, so each expectation builds on the calls before it.
 */
#include "core/KFormatEngine.h"
#include "core/KMutableStringPosix.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The capacity and growth flag belong to the concrete class, so the string is cast down to it; the
// table below asserts that the result is not null before using it.
KMutableStringPosix* storage(const KSmartPtr<KString>& s) { return kQueryClass<KMutableStringPosix>(s); }

TEST(StringFormat, ImmutableFactoriesFreezeTheCapacityFormattingGave) {
    const std::string twenty(20, 'x');
    struct {
        const char* name;
        KSmartPtr<KString> string;
        uint64_t capacity;
    } cases[] = {
        {"UTF-8 format, short", KString::stringWithUTF8Format("%d", 5), 16},
        {"UTF-8 format, grown", KString::stringWithUTF8Format("%s", twenty.c_str()), 32},
        {"UTF-16 format, grown", KString::stringWithFormat(KSTR("%s%d"), twenty.c_str(), 12345), 32},
        {"null format", KString::stringWithUTF8Format(nullptr), 16},
        // Results shorter than their formats: the capacity is what growing from empty gives.
        {"UTF-8 format longer than its text",
         KString::stringWithUTF8Format("%d%d%d%d%d%d%d%d%d%d", 1, 2, 3, 4, 5, 6, 7, 8, 9, 0), 16},
        {"UTF-8 format longer than its grown text",
         KString::stringWithUTF8Format("%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2,
                                       3, 4, 5, 6, 7, 8, 9, 0),
         32},
    };
    // Twenty characters do not fit the first block of 16, so they end at 32. Ten one-digit numbers
    // stay at 16 although their format has twenty characters.
    for (const auto& c : cases) {
        ASSERT_NE(storage(c.string), nullptr) << c.name;
        EXPECT_FALSE(storage(c.string)->isGrowable()) << c.name;
        EXPECT_EQ(storage(c.string)->capacity(), c.capacity) << c.name;
    }
    // These two checks pick their cases by position, so rows 2 and 3 of the table must keep their
    // places.
    EXPECT_STREQ(cases[2].string->UTF8String(), (twenty + "12345").c_str());
    EXPECT_EQ(cases[3].string->length(), 0u);

    KSmartPtr<KMutableString> mutableOne = KMutableString::mutableStringWithFormat(KSTR("%s"), twenty.c_str());
    EXPECT_TRUE(storage(mutableOne)->isGrowable());
    mutableOne->appendUTF8("!");
    EXPECT_STREQ(mutableOne->UTF8String(), (twenty + "!").c_str());
}

TEST(StringFormat, AppendingFormatsIntoTheReceiver) {
    KSmartPtr<KMutableString> s = KMutableString::mutableStringWithString(KSTR("x="));
    EXPECT_STREQ(s->UTF8String(), "x=");
    // The result counts conversions, not characters: "%d,%d" appends the three characters "1,2"
    // and returns 2. A null format returns 0 and leaves the text as it was.
    EXPECT_EQ(s->appendFormat(KSTR("%d,%d"), 1, 2), 2);
    EXPECT_STREQ(s->UTF8String(), "x=1,2");  // the C-string cache follows the change
    EXPECT_EQ(s->appendUTF8Format(" %s", "y"), 1);
    EXPECT_STREQ(s->UTF8String(), "x=1,2 y");
    EXPECT_EQ(s->appendFormat(nullptr), 0);
    EXPECT_EQ(s->appendUTF8Format(nullptr), 0);
    EXPECT_STREQ(s->UTF8String(), "x=1,2 y");
}

TEST(StringFormat, StringByAppendingFormatLeavesTheReceiverAlone) {
    KSmartPtr<KString> path = KString::stringWithUTF8String("app.log");
    KSmartPtr<KString> rotated = path->stringByAppendingFormat(KSTR(".%d"), 3);
    EXPECT_STREQ(rotated->UTF8String(), "app.log.3");
    EXPECT_STREQ(path->UTF8String(), "app.log");
    EXPECT_NE(rotated.get(), path.get());
}

TEST(StringFormat, AStringCanBeFormattedIntoItself) {
    // The first literal run grows the string past its block while the engine still has the
    // conversions after it to read.
    KSmartPtr<KMutableString> s = KMutableString::mutableStringWithString(KSTR("0123456789abcdefghij%d|%d"));
    EXPECT_EQ(s->appendFormat(s, 1, 2), 2);
    EXPECT_STREQ(s->UTF8String(), "0123456789abcdefghij%d|%d0123456789abcdefghij1|2");

    KSmartPtr<KMutableString> t = KMutableString::mutableStringWithString(KSTR("ab"));
    // Here the receiver is the argument instead of the format: its "ab" is read while the same
    // string is being extended.
    t->appendUTF8Format("%K", t.get());
    EXPECT_STREQ(t->UTF8String(), "abab");
}

}  // namespace
