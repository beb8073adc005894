// The XML property list: what the reader makes of documents (including those other tools
// write), the writer's exact text, and what it refuses.
#include "../TemporaryDirectory.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "serialization/KPropertyListXMLReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char kDocumentType[] = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

KSmartPtr<KString> str(const char* utf8) { return KString::stringWithUTF8String(utf8); }
std::string text(KString* s) { return s ? s->UTF8String() : std::string("(null)"); }

KSmartPtr<KObject> readXML(const std::string& document) {
    return KPropertyListXMLReader::propertyListWithXMLData(KData::dataWithBytes(document.data(), document.size()));
}

// A document around the given body, as other tools lay it out.
KSmartPtr<KObject> readBody(const std::string& body) {
    return readXML(std::string(kDeclaration) + kDocumentType + "<plist version=\"1.0\">\n" + body + "\n</plist>\n");
}

std::string writeXML(KObject* object) {
    KSmartPtr<KData> data = KPropertyListXMLReader::dataWithXMLPropertyList(object);
    return data ? data->byteString() : std::string("(null)");
}

// What the reader logs, recorded while an instance lives.
std::vector<std::string> gLines;
void captureLine(int32_t level, const char* module, const void*, const char* message) {
    gLines.push_back(std::string(module) + " " + std::to_string(level) + " " + message);
}
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(captureLine)) { gLines.clear(); }
    ~LogCapture() { setLogSink(m_previous); }
    bool saw(const std::string& start) const {
        for (const std::string& line : gLines)
            if (line.compare(0, start.size(), start) == 0)
                return true;
        return false;
    }

private:
    KLogSink m_previous;
};

// ---------------------------------------------------------------------------------------------
// Reading

TEST(KPropertyListXMLRead, KeysAndStringsAreTrimmedAndLaterKeysWin) {
    KSmartPtr<KObject> root = readBody("<dict>\n\t<key> a </key>\n\t<string> x y </string>\n"
                                       "\t<key>b</key><string>1</string><key>b</key><string>2</string>\n</dict>");
    KDictionary* dictionary = kQueryClass<KDictionary>(root);
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(kQueryClass<KMutableDictionary>(root));  // the reader's containers are mutable
    EXPECT_EQ(2u, dictionary->count());
    EXPECT_EQ("x y", text(dictionary->stringForKey(str("a"))));
    EXPECT_EQ("2", text(dictionary->stringForKey(str("b"))));
}

TEST(KPropertyListXMLRead, Scalars) {
    struct Row {
        const char* name;
        const char* element;
        KNumberType type;
        int64_t value;  // integers and booleans
        uint64_t bits;  // unsigned 64-bit values
    };
    const Row rows[] = {
        {"negative", "<integer>-5</integer>", KNumberTypeInt32, -5, 0},
        {"beyond 32 bits", "<integer>3000000000</integer>", KNumberTypeInt64, 3000000000LL, 0},
        {"int64 max", "<integer>9223372036854775807</integer>", KNumberTypeInt64, INT64_MAX, 0},
        {"int64 min", "<integer>-9223372036854775808</integer>", KNumberTypeInt64, INT64_MIN, 0},
        {"uint64 max", "<integer>18446744073709551615</integer>", KNumberTypeUInt64, -1, UINT64_MAX},
        {"2^64 reads as 0", "<integer>18446744073709551616</integer>", KNumberTypeInt32, 0, 0},
        {"below int64 min reads as 0", "<integer>-9223372036854775809</integer>", KNumberTypeInt32, 0, 0},
        {"not a number", "<integer>12abc</integer>", KNumberTypeInt32, 0, 0},
        {"white space around", "<integer>\n 42 \n</integer>", KNumberTypeInt32, 42, 0},
        {"plus sign", "<integer>+7</integer>", KNumberTypeInt32, 7, 0},
        {"true", "<true/>", KNumberTypeBool, 1, 0},
        {"false with text inside", "<false>x</false>", KNumberTypeBool, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KObject> root = readBody(row.element);
        KNumber* number = kQueryClass<KNumber>(root);
        ASSERT_TRUE(number);
        EXPECT_EQ(row.type, number->type());
        EXPECT_EQ(row.value, number->longLongValue());
        if (row.type == KNumberTypeUInt64) {
            EXPECT_EQ(row.bits, number->unsignedLongLongValue());
        }
    }
}

TEST(KPropertyListXMLRead, RealsAreCorrectlyRounded) {
    struct Row {
        const char* text;
        double value;
    };
    const Row rows[] = {
        {"0.5", 0.5},
        {"0.30000000000000004", 0.30000000000000004},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"5e-324", 5e-324},
        {"-1.7976931348623157e+308", -1.7976931348623157e+308},
        {"+12.25", 12.25},
        {"1e400", INFINITY},  // beyond the doubles, as the framework's own parser answers
        {"abc", 0.0},
        {"inf", INFINITY},
        {"-inf", -INFINITY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        KSmartPtr<KObject> root = readBody(std::string("<real>") + row.text + "</real>");
        KNumber* number = kQueryClass<KNumber>(root);
        ASSERT_TRUE(number);
        EXPECT_EQ(KNumberTypeDouble, number->type());
        EXPECT_EQ(row.value, number->doubleValue());
    }
    KSmartPtr<KObject> root = readBody("<real>nan</real>");
    KNumber* nan = kQueryClass<KNumber>(root);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->doubleValue()));
}

