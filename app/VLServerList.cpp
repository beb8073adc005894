#include "VLServerList.h"

#include "VLNetScannerInet.h"
#include "core/KClassFactory.h"

KSmartPtr<VLServerList> VLServerList::sharedServerList() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLServerList_statics::typeNameVal);
    return kQueryClass<VLServerList>(object.get());
}
