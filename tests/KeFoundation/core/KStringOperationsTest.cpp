// Text operations: comparison, search, case, trimming, splitting, replacing, numbers, paths,
// percent-coding and the character functions.
#include "core/KArray.h"
#include "core/KDebug.h"
#include "core/KMutableStringPosix.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The returned smart pointer is a temporary that lives to the end of the full expression. That is
// why calls such as str("abc")->compareCString(...) can use the object, or pass it as an argument,
// without a named owner. A raw pointer kept past that expression would lose this owner.
KSmartPtr<KString> str(const char* utf8) { return KString::stringWithUTF8String(utf8); }

// Maps the two failure cases to marker texts, so a table can expect "<null>" for a missing string
// and still tell it from an empty one. The bytes are copied into a std::string, so the result no
// longer depends on the string object that lent them.
std::string text(KString* s) {
    if (!s)
        return "<null>";
    const char* utf8 = s->UTF8String();
    return utf8 ? utf8 : "<not utf8>";
}

// Reads the count through the pointer without a check, so the array must exist. An expected empty
// list therefore means an array with no elements, not a null result.
std::vector<std::string> texts(KArray* array) {
    std::vector<std::string> result;
    for (uint64_t i = 0; i < array->count(); i++)
        result.push_back(text(array->stringAtIndex(i)));
    return result;
}

// Reduces a comparison result to -1, 0 or 1, so the tables fix only the direction of an ordering
// and leave the magnitude open.
int sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// ---------------------------------------------------------------------------------------------

