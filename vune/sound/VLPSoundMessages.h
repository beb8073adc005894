// The messages of a VUNE session's sound channel ("SOUND"): keyed binary records whose field 0
// is the message type (an unsigned 8-bit integer). The client greets the server, the server
// offers its audio formats, the client answers with those it plays (a sample names its format
// by its position in that answer), the server streams samples that the client acknowledges with
// its output delay, and training messages are answered at once with their length.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"
#include "serialization/MDataCoding.h"

#include <cstdint>
#include <vector>

enum : uint8_t {
    kVLPSoundClientHello = 0,
    kVLPSoundServerFormats = 1,
    kVLPSoundClientFormats = 2,
    kVLPSoundSample = 3,
    kVLPSoundSampleAck = 4,
    kVLPSoundTraining = 5,
    kVLPSoundTrainingAck = 6,
    kVLPSoundError = 7,
    kVLPSoundReinit = 8,
};

#define VLP_SOUND_MESSAGE(Name)                                                                                        \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public KInheritsImplements1<KObject, MDataCoding, Name##_statics::typeNameVal>

#define VLP_SOUND_MESSAGE_CODING                                                                                       \
    KResult encodeWithCoder(MDataEncoder* encoder) override;                                                           \
    KResult decodeWithCoder(MDataDecoder* decoder) override;

VLP_SOUND_MESSAGE(VLPSoundMessageClientHello) {
public:
    int64_t version = 2;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageServerFormats) {
public:
    int64_t serverInfo = 0;
    std::vector<KSmartPtr<KMediaType>> formats;
    std::vector<int64_t> serverList;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageClientFormats) {
public:
    uint32_t clientInfo = 0;
    std::vector<KSmartPtr<KMediaType>> formats;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageSample) {
public:
    int64_t formatIndex = 0;
    KSmartPtr<KMutableMediaSample> sample;
    int64_t encodingDelay = 0;
    KSmartPtr<KString> sampleText;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageSampleAck) {
public:
    double timestamp = 0;
    int64_t bufferedTime = 0;  // microseconds
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageTraining) {
public:
    int64_t trainingId = 0;
    KSmartPtr<KData> data;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageTrainingAck) {
public:
    int64_t trainingId = 0;
    int64_t dataLength = 0;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageError) {
public:
    int32_t code = 0;
    KSmartPtr<KString> text;
    VLP_SOUND_MESSAGE_CODING
};

VLP_SOUND_MESSAGE(VLPSoundMessageReinit){public : VLP_SOUND_MESSAGE_CODING};

namespace VLPSoundMessages {

KSmartPtr<KObject> messageForType(uint8_t type);
// One received message body: its type and the decoded message. KResultNotImplemented (with the
// type set) for a type without a message.
KResult decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message);
KResult encode(KObject* message, std::vector<uint8_t>* bytes);

}  // namespace VLPSoundMessages
