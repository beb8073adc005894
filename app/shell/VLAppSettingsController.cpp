#include "shell/VLAppSettingsController.h"

#include "application/KAppSettings.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

namespace {

const char kModule[] = "AppSettings";
const char kChangedName[] = "VLAppSettingsChanged";
const char kChangedExternallyName[] = "kKAppSettingsDidChangeExternallyNotification";

VLAppSettingsController::PreferencesWindows& appSettingsPreferencesWindows() {
    static VLAppSettingsController::PreferencesWindows windows;
    return windows;
}

void openAppSettingsWindow(void (*open)()) {
    if (open)
        open();
}

}  // namespace

VLAppSettingsController::VLAppSettingsController() {
    logMessage(kModule, this, kLogDebug, "constructor.");
    KSmartPtr<KNotificationCenter> center = KNotificationCenter::defaultCenter();
    center->addObserver(kSelector(this, &VLAppSettingsController::appSettingsChanged).get(),
                        KString::constantString(kChangedName).get(), nullptr);
    center->addObserver(kSelector(this, &VLAppSettingsController::appSettingsChangedExternally).get(),
                        KString::constantString(kChangedExternallyName).get(), nullptr);
}

VLAppSettingsController::~VLAppSettingsController() {
    // The center does not retain its observers: none may outlive the controller.
    KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr);
}

KObject* VLAppSettingsController::create() { return new VLAppSettingsController(); }

KSmartPtr<VLAppSettingsController> VLAppSettingsController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLAppSettingsController_statics::typeNameVal);
    return kQueryClass<VLAppSettingsController>(object.get());
}

void VLAppSettingsController::setBoolSetting(KString* key, bool value) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KAppSettings::setBoolForKey(settings.get(), value, key);
    if (settings)
        settings->synchronize();
    postSettingsChanged();
}

void VLAppSettingsController::setIntegerSetting(KString* key, int32_t value) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KAppSettings::setIntForKey(settings.get(), value, key);
    if (settings)
        settings->synchronize();
    postSettingsChanged();
}

void VLAppSettingsController::setPreferencesWindows(const PreferencesWindows& windows) {
    appSettingsPreferencesWindows() = windows;
}

void VLAppSettingsController::showPreferences() {
    openAppSettingsWindow(appSettingsPreferencesWindows().showPreferences);
}

void VLAppSettingsController::showSSHTunnelsPreferences() {
    openAppSettingsWindow(appSettingsPreferencesWindows().showSSHTunnels);
}

void VLAppSettingsController::showRDGatewaysPreferences() {
    openAppSettingsWindow(appSettingsPreferencesWindows().showRDGateways);
}

void VLAppSettingsController::showCredentialsPreferences() {
    openAppSettingsWindow(appSettingsPreferencesWindows().showCredentials);
}

void VLAppSettingsController::showAdvancedPreferences() {
    openAppSettingsWindow(appSettingsPreferencesWindows().showAdvanced);
}

void VLAppSettingsController::cancel() { KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr); }

void VLAppSettingsController::appSettingsChanged(KNotification*) {
    // The main window's controller observes the same notification and re-applies the list
    // mode, the sort order, the side bar and the columns itself, within the same post. It is not
    // called from here: the class factory makes the main window's controller on its first
    // request, so a setting changed during start-up would build it before its turn; and its own
    // observer keeps every controller in step, not only the shared one.
    logMessage(kModule, this, kLogDebug, "notification: app settings changed.");
}

void VLAppSettingsController::appSettingsChangedExternally(KNotification*) {
    logMessage(kModule, this, kLogDebug,
               "notification: app settings changed externally, resend internal notification.");
    postSettingsChanged();
}

void VLAppSettingsController::postSettingsChanged() {
    KNotificationCenter::defaultCenter()->postNotificationName(KString::constantString(kChangedName).get(),
                                                               KNull::null().get(), nullptr);
}
