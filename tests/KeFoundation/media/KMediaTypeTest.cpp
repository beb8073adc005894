/*
 * Checks a media type's name lookups, text form, typed attribute reads, two kinds of equality and
 * binary coding. The coding tests run through two helpers: encode writes an object into a memory
 * encoder and hands back its buffer, and decodeInto parses such a buffer before the type reads its
 * fields. On the wire, field 0 is the major type, field 1 the format, and field 2 a nested message
 * whose field numbers are the attribute keys. The failure tests write that layout by hand and then
 * check that the target kept its earlier attributes.
 */
#include "media/KMediaType.h"
#include "core/KData.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Null objects and null descriptions both become "(null)", so a wrong result shows up as a text
// mismatch instead of a null dereference.
std::string text(KObject* o) {
    if (!o)
        return "(null)";
    KSmartPtr<KString> d = o->description();
    // The std::string is built before d goes out of scope, so the characters outlive the
    // description object.
    return d ? d->UTF8String() : "(null)";
}

// A fatal ASSERT can't be used in a function that returns a value, so a failed encoding is
// recorded and the buffer is returned all the same.
KSmartPtr<KMutableData> encode(MDataCoding* coding) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    EXPECT_EQ(coding->encodeWithCoder(encoder), KResultOK);
    return encoder->buffer();
}

// A parse error is returned before the type is touched; otherwise the result is the type's own.
KResult decodeInto(KMediaType* type, KData* bytes) {
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    KResult r = decoder->parseBuffer(bytes->bytes(), bytes->length());
    if (r < 0)
        return r;
    return type->decodeWithCoder(decoder);
}

TEST(KMediaType, NamesOfFormatsAndAttributes) {
    struct Row {
        int32_t code;
        const char* name;
    } rows[] = {{409, "kKMediaTypeRFBDiff"},
                {1000, "pcm"},
                {400, "h264"},
                {1106, "opus"},
                {303, nullptr},
                {0, nullptr},
                {418, "hevc"}};
    // "(none)" stands in for null on both sides, so codes without a name, such as 303 and 0, have
    // to give null. The code is added to the message to tell which row failed.
    for (const Row& row : rows) {
        const char* name = KMediaType::formatName(row.code);
        EXPECT_STREQ(name ? name : "(none)", row.name ? row.name : "(none)") << row.code;
    }
    EXPECT_STREQ(KMediaType::attributeName(18), "kKMediaTypeSampleRate");
    // Keys without a name give null rather than an empty string, negative keys included.
    EXPECT_EQ(KMediaType::attributeName(12), nullptr);
    EXPECT_EQ(KMediaType::attributeName(24), nullptr);
    EXPECT_EQ(KMediaType::attributeName(-1), nullptr);
}

TEST(KMediaType, Descriptions) {
    EXPECT_EQ(text(kNew<KMediaType>()), "< >");
    // An audio type with a sample rate prints as rate x channels x bits after its format name.
    KSmartPtr<KMutableMediaType> opus = KMutableMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    opus->setIntForKey(kKMediaTypeSampleRate, 48000);
    opus->setIntForKey(kKMediaTypeChannels, 2);
    opus->setIntForKey(kKMediaTypeDepthBits, 16);
    EXPECT_EQ(text(opus), "<opus 48000x2x16>");

    KSmartPtr<KMutableMediaType> noDepth = KMutableMediaType::audioTypeWithFormat(kKMediaTypePCM);
    noDepth->setIntForKey(kKMediaTypeSampleRate, 44100);
    noDepth->setIntForKey(kKMediaTypeChannels, 2);
    // A missing depth leaves its place empty: the second x stays and no 0 is printed.
    EXPECT_EQ(text(noDepth), "<pcm 44100x2x>");

    // Video types list attributes by name instead. With a single attribute set, the expected text
    // doesn't depend on the order of the entries.
    KSmartPtr<KMutableMediaType> h264 = KMutableMediaType::videoTypeWithFormat(kKMediaTypeH264);
    h264->setIntForKey(kKMediaTypeWidth, 1920);
    const std::string d = text(h264);
    EXPECT_EQ(d, "<h264 kKMediaTypeWidth: 1920 >");

    // Format 777 has no name, so nothing stands between the bracket and the space, but the
    // attributes still follow.
    KSmartPtr<KMutableMediaType> unnamed = KMutableMediaType::videoTypeWithFormat(777);
    unnamed->setIntForKey(kKMediaTypeHeight, 5);
    EXPECT_EQ(text(unnamed), "< kKMediaTypeHeight: 5 >");
}