TEST(KPropertyListXMLRead, Dates) {
    KSmartPtr<KObject> root = readBody("<date>2020-01-02T03:04:05Z</date>");
    ASSERT_TRUE(kQueryClass<KDate>(root));
    EXPECT_TRUE(KDate::dateWithComponents(2, 1, 2020, 3, 4, 5, true)->isEqual(root));
    EXPECT_EQ(599627045.0, kQueryClass<KDate>(root)->referenceTimeInterval());

    // A date that does not parse takes its key along instead of lending it to the next value.
    LogCapture log;
    KSmartPtr<KObject> dictionary = readBody("<dict><key>when</key><date>2020-01-02T03:04:05+01:00</date>"
                                             "<string>stray</string><key>n</key><integer>1</integer></dict>");
    EXPECT_TRUE(log.saw("KPropertyList 3 failed to decode data"));
    ASSERT_TRUE(kQueryClass<KDictionary>(dictionary));
    EXPECT_EQ(1u, kQueryClass<KDictionary>(dictionary)->count());
    EXPECT_EQ(1, kQueryClass<KDictionary>(dictionary)->intForKey(str("n")));

    KSmartPtr<KObject> array = readBody("<array><date>yesterday</date><integer>3</integer></array>");
    ASSERT_TRUE(kQueryClass<KArray>(array));
    EXPECT_EQ(1u, kQueryClass<KArray>(array)->count());
}

