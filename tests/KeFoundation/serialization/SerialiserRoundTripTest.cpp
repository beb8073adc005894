// The writers of the binary, XML and JSON forms and the XML emitter against the corners of their
// value ranges: what each writes must read back as the same value through our reader and
// through python3's plistlib, json or ElementTree, which stand for the other programs reading these files.
#include "../PlistCanonical.h"
#include "../TemporaryDirectory.h"
#include "../TestBytes.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "serialization/KJSON.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serialization/KPropertyListXMLReader.h"
#include "serialization/KXMLEmitter.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// python3 reads the file and prints the same canonical text. Sets have no plistlib form of
// their own (they read as lists), so trees given here hold none.
const char kDescribeScript[] = R"PY(
import datetime, json, plistlib, struct, sys
EPOCH = datetime.datetime(2001, 1, 1)
def d(v):
    if v is None: return "n"
    if isinstance(v, bool): return "b1" if v else "b0"
    if isinstance(v, int): return "i%d" % v
    if isinstance(v, float): return "r" + struct.pack(">d", v).hex()
    if isinstance(v, str): return "s" + v.encode("utf-8").hex()
    if isinstance(v, (bytes, bytearray)): return "x" + bytes(v).hex()
    if isinstance(v, datetime.datetime):
        return "d%d" % ((v - EPOCH) // datetime.timedelta(microseconds=1))
    if isinstance(v, list): return "[" + ",".join(d(x) for x in v) + "]"
    if isinstance(v, dict): return "{" + ",".join(sorted(d(k) + ":" + d(x) for k, x in v.items())) + "}"
    raise TypeError(repr(v))
try:
    if sys.argv[1] == "json":
        with open(sys.argv[2], encoding="utf-8") as f:
            value = json.load(f)
    else:
        with open(sys.argv[2], "rb") as f:
            value = plistlib.load(f)
    print(d(value))
except Exception as e:
    print("refused: %r" % (e,))
)PY";

bool havePython() { return std::system("python3 -c 'import plistlib, json' >/dev/null 2>&1") == 0; }

// The text without its closing line ends.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// What python3 makes of the bytes, read as `form` ("plist" or "json").
std::string pythonDescription(const std::string& form, const std::string& bytes) {
    TemporaryDirectory directory;
    if (!directory.valid() || !directory.write("describe.py", kDescribeScript) || !directory.write("input", bytes))
        return "(no temporary directory)";
    return trimmed(commandOutput("python3 '" + directory.path("describe.py") + "' " + form + " '" +
                                 directory.path("input") + "' 2>&1"));
}

KSmartPtr<KString> fromUnits(const std::u16string& units) {
    std::vector<uint16_t> copy(units.begin(), units.end());
    copy.push_back(0);
    KSmartPtr<KMutableString> string = KMutableString::mutableString();
    string->appendCharacters(copy.data(), units.size());
    return string;
}

KSmartPtr<KNumber> real(double value) { return KNumber::numberWithDouble(value); }

// Strings every form must carry unchanged (the XML reader trims, so none starts or ends with
// white space).
std::vector<KSmartPtr<KString>> cornerStrings() {
    return {fromUnits(u""),
            fromUnits(u"plain ASCII"),
            fromUnits(u"caf\u00E9 \u00DF \u20AC \u4E2D\u6587 \uFFFD"),
            fromUnits(u"\U0001F600 \U0001D11E outside the basic plane"),
            fromUnits(u"<tag attr=\"v\" other='w'> & ]]> &amp; \\ / \"quoted\""),
            fromUnits(u"line\nfeed\ttab\rreturn end"),
            fromUnits(u"\u00FF\u0100 \u07FF\u0800 \uD7FF\uE000")};
}

