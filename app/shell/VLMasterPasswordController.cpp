#include "shell/VLMasterPasswordController.h"

#include "core/KClassFactory.h"

KSmartPtr<VLMasterPasswordController> VLMasterPasswordController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLMasterPasswordController_statics::typeNameVal);
    return kQueryClass<VLMasterPasswordController>(object.get());
}
