#include "imaging/KImageEncoder.h"

#include "core/KClassFactory.h"

namespace {

KSmartPtr<KImageEncoder> encoderAt(KClassFactory* factory, int32_t index) {
    KSmartPtr<KObject> object = factory->createInstance(true, KImageEncoder_statics::typeNameVal, index);
    return KSmartPtr<KImageEncoder>(kQueryClass<KImageEncoder>(object));
}

}  // namespace

KSmartPtr<KImageEncoder> KImageEncoder::encoderForFormat(int32_t format) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    int32_t count = factory->implementationCount(true, KImageEncoder_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KImageEncoder> encoder = encoderAt(factory, i);
        if (encoder && encoder->canEncodeFormat(format)) {
            encoder->prepareForFormat(format);
            return encoder;
        }
    }
    return nullptr;
}

KResult KImageEncoder::encodeBitmapInFormat(KBitmap* bitmap, KMutableData* data, int32_t format) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return KResultFail;
    KResult result = KResultFail;
    int32_t count = factory->implementationCount(true, KImageEncoder_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KImageEncoder> encoder = encoderAt(factory, i);
        if (!encoder || !encoder->canEncodeFormat(format))
            continue;
        encoder->prepareForFormat(format);
        result = encoder->encodeBitmap(bitmap, data);
        if (result == KResultOK)
            return KResultOK;
    }
    return result;
}
