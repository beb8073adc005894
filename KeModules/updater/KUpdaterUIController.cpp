#include "updater/KUpdaterUIController.h"

#include "core/KString.h"
#include "system/KLocalize.h"

KSmartPtr<KString> KUpdaterUIController::errorText(int32_t code) {
    return KString::stringWithFormat(klocalize("Error: %d", "[Common] Updater - label; error code").get(), code);
}

KSmartPtr<KString> KUpdaterUIController::checkingTitle() { return klocalize("Checking", "[Common] Updater - title"); }

KSmartPtr<KString> KUpdaterUIController::retrievingText() {
    return klocalize("Retrieving information about latest update...", "[Common] Updater - label");
}

KSmartPtr<KString> KUpdaterUIController::upToDateTitle(KString* applicationName) {
    return KString::stringWithFormat(klocalize("%K is up to date", "[Common] Updater - title; app name").get(),
                                     static_cast<KObject*>(applicationName));
}

KSmartPtr<KString> KUpdaterUIController::latestVersionText(KString* applicationName, KString* version) {
    return KString::stringWithFormat(
        klocalize("The latest available version of %K is %K.", "[Common] Updater - label; app name, version").get(),
        static_cast<KObject*>(applicationName), static_cast<KObject*>(version));
}

KSmartPtr<KString> KUpdaterUIController::downloadingText() {
    return klocalize("Downloading update...", "[Common] Updater - label");
}

KSmartPtr<KString> KUpdaterUIController::progressText(uint64_t received, uint64_t total) {
    KSmartPtr<KString> done = sizeText(received);
    KSmartPtr<KString> all = sizeText(total);
    return KString::stringWithFormat(
        klocalize("%K of %K", "[Common] Updater - size description template; X of Y bytes").get(),
        static_cast<KObject*>(done.get()), static_cast<KObject*>(all.get()));
}

KSmartPtr<KString> KUpdaterUIController::sizeText(uint64_t bytes) {
    if (bytes < 1048576)
        return KString::stringWithUTF8Format("%.1f %s", double(bytes) / 1024, "KB");
    if (bytes < 1073741824)
        return KString::stringWithUTF8Format("%.1f %s", double(bytes) / 1048576, "MB");
    return KString::stringWithUTF8Format("%.2f %s", double(bytes) / 1073741824, "GB");
}
