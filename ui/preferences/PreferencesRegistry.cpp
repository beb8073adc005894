#include "preferences/PreferencesRegistry.h"

#include "AppRegistry.h"
#include "core/KClassFactory.h"
#include "preferences/VLAdvancedSettingsDialog.h"
#include "preferences/VLAppSettingsDialog.h"
#include "preferences/VLMasterPasswordGuard.h"
#include "shell/VLAppSettingsController.h"

#include <initializer_list>

namespace {

// The guard at priority 0, ahead of the shell's stand-in.
const std::initializer_list<KClassRegistration> kPreferencesRegistrations = {
    {VLMasterPasswordGuard_statics::typeNameVal, VLMasterPasswordController_statics::typeNameVal,
     kCreateObject<VLMasterPasswordGuard>, 0},
};

}  // namespace

void registerPreferencesClasses() {
    registerAppClasses();
    KClassFactory::shared()->registerTable(kPreferencesRegistrations);
    VLAppSettingsController::setPreferencesWindows(
        {&VLAppSettingsDialog::showSharedDialog, &VLAppSettingsDialog::showSharedDialogOnSSHTunnels,
         &VLAppSettingsDialog::showSharedDialogOnRDGateways, &VLAppSettingsDialog::showSharedDialogOnCredentials,
         &VLAdvancedSettingsDialog::showSharedDialog});
}