TEST(KStringCompare, OrderAndOptions) {
    struct Row {
        const char* a;
        const char* b;
        uint64_t options;
        int expected;
    };
    // With options 0 the units are compared by value: 'a' (97) sorts after 'B' (66), and U+00E9
    // (233) sorts after 'e' (101). With options 1 case is ignored, so "a" sorts before "B" and
    // "ABC" equals "abc". A text that is a prefix of the other sorts first.
    const Row rows[] = {
        {"abc", "abc", 0, 0},
        {"ab", "abc", 0, -1},
        {"abc", "ab", 0, 1},
        {"a", "B", 0, 1},
        {"a", "B", 1, -1},
        {"ABC", "abc", 1, 0},
        {"", "", 0, 0},
        {"", "a", 0, -1},
        {"a", "", 0, 1},
        {"abd", "abc", 0, 1},
        {"caf\xc3\xa9", "cafe", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        KSmartPtr<KString> a = str(row.a);
        KSmartPtr<KString> b = str(row.b);
        EXPECT_EQ(sign(a->compareWithOptions(b, row.options)), row.expected);
        EXPECT_EQ(sign(KString::compareStrings(a, b, row.options)), row.expected);
        // compare() takes no options, so it can only be held against the rows that use none.
        if (row.options == 0) {
            EXPECT_EQ(sign(a->compare(b)), row.expected);
        }
    }
    KSmartPtr<KString> s = str("same");
    EXPECT_EQ(s->compare(s), 0);
    // The range selects units of the receiver and is compared with the whole argument: units 0 and
    // 1 of "same" are "sa", units 2 and 3 are "me".
    EXPECT_EQ(sign(s->compareInRange(str("sa"), 0, 0, 2)), 0);
    EXPECT_EQ(sign(s->compareInRange(str("me"), 0, 2, 2)), 0);
}

TEST(KStringCompare, NullsAndCStrings) {
    KSmartPtr<KString> a = str("a");
    // The static forms accept null on either side: null equals null and sorts before a real
    // string. The expected values here are exactly -1 and 1, so these calls are held to more than
    // a sign.
    EXPECT_EQ(KString::compareStrings(nullptr, nullptr, 0), 0);
    EXPECT_EQ(KString::compareStrings(nullptr, a, 0), -1);
    EXPECT_EQ(KString::compareStrings(a, nullptr, 0), 1);
    EXPECT_TRUE(KString::stringsEqual(nullptr, nullptr));
    EXPECT_FALSE(KString::stringsEqual(a, nullptr));
    EXPECT_FALSE(KString::stringsEqual(nullptr, a));
    EXPECT_TRUE(KString::stringsEqual(a, str("a")));
    EXPECT_EQ(str("abc")->compareCString("abc", KStringEncodingUTF8), 0);
    EXPECT_LT(str("abc")->compareCString("abd", KStringEncodingUTF8), 0);
    EXPECT_GT(str("caf\xc3\xa9")->compareCString("cafe", KStringEncodingUTF8), 0);
}

TEST(KStringSearch, RangesPrefixesAndSuffixes) {
    struct Row {
        const char* haystack;
        const char* needle;
        uint64_t options;
        uint64_t location;
        uint64_t length;
    };
    // A miss is reported as KNotFound with length 0. A backwards search returns the last position
    // where the needle fits, even if it overlaps an earlier match: "aa" in "aaa" is found at 1
    // rather than 0. An empty needle matches with length 0, at the start going forwards and at
    // index 4, the end of "abcb", going backwards.
    const Row rows[] = {
        {"abcb", "b", 0, 1, 1},
        {"abcb", "b", KStringBackwardsSearch, 3, 1},
        {"abcb", "x", 0, KNotFound, 0},
        {"abcb", "abcbc", 0, KNotFound, 0},
        {"abcb", "", 0, 0, 0},
        {"abcb", "", KStringBackwardsSearch, 4, 0},
        {"aXbxc", "x", KStringCaseInsensitiveSearch, 1, 1},
        {"aXbxc", "x", KStringCaseInsensitiveSearch | KStringBackwardsSearch, 3, 1},
        {"aaa", "aa", 0, 0, 2},
        {"aaa", "aa", KStringBackwardsSearch, 1, 2},
        {"", "a", 0, KNotFound, 0},
        {"needle", "needle", 0, 0, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.haystack) + " / " + row.needle);
        KRange r = str(row.haystack)->rangeOfStringWithOptions(str(row.needle), row.options);
        EXPECT_EQ(r.location, row.location);
        EXPECT_EQ(r.length, row.length);
    }
    KSmartPtr<KString> s = str("abcabc");
    EXPECT_EQ(s->rangeOfString(str("ca")).location, 2u);
    // Locations are counted from the start of the string, not of the range. Location 1 with length
    // 5 covers "bcabc", and the match is reported as 3, although it is the third unit of the
    // range.
    EXPECT_EQ(s->rangeOfStringInRange(str("abc"), 0, 1, 5).location, 3u);
    // One unit less covers only "bcab". The match that starts at 3 would need index 5, so a match
    // must lie wholly inside the range to count.
    EXPECT_TRUE(s->rangeOfStringInRange(str("abc"), 0, 1, 4).isNotFound());

    EXPECT_TRUE(s->hasPrefix(str("abc")));
    EXPECT_TRUE(s->hasSuffix(str("cabc")));
    EXPECT_FALSE(s->hasPrefix(str("b")));
    EXPECT_FALSE(s->hasSuffix(str("ab")));
    // An empty text is neither a prefix nor a suffix, not even of an empty string, although
    // rangeOfStringWithOptions does find an empty needle. Callers that build a prefix at run time
    // have to handle the empty case themselves.
    EXPECT_FALSE(s->hasPrefix(str("")));
    EXPECT_FALSE(str("")->hasPrefix(str("")));
    EXPECT_FALSE(s->hasSuffix(str("")));
    EXPECT_FALSE(s->hasPrefix(nullptr));
    // A candidate longer than the receiver must be turned down by its length, before units past
    // the end or before the start are compared.
    EXPECT_FALSE(s->hasPrefix(str("abcabcd")));
    EXPECT_FALSE(str("ab")->hasSuffix(str("xab")));
}

TEST(KStringBuild, SubstringsAndCopiesLeaveTheReceiverAlone) {
    KSmartPtr<KString> s = str("hello world");
    EXPECT_EQ(text(s->substringFromIndex(6)), "world");
    EXPECT_EQ(text(s->substringToIndex(5)), "hello");
    // A range of length 0 gives an empty string, not null.
    EXPECT_EQ(text(s->substringWithRange(3, 0)), "");
    EXPECT_EQ(text(s->stringByAppendingString(str("!"))), "hello world!");
    EXPECT_EQ(text(s->stringByAppendingString(nullptr)), "hello world");
    EXPECT_EQ(text(s->stringByReplacingCharactersInRange(0, 5, str("bye"))), "bye world");
    EXPECT_EQ(text(s->uppercaseString()), "HELLO WORLD");
    EXPECT_EQ(text(str("MiXeD")->lowercaseString()), "mixed");
    // Checked after all the derived strings have been made, so a method that edited its receiver
    // instead of a copy would show up here.
    EXPECT_EQ(text(s), "hello world");
    KSmartPtr<KString> reserved = s->reservedOperation1();
    EXPECT_EQ(reserved.get(), s.get());
    EXPECT_EQ(s->reservedOperation4().get(), s.get());
}

