/*
 * Pins the byte format of the keyed binary encoder and decoder by comparing encoded messages with
 * hand-written hex and by reading messages back through the typed getters. Small helpers turn
 * bytes to and from hex, Sample stands for a message class that codes itself, and
 * CollectingOutputStream stands for a destination that can refuse data. Encoding appends fields in
 * call order; decoding first parses a whole buffer, then looks values up by field number and
 * occurrence. Since the decoder reads the buffer in place, the tests keep each message in a local
 * that lives as long as its decoder. The later tests feed in broken messages, values that cannot
 * be encoded and a stream that runs full.
 */
#include "../TestLogCapture.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KRange.h"
#include "core/KString.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"
#include "serialization/MDataCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A null string becomes a visible marker, so a comparison fails with readable text instead of
// dereferencing null.
std::string text(KString* s) { return s ? std::string(s->UTF8String()) : std::string("(null)"); }

std::string hex(const void* bytes, uint64_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (uint64_t i = 0; i < length; i++) {
        // The space goes before every byte but the first, so there is none at the end and the
        // result can be compared directly with the literals in the tests.
        if (i)
            out += ' ';
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string hex(KData* data) { return data ? hex(data->bytes(), data->length()) : "(null)"; }

std::string unhex(const std::string& text) {
    std::string bytes;
    // Works on digit pairs: the inner increment steps over the second digit and the loop's own
    // increment over the first, while a space uses up one step alone. "10 0A" gives the two bytes
    // 16 and 10. A character that is not a hex digit makes std::stoi throw.
    for (size_t i = 0; i + 1 < text.size() + 1; i++) {
        if (text[i] == ' ')
            continue;
        bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
        i++;
    }
    return bytes;
}

// A stream that keeps what it is given and can be told to fail once it has taken a number of
// bytes.
K_CLASS_STATICS(CollectingOutputStream);

class CollectingOutputStream : public KInherits<KOutputStream, CollectingOutputStream_statics::typeNameVal> {
public:
    // Holds accepted bytes only; a refused write leaves it unchanged.
    std::string bytes;
    int writes = 0;
    // A limit on the total size, not on one write. The default is so large that the stream accepts
    // everything.
    uint64_t failAfter = UINT64_MAX;

    KResult write(const void* data, uint64_t length) override {
        // Counted before the limit is tested, so refused attempts count too.
        // StreamEncoderWritesTheSameBytes relies on this to see how often a failing encoder still
        // calls the stream.
        writes++;
        // A write is taken whole or not at all. With a limit of 4 and 4 bytes held, even a single
        // further byte is refused.
        if (bytes.size() + length > failAfter)
            return KResultBufferFull;
        bytes.append(static_cast<const char*>(data), length);
        return KResultOK;
    }
};

// A message class of its own field numbers, as protocol messages are written.
K_CLASS_STATICS(Sample);

class Sample : public KInheritsImplements1<KObject, MDataCoding, Sample_statics::typeNameVal> {
public:
    int32_t width = 0;
    KSmartPtr<KString> title;
    // Any negative value makes encodeWithCoder give up before it encodes a field, which lets a
    // test check that the code reaches the caller of encodeObject.
    KResult failWith = KResultOK;

    KResult encodeWithCoder(MDataEncoder* encoder) override {
        if (failWith < 0)
            return failWith;
        KResult r = encoder->encodeInt32(width, 1);
        // A null title is left out altogether, with no null field in its place, so a Sample with
        // only a width encodes to one field.
        if (r >= 0 && title)
            r = encoder->encodeString(title, 2);
        return r;
    }
    KResult decodeWithCoder(MDataDecoder* decoder) override {
        // The field numbers must match those in encodeWithCoder: 1 for the width, 2 for the title.
        // The last argument is the occurrence, and 0 takes the first.
        KResult r = decoder->decodeInt32ForField(&width, 1, 0);
        if (r < 0)
            return r;
        // The title getter's result is passed on, so decoding a message that has no title reports
        // KResultNotFound even though the width has been set.
        return decoder->decodeStringForField(title, 2, 0);
    }
};

using Encode = std::function<KResult(MDataEncoder*)>;

std::string encodeHex(const Encode& encode) {
    // A fresh encoder for each call, so the hex shows the bytes of this one lambda and nothing
    // before them.
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    EXPECT_EQ(0, encode(encoder));
    return hex(encoder->buffer());
}

// The decoder reads the caller's bytes in place: `bytes` must outlive it.
KSmartPtr<KBinaryDecoder> decoderFor(const std::string& bytes, KResult expected = KResultOK) {
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    EXPECT_EQ(expected, decoder->parseBuffer(bytes.data(), bytes.size()));
    return decoder;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The bytes on the wire

TEST(KKeyedBinaryTest, GoldenBytes) {
    // A key is the field number times 8 plus a kind, written as a signed varint. Signed varints
    // double a value that is not negative and map -1 to 1, -2 to 3. A string in field 2 has key 2
    // * 8 + 4 = 20, which doubles to 40, or 28 in hex. The kinds seen here are 0 integer, 1 float,
    // 2 double, 3 bytes, 4 string, 5 null and 6 nested message. Lengths are doubled in the same
    // way, so the three bytes of "abc" are announced by 06.
    const struct {
        const char* name;
        Encode encode;
        const char* bytes;
    } cases[] = {
        {"integer and string",
         [](MDataEncoder* e) { return e->encodeInteger(5, 1) < 0 ? -1 : e->encodeString(KSTR("abc"), 2); },
         "10 0A 28 06 61 62 63"},
        {"minus one", [](MDataEncoder* e) { return e->encodeInt64(-1, 0); }, "00 01"},
        {"unsigned 300", [](MDataEncoder* e) { return e->encodeUInt32(300, 3); }, "30 D8 04"},
        {"float one", [](MDataEncoder* e) { return e->encodeFloat(1.0f, 1); }, "12 00 00 80 3F"},
        {"double one", [](MDataEncoder* e) { return e->encodeDouble(1.0, 1); }, "14 00 00 00 00 00 00 F0 3F"},
        {"null", [](MDataEncoder* e) { return e->encodeObject(nullptr, 4); }, "4A"},
        {"nested",
         [](MDataEncoder* e) {
             // The nested message is filled before it is handed over because its length precedes
             // its content: 2C is field 2 of kind 6, 04 is a length of two, and 00 02 is field 0
             // holding 1. Field numbers inside are independent of those outside.
             KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
             nested->encodeInt32(1, 0);
             return e->encodeNestedEncoder(nested, 2);
         },
         "2C 04 00 02"},
        {"field 8 needs two key bytes", [](MDataEncoder* e) { return e->encodeUInt8(0, 8); }, "80 01 00"},
        {"bytes", [](MDataEncoder* e) { return e->encodeBytes("\x01\x02", 2, 0); }, "06 04 01 02"},
        {"empty string", [](MDataEncoder* e) { return e->encodeString(KSTR(""), 0); }, "08 00"},
        {"U+0000 stays in the string",
         [](MDataEncoder* e) { return e->encodeString(KString::stringWithBytes("a\0b", 3, KStringEncodingUTF8), 0); },
         "08 06 61 00 62"},
        {"empty bytes", [](MDataEncoder* e) { return e->encodeBytes(nullptr, 0, 0); }, "06 00"},
        {"most negative", [](MDataEncoder* e) { return e->encodeInt64(INT64_MIN, 0); },
         "00 FF FF FF FF FF FF FF FF FF 01"},
        {"unsigned with the top bit rotated", [](MDataEncoder* e) { return e->encodeUInt64(0x8000000000000001ULL, 0); },
         "00 03"},
        {"uint8 is zero-extended", [](MDataEncoder* e) { return e->encodeUInt8(255, 0); }, "00 FE 03"},
        {"int8 is sign-extended", [](MDataEncoder* e) { return e->encodeInt8(-128, 0); }, "00 FF 01"},
        {"true as an integer", [](MDataEncoder* e) { return e->encodeNumber(KNumber::trueNumber(), 0); }, "00 02"},
        {"unsigned number", [](MDataEncoder* e) { return e->encodeNumber(KNumber::numberWithUnsignedInt(300), 3); },
         "30 D8 04"},
        {"data object", [](MDataEncoder* e) { return e->encodeObject(KData::dataWithBytes("z", 1), 1); }, "16 02 7A"},
        {"string object", [](MDataEncoder* e) { return e->encodeObject(KSTR("\xC3\xA9"), 0); }, "08 04 C3 A9"},
        {"coding object",
         [](MDataEncoder* e) {
             // An object that implements MDataCoding is written as a nested message. The width of
             // 2 gives 10 04, the null title gives nothing, and 1C 04 in front is field 1 of kind
             // 6 with a length of two.
             KSmartPtr<Sample> sample = kNew<Sample>();
             sample->width = 2;
             return e->encodeObject(sample, 1);
         },
         "1C 04 10 04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes, encodeHex(c.encode));
    }
}

TEST(KKeyedBinaryTest, DecodesTheWorkedExample) {
    std::string message = unhex("10 0A 28 06 61 62 63");
    KSmartPtr<KBinaryDecoder> decoder = decoderFor(message);
    EXPECT_EQ(2u, decoder->fieldCount());
    EXPECT_EQ(1u, decoder->fieldAtIndex(0));
    EXPECT_EQ(2u, decoder->fieldAtIndex(1));
    // An index past the last field gives KNotFound, which keeps it apart from field number 0, a
    // valid number.
    EXPECT_EQ(KNotFound, decoder->fieldAtIndex(2));
    int64_t value = 0;
    EXPECT_EQ(0, decoder->decodeIntegerForField(&value, 1, 0));
    EXPECT_EQ(5, value);
    KSmartPtr<KString> string;
    EXPECT_EQ(0, decoder->decodeStringForField(string, 2, 0));
    EXPECT_EQ("abc", text(string));
    // Getters leave the decoder as it was.
    value = 0;
    EXPECT_EQ(0, decoder->decodeIntegerForField(&value, 1, 0));
    EXPECT_EQ(5, value);
    EXPECT_STREQ("KBinaryDecoder", decoder->className());
    EXPECT_TRUE(kQueryClass<MDataDecoder>(decoder));
    EXPECT_TRUE(kQueryClass<MDataEncoder>(KBinaryEncoder::memoryEncoder()));
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST(KKeyedBinaryTest, IntegersRoundTripAtTheirLimits) {
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    // Unsigned values are rotated left by one bit. Below 2^63 that equals the doubling used for
    // signed values, but 0x8000000000000000 becomes 1, the same bytes as a signed -1. The wire
    // does not record signedness, so such values must be read with the unsigned 64-bit getter.
    const uint64_t unsigned64[] = {0, 1, 127, 128, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, UINT64_MAX};
    // -64 and 64 lie on either side of the one-byte limit: -64 maps to 127 and fits in 7F, while
    // 64 maps to 128 and needs 80 01.
    const int64_t signed64[] = {0, -1, 1, INT64_MIN, INT64_MAX, -64, 64};
    // All values go under one field number, so the occurrence index used when reading equals the
    // index in the array.
    for (uint64_t v : unsigned64)
        ASSERT_EQ(0, e->encodeUInt64(v, 1));
    for (int64_t v : signed64)
        ASSERT_EQ(0, e->encodeInt64(v, 2));
    e->encodeUInt8(255, 3);
    e->encodeUInt16(65535, 4);
    e->encodeUInt32(UINT32_MAX, 5);
    e->encodeInt8(INT8_MIN, 6);
    e->encodeInt16(INT16_MIN, 7);
    e->encodeInt32(INT32_MIN, 8);
    // A second value for field 8, read back below as occurrence 1.
    e->encodeInt32(INT32_MAX, 8);

    // This reference keeps the bytes alive while the decoder reads them in place.
    KSmartPtr<KMutableData> buffer = e->buffer();
    KSmartPtr<KBinaryDecoder> d = KBinaryDecoder::init();
    ASSERT_EQ(0, d->parseBuffer(buffer->bytes(), buffer->length()));
    for (size_t i = 0; i < std::size(unsigned64); i++) {
        uint64_t v = 0;
        ASSERT_EQ(0, d->decodeUInt64ForField(&v, 1, i));
        EXPECT_EQ(unsigned64[i], v);
    }
    for (size_t i = 0; i < std::size(signed64); i++) {
        int64_t v = 0;
        ASSERT_EQ(0, d->decodeInt64ForField(&v, 2, i));
        EXPECT_EQ(signed64[i], v);
    }
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    EXPECT_EQ(0, d->decodeUInt8ForField(&u8, 3, 0));
    EXPECT_EQ(255, u8);
    EXPECT_EQ(0, d->decodeUInt16ForField(&u16, 4, 0));
    EXPECT_EQ(65535, u16);
    EXPECT_EQ(0, d->decodeUInt32ForField(&u32, 5, 0));
    EXPECT_EQ(UINT32_MAX, u32);
    EXPECT_EQ(0, d->decodeInt8ForField(&i8, 6, 0));
    EXPECT_EQ(INT8_MIN, i8);
    EXPECT_EQ(0, d->decodeInt16ForField(&i16, 7, 0));
    EXPECT_EQ(INT16_MIN, i16);
    EXPECT_EQ(0, d->decodeInt32ForField(&i32, 8, 0));
    EXPECT_EQ(INT32_MIN, i32);
    EXPECT_EQ(0, d->decodeInt32ForField(&i32, 8, 1));
    EXPECT_EQ(INT32_MAX, i32);
}

TEST(KKeyedBinaryTest, NarrowGettersTakeTheLowBits) {
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    // 300 is 0x12C, and its low byte 0x2C is 44. The narrow getters cut the value down without
    // reporting an error, so a caller that cares about range has to read a wider type and check
    // it.
    e->encodeInteger(300, 0);
    e->encodeInteger(-1, 1);
    std::string message = e->buffer()->byteString();
    KSmartPtr<KBinaryDecoder> d = decoderFor(message);
    uint8_t u8 = 0;
    EXPECT_EQ(0, d->decodeUInt8ForField(&u8, 0, 0));
    EXPECT_EQ(44, u8);
    uint32_t u32 = 0;
    EXPECT_EQ(0, d->decodeUInt32ForField(&u32, 1, 0));
    // The stored -1 is widened to 64 one bits before the low 32 are taken, which gives UINT32_MAX.
    EXPECT_EQ(UINT32_MAX, u32);
    int8_t i8 = 0;
    EXPECT_EQ(0, d->decodeInt8ForField(&i8, 0, 0));
    EXPECT_EQ(44, i8);
}

TEST(KKeyedBinaryTest, RealsBytesAndStringsRoundTrip) {
    const float floats[] = {0.0f,
                            -0.0f,
                            1.5f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    const double doubles[] = {0.0, -2.5, 1e-310, std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::infinity()};
    // The explicit length of 3 keeps the leading zero byte, which would otherwise end the literal.
    // The 1000-byte blob needs a length of two bytes, since 1000 doubles to 2000, or D0 0F.
    const std::string blobs[] = {"", std::string("\0\x01\xFF", 3), std::string(1000, 'b')};
    // The third string has characters of two, three and four UTF-8 bytes, so a length counted in
    // characters instead of bytes would show up.
    const char* strings[] = {"", "plain", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "line\nbreak"};

    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    for (float f : floats)
        e->encodeFloat(f, 1);
    for (double v : doubles)
        e->encodeDouble(v, 2);
    for (const std::string& b : blobs)
        e->encodeBytes(b.data(), b.size(), 3);
    for (const char* s : strings)
        e->encodeString(KString::stringWithUTF8String(s), 4);
    // NaN gets a field of its own because it never equals itself and must be tested with isnan.
    e->encodeFloat(std::nanf(""), 5);

    std::string message = e->buffer()->byteString();
    KSmartPtr<KBinaryDecoder> d = decoderFor(message);
    for (size_t i = 0; i < std::size(floats); i++) {
        // 7 is not among the stored values, so a getter that reports success without writing its
        // output is caught.
        float f = 7;
        ASSERT_EQ(0, d->decodeFloatForField(&f, 1, i));
        // Compared bit by bit, because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        EXPECT_EQ(0, memcmp(&f, &floats[i], 4)) << floats[i];
    }
    for (size_t i = 0; i < std::size(doubles); i++) {
        double v = 7;
        ASSERT_EQ(0, d->decodeDoubleForField(&v, 2, i));
        EXPECT_EQ(doubles[i], v);
    }
    for (size_t i = 0; i < std::size(blobs); i++) {
        KSmartPtr<KData> data;
        ASSERT_EQ(0, d->decodeDataForField(data, 3, i));
        EXPECT_EQ(blobs[i], data->byteString());
        std::string copy(blobs[i].size(), '?');
        // The size passed in must equal the stored length exactly. For the empty blob the pointer
        // refers to the string's terminator, which is valid to point at while no bytes are copied.
        EXPECT_EQ(0, d->decodeBytesForField(&copy[0], copy.size(), 3, i));
        EXPECT_EQ(blobs[i], copy);
        uint64_t length = 0;
        EXPECT_EQ(0, d->lengthOfBytesField(&length, 3, i));
        EXPECT_EQ(blobs[i].size(), length);
    }
    for (size_t i = 0; i < std::size(strings); i++) {
        KSmartPtr<KString> s;
        ASSERT_EQ(0, d->decodeStringForField(s, 4, i));
        EXPECT_EQ(strings[i], text(s));
    }
    float nan = 0;
    EXPECT_EQ(0, d->decodeFloatForField(&nan, 5, 0));
    EXPECT_TRUE(std::isnan(nan));

    // Either float kind reads as either width.
    double widened = 0;
    // Occurrence 2 of field 1 is 1.5f and occurrence 1 of field 2 is -2.5. Both are exact in
    // either width, so equality is a fair check.
    EXPECT_EQ(0, d->decodeDoubleForField(&widened, 1, 2));
    EXPECT_EQ(1.5, widened);
    float narrowed = 0;
    EXPECT_EQ(0, d->decodeFloatForField(&narrowed, 2, 1));
    EXPECT_EQ(-2.5f, narrowed);
}

TEST(KKeyedBinaryTest, ObjectsRoundTripByKind) {
    const uint8_t raw[] = {9, 8, 7};
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    const KSmartPtr<KObject> objects[] = {
        KNumber::numberWithInt(-5),
        KNumber::numberWithLongLong(INT64_MIN),
        KNumber::numberWithUnsignedInt(4000000000u),
        KNumber::numberWithFloat(0.25f),
        KNumber::numberWithDouble(1e100),
        KNumber::falseNumber(),
        KSTR("text"),
        KData::dataWithBytes(raw, 3),
    };
    for (size_t i = 0; i < std::size(objects); i++)
        ASSERT_EQ(0, e->encodeObject(objects[i], i));
    // Field 20 stays clear of the loop's fields, which take their numbers from the array index.
    ASSERT_EQ(0, e->encodeObject(nullptr, 20));

    std::string message = e->buffer()->byteString();
    KSmartPtr<KBinaryDecoder> d = decoderFor(message);
    const struct {
        const char* className;
        // The KNumber type the decoder is expected to choose, or -1 where it is not checked. The
        // wire has one integer kind, so the original type is lost: false returns as an Int32 zero.
        int type;
        KSmartPtr<KObject> equal;
    } expected[] = {
        {"KNumber", KNumberTypeInt32, KNumber::numberWithInt(-5)},
        {"KNumber", KNumberTypeInt64, KNumber::numberWithLongLong(INT64_MIN)},
        {"KNumber", -1, KNumber::numberWithLongLong(4000000000LL)},
        {"KNumber", KNumberTypeFloat, KNumber::numberWithFloat(0.25f)},
        {"KNumber", KNumberTypeDouble, KNumber::numberWithDouble(1e100)},
        // A boolean goes over the wire as an integer.
        {"KNumber", KNumberTypeInt32, KNumber::numberWithInt(0)},
        {"KString", -1, KSTR("text")},
        {"KData", -1, KData::dataWithBytes(raw, 3)},
    };
    for (size_t i = 0; i < std::size(expected); i++) {
        SCOPED_TRACE(i);
        KSmartPtr<KObject> object;
        ASSERT_EQ(0, d->decodeObjectForField(object, i, 0));
        // The names are compared through std::string because comparing the char pointers would
        // test addresses, not text.
        ASSERT_TRUE(object->queryClass(expected[i].className == std::string("KNumber")   ? KNumber_statics::typeNameVal
                                       : expected[i].className == std::string("KString") ? KString_statics::typeNameVal
                                                                                         : KData_statics::typeNameVal));
        EXPECT_TRUE(object->isEqual(expected[i].equal)) << text(object->description());
        if (expected[i].type >= 0) {
            EXPECT_EQ(expected[i].type, kQueryClass<KNumber>(object)->type());
        }
    }
    // A stored null hands out the null marker and says the value is not there.
    KSmartPtr<KObject> null = KSTR("before");
    EXPECT_EQ(KResultNotFound, d->decodeObjectForField(null, 20, 0));
    EXPECT_EQ(KNull::null().get(), null.get());
}

TEST(KKeyedBinaryTest, NestedMessagesRoundTrip) {
    KSmartPtr<Sample> sample = kNew<Sample>();
    sample->width = 640;
    sample->title = KSTR("screen");
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    ASSERT_EQ(0, e->encodeObject(sample, 3));
    KSmartPtr<MDataEncoder> outer = e->nestedEncoder();
    // Built from the inside out: each level must be complete before its parent takes it, since the
    // parent writes the length ahead of the content.
    KSmartPtr<MDataEncoder> inner = outer->nestedEncoder();
    inner->encodeInteger(42, 9);
    outer->encodeNestedEncoder(inner, 1);
    ASSERT_EQ(0, e->encodeNestedEncoder(outer, 4));

    std::string bytes = e->buffer()->byteString();
    KSmartPtr<KBinaryDecoder> d = decoderFor(bytes);
    KSmartPtr<MDataDecoder> nested;
    ASSERT_EQ(0, d->nestedDecoderForField(nested, 3, 0));
    // The wire holds only numbered fields and no class name, so the reader has to supply an
    // instance of the right class and let it decode itself.
    KSmartPtr<Sample> back = kNew<Sample>();
    ASSERT_EQ(0, back->decodeWithCoder(nested));
    EXPECT_EQ(640, back->width);
    EXPECT_EQ("screen", text(back->title));

    KSmartPtr<MDataDecoder> level1, level2;
    ASSERT_EQ(0, d->nestedDecoderForField(level1, 4, 0));
    ASSERT_EQ(0, level1->nestedDecoderForField(level2, 1, 0));
    int64_t v = 0;
    EXPECT_EQ(0, level2->decodeIntegerForField(&v, 9, 0));
    EXPECT_EQ(42, v);
    // A nested message is not an object value.
    KSmartPtr<KObject> object;
    // For the same reason this is an error and not KResultNotFound: the field exists, but no
    // object can be made from it alone.
    EXPECT_EQ(-1, d->decodeObjectForField(object, 3, 0));
    EXPECT_FALSE(object);
}

TEST(KKeyedBinaryTest, OccurrencesAndMissingFields) {
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    e->encodeInteger(7, 4);
    e->encodeString(KSTR("between"), 1);
    e->encodeInteger(8, 4);
    e->encodeInteger(9, 4);
    std::string message = e->buffer()->byteString();
    KSmartPtr<KBinaryDecoder> d = decoderFor(message);
    EXPECT_EQ(4u, d->fieldCount());
    // Occurrences are counted per field number in message order. The string in field 1 between the
    // integers does not disturb the count.
    EXPECT_EQ(3u, d->occurrencesOfField(4));
    EXPECT_EQ(0u, d->occurrencesOfField(5));
    int64_t v = -1;
    EXPECT_EQ(0, d->decodeIntegerForField(&v, 4, 2));
    EXPECT_EQ(9, v);

    // Every failure leaves the output as it was.
    v = 123;
    // Field 4 has occurrences 0 to 2, so 3 is one past the end.
    EXPECT_EQ(KResultNotFound, d->decodeIntegerForField(&v, 4, 3));
    EXPECT_EQ(KResultNotFound, d->decodeIntegerForField(&v, 5, 0));
    EXPECT_EQ(KResultNotFound, d->decodeIntegerForField(&v, 1, 0));  // a string, not an integer
    EXPECT_EQ(123, v);
    KSmartPtr<KString> s = KSTR("kept");
    EXPECT_EQ(KResultNotFound, d->decodeStringForField(s, 4, 0));
    EXPECT_EQ("kept", text(s));
    double real = 1;
    // Integers are not converted to floating point, although the float and double kinds can each
    // be read through the other's getter.
    EXPECT_EQ(KResultNotFound, d->decodeDoubleForField(&real, 4, 0));
    KSmartPtr<KData> data;
    EXPECT_EQ(KResultNotFound, d->decodeDataForField(data, 1, 0));
    uint64_t length = 5;
    EXPECT_EQ(KResultNotFound, d->lengthOfBytesField(&length, 1, 0));
    EXPECT_EQ(5u, length);
    KSmartPtr<MDataDecoder> nested;
    EXPECT_EQ(KResultNotFound, d->nestedDecoderForField(nested, 1, 0));
    EXPECT_FALSE(nested);
    // Seven bytes is exactly the length of "between", so the size agrees and only the kind, string
    // instead of bytes, can cause the refusal.
    char buffer[7];
    EXPECT_EQ(KResultNotFound, d->decodeBytesForField(buffer, 7, 1, 0));
}

TEST(KKeyedBinaryTest, EmptyMessage) {
    KSmartPtr<KBinaryDecoder> d = KBinaryDecoder::init();
    // A null pointer is accepted with a length of zero. The same decoder is then parsed again,
    // with a non-null pointer and the same length.
    EXPECT_EQ(0, d->parseBuffer(nullptr, 0));
    EXPECT_EQ(0u, d->fieldCount());
    EXPECT_EQ(0, d->parseBuffer("", 0));
    int64_t v = 0;
    EXPECT_EQ(KResultNotFound, d->decodeIntegerForField(&v, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Malformed messages

TEST(KKeyedBinaryTest, TruncatedAndHostileMessages) {
    LogCapture capture;
    // Parsing rejects broken varints, unknown kinds and negative lengths. A payload that runs past
    // the end passes the parse and fails only in the getter, so a successful parse does not mean
    // that each value can be read.
    const struct {
        const char* name;
        const char* bytes;
        KResult parse;
        std::function<KResult(KBinaryDecoder*)> read;  // run after the parse; null: none
        KResult readResult;
    } cases[] = {
        {"string longer than the message", "08 14 61 62 63 64", 0,
         [](KBinaryDecoder* d) {
             // 14 announces ten bytes but only four follow. The lambda returns 99 if the output
             // was touched, a value that cannot be mistaken for the expected result; other cases
             // use 99 in the same way.
             KSmartPtr<KString> s = KSTR("untouched");
             KResult r = d->decodeStringForField(s, 0, 0);
             return text(s) == "untouched" ? r : 99;
         },
         -1},
        {"bytes longer than the message", "06 14 61", 0,
         [](KBinaryDecoder* d) {
             KSmartPtr<KData> data;
             KResult r = d->decodeDataForField(data, 0, 0);
             return data ? 99 : r;
         },
         -1},
        {"nested longer than the message", "0C 08 00", 0,
         [](KBinaryDecoder* d) {
             KSmartPtr<MDataDecoder> nested;
             return d->nestedDecoderForField(nested, 0, 0);
         },
         -1},
        {"float cut short", "12 00 00", 0,
         [](KBinaryDecoder* d) {
             float f = 3;
             KResult r = d->decodeFloatForField(&f, 1, 0);
             return f == 3 ? r : 99;
         },
         -1},
        {"double cut short", "04 00 00 00 00 00 00 00", 0,
         [](KBinaryDecoder* d) {
             // 04 is field 0 of kind 2, and seven of the double's eight bytes follow. Reading
             // through the object getter shows that this path checks the extent as well.
             KSmartPtr<KObject> o;
             return d->decodeObjectForField(o, 0, 0);
         },
         -1},
        {"key cut short", "80", -1, nullptr, 0},
        {"integer cut short", "00 80 80", -1, nullptr, 0},
        {"length cut short", "08 FF", -1, nullptr, 0},
        {"integer missing", "00", -1, nullptr, 0},
        {"unknown kind 7", "0E 00", -1, nullptr, 0},
        {"negative length", "08 01 61 62", -1, nullptr, 0},
        {"most negative length", "08 FF FF FF FF FF FF FF FF FF 01", -1, nullptr, 0},
        // A length that would wrap the position around to the start of the message.
        {"length near 2^64", "08 FE FF FF FF FF FF FF FF FF 01 08 02 61", 0,
         [](KBinaryDecoder* d) {
             // The varint undoes to INT64_MAX, which is not negative and therefore passes the
             // parse. The field count must be 1: a second field would mean the position had
             // wrapped or the bytes after the length had been parsed as a new field.
             KSmartPtr<KString> s;
             KResult r = d->decodeStringForField(s, 0, 0);
             return d->fieldCount() == 1 ? r : 99;
         },
         -1},
        {"byte count mismatch", "06 04 01 02", 0,
         [](KBinaryDecoder* d) {
             // Two bytes are stored and three requested. The check comes before the copy, so the
             // buffer keeps its first character.
             char buffer[3] = {'x', 'x', 'x'};
             KResult r = d->decodeBytesForField(buffer, 3, 0, 0);
             return buffer[0] == 'x' ? r : 99;
         },
         -1},
        {"string that is not UTF-8", "08 04 C3 28", 0,
         [](KBinaryDecoder* d) {
             // C3 starts a two-byte sequence, but 28 is not a continuation byte. Both the string
             // getter and the object getter must refuse it with the same result and leave their
             // outputs alone.
             KSmartPtr<KString> s = KSTR("untouched");
             KResult r = d->decodeStringForField(s, 0, 0);
             KSmartPtr<KObject> o;
             KResult r2 = d->decodeObjectForField(o, 0, 0);
             return text(s) == "untouched" && !o && r == r2 ? r : 99;
         },
         -1},
        {"surrogate encoded in UTF-8", "08 06 ED A0 80", 0,
         [](KBinaryDecoder* d) {
             // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 does not allow.
             KSmartPtr<KString> s;
             return d->decodeStringForField(s, 0, 0);
         },
         -1},
        {"nested message malformed", "0C 02 0E", 0,
         [](KBinaryDecoder* d) {
             // The length of one is right, but the content is the lone key 0E of unknown kind 7.
             // The inner message is parsed when its decoder is requested, so the error shows up
             // here and no decoder is handed out.
             KSmartPtr<MDataDecoder> nested;
             KResult r = d->nestedDecoderForField(nested, 0, 0);
             return nested ? 99 : r;
         },
         -1},
        // Longer than ten bytes: accepted, the bits beyond 64 are dropped.
        {"overlong varint", "00 81 80 80 80 80 80 80 80 80 80 80 00", 0,
         [](KBinaryDecoder* d) {
             // The low seven bits of 81 are 1 and the remaining bytes add only zeros, so the raw
             // value is 1, which undoes to -1.
             int64_t v = 0;
             KResult r = d->decodeInt64ForField(&v, 0, 0);
             return v == -1 ? r : 99;
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count checked below covers this message alone.
        gLog.clear();
        std::string message = unhex(c.bytes);
        KSmartPtr<KBinaryDecoder> d = KBinaryDecoder::init();
        // A copy on the heap of exactly the message's size, so the sanitizers see any read past it.
        std::vector<uint8_t> heap(message.begin(), message.end());
        EXPECT_EQ(c.parse, d->parseBuffer(heap.data(), heap.size()));
        if (c.read) {
            EXPECT_EQ(c.readResult, c.read(d));
        }
        // 0E undoes to 7, which is field 0 with kind 7. The case is found by its name, so renaming
        // it in the table would silently skip these log checks.
        if (std::string(c.name) == "unknown kind 7") {
            ASSERT_EQ(1u, gLog.size());
            EXPECT_EQ("KBinaryCoding", gLog[0].module);
            EXPECT_EQ(3, gLog[0].level);
            EXPECT_EQ("unknown tag 7", gLog[0].message);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Encoder failures and the stream encoder

TEST(KKeyedBinaryTest, UnencodableValuesWriteNothing) {
    KSmartPtr<Sample> failing = kNew<Sample>();
    failing->failWith = KResultNotReady;
    const struct {
        const char* name;
        Encode encode;
        KResult result;
    } cases[] = {
        {"KNull", [](MDataEncoder* e) { return e->encodeObject(KNull::null(), 1); }, -1},
        {"array", [](MDataEncoder* e) { return e->encodeObject(KMutableArray::array(), 1); }, -1},
        {"dictionary", [](MDataEncoder* e) { return e->encodeObject(KMutableDictionary::dictionary(), 1); }, -1},
        {"null number", [](MDataEncoder* e) { return e->encodeNumber(nullptr, 1); }, -1},
        {"null string", [](MDataEncoder* e) { return e->encodeString(nullptr, 1); }, -1},
        {"unpaired surrogate",
         [](MDataEncoder* e) {
             // A lone high surrogate has no UTF-8 form, so the string exists but cannot be
             // encoded. The closing 0 ends the UTF-16 text.
             const uint16_t units[] = {'a', 0xD800, 0};
             return e->encodeString(KString::stringWithUTF16String(units), 1);
         },
         -1},
        {"coding object that fails", [failing](MDataEncoder* e) { return e->encodeObject(failing, 1); },
         KResultNotReady},
        {"foreign nested encoder",
         [](MDataEncoder* e) {
             // A stream encoder keeps no buffer, so there is no finished content to measure and
             // embed. It is refused with the same code as null or the encoder itself.
             KSmartPtr<CollectingOutputStream> stream = kNew<CollectingOutputStream>();
             KSmartPtr<KBinaryEncoder> streamEncoder = KBinaryEncoder::initWithOutputStream(stream);
             return e->encodeNestedEncoder(streamEncoder, 1);
         },
         -5},
        {"itself as nested", [](MDataEncoder* e) { return e->encodeNestedEncoder(e, 1); }, -5},
        {"null nested", [](MDataEncoder* e) { return e->encodeNestedEncoder(nullptr, 1); }, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
        EXPECT_EQ(c.result, c.encode(encoder));
        // Not even a key may be left behind. A key without its value would make the decoder take
        // the next field's bytes as that value.
        EXPECT_EQ(0u, encoder->buffer()->length());
    }
}

TEST(KKeyedBinaryTest, StreamEncoderWritesTheSameBytes) {
    // Stops at the first failure and returns it, so the same sequence serves both for comparing
    // the bytes and for finding where a full stream interrupts it.
    auto writeAll = [](MDataEncoder* e) {
        KResult r = e->encodeInteger(5, 1);
        if (r >= 0)
            r = e->encodeString(KSTR("abc"), 2);
        if (r >= 0)
            r = e->encodeDouble(0.5, 3);
        if (r >= 0)
            r = e->encodeObject(nullptr, 4);
        if (r >= 0)
            r = e->encodeBytes("\x00\x01", 2, 5);
        if (r >= 0) {
            // Works on a stream encoder too: the nested encoder gathers its content apart from the
            // stream and is accepted by the encoder that created it.
            KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
            nested->encodeInteger(1, 0);
            r = e->encodeNestedEncoder(nested, 6);
        }
        return r;
    };
    KSmartPtr<KBinaryEncoder> memory = KBinaryEncoder::memoryEncoder();
    ASSERT_EQ(0, writeAll(memory));
    KSmartPtr<CollectingOutputStream> stream = kNew<CollectingOutputStream>();
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::initWithOutputStream(stream);
    // Output goes straight to the stream, so there is no buffer to ask for.
    EXPECT_FALSE(encoder->buffer());
    ASSERT_EQ(0, writeAll(encoder));
    EXPECT_EQ(hex(memory->buffer()), hex(stream->bytes.data(), stream->bytes.size()));
    // One message after another into the same stream.
    ASSERT_EQ(0, writeAll(encoder));
    // Messages are joined without a separator or total length: 25 bytes for one, 50 for two. A
    // reader that needs them apart has to know the boundaries from elsewhere.
    EXPECT_EQ(2 * memory->buffer()->length(), stream->bytes.size());

    // The stream's failure comes back at once and nothing more is written.
    KSmartPtr<CollectingOutputStream> full = kNew<CollectingOutputStream>();
    // The integer takes 10 0A and the string's key and length take 28 06, which fills the four
    // bytes. The three bytes of "abc" are then refused, so the stream ends in the middle of a
    // field.
    full->failAfter = 4;
    KSmartPtr<KBinaryEncoder> failing = KBinaryEncoder::initWithOutputStream(full);
    EXPECT_EQ(KResultBufferFull, writeAll(failing));
    EXPECT_EQ("10 0A 28 06", hex(full->bytes.data(), full->bytes.size()));
    int writes = full->writes;
    EXPECT_EQ(KResultBufferFull, failing->encodeString(KSTR("long enough"), 2));
    // The encoder does not remember the earlier failure. It tries the stream once more, is refused
    // on its first write and stops there, hence exactly one more attempt.
    EXPECT_EQ(writes + 1, full->writes);
}
