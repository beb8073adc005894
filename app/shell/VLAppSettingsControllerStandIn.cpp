#include "shell/VLAppSettingsControllerStandIn.h"

#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KString.h"
#include "shell/VLAppSettingsDialog.h"
#include "system/KNotificationCenter.h"

void VLAppSettingsControllerStandIn::showPreferences() { VLAppSettingsDialog::showSharedDialog(); }

void VLAppSettingsControllerStandIn::showAdvancedPreferences() {
    logMessage("AppSettings", this, 2, "the advanced preferences are not available yet.");
}

void VLAppSettingsControllerStandIn::setBoolSetting(KString* key, bool value) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KAppSettings::setBoolForKey(settings.get(), value, key);
    if (settings)
        settings->synchronize();
    settingsChanged();
}

void VLAppSettingsControllerStandIn::setIntegerSetting(KString* key, int32_t value) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KAppSettings::setIntForKey(settings.get(), value, key);
    if (settings)
        settings->synchronize();
    settingsChanged();
}

void VLAppSettingsControllerStandIn::settingsChanged() {
    KNotificationCenter::defaultCenter()->postNotificationName(KString::constantString("VLAppSettingsChanged").get(),
                                                               KNull::null().get(), nullptr);
}
