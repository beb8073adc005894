// The messages of the video channel ("VIDEO"): keyed binary records whose field 0 is the
// message type (an unsigned 8-bit integer). Each message encodes its type and body and decodes
// its body from a parsed record; `VLPVideoMessages::decode` reads the type and builds the
// message.
//
// The decoders take the server's values as they come, except the pointer: a new cursor image
// must carry exactly width x height pixels of a known format (sides of 1 to 1024), and a cursor
// cache index must be -1 (none) or a slot below the client's 32; anything else fails the
// message (KResultInvalidArguments), which the channel then drops.
#pragma once

#include "display/VLDisplayInfo.h"

#include "core/KArray.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"
#include "media/KSampleWindowList.h"
#include "serialization/MDataCoding.h"
#include "serialization/MDataDecoder.h"
#include "serialization/MDataEncoder.h"

#include <cstdint>
#include <vector>

enum : uint8_t {
    kVLPVideoClientHello = 0,
    kVLPVideoServerInfo = 1,
    kVLPVideoClientInfo = 2,
    kVLPVideoDisplayInfo = 3,
    kVLPVideoStartVideo = 4,
    kVLPVideoMediaType = 6,
    kVLPVideoFrameData = 7,
    kVLPVideoFrameAck = 8,
    kVLPVideoError = 9,
    kVLPVideoWindowList = 11,
    kVLPVideoLockScreen = 12,
    kVLPVideoLockScreenStatus = 13,
    kVLPVideoFrameMarker = 14,
    kVLPVideoCursorLocation = 15,
    kVLPVideoNewCursorImage = 16,
    kVLPVideoUseCachedCursor = 17,
    kVLPVideoCursorVisibility = 18,
    kVLPVideoBeep = 19,
    kVLPVideoStateChange = 20,
    kVLPVideoSetScreenSize = 21,
    kVLPVideoSetDisplayMode = 30,
};

// Codec numbers of the codec lists.
enum : int64_t { kVLPCodecRLE = 0, kVLPCodecKVS = 1, kVLPCodecH264 = 2, kVLPCodecHEVC = 5 };

enum : int32_t { kVLPCursorCacheSize = 32, kVLPCursorMaximumSide = 1024 };

// The H.264 and HEVC capabilities of the client's decoders, as client information and start
// video carry them.
struct VLPVideoDecoderSurvey {
    int32_t h264Param1 = 0;
    int32_t h264Param2 = 0;
    int64_t h264MaxWidth = 0;
    int64_t h264MaxHeight = 0;
    int64_t h264MaxMacroblocks = 0;
    int32_t hevcParam1 = 0;
    int32_t hevcParam2 = 0;
    int64_t hevcMaxWidth = 0;
    int64_t hevcMaxHeight = 0;
    int64_t hevcMaxMacroblocks = 0;
};

#define VLP_VIDEO_MESSAGE(Name)                                                                                        \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public KInheritsImplements1<KObject, MDataCoding, Name##_statics::typeNameVal>

K_CLASS_STATICS(VLPVideoMessage);

// The common base of the session's information, pointer, beep, screen-lock and screen-size
// messages: asking a message for "VLPVideoMessage" tells them from the stream, display and
// display-mode messages, which derive from KObject directly.
class VLPVideoMessage : public KInheritsImplements1<KObject, MDataCoding, VLPVideoMessage_statics::typeNameVal> {};

#define VLP_VIDEO_SESSION_MESSAGE(Name)                                                                                \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public KInherits<VLPVideoMessage, Name##_statics::typeNameVal>

#define VLP_VIDEO_MESSAGE_CODING                                                                                       \
    KResult encodeWithCoder(MDataEncoder* encoder) override;                                                           \
    KResult decodeWithCoder(MDataDecoder* decoder) override;

