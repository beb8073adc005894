// Video channel messages through their keyed records and back, the optional fields and lists,
// the pointer checks (announced pixel count, cache slots), and records the server may send with
// fields missing or extra.
#include "display/VLPVideoMessages.h"

#include "core/KData.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks video messages in two ways: by sending a filled message through encode and decode and
// comparing fields, and by writing records field by field to see what decode makes of input that
// the message classes would not produce themselves. The round-trip helper returns the decoded
// message as the wanted class, or null, so callers assert the pointer before reading it.
// Hand-written records start with the message type in field 0, followed by numbered fields, some
// of them nested records. Where decode gives no message or hides the wire form, a test parses the
// bytes with a binary decoder and reads fields or calls decodeWithCoder directly.
template <typename T>
KSmartPtr<T> roundTrip(KObject* message, uint8_t expectedType) {
    // The checks here are EXPECT and not ASSERT because a googletest ASSERT returns without a
    // value and does not compile in a function that returns one. A failed encode or decode
    // therefore runs on to the return, where the null test has to cope with it.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(0, VLPVideoMessages::encode(message, &bytes));
    // Starts at a value that no caller expects, so a decode that leaves the type untouched fails
    // the comparison below.
    uint8_t type = 0xFF;
    KSmartPtr<KObject> decoded;
    EXPECT_EQ(0, VLPVideoMessages::decode(bytes.data(), bytes.size(), &type, &decoded));
    EXPECT_EQ(expectedType, type);
    // A message of another class makes the query give null, so a wrong class shows up in the
    // caller as a failed ASSERT_TRUE and not as a bad cast.
    return decoded ? KSmartPtr<T>(kQueryClass<T>(static_cast<MObject*>(decoded.get()))) : nullptr;
}

// A record written field by field.
struct Record {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    KResult decode(uint8_t* type, KSmartPtr<KObject>* message) {
        // The local smart pointer holds the buffer while decode reads from its raw bytes. Calling
        // this before a field is written, or before the type is in field 0, would hand decode an
        // incomplete record.
        KSmartPtr<KMutableData> b = encoder->buffer();
        return VLPVideoMessages::decode(static_cast<const uint8_t*>(b->bytes()), b->length(), type, message);
    }
};