// Integers and reals at the limits; every form carries these.
std::vector<KSmartPtr<KObject>> cornerNumbers() {
    return {KNumber::numberWithInt(0),
            KNumber::numberWithInt(-1),
            KNumber::numberWithInt(INT32_MIN),
            KNumber::numberWithInt(INT32_MAX),
            KNumber::numberWithUnsignedInt(UINT32_MAX),
            KNumber::numberWithLongLong(INT64_MIN),
            KNumber::numberWithLongLong(INT64_MAX),
            KNumber::numberWithLongLong(-4294967296LL),
            KNumber::numberWithUnsignedLongLong(uint64_t(INT64_MAX) + 1),
            KNumber::numberWithUnsignedLongLong(UINT64_MAX),
            KNumber::trueNumber(),
            KNumber::falseNumber(),
            real(-0.0),
            real(0.1),
            real(-2.5e-300),
            real(5e-324),
            real(std::numeric_limits<double>::max()),
            real(1e22),
            KNumber::numberWithFloat(0.1f),
            KNumber::numberWithFloat(-3.4028235e38f)};
}

// Reals only the property-list forms can hold.
std::vector<KSmartPtr<KObject>> nonFiniteReals() {
    return {real(std::numeric_limits<double>::infinity()), real(-std::numeric_limits<double>::infinity()),
            real(std::numeric_limits<double>::quiet_NaN())};
}

std::string dataBytes(size_t length, uint32_t seed) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; i++) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

KSmartPtr<KData> blob(size_t length, uint32_t seed) {
    std::string bytes = dataBytes(length, seed);
    return KData::dataWithBytes(bytes.data(), bytes.size());
}

// The scalars of every kind the property-list forms share, in one array and as the values of
// one dictionary keyed by the corner strings.
KSmartPtr<KMutableArray> plistScalars(bool xml) {
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    for (auto& string : cornerStrings())
        values->addObject(string);
    for (auto& number : cornerNumbers())
        values->addObject(number);
    for (auto& number : nonFiniteReals())
        values->addObject(number);
    // The XML form carries whole seconds only.
    for (double seconds : {0.0, -1.0, 978307200.0, -3061152000.0, 252423993599.0})
        values->addObject(KDate::dateWithTimeIntervalSinceReferenceDate(seconds));
    if (!xml) {
        values->addObject(KDate::dateWithTimeIntervalSinceReferenceDate(-0.25));
        values->addObject(KDate::dateWithTimeIntervalSinceReferenceDate(123456789.123456));
        // Characters only the binary form can carry.
        values->addObject(fromUnits(std::u16string(u"nul\0inside", 10)));
        values->addObject(fromUnits(u"\x01\x1F\x7F controls"));
    }
    for (size_t length : {0, 1, 2, 3, 14, 15, 16, 255, 256})
        values->addObject(blob(length, static_cast<uint32_t>(length)));
    values->addObject(KMutableArray::array());
    values->addObject(KMutableDictionary::mutableDictionary());
    return values;
}

// The values in an array, and the same values under the corner strings as keys.
KSmartPtr<KObject> treeOf(KMutableArray* values) {
    KSmartPtr<KMutableDictionary> byKey = KMutableDictionary::mutableDictionary();
    int i = 0;
    for (auto& key : cornerStrings())
        byKey->setObjectForKey(values->objectPointerAtIndex(static_cast<uint64_t>(i++)), key);
    KSmartPtr<KMutableArray> root = KMutableArray::array();
    root->addObject(values);
    root->addObject(byKey);
    return root;
}

KSmartPtr<KObject> plistTree(bool xml) {
    KSmartPtr<KMutableArray> values = plistScalars(xml);
    return treeOf(values);
}

// Enough objects for four-byte references and enough bytes for four-byte offsets, with
// values longer than the writer's buffer.
KSmartPtr<KObject> largeTree() {
    KSmartPtr<KMutableArray> numbers = KMutableArray::array();
    for (int64_t i = 0; i < 70000; i++)
        numbers->addObject(KNumber::numberWithLongLong(i * 37 - 1000000));
    std::u16string longText;
    for (int i = 0; i < 9000; i++)
        longText.push_back(static_cast<char16_t>(i % 3 ? 'a' + i % 26 : 0x4E00 + i % 500));
    KSmartPtr<KMutableDictionary> wide = KMutableDictionary::mutableDictionary();
    for (int i = 0; i < 300; i++)
        wide->setObjectForKey(KNumber::numberWithInt(i), KString::stringWithUTF8Format("key %d", i));
    KSmartPtr<KMutableArray> root = KMutableArray::array();
    root->addObject(numbers);
    root->addObject(blob(100000, 7));
    root->addObject(fromUnits(longText));
    root->addObject(blob(8192, 9));
    root->addObject(blob(8191, 10));
    root->addObject(wide);
    return root;
}

