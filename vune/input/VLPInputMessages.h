// The messages of a VUNE session's input channel ("INPUT"): keyed binary records whose field 0 is
// the message type (an unsigned 8-bit integer). The client sends its capabilities, pointer,
// keyboard, text, wheel, display, shortcut and pen-tablet input; the server answers with its
// input capabilities and reports input errors. Timestamps are seconds since 2001-01-01 UTC.
#pragma once

#include "connection/MVLTabletEvents.h"
#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "serialization/MDataCoding.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint8_t {
    kVLPInputClientCaps = 0,
    kVLPInputServerCaps = 1,
    kVLPInputMouse = 2,
    kVLPInputKeyboard = 3,
    kVLPInputUnicode = 4,
    kVLPInputWheel = 5,
    kVLPInputSetDisplay = 7,
    kVLPInputError = 8,
    kVLPInputShortcut = 9,
    kVLPInputTabletPoint = 12,
    kVLPInputTabletProximity = 13,
};
// In the server's list of types: wheel deltas go out in fine units.
constexpr int64_t kVLPInputFineWheelDeltas = 14;

K_CLASS_STATICS(VLPInputMessage);

// What every input message is, the server's error report aside.
class VLPInputMessage : public KInheritsImplements1<KObject, MDataCoding, VLPInputMessage_statics::typeNameVal> {};

#define VLP_INPUT_MESSAGE(Name)                                                                                        \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public KInherits<VLPInputMessage, Name##_statics::typeNameVal>

// The server's error report stands apart from the input messages.
#define VLP_INPUT_ERROR_MESSAGE(Name)                                                                                  \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public KInheritsImplements1<KObject, MDataCoding, Name##_statics::typeNameVal>

#define VLP_INPUT_MESSAGE_CODING                                                                                       \
    KResult encodeWithCoder(MDataEncoder* encoder) override;                                                           \
    KResult decodeWithCoder(MDataDecoder* decoder) override;

VLP_INPUT_MESSAGE(VLPInputMessageClientCaps){public : VLP_INPUT_MESSAGE_CODING};

VLP_INPUT_MESSAGE(VLPInputMessageServerCaps) {
public:
    bool flag = false;
    // KString names; a capability message with names replaces the list, it is never changed.
    KSmartPtr<KMutableArray> supportedShortcuts = kNew<KMutableArray>();
    std::vector<int64_t> supportedTypes;
    // True when the server leaves it out.
    bool inputAllowed = true;
    bool supports(int64_t type) const;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageMouse) {
public:
    double timestamp = 0;
    double x = 0;
    double y = 0;
    uint32_t buttons = 0;
    // Set for the pointer moves the connection makes by itself.
    bool moveFlag = false;
    double deltaX = 0;
    double deltaY = 0;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageKeyboard) {
public:
    double timestamp = 0;
    int32_t keysym = 0;
    KSmartPtr<KString> keyText;  // written only when set
    bool down = false;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageUnicode) {
public:
    double timestamp = 0;
    KSmartPtr<KString> text;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageWheel) {
public:
    double timestamp = 0;
    double x = 0;
    double y = 0;
    float deltaX = 0;
    float deltaY = 0;
    bool wheelFlag = false;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageSetDisplay) {
public:
    uint32_t displayId = 0;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_ERROR_MESSAGE(VLPInputMessageError) {
public:
    uint32_t code = 0;
    KSmartPtr<KString> text;
    KSmartPtr<KString> description() override;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageShortcut) {
public:
    KSmartPtr<KString> name;
    VLP_INPUT_MESSAGE_CODING
};

// The pen records are the connection interface's: the viewer fills them, the messages carry
// them as they stand.
using VLPTabletPoint = VLTabletPoint;
using VLPTabletProximity = VLTabletProximity;

VLP_INPUT_MESSAGE(VLPInputMessageTabletPoint) {
public:
    VLPTabletPoint point;
    VLP_INPUT_MESSAGE_CODING
};

VLP_INPUT_MESSAGE(VLPInputMessageTabletProximity) {
public:
    VLPTabletProximity proximity;
    VLP_INPUT_MESSAGE_CODING
};

#undef VLP_INPUT_MESSAGE
#undef VLP_INPUT_ERROR_MESSAGE
#undef VLP_INPUT_MESSAGE_CODING

namespace VLPInputMessages {
// A new, empty message of the type; null for a type without a message.
KSmartPtr<KObject> messageForType(uint8_t type);
// One received message body: its type and the decoded message. KResultNotImplemented (with the
// type set) for a type without a message; the decoder's error otherwise.
KResult decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message);
KResult encode(KObject* message, std::vector<uint8_t>* bytes);
// Now, in seconds since 2001-01-01 UTC.
double timestampNow();
}  // namespace VLPInputMessages