TEST(KPropertyListXMLRead, DataSpreadOverIndentedLines) {
    struct Row {
        const char* name;
        const char* element;
        const char* bytes;
    };
    const Row rows[] = {
        {"one line", "<data>aGVsbG8gd29ybGQ=</data>", "hello world"},
        {"lines and tabs as other tools write them", "<data>\n\taGVsbG8g\r\n\td29y\n\tbGQ=\n\t</data>", "hello world"},
        {"empty", "<data></data>", ""},
        {"not Base64", "<data>a*b=</data>", ""},
        {"inner padding", "<data>aGk=aGk=</data>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KObject> root = readBody(row.element);
        KData* data = kQueryClass<KData>(root);
        ASSERT_TRUE(data);
        EXPECT_EQ(row.bytes, data->byteString());
    }
}

TEST(KPropertyListXMLRead, StructureAndWhatIsIgnored) {
    KSmartPtr<KObject> root = readBody("<dict><key>list</key><array><integer>1</integer><array/><dict/>"
                                       "<note>ignored <integer>2</integer></note><string/></array>"
                                       "<key>orphan</key></dict>");
    KDictionary* dictionary = kQueryClass<KDictionary>(root);
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(1u, dictionary->count());  // the key without a value is dropped
    KSmartPtr<KArray> list = dictionary->arrayForKey(str("list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(5u, list->count());
    EXPECT_EQ(0u, kQueryClass<KArray>(list->objectPointerAtIndex(1))->count());
    EXPECT_EQ(0u, kQueryClass<KDictionary>(list->objectPointerAtIndex(2))->count());
    EXPECT_EQ(2, kQueryClass<KNumber>(list->objectPointerAtIndex(3))->intValue());
    EXPECT_EQ("", text(kQueryClass<KString>(list->objectPointerAtIndex(4))));

    // No plist element at all; a value inside a string's text is dropped, and so is the text
    // after it.
    EXPECT_EQ("a", text(kQueryClass<KString>(readXML("<string>a</string>"))));
    EXPECT_EQ("a", text(kQueryClass<KString>(readXML("<string>a<integer>5</integer>b</string>"))));
    // A document without a value.
    EXPECT_FALSE(readXML("<plist version='1.0'/>"));
    // Entities and character references; a carriage return kept as a reference survives.
    EXPECT_EQ("<a&b>\r\n\"'", text(kQueryClass<KString>(readBody("<string>&lt;a&amp;b&gt;&#13;\n&quot;'</string>"))));
    // UTF-8 beyond the BMP.
    KSmartPtr<KObject> clefRoot = readBody("<string>\xf0\x9d\x84\x9e</string>");
    KSmartPtr<KString> clef = kQueryClass<KString>(clefRoot);
    ASSERT_TRUE(clef);
    EXPECT_EQ(2u, clef->length());
}

TEST(KPropertyListXMLRead, MalformedDocumentsGiveNullAfterALine) {
    const char* documents[] = {"<plist><dict><key>a</key></plist>", "<plist><string>a</plist", "no xml at all"};
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        LogCapture log;
        EXPECT_FALSE(readXML(document));
        EXPECT_TRUE(log.saw("KPropertyList 3 xml error: "));
    }
    EXPECT_FALSE(readXML(""));
    EXPECT_FALSE(KPropertyListXMLReader::propertyListWithXMLData(nullptr));

    // Nesting beyond what the parser takes.
    std::string deep;
    for (int i = 0; i < 300; i++)
        deep += "<array>";
    for (int i = 0; i < 300; i++)
        deep += "</array>";
    LogCapture log;
    EXPECT_FALSE(readBody(deep));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(KPropertyListXMLWrite, DocumentText) {
    struct Row {
        const char* name;
        KSmartPtr<KObject> object;
        const char* body;
    };
    const uint16_t clef[] = {0xD834, 0xDD1E, 0};
    const Row rows[] = {
        {"one entry", KDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(1), str("a")),
         "<dict><key>a</key><integer>1</integer></dict>"},
        {"empty array", KMutableArray::array(), "<array></array>"},
        {"empty dictionary", KMutableDictionary::mutableDictionary(), "<dict></dict>"},
        {"booleans", KNumber::trueNumber(), "<true/>"},
        {"false", KNumber::falseNumber(), "<false/>"},
        {"int64", KNumber::numberWithLongLong(-9000000000LL), "<integer>-9000000000</integer>"},
        {"uint64", KNumber::numberWithUnsignedLongLong(UINT64_MAX), "<integer>18446744073709551615</integer>"},
        {"six decimals where exact", KNumber::numberWithDouble(0.5), "<real>0.500000</real>"},
        {"six decimals that read back exactly", KNumber::numberWithDouble(0.1), "<real>0.100000</real>"},
        {"shortest exact form otherwise", KNumber::numberWithDouble(0.1234567), "<real>0.1234567</real>"},
        {"tiny", KNumber::numberWithDouble(1e-300), "<real>1e-300</real>"},
        {"float", KNumber::numberWithFloat(0.1f), "<real>0.10000000149011612</real>"},
        {"negative zero", KNumber::numberWithDouble(-0.0), "<real>-0.000000</real>"},
        {"infinity", KNumber::numberWithDouble(-INFINITY), "<real>-inf</real>"},
        {"escaped text", str("a<b&c>d\"e'f"), "<string>a&lt;b&amp;c&gt;d\"e'f</string>"},
        {"carriage return kept", str("a\r\nb"), "<string>a&#13;\nb</string>"},
        {"beyond the BMP", KString::stringWithUTF16String(clef), "<string>\xf0\x9d\x84\x9e</string>"},
        {"date", KDate::dateWithComponents(2, 1, 2020, 3, 4, 5, true), "<date>2020-01-02T03:04:05Z</date>"},
        {"date before 1970", KDate::dateWithComponents(31, 12, 1901, 23, 59, 58, true),
         "<date>1901-12-31T23:59:58Z</date>"},
        {"data", KData::dataWithBytes("hello world", 11), "<data>aGVsbG8gd29ybGQ=</data>"},
        {"escaped key", KDictionary::dictionaryWithObjectForKey(str(""), str("<&>")),
         "<dict><key>&lt;&amp;&gt;</key><string></string></dict>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(kDeclaration) + kDocumentType + "<plist version='1.0'>" + row.body + "</plist>",
                  writeXML(row.object));
    }
}

TEST(KPropertyListXMLWrite, RoundTripThroughTheReader) {
    KSmartPtr<KMutableDictionary> root = KMutableDictionary::mutableDictionary();
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(KNumber::numberWithUnsignedLongLong(UINT64_MAX));
    list->addObject(KNumber::numberWithLongLong(INT64_MIN));
    list->addObject(KNumber::numberWithDouble(0.30000000000000004));
    list->addObject(KNumber::numberWithDouble(123456789.123456789));
    list->addObject(KNumber::falseNumber());
    list->addObject(str("tab\tand\nline\r\nend"));
    list->addObject(KData::dataWithBytes("\0\1\2\3\xff", 5));
    list->addObject(KDate::dateWithComponents(29, 2, 2000, 12, 0, 0, true));
    list->addObject(KMutableDictionary::mutableDictionary());
    root->setObjectForKey(list, str("list"));
    root->setObjectForKey(str("\xe2\x82\xac \xf0\x9f\x98\x80"), str("\xf0\x9f\x98\x80 key"));

    KSmartPtr<KObject> back = readXML(writeXML(root));
    ASSERT_TRUE(back);
    EXPECT_TRUE(root->isEqual(back));
    KSmartPtr<KArray> backList = kQueryClass<KDictionary>(back)->arrayForKey(str("list"));
    ASSERT_TRUE(backList);
    EXPECT_EQ(KNumberTypeUInt64, kQueryClass<KNumber>(backList->objectPointerAtIndex(0))->type());
    EXPECT_EQ(0.30000000000000004, kQueryClass<KNumber>(backList->objectPointerAtIndex(2))->doubleValue());
    EXPECT_EQ(123456789.123456789, kQueryClass<KNumber>(backList->objectPointerAtIndex(3))->doubleValue());
}

TEST(KPropertyListXMLWrite, WhatCannotBeWritten) {
    KSmartPtr<KMutableArray> selfHolding = KMutableArray::array();
    selfHolding->addObject(selfHolding);
    KSmartPtr<KMutableArray> nullInside = KMutableArray::array();
    nullInside->addObject(KNull::null());
    KSmartPtr<KMutableArray> deep = KMutableArray::array();
    for (int i = 0; i < 300; i++) {
        KSmartPtr<KMutableArray> outer = KMutableArray::array();
        outer->addObject(deep);
        deep = outer;
    }
    const uint16_t loneSurrogate[] = {'a', 0xD800, 0};
    struct Row {
        const char* name;
        KSmartPtr<KObject> object;
    };
    const Row rows[] = {
        {"KNull inside an array", nullInside},
        {"a set", KMutableSet::setWithObject(str("a"))},
        {"a container that holds itself", selfHolding},
        {"deeper than the reader takes", deep},
        {"a control character", str("bell\x07")},
        {"a control character in a key", KDictionary::dictionaryWithObjectForKey(str("v"), str("\x01"))},
        {"an unpaired surrogate", KString::stringWithUTF16String(loneSurrogate)},
        {"U+FFFF", str("\xef\xbf\xbf")},
        {"a date before the year 0", KDate::dateWithComponents(10, 1, -1, 0, 0, 0, true)},
        {"no object", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(KPropertyListXMLReader::dataWithXMLPropertyList(row.object));
    }
    selfHolding->removeAllObjects();

    // Keys that are not strings are left out with their values.
    KSmartPtr<KMutableDictionary> mixed = KMutableDictionary::mutableDictionary();
    mixed->setObjectForKey(str("kept"), str("k"));
    mixed->setObjectForKey(str("dropped"), KNumber::numberWithInt(5));
    EXPECT_EQ(std::string(kDeclaration) + kDocumentType +
                  "<plist version='1.0'><dict><key>k</key><string>kept</string></dict></plist>",
              writeXML(mixed));
}

TEST(KPropertyListXMLFiles, WriteAndReadAFile) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    KSmartPtr<KDictionary> root = KDictionary::dictionaryWithObjectForKey(str("vnc://host"), str("URL"));
    KSmartPtr<KString> path = directory.kpath("host.vncloc");
    EXPECT_EQ(KResultOK, KPropertyListXMLReader::writeXMLPropertyListToFile(root, path));
    EXPECT_TRUE(root->isEqual(KPropertyListXMLReader::propertyListWithContentsOfXMLFile(path)));

    // A tree that cannot be written leaves the file alone.
    EXPECT_EQ(KResultFail, KPropertyListXMLReader::writeXMLPropertyListToFile(KNull::null(), path));
    EXPECT_TRUE(root->isEqual(KPropertyListXMLReader::propertyListWithContentsOfXMLFile(path)));

    EXPECT_FALSE(KPropertyListXMLReader::propertyListWithContentsOfXMLFile(directory.kpath("missing.plist")));
    EXPECT_NE(KResultOK, KPropertyListXMLReader::writeXMLPropertyListToFile(root, directory.kpath("no/dir.plist")));
}

TEST(KPropertyListXMLReader, ClassNamesAndInterface) {
    KSmartPtr<KPropertyListXMLReader> reader = kNew<KPropertyListXMLReader>();
    EXPECT_STREQ("KPropertyListXMLReader", reader->className());
    MXMLParserDelegate* delegate = kQueryClass<MXMLParserDelegate>(reader);
    ASSERT_TRUE(delegate);
    EXPECT_EQ(static_cast<KObject*>(reader.get()), delegate->object());
}

}  // namespace
