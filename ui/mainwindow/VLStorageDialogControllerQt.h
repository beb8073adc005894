// The controller that decides whether the local storage is offered for import into the signed-in
// account's storage, and shows the offer window when it is. Registered for the interface name
// "VLStorageDialogController"; keeps no state. Main thread only.
#pragma once

#include "shell/VLStorageDialogController.h"

K_CLASS_STATICS(VLStorageDialogControllerQt);

class VLStorageDialogControllerQt
    : public KInherits<VLStorageDialogController, VLStorageDialogControllerQt_statics::typeNameVal> {
public:
    VLStorageDialogControllerQt();
    ~VLStorageDialogControllerQt() override;

    // True without showing anything once the user switched the offer off; false when the local
    // storage holds nothing to import (or nobody is signed in); else shows the offer, true.
    bool offerStorageImport() override;
};