TEST(VLPVideoMessages, ClientMessagesCarryTheirFields) {
    KSmartPtr<VLPVideoMessageClientInfo> info = kNew<VLPVideoMessageClientInfo>();
    // Neither ascending nor equal to the options list, so a codec list that came back sorted or
    // mixed up with the options would not compare equal.
    info->codecs = {2, 1};
    info->survey.h264MaxWidth = 4096;
    info->survey.h264MaxHeight = 2304;
    // Matches the two sizes above in 16 by 16 macroblocks: 4096 / 16 = 256, 2304 / 16 = 144, and
    // 256 * 144 = 36864.
    info->survey.h264MaxMacroblocks = 36864;
    info->survey.hevcParam1 = 7;
    info->options = {2, 4};
    KSmartPtr<VLPVideoMessageClientInfo> i2 = roundTrip<VLPVideoMessageClientInfo>(info.get(), 2);
    ASSERT_TRUE(i2);
    EXPECT_EQ(info->codecs, i2->codecs);
    EXPECT_EQ(info->options, i2->options);
    EXPECT_EQ(4096, i2->survey.h264MaxWidth);
    EXPECT_EQ(36864, i2->survey.h264MaxMacroblocks);
    EXPECT_EQ(7, i2->survey.hevcParam1);
    // The test sets no cache size, so 32 is what a new message carries by itself. It agrees with
    // the cursor checks further down, which accept slots 0 to 31.
    EXPECT_EQ(32, i2->cursorCacheSize);

    KSmartPtr<VLPVideoMessageStartVideo> start = kNew<VLPVideoMessageStartVideo>();
    // Needs two bytes and has different ones, so a value cut to one byte or with its bytes swapped
    // would be noticed.
    start->displayID = 0x4243;
    start->logicalRect = {0, 0, 1440, 900};
    start->physicalSize = {2880, 1800};
    start->qualityLevel = 2;
    start->codecs = {1};
    start->survey.hevcMaxWidth = 8192;
    KSmartPtr<VLPVideoMessageStartVideo> s2 = roundTrip<VLPVideoMessageStartVideo>(start.get(), 4);
    ASSERT_TRUE(s2);
    EXPECT_EQ(0x4243u, s2->displayID);
    EXPECT_EQ((KIntRect{0, 0, 1440, 900}), s2->logicalRect);
    EXPECT_EQ(2880, s2->physicalSize.width);
    EXPECT_EQ(2, s2->qualityLevel);
    EXPECT_EQ(8192, s2->survey.hevcMaxWidth);

    KSmartPtr<VLPVideoMessageFrameAck> ack = kNew<VLPVideoMessageFrameAck>();
    ack->timestamp = 12.5;
    ack->receiveTime = 100.25;
    // Has no exact binary form, unlike 12.5 and 100.25. The exact comparison below holds only if
    // the value travels as a full double; a detour through float would change it.
    ack->processingTime = 0.004;
    KSmartPtr<VLPVideoMessageFrameAck> a2 = roundTrip<VLPVideoMessageFrameAck>(ack.get(), 8);
    ASSERT_TRUE(a2);
    EXPECT_EQ(12.5, a2->timestamp);
    EXPECT_EQ(0.004, a2->processingTime);

    KSmartPtr<VLPVideoMessageSetDisplayMode> mode = kNew<VLPVideoMessageSetDisplayMode>();
    // Negative on purpose: this message's display identifier is signed and must keep its sign,
    // while the mode identifier next to it is compared as unsigned.
    mode->displayID = -5;
    mode->modeID = 17;
    KSmartPtr<VLPVideoMessageSetDisplayMode> m2 = roundTrip<VLPVideoMessageSetDisplayMode>(mode.get(), 30);
    ASSERT_TRUE(m2);
    EXPECT_EQ(-5, m2->displayID);
    EXPECT_EQ(17u, m2->modeID);

    KSmartPtr<VLPVideoLockScreen> lock = kNew<VLPVideoLockScreen>();
    lock->locked = true;
    lock->message = KString::stringWithUTF8String("back soon");
    KSmartPtr<VLPVideoLockScreen> l2 = roundTrip<VLPVideoLockScreen>(lock.get(), 12);
    ASSERT_TRUE(l2);
    EXPECT_TRUE(l2->locked);
    EXPECT_STREQ("back soon", l2->message->UTF8String());
}

TEST(VLPVideoMessages, ServerInformationListsKeepTheirOrder) {
    Record r;
    r.encoder->encodeUInt8(1, 0);
    r.encoder->encodeInt64(9, 1);
    // Writing the same field number again adds an element to the list. The values are out of
    // order, so the comparison with {2, 0, 1} fails if decoding sorts or reverses them.
    for (int64_t codec : {2, 0, 1})
        r.encoder->encodeInt64(codec, 2);
    // Field 3 is what canLockScreen() reflects in the check below.
    r.encoder->encodeInt64(1, 3);
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    ASSERT_EQ(0, r.decode(&type, &message));
    VLPVideoMessageServerInfo* info = kQueryClass<VLPVideoMessageServerInfo>(static_cast<MObject*>(message.get()));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ((std::vector<int64_t>{2, 0, 1}), info->codecs);
    EXPECT_TRUE(info->canLockScreen());
    // Nothing was written for these values, so the list must come back empty without failing the
    // decode.
    EXPECT_TRUE(info->serverValues.empty());
}

