#include "shell/VLAppSettingsController.h"

#include "core/KClassFactory.h"

KSmartPtr<VLAppSettingsController> VLAppSettingsController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLAppSettingsController_statics::typeNameVal);
    return kQueryClass<VLAppSettingsController>(object.get());
}