// ---------------------------------------------------------------------------------------------
// Binary property lists

TEST(SerialiserRoundTripBinary, CornerValuesReadBackUnchanged) {
    for (bool large : {false, true}) {
        KSmartPtr<KObject> root = large ? largeTree() : plistTree(false);
        KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(root);
        ASSERT_TRUE(data);
        const std::string expected = describe(root);
        KSmartPtr<KObject> back = KPropertyList::propertyListWithData(data);
        EXPECT_EQ("", difference(expected, describe(back))) << (large ? "large" : "corners");
        if (havePython()) {
            EXPECT_EQ("", difference(expected, pythonDescription("plist", data->byteString())))
                << (large ? "large" : "corners");
        }
    }
}

TEST(SerialiserRoundTripBinary, StreamAndFileGetTheSameBytes) {
    KSmartPtr<KObject> root = largeTree();
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(root);
    ASSERT_TRUE(data);
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    ASSERT_EQ(KResultOK, KPropertyListWriter::writeToFile(root, directory.kpath("large.plist")));
    std::ifstream file(directory.path("large.plist"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == data->byteString()) << bytes.size() << " against " << data->length();

    KSmartPtr<KMutableData> appended = KMutableData::mutableData();
    appended->appendBytes("xy", 2);
    ASSERT_EQ(KResultOK, KPropertyListWriter::writeToData(root, appended));
    EXPECT_TRUE(appended->byteString() == "xy" + data->byteString());
}

// A device that refuses every byte: the failure must reach the caller, also when it comes
// from the writes of the last buffer or of a value longer than the buffer.
TEST(SerialiserRoundTripBinary, AFailingFileIsReported) {
    if (std::system("test -c /dev/full && test -w /dev/full") != 0)
        GTEST_SKIP() << "no writable /dev/full";
    for (bool large : {false, true}) {
        KSmartPtr<KObject> root = large ? largeTree() : KMutableArray::arrayWithObject(KSTR("small"));
        EXPECT_LT(KPropertyListWriter::writeToFile(root, KSTR("/dev/full")), 0) << large;
        EXPECT_LT(KPropertyListXMLReader::writeXMLPropertyListToFile(root, KSTR("/dev/full")), 0) << large;
    }
}

// Sets have no plistlib form; our reader must still get every member back, NaNs included.
TEST(SerialiserRoundTripBinary, SetsKeepEveryMember) {
    KSmartPtr<KMutableSet> set = KMutableSet::mutableSet();
    for (auto& number : cornerNumbers())
        set->addObject(number);
    for (auto& string : cornerStrings())
        set->addObject(string);
    set->addObject(real(std::numeric_limits<double>::quiet_NaN()));
    set->addObject(real(std::numeric_limits<double>::quiet_NaN()));
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(set);
    ASSERT_TRUE(data);
    KSmartPtr<KObject> back = KPropertyList::propertyListWithData(data);
    EXPECT_EQ(describe(set), describe(back));
}

// ---------------------------------------------------------------------------------------------
// XML property lists

TEST(SerialiserRoundTripXML, CornerValuesReadBackUnchanged) {
    KSmartPtr<KObject> root = plistTree(true);
    KSmartPtr<KData> data = KPropertyListXMLReader::dataWithXMLPropertyList(root);
    ASSERT_TRUE(data);
    const std::string expected = describe(root);
    KSmartPtr<KObject> back = KPropertyListXMLReader::propertyListWithXMLData(data);
    EXPECT_EQ("", difference(expected, describe(back))) << data->byteString();
    if (havePython()) {
        EXPECT_EQ("", difference(expected, pythonDescription("plist", data->byteString()))) << data->byteString();
    }
}

// ---------------------------------------------------------------------------------------------
// JSON

// The values JSON carries; `unsigned64` adds the integers above 2^63-1, which our reader takes
// for reals (an integer token past the signed range is a real by its mapping).
KSmartPtr<KObject> jsonTree(bool unsigned64) {
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    for (auto& string : cornerStrings())
        values->addObject(string);
    values->addObject(fromUnits(std::u16string(u"nul\0inside \x01\x1F\x7F\b\f", 17)));
    for (auto& object : cornerNumbers()) {
        KNumber* number = kQueryClass<KNumber>(object);
        if (unsigned64 || number->type() != KNumberTypeUInt64 || number->unsignedLongLongValue() <= uint64_t(INT64_MAX))
            values->addObject(number);
    }
    values->addObject(KNull::null());
    values->addObject(KMutableArray::array());
    values->addObject(KMutableDictionary::mutableDictionary());
    return treeOf(values);
}

TEST(SerialiserRoundTripJSON, CornerValuesReadBackUnchanged) {
    for (bool unsigned64 : {false, true}) {
        KSmartPtr<KObject> root = jsonTree(unsigned64);
        KSmartPtr<KString> text = KJSON::stringFromObject(root);
        ASSERT_TRUE(text);
        const std::string expected = describe(root);
        if (havePython()) {
            KSmartPtr<KData> utf8 = text->dataUsingEncoding(KStringEncodingUTF8);
            ASSERT_TRUE(utf8);
            EXPECT_EQ("", difference(expected, pythonDescription("json", utf8->byteString())));
        }
        // The reader makes every real a double; the float corners describe as their double values.
        if (!unsigned64) {
            EXPECT_EQ("", difference(expected, describe(KJSON::objectWithString(text))));
        }
    }
}

// JSON has no form for the non-finite reals: the write fails rather than write text that no
// reader takes.
TEST(SerialiserRoundTripJSON, NonFiniteRealsFailTheWrite) {
    for (auto& number : nonFiniteReals()) {
        EXPECT_FALSE(KJSON::stringFromObject(KMutableArray::arrayWithObject(number))) << describe(number);
        KSmartPtr<KMutableDictionary> keyed = KMutableDictionary::mutableDictionary();
        keyed->setObjectForKey(KSTR("v"), number);
        EXPECT_FALSE(KJSON::stringFromObject(keyed)) << describe(number);
    }
}

// ---------------------------------------------------------------------------------------------
// The XML emitter

const char kElementScript[] = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[2]).getroot()
for child in root:
    print((child.get("a") or "").encode("utf-8").hex(), (child.text or "").encode("utf-8").hex())
)PY";

