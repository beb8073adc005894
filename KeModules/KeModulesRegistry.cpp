#include "KeModulesRegistry.h"

#include "KARPQueryLinux.h"
#include "KHTTPConnection.h"
#include "KHTTPConnectionManager.h"
#include "KHTTPCookieManager.h"
#include "KHTTPResponse.h"
#include "KKeychainGeneric.h"
#include "KNetIfaceListPosix.h"
#include "KNetScannerBonjourAvahi.h"
#include "KNetworkReachabilityLinux.h"
#include "KOpenSSLHelper.h"
#include "KOpenSSLStream.h"
#include "KProxySettings.h"
#include "KSSHHelper.h"
#include "KSSLSystemTrustLinux.h"
#include "KWebSocketClientGeneric.h"
#include "VLSealedKeychain.h"
#include "application/KeApplicationRegistry.h"
#include "cloud/KCloudFileStorageDropbox.h"
#include "cloud/VLGSConnection.h"
#include "cloud/VLGSConnectionManager.h"
#include "core/KClassFactory.h"
#include "net/KeNetRegistry.h"
#include "updater/KCSVerifier.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KARPQueryLinux_statics::typeNameVal, KARPQuery_statics::typeNameVal, kCreateObject<KARPQueryLinux>, 1},
    {KCloudFileStorageDropbox_statics::typeNameVal, KCloudFileStorage_statics::typeNameVal,
     kCreateObject<KCloudFileStorageDropbox>, 1},
    {KHTTPConnectionGeneric_statics::typeNameVal, KHTTPConnection_statics::typeNameVal,
     kCreateObject<KHTTPConnectionGeneric>, 1},
    // The program's keychain: the encrypted keychain file, behind the layer that seals payloads
    // under the master password. Until the start opens the file it keeps items in memory.
    {KKeychainGeneric_statics::typeNameVal, KKeychain_statics::typeNameVal, kCreateObject<VLSealedKeychain>, 1},
    {KNetIfaceListPosix_statics::typeNameVal, KNetIfaceList_statics::typeNameVal, kCreateObject<KNetIfaceListPosix>, 1},
    {KNetScannerBonjourAvahi_statics::typeNameVal, KNetScannerBonjour_statics::typeNameVal,
     kCreateObject<KNetScannerBonjourAvahi>, 0},
    {KNetworkReachabilityLinux_statics::typeNameVal, KNetworkReachability_statics::typeNameVal,
     kCreateObject<KNetworkReachabilityLinux>, 1},
    {KProxySettingsLinux_statics::typeNameVal, KProxySettings_statics::typeNameVal, kCreateObject<KProxySettingsLinux>,
     1},
    {KOpenSSLStream_statics::typeNameVal, KSSLStream_statics::typeNameVal, kCreateObject<KOpenSSLStream>, 1},
    {KSSLSystemTrustLinux_statics::typeNameVal, KSSLSystemTrust_statics::typeNameVal,
     kCreateObject<KSSLSystemTrustLinux>, 1},
    {KWebSocketClientGeneric_statics::typeNameVal, KWebSocketClient_statics::typeNameVal,
     kCreateObject<KWebSocketClientGeneric>, 1},
    {KHTTPConnectionManager_statics::typeNameVal, nullptr, kCreateObject<KHTTPConnectionManager>, 1},
    {KHTTPCookieManager_statics::typeNameVal, nullptr, kCreateObject<KHTTPCookieManager>, 1},
    {KOpenSSLHelper_statics::typeNameVal, nullptr, kCreateObject<KOpenSSLHelper>, 1},
    {KSSHHelper_statics::typeNameVal, nullptr, kCreateObject<KSSHHelper>, 1},
    {KCSVerifier_statics::typeNameVal, nullptr, kCreateObject<KCSVerifier>, 1},
    {VLGSConnection_statics::typeNameVal, nullptr, kCreateObject<VLGSConnection>, 1},
    {VLGSConnectionManager_statics::typeNameVal, nullptr, kCreateObject<VLGSConnectionManager>, 1},
};

}  // namespace

void registerKeModulesClasses() {
    registerKeNetClasses();
    registerKeApplicationClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
