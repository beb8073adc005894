#include "media/KAudioDevices.h"

#include "core/KClassFactory.h"

KSmartPtr<KString> KAudioDevice::name() { return KString::stringWithUTF8String(KAudioDevice_statics::typeNameVal); }

KSmartPtr<KString> KAudioDevice::description() {
    KSmartPtr<KString> n = name();
    return KString::stringWithUTF8Format("KAudioDevice: name: %s", n ? n->UTF8String() : "(null)");
}

KSmartPtr<KAudioDevices> KAudioDevices::sharedDevices() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, KAudioDevices_statics::typeNameVal);
    return KSmartPtr<KAudioDevices>(kQueryClass<KAudioDevices>(shared));
}

KSmartPtr<KMutableArray> KAudioDevices::filtered(bool input) {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    KSmartPtr<KArray> all = devices();
    if (!all)
        return result;
    const uint64_t n = all->count();
    for (uint64_t i = 0; i < n; i++) {
        KAudioDevice* device = kQueryClass<KAudioDevice>(all->objectPointerAtIndex(i));
        if (device && (input ? device->isInput() : device->isOutput()))
            result->addObject(device);
    }
    return result;
}

KSmartPtr<KMutableArray> KAudioDevices::inputDevices() { return filtered(true); }

KSmartPtr<KMutableArray> KAudioDevices::outputDevices() { return filtered(false); }
