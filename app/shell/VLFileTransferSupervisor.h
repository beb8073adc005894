// The file-transfer supervisor: the window that lists the transfers.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLFileTransferSupervisor);

class VLFileTransferSupervisor : public KInherits<KObject, VLFileTransferSupervisor_statics::typeNameVal> {
public:
    // The class factory's shared instance, or null.
    static KSmartPtr<VLFileTransferSupervisor> sharedInstance();

    // Shows the transfer list window, or activates it when it is already visible.
    virtual void showWindow() = 0;
};
