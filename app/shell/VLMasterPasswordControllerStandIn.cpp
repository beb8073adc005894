#include "shell/VLMasterPasswordControllerStandIn.h"

#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KString.h"

bool VLMasterPasswordControllerStandIn::isMasterPasswordSet() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    return settings && settings->objectForKey(KString::constantString("masterPassword").get());
}

void VLMasterPasswordControllerStandIn::showRequester() {
    logMessage("MasterPassword", this, kLogWarn,
               "a master password is set, but its requester is not available: connections stay closed.");
}
