// The UTF-8, UTF-16 and UTF-32 codecs, checked against Python's codecs on one corpus
// (tests/KeFoundation/unicode_oracle.py), and their failure reports.
#include "TestPaths.h"
#include "core/KData.h"
#include "core/KDebug.h"
#include "core/KString.h"
#include "core/KStringEncoding.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string toHex(const void* data, size_t count) {
    static const char digits[] = "0123456789abcdef";
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; i++) {
        hex.push_back(digits[p[i] >> 4]);
        hex.push_back(digits[p[i] & 15]);
    }
    return hex;
}

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string unitsHex(const std::u16string& units) { return toHex(units.data(), units.size() * 2); }

// What our side answers, in the oracle's words: "OK <hex>" or "ERR".
std::string answerOfString(KString* s) {
    if (!s)
        return "ERR";
    return "OK " + toHex(s->characters(), s->length() * 2);
}

std::string answerOfData(KData* d) {
    if (!d)
        return "ERR";
    return "OK " + toHex(d->bytes(), d->length());
}

std::string answerOfCString(const char* c) {
    if (!c)
        return "ERR";
    return "OK " + toHex(c, std::strlen(c));
}

KSmartPtr<KString> fromUnits(const std::u16string& units) {
    return KString::stringWithBytes(units.data(), units.size() * 2, KStringEncodingUTF16LE);
}

// Runs the Python oracle once over a batch of queries.
class Oracle {
public:
    static std::string scriptPath() {
        return std::string(testpaths::sourceDirectory()) + "/KeFoundation/unicode_oracle.py";
    }
    static bool available() {
        static const bool found = std::system("python3 -c 'import codecs' >/dev/null 2>&1") == 0;
        return found;
    }

    // "D <codec> <errors> <hex bytes>" or "E <codec> <errors> <hex UTF-16LE units>".
    void add(const std::string& query) { m_queries.push_back(query); }

    std::vector<std::string> run() {
        char inName[] = "/tmp/velmora-oracle-in-XXXXXX";
        char outName[] = "/tmp/velmora-oracle-out-XXXXXX";
        int in = mkstemp(inName);
        int out = mkstemp(outName);
        std::vector<std::string> answers;
        if (in < 0 || out < 0)
            return answers;
        close(out);
        {
            std::ofstream file(inName);
            for (const std::string& q : m_queries)
                file << q << "\n";
        }
        close(in);
        std::string command = "python3 '" + scriptPath() + "' < " + inName + " > " + outName;
        if (std::system(command.c_str()) == 0) {
            std::ifstream file(outName);
            std::string line;
            while (std::getline(file, line))
                answers.push_back(line);
        }
        unlink(inName);
        unlink(outName);
        m_queries.clear();
        return answers;
    }

private:
    std::vector<std::string> m_queries;
};

#define REQUIRE_ORACLE()                                                                                               \
    do {                                                                                                               \
        if (!Oracle::available())                                                                                      \
            SKIP_OR_FAIL_IN_CI() << "python3 is not installed";                                                        \
    } while (0)

struct ByteRow {
    const char* name;
    std::string bytes;
};

