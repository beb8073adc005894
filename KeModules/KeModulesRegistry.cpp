#include "KeModulesRegistry.h"

#include "KARPQueryLinux.h"
#include "KKeychainMemory.h"
#include "KNetIfaceListPosix.h"
#include "KNetworkReachabilityLinux.h"
#include "KOpenSSLStream.h"
#include "KSSLSystemTrustLinux.h"
#include "KWebSocketClientImpl.h"
#include "application/KeApplicationRegistry.h"
#include "cloud/KCloudFileStorageDropbox.h"
#include "cloud/VLGSConnection.h"
#include "cloud/VLGSConnectionManager.h"
#include "core/KClassFactory.h"
#include "net/KeNetRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    // Priority 2: the encrypted keychain file takes over "KKeychain" with priority 1 as soon
    // as it is registered, without this line having to go.
    {KKeychainMemory_statics::typeNameVal, KKeychain_statics::typeNameVal, kCreateObject<KKeychainMemory>, 2},
    {KCloudFileStorageDropbox_statics::typeNameVal, KCloudFileStorage_statics::typeNameVal,
     kCreateObject<KCloudFileStorageDropbox>, 1},
    {KNetIfaceListPosix_statics::typeNameVal, KNetIfaceList_statics::typeNameVal, kCreateObject<KNetIfaceListPosix>, 1},
    {KARPQueryLinux_statics::typeNameVal, KARPQuery_statics::typeNameVal, kCreateObject<KARPQueryLinux>, 1},
    {KNetworkReachabilityLinux_statics::typeNameVal, KNetworkReachability_statics::typeNameVal,
     kCreateObject<KNetworkReachabilityLinux>, 1},
    {KOpenSSLStream_statics::typeNameVal, KSSLStream_statics::typeNameVal, kCreateObject<KOpenSSLStream>, 1},
    {KSSLSystemTrustLinux_statics::typeNameVal, KSSLSystemTrust_statics::typeNameVal,
     kCreateObject<KSSLSystemTrustLinux>, 1},
    {KWebSocketClientImpl_statics::typeNameVal, KWebSocketClient_statics::typeNameVal,
     kCreateObject<KWebSocketClientImpl>, 1},
    {VLGSConnection_statics::typeNameVal, VLGSConnection_statics::typeNameVal, kCreateObject<VLGSConnection>, 1},
    {VLGSConnectionManager_statics::typeNameVal, VLGSConnectionManager_statics::typeNameVal,
     kCreateObject<VLGSConnectionManager>, 1},
};

}  // namespace

void registerKeModulesClasses() {
    registerKeNetClasses();
    registerKeApplicationClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
