#include "media/KSampleWindowList.h"
#include "core/KData.h"
#include "media/KSampleInfoRects.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <gtest/gtest.h>

namespace {

struct Wire {
    KSmartPtr<KMutableData> bytes;
    KSmartPtr<KBinaryDecoder> decoder;
};

Wire encode(MDataCoding* coding, KResult expected = KResultOK) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    EXPECT_EQ(coding->encodeWithCoder(encoder), expected);
    Wire wire{encoder->buffer(), KBinaryDecoder::init()};
    EXPECT_EQ(wire.decoder->parseBuffer(wire.bytes->bytes(), wire.bytes->length()), KResultOK);
    return wire;
}

KSmartPtr<KSampleWindowInfo> window(uint32_t number, const char* title) {
    KSmartPtr<KSampleWindowInfo> w = kNew<KSampleWindowInfo>();
    w->windowNumber = number;
    w->windowKind = 3;
    w->ownerNumber = 77;
    w->layer = 9;
    w->frame = {0.1, 20, 640.5, 480};
    if (title)
        w->title = KString::stringWithUTF8String(title);
    return w;
}

TEST(KSampleWindowInfo, FieldsAndTheFloatFrame) {
    Wire untitled = encode(window(5, nullptr));
    for (uint64_t field = 0; field <= 7; field++)
        EXPECT_EQ(untitled.decoder->occurrencesOfField(field), 1u) << field;
    EXPECT_EQ(untitled.decoder->occurrencesOfField(8), 0u);
    KSmartPtr<KSampleWindowInfo> back = kNew<KSampleWindowInfo>();
    ASSERT_GE(back->decodeWithCoder(untitled.decoder), 0);
    EXPECT_EQ(back->windowNumber, 5u);
    EXPECT_EQ(back->windowKind, 3);
    EXPECT_EQ(back->ownerNumber, 77u);
    EXPECT_EQ(back->layer, 9u);
    EXPECT_EQ(back->title, nullptr);
    EXPECT_EQ(back->frame.x, double(0.1f));
    EXPECT_NE(back->frame.x, 0.1);
    EXPECT_EQ(back->frame.width, 640.5);

    Wire titled = encode(window(6, "Terminal"));
    ASSERT_GE(back->decodeWithCoder(titled.decoder), 0);
    ASSERT_TRUE(back->title);
    EXPECT_STREQ(back->title->UTF8String(), "Terminal");
}

TEST(KSampleWindowInfo, AFailingFrameFieldKeepsWhatWasRead) {
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    e->encodeUInt32(1, 0);
    e->encodeUInt8(2, 1);
    e->encodeUInt32(3, 2);
    e->encodeFloat(10, 3);
    e->encodeFloat(11, 4);
    KSmartPtr<KBinaryDecoder> d = KBinaryDecoder::init();
    ASSERT_EQ(d->parseBuffer(e->buffer()->bytes(), e->buffer()->length()), KResultOK);
    KSmartPtr<KSampleWindowInfo> w = window(0, nullptr);
    EXPECT_EQ(w->decodeWithCoder(d), KResultNotFound);
    EXPECT_EQ(w->frame.x, 10);
    EXPECT_EQ(w->frame.y, 11);
    EXPECT_EQ(w->frame.width, 0);
    EXPECT_EQ(w->frame.height, 0);
}