// Every length class at its boundaries, noncharacters, and every kind of malformed input.
const ByteRow kUTF8Corpus[] = {
    {"empty", ""},
    {"nul", std::string("\0", 1)},
    {"ascii max", "\x7f"},
    {"two-byte min U+0080", "\xc2\x80"},
    {"two-byte max U+07FF", "\xdf\xbf"},
    {"three-byte min U+0800", "\xe0\xa0\x80"},
    {"below surrogates U+D7FF", "\xed\x9f\xbf"},
    {"above surrogates U+E000", "\xee\x80\x80"},
    {"noncharacter U+FDD0", "\xef\xb7\x90"},
    {"byte order mark", "\xef\xbb\xbf"},
    {"noncharacter U+FFFE", "\xef\xbf\xbe"},
    {"noncharacter U+FFFF", "\xef\xbf\xbf"},
    {"four-byte min U+10000", "\xf0\x90\x80\x80"},
    {"noncharacter U+1FFFE", "\xf0\x9f\xbf\xbe"},
    {"four-byte max U+10FFFF", "\xf4\x8f\xbf\xbf"},
    {"mixed text", "caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80!"},
    {"ascii word then two-byte", "abcdefg\xc3\xa9hijklmnopqrstu"},
    {"ascii run longer than a word", "the quick brown fox jumps over the lazy dog"},
    {"overlong slash C0 AF", "\xc0\xaf"},
    {"overlong nul C0 80", "\xc0\x80"},
    {"overlong C1 BF", "\xc1\xbf"},
    {"overlong three-byte slash", "\xe0\x80\xaf"},
    {"overlong three-byte U+07FF", "\xe0\x9f\xbf"},
    {"overlong four-byte slash", "\xf0\x80\x80\xaf"},
    {"overlong four-byte U+FFFF", "\xf0\x8f\xbf\xbf"},
    {"encoded high surrogate", "\xed\xa0\x80"},
    {"encoded low surrogate", "\xed\xbf\xbf"},
    {"encoded surrogate pair", "\xed\xa0\xbd\xed\xb8\x80"},
    {"above U+10FFFF", "\xf4\x90\x80\x80"},
    {"largest four-byte form", "\xf7\xbf\xbf\xbf"},
    {"lead F5", "\xf5\x80\x80\x80"},
    {"five-byte form", "\xf8\x88\x80\x80\x80"},
    {"six-byte form", "\xfc\x84\x80\x80\x80\x80"},
    {"byte FE", "\xfe"},
    {"byte FF", "\xff"},
    {"stray continuation 80", "\x80"},
    {"stray continuation BF after ascii", "a\xbf"},
    {"truncated two-byte", "\xc3"},
    {"truncated three-byte", "\xe2\x82"},
    {"truncated four-byte", "\xf0\x9f\x98"},
    {"truncated after ascii", "abc\xe2\x82"},
    {"two-byte bad continuation", "\xc3\x41"},
    {"three-byte bad continuation", "\xe2\x28\xa1"},
    {"four-byte bad continuation", "\xf0\x28\x8c\xbc"},
    {"bad byte after a full ascii word", "abcdefgh\xff"},
    {"valid then invalid", "\xc3\xa9\xc0\xaf"},
};

TEST(KStringCodec, UTF8DecodingMatchesPython) {
    REQUIRE_ORACLE();
    Oracle oracle;
    for (const ByteRow& row : kUTF8Corpus) {
        std::string hex = toHex(row.bytes.data(), row.bytes.size());
        oracle.add("D utf-8 strict " + hex);
        oracle.add("D utf-8 surrogatepass " + hex);
        oracle.add("D ascii strict " + hex);
    }
    std::vector<std::string> answers = oracle.run();
    ASSERT_EQ(answers.size(), 3 * (sizeof kUTF8Corpus / sizeof kUTF8Corpus[0]));
    size_t k = 0;
    for (const ByteRow& row : kUTF8Corpus) {
        SCOPED_TRACE(row.name);
        const std::string& strict = answers[k++];
        const std::string& surrogatePass = answers[k++];
        const std::string& ascii = answers[k++];
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(row.bytes.data());

        EXPECT_EQ(answerOfString(KString::stringWithBytes(bytes, row.bytes.size(), KStringEncodingUTF8)), strict);

        // Intended difference: the ASCII encoding decodes exactly as UTF-8 does, where Python's
        // ascii codec refuses every byte above 0x7F.
        EXPECT_EQ(answerOfString(KString::stringWithBytes(bytes, row.bytes.size(), KStringEncodingASCII)), strict);
        bool highByte = false;
        for (char c : row.bytes)
            highByte |= static_cast<uint8_t>(c) > 0x7f;
        if (highByte) {
            EXPECT_EQ(ascii, "ERR");
        } else {
            EXPECT_EQ(ascii, strict);
        }

        // The length count agrees with the decoder on success and on failure.
        uint64_t count = 12345;
        bool counted = countUTF16UnitsOfUTF8(bytes, row.bytes.size(), &count);
        EXPECT_EQ(counted, strict != "ERR");
        if (counted) {
            EXPECT_EQ(count * 4, strict.size() - 3);
        } else {
            EXPECT_EQ(count, 12345u);
        }

        // Intended difference: the UTF-32 walk hands out encoded surrogates as raw values
        // (Python's "surrogatepass"); overlong and out-of-range forms still fail.
        std::vector<uint32_t> values(row.bytes.size() + 1);
        uint64_t written = 0;
        std::string answer32 = "ERR";
        if (convertUTF8ToUTF32(bytes, row.bytes.size(), values.data(), &written)) {
            std::u16string units;
            for (uint64_t i = 0; i < written; i++) {
                if (values[i] >= 0x10000) {
                    units.push_back(static_cast<char16_t>(0xd800 + ((values[i] - 0x10000) >> 10)));
                    units.push_back(static_cast<char16_t>(0xdc00 + ((values[i] - 0x10000) & 0x3ff)));
                } else {
                    units.push_back(static_cast<char16_t>(values[i]));
                }
            }
            answer32 = "OK " + unitsHex(units);
        }
        EXPECT_EQ(answer32, surrogatePass);
    }
}

