// The master-password controller: whether a master password guards the start, and its
// requester, which continues the dispatcher's start once the right password was entered.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLMasterPasswordController);

class VLMasterPasswordController : public KInherits<KObject, VLMasterPasswordController_statics::typeNameVal> {
public:
    // The class factory's shared instance, or null.
    static KSmartPtr<VLMasterPasswordController> sharedController();

    virtual bool isMasterPasswordSet() = 0;
    virtual void showRequester() = 0;
};
