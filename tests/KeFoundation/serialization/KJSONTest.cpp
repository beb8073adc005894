/*
 * Checks KJSON in both directions: text is read into objects whose values and types are compared,
 * and objects are written and compared with the exact text expected. Round-trip tests then join
 * the two halves, and the last two tests hand files to python3 and jq as independent readers.
 * Small helpers convert between std::string, UTF-16 units and KString and build the containers, so
 * most tests are a table of cases and a loop. SCOPED_TRACE names the case that failed. The tests
 * with outside tools work through shell commands and a temporary directory, and need both tools to
 * be installed.
 */
#include "serialization/KJSON.h"
#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string text(KString* s) { return s ? std::string(s->UTF8String()) : std::string("(null)"); }

// Goes through c_str(), so the text ends at the first NUL byte. Strings that hold U+0000 are built
// with fromUnits() instead.
KSmartPtr<KString> str(const std::string& utf8) { return KString::stringWithUTF8String(utf8.c_str()); }

// Passes the size in bytes, two for each unit, so an embedded U+0000 does not end the string. The
// units are handed over as they lie in memory, which matches UTF-16LE on a little-endian host.
KSmartPtr<KString> fromUnits(const std::u16string& units) {
    return KString::stringWithBytes(units.data(), units.size() * 2, KStringEncodingUTF16LE);
}

// Takes the length from the string, so U+0000 and unpaired surrogates stay visible to a
// comparison.
std::u16string units(KString* s) {
    return s ? std::u16string(reinterpret_cast<const char16_t*>(s->characters()), s->length()) : u"(null)";
}

KSmartPtr<KObject> parse(const std::string& json) { return KJSON::objectWithString(str(json)); }

// Turns a failed write into "(failed)", which no JSON text can equal, so a failure shows up in an
// ordinary string comparison.
std::string write(KObject* object) {
    KSmartPtr<KString> json = KJSON::stringFromObject(object);
    return json ? text(json) : "(failed)";
}

// A JSON null inside the list is passed as KNull::null(), not as a null pointer.
KSmartPtr<KArray> list(std::initializer_list<KSmartPtr<KObject>> objects) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const KSmartPtr<KObject>& o : objects)
        array->addObject(o);
    return array;
}

KSmartPtr<KObject> num(int32_t v) { return KNumber::numberWithInt(v); }
KSmartPtr<KObject> real(double v) { return KNumber::numberWithDouble(v); }