VLP_VIDEO_MESSAGE(VLPVideoMessageClientHello) {
public:
    int64_t version = 3;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageServerInfo) {
public:
    int64_t serverValue = 0;
    std::vector<int64_t> codecs;
    std::vector<int64_t> features;
    std::vector<int64_t> serverValues;
    // Feature 1: the server locks its screen on request.
    bool canLockScreen() const;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageClientInfo) {
public:
    std::vector<int64_t> codecs;
    VLPVideoDecoderSurvey survey;
    std::vector<int64_t> options;
    int64_t cursorCacheSize = kVLPCursorCacheSize;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageDisplayInfo) {
public:
    uint32_t mainDisplayID = 0;
    KIntRect physicalRect{0, 0, 0, 0};
    KIntRect logicalRect{0, 0, 0, 0};
    KSmartPtr<KMutableArray> displays;  // of VLDisplayInfo
    bool hasCustom = false;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageStartVideo) {
public:
    uint32_t displayID = 0;
    KIntRect logicalRect{0, 0, 0, 0};
    KIntSize physicalSize{0, 0};
    int64_t qualityLevel = -1;
    std::vector<int64_t> codecs;
    VLPVideoDecoderSurvey survey;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageMediaType) {
public:
    int64_t tag = 0;
    KSmartPtr<KMediaType> mediaType;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageFrameData) {
public:
    uint32_t tag = 0;
    KSmartPtr<KMediaSample> sample;
    bool ackRequested = false;
    // Fields 5 to 12 go out only with statistics.
    bool hasStatistics = false;
    int64_t captureDelay = 0;
    int64_t encodingDelay = 0;
    bool hasQuality = false;
    double quality = 0;
    KSmartPtr<KString> encoderName;
    int64_t encoderFrameDelay = 0;
    KSmartPtr<KString> inputName;
    bool hasRate = false;
    int64_t rate = 0;
    int64_t auxValue = 0;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageFrameAck) {
public:
    double timestamp = -1;
    double receiveTime = 0;
    double processingTime = 0;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageError) {
public:
    uint32_t code = 0;
    KSmartPtr<KString> text;
    KSmartPtr<KString> description() override;
    VLP_VIDEO_MESSAGE_CODING
};

// The server's list of remote windows (type 11). The client sends none and ignores the type when
// it arrives: messageForType makes no message for it.
VLP_VIDEO_MESSAGE(VLPVideoMessageWindowList) {
public:
    KSmartPtr<KSampleWindowList> windowList;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoLockScreen) {
public:
    bool locked = false;
    KSmartPtr<KString> message;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoLockScreenStatus) {
public:
    uint8_t status = 0;
    bool available = false;
    bool isLocked() const { return status == 1; }
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageFrameMarker) {
public:
    bool marker = false;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageCursorLocation) {
public:
    double x = 0;
    double y = 0;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageNewCursorImage) {
public:
    KSmartPtr<KBitmap> image;
    int64_t hotSpotX = 0;
    int64_t hotSpotY = 0;
    int64_t cacheIndex = -1;
    double scale = 1.0;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageUseCachedCursor) {
public:
    int64_t cacheIndex = -1;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageCursorVisibility) {
public:
    bool visible = false;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoMessageBeep){public : VLP_VIDEO_MESSAGE_CODING};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoStateChange) {
public:
    bool resizable = false;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_SESSION_MESSAGE(VLPVideoSetScreenSize) {
public:
    int64_t width = 0;
    int64_t height = 0;
    VLP_VIDEO_MESSAGE_CODING
};

VLP_VIDEO_MESSAGE(VLPVideoMessageSetDisplayMode) {
public:
    int32_t displayID = 0;
    uint32_t modeID = 0;
    double extraValue = 0;
    KIntSize extraSize{0, 0};
    VLP_VIDEO_MESSAGE_CODING
};

#undef VLP_VIDEO_MESSAGE
#undef VLP_VIDEO_SESSION_MESSAGE
#undef VLP_VIDEO_MESSAGE_CODING

namespace VLPVideoMessages {
// A new, empty message of the type; null for the types without a message (5, 10, 11, 22 to 29,
// above 30: the window list is not read).
KSmartPtr<KObject> messageForType(uint8_t type);
// One received message body: its type and the decoded message. KResultNotImplemented (with the
// type set) for a type without a message; the decoder's error otherwise.
KResult decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message);
// The bytes of a message, for sending and for the tests.
KResult encode(KObject* message, std::vector<uint8_t>* bytes);
}  // namespace VLPVideoMessages
