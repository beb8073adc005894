#include "shell/VLAppSettingsDefaults.h"

#include "application/KAppSettings.h"
#include "core/KNumber.h"
#include "core/KString.h"

namespace {

void setMissing(KAppSettings* settings, const char* key, KObject* value) {
    KSmartPtr<KString> name = KString::constantString(key);
    if (!settings->hasKey(name.get()))
        settings->setObjectForKey(value, name.get());
}

}  // namespace

void registerAppSettingsDefaults() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    if (!settings)
        return;
    setMissing(settings.get(), "webapi.isEnabled", KNumber::numberWithBool(false).get());
    setMissing(settings.get(), "webapi.address", KString::constantString("127.0.0.1").get());
    setMissing(settings.get(), "webapi.port", KNumber::numberWithInt(8181).get());
    setMissing(settings.get(), "kVLSettingsKeyDefaultConnectionMode", KNumber::numberWithInt(1).get());
    setMissing(settings.get(), "isShowingServerListAtStart", KNumber::numberWithBool(true).get());
    setMissing(settings.get(), "proxyType", KNumber::numberWithInt(1).get());
    setMissing(settings.get(), "doNotShowStorageImportDialog", KNumber::numberWithBool(false).get());
    setMissing(settings.get(), "win.skippedUpdateVersion", KNumber::numberWithInt(0).get());
    setMissing(settings.get(), "multiViewerGridItemWidth", KNumber::numberWithDouble(0.3).get());
    setMissing(settings.get(), "multiViewerSlideshowPeriod", KNumber::numberWithDouble(2.0).get());
    setMissing(settings.get(), "multiViewerShowServerInfo", KNumber::numberWithBool(true).get());
    setMissing(settings.get(), "multiViewerServerTitleType", KNumber::numberWithInt(0).get());
    setMissing(settings.get(), "multiViewerShowUserIcon", KNumber::numberWithBool(true).get());
    setMissing(settings.get(), "multiViewerImageQuality", KNumber::numberWithInt(1).get());
    setMissing(settings.get(), "multiViewerMoveMouseOnConnect", KNumber::numberWithBool(false).get());
    KSmartPtr<KString> syncMethod =
        KAppSettings::stringForKey(settings.get(), KString::constantString("syncMethod").get());
    if (!KString::stringsEqual(syncMethod.get(), KString::constantString("sync.folder").get()) &&
        !KString::stringsEqual(syncMethod.get(), KString::constantString("sync.vlcloud").get()))
        settings->setObjectForKey(KString::constantString("sync.folder").get(),
                                  KString::constantString("syncMethod").get());
}
