#include "entries/VLCommonModel.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "entries/VLSettingsModel.h"

void* VLCommonModel::queryClass(const char* name) {
    if (name == VLSettingsModel::builderTypeName)
        return this;
    return KInherits::queryClass(name);
}

KSmartPtr<VLCommonModel> VLCommonModel::modelForKind(KString* kind, KDictionary* options) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    int32_t count = factory->implementationCount(true, VLCommonModel_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = factory->createInstance(true, VLCommonModel_statics::typeNameVal, i);
        KSmartPtr<VLCommonModel> provider = kQueryClass<VLCommonModel>(object);
        if (provider && provider->acceptsModelKind(kind, options))
            return provider;
    }
    return nullptr;
}

KSmartPtr<KMutableArray> VLCommonModel::formForSettings(KString* kind, KDictionary* options,
                                                        VLCommonSettings* settings) {
    KSmartPtr<VLCommonModel> provider = modelForKind(kind, options);
    if (!provider) {
        logMessage("SettingsModel", nullptr, kLogWarn, "no form provider for the model kind [%s].",
                   kind ? kind->UTF8String() : "(null)");
        return KMutableArray::array();
    }
    KSmartPtr<KMutableArray> form = provider->buildFormModel(kind, options, settings);
    return form ? form : KMutableArray::array();
}

bool VLCommonModel::isLiveKind(KString* kind) {
    if (!kind)
        return false;
    for (const char* live : {"settingsModelKind.Live", "settingsModelKind.iOSLive", "settingsModelKind.AndroidLive"})
        if (KString::stringsEqual(kind, KSTR(live)))
            return true;
    return false;
}
