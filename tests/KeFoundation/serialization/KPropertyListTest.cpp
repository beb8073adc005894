// The binary property list: the writer's exact bytes, the reader's answers to hand-made and
// hostile lists, and round trips through files and streams.
#include "serialization/KPropertyList.h"
#include "../TemporaryDirectory.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDebug.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KValue.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// "d1 01 01" -> the three bytes.
std::string hexBytes(const char* text) {
    std::string bytes;
    unsigned value = 0;
    int digits = 0;
    for (const char* p = text; *p; p++) {
        int d = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10 : -1;
        if (d < 0)
            continue;
        value = value * 16 + static_cast<unsigned>(d);
        if (++digits == 2) {
            bytes.push_back(static_cast<char>(value));
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

std::string bytesOf(KData* data) { return data ? data->byteString() : std::string("(null)"); }

void appendBigEndian(std::string& out, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; i++)
        out.push_back(static_cast<char>(value >> (8 * (width - 1 - i))));
}

// A list assembled from hand-written objects: the header, the objects in number order, the
// offset table and the trailer. References inside the objects are written by the test.
struct ListBuilder {
    std::vector<std::string> objects;
    unsigned referenceSize = 1;
    unsigned offsetSize = 1;
    uint64_t topObject = 0;
    std::string header = "bplist00";

    ListBuilder& add(const std::string& object) {
        objects.push_back(object);
        return *this;
    }
    std::string build() const {
        std::string out = header;
        std::vector<uint64_t> offsets;
        for (const std::string& object : objects) {
            offsets.push_back(out.size());
            out += object;
        }
        const uint64_t tableOffset = out.size();
        for (uint64_t offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        out += std::string(6, '\0');
        out.push_back(static_cast<char>(offsetSize));
        out.push_back(static_cast<char>(referenceSize));
        appendBigEndian(out, objects.size(), 8);
        appendBigEndian(out, topObject, 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }
};

KSmartPtr<KObject> readList(const std::string& bytes) {
    return KPropertyList::propertyListWithBytes(bytes.data(), bytes.size());
}

KSmartPtr<KData> writeList(KObject* object) { return KPropertyListWriter::dataWithPropertyList(object); }

// The object numbers' offsets and the trailer of a written list.
struct Trailer {
    unsigned offsetSize, referenceSize;
    uint64_t count, top, tableOffset;
};

Trailer trailerOf(KData* data) {
    const uint8_t* t = static_cast<const uint8_t*>(data->bytes()) + data->length() - 32;
    auto be = [&](int at) {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++)
            v = v << 8 | t[at + i];
        return v;
    };
    return {t[6], t[7], be(8), be(16), be(24)};
}

KSmartPtr<KString> str(const char* utf8) { return KString::stringWithUTF8String(utf8); }

// Captures what the debug output prints while it lives.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        m_saved = dup(1);
        m_file = std::tmpfile();
        dup2(fileno(m_file), 1);
    }
    ~StdoutCapture() { restore(); }
    std::string text() {
        restore();
        std::string out;
        std::rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    void restore() {
        if (m_saved >= 0) {
            std::fflush(stdout);
            dup2(m_saved, 1);
            close(m_saved);
            m_saved = -1;
        }
    }
    int m_saved = -1;
    FILE* m_file = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The writer's bytes

TEST(KPropertyListWriterBytes, DictionaryOfTwoEqualStringsIsTheFortySevenByteList) {
    KSmartPtr<KDictionary> dictionary = KDictionary::dictionaryWithObjectForKey(str("a"), str("a"));
    EXPECT_EQ(hexBytes("62 70 6c 69 73 74 30 30 d1 01 01 51 61 08 0b"
                       "00 00 00 00 00 00 01 01 00 00 00 00 00 00 00 02"
                       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0d"),
              bytesOf(writeList(dictionary)));
}

TEST(KPropertyListWriterBytes, ScalarEncodings) {
    struct Row {
        const char* name;
        KSmartPtr<KObject> object;
        const char* bytes;  // the root object, right after the header
    };
    std::string fifteen(15, 'x');
    const uint16_t eAcute[] = {0xE9, 0};
    const uint16_t aAndEAcute[] = {'a', 0xE9, 0};
    const uint16_t clef[] = {0xD834, 0xDD1E, 0};  // U+1D11E as a surrogate pair
    const Row rows[] = {
        {"255", KNumber::numberWithInt(255), "10 ff"},
        {"256", KNumber::numberWithInt(256), "11 01 00"},
        {"65536", KNumber::numberWithInt(65536), "12 00 01 00 00"},
        {"4294967295 as int64", KNumber::numberWithLongLong(4294967295LL), "12 ff ff ff ff"},
        {"-1", KNumber::numberWithInt(-1), "13 ff ff ff ff ff ff ff ff"},
        {"2^32", KNumber::numberWithLongLong(4294967296LL), "13 00 00 00 01 00 00 00 00"},
        {"uint64 max", KNumber::numberWithUnsignedLongLong(UINT64_MAX),
         "14 00 00 00 00 00 00 00 00 ff ff ff ff ff ff ff ff"},
        {"true", KNumber::trueNumber(), "09"},
        {"false", KNumber::falseNumber(), "08"},
        {"float 1.5", KNumber::numberWithFloat(1.5f), "22 3f c0 00 00"},
        {"double 1.5", KNumber::numberWithDouble(1.5), "23 3f f8 00 00 00 00 00 00"},
        {"date at the reference", KDate::dateWithTimeIntervalSinceReferenceDate(1.0), "33 3f f0 00 00 00 00 00 00"},
        {"empty string", KSTR(""), "50"},
        {"ASCII", str("abc"), "53 61 62 63"},
        {"e acute is UTF-16", KString::stringWithUTF16String(eAcute), "61 00 e9"},
        {"one unit above 127 makes it all UTF-16", KString::stringWithUTF16String(aAndEAcute), "62 00 61 00 e9"},
        {"surrogate pair counts two units", KString::stringWithUTF16String(clef), "62 d8 34 dd 1e"},
        {"data of 15 bytes", KData::dataWithBytes(fifteen.data(), 15),
         "4f 10 0f 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78"},
        {"empty data", KData::dataWithBytes(nullptr, 0), "40"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KData> data = writeList(row.object);
        ASSERT_TRUE(data);
        Trailer trailer = trailerOf(data);
        EXPECT_EQ(1u, trailer.count);
        EXPECT_EQ(hexBytes(row.bytes), bytesOf(data).substr(8, trailer.tableOffset - 8));
    }
}

TEST(KPropertyListWriterBytes, LongCountsFollowInTheSmallestInteger) {
    struct Row {
        uint64_t count;
        const char* prefix;
    };
    const Row rows[] = {
        {14, "4e"}, {15, "4f 10 0f"}, {255, "4f 10 ff"}, {256, "4f 11 01 00"}, {70000, "4f 12 00 01 11 70"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        std::string bytes(row.count, 'z');
        std::string written = bytesOf(writeList(KData::dataWithBytes(bytes.data(), bytes.size())));
        std::string prefix = hexBytes(row.prefix);
        EXPECT_EQ(prefix, written.substr(8, prefix.size()));
    }
}

TEST(KPropertyListWriterBytes, ReferenceAndOffsetWidthsFollowTheCounts) {
    struct Row {
        uint64_t objects;
        unsigned referenceSize;
    };
    // An array of n - 1 distinct integers is n objects.
    const Row rows[] = {{255, 1}, {256, 2}, {65536, 2}, {65537, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.objects);
        KSmartPtr<KMutableArray> array = KMutableArray::array();
        for (uint64_t i = 0; i + 1 < row.objects; i++)
            array->addObject(KNumber::numberWithLongLong(static_cast<int64_t>(i)));
        KSmartPtr<KData> data = writeList(array);
        ASSERT_TRUE(data);
        Trailer trailer = trailerOf(data);
        EXPECT_EQ(row.objects, trailer.count);
        EXPECT_EQ(row.referenceSize, trailer.referenceSize);
        EXPECT_EQ(0u, trailer.top);
        const unsigned offsetSize = trailer.tableOffset <= 255 ? 1 : trailer.tableOffset <= 65536 ? 2 : 4;
        EXPECT_EQ(offsetSize, trailer.offsetSize);
        EXPECT_EQ(trailer.tableOffset + row.objects * trailer.offsetSize + 32, data->length());
        EXPECT_TRUE(array->isEqual(KPropertyList::propertyListWithData(data)));
    }
}

// ---------------------------------------------------------------------------------------------
// Uniquing

TEST(KPropertyListWriterUniquing, EqualStringsAndTheSameObjectAreStoredOnce) {
    KSmartPtr<KString> shared = str("name");
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    array->addObject(shared);
    array->addObject(shared);
    array->addObject(str("name"));
    array->addObject(KNumber::numberWithInt(7));
    array->addObject(KNumber::numberWithInt(7));
    // The array, "name" and 7.
    EXPECT_EQ(hexBytes("a5 01 01 01 02 02 54 6e 61 6d 65 10 07"), bytesOf(writeList(array)).substr(8, 13));
}

TEST(KPropertyListWriterUniquing, ValuesThatReadBackDifferentlyStayApart) {
    // Each pair is equal by isEqual; merging them would change what the list reads back as.
    struct Row {
        const char* name;
        KSmartPtr<KObject> first, second;
    };
    const Row rows[] = {
        {"uint64 2^64-1 and -1", KNumber::numberWithUnsignedLongLong(UINT64_MAX), KNumber::numberWithInt(-1)},
        {"uint64 2^63 and int64 -2^63", KNumber::numberWithUnsignedLongLong(1ULL << 63),
         KNumber::numberWithLongLong(INT64_MIN)},
        {"float and double", KNumber::numberWithFloat(0.5f), KNumber::numberWithDouble(0.5)},
        {"0.0 and -0.0", KNumber::numberWithDouble(0.0), KNumber::numberWithDouble(-0.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KObject> pair[] = {row.first, row.second};
        KSmartPtr<KArray> array = kNew<KArray>(pair, 2);
        KSmartPtr<KData> data = writeList(array);
        EXPECT_EQ(3u, trailerOf(data).count);
        KSmartPtr<KArray> back(kQueryClass<KArray>(KPropertyList::propertyListWithData(data)));
        ASSERT_TRUE(back);
        KNumber* a = kQueryClass<KNumber>(back->objectPointerAtIndex(0));
        KNumber* b = kQueryClass<KNumber>(back->objectPointerAtIndex(1));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(kQueryClass<KNumber>(row.first)->type() == KNumberTypeUInt64, a->type() == KNumberTypeUInt64);
        EXPECT_EQ(kQueryClass<KNumber>(row.first)->unsignedLongLongValue(), a->unsignedLongLongValue());
        EXPECT_EQ(kQueryClass<KNumber>(row.second)->longLongValue(), b->longLongValue());
        EXPECT_EQ(std::signbit(kQueryClass<KNumber>(row.second)->doubleValue()), std::signbit(b->doubleValue()));
        EXPECT_EQ(kQueryClass<KNumber>(row.second)->type() == KNumberTypeFloat, b->type() == KNumberTypeFloat);
    }

    KSmartPtr<KObject> truthAndOne[] = {KNumber::trueNumber(), KNumber::numberWithInt(1)};
    EXPECT_EQ(hexBytes("a2 01 02 09 10 01"), bytesOf(writeList(kNew<KArray>(truthAndOne, 2))).substr(8, 6));
}

TEST(KPropertyListWriterUniquing, TwoNaNsInASetStayTwoMembers) {
    // NaN equals no other NaN, so a set holds both; one shared object would read back as one.
    KSmartPtr<KObject> members[] = {KNumber::numberWithDouble(std::nan("")), KNumber::numberWithDouble(std::nan(""))};
    KSmartPtr<KSet> set = kNew<KSet>(members, 2);
    ASSERT_EQ(2u, set->count());
    KSmartPtr<KSet> back(kQueryClass<KSet>(KPropertyList::propertyListWithData(writeList(set))));
    ASSERT_TRUE(back);
    EXPECT_EQ(2u, back->count());
}

TEST(KPropertyListWriterUniquing, ContainersAreKeptApartByIdentity) {
    // Two equal arrays holding 2^64-1 and -1: by isEqual they are one, yet they differ.
    KSmartPtr<KObject> big[] = {KNumber::numberWithUnsignedLongLong(UINT64_MAX)};
    KSmartPtr<KObject> minusOne[] = {KNumber::numberWithInt(-1)};
    KSmartPtr<KObject> pair[] = {kNew<KArray>(big, 1), kNew<KArray>(minusOne, 1)};
    KSmartPtr<KArray> outer = kNew<KArray>(pair, 2);
    KSmartPtr<KArray> back(kQueryClass<KArray>(KPropertyList::propertyListWithData(writeList(outer))));
    ASSERT_TRUE(back);
    EXPECT_EQ(
        UINT64_MAX,
        kQueryClass<KArray>(back->objectPointerAtIndex(0))->objectOfClassAtIndex<KNumber>(0)->unsignedLongLongValue());
    EXPECT_EQ(-1,
              kQueryClass<KArray>(back->objectPointerAtIndex(1))->objectOfClassAtIndex<KNumber>(0)->longLongValue());

    // The same container met twice is written once and both references name it.
    KSmartPtr<KObject> inner[] = {str("x")};
    KSmartPtr<KArray> shared = kNew<KArray>(inner, 1);
    KSmartPtr<KObject> twice[] = {shared, shared};
    EXPECT_EQ(hexBytes("a2 01 01 a1 02 51 78"), bytesOf(writeList(kNew<KArray>(twice, 2))).substr(8, 7));
}

TEST(KPropertyListWriterUniquing, SharedContainersDoNotMultiplyTheOutput) {
    // Forty levels, each holding the level below twice: 2^40 occurrences, 41 arrays.
    KSmartPtr<KArray> level = kNew<KArray>();
    for (int i = 0; i < 40; i++) {
        KSmartPtr<KObject> two[] = {level, level};
        level = kNew<KArray>(two, 2);
    }
    KSmartPtr<KData> data = writeList(level);
    ASSERT_TRUE(data);
    EXPECT_EQ(41u, trailerOf(data).count);
}

// ---------------------------------------------------------------------------------------------
// Containers

TEST(KPropertyListWriterContainers, DictionariesArraysAndSetsRoundTrip) {
    KSmartPtr<KMutableDictionary> root = KMutableDictionary::mutableDictionary();
    root->setObjectForKey(KMutableSet::setWithObjects(str("a"), KNumber::numberWithInt(3), nullptr), str("set"));
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(KMutableDictionary::mutableDictionary());
    list->addObject(KMutableArray::array());
    list->addObject(KDate::dateWithTimeIntervalSinceReferenceDate(-86400.25));
    list->addObject(KNumber::numberWithDouble(-2.5));
    root->setObjectForKey(list, str("list"));
    root->setObjectForKey(KNumber::trueNumber(), KNumber::numberWithInt(12));  // a key that is no string

    KSmartPtr<KObject> back = KPropertyList::propertyListWithData(writeList(root));
    ASSERT_TRUE(back);
    EXPECT_TRUE(root->isEqual(back));
    KDictionary* dictionary = kQueryClass<KDictionary>(back);
    ASSERT_TRUE(dictionary);
    EXPECT_FALSE(kQueryClass<KMutableDictionary>(back));  // what the reader builds is immutable
    EXPECT_TRUE(kQueryClass<KSet>(dictionary->objectForKey(str("set"))));
}

TEST(KPropertyListWriterFailures, ResultTable) {
    KSmartPtr<KMutableArray> selfHolding = KMutableArray::array();
    selfHolding->addObject(selfHolding);
    KSmartPtr<KMutableArray> deep = KMutableArray::array();
    for (int i = 0; i < KPropertyList::kMaximumNesting; i++) {
        KSmartPtr<KMutableArray> outer = KMutableArray::array();
        outer->addObject(deep);
        deep = outer;
    }
    KSmartPtr<KMutableDictionary> nullInside = KMutableDictionary::mutableDictionary();
    nullInside->setObjectForKey(KNull::null(), str("k"));
    KSmartPtr<KValue> value = KValue::valueWithRange(1, 2);

    struct Row {
        const char* name;
        KObject* object;
        KResult result;
        const char* line;
    };
    const Row rows[] = {
        {"KNull inside a dictionary", nullInside, KResultFail, "KPropertyListWriter: unsupported data type KNull"},
        {"KValue at the root", value, KResultFail, "KPropertyListWriter: unsupported data type KValue"},
        {"an array that holds itself", selfHolding, KResultFail, "KPropertyListWriter: container holds itself"},
        {"nesting too deep", deep, KResultFail, "KPropertyListWriter: nesting too deep"},
        {"no root", nullptr, KResultInvalidArguments, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KMutableData> data = KMutableData::mutableData();
        StdoutCapture capture;
        EXPECT_EQ(row.result, KPropertyListWriter::writeToData(row.object, data));
        EXPECT_NE(std::string::npos, capture.text().find(row.line));
        EXPECT_FALSE(writeList(row.object));
        if (row.object) {
            EXPECT_EQ("bplist00", bytesOf(data));  // written before the tree was refused
        }
    }
    selfHolding->removeAllObjects();  // let it go

    // One level less than the bound is fine.
    EXPECT_TRUE(writeList(kQueryClass<KArray>(deep)->objectPointerAtIndex(0)));
}

// ---------------------------------------------------------------------------------------------
// Streams and files

// Takes a given number of bytes, then fails every write.
K_CLASS_STATICS(FailingOutputStream);
class FailingOutputStream : public KInherits<KOutputStream, FailingOutputStream_statics::typeNameVal> {
public:
    explicit FailingOutputStream(uint64_t limit) : capacity(limit) {}
    KResult write(const void* bytes, uint64_t length) override {
        writes++;
        if (received.size() + length > capacity)
            return KResultBufferFull;
        received.append(static_cast<const char*>(bytes), length);
        return KResultOK;
    }
    uint64_t capacity;
    int writes = 0;
    std::string received;
};

TEST(KPropertyListWriterStreams, WritesGoOutInFewPiecesAndFailuresComeBack) {
    KSmartPtr<KMutableDictionary> root = KMutableDictionary::mutableDictionary();
    for (int i = 0; i < 1000; i++)
        root->setObjectForKey(KNumber::numberWithInt(i), KString::stringWithUTF8Format("key %d", i));
    KSmartPtr<KData> expected = writeList(root);

    auto roomy = kNew<FailingOutputStream>(UINT64_MAX);
    EXPECT_EQ(KResultOK, KPropertyListWriter::writeToStream(root, roomy));
    EXPECT_EQ(bytesOf(expected), roomy->received);
    EXPECT_LT(roomy->writes, 10);

    auto full = kNew<FailingOutputStream>(100);
    EXPECT_EQ(KResultBufferFull, KPropertyListWriter::writeToStream(root, full));
    EXPECT_EQ(KResultInvalidArguments, KPropertyListWriter::writeToStream(root, nullptr));
}

TEST(KPropertyListFiles, WriteAndReadAFile) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    KSmartPtr<KMutableDictionary> root = KMutableDictionary::mutableDictionary();
    root->setObjectForKey(str("value"), str("key"));
    KSmartPtr<KString> path = directory.kpath("entry.plist");
    EXPECT_EQ(KResultOK, KPropertyListWriter::writeToFile(root, path));
    EXPECT_TRUE(root->isEqual(KPropertyList::propertyListWithContentsOfFile(path)));

    EXPECT_EQ(KResultFail, KPropertyListWriter::writeToFile(root, directory.kpath("missing/entry.plist")));
    EXPECT_FALSE(KPropertyList::propertyListWithContentsOfFile(directory.kpath("missing.plist")));
    ASSERT_TRUE(directory.write("text.plist", std::string(100, 'x')));
    EXPECT_FALSE(KPropertyList::propertyListWithContentsOfFile(directory.kpath("text.plist")));

    // Appending keeps what the data held.
    KSmartPtr<KMutableData> data = KMutableData::mutableDataWithBytes("head", 4);
    EXPECT_EQ(KResultOK, KPropertyListWriter::writeToData(root, data));
    EXPECT_EQ("head" + bytesOf(writeList(root)), bytesOf(data));
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(KPropertyListReader, ScalarsFromHandMadeLists) {
    struct Row {
        const char* name;
        const char* object;
        KNumberType type;
        int64_t value;
    };
    const Row rows[] = {
        {"one byte is unsigned", "10 ff", KNumberTypeInt32, 255},
        {"two bytes", "11 ff ff", KNumberTypeInt32, 65535},
        {"four bytes are unsigned", "12 ff ff ff ff", KNumberTypeUInt32, 4294967295LL},
        {"eight bytes are signed", "13 ff ff ff ff ff ff ff ff", KNumberTypeInt32, -1},
        {"eight bytes, large", "13 7f ff ff ff ff ff ff ff", KNumberTypeInt64, INT64_MAX},
        {"sixteen bytes: the low eight, unsigned", "14 00 00 00 00 00 00 00 00 ff ff ff ff ff ff ff fe",
         KNumberTypeUInt64, -2},
        {"true", "09", KNumberTypeBool, 1},
        {"false", "08", KNumberTypeBool, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KObject> object = readList(ListBuilder().add(hexBytes(row.object)).build());
        KNumber* number = kQueryClass<KNumber>(object);
        ASSERT_TRUE(number);
        EXPECT_EQ(row.type, number->type());
        EXPECT_EQ(row.value, number->longLongValue());
    }

    KSmartPtr<KObject> real = readList(ListBuilder().add(hexBytes("22 bf c0 00 00")).build());
    ASSERT_TRUE(kQueryClass<KNumber>(real));
    EXPECT_EQ(KNumberTypeFloat, kQueryClass<KNumber>(real)->type());
    EXPECT_EQ(-1.5, kQueryClass<KNumber>(real)->doubleValue());

    KSmartPtr<KObject> date = readList(ListBuilder().add(hexBytes("33 c0 59 00 00 00 00 00 00")).build());
    ASSERT_TRUE(kQueryClass<KDate>(date));
    EXPECT_EQ(-100.0, kQueryClass<KDate>(date)->referenceTimeInterval());

    KSmartPtr<KObject> text = readList(ListBuilder().add(hexBytes("62 00 61 00 e9")).build());
    const uint16_t expected[] = {'a', 0xE9, 0};
    EXPECT_TRUE(KString::stringWithUTF16String(expected)->isEqual(text));
    EXPECT_TRUE(str("\xc3\xa9")->isEqual(readList(ListBuilder().add(hexBytes("52 c3 a9")).build())));
}

TEST(KPropertyListReader, HeaderAndTrailer) {
    const std::string valid = ListBuilder().add(hexBytes("10 05")).build();
    ASSERT_EQ(43u, valid.size());
    EXPECT_TRUE(readList(valid));
    EXPECT_FALSE(KPropertyList::propertyListWithBytes(nullptr, 0));
    EXPECT_FALSE(KPropertyList::propertyListWithData(nullptr));

    ListBuilder otherVersion;
    otherVersion.header = "bplist01";
    EXPECT_TRUE(readList(otherVersion.add(hexBytes("10 05")).build()));

    // 38 bytes: the smallest list is one byte longer.
    ListBuilder empty;
    empty.add("");
    EXPECT_FALSE(readList(empty.build().substr(0, 38)));

    struct Row {
        const char* name;
        int at;  // trailer byte to change
        uint8_t value;
    };
    const Row rows[] = {
        {"offset size 0", 6, 0},
        {"reference size 0", 7, 0},
        {"offset size 9", 6, 9},
        {"reference size 9", 7, 9},
        {"no objects", 15, 0},
        {"top object beyond the count", 23, 1},
        {"table offset below 9", 31, 8},
        {"table offset in the trailer", 31, 12},
        {"table longer than the input", 15, 20},
        {"negative count", 8, 0x80},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = valid;
        bytes[bytes.size() - 32 + row.at] = static_cast<char>(row.value);
        StdoutCapture capture;
        EXPECT_FALSE(readList(bytes));
        EXPECT_EQ("", capture.text());  // a refused trailer says nothing
    }
    std::string header = valid;
    header[6] = '1';
    EXPECT_FALSE(readList(header));
}

TEST(KPropertyListReader, MalformedObjectsFailTheWholeRead) {
    struct Row {
        const char* name;
        std::vector<const char*> objects;
        const char* line;
    };
    const std::vector<Row> rows = {
        {"fill byte", {"a1 01", "0f"}, "unknown encoding in bin plist"},
        {"marker 0x01", {"01"}, "unknown encoding in bin plist"},
        {"kind 0x7", {"70"}, "unknown encoding in bin plist"},
        {"kind 0xB", {"b0"}, "unknown encoding in bin plist"},
        {"date of another width", {"32 00 00 00 00"}, "unknown encoding in bin plist"},
        {"integer of 32 bytes", {"15 00"}, "int bigger than 16 bytes in bin plist"},
        {"real of 2 bytes", {"21 00 00"}, "float less than 4 or bigger than 8 bytes in bin plist"},
        {"length not introduced by an integer", {"5f 20 41"}, "KPropertyList: bad int"},
        {"reference beyond the count", {"a1 05"}, "KPropertyList: out of bounds"},
        {"dictionary value beyond the count", {"d1 01 07", "51 61"}, "KPropertyList: out of bounds"},
        {"integer cut by the table", {"13 00 00"}, "KPropertyList: truncated object in bin plist"},
        {"string longer than the input", {"5f 10 7f 41"}, "KPropertyList: truncated object in bin plist"},
        {"count of 2^64-1", {"af 13 ff ff ff ff ff ff ff ff"}, "KPropertyList: truncated object in bin plist"},
        {"array that holds itself", {"a1 00"}, "KPropertyList: reference cycle in bin plist"},
        {"cycle through two arrays", {"a1 01", "a1 00"}, "KPropertyList: reference cycle in bin plist"},
        {"array as a dictionary key", {"d1 01 02", "a0", "51 61"}, "KPropertyList: container as key in bin plist"},
        {"dictionary in a set", {"c1 01", "d0"}, "KPropertyList: container as key in bin plist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListBuilder list;
        for (const char* object : row.objects)
            list.add(hexBytes(object));
        StdoutCapture capture;
        EXPECT_FALSE(readList(list.build()));
        EXPECT_NE(std::string::npos, capture.text().find(row.line)) << capture.text();
    }

    // An offset-table entry that points past the objects.
    std::string outside = ListBuilder().add(hexBytes("a1 01")).add(hexBytes("10 01")).build();
    outside[outside.size() - 32 - 1] = static_cast<char>(outside.size() - 20);
    StdoutCapture capture;
    EXPECT_FALSE(readList(outside));
    EXPECT_NE(std::string::npos, capture.text().find("KPropertyList: object offset outside bin plist"));
}

TEST(KPropertyListReader, NoObjectsInsideContainers) {
    // A UID, a null marker and ASCII bytes that do not decode, in an array and a dictionary.
    KSmartPtr<KObject> array = readList(ListBuilder()
                                            .add(hexBytes("a4 01 02 03 04"))
                                            .add(hexBytes("80 05"))
                                            .add(hexBytes("00"))
                                            .add(hexBytes("51 ff"))
                                            .add(hexBytes("51 61"))
                                            .build());
    KArray* elements = kQueryClass<KArray>(array);
    ASSERT_TRUE(elements);
    ASSERT_EQ(4u, elements->count());
    for (uint64_t i = 0; i < 3; i++)
        EXPECT_TRUE(kQueryClass<KNull>(elements->objectPointerAtIndex(i))) << i;
    EXPECT_TRUE(str("a")->isEqual(elements->objectPointerAtIndex(3)));

    KSmartPtr<KObject> dictionary = readList(ListBuilder()
                                                 .add(hexBytes("d3 01 02 03 05 04 04"))
                                                 .add(hexBytes("51 61"))
                                                 .add(hexBytes("00"))
                                                 .add(hexBytes("51 63"))
                                                 .add(hexBytes("10 07"))
                                                 .add(hexBytes("80 00"))
                                                 .build());
    ASSERT_TRUE(kQueryClass<KDictionary>(dictionary));
    EXPECT_EQ(1u, kQueryClass<KDictionary>(dictionary)->count());  // a -> UID and null -> 7 are left out
    EXPECT_EQ(7, kQueryClass<KDictionary>(dictionary)->intForKey(str("c")));

    EXPECT_FALSE(readList(ListBuilder().add(hexBytes("80 01")).build()));  // a UID root is no object

    // A later duplicate key replaces the earlier value.
    KSmartPtr<KObject> duplicates = readList(ListBuilder()
                                                 .add(hexBytes("d2 01 01 02 03"))
                                                 .add(hexBytes("51 6b"))
                                                 .add(hexBytes("10 01"))
                                                 .add(hexBytes("10 02"))
                                                 .build());
    ASSERT_TRUE(kQueryClass<KDictionary>(duplicates));
    EXPECT_EQ(2, kQueryClass<KDictionary>(duplicates)->intForKey(str("k")));
}

TEST(KPropertyListReader, AnObjectNamedManyTimesIsDecodedOnceAndShared) {
    KSmartPtr<KObject> list =
        readList(ListBuilder().add(hexBytes("a2 01 01")).add(hexBytes("a1 02")).add(hexBytes("51 61")).build());
    KArray* outer = kQueryClass<KArray>(list);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->objectPointerAtIndex(0), outer->objectPointerAtIndex(1));

    // 100 levels, each array naming the level below twice: 2^100 occurrences in 400 bytes.
    ListBuilder doubling;
    doubling.offsetSize = 2;
    for (int i = 0; i < 100; i++) {
        std::string object = hexBytes("a2");
        object.push_back(static_cast<char>(i + 1));
        object.push_back(static_cast<char>(i + 1));
        doubling.add(object);
    }
    doubling.add(hexBytes("a0"));
    auto start = std::chrono::steady_clock::now();
    KSmartPtr<KObject> root = readList(doubling.build());
    ASSERT_TRUE(root);
    // Writing it back keeps it as small as it came.
    KSmartPtr<KData> again = writeList(root);
    ASSERT_TRUE(again);
    EXPECT_EQ(101u, trailerOf(again).count);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

TEST(KPropertyListReader, OverlappingObjectsCannotMultiplyTheInput) {
    // Every entry of the offset table starts a 4000-byte data object inside the same bytes:
    // read apart they would copy the input hundreds of times.
    std::string objects;
    std::vector<uint64_t> offsets;
    const std::string head = hexBytes("4f 11 0f a0");
    for (int i = 0; i < 500; i++) {
        offsets.push_back(8 + objects.size());
        objects += head;
    }
    objects += std::string(4000, 'x');
    std::string bytes = "bplist00" + objects;
    // The root is an array of all of them.
    offsets.push_back(bytes.size());
    bytes += hexBytes("af 11 01 f4");
    for (int i = 0; i < 500; i++)
        appendBigEndian(bytes, static_cast<uint64_t>(i), 2);
    const uint64_t realTable = bytes.size();
    for (uint64_t offset : offsets)
        appendBigEndian(bytes, offset, 2);
    bytes += std::string(6, '\0');
    bytes.push_back(2);
    bytes.push_back(2);
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, offsets.size() - 1, 8);
    appendBigEndian(bytes, realTable, 8);
    StdoutCapture capture;
    EXPECT_FALSE(readList(bytes));
    EXPECT_NE(std::string::npos, capture.text().find("KPropertyList: overlapping objects in bin plist"));
}

TEST(KPropertyListReader, NestingIsBounded) {
    auto nested = [](int levels) {
        ListBuilder list;
        list.referenceSize = 2;
        list.offsetSize = 2;
        for (int i = 0; i < levels; i++) {
            std::string object = hexBytes("a1");
            appendBigEndian(object, static_cast<uint64_t>(i + 1), 2);
            list.add(object);
        }
        list.add(hexBytes("10 01"));
        return list.build();
    };
    EXPECT_TRUE(readList(nested(KPropertyList::kMaximumNesting)));
    StdoutCapture capture;
    EXPECT_FALSE(readList(nested(KPropertyList::kMaximumNesting + 1)));
    EXPECT_NE(std::string::npos, capture.text().find("KPropertyList: nesting too deep in bin plist"));
}

TEST(KPropertyListReader, OddWidthsReadByteByByte) {
    ListBuilder list;
    list.referenceSize = 3;
    list.offsetSize = 3;
    list.add(hexBytes("a1 00 00 01")).add(hexBytes("10 2a"));
    KSmartPtr<KObject> root = readList(list.build());
    ASSERT_TRUE(kQueryClass<KArray>(root));
    EXPECT_EQ(42, kQueryClass<KArray>(root)->objectOfClassAtIndex<KNumber>(0)->intValue());
}

}  // namespace