TEST(VLPVideoMessages, DisplayInformationWithAndWithoutDisplays) {
    KSmartPtr<VLPVideoMessageDisplayInfo> info = kNew<VLPVideoMessageDisplayInfo>();
    info->mainDisplayID = 1;
    info->physicalRect = {0, 0, 3840, 1080};
    info->logicalRect = {0, 0, 3840, 1080};
    info->hasCustom = true;
    info->displays = KMutableArray::array();
    // Builds two displays side by side. Display 1 gets mode 10 and x = 1920 * 0 = 0, display 2
    // gets mode 20 and x = 1920 * 1 = 1920, which together fill the 3840 wide rectangles above.
    for (int32_t id : {1, 2}) {
        KSmartPtr<VLDisplayMode> m = kNew<VLDisplayMode>();
        m->modeID = uint32_t(id * 10);
        m->physicalSize = {1920, 1080};
        m->logicalSize = {1920, 1080};
        KSmartPtr<KMutableArray> modes = KMutableArray::array();
        modes->addObject(m.get());
        // The second argument repeats the identifier of the one mode in the list. The check on
        // currentMode() below relies on the two being equal.
        KSmartPtr<VLDisplayInfo> d =
            kNew<VLDisplayInfo>(id, uint32_t(id * 10), modes.get(), KIntRect{1920 * (id - 1), 0, 1920, 1080},
                                KIntRect{1920 * (id - 1), 0, 1920, 1080});
        info->displays->addObject(d.get());
    }
    KSmartPtr<VLPVideoMessageDisplayInfo> d2 = roundTrip<VLPVideoMessageDisplayInfo>(info.get(), 3);
    ASSERT_TRUE(d2);
    ASSERT_EQ(2u, d2->displays->count());
    // The second display is the one to look at: its position and mode differ from the first one's,
    // so swapped entries or a doubled first entry would show.
    VLDisplayInfo* second = kQueryClass<VLDisplayInfo>(d2->displays->objectAtIndex(1).get());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, second->displayID());
    EXPECT_EQ(1920, second->physicalRect().x);
    EXPECT_EQ(20u, second->currentMode()->modeID);
    EXPECT_TRUE(d2->hasCustom);

    // A message without a display list still encodes, and it reads back with an empty array and
    // not a null one, so code that reads a decoded message can ask for the count.
    info->displays = nullptr;
    info->hasCustom = false;
    d2 = roundTrip<VLPVideoMessageDisplayInfo>(info.get(), 3);
    ASSERT_TRUE(d2);
    ASSERT_TRUE(d2->displays);
    EXPECT_EQ(0u, d2->displays->count());
    EXPECT_FALSE(d2->hasCustom);
}

TEST(VLPVideoMessages, FramesCarryTheirSampleAndOptionalStatistics) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(414);
    type->setIntForKey(kKMediaTypeWidth, 640);
    const uint8_t payload[5] = {1, 2, 3, 4, 5};
    KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
    frame->sample = KMediaSample::sampleWithBytes(type.get(), payload, 5, 0, nullptr, 0);
    frame->ackRequested = true;
    KSmartPtr<VLPVideoMessageFrameData> f2 = roundTrip<VLPVideoMessageFrameData>(frame.get(), 7);
    // The chain stops at the first null, so a lost sample or buffer ends the test here and the
    // lines below do not dereference it.
    ASSERT_TRUE(f2 && f2->sample && f2->sample->buffer());
    // Has to be an ASSERT that comes before memcmp, which reads five bytes from the decoded buffer
    // whatever its length.
    ASSERT_EQ(5u, f2->sample->buffer()->length());
    EXPECT_EQ(0, std::memcmp(payload, f2->sample->buffer()->bytes(), 5));
    EXPECT_TRUE(f2->ackRequested);
    // The optional values have flags of their own because a value of 0 could not be told from an
    // absent one. With none of them set before encoding, the flags must read back false.
    EXPECT_FALSE(f2->hasQuality);
    EXPECT_FALSE(f2->hasRate);
    EXPECT_FALSE(f2->hasStatistics);

    // The same frame object goes out a second time with its flags turned round, so each of these
    // flags is seen both set and clear across the two records.
    frame->ackRequested = false;
    frame->hasStatistics = true;
    frame->captureDelay = 1500;
    frame->hasQuality = true;
    frame->quality = 0.75;
    frame->encoderName = KString::stringWithUTF8String("kvs-sw");
    frame->hasRate = true;
    frame->rate = 3000000;
    f2 = roundTrip<VLPVideoMessageFrameData>(frame.get(), 7);
    ASSERT_TRUE(f2);
    EXPECT_FALSE(f2->ackRequested);
    EXPECT_EQ(1500, f2->captureDelay);
    EXPECT_TRUE(f2->hasQuality);
    EXPECT_EQ(0.75, f2->quality);
    EXPECT_STREQ("kvs-sw", f2->encoderName->UTF8String());
    // The input name was left unset while the encoder name next to it was set. A missing text
    // stays null even when the frame carries statistics.
    EXPECT_FALSE(f2->inputName);
    EXPECT_EQ(3000000, f2->rate);

    KSmartPtr<VLPVideoMessageMediaType> media = kNew<VLPVideoMessageMediaType>();
    // Shares the media type object that the sample above was built with, so the width of 640 set
    // at the top is the value expected back.
    media->mediaType = type;
    KSmartPtr<VLPVideoMessageMediaType> m2 = roundTrip<VLPVideoMessageMediaType>(media.get(), 6);
    ASSERT_TRUE(m2 && m2->mediaType);
    EXPECT_EQ(414, m2->mediaType->format());
    EXPECT_EQ(640, m2->mediaType->intForKey(kKMediaTypeWidth));
}

