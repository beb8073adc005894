#include "media/KAudioOut.h"

#include "core/KClassFactory.h"

KSmartPtr<KAudioOut> KAudioOut::audioOut() {
    KSmartPtr<KObject> created = KClassFactory::shared()->createInstance(true, KAudioOut_statics::typeNameVal, 0);
    return KSmartPtr<KAudioOut>(kQueryClass<KAudioOut>(created));
}

KSmartPtr<KArray> KAudioOut::supportedTypes() {
    return KArray::arrayWithObject(KMediaType::pcmTypeWithChannels(2, 44100, 16));
}