TEST(KMediaType, AttributeReadsByKind) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeH264);
    const uint8_t bytes[] = {0, 0, 0, 1};
    type->setObjectForKey(kKMediaTypeExtraDataAnnexB, KData::dataWithBytes(bytes, 4));
    // 1LL << 40 has its low 32 bits all zero, so a value cut to 32 bits on the way would read back
    // as 0.
    type->setLongForKey(kKMediaTypeSize, 1LL << 40);
    type->setDoubleForKey(kKMediaTypeFrameRate, 29.97);
    // Reading an entry as the wrong kind gives 0 or null, not an error.
    EXPECT_EQ(type->intForKey(kKMediaTypeExtraDataAnnexB), 0);
    ASSERT_TRUE(type->dataForKey(kKMediaTypeExtraDataAnnexB));
    EXPECT_EQ(type->dataForKey(kKMediaTypeExtraDataAnnexB)->length(), 4u);
    EXPECT_EQ(type->longForKey(kKMediaTypeSize), 1LL << 40);
    EXPECT_DOUBLE_EQ(type->doubleForKey(kKMediaTypeFrameRate), 29.97);
    EXPECT_EQ(type->stringForKey(kKMediaTypeFrameRate), nullptr);
    EXPECT_FALSE(type->hasValueForKey(kKMediaTypeWidth));
    // A 32-bit and a 64-bit number name the same entry.
    type->setIntForKey(kKMediaTypeWidth, 640);
    type->setLongForKey(kKMediaTypeWidth, 800);
    EXPECT_EQ(type->intForKey(kKMediaTypeWidth), 800);
    // The four entries are extra data, size, frame rate and width; the second write to width
    // replaced the first.
    EXPECT_EQ(type->attributes()->count(), 4u);
}

TEST(KMediaType, EqualityUnderBothComparisons) {
    KSmartPtr<KMediaType> a = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    KSmartPtr<KMutableMediaType> b = KSmartPtr<KMutableMediaType>(kQueryClass<KMutableMediaType>(a->mutableCopy()));
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->isEqual(b));
    // At 2 channels of 16 bits a block is 4 bytes, so 48000 blocks make 192000 bytes a second, not
    // 1. isEqualToMediaType must overlook that difference, while isEqual must see it.
    b->setIntForKey(kKMediaTypeBlockAlign, 4);
    b->setIntForKey(kKMediaTypeAvgBytesPerSec, 1);
    EXPECT_TRUE(a->isEqualToMediaType(b));
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_FALSE(a->isEqualToMediaType(KMediaType::pcmTypeWithChannels(2, 44100, 16)));
    EXPECT_FALSE(a->isEqualToMediaType(nullptr));

    // For video, isEqualToMediaType also passes over a different width when the format is the
    // same.
    KSmartPtr<KMutableMediaType> w1 = KMutableMediaType::videoTypeWithFormat(kKMediaTypeH264);
    KSmartPtr<KMutableMediaType> w2 = KMutableMediaType::videoTypeWithFormat(kKMediaTypeH264);
    w1->setIntForKey(kKMediaTypeWidth, 640);
    w2->setIntForKey(kKMediaTypeWidth, 1280);
    EXPECT_TRUE(w1->isEqualToMediaType(w2));
    EXPECT_FALSE(w1->isEqual(w2));
    EXPECT_FALSE(a->isEqual(KSTR("pcm")));
    EXPECT_EQ(a->copy(), nullptr);
    EXPECT_TRUE(kQueryClass<KMediaType>(b));
}

