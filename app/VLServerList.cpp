#include "VLServerList.h"

#include "RFBServerSettings.h"
#include "VLNetScannerInet.h"
#include "core/KClassFactory.h"

KSmartPtr<VLServerList> VLServerList::sharedServerList() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLServerList_statics::typeNameVal);
    return kQueryClass<VLServerList>(object.get());
}

KSmartPtr<RFBServerSettings> VLServerList::storedServerWithName(KString*) { return nullptr; }