// A new-cursor record with the given picture fields.
Record cursorRecord(int32_t width, int32_t height, int32_t format, uint64_t bytes, int64_t cacheIndex) {
    Record r;
    r.encoder->encodeUInt8(16, 0);
    // The picture is a record of its own, with fields 0 to 3 for width, height, format and bytes,
    // and goes into field 1 of the cursor record. Its field numbers therefore do not clash with
    // the outer ones.
    KSmartPtr<MDataEncoder> bitmap = r.encoder->nestedEncoder();
    bitmap->encodeInt32(width, 0);
    bitmap->encodeInt32(height, 1);
    bitmap->encodeInt32(format, 2);
    // The byte count comes from the caller and is not worked out from the size and format, so that
    // a record can announce one picture and carry another. The fill value is looked for again
    // after decoding.
    std::vector<uint8_t> pixels(bytes, 0x7F);
    bitmap->encodeBytes(pixels.data(), pixels.size(), 3);
    r.encoder->encodeNestedEncoder(bitmap.get(), 1);
    r.encoder->encodeInt32(3, 2);
    r.encoder->encodeInt32(5, 3);
    // The marker for leaving the field out is -2 because -1 is already what a decoded message
    // reports when it has no slot.
    if (cacheIndex != -2)
        r.encoder->encodeInt32(int32_t(cacheIndex), 4);
    return r;
}