TEST(KMediaType, CodingRoundTripsEveryValueKind) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::mediaTypeWithMajorAndFormat(2, 1234567);
    const uint8_t bytes[] = {1, 2, 3};
    // A negative number shows that the sign survives the coding.
    type->setIntForKey(kKMediaTypeWidth, -7);
    type->setDoubleForKey(kKMediaTypeFrameRate, 59.94);
    type->setObjectForKey(kKMediaTypeExtraDataAVCC, KData::dataWithBytes(bytes, 3));
    type->setObjectForKey(40, KSTR("forty"));
    KSmartPtr<KMutableData> wire = encode(type);

    KSmartPtr<KMediaType> back = kNew<KMediaType>();
    ASSERT_EQ(decodeInto(back, wire), KResultOK);
    EXPECT_EQ(back->majorType(), 2);
    EXPECT_EQ(back->format(), 1234567);
    EXPECT_EQ(back->intForKey(kKMediaTypeWidth), -7);
    EXPECT_DOUBLE_EQ(back->doubleForKey(kKMediaTypeFrameRate), 59.94);
    ASSERT_TRUE(back->dataForKey(kKMediaTypeExtraDataAVCC));
    EXPECT_EQ(back->dataForKey(kKMediaTypeExtraDataAVCC)->length(), 3u);
    ASSERT_TRUE(back->stringForKey(40));
    EXPECT_STREQ(back->stringForKey(40)->UTF8String(), "forty");
}

TEST(KMediaType, EmptyTypeEncodesAnEmptyAttributeMessage) {
    KSmartPtr<KMutableData> wire = encode(kNew<KMediaType>());
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    ASSERT_EQ(decoder->parseBuffer(wire->bytes(), wire->length()), KResultOK);
    // Both start at 9, so the zeros checked below must have come from the message and not from
    // untouched variables.
    uint8_t major = 9;
    uint32_t format = 9;
    EXPECT_EQ(decoder->decodeUInt8ForField(&major, 0, 0), KResultOK);
    EXPECT_EQ(decoder->decodeUInt32ForField(&format, 1, 0), KResultOK);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(format, 0u);
    // Field 2 has to be written even with no attributes, since decoding fails when it is missing.
    KSmartPtr<MDataDecoder> nested;
    ASSERT_EQ(decoder->nestedDecoderForField(nested, 2, 0), KResultOK);
    EXPECT_EQ(nested->fieldCount(), 0u);
}

TEST(KMediaType, DecodeFailuresKeepTheOldAttributes) {
    KSmartPtr<KMediaType> target = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    // No field 2.
    KSmartPtr<KBinaryEncoder> noAttributes = KBinaryEncoder::memoryEncoder();
    noAttributes->encodeUInt8(1, 0);
    noAttributes->encodeUInt32(1000, 1);
    EXPECT_LT(decodeInto(target, noAttributes->buffer()), 0);
    // Field 2 holding a null value.
    KSmartPtr<KBinaryEncoder> nullValue = KBinaryEncoder::memoryEncoder();
    nullValue->encodeUInt8(1, 0);
    nullValue->encodeUInt32(1000, 1);
    KSmartPtr<MDataEncoder> nested = nullValue->nestedEncoder();
    // The valid 44100 comes before the null value. If attributes were stored while being read, it
    // would have replaced the 48000 by the time the null is met.
    nested->encodeUInt32(44100, 18);
    nested->encodeObject(nullptr, 19);
    nullValue->encodeNestedEncoder(nested, 2);
    EXPECT_LT(decodeInto(target, nullValue->buffer()), 0);
    EXPECT_EQ(target->intForKey(kKMediaTypeSampleRate), 48000);
    EXPECT_EQ(target->intForKey(kKMediaTypeChannels), 2);
    // A truncated message.
    KSmartPtr<KMutableData> wire = encode(KMediaType::pcmTypeWithChannels(1, 8000, 16));
    // The message carries 8000; losing just its last byte must be enough to fail the decoding and
    // leave 48000 in place.
    KSmartPtr<KData> cut = wire->subdataWithRange(0, wire->length() - 1);
    EXPECT_LT(decodeInto(target, cut), 0);
    EXPECT_EQ(target->intForKey(kKMediaTypeSampleRate), 48000);
}

}  // namespace