TEST(SerialiserRoundTripXMLEmitter, AttributesAndTextReadBackUnchanged) {
    std::vector<KSmartPtr<KString>> texts = cornerStrings();
    texts.push_back(fromUnits(u"  \t\n\r leading and trailing white space \r\n\t "));
    texts.push_back(fromUnits(u"'\"'\"&<>"));
    KSmartPtr<KXMLEmitter> emitter = KXMLEmitter::emitterWithEncoding(KStringEncodingUTF8);
    emitter->writeDeclaration();
    emitter->writeStartTag(KSTR("root"));
    std::string expected;
    for (auto& text : texts) {
        KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionaryWithObjectForKey(text, KSTR("a"));
        emitter->writeStartTag(KSTR("e"), attributes);
        emitter->appendEscapedString(text);
        emitter->writeEndTag(KSTR("e"));
        KSmartPtr<KData> utf8 = text->dataUsingEncoding(KStringEncodingUTF8);
        ASSERT_TRUE(utf8);
        expected += (expected.empty() ? "" : "\n") + hexOf(utf8) + " " + hexOf(utf8);
    }
    emitter->writeEndTag(KSTR("root"));
    KSmartPtr<KData> document = emitter->data();
    ASSERT_TRUE(document);
    if (!havePython())
        SKIP_OR_FAIL_IN_CI() << "python3 is not installed";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    ASSERT_TRUE(directory.write("elements.py", kElementScript));
    ASSERT_TRUE(directory.write("document.xml", document->byteString()));
    const std::string script = directory.path("elements.py");
    EXPECT_EQ(expected,
              trimmed(commandOutput("python3 '" + script + "' - '" + directory.path("document.xml") + "' 2>&1")))
        << document->byteString();
}

}  // namespace
