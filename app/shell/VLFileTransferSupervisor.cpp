#include "shell/VLFileTransferSupervisor.h"

#include "core/KClassFactory.h"

KSmartPtr<VLFileTransferSupervisor> VLFileTransferSupervisor::sharedInstance() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLFileTransferSupervisor_statics::typeNameVal);
    return kQueryClass<VLFileTransferSupervisor>(object.get());
}
