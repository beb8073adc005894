#include "shell/VLMasterPasswordController.h"

#include "core/KClassFactory.h"

KSmartPtr<VLMasterPasswordController> VLMasterPasswordController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLMasterPasswordController_statics::typeNameVal);
    return kQueryClass<VLMasterPasswordController>(object.get());
}

bool VLMasterPasswordController::checkPassword(KString* /*password*/) { return false; }

KResult VLMasterPasswordController::setMasterPassword(KString* /*password*/) { return KResultNotImplemented; }

void VLMasterPasswordController::resetCredentialsAndPassword() {}

bool VLMasterPasswordController::isUnlocked() { return !isMasterPasswordSet(); }
