#include "shell/VLStoredProxy.h"

#include "KKeychain.h"
#include "KProxySettings.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "net/KProxyInfo.h"

#include <cstring>
#include <string>

namespace {

const char kStoredProxyPasswordKey[] = "proxyPassword";

KSmartPtr<KString> storedProxyKey(const char* name) { return KString::constantString(name); }

}  // namespace

KResult VLStoredProxy::setPassword(KKeychain* keychain, KString* password) {
    const bool empty = !password || password->length() == 0;
    if (!keychain)
        return empty ? KResultOK : KResultNotReady;
    KSmartPtr<KString> service = storedProxyKey(kStoredProxyPasswordKey);
    if (empty) {
        const KResult removed = keychain->deleteGenericPasswordForService(service.get());
        return removed == KResultNotFound ? KResultOK : removed;
    }
    const char* bytes = password->UTF8String();
    KSmartPtr<KData> data = KData::dataWithBytes(bytes, std::strlen(bytes));
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(service.get(), storedProxyKey("account").get());
    return keychain->setGenericPasswordForService(service.get(), attributes.get(), data.get());
}

KSmartPtr<KString> VLStoredProxy::password(KAppSettings* settings, KKeychain* keychain) {
    KSmartPtr<KAppSettings> store = settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::defaultSettings();
    KSmartPtr<KKeychain> chain = keychain ? KSmartPtr<KKeychain>(keychain) : KKeychain::sharedKeychain();
    KSmartPtr<KString> service = storedProxyKey(kStoredProxyPasswordKey);
    KSmartPtr<KString> legacy = KAppSettings::stringForKey(store.get(), service.get());
    if (legacy && chain && kSucceeded(setPassword(chain.get(), legacy.get()))) {
        store->removeObjectForKey(service.get());
        store->synchronize();
    }
    KSmartPtr<KData> data = chain ? chain->genericPasswordForService(service.get()) : nullptr;
    if (data && data->length() > 0)
        return KString::stringWithUTF8String(
            std::string(static_cast<const char*>(data->bytes()), data->length()).c_str());
    return legacy;
}

KSmartPtr<KProxySettings> VLStoredProxy::settings(KAppSettings* settings, KKeychain* keychain) {
    KSmartPtr<KAppSettings> store = settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::defaultSettings();
    const int32_t type = store && store->hasObjectForKey(storedProxyKey("proxyType").get())
                             ? KAppSettings::intForKey(store.get(), storedProxyKey("proxyType").get())
                             : 1;
    if (type == 1)
        return KProxySettings::systemSettings();
    if ((type != 2 && type != 3) || !store)
        return nullptr;
    KSmartPtr<KProxySettingsCustom> custom = kNew<KProxySettingsCustom>();
    custom->addProxyInfo(
        kNew<KProxyInfo>(storedProxyKey(type == 2 ? "socks" : "https").get(),
                         KAppSettings::stringForKey(store.get(), storedProxyKey("proxyHost").get()).get(),
                         int64_t(KAppSettings::intForKey(store.get(), storedProxyKey("proxyPort").get())),
                         KAppSettings::stringForKey(store.get(), storedProxyKey("proxyUsername").get()).get(),
                         password(store.get(), keychain).get())
            .get());
    return custom;
}
