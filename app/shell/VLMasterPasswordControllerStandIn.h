// Until the master-password requester exists. A set master password keeps guarding the start:
// without a requester to enter it, the dispatcher's start does not continue.
#pragma once

#include "shell/VLMasterPasswordController.h"

K_CLASS_STATICS(VLMasterPasswordControllerStandIn);

class VLMasterPasswordControllerStandIn
    : public KInherits<VLMasterPasswordController, VLMasterPasswordControllerStandIn_statics::typeNameVal> {
public:
    // True when the "masterPassword" setting holds a value.
    bool isMasterPasswordSet() override;
    void showRequester() override;
};
