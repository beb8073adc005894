#include "VLServerList.h"

#include "RFBServerSettings.h"
#include "VLCommonSettings.h"
#include "VLNetScannerInet.h"
#include "core/KClassFactory.h"

KSmartPtr<VLServerList> VLServerList::sharedServerList() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLServerList_statics::typeNameVal);
    return kQueryClass<VLServerList>(object.get());
}

KSmartPtr<RFBServerSettings> VLServerList::storedServerWithName(KString*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::serverWithUID(KString*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::storedServerWithUID(KString*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::storedServerMatching(VLCommonSettings*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::cloudSettingsForAddress(KString*) { return nullptr; }