TEST(KStringCodec, RandomByteRunsDecodeLikePython) {
    REQUIRE_ORACLE();
    // Bytes chosen at the edges of the lead and continuation classes, where decoders go wrong.
    const uint8_t alphabet[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2,
                                0xdf, 0xe0, 0xe1, 0xed, 0xee, 0xef, 0xf0, 0xf3, 0xf4, 0xf5, 0xf8, 0xff};
    std::mt19937 random(20240611);
    std::vector<std::string> inputs;
    for (int i = 0; i < 5000; i++) {
        std::string bytes;
        int length = 1 + static_cast<int>(random() % 7);
        for (int j = 0; j < length; j++)
            bytes.push_back(static_cast<char>(alphabet[random() % sizeof alphabet]));
        inputs.push_back(bytes);
    }
    Oracle oracle;
    for (const std::string& bytes : inputs)
        oracle.add("D utf-8 strict " + toHex(bytes.data(), bytes.size()));
    std::vector<std::string> answers = oracle.run();
    ASSERT_EQ(answers.size(), inputs.size());
    int mismatches = 0;
    for (size_t i = 0; i < inputs.size() && mismatches < 10; i++) {
        std::string ours =
            answerOfString(KString::stringWithBytes(inputs[i].data(), inputs[i].size(), KStringEncodingUTF8));
        if (ours != answers[i]) {
            mismatches++;
            ADD_FAILURE() << "bytes " << toHex(inputs[i].data(), inputs[i].size()) << ": ours " << ours << ", python "
                          << answers[i];
        }
    }
}

TEST(KStringCodec, EveryScalarValueRoundTripsLikePython) {
    REQUIRE_ORACLE();
    std::u16string all;
    for (uint32_t cp = 0; cp <= 0x10ffff; cp++) {
        if (cp >= 0xd800 && cp <= 0xdfff)
            continue;
        if (cp >= 0x10000) {
            all.push_back(static_cast<char16_t>(0xd800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xdc00 + ((cp - 0x10000) & 0x3ff)));
        } else {
            all.push_back(static_cast<char16_t>(cp));
        }
    }
    Oracle oracle;
    oracle.add("E utf-8 strict " + unitsHex(all));
    std::vector<std::string> answers = oracle.run();
    ASSERT_EQ(answers.size(), 1u);
    KSmartPtr<KString> s = fromUnits(all);
    KSmartPtr<KData> utf8 = s->dataUsingEncoding(KStringEncodingUTF8);
    ASSERT_TRUE(answers[0] == answerOfData(utf8)) << "UTF-8 of all scalar values differs from Python";
    KSmartPtr<KString> back = KString::stringWithData(utf8, KStringEncodingUTF8);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(s));
}

struct UnitRow {
    const char* name;
    std::u16string units;
};

const UnitRow kUTF16Corpus[] = {
    {"empty", u""},
    {"ascii", u"A"},
    {"U+007F", u"\u007f"},
    {"U+0080", u"\u0080"},
    {"U+07FF", u"\u07ff"},
    {"U+0800", u"\u0800"},
    {"U+D7FF", u"\ud7ff"},
    {"U+E000", u"\ue000"},
    {"U+FFFE", u"\ufffe"},
    {"U+FFFF", u"\uffff"},
    {"lowest pair", u"\xd800\xdc00"},
    {"highest pair", u"\xdbff\xdfff"},
    {"mixed", u"Gr\u00fc\u00dfe \u4e2d\u6587 \xd83d\xde00."},
    {"ascii word then latin", u"abcdefg\u00e9"},
    {"long ascii", u"0123456789abcdefghijklmnopqrstuvwxyz"},
    {"lone high", u"\xd800"},
    {"lone low", u"\xdc00"},
    {"reversed pair", u"\xdc00\xd800"},
    {"high then ascii", u"\xd800"
                        u"A"},
    {"high at end", u"abc\xd83d"},
    {"two highs", u"\xd83d\xd83d\xde00"},
};

bool hasLoneSurrogate(const std::u16string& units) {
    for (size_t i = 0; i < units.size(); i++) {
        char16_t u = units[i];
        if (u >= 0xd800 && u <= 0xdbff && i + 1 < units.size() && units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff)
            i++;
        else if (u >= 0xd800 && u <= 0xdfff)
            return true;
    }
    return false;
}

