#include "imaging/KImageDecoder.h"

#include "core/KClassFactory.h"

#include <vector>

KResult KImageDecoder::decodeImageData(KData* data, KBitmap* bitmap) {
    if (!data || !bitmap)
        return KResultFail;
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return KResultFail;
    KResult result = KResultFail;
    std::vector<KSmartPtr<KImageDecoder>> others;
    int32_t count = factory->implementationCount(true, KImageDecoder_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = factory->createInstance(true, KImageDecoder_statics::typeNameVal, i);
        KSmartPtr<KImageDecoder> decoder(kQueryClass<KImageDecoder>(object));
        if (!decoder)
            continue;
        if (!decoder->isPlatformDecoder()) {
            others.push_back(decoder);
            continue;
        }
        result = decoder->decodeData(data, bitmap);
        if (result == KResultOK)
            return KResultOK;
    }
    for (const KSmartPtr<KImageDecoder>& decoder : others) {
        result = decoder->decodeData(data, bitmap);
        if (result == KResultOK)
            return KResultOK;
    }
    return result;
}