// depth counts repetitions of open, not levels: nested(2, "[", "1", "]") gives "[[1]]", but an
// open that starts two containers gives two levels each time.
std::string nested(int depth, const char* open, const char* inner, const char* close) {
    std::string s;
    for (int i = 0; i < depth; i++)
        s += open;
    s += inner;
    for (int i = 0; i < depth; i++)
        s += close;
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

TEST(KJSONTest, ReadsValuesWithTheirTypes) {
    // The smart pointer keeps the array alive; the temporary returned by parse() is gone at the
    // end of this statement.
    KSmartPtr<KArray> array(kQueryClass<KArray>(parse(" \n\t[1, -2, 3000000000, 1.5, true, null] \r\n")));
    ASSERT_TRUE(array);
    EXPECT_TRUE(kQueryClass<KMutableArray>(array));
    ASSERT_EQ(6u, array->count());
    // An integer gets the narrowest signed type that holds it: 3000000000 is above 2147483647 and
    // so becomes an Int64. A fraction makes the number a double.
    const KNumberType types[] = {KNumberTypeInt32, KNumberTypeInt32, KNumberTypeInt64, KNumberTypeDouble};
    const double values[] = {1, -2, 3000000000.0, 1.5};
    for (int i = 0; i < 4; i++) {
        KNumber* n = kQueryClass<KNumber>(array->objectPointerAtIndex(i));
        ASSERT_TRUE(n);
        EXPECT_EQ(types[i], n->type());
        EXPECT_EQ(values[i], n->doubleValue());
    }
    // Compared by pointer: the reader must hand out the shared true and null objects, not equal
    // copies.
    EXPECT_EQ(KNumber::trueNumber().get(), array->objectPointerAtIndex(4));
    EXPECT_EQ(KNull::null().get(), array->objectPointerAtIndex(5));
}

TEST(KJSONTest, ReadsNumbersLiteralsAndKeys) {
    struct Case {
        const char* json;
        KSmartPtr<KObject> expected;
        int type;  // KNumberType, or -1 for no number
    };
    // Literals are read in any of the letter cases listed here, and text after a complete number
    // is ignored, as in "1 garbage". "-0" is an integer and loses its sign. A real too small for a
    // double becomes 0, whereas one too large is refused in the test of malformed text. When a key
    // is repeated, the last value wins.
    const Case cases[] = {
        {"TRUE", KNumber::trueNumber(), KNumberTypeBool},
        {"False", KNumber::falseNumber(), KNumberTypeBool},
        {"Null", KNull::null(), -1},
        {"2147483647", num(INT32_MAX), KNumberTypeInt32},
        {"-2147483648", num(INT32_MIN), KNumberTypeInt32},
        {"2147483648", KNumber::numberWithLongLong(2147483648LL), KNumberTypeInt64},
        {"9223372036854775807", KNumber::numberWithLongLong(INT64_MAX), KNumberTypeInt64},
        {"-9223372036854775808", KNumber::numberWithLongLong(INT64_MIN), KNumberTypeInt64},
        // Past 64 bits the token is a real, not a wrapped integer.
        {"9223372036854775808", real(9223372036854775808.0), KNumberTypeDouble},
        {"-18446744073709551617", real(-18446744073709551617.0), KNumberTypeDouble},
        {"-0", num(0), KNumberTypeInt32},
        {"1.0", real(1.0), KNumberTypeDouble},
        {"1e2", real(100), KNumberTypeDouble},
        {"2.5E-3", real(0.0025), KNumberTypeDouble},
        {"0.1", real(0.1), KNumberTypeDouble},
        // Correctly rounded, unlike a digit-by-digit conversion.
        {"2.2250738585072011e-308", real(2.2250738585072011e-308), KNumberTypeDouble},
        {"0.30000000000000004", real(0.30000000000000004), KNumberTypeDouble},
        {"1e-400", real(0), KNumberTypeDouble},
        {"1 garbage", num(1), KNumberTypeInt32},
        {"1.5abc", real(1.5), KNumberTypeDouble},
        {"{1: 2}", KDictionary::dictionaryWithObjectForKey(num(2), num(1)), -1},
        {"{\"k\":1,\"k\":2}", KDictionary::dictionaryWithObjectForKey(num(2), KSTR("k")), -1},
        {"[[],{}]", list({KMutableArray::array(), KMutableDictionary::dictionary()}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        KSmartPtr<KObject> value = parse(c.json);
        ASSERT_TRUE(value);
        EXPECT_TRUE(value->isEqual(c.expected)) << text(value->description());
        if (c.type >= 0) {
            ASSERT_TRUE(kQueryClass<KNumber>(value));
            EXPECT_EQ(c.type, kQueryClass<KNumber>(value)->type());
        }
    }
    KSmartPtr<KDictionary> keyed(kQueryClass<KDictionary>(parse("{1: 2}")));
    ASSERT_TRUE(keyed);
    // An unquoted number key stays a KNumber. The writer puts such a key in quotes, so after a
    // trip through text it would come back as a string.
    KSmartPtr<KObject> key = keyed->allKeys()->objectAtIndex(0);
    EXPECT_TRUE(kQueryClass<KNumber>(key));
    EXPECT_TRUE(kQueryClass<KMutableDictionary>(keyed));
}

TEST(KJSONTest, ReadsEveryEscape) {
    const struct {
        const char* json;
        std::u16string expected;
    } cases[] = {
        {R"("\b\f\n\r\t")", u"\b\f\n\r\t"},
        {R"("\"\\\/")", u"\"\\/"},
        {R"("\u00e9\u00E9")", u"\u00E9\u00E9"},
        {R"("\u0000x")", std::u16string(1, u'\0') + u"x"},
        {R"("\ud83d\ude00")", u"\U0001F600"},
        {R"("a\uD800b")", std::u16string(u"a") + char16_t(0xD800) + u"b"},
        {R"("\q\ ")", u"q "},  // unknown escapes stand for themselves
        {"\"caf\xC3\xA9 raw\ttab\"", u"caf\u00E9 raw\ttab"},
        {R"("")", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        KSmartPtr<KObject> value = parse(c.json);
        ASSERT_TRUE(kQueryClass<KString>(value));
        // Compared as UTF-16 units because an unpaired surrogate has no valid UTF-8 form.
        EXPECT_EQ(c.expected, units(kQueryClass<KString>(value)));
    }
}

TEST(KJSONTest, RefusesMalformedTextAndLeavesTheOutput) {
    // "truex" and "nul" are refused because a literal must be a whole word, unlike a number, which
    // may be followed by other text. "1e999" is refused because it overflows a double.
    const char* cases[] = {
        "",         "   ",        "[1,]",     "[1 2]", "[",       "[1",        "{",           "{\"a\" 1}",
        "{\"a\":}", "{\"a\":1,}", "{\"a\":1", "\"abc", "\"abc\\", "\"\\u12\"", "\"\\u12G4\"", "\"\\uZZZZ\"",
        "-",        ".",          "e5",       "+",     "]",       "}",         ":",           ",",
        "@",        "1e999",      "-1e999",   "nul",   "truex",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        // The output is filled beforehand and must hold the same object after the failure. The
        // check is by pointer, so it relies on KSTR giving the same object for equal text.
        KSmartPtr<KObject> out = KSTR("untouched");
        EXPECT_EQ(-1, KJSON::parseString(str(json), out));
        EXPECT_EQ(KSTR("untouched").get(), out.get());
    }
    KSmartPtr<KObject> out;
    EXPECT_EQ(-1, KJSON::parseString(nullptr, out));
    EXPECT_FALSE(KJSON::objectWithString(nullptr));
}

TEST(KJSONTest, NestingIsBounded) {
    // Arrays and dictionaries count towards the same bound. With an even bound, bound / 2 pairs of
    // "[{" use it up exactly, so a scalar inside is still accepted while an inner "[]" is one
    // level too many.
    const int bound = KJSON::kMaximumDepth;
    EXPECT_TRUE(parse(nested(bound, "[", "1", "]")));
    EXPECT_TRUE(parse(nested(bound, "{\"a\":", "1", "}")));
    EXPECT_TRUE(parse(nested(bound / 2, "[{\"k\":", "1", "}]")));
    EXPECT_FALSE(parse(nested(bound / 2, "[{\"k\":", "[]", "}]")));
    EXPECT_FALSE(parse(nested(bound + 1, "[", "1", "]")));
    EXPECT_FALSE(parse(nested(bound + 1, "{\"a\":", "1", "}")));
    // A hostile document: far deeper than any stack would take.
    EXPECT_FALSE(parse(std::string(1000000, '[')));
    // This text is well formed, with 400000 levels all closed, so only its depth can make the
    // reader refuse it.
    EXPECT_FALSE(parse(nested(200000, "{\"a\":[", "", "]}")));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(KJSONTest, WritesCompactText) {
    KSmartPtr<KMutableDictionary> numberKey = KMutableDictionary::dictionary();
    // The value comes first and the key second: this stores 2 under the key 1.
    numberKey->setObjectForKey(num(2), num(1));
    // A real with a whole value is written with ".0", so that it reads back as a double and not as
    // an integer. The digits are the fewest that give the same double again: 0.1 stays "0.1", but
    // 0.1 + 0.2 needs seventeen digits. UINT64_MAX is written in full, though the reader makes a
    // double of any integer above INT64_MAX.
    const struct {
        const char* name;
        KSmartPtr<KObject> value;
        const char* json;
    } cases[] = {
        {"array", list({num(1), real(2.5), KNumber::trueNumber(), KNull::null()}), "[1,2.5,true,null]"},
        {"empty dictionary", KMutableDictionary::dictionary(), "{}"},
        {"empty array", KMutableArray::array(), "[]"},
        {"nested", list({list({}), list({KNumber::falseNumber()})}), "[[],[false]]"},
        {"no object", nullptr, "null"},
        {"dictionary", KDictionary::dictionaryWithObjectForKey(KSTR("v"), KSTR("k")), "{\"k\":\"v\"}"},
        {"number key in quotes", numberKey, "{\"1\":2}"},
        {"int64", KNumber::numberWithLongLong(INT64_MIN), "-9223372036854775808"},
        {"uint32", KNumber::numberWithUnsignedInt(4294967295u), "4294967295"},
        {"uint64", KNumber::numberWithUnsignedLongLong(UINT64_MAX), "18446744073709551615"},
        {"integral real", real(1.0), "1.0"},
        {"negative zero", real(-0.0), "-0.0"},
        {"large integral real", real(123456789.0), "123456789.0"},
        {"shortest form", real(0.1), "0.1"},
        {"sum", real(0.1 + 0.2), "0.30000000000000004"},
        {"exponent", real(1e300), "1e+300"},
        {"smallest", real(5e-324), "5e-324"},
        {"largest", real(1.7976931348623157e308), "1.7976931348623157e+308"},
        // A float reads back as the double it widens to.
        {"float", KNumber::numberWithFloat(0.1f), "0.10000000149011612"},
        {"float integral", KNumber::numberWithFloat(3.0f), "3.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.json, write(c.value));
    }
}

TEST(KJSONTest, WritesStringEscapes) {
    const struct {
        std::u16string input;
        const char* json;
    } cases[] = {
        {u"\t\u00E9/\f", R"("\t\u00E9/\u000C")"},
        {u"\"\\\n\r", R"("\"\\\n\r")"},
        {std::u16string(1, u'\0') + u"\x01\x08\x1F\x7F", "\"\\u0000\\u0001\\u0008\\u001F\x7F\""},
        {u"\U0001F600\uFFFF", R"("\uD83D\uDE00\uFFFF")"},
        {u"plain text", R"("plain text")"},
        {u"", R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.json, write(fromUnits(c.input)));
    }
}

TEST(KJSONTest, WriteFailuresKeepWhatWasWritten) {
    LogCapture capture;
    const uint8_t raw[] = {1, 2};
    KSmartPtr<KObject> data = KData::dataWithBytes(raw, 2);
    KSmartPtr<KMutableDictionary> arrayKey = KMutableDictionary::dictionary();
    arrayKey->setObjectForKey(num(1), KMutableArray::array());
    // partial is the text produced up to the failure, including the comma before the refused
    // element: [1, 2, data, 3] stops at "[1,2,". Objects with no JSON form are logged, while NaN
    // and the infinities fail without a message.
    const struct {
        const char* name;
        KSmartPtr<KObject> value;
        const char* partial;
        bool logged;
    } cases[] = {
        {"data in an array", list({num(1), num(2), data, num(3)}), "[1,2,", true},
        {"data alone", data, "", true},
        {"not a number", list({real(std::nan(""))}), "[", false},
        {"infinity", list({num(0), real(std::numeric_limits<double>::infinity())}), "[0,", false},
        {"negative infinity", KNumber::numberWithFloat(-std::numeric_limits<float>::infinity()), "", false},
        {"array as key", arrayKey, "{", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the first entry examined below could come from an earlier case.
        gLog.clear();
        KSmartPtr<KString> out;
        // The two entry points differ on failure: stringWithObject() returns -1 and still hands
        // over the partial text, stringFromObject() returns null.
        EXPECT_EQ(-1, KJSON::stringWithObject(c.value, out));
        ASSERT_TRUE(out);
        EXPECT_EQ(c.partial, text(out));
        EXPECT_FALSE(KJSON::stringFromObject(c.value));
        if (c.logged) {
            ASSERT_FALSE(gLog.empty());
            EXPECT_EQ("KJSON", gLog[0].module);
            EXPECT_EQ(3, gLog[0].level);
            // A position of 0 means that the message starts with this text; what follows it is
            // left open.
            EXPECT_EQ(0u, gLog[0].message.find("don't know how to jsonize "));
        } else {
            EXPECT_TRUE(gLog.empty());
        }
    }
}

TEST(KJSONTest, ContainerHoldingItselfFailsInsteadOfRecursingForEver) {
    KSmartPtr<KMutableArray> loop = KMutableArray::array();
    // The array now holds a reference to itself, so a writer that simply followed its elements
    // would never reach an end.
    loop->addObject(loop);
    KSmartPtr<KString> out;
    EXPECT_EQ(-1, KJSON::stringWithObject(loop, out));
    loop->removeAllObjects();  // break the cycle for the leak checker

    KSmartPtr<KMutableDictionary> self = KMutableDictionary::dictionary();
    self->setObjectForKey(self, KSTR("me"));
    EXPECT_FALSE(KJSON::stringFromObject(self));
    self->removeAllObjects();

    // The bound itself is writable, one more is not.
    KSmartPtr<KObject> deep = num(1);
    // Wraps the number in exactly kMaximumDepth arrays; the list() in the last line adds the one
    // too many. The reader has the same bound, so nesting that can be written can also be read.
    for (int i = 0; i < KJSON::kMaximumDepth; i++)
        deep = list({deep});
    EXPECT_NE("(failed)", write(deep));
    EXPECT_EQ("(failed)", write(list({deep})));
}

// Every finite double the writer prints reads back as the same bits.
TEST(KJSONTest, RealsRoundTripExactly) {
    // The seed is fixed and the standard defines the sequence of this generator, so a failure can
    // be repeated.
    std::mt19937_64 random(20240611);
    // Hard cases for printing and rounding: both zeros, the smallest and the largest subnormal,
    // the largest finite value, and 9007199254740993, which lies between two doubles and is stored
    // as 9007199254740992.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  0.1,
                                  1.0 / 3,
                                  5e-324,
                                  2.2250738585072009e-308,
                                  std::numeric_limits<double>::max(),
                                  9007199254740993.0,
                                  1e23,
                                  8.41e21};
    for (int i = 0; i < 20000; i++) {
        // Random bits spread over all exponents, where random decimal values would cluster. NaN
        // and the infinities are left out because the writer refuses them.
        uint64_t bits = random();
        double d;
        memcpy(&d, &bits, 8);
        if (std::isfinite(d))
            values.push_back(d);
        // The shift leaves 53 bits, which a double holds exactly, so the values run from 0 to
        // about 9.0e12 before rounding, in steps of a thousandth.
        values.push_back(double(int64_t(bits >> 11)) / 1000.0);  // everyday magnitudes too
    }
    for (double d : values) {
        KSmartPtr<KObject> back = parse(write(real(d)));
        KNumber* n = kQueryClass<KNumber>(back);
        ASSERT_TRUE(n) << d;
        // Fails if a whole value such as 1.0 were written as "1", which would read back as an
        // Int32.
        ASSERT_EQ(KNumberTypeDouble, n->type()) << write(real(d));
        double r = n->doubleValue();
        // Compares bytes because 0.0 == -0.0 is true and would hide a lost sign.
        ASSERT_EQ(0, memcmp(&d, &r, 8)) << write(real(d));
    }
}

TEST(KJSONTest, ValuesRoundTripThroughText) {
    // Holds only kinds of value that text can bring back unchanged: signed integers, doubles,
    // booleans, null, strings and containers, under string keys. An unsigned 64-bit maximum would
    // return as a double and a number key as a string.
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    dictionary->setObjectForKey(fromUnits(u"\"quoted\" \\ / \b\f\n\r\t \x01 caf\u00E9 \U0001F600"), KSTR("text"));
    dictionary->setObjectForKey(list({num(-1), KNumber::numberWithLongLong(INT64_MAX), real(-2.5e-10),
                                      KNumber::trueNumber(), KNull::null(), list({})}),
                                fromUnits(u"\u65E5\u672C"));
    // Covers the empty string as a key and an empty container as a value.
    dictionary->setObjectForKey(KMutableDictionary::dictionary(), KSTR(""));
    KSmartPtr<KObject> back = parse(write(dictionary));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(dictionary)) << write(dictionary);
}

// ---------------------------------------------------------------------------------------------
// Against other readers: python3's json module and jq.

namespace {

// True when the shell ran the command and it exited with 0. It serves both to look for a tool and
// to run the real checks.
bool haveTool(const char* command) { return std::system(command) == 0; }

// Takes pairs of file names, the original and then our rewrite of it. Types are compared first
// because Python finds 1 == 1.0 and True == 1 equal, which would hide a number that changed its
// kind. A difference or a file that does not load is printed and the loop goes on, so one run
// reports all bad pairs. Since -0.0 == 0.0 in Python, a lost sign is not noticed here.
const char kCompareScript[] = R"PY(
import json, sys

def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b

status = 0
for i in range(1, len(sys.argv), 2):
    try:
        with open(sys.argv[i], encoding='utf-8') as f:
            original = json.load(f)
        with open(sys.argv[i + 1], encoding='utf-8') as f:
            ours = json.load(f)
    except Exception as e:
        print(sys.argv[i], 'does not load:', e)
        status = 1
        continue
    if not same(original, ours):
        print(sys.argv[i], 'differs:', repr(original), repr(ours))
        status = 1
sys.exit(status)
)PY";

}  // namespace

// Text written by the writer is JSON to both readers, whatever the strings hold.
TEST(KJSONTest, WriterOutputParsesInPythonAndJq) {
    if (!haveTool("python3 -c 'import json' >/dev/null 2>&1") || !haveTool("jq --version >/dev/null 2>&1"))
        SKIP_OR_FAIL_IN_CI() << "python3 or jq is missing";
    std::u16string everyASCII;
    for (char16_t u = 0; u < 128; u++)
        everyASCII += u;
    std::u16string someBMP;
    // The counter is a char32_t so that it can reach 0x10000 and end the loop; a char16_t would
    // wrap round and never stop. Surrogates are skipped because they are not characters on their
    // own; real pairs are added after the loop.
    for (char32_t u = 0x80; u < 0x10000; u += 0x3F1) {
        if (u < 0xD800 || u > 0xDFFF)
            someBMP += char16_t(u);
    }
    someBMP += u"\uFFFF\uFFFE\U0001F600\U0010FFFF";
    KSmartPtr<KObject> deepest = num(0);
    // Even steps add a dictionary and odd ones an array, so the inside reads [{"k":0}]. Both kinds
    // are thus tested at the full depth that the writer allows.
    for (int i = 0; i < KJSON::kMaximumDepth; i++)
        deepest = i % 2 ? KSmartPtr<KObject>(list({deepest}))
                        : KSmartPtr<KObject>(KDictionary::dictionaryWithObjectForKey(deepest, KSTR("k")));
    // JSON allows only strings as keys, so the writer has to quote negative, fractional and
    // boolean keys before either reader will load the text.
    KSmartPtr<KMutableDictionary> numberKeys = KMutableDictionary::dictionary();
    numberKeys->setObjectForKey(KSTR("a"), num(-7));
    numberKeys->setObjectForKey(KSTR("b"), real(0.5));
    numberKeys->setObjectForKey(KSTR("c"), KNumber::trueNumber());

    const KSmartPtr<KObject> values[] = {
        fromUnits(everyASCII),
        fromUnits(someBMP),
        list({num(0), KNumber::numberWithLongLong(INT64_MIN), KNumber::numberWithUnsignedLongLong(UINT64_MAX),
              real(-0.0), real(5e-324), real(1.7976931348623157e308), KNumber::numberWithFloat(1e-45f),
              KNumber::numberWithFloat(3.4e38f), real(1e21), real(123.0)}),
        deepest,
        numberKeys,
        KNull::null(),
        list({}),
        KMutableDictionary::dictionary(),
    };
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    for (size_t i = 0; i < std::size(values); i++) {
        SCOPED_TRACE(i);
        std::string json = write(values[i]);
        ASSERT_NE("(failed)", json);
        std::string name = "out" + std::to_string(i) + ".json";
        ASSERT_TRUE(dir.write(name, json));
        // The single quotes keep the path one word for the shell, even if the temporary directory
        // has a space in its name.
        std::string file = "'" + dir.path(name) + "'";
        // These two commands only ask whether the text loads; the values themselves are compared
        // in the next test.
        EXPECT_TRUE(haveTool(("python3 -c 'import json,sys; json.load(open(sys.argv[1]))' " + file).c_str()));
        EXPECT_TRUE(haveTool(("jq . " + file + " >/dev/null").c_str()));
    }
}

// Documents read by our reader and written back hold the same values for python3 (types
// included) and for jq.
TEST(KJSONTest, CorpusReadsTheSameAsPythonAndJq) {
    if (!haveTool("python3 -c 'import json' >/dev/null 2>&1") || !haveTool("jq --version >/dev/null 2>&1"))
        SKIP_OR_FAIL_IN_CI() << "python3 or jq is missing";
    // Includes a repeated key, for which all the readers must keep the last value, and 60 pairs of
    // "{[" inside one more array, 121 levels in all. The UTF-8 bytes stand in an ordinary literal
    // between two raw ones, since a raw literal would keep the backslashes as text.
    const std::string corpus[] = {
        R"({"name":"Velmora","port":5900,"ratio":0.75,"on":true,"off":false,"none":null})",
        R"([1,-2,3000000000,-9223372036854775808,9223372036854775807,1.5,-0.0,1e-7,6.02214076e23,5e-324,1.7976931348623157e308])",
        R"("\u00e9\ud83d\ude00 \" \\ \/ \b\f\n\r\t \u0001\u001f \u0000")",
        R"({"nested":{"a":[{"b":[[],{}]}]},"dup":1,"dup":2})",
        " \n\t[ 1 , 2 ,\r\n{ \"a\" : [ ] } ]  ",
        R"([0.1,0.2,0.30000000000000004,100,1E2,1e+2,2.5E-3,-1.25e-300,4.9406564584124654e-324])",
        R"({"\u65e5\u672c":"\u8a9e","":"","caf)"
        "\xC3\xA9"
        R"(":"\ud800\udc00"})",
        R"([true,false,null,[null],{"x":null}])",
        "\"" + std::string(10000, 'x') + "\"",
        "[" + nested(60, "{\"k\":[", "7", "]}") + "]",
    };
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.write("compare.py", kCompareScript));
    // Collects the file names of all documents so that python3 is started only once, after the
    // loop.
    std::string pairs;
    for (size_t i = 0; i < std::size(corpus); i++) {
        // Cuts the trace short, as one of the documents is a string of 10000 characters.
        SCOPED_TRACE(corpus[i].substr(0, 80));
        KSmartPtr<KObject> value = parse(corpus[i]);
        ASSERT_TRUE(value);
        std::string ours = write(value);
        ASSERT_NE("(failed)", ours);
        std::string a = "in" + std::to_string(i) + ".json", b = "ours" + std::to_string(i) + ".json";
        ASSERT_TRUE(dir.write(a, corpus[i]));
        ASSERT_TRUE(dir.write(b, ours));
        pairs += " '" + dir.path(a) + "' '" + dir.path(b) + "'";

        // -S sorts the keys, so the order in which our writer puts out a dictionary does not
        // matter, and -c gives a compact form that can be compared as text. The && makes the
        // command fail if jq refuses either file.
        std::string jq = "jq -c -S . '" + dir.path(a) + "' > '" + dir.path(a + ".jq") + "' && jq -c -S . '" +
                         dir.path(b) + "' > '" + dir.path(b + ".jq") + "'";
        ASSERT_TRUE(haveTool(jq.c_str()));
        EXPECT_EQ(dir.read(a + ".jq"), dir.read(b + ".jq"));
    }
    // Both output streams go to py.txt, so a failure shows the differences found by the script as
    // well as any error from Python itself.
    std::string command = "python3 '" + dir.path("compare.py") + "'" + pairs + " > '" + dir.path("py.txt") + "' 2>&1";
    EXPECT_TRUE(haveTool(command.c_str())) << dir.read("py.txt");
}