TEST(KStringCodec, UTF16EncodingMatchesPython) {
    REQUIRE_ORACLE();
    Oracle oracle;
    for (const UnitRow& row : kUTF16Corpus) {
        std::string hex = unitsHex(row.units);
        oracle.add("E utf-8 strict " + hex);
        oracle.add("E ascii strict " + hex);
        oracle.add("E utf-16-le surrogatepass " + hex);
        oracle.add("E utf-16-be surrogatepass " + hex);
        oracle.add("E utf-16-le strict " + hex);
    }
    std::vector<std::string> answers = oracle.run();
    ASSERT_EQ(answers.size(), 5 * (sizeof kUTF16Corpus / sizeof kUTF16Corpus[0]));
    size_t k = 0;
    for (const UnitRow& row : kUTF16Corpus) {
        SCOPED_TRACE(row.name);
        const std::string& utf8 = answers[k++];
        const std::string& ascii = answers[k++];
        const std::string& le = answers[k++];
        const std::string& be = answers[k++];
        const std::string& leStrict = answers[k++];
        KSmartPtr<KString> s = fromUnits(row.units);
        ASSERT_TRUE(s);
        EXPECT_EQ(answerOfCString(s->cStringUsingEncoding(KStringEncodingUTF8)), utf8);
        EXPECT_EQ(answerOfData(s->dataUsingEncoding(KStringEncodingUTF8)), utf8);
        EXPECT_EQ(answerOfCString(s->cStringUsingEncoding(KStringEncodingASCII)), ascii);
        EXPECT_EQ(answerOfData(s->dataUsingEncoding(KStringEncodingASCII)), ascii);
        // Intended difference: UTF-16 output carries the units as they are, lone surrogates
        // included (Python's "surrogatepass"); Python's strict codec refuses them.
        EXPECT_EQ(answerOfData(s->dataUsingEncoding(KStringEncodingUTF16LE)), le);
        EXPECT_EQ(answerOfData(s->dataUsingEncoding(KStringEncodingUTF16BE)), be);
        EXPECT_EQ(leStrict == "ERR", hasLoneSurrogate(row.units));
    }
}