TEST(KSampleWindowList, CodingKeepsOrderAndFailsWhole) {
    KSmartPtr<KSampleWindowList> empty = kNew<KSampleWindowList>();
    encode(empty, KResultFail);
    empty->setWindows(KMutableArray::array());
    encode(empty, KResultFail);

    KSmartPtr<KSampleWindowList> list = kNew<KSampleWindowList>();
    KSmartPtr<KMutableArray> windows = KMutableArray::array();
    for (uint32_t i = 1; i <= 3; i++)
        windows->addObject(window(i, i == 2 ? "two" : nullptr));
    list->setWindows(windows);
    Wire wire = encode(list);
    EXPECT_EQ(wire.decoder->occurrencesOfField(0), 3u);
    KSmartPtr<KSampleWindowList> back = kNew<KSampleWindowList>();
    ASSERT_EQ(back->decodeWithCoder(wire.decoder), KResultOK);
    ASSERT_EQ(back->windows()->count(), 3u);
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(back->windows()->objectOfClassAtIndex<KSampleWindowInfo>(i)->windowNumber, i + 1);

    // No field 0, and a broken second record: the old list stays.
    KSmartPtr<KBinaryEncoder> none = KBinaryEncoder::memoryEncoder();
    none->encodeUInt32(1, 1);
    KSmartPtr<KBinaryDecoder> d = KBinaryDecoder::init();
    ASSERT_EQ(d->parseBuffer(none->buffer()->bytes(), none->buffer()->length()), KResultOK);
    EXPECT_EQ(back->decodeWithCoder(d), KResultFail);
    KSmartPtr<KBinaryEncoder> broken = KBinaryEncoder::memoryEncoder();
    KSmartPtr<MDataEncoder> good = broken->nestedEncoder();
    window(9, nullptr)->encodeWithCoder(good);
    broken->encodeNestedEncoder(good, 0);
    KSmartPtr<MDataEncoder> bad = broken->nestedEncoder();
    bad->encodeUInt32(1, 0);
    broken->encodeNestedEncoder(bad, 0);
    KSmartPtr<KBinaryDecoder> d2 = KBinaryDecoder::init();
    ASSERT_EQ(d2->parseBuffer(broken->buffer()->bytes(), broken->buffer()->length()), KResultOK);
    EXPECT_LT(back->decodeWithCoder(d2), 0);
    EXPECT_EQ(back->windows()->count(), 3u);
}

TEST(KSampleInfoRects, CodingAndDescription) {
    KSmartPtr<KSampleInfoRects> rects = KSampleInfoRects::init();
    ASSERT_EQ(rects->appendRect({1, -2, 3, INT64_MIN}), KResultOK);
    ASSERT_EQ(rects->appendRect({5, 6, 7, INT64_MAX}), KResultOK);
    Wire wire = encode(rects);
    uint64_t length = 0;
    ASSERT_EQ(wire.decoder->lengthOfBytesField(&length, 1, 0), KResultOK);
    EXPECT_EQ(length, 64u);
    KSmartPtr<KSampleInfoRects> back = KSampleInfoRects::init();
    ASSERT_EQ(back->decodeWithCoder(wire.decoder), KResultOK);
    ASSERT_EQ(back->count(), 2u);
    EXPECT_EQ(back->rects()[0].d, INT64_MIN);
    EXPECT_EQ(back->rects()[1].b, 6);
    EXPECT_STREQ(back->description()->UTF8String(),
                 "KSampleInfoRects[0] 1:-2 3:-9223372036854775808\nKSampleInfoRects[1] 5:6 7:9223372036854775807\n");
}

TEST(KSampleInfoRects, CountsTheBytesDoNotHoldAreRefused) {
    struct Row {
        const char* name;
        int32_t count;
        size_t bytes;
    } rows[] = {{"one short", 2, 63}, {"one over", 2, 65}, {"negative", -1, 0}, {"huge", INT32_MAX, 32}};
    for (const Row& row : rows) {
        KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
        e->encodeInt32(row.count, 0);
        std::string bytes(row.bytes, '\x01');
        e->encodeBytes(bytes.data(), bytes.size(), 1);
        KSmartPtr<KBinaryDecoder> d = KBinaryDecoder::init();
        ASSERT_EQ(d->parseBuffer(e->buffer()->bytes(), e->buffer()->length()), KResultOK);
        KSmartPtr<KSampleInfoRects> rects = KSampleInfoRects::init();
        rects->appendRect({1, 2, 3, 4});
        EXPECT_EQ(rects->decodeWithCoder(d), KResultFail) << row.name;
        EXPECT_EQ(rects->count(), 1u) << row.name;
    }
}

}  // namespace
