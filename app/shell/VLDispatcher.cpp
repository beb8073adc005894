#include "shell/VLDispatcher.h"

#include "core/KClassFactory.h"
#include "shell/VLMasterPasswordController.h"

KSmartPtr<VLDispatcher> VLDispatcher::sharedDispatcher() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLDispatcher_statics::typeNameVal);
    return kQueryClass<VLDispatcher>(object.get());
}

bool VLDispatcher::isActivationDeferred() {
    if (m_startContinued)
        return false;
    KSmartPtr<VLMasterPasswordController> masterPassword = VLMasterPasswordController::sharedController();
    if (!masterPassword || !masterPassword->isMasterPasswordSet())
        return false;
    masterPassword->showRequester();
    return true;
}