TEST(KStringCodec, UTF16AndUTF32DecodingMatchesPython) {
    REQUIRE_ORACLE();
    Oracle oracle;
    for (const UnitRow& row : kUTF16Corpus) {
        // The byte streams are made by Python itself, so that byte order is its business.
        std::string hex = unitsHex(row.units);
        oracle.add("E utf-16-be surrogatepass " + hex);
    }
    std::vector<std::string> beBytes = oracle.run();
    ASSERT_EQ(beBytes.size(), sizeof kUTF16Corpus / sizeof kUTF16Corpus[0]);
    for (size_t i = 0; i < beBytes.size(); i++) {
        SCOPED_TRACE(kUTF16Corpus[i].name);
        ASSERT_EQ(beBytes[i].substr(0, 3), "OK ");
        std::string be = fromHex(beBytes[i].substr(3));
        std::string le(reinterpret_cast<const char*>(kUTF16Corpus[i].units.data()), kUTF16Corpus[i].units.size() * 2);
        std::string expected = "OK " + unitsHex(kUTF16Corpus[i].units);
        EXPECT_EQ(answerOfString(KString::stringWithBytes(be.data(), be.size(), KStringEncodingUTF16BE)), expected);
        EXPECT_EQ(answerOfString(KString::stringWithBytes(le.data(), le.size(), KStringEncodingUTF16LE)), expected);
        EXPECT_EQ(answerOfString(KString::stringWithBytes(le.data(), le.size(), KStringEncodingUTF16)), expected);
    }

    struct Row32 {
        const char* name;
        uint32_t value;
    };
    const Row32 rows[] = {{"ascii", 0x41},      {"U+00E9", 0xe9},     {"U+FFFD", 0xfffd},    {"U+FFFF", 0xffff},
                          {"U+10000", 0x10000}, {"U+1F600", 0x1f600}, {"U+10FFFF", 0x10ffff}};
    for (const Row32& row : rows) {
        SCOPED_TRACE(row.name);
        uint8_t bytes[4] = {static_cast<uint8_t>(row.value), static_cast<uint8_t>(row.value >> 8),
                            static_cast<uint8_t>(row.value >> 16), static_cast<uint8_t>(row.value >> 24)};
        oracle.add("D utf-32-le strict " + toHex(bytes, 4));
    }
    std::vector<std::string> answers = oracle.run();
    ASSERT_EQ(answers.size(), sizeof rows / sizeof rows[0]);
    for (size_t i = 0; i < answers.size(); i++) {
        SCOPED_TRACE(rows[i].name);
        uint32_t v = rows[i].value;
        uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
        std::string ours = answerOfString(KString::stringWithBytes(bytes, 4, KStringEncodingUTF32LE));
        if (v <= 0xffff) {
            EXPECT_EQ(ours, answers[i]);
        } else {
            // Intended difference: UTF-32LE input keeps the low 16 bits of each value as one
            // unit instead of a surrogate pair.
            uint16_t low = static_cast<uint16_t>(v);
            EXPECT_EQ(ours, "OK " + toHex(&low, 2));
            EXPECT_NE(ours, answers[i]);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(KStringCodec, SequenceLengthOfLeadBytes) {
    struct Row {
        uint8_t lead;
        int length;
    };
    const Row rows[] = {{0x00, 1}, {0x7f, 1}, {0x80, -1}, {0xbf, -1}, {0xc0, 2}, {0xdf, 2}, {0xe0, 3},  {0xef, 3},
                        {0xf0, 4}, {0xf7, 4}, {0xf8, 5},  {0xfb, 5},  {0xfc, 6}, {0xfd, 6}, {0xfe, -1}, {0xff, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(utf8SequenceLength(row.lead), row.length) << std::hex << int(row.lead);
}

TEST(KStringCodec, EncoderCountsStopAtTheFailingUnit) {
    const uint16_t units[] = {'a', 0x00e9, 0xd800, 'b'};
    uint8_t bytes[24];
    uint64_t consumed = 99;
    uint64_t written = 99;
    EXPECT_FALSE(convertUTF16ToUTF8(units, 4, true, bytes, &consumed, &written));
    EXPECT_EQ(consumed, 2u);
    EXPECT_EQ(written, 3u);
    EXPECT_FALSE(convertUTF16ToUTF8(units, 4, false, bytes, &consumed, &written));
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(written, 1u);
    EXPECT_TRUE(convertUTF16ToUTF8(units, 0, true, bytes, &consumed, &written));
    EXPECT_EQ(written, 0u);
}

class KStringCodecReports : public ::testing::Test {
protected:
    void SetUp() override { m_level = debugLevel(); }
    void TearDown() override { setDebugLevel(m_level); }

    static std::string decodeCapturing(const std::string& bytes) {
        ::testing::internal::CaptureStdout();
        KSmartPtr<KString> s = KString::stringWithBytes(bytes.data(), bytes.size(), KStringEncodingUTF8);
        EXPECT_EQ(s, nullptr);
        return ::testing::internal::GetCapturedStdout();
    }

private:
    int32_t m_level = 2;
};

TEST_F(KStringCodecReports, EachFaultNamesItselfAtDebugLevel) {
    setDebugLevel(3);
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Row rows[] = {
        {"two-byte", "\xc3\x41", "conv utf8 fail1"},
        {"overlong two-byte", "\xc0\xaf", "conv utf8 fail1"},
        {"three-byte", "\xe2\x28\xa1", "conv utf8 fail2"},
        {"overlong three-byte", "\xe0\x80\xaf", "conv utf8 fail2"},
        {"bad lead", "\xff", "conv utf8 fail3"},
        {"surrogate", "\xed\xa0\x80", "conv utf8 fail surrogate1"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "utf8 fail surrogate1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string out = decodeCapturing(row.bytes);
        EXPECT_NE(out.find(std::string(row.message) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("0000  "), std::string::npos) << out;
    }
    ::testing::internal::CaptureStdout();
    KSmartPtr<KMutableString> m = KMutableString::mutableString();
    m->appendUTF8Bytes("ok\xff", 3);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("len utf8 fail3"), std::string::npos) << out;
    EXPECT_EQ(out.find("conv utf8"), std::string::npos) << out;
}

TEST_F(KStringCodecReports, SilentAtTheDefaultLevel) {
    setDebugLevel(2);
    EXPECT_EQ(decodeCapturing("\xff"), "");
    ::testing::internal::CaptureStdout();
    KMutableString::mutableString()->appendUTF8Bytes("\xe2\x82", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(KStringCodecReports, DumpShowsTheFaultNotTheWholeInput) {
    setDebugLevel(3);
    std::string big(1 << 20, 'a');
    big[700001] = '\xff';
    std::string out = decodeCapturing(big);
    EXPECT_LT(out.size(), 1024u) << "the report must be bounded";
    EXPECT_NE(out.find("FF"), std::string::npos) << out;
    EXPECT_NE(out.find("conv utf8 fail3"), std::string::npos);
}

}  // namespace
