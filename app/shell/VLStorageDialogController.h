// The offer to import what was kept while signed out (the local storage) into the signed-in
// account's storage, as the dispatcher asks for it once the account's storage loaded. The main
// window's library registers the controller that shows the offer under the interface name
// "VLStorageDialogController"; without one nothing is offered.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLStorageDialogController);

class VLStorageDialogController : public KInherits<KObject, VLStorageDialogController_statics::typeNameVal> {
public:
    // The class factory's shared controller, or null when none is registered.
    static KSmartPtr<VLStorageDialogController> sharedController();

    // Decides and shows the offer: true when it has been dealt with (shown now, or switched off
    // by the user), false when there is nothing to import.
    virtual bool offerStorageImport() = 0;
};
