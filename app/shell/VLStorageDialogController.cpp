#include "shell/VLStorageDialogController.h"

#include "core/KClassFactory.h"

KSmartPtr<VLStorageDialogController> VLStorageDialogController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLStorageDialogController_statics::typeNameVal);
    return kQueryClass<VLStorageDialogController>(object.get());
}