TEST(KStringCase, WideCharactersFollowTheCLibrary) {
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    // The text returned by setlocale may be overwritten by the next setlocale call, so it is
    // copied before the locale is changed.
    std::string saved = old ? old : "C";
    // A failed setlocale leaves the current locale as it was, so the test can be skipped here
    // without restoring anything.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    // The literal is split after \x9f because a hexadecimal escape takes in every hex digit that
    // follows it. Written in one piece, the 'e' would become part of the escape.
    KSmartPtr<KMutableString> s = KMutableString::mutableStringWithCString("stra\xc3\x9f"
                                                                           "e \xc3\xa9\xc3\x89",
                                                                           KStringEncodingUTF8);
    s->makeUppercase();
    EXPECT_EQ(text(s), "STRA\xc3\x9f"
                       "E \xc3\x89\xc3\x89");  // one unit stays one unit
    s->makeLowercase();
    EXPECT_EQ(text(s), "stra\xc3\x9f"
                       "e \xc3\xa9\xc3\xa9");
    // Ignoring case outside ASCII depends on the locale as well, so this comparison has to run
    // before the old locale is put back.
    EXPECT_EQ(sign(str("\xc3\xa9")->compareWithOptions(str("\xc3\x89"), KStringCaseInsensitiveSearch)), 0);
    // The locale belongs to the whole process, and later tests would inherit it. The checks above
    // use EXPECT, which carries on after a failure, so this line is reached even when one of them
    // does not hold.
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(KStringTrim, WhitespaceIsSpaceTabNewlineReturn) {
    struct Row {
        const char* in;
        const char* out;
    };
    // Only the ends are trimmed: the blank inside "\r\na b\n" stays. A text made of nothing but
    // whitespace becomes empty, so the scans from both ends must stop when they meet.
    const Row rows[] = {
        {"  ab  ", "ab"}, {"\t \t", ""},        {"", ""},
        {"ab", "ab"},     {"\r\na b\n", "a b"}, {"\vab\f", "\vab\f"},  // only the four whitespace units count
        {" x", "x"},      {"x ", "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(text(str(row.in)->stringByTrimmingWhitespace()), row.out);
        // The in-place form has to give the same result as the copying form, so both run on each
        // row.
        KSmartPtr<KMutableString> m = KMutableString::mutableStringWithString(str(row.in));
        m->trimWhitespace();
        EXPECT_EQ(text(m), row.out);
    }
}

TEST(KStringSplit, ComponentsSeparatedByString) {
    struct Row {
        const char* in;
        const char* separator;
        std::vector<std::string> out;
    };
    // Leading and doubled separators produce empty components, but a separator at the very end
    // does not open another one: "a,b," gives the same two components as "a,b", and "," gives one
    // empty component. An empty input gives no components at all. Joining the parts again
    // therefore does not always restore the text.
    const Row rows[] = {
        {"a,b", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",", ",", {""}},
        {"abc", ",", {"abc"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"abc", "", {"abc"}},  // an empty separator separates nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.in) + " by " + row.separator);
        EXPECT_EQ(texts(str(row.in)->componentsSeparatedByString(str(row.separator))), row.out);
    }
}

TEST(KStringReplace, OccurrencesAreReplacedOncePerMatch) {
    struct Row {
        const char* in;
        const char* target;
        const char* replacement;
        uint64_t options;
        uint64_t count;
        const char* out;
    };
    // The search goes on behind the inserted text, which is not searched again: "aaaa" with "aa"
    // to "a" makes two replacements and stops at "aa", and "aaa" with "a" to "aa" ends after
    // three. With KStringBackwardsSearch only the last match is replaced, so "abab" becomes "abx"
    // with a count of 1.
    const Row rows[] = {
        {"aaaa", "aa", "a", 0, 2, "aa"},
        {"aaa", "a", "aa", 0, 3, "aaaaaa"},
        {"abcabc", "b", "", 0, 2, "acac"},
        {"abcabc", "x", "y", 0, 0, "abcabc"},
        {"aBcAbC", "b", "-", KStringCaseInsensitiveSearch, 2, "a-cA-C"},
        {"abab", "ab", "x", KStringBackwardsSearch, 1, "abx"},
        {"abc", "", "x", 0, 0, "abc"},  // an empty target has nothing to replace
        {"", "a", "b", 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.in) + ": " + row.target + " -> " + row.replacement);
        KSmartPtr<KMutableString> m = KMutableString::mutableStringWithString(str(row.in));
        EXPECT_EQ(m->replaceOccurrencesOfString(str(row.target), str(row.replacement), row.options), row.count);
        EXPECT_EQ(text(m), row.out);
        // The copying form has no options parameter, so only rows with options 0 apply to it.
        if (row.options == 0) {
            EXPECT_EQ(text(str(row.in)->stringByReplacingOccurrencesOfString(str(row.target), str(row.replacement))),
                      row.out);
        }
    }
    KSmartPtr<KMutableString> m = KMutableString::mutableStringWithString(str("xaxaxa"));
    // Location 2 with length 3 covers "xax", so only the 'a' at index 3 is replaced. The matches
    // at 1 and 5 lie outside the range and stay, and the text grows from six to seven units.
    EXPECT_EQ(m->replaceOccurrencesOfStringInRange(str("a"), str("bb"), 0, 2, 3), 1u);
    EXPECT_EQ(text(m), "xaxbbxa");
    EXPECT_EQ(text(str("a-a-a")->stringByReplacingOccurrencesOfStringInRange(str("a"), str("b"), 0, 1, 4)), "a-b-b");
}

// ---------------------------------------------------------------------------------------------

TEST(KStringNumbers, IntegerParsing) {
    struct Row {
        const char* in;
        int radix;
        KResult result;
        int64_t value;
    };
    // The whole text must be a number: whitespace may surround it, but anything else left over
    // fails, as in "12a" and "1 2". One sign is allowed, and at least one digit has to follow it.
    // The smallest value needs care, because its magnitude, 9223372036854775808, does not fit in a
    // positive int64_t.
    const Row rows[] = {
        {" -12 ", 10, KResultOK, -12},
        {"+7", 10, KResultOK, 7},
        {"ff", 16, KResultOK, 255},
        {"FF", 16, KResultOK, 255},
        {"z", 36, KResultOK, 35},
        {"9", 8, KResultOK, 9},  // decimal digits are not checked against the radix
        {"\t\r\n42\n", 10, KResultOK, 42},
        {"1 2", 10, KResultFail, 0},
        {"12a", 10, KResultFail, 0},
        {"a12", 10, KResultFail, 0},
        {"-", 10, KResultFail, 0},
        {"", 10, KResultFail, 0},
        {"   ", 10, KResultFail, 0},
        {"--1", 10, KResultFail, 0},
        {"x-1", 10, KResultFail, 0},
        {"9223372036854775807", 10, KResultOK, INT64_MAX},
        {"-9223372036854775808", 10, KResultOK, INT64_MIN},
        // A radix outside 2..36 fails as a text that is no number does.
        {"10", 1, KResultFail, 0},
        {"10", 37, KResultFail, 0},
        {"10", 0, KResultFail, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.in + "\" radix " + std::to_string(row.radix));
        // The sentinel shows that a failed parse does not write to the output: it must still be
        // 4711 afterwards. It is declared inside the loop, so no row sees a value left by the one
        // before.
        int64_t value = 4711;
        EXPECT_EQ(str(row.in)->getLongLongValue(&value, row.radix), row.result);
        EXPECT_EQ(value, row.result == KResultOK ? row.value : 4711);
        int64_t longValue = 4711;
        EXPECT_EQ(str(row.in)->getLongValue(&longValue, row.radix), row.result);
        EXPECT_EQ(longValue, value);
        // longLongValue takes no radix and reads decimal. It returns 0 when parsing fails, so a
        // caller that must tell a failure from a real zero needs getLongLongValue.
        if (row.radix == 10) {
            EXPECT_EQ(str(row.in)->longLongValue(), row.result == KResultOK ? row.value : 0);
        }
    }
}

TEST(KStringNumbers, NarrowAndUnsignedForms) {
    int32_t i = 1;
    // The value is 2 to the power of 32, whose low 32 bits are all zero, so a plain cast would
    // give 0 and look like success. A number that parses but does not fit is reported as
    // KResultOverflow, not KResultFail, and leaves the output alone.
    EXPECT_EQ(str("4294967296")->getIntValue(&i, 10), KResultOverflow);
    EXPECT_EQ(str("2147483648")->getIntValue(&i, 10), KResultOverflow);
    EXPECT_EQ(str("-2147483649")->getIntValue(&i, 10), KResultOverflow);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(str("-2147483648")->getIntValue(&i, 10), KResultOK);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(str(" -12 ")->intValue(), -12);
    EXPECT_EQ(str("12a")->intValue(), 0);
    EXPECT_EQ(str("4294967296")->intValue(), 0);
    EXPECT_EQ(str("77")->longValue(), 77);

    uint64_t u = 5;
    // The unsigned form accepts a plus sign and the full 64-bit range but rejects a minus sign
    // instead of wrapping -1 round to the maximum. After that failure u still holds the value from
    // the previous call.
    EXPECT_EQ(str("+18446744073709551615")->getUnsignedLongLongValue(&u, 10), KResultOK);
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_EQ(str("-1")->getUnsignedLongLongValue(&u, 10), KResultFail);
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_EQ(str("-1")->unsignedLongLongValue(), 0u);
    EXPECT_EQ(str("12")->unsignedLongLongValue(), 12u);
}

TEST(KStringNumbers, RealParsing) {
    struct Row {
        const char* in;
        KResult result;
        double value;
    };
    // Unlike the integer parsers, this one reads the longest number at the start and ignores the
    // rest: "12abc" gives 12 and "1.2.3" gives 1.2. At least one digit is needed, before or after
    // the point. Values too large or too small for a double, such as 1e600 and 1e-600, fail
    // instead of becoming infinity or zero.
    const Row rows[] = {
        {"1.5e3", KResultOK, 1500},
        {".5", KResultOK, 0.5},
        {"12abc", KResultOK, 12},
        {"e5", KResultFail, 0},
        {"1e600", KResultFail, 0},
        {"1e-600", KResultFail, 0},
        {"  -2.25", KResultOK, -2.25},
        {"+3", KResultOK, 3},
        {"5.", KResultOK, 5},
        {"1e", KResultOK, 1},  // an exponent without digits is ignored
        {"1e+", KResultOK, 1},
        {"2E-2", KResultOK, 0.02},
        {"1.2.3", KResultOK, 1.2},
        {"", KResultFail, 0},
        {".", KResultFail, 0},
        {"-", KResultFail, 0},
        {"0.000001", KResultOK, 1e-6},
        {"123456789012345678", KResultOK, 123456789012345678.0},
        {"1234567890123456789012", KResultOK, 1.234567890123456789e21},
        {"1e99999999999999999999", KResultFail, 0},
        {"\v\f 7", KResultOK, 7},  // the C library's spaces lead a real
        {"7 \xf0\x9f\x98\x80", KResultOK, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        double value = -99;
        EXPECT_EQ(str(row.in)->getDoubleValue(&value), row.result);
        if (row.result == KResultOK) {
            // The tolerance is relative to the expected value, so for 1500 it is 1.5e-12. An
            // expected value of zero would allow no difference at all.
            EXPECT_NEAR(value, row.value, std::fabs(row.value) * 1e-15);
            EXPECT_NEAR(str(row.in)->doubleValue(), row.value, std::fabs(row.value) * 1e-15);
        } else {
            EXPECT_EQ(value, -99);
            EXPECT_EQ(str(row.in)->doubleValue(), 0.0);
        }
    }
    // Text that cannot be encoded fails, as the UTF-8 form it is read from would.
    const uint16_t lone[] = {'1', 0xd800, 0};
    double value = -99;
    // The leading '1' alone would parse, and trailing text is otherwise ignored, but the lone
    // surrogate makes the whole conversion fail. The output keeps its sentinel here too.
    EXPECT_EQ(KString::stringWithUTF16String(lone)->getDoubleValue(&value), KResultFail);
}

TEST(KStringNumbers, LongTextIsParsedWithoutAStackBufferOfItsSize) {
    // 8 MiB of units would need 48 MiB of stack as UTF-8 scratch: more than a thread has.
    KSmartPtr<KMutableString> big = KMutableString::mutableStringWithCString("42.5", KStringEncodingUTF8);
    // The number ends at the first 'x', so the long tail does not affect the value and only the
    // handling of the length is exercised.
    std::vector<uint16_t> tail(8 << 20, 'x');
    big->appendCharacters(tail.data(), tail.size());
    EXPECT_EQ(big->doubleValue(), 42.5);
}

// ---------------------------------------------------------------------------------------------

TEST(KStringPaths, NormalisedOperations) {
    struct Row {
        const char* path;
        std::vector<std::string> components;
        const char* standardized;
        const char* last;
        const char* extension;
        const char* withoutExtension;
        const char* withoutLast;
    };
    // Runs of '/' count as one and a trailing '/' is dropped, while a leading '/' is a component
    // of its own: "/a//b/" has the components "/", "a" and "b". The extension is only what follows
    // the last dot, so "archive.tar.gz" has "gz" and keeps ".tar" when it is removed. Deleting the
    // last component of "/a" leaves "/", and of "a" leaves nothing.
    const Row rows[] = {
        {"/a//b/", {"/", "a", "b"}, "/a/b", "b", "", "/a/b", "/a"},
        {"/usr/local/", {"/", "usr", "local"}, "/usr/local", "local", "", "/usr/local", "/usr"},
        {"a/b", {"a", "b"}, "a/b", "b", "", "a/b", "a/b"},  // last '/' at index 1 keeps the path
        {"/", {"/"}, "/", "/", "", "/", "/"},
        {"", {}, "", "", "", "", ""},
        {"/a", {"/", "a"}, "/a", "a", "", "/a", "/"},
        {"a", {"a"}, "a", "a", "", "a", ""},
        {"/x/archive.tar.gz",
         {"/", "x", "archive.tar.gz"},
         "/x/archive.tar.gz",
         "archive.tar.gz",
         "gz",
         "/x/archive.tar",
         "/x"},
        {"a.b/c", {"a.b", "c"}, "a.b/c", "c", "", "a", "a.b"},
        {"//server///share//", {"/", "server", "share"}, "/server/share", "share", "", "/server/share", "/server"},
        {"\\", {"\\"}, "/", "\\", "", "\\", "\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        KSmartPtr<KString> p = str(row.path);
        EXPECT_EQ(texts(p->pathComponents()), row.components);
        EXPECT_EQ(text(p->stringByStandardizingPath()), row.standardized);
        EXPECT_EQ(text(p->lastPathComponent()), row.last);
        EXPECT_EQ(text(p->pathExtension()), row.extension);
        EXPECT_EQ(text(p->stringByDeletingPathExtension()), row.withoutExtension);
        EXPECT_EQ(text(p->stringByDeletingLastPathComponent()), row.withoutLast);
    }
}

TEST(KStringPaths, SeparatorsAndAppending) {
    // The path is rebuilt from its components, so doubled and trailing slashes disappear along the
    // way. A root alone becomes the bare separator, which may be longer than one unit, as "::"
    // shows below.
    EXPECT_EQ(text(str("/a//b/")->pathWithSeparator(str("\\"))), "\\a\\b");
    EXPECT_EQ(text(str("a/b/c")->pathWithSeparator(str("\\"))), "a\\b\\c");
    EXPECT_EQ(text(str("")->pathWithSeparator(str("\\"))), "");
    EXPECT_EQ(text(str("/")->pathWithSeparator(str("::"))), "::");

    struct Row {
        const char* base;
        const char* component;
        const char* out;
    };
    // A '/' is added only when the base is not empty and does not already end in one, so "a" and
    // "a/" give the same result.
    const Row rows[] = {{"", "b", "b"}, {"a/", "b", "a/b"}, {"a", "b", "a/b"}, {"/", "etc", "/etc"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.base) + " + " + row.component);
        EXPECT_EQ(text(str(row.base)->stringByAppendingPathComponent(str(row.component))), row.out);
    }
    KSmartPtr<KMutableString> m = KMutableString::mutableString();
    m->appendPathComponent(str("x"));  // in place, an empty receiver still gets its '/'
    EXPECT_EQ(text(m), "/x");
}

TEST(KStringPaths, DeleteLastComponentInPlace) {
    struct Row {
        const char* in;
        const char* out;
    };
    // The in-place form cuts at the last '/' and differs from stringByDeletingLastPathComponent:
    // "/a" becomes empty rather than "/", and "abc", which has no separator, stays whole. In
    // "a/b/" only the trailing '/' goes. The two forms are not interchangeable.
    const Row rows[] = {{"/a/b", "/a"}, {"/a", ""},      {"/", "/"}, {"\\", "\\"},
                        {"abc", "abc"}, {"a/b/", "a/b"}, {"", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        KSmartPtr<KMutableString> m = KMutableString::mutableStringWithString(str(row.in));
        m->deleteLastPathComponent();
        EXPECT_EQ(text(m), row.out);
    }
}

// ---------------------------------------------------------------------------------------------

TEST(KStringPercent, EscapingAndUnescaping) {
    struct Row {
        const char* in;
        KStringEncoding encoding;
        const char* escaped;
    };
    // A space becomes '+', so a real '+' has to be written as %2B or it would come back as a
    // space. The encoding decides the bytes: U+00E9 is C3 A9 in UTF-8 and gives two escapes, but
    // the single escape %E9 with KStringEncodingASCII. Escapes are written with uppercase digits.
    const Row rows[] = {
        {"a b&\xc3\xa9", KStringEncodingUTF8, "a+b%26%C3%A9"},
        {"!'()*,-._|~", KStringEncodingUTF8, "!'()*,-._|~"},
        {"AZaz09", KStringEncodingUTF8, "AZaz09"},
        {"/?=%+", KStringEncodingUTF8, "%2F%3F%3D%25%2B"},
        {"\xf0\x9f\x98\x80", KStringEncodingUTF8, "%F0%9F%98%80"},
        {"\xe2\x82\xac", KStringEncodingUTF8, "%E2%82%AC"},
        {"a b&\xc3\xa9", KStringEncodingASCII, "a+b%26%E9"},
        {"", KStringEncodingUTF8, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        KSmartPtr<KString> escaped = str(row.in)->stringByAddingPercentEscapes(row.encoding);
        EXPECT_EQ(text(escaped), row.escaped);
        // Both directions agree, so escaped text comes back as it was.
        EXPECT_EQ(text(escaped->stringByRemovingPercentEscapes(row.encoding)), row.in);
    }
}

TEST(KStringPercent, MalformedAndUnsupportedInput) {
    struct Row {
        const char* in;
        KStringEncoding encoding;
        const char* out;
    };
    // One bad escape makes the whole result null; no partly decoded text comes back. That covers
    // cut-off escapes, digits that are not hexadecimal, incomplete sequences such as a lone C3,
    // the overlong C0 AF and stray continuation bytes. Lowercase hex digits are accepted. With
    // KStringEncodingUTF16 a '+' still becomes a space, but an escape fails.
    const Row rows[] = {
        {"a+b%26%C3%A9", KStringEncodingUTF8, "a b&\xc3\xa9"},
        {"%4", KStringEncodingUTF8, "<null>"},
        {"%zz", KStringEncodingUTF8, "<null>"},
        {"%C3", KStringEncodingUTF8, "<null>"},
        {"%C3%", KStringEncodingUTF8, "<null>"},
        {"%C3x41", KStringEncodingUTF8, "<null>"},
        {"%C0%AF", KStringEncodingUTF8, "<null>"},
        {"%80", KStringEncodingUTF8, "<null>"},
        {"%FF", KStringEncodingUTF8, "<null>"},
        {"%F8%88%80%80%80", KStringEncodingUTF8, "<null>"},
        {"%e2%82%ac", KStringEncodingUTF8, "\xe2\x82\xac"},
        {"50%", KStringEncodingUTF8, "<null>"},
        {"%41%42", KStringEncodingASCII, "AB"},
        {"%E9", KStringEncodingASCII, "\xc3\xa9"},
        {"a+b", KStringEncodingUTF16, "a b"},
        {"a%41", KStringEncodingUTF16, "<null>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(text(str(row.in)->stringByRemovingPercentEscapes(row.encoding)), row.out);
    }
    // Adding escapes with this encoding returns the text unchanged, and even the space is not
    // turned into '+'.
    EXPECT_EQ(text(str("a b")->stringByAddingPercentEscapes(KStringEncodingUTF16)), "a b");
    const uint16_t lone[] = {'a', 0xd800, ' ', 'b', 0};
    KSmartPtr<KString> escaped =
        KString::stringWithUTF16String(lone)->stringByAddingPercentEscapes(KStringEncodingUTF8);
    // The lines below go through the pointer, so the test has to stop here if no string came back.
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->length(), 4u);  // the rest after a lone surrogate is left as it is
    EXPECT_EQ(escaped->characterAtIndex(1), 0xd800);
    EXPECT_EQ(escaped->characterAtIndex(2), ' ');
}

// ---------------------------------------------------------------------------------------------

TEST(KStringCharacters, ClassesAndHexadecimal) {
    EXPECT_TRUE(isDigitInRadix('f', 16));
    EXPECT_FALSE(isDigitInRadix('f', 10));
    // The radix only matters for letters, which is why the integer parser reads "9" in radix 8 as
    // 9.
    EXPECT_TRUE(isDigitInRadix('9', 2));
    EXPECT_FALSE(isDigitInRadix('-', 36));
    EXPECT_EQ(digitValueOfCharacter('Z'), 35);
    EXPECT_EQ(digitValueOfCharacter('a'), 10);
    EXPECT_EQ(digitValueOfCharacter('7'), 7);
    EXPECT_EQ(digitValueOfCharacter('.'), -1);
    EXPECT_EQ(digitValueOfCharacter(0x00e9), -1);

    struct Row {
        uint16_t unit;
        bool printable, letter, upper, lower, digit, alnum, space, hex;
    };
    // The classes cover ASCII only: U+00C9 belongs to none of them, whatever the locale.
    // Whitespace is the same set that trimming uses, so '\t' counts and '\v' does not. A space is
    // printable, a tab is not.
    const Row rows[] = {
        {'A', true, true, true, false, false, true, false, true},
        {'g', true, true, false, true, false, true, false, false},
        {'5', true, false, false, false, true, true, false, true},
        {' ', true, false, false, false, false, false, true, false},
        {'\t', false, false, false, false, false, false, true, false},
        {'\v', false, false, false, false, false, false, false, false},
        {'~', true, false, false, false, false, false, false, false},
        {0x7f, false, false, false, false, false, false, false, false},
        {0x00c9, false, false, false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unit);
        EXPECT_EQ(isPrintableCharacter(row.unit), row.printable);
        EXPECT_EQ(isLetterCharacter(row.unit), row.letter);
        EXPECT_EQ(isUppercaseCharacter(row.unit), row.upper);
        EXPECT_EQ(isLowercaseCharacter(row.unit), row.lower);
        EXPECT_EQ(isDigitCharacter(row.unit), row.digit);
        EXPECT_EQ(isAlphanumericCharacter(row.unit), row.alnum);
        EXPECT_EQ(isWhitespaceCharacter(row.unit), row.space);
        EXPECT_EQ(isHexDigitCharacter(row.unit), row.hex);
    }
    EXPECT_EQ(toUppercaseCharacter('q'), 'Q');
    // These single-unit functions change only ASCII letters, unlike makeUppercase, which follows
    // the C library and turns this unit into U+00C9.
    EXPECT_EQ(toUppercaseCharacter(0x00e9), 0x00e9);
    EXPECT_EQ(toLowercaseCharacter('Q'), 'q');
    EXPECT_EQ(toLowercaseCharacter('1'), '1');

    uint16_t digits[2];
    // Two units are written, high half first, and small values are padded: 0x0b gives '0' and 'b'.
    // The array has room for exactly these two and no terminator. The last argument selects
    // uppercase letters.
    hexDigitsForByte(0xaf, digits, true);
    EXPECT_EQ(digits[0], 'A');
    EXPECT_EQ(digits[1], 'F');
    hexDigitsForByte(0x0b, digits, false);
    EXPECT_EQ(digits[0], '0');
    EXPECT_EQ(digits[1], 'b');
    EXPECT_EQ(hexValueOfCharacter('9'), 9);
    EXPECT_EQ(hexValueOfCharacter('C'), 12);
    EXPECT_EQ(hexValueOfCharacter('c'), 12);
    EXPECT_EQ(hexValueOfCharacter('z'), 'z');  // no validation above 'f'
    // The first digit is the high half: 7 * 16 + 15 = 127. As hexValueOfCharacter does not reject
    // other characters, input should pass isHexDigitCharacter before it is combined like this.
    EXPECT_EQ(hexByteFromCharacters('7', 'f'), 0x7f);
    EXPECT_EQ(hexByteFromCharacters('E', '9'), 0xe9);
}

}  // namespace
