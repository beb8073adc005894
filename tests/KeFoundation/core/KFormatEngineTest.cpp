/*
 * Pins down what the format engine prints for each conversion, including where it departs from
 * printf. Most cases go through one helper that formats the same arguments from UTF-8 and UTF-16
 * formats into strings and into text outputs, and requires equal results. Two outputs defined here
 * record the calls they receive, so later tests can check not only the text but how it is divided
 * into calls, what the interface's default operations do, and what happens when a write fails.
 * Formatting carries on after a failed write and still reports 0.
 */
#include "core/KFormatEngine.h"
#include "core/KString.h"
#include "core/KStringEncoding.h"
#include "core/MTextOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The count sets the length, so zero units inside the text are kept. The cast relies on both unit
// types being 16 bits wide.
std::u16string unitsOf(const uint16_t* units, uint64_t count) {
    return std::u16string(reinterpret_cast<const char16_t*>(units), count);
}

std::u16string unitsOf(KString* string) { return unitsOf(string->characters(), string->length()); }

std::u16string decodeUTF8(const char* bytes, uint64_t count) {
    // UTF-8 never decodes to more units than it has bytes: a sequence of 4 bytes gives 2 units.
    // The extra element keeps the buffer from being empty when count is 0.
    std::vector<uint16_t> units(count + 1);
    uint64_t written = 0;
    if (!convertUTF8ToUTF16(reinterpret_cast<const uint8_t*>(bytes), count, units.data(), &written))
        return u"<bad UTF-8>";
    return unitsOf(units.data(), written);
}