TEST(VLPVideoMessages, CursorPicturesAndCacheSlotsAreChecked) {
    // The byte count must be exactly width * height * bytes per pixel. A 4 by 3 picture takes 48
    // bytes in format 0 and 24 in format 3, so 47 is refused. Rejected cases mostly break one rule
    // at a time: the 1025 wide picture does carry 1025 * 1 * 4 = 4100 bytes and fails for its
    // width, and slot 32 comes with a correct picture.
    struct Case {
        const char* name;
        int32_t width, height, format;
        uint64_t bytes;
        int64_t cacheIndex;  // -2: field absent
        bool accepted;
    } cases[] = {
        {"32-bit picture, no slot", 4, 3, 0, 48, -2, true},
        {"16-bit picture in slot 31", 4, 3, 3, 24, 31, true},
        {"one byte short", 4, 3, 0, 47, -2, false},
        {"one byte over", 4, 3, 2, 49, 0, false},
        {"16-bit sized as 32-bit", 4, 3, 1, 48, -2, false},
        {"unknown format", 4, 3, 7, 48, -2, false},
        {"zero width", 0, 3, 0, 0, -2, false},
        {"negative height", 4, -3, 0, 48, -2, false},
        {"too wide", 1025, 1, 0, 4100, -2, false},
        {"slot 32", 4, 3, 0, 48, 32, false},
        {"negative slot", 4, 3, 0, 48, -7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r = cursorRecord(c.width, c.height, c.format, c.bytes, c.cacheIndex);
        uint8_t type = 0;
        KSmartPtr<KObject> message;
        const KResult result = r.decode(&type, &message);
        // The type is reported for refused records too, so a caller can tell which kind of message
        // was bad.
        EXPECT_EQ(16, type);
        if (!c.accepted) {
            // Any negative result will do; the table does not tie a case to a particular error
            // code. What matters besides is that no half-read message is handed out.
            EXPECT_LT(result, 0);
            EXPECT_FALSE(message);
            continue;
        }
        ASSERT_EQ(0, result);
        VLPVideoMessageNewCursorImage* cursor =
            kQueryClass<VLPVideoMessageNewCursorImage>(static_cast<MObject*>(message.get()));
        ASSERT_TRUE(cursor && cursor->image);
        EXPECT_EQ(c.width, cursor->image->size().width);
        // An absent slot field reads as -1, which is different from slot 0.
        EXPECT_EQ(c.cacheIndex == -2 ? -1 : c.cacheIndex, cursor->cacheIndex);
        // The record has no scale field, so 1.0 is the value the message falls back to.
        EXPECT_EQ(1.0, cursor->scale);
        EXPECT_EQ(3, cursor->hotSpotX);
        // Looks at the last byte of the last row, where a copy that stopped early would show. For
        // four pixels that is index 4 * 4 - 1 = 15 with 32 bits and 4 * 2 - 1 = 7 with 16 bits.
        // Going through the row pointer keeps the check independent of any padding between rows.
        EXPECT_EQ(0x7F, cursor->image->rowPointer(2)[c.width * KBitmap::bytesPerPixelOfFormat(c.format) - 1]);
    }
    // The values on both sides of each limit, for the message that names a slot without sending a
    // picture. Slots 0 and 31 must decode, -1 and 32 must fail.
    for (int64_t slot : {-1, 0, 31, 32}) {
        Record r;
        r.encoder->encodeUInt8(17, 0);
        r.encoder->encodeInt32(int32_t(slot), 1);
        uint8_t type = 0;
        KSmartPtr<KObject> message;
        EXPECT_EQ(slot >= 0 && slot < 32, r.decode(&type, &message) == 0) << slot;
    }
}

// The session's information, pointer, beep, screen-lock and screen-size messages share a base;
// the stream, display and display-mode messages do not answer for it.
TEST(VLPVideoMessages, OnlyTheSessionMessagesAnswerForTheVideoMessageBase) {
    const struct {
        uint8_t type;
        bool session;
    } cases[] = {{kVLPVideoClientHello, false},
                 {kVLPVideoServerInfo, true},
                 {kVLPVideoClientInfo, true},
                 {kVLPVideoDisplayInfo, false},
                 {kVLPVideoStartVideo, false},
                 {kVLPVideoMediaType, false},
                 {kVLPVideoFrameData, false},
                 {kVLPVideoFrameAck, false},
                 {kVLPVideoError, false},
                 {kVLPVideoLockScreen, true},
                 {kVLPVideoLockScreenStatus, true},
                 {kVLPVideoFrameMarker, false},
                 {kVLPVideoCursorLocation, true},
                 {kVLPVideoNewCursorImage, true},
                 {kVLPVideoUseCachedCursor, true},
                 {kVLPVideoCursorVisibility, true},
                 {kVLPVideoBeep, true},
                 {kVLPVideoStateChange, true},
                 {kVLPVideoSetScreenSize, true},
                 {kVLPVideoSetDisplayMode, false}};
    for (const auto& c : cases) {
        // Makes an empty message straight from its type number, so the class relations are checked
        // without needing a valid record for each type.
        KSmartPtr<KObject> message = VLPVideoMessages::messageForType(c.type);
        ASSERT_TRUE(message) << int(c.type);
        MObject* object = static_cast<MObject*>(message.get());
        EXPECT_EQ(c.session, kQueryClass<VLPVideoMessage>(object) != nullptr) << int(c.type);
        // Being encodable does not depend on the session base: each message in the table must
        // answer for the coding interface, whichever value its session column has.
        EXPECT_NE(nullptr, kQueryClass<MDataCoding>(object)) << int(c.type);
    }
    // Created directly and not through its type number, because type 11 decodes to no message, as
    // the loop over unknown types below expects.
    KSmartPtr<KObject> windows = kNew<VLPVideoMessageWindowList>();
    EXPECT_EQ(nullptr, kQueryClass<VLPVideoMessage>(static_cast<MObject*>(windows.get())));
}

TEST(VLPVideoMessages, SparseAndUnknownRecords) {
    // Shared by the blocks below, so a message decoded in one block is still held when the next
    // begins. A block that expects no message has to clear it first.
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    {
        // A beep with extra fields is a beep.
        Record r;
        r.encoder->encodeUInt8(19, 0);
        r.encoder->encodeInt64(5, 1);
        EXPECT_EQ(0, r.decode(&type, &message));
        EXPECT_TRUE(kQueryClass<VLPVideoMessageBeep>(static_cast<MObject*>(message.get())));
    }
    for (uint8_t unknown : {5, 10, 11, 22, 29, 31, 255}) {
        Record r;
        r.encoder->encodeUInt8(unknown, 0);
        // Drops the beep left over from the block above, which could otherwise make the check for
        // no message fail.
        message = nullptr;
        EXPECT_EQ(KResultNotImplemented, r.decode(&type, &message)) << int(unknown);
        // An unknown type is no malformed record: it has its own result code, and the number is
        // still passed out so the caller can see what arrived.
        EXPECT_EQ(unknown, type);
        EXPECT_FALSE(message);
    }
    {
        // A start video without quality or stream fields.
        Record r;
        r.encoder->encodeUInt8(4, 0);
        // Only fields 1 to 3 follow the type: the display, the rectangle and the size. That is
        // enough for the message to decode.
        r.encoder->encodeUInt32(3, 1);
        KSmartPtr<MDataEncoder> rect = r.encoder->nestedEncoder();
        for (uint64_t i = 0; i < 4; ++i)
            rect->encodeInt32(10, i);
        r.encoder->encodeNestedEncoder(rect.get(), 2);
        KSmartPtr<MDataEncoder> size = r.encoder->nestedEncoder();
        size->encodeInt32(800, 0);
        size->encodeInt32(600, 1);
        r.encoder->encodeNestedEncoder(size.get(), 3);
        ASSERT_EQ(0, r.decode(&type, &message));
        VLPVideoMessageStartVideo* start = kQueryClass<VLPVideoMessageStartVideo>(static_cast<MObject*>(message.get()));
        ASSERT_NE(nullptr, start);
        // An absent quality reads as -1 and so stays distinct from a level of 0, while the absent
        // survey numbers read as 0.
        EXPECT_EQ(-1, start->qualityLevel);
        EXPECT_EQ(0, start->survey.h264MaxWidth);
        EXPECT_EQ(600, start->physicalSize.height);
    }
    {
        // Required fields missing fail: a cursor location with x only, a lock status without
        // its availability, an error with its code and text.
        Record loc;
        loc.encoder->encodeUInt8(15, 0);
        // Field 2 is left out here. Since x alone is not a usable position, the decode fails
        // instead of filling in a zero for y.
        loc.encoder->encodeFloat(3.5f, 1);
        EXPECT_LT(loc.decode(&type, &message), 0);
        Record status;
        status.encoder->encodeUInt8(13, 0);
        status.encoder->encodeUInt8(1, 1);
        EXPECT_LT(status.decode(&type, &message), 0);
        Record error;
        error.encoder->encodeUInt8(9, 0);
        error.encoder->encodeUInt32(77, 1);
        error.encoder->encodeString(KString::stringWithUTF8String("no capture").get(), 2);
        ASSERT_EQ(0, error.decode(&type, &message));
        VLPVideoMessageError* e = kQueryClass<VLPVideoMessageError>(static_cast<MObject*>(message.get()));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(77u, e->code);
        EXPECT_STREQ("no capture", e->description()->UTF8String());
    }
    {
        // A cursor location sent as doubles reads as well as floats do.
        Record loc;
        loc.encoder->encodeUInt8(15, 0);
        // Both values are exact in float as well as in double, so the exact comparisons below say
        // nothing about rounding, just that the wider type is accepted.
        loc.encoder->encodeDouble(10.25, 1);
        loc.encoder->encodeDouble(-4, 2);
        ASSERT_EQ(0, loc.decode(&type, &message));
        VLPVideoMessageCursorLocation* l =
            kQueryClass<VLPVideoMessageCursorLocation>(static_cast<MObject*>(message.get()));
        ASSERT_NE(nullptr, l);
        EXPECT_EQ(10.25, l->x);
        EXPECT_EQ(-4, l->y);
    }
    // Bytes that are no record fail.
    const uint8_t junk[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_LT(VLPVideoMessages::decode(junk, 3, &type, &message), 0);
}

}  // namespace

// The client builds no window list and ignores one that arrives, but the message keeps its form:
// the list of windows as a nested record, and a missing list as a null field that reads as none.
TEST(VLPVideoMessages, WindowListsKeepTheirFormAndAreNotRead) {
    KSmartPtr<KSampleWindowInfo> window = kNew<KSampleWindowInfo>();
    window->windowNumber = 42;
    window->windowKind = 1;
    window->ownerNumber = 7;
    window->frame.x = 10;
    window->frame.width = 300;
    window->frame.height = 200;
    window->layer = 3;
    window->title = KString::stringWithUTF8String("Notes");
    KSmartPtr<KMutableArray> windows = KMutableArray::array();
    windows->addObject(window.get());
    KSmartPtr<VLPVideoMessageWindowList> list = kNew<VLPVideoMessageWindowList>();
    // The list object wraps the array, so the windows sit two levels deep on the wire: the message
    // holds the list record and the list holds the window records.
    list->windowList = kNew<KSampleWindowList>();
    list->windowList->setWindows(windows.get());

    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, VLPVideoMessages::encode(list.get(), &bytes));
    // As the channel sees it: type 11, no message.
    uint8_t type = 0xFF;
    KSmartPtr<KObject> decoded;
    EXPECT_EQ(KResultNotImplemented, VLPVideoMessages::decode(bytes.data(), bytes.size(), &type, &decoded));
    EXPECT_EQ(11, type);
    EXPECT_FALSE(decoded);

    // Goes round VLPVideoMessages::decode, which makes no message for this type: the bytes are
    // parsed by hand and a message created here reads its own fields from the decoder.
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    ASSERT_GE(decoder->parseBuffer(bytes.data(), bytes.size()), 0);
    KSmartPtr<VLPVideoMessageWindowList> read = kNew<VLPVideoMessageWindowList>();
    ASSERT_EQ(0, read->decodeWithCoder(decoder.get()));
    ASSERT_TRUE(read->windowList);
    ASSERT_TRUE(read->windowList->windows());
    ASSERT_EQ(1u, read->windowList->windows()->count());
    // The query gives null for an element of another class, so the assert below also checks that
    // the array was filled with window records.
    KSampleWindowInfo* first = kQueryClass<KSampleWindowInfo>(read->windowList->windows()->objectPointerAtIndex(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(42u, first->windowNumber);
    EXPECT_EQ(7u, first->ownerNumber);
    EXPECT_EQ(300, first->frame.width);
    EXPECT_EQ(3u, first->layer);
    EXPECT_STREQ("Notes", first->title->UTF8String());

    // Its list stays null. Encoding such a message succeeds, yet decoding it must return a
    // negative result, so the two directions are not symmetrical here.
    KSmartPtr<VLPVideoMessageWindowList> empty = kNew<VLPVideoMessageWindowList>();
    bytes.clear();
    ASSERT_EQ(0, VLPVideoMessages::encode(empty.get(), &bytes));
    // The second record gets a decoder of its own, so nothing parsed from the first one can answer
    // for it.
    decoder = KBinaryDecoder::init();
    ASSERT_GE(decoder->parseBuffer(bytes.data(), bytes.size()), 0);
    EXPECT_LT(read->decodeWithCoder(decoder.get()), 0);
}

// The display and mode identifiers of a display record are unsigned 32-bit values on the wire
// (the value shifted left by one), also those with the top bit set, and read back as they were.
TEST(VLPVideoMessages, DisplayRecordIdentifiersGoOutAsUnsigned32BitValues) {
    KSmartPtr<VLDisplayMode> mode = kNew<VLDisplayMode>();
    // With the top bit set, this would be negative as a signed 32-bit number. The low bit is set
    // as well, so a value that lost either end would differ.
    mode->modeID = 0x80000001u;
    mode->physicalSize = {1920, 1080};
    mode->logicalSize = {1920, 1080};
    KSmartPtr<KMutableArray> modes = KMutableArray::array();
    modes->addObject(mode.get());
    KSmartPtr<VLPVideoMessageDisplayInfo> info = kNew<VLPVideoMessageDisplayInfo>();
    info->mainDisplayID = 0xFFFFFFFFu;
    info->displays = KMutableArray::array();
    // The display's identifier is signed in memory. -1 has the bits 0xFFFFFFFF and must go out as
    // 4294967295; widened with its sign it would be 0xFFFFFFFFFFFFFFFF and fail the comparison
    // below.
    KSmartPtr<VLDisplayInfo> display =
        kNew<VLDisplayInfo>(-1, 0x80000001u, modes.get(), KIntRect{0, 0, 1920, 1080}, KIntRect{0, 0, 1920, 1080});
    info->displays->addObject(display.get());

    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, VLPVideoMessages::encode(info.get(), &bytes));
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    ASSERT_GE(decoder->parseBuffer(bytes.data(), bytes.size()), 0);
    // Read as unsigned 64-bit values, a signed (zig-zag) encoding would show up as huge numbers.
    struct Field {
        // A plain pointer, borrowed from the decoders' smart pointers, which stay in scope until
        // the test ends.
        MDataDecoder* record;
        uint64_t field;
        uint64_t expected;
    };
    KSmartPtr<MDataDecoder> displayRecord;
    // Field 4 holds the displays in the outer record, and inside a display record field 4 holds
    // its modes. The 0 picks the first entry of each list.
    ASSERT_GE(decoder->nestedDecoderForField(displayRecord, 4, 0), 0);
    ASSERT_TRUE(displayRecord);
    KSmartPtr<MDataDecoder> modeRecord;
    ASSERT_GE(displayRecord->nestedDecoderForField(modeRecord, 4, 0), 0);
    ASSERT_TRUE(modeRecord);
    for (const Field& f : {Field{decoder.get(), 1, 0xFFFFFFFFu}, Field{displayRecord.get(), 0, 0xFFFFFFFFu},
                           Field{displayRecord.get(), 3, 0x80000001u}, Field{modeRecord.get(), 0, 0x80000001u}}) {
        uint64_t value = 0;
        ASSERT_EQ(0, f.record->decodeUInt64ForField(&value, f.field, 0)) << "field " << f.field;
        EXPECT_EQ(f.expected, value) << "field " << f.field;
    }

    // After the wire form, the way back: the unsigned 4294967295 must turn into -1 again in the
    // display's signed identifier.
    KSmartPtr<VLPVideoMessageDisplayInfo> read = roundTrip<VLPVideoMessageDisplayInfo>(info.get(), 3);
    ASSERT_TRUE(read && read->displays && read->displays->count() == 1);
    VLDisplayInfo* back = kQueryClass<VLDisplayInfo>(read->displays->objectAtIndex(0).get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(-1, back->displayID());
    // The mode must still be found with the top bit set, which needs the display's mode number and
    // the listed mode to agree after decoding.
    ASSERT_TRUE(back->currentMode());
    EXPECT_EQ(0x80000001u, back->currentMode()->modeID);
}
