#include "media/KeMediaRegistry.h"

#include "core/KClassFactory.h"
#include "media/KAlsaAudioIn.h"
#include "media/KAlsaAudioOut.h"
#include "media/KMediaType.h"
#include "media/KOpenH264Decoder.h"
#include "media/KOpusDecoder.h"
#include "media/KOpusEncoder.h"
#include "serialization/KeSerializationRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KMediaType_statics::typeNameVal, nullptr, kCreateObject<KMediaType>, 1},
    {KAlsaAudioOut_statics::typeNameVal, KAudioOut_statics::typeNameVal, kCreateObject<KAlsaAudioOut>, 1},
    {KAlsaAudioIn_statics::typeNameVal, KAudioIn_statics::typeNameVal, kCreateObject<KAlsaAudioIn>, 1},
    {KOpusDecoder_statics::typeNameVal, KAudioDecoder_statics::typeNameVal, kCreateObject<KOpusDecoder>, 1},
    {KOpusEncoder_statics::typeNameVal, KAudioEncoder_statics::typeNameVal, kCreateObject<KOpusEncoder>, 1},
    {KOpenH264Decoder_statics::typeNameVal, KVideoDecoder_statics::typeNameVal, kCreateObject<KOpenH264Decoder>, 1},
};

}  // namespace

void registerKeMediaClasses() {
    registerKeSerializationClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