// UTF-8 for readable failure messages; lone surrogates show as \x{....}.
std::string utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        std::vector<uint8_t> bytes(12);
        uint64_t consumed = 0, written = 0;
        const uint16_t* unit = reinterpret_cast<const uint16_t*>(text.data() + i);
        // A high surrogate is tried together with the unit after it. If that pair does not
        // convert, only the first unit is written as hex and the second gets its own turn.
        uint64_t n = (i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
        if (convertUTF16ToUTF8(unit, n, true, bytes.data(), &consumed, &written) && consumed == n) {
            out.append(reinterpret_cast<const char*>(bytes.data()), written);
            // The loop adds one itself, so a pair moves on by 2 units and a single unit by 1.
            i += n - 1;
        } else {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "\\x{%04x}", unsigned(text[i]));
            out += hex;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Text outputs of the tests' own.

K_CLASS_STATICS(KRecordingOutput);
K_CLASS_STATICS(KLoggingOutput);
K_CLASS_STATICS(KFormatProbe);

// Implements only what every output must; the other operations are the interface's defaults.
class KRecordingOutput : public KInheritsImplements1<KObject, MTextOutput, KRecordingOutput_statics::typeNameVal> {
public:
    KResult writeCString(const char* bytes, KStringEncoding encoding) override {
        std::u16string t = decodeUTF8(bytes, std::strlen(bytes));
        // The encoding number goes into the log, but the bytes are decoded as UTF-8 whatever it
        // says.
        log.push_back("cstring" + std::to_string(encoding) + ":" + utf8(t));
        text += t;
        return 0;
    }
    KResult writeString(KString* string) override {
        log.push_back("string:" + utf8(unitsOf(string)));
        text += unitsOf(string);
        return 0;
    }
    // Adds to the text without a log entry, so a test that compares logs would not see this call.
    KResult writeSubstring(KString* string, uint64_t location, uint64_t length) override {
        text += unitsOf(string->characters() + location, length);
        return 0;
    }
    KResult writeCharacters(const uint16_t* units, uint64_t count) override {
        // Refused calls are counted too. With failAfter at 2, calls 1 and 2 pass and the third is
        // refused, leaving the count at 3; a negative value refuses none.
        ++characterWrites;
        if (failAfter >= 0 && characterWrites > failAfter)
            return KResultBufferFull;
        log.push_back("chars:" + utf8(unitsOf(units, count)));
        text += unitsOf(units, count);
        return 0;
    }
    KResult writeUTF8Bytes(const char* bytes, uint64_t count) override {
        log.push_back("bytes:" + std::string(bytes, count));
        text += decodeUTF8(bytes, count);
        return 0;
    }

    std::u16string text;
    std::vector<std::string> log;
    int64_t characterWrites = 0;
    int64_t failAfter = -1;  // writeCharacters fails from this call on
};

// Also shows single characters and padding as the calls they arrive in.
class KLoggingOutput : public KInherits<KRecordingOutput, KLoggingOutput_statics::typeNameVal> {
public:
    KResult writeCharacter(uint16_t unit) override {
        log.push_back("char:" + utf8(std::u16string(1, char16_t(unit))));
        text += char16_t(unit);
        return 0;
    }
    // Logs the whole run as one entry: two spaces become "repeat: x2". The base class leaves this
    // operation to the interface's default, which writes unit by unit.
    KResult writeRepeatedCharacter(uint16_t unit, uint64_t count) override {
        log.push_back("repeat:" + utf8(std::u16string(1, char16_t(unit))) + "x" + std::to_string(count));
        text += std::u16string(count, char16_t(unit));
        return 0;
    }
};

class KFormatProbe : public KInherits<KObject, KFormatProbe_statics::typeNameVal> {
public:
    KSmartPtr<KString> description() override {
        // Counting lets a test prove that the engine asks for the description once per conversion.
        ++descriptions;
        return KString::stringWithUTF8String("probe");
    }
    int descriptions = 0;
};

// Runs one format through all four engine instances (UTF-8 and UTF-16 format, string and text
// output destination); they must produce the same text, which is returned as UTF-8.
std::string formatEverywhere(const char* format, ...) {
    // Reading a va_list uses it up, so each of the four runs gets its own copy, and each copy
    // needs its own va_end. An object passed as an argument is therefore described four times per
    // conversion.
    va_list args, a1, a2, a3, a4;
    va_start(args, format);
    va_copy(a1, args);
    va_copy(a2, args);
    va_copy(a3, args);
    va_copy(a4, args);

    KSmartPtr<KString> format16 = KString::stringWithUTF8String(format);
    KSmartPtr<KString> viaUTF8 = KString::stringWithUTF8FormatArguments(format, a1);
    KSmartPtr<KString> viaUTF16 = KString::stringWithFormatArguments(format16, a2);
    KSmartPtr<KRecordingOutput> out8 = kNew<KRecordingOutput>();
    out8->formatUTF8Arguments(format, a3);
    KSmartPtr<KLoggingOutput> out16 = kNew<KLoggingOutput>();
    out16->formatArguments(format16, a4);

    va_end(a4);
    va_end(a3);
    va_end(a2);
    va_end(a1);
    va_end(args);

    // The UTF-8 format written to a string is the reference; the other three are compared with it,
    // and callers compare it with the expected text.
    const std::string text = utf8(unitsOf(viaUTF8));
    EXPECT_EQ(utf8(unitsOf(viaUTF16)), text) << "UTF-16 format: " << format;
    EXPECT_EQ(utf8(out8->text), text) << "text output, UTF-8 format: " << format;
    EXPECT_EQ(utf8(out16->text), text) << "text output, UTF-16 format: " << format;
    return text;
}

struct Case {
    const char* name;
    std::string actual;
    std::string expected;
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

#define F formatEverywhere

// ---------------------------------------------------------------------------------------------

TEST(FormatEngine, Integers) {
    // Without ll a conversion reads 32 bits, so %ld of 1 << 40 prints 0, and h or hh does not
    // narrow: 70000 stays 70000. The minus flag turns zero padding off but does not move the
    // digits to the left, so %-05d of 42 gives three spaces and 42. Zeros go after the sign: %05d
    // of -42 is -0042. In octal 1 << 63 is a 1 followed by 21 zeros, since each digit holds 3 bits
    // and 63 is 21 times 3.
    expectCases({
        {"width and flags", F("%d|%5d|%-5d|%05d", 42, -42, 42, -42), "42|  -42|   42|-0042"},
        {"sign flags", F("%+d % d", 5, 5), "+5  5"},
        {"radixes", F("%x %X %b %o", 255, 255, 5, 8), "ff FF 101 10"},
        {"zero in every radix", F("%d %u %x %b %o", 0, 0, 0, 0, 0), "0 0 0 0 0"},
        {"i is d", F("%i", -7), "-7"},
        {"unsigned conversions read 32 bits", F("%u %x %b", -1, -1, -1), "4294967295 ffffffff " + std::string(32, '1')},
        {"most negative int", F("%d", INT_MIN), "-2147483648"},
        {"ll widens", F("%lld", 1LL << 40), "1099511627776"},
        {"l does not widen", F("%ld", static_cast<long>(1LL << 40)), "0"},
        {"ll extremes", F("%lld %llu %llx %llX", LLONG_MIN, ULLONG_MAX, ULLONG_MAX, 0xABCDEF0123ULL),
         "-9223372036854775808 18446744073709551615 ffffffffffffffff ABCDEF0123"},
        {"ll binary and octal", F("%llb %llo", 1ULL << 63, 1ULL << 63),
         "1" + std::string(63, '0') + " 1" + std::string(21, '0')},
        {"h and hh change nothing", F("%hd %hhd %hu", 70000, 300, 65536), "70000 300 65536"},
        {"zero padding with signs", F("%+05d|%05d|%03d|%02d", 42, -7, -123, -42), "+0042|-0007|-123|-42"},
        {"left justify only suppresses zeros", F("%-05d|%-+5d", 42, 42), "   42|  +42"},
        {"space sign then padding", F("% 5d", 42), "   42"},
        {"width below the digits", F("%2d", 12345), "12345"},
        {"zero padded hex", F("%08x|%08X", 0xbeef, 0xbeef), "0000beef|0000BEEF"},
        {"wide space padding", F("%200d", -1), std::string(198, ' ') + "-1"},
        {"wide zero padding", F("%0200d", -1), "-" + std::string(198, '0') + "1"},
        {"precision is ignored", F("%.5d", 42), "42"},
    });
}

TEST(FormatEngine, WidthIsCappedAgainstHostileFormats) {
    // The ten digits are read as a width and then cut to kMaxWidth, so the format cannot ask for
    // gigabytes of padding. The number still stands at the right end of the field.
    std::string padded = F("%9999999999d", 5);
    EXPECT_EQ(padded.size(), KFormatEngine::kMaxWidth);
    EXPECT_EQ(padded.back(), '5');
    EXPECT_EQ(F("%9999999999s|", "ab").size(), KFormatEngine::kMaxWidth + 1);
    // An eleventh width digit is taken as the conversion character, an unknown one.
    EXPECT_EQ(F("%12345678901d", 5), "d");
}

TEST(FormatEngine, WideFieldsKeepTheirWidth) {
    // The sign and digits count towards the width: %+04500d of 3 is a plus, 4498 zeros and the 3.
    // Unlike numbers, text does obey the minus flag, with its padding placed after it.
    expectCases({
        {"space padded", F("%5000d|", -7), std::string(4998, ' ') + "-7|"},
        {"zero padded", F("%05000x", 0xab), std::string(4998, '0') + "ab"},
        {"signed and zero padded", F("%+04500d", 3), "+" + std::string(4498, '0') + "3"},
        {"left-justified text", F("%-5000s|", "ab"), "ab" + std::string(4998, ' ') + "|"},
        {"right-justified text", F("%4097s", "ab"), std::string(4095, ' ') + "ab"},
    });
}

TEST(FormatEngine, Pointers) {
    // Pointers print as lower-case hex with no 0x in front and in full 64 bits without a length
    // modifier. Null is a plain 0.
    expectCases({
        {"bare hex", F("%p", reinterpret_cast<void*>(0x1234)), "1234"},
        {"null", F("%p", static_cast<void*>(nullptr)), "0"},
        {"64 bits", F("%p", reinterpret_cast<void*>(0xfedcba9876543210ULL)), "fedcba9876543210"},
        {"width and zero pad", F("%8p|%08p", reinterpret_cast<void*>(0xabc), reinterpret_cast<void*>(0xabc)),
         "     abc|00000abc"},
    });
}

TEST(FormatEngine, Reals) {
    // Halves go away from zero, so 2.5 gives 3 and 0.25 gives 0.3, where the usual printf rounds
    // to even and gives 2 and 0.2. Negative zero loses its sign, but -0.001 keeps it although its
    // digits round to -0.00. The minus flag does not left-justify here either. The value 1e20 lies
    // beyond 2^64, about 1.8e19, and must still print all its digits.
    expectCases({
        {"default precision", F("%f", 3.14159), "3.141590"},
        {"precision", F("%.2f", 0.29), "0.29"},
        {"zero pad", F("%06.2f", 3.14159), "003.14"},
        {"halves away from zero", F("%.0f|%.0f|%.1f", 2.5, -2.5, 0.25), "3|-3|0.3"},
        {"negative zero", F("%f", -0.0), "0.000000"},
        {"small negative keeps its sign", F("%.2f", -0.001), "-0.00"},
        {"leading zero before the point", F("%.3f", 0.0625), "0.063"},
        {"width is right-justified", F("%8.3f|%-8.3f|%08.3f", 3.14159, 3.14159, -3.14159),
         "   3.142|   3.142|-003.142"},
        {"sign flags", F("%+.1f|% .1f", 2.0, 2.0), "+2.0| 2.0"},
        {"large integer part", F("%.2f", 123456789.125), "123456789.13"},
        {"point without digits is precision 0", F("%.f|%d", 2.5, 7), "3|7"},
        {"largest exact precision", F("%.19f", 0.5), "0.5000000000000000000"},
        {"precision beyond 19", F("%.20f", 0.1), "0.10000000000000000555"},
        {"magnitude beyond 2^64", F("%.1f", 1e20), "100000000000000000000.0"},
        {"not finite", F("%f|%f|%f|%5f", INFINITY, -INFINITY, NAN, INFINITY), "inf|-inf|nan|  inf"},
    });
}

TEST(FormatEngine, RealsStayWithinTheirBuffer) {
    // Reals have a width limit of their own, kMaxRealWidth, instead of the one for integers.
    EXPECT_EQ(F("%1000f", 1.0).size(), KFormatEngine::kMaxRealWidth);
    // The integer part of 1e308 alone has 309 digits. The total staying under 1000 shows that the
    // huge precision is cut while the leading digits remain right.
    std::string huge = F("%.9999999999f", 1e308);
    EXPECT_EQ(huge.substr(0, 4), "1000");
    EXPECT_LT(huge.size(), 1000u);
}

TEST(FormatEngine, Characters) {
    // For %c, 0x142 is cut to its low byte 0x42, which is B. The byte 0xE9 is negative as a signed
    // char, so widening it gives the unit 0xFFE9 and not 0x00E9.
    expectCases({
        {"c takes the low byte", F("%c%c", 0x41, 0x142), "AB"},
        {"c widens a high byte as signed", F("%c", 0xE9), "\xEF\xBF\xA9"},  // unit 0xFFE9
        {"C takes 16 bits", F("%C", 0x263A), "\xE2\x98\xBA"},
        {"width is ignored", F("%5c|%-5C", 'x', 'y'), "x|y"},
        {"percent", F("100%%|%5%", 0), "100%|%"},
    });
}

TEST(FormatEngine, Strings) {
    // The wide conversions take no length, so the arrays end with a zero unit.
    const uint16_t utf16[] = {'h', 0xE9, 0};
    const uint16_t x[] = {'x', 0};
    const uint16_t ab[] = {'a', 'b', 0};
    // Width is counted in UTF-16 units: the accented word has 5 bytes but 4 units, so %6s adds 2
    // spaces. Null prints nothing, not even padding, while empty text is padded. Text that does
    // not decode is left out but its argument is still consumed, so the %d after it reads 3.
    expectCases({
        {"s", F("[%s]", "abc"), "[abc]"},
        {"null s gives nothing", F("[%s][%5s]", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
         "[][]"},
        {"padding", F("%-4s|%4s|%1s", "ab", "ab", "abc"), "ab  |  ab|abc"},
        {"empty text is padded", F("%3s|", ""), "   |"},
        {"never truncated", F("%.1s", "abc"), "abc"},
        {"UTF-8 text", F("%s", "caf\xC3\xA9 \xF0\x9F\x98\x80"), "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"width counts units", F("%6s|", "caf\xC3\xA9"), "  caf\xC3\xA9|"},
        {"text that does not decode is skipped", F("[%s][%d]", "\xFF", 3), "[][3]"},
        {"S and ls", F("%S|%ls|%-4S|%4ls", utf16, x, ab, ab), "h\xC3\xA9|x|ab  |  ab"},
    });
}

TEST(FormatEngine, LongTextUsesTheHeap) {
    // The text has 5001 bytes but 5000 units, because the last character takes two bytes. With a
    // bad byte in front the whole text is dropped, not just that byte.
    std::string text(4999, 'x');
    text += "\xC3\xA9";
    EXPECT_EQ(F("%s|", text.c_str()), text + "|");
    EXPECT_EQ(F("[%s]", ("\xFF" + text).c_str()), "[]");
}

TEST(FormatEngine, Objects) {
    KSmartPtr<KFormatProbe> probe = kNew<KFormatProbe>();
    // The smart pointers are passed as raw pointers because a variadic function takes its
    // arguments without conversion. The address 0x1 given to %@ is no object: the conversion must
    // step over the argument without following it, and %d then reads 7.
    expectCases({
        {"a string prints itself", F("<%K>", KSTR("hello").get()), "<hello>"},
        {"null",
         F("%K|%O|%n", static_cast<KObject*>(nullptr), static_cast<KObject*>(nullptr), static_cast<KObject*>(nullptr)),
         "(null)|(null)|(null)"},
        {"any object's description", F("%K %O %n", probe.get(), probe.get(), probe.get()), "probe probe probe"},
        {"flags and width are ignored", F("%-10K|", probe.get()), "probe|"},
        {"@ consumes its argument", F("%@%d", reinterpret_cast<void*>(0x1), 7), "7"},
    });
    // Three conversions in one case and one in another, each run through four paths: 12 + 4 = 16
    // descriptions.
    EXPECT_EQ(probe->descriptions, 3 * 4 + 4);
    // Only the test's own reference is left, so formatting kept none.
    EXPECT_EQ(probe->retainCount(), 1);
}

TEST(FormatEngine, Scanning) {
    // An unknown conversion disappears without taking an argument, which leaves 5 for the %d after
    // %q. A format that ends inside a conversion loses the unfinished part and keeps the text
    // before it. The last expected text is split in two because the hex escape would otherwise
    // take in the digit 1.
    expectCases({
        {"unknown conversion consumes nothing", F("%q%d", 5), "5"},
        {"text after an unknown conversion", F("a%qb"), "ab"},
        {"trailing percent", F("abc%"), "abc"},
        {"cut inside the flags and width", F("abc%-5"), "abc"},
        {"cut after a length modifier", F("abc%ll"), "abc"},
        {"cut after the point", F("abc%08."), "abc"},
        {"empty", F(""), ""},
        {"non-ASCII literal text", F("\xC3\xA9%d\xE2\x82\xAC", 1),
         "\xC3\xA9"
         "1\xE2\x82\xAC"},
    });
}

TEST(FormatEngine, CountsConversions) {
    // The result counts conversions carried out, not characters. In the first format %d and %%
    // count while the unknown %q does not, giving 2.
    struct {
        const char* format;
        int32_t count;
    } cases[] = {{"a%db%%c%q", 2}, {"", 0}, {"abc%", 0}, {"%@%K%s", 3}};
    for (const auto& c : cases) {
        KSmartPtr<KMutableString> s = KMutableString::mutableString();
        EXPECT_EQ(s->appendUTF8Format(c.format, 1, nullptr, nullptr), c.count) << c.format;
    }
    KSmartPtr<KMutableString> s = KMutableString::mutableString();
    // Each call adds to the same string and counts only its own conversions: "1.50", "3" and "12"
    // end up side by side.
    EXPECT_EQ(s->appendUTF8Format("%.2f%x", 1.5, 3), 2);
    EXPECT_EQ(s->appendFormat(KSTR("%d%d"), 1, 2), 2);
    EXPECT_STREQ(s->UTF8String(), "1.50312");
}

TEST(FormatEngine, UTF16FormatStopsAtAZeroUnit) {
    const uint16_t units[] = {'a', '%', 'd', 0, 'x', '%', 'd'};
    // The size is given in bytes, 14 for 7 units. The string keeps the units behind the zero, as
    // its length shows, but formatting stops there, so the second %d is never reached.
    KSmartPtr<KString> format = KString::stringWithBytes(units, sizeof(units), KStringEncodingUTF16LE);
    ASSERT_EQ(format->length(), 7u);
    EXPECT_STREQ(KString::stringWithFormat(format, 1, 2)->UTF8String(), "a1");
    KSmartPtr<KRecordingOutput> out = kNew<KRecordingOutput>();
    out->format(format, 1, 2);
    EXPECT_EQ(utf8(out->text), "a1");
}

// ---------------------------------------------------------------------------------------------

TEST(TextOutputFormat, DeliversRunsItemsAndPaddingInWholeCalls) {
    // Literal text arrives as one call per run, in the format's own encoding. A string object is
    // passed on through writeString, a null object as a C string, and text padding as one repeat
    // call after the text.
    KSmartPtr<KLoggingOutput> out = kNew<KLoggingOutput>();
    EXPECT_EQ(out->formatUTF8("id %d: %-4s|%K%K%c %%", 42, "ab", static_cast<KObject*>(nullptr), KSTR("s").get(), 'z'),
              0);
    const std::vector<std::string> expected = {"bytes:id ",  "chars:42", "bytes:: ",        "chars:ab",
                                               "repeat: x2", "bytes:|",  "cstring4:(null)", "string:s",
                                               "char:z",     "bytes: ",  "char:%"};
    EXPECT_EQ(out->log, expected);

    KSmartPtr<KLoggingOutput> out16 = kNew<KLoggingOutput>();
    out16->format(KSTR("id %d: %-4s|"), 42, "ab");
    const std::vector<std::string> expected16 = {
        "chars:id ", "chars:42", "chars:: ", "chars:ab", "repeat: x2", "chars:|"};
    EXPECT_EQ(out16->log, expected16);
}

TEST(TextOutputFormat, WideIntegersArriveInOneCall) {
    KSmartPtr<KLoggingOutput> out = kNew<KLoggingOutput>();
    // Integer padding is put together with the digits before writing, so it does not pass through
    // writeRepeatedCharacter even at 300 units.
    out->formatUTF8("%0200d|%300d", -1, 5);
    const std::vector<std::string> expected = {"chars:-" + std::string(198, '0') + "1", "bytes:|",
                                               "chars:" + std::string(299, ' ') + "5"};
    EXPECT_EQ(out->log, expected);
}

TEST(TextOutputFormat, DefaultOperations) {
    KSmartPtr<KRecordingOutput> out = kNew<KRecordingOutput>();
    // The default passes the text to writeCString with the number of the UTF-8 encoding, which the
    // log shows as 4.
    EXPECT_EQ(out->writeUTF8("h\xC3\xA9"), 0);
    EXPECT_EQ(out->log.back(), "cstring4:h\xC3\xA9");
    EXPECT_EQ(out->writeCharacter('!'), 0);
    EXPECT_EQ(out->log.back(), "chars:!");

    out->log.clear();
    // A count of 0 succeeds without a single write.
    EXPECT_EQ(out->writeRepeatedCharacter('-', 0), 0);
    EXPECT_TRUE(out->log.empty());
    EXPECT_EQ(out->writeRepeatedCharacter('-', 3), 0);
    EXPECT_EQ(out->log, (std::vector<std::string>{"chars:-", "chars:-", "chars:-"}));

    // Without its own padding the engine's padding arrives one unit at a time.
    out->log.clear();
    // The integer's spaces come joined to its digits in one call, while the spaces after the text
    // below go through the default repeat, one write each.
    out->formatUTF8("%3d", 7);
    EXPECT_EQ(out->log, (std::vector<std::string>{"chars:  7"}));
    out->log.clear();
    out->formatUTF8("%-3s|", "a");
    EXPECT_EQ(out->log, (std::vector<std::string>{"chars:a", "chars: ", "chars: ", "bytes:|"}));
}

TEST(TextOutputFormat, FailuresStopRepeatsButNotFormatting) {
    KSmartPtr<KRecordingOutput> out = kNew<KRecordingOutput>();
    out->failAfter = 2;
    EXPECT_EQ(out->writeRepeatedCharacter('x', 10), KResultBufferFull);
    // Two writes passed, the third failed, and the repeat gave up there instead of trying all ten.
    EXPECT_EQ(out->characterWrites, 3);
    EXPECT_EQ(utf8(out->text), "xx");

    // The format operations report 0 whatever the writes did.
    KSmartPtr<KRecordingOutput> failing = kNew<KRecordingOutput>();
    // With 0 each writeCharacters call fails, so the digits of %d and the text of %S are lost. The
    // literal a, b and c come through writeUTF8Bytes, which does not fail, and make up "abc". The
    // UTF-16 format afterwards has no literal text and adds nothing.
    failing->failAfter = 0;
    EXPECT_EQ(failing->formatUTF8("a%db%Sc", 1, u"x"), 0);
    EXPECT_EQ(failing->format(KSTR("%d"), 1), 0);
    EXPECT_EQ(utf8(failing->text), "abc");
}

TEST(TextOutputFormat, NullFormatsWriteNothing) {
    KSmartPtr<KRecordingOutput> out = kNew<KRecordingOutput>();
    EXPECT_EQ(out->format(nullptr), 0);
    EXPECT_EQ(out->formatUTF8(nullptr), 0);
    EXPECT_TRUE(out->log.empty());
}

TEST(TextOutputFormat, AnswersItsInterfaceName) {
    KSmartPtr<KRecordingOutput> out = kNew<KRecordingOutput>();
    MTextOutput* output = kQueryClass<MTextOutput>(out);
    ASSERT_NE(output, nullptr);
    // The interface is a second base and may lie at another address than the object, so the query
    // must return the adjusted pointer. Asking it for MObject has to lead back to the object's own
    // address.
    EXPECT_EQ(static_cast<void*>(output), static_cast<void*>(static_cast<MTextOutput*>(out.get())));
    EXPECT_EQ(output->queryClass(MObject_statics::typeNameVal), static_cast<void*>(out.get()));
    // Formatting through the interface pointer must reach the same object, whose recorded text is
    // then checked.
    output->formatUTF8("%d", 5);
    EXPECT_EQ(utf8(out->text), "5");
}

#undef F

}  // namespace
