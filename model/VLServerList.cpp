#include "VLServerList.h"

#include "KKeychain.h"
#include "RFBServerSettings.h"
#include "VLCommonSettings.h"
#include "VLNetScannerInet.h"
#include "VLServerInfoConnection.h"
#include "core/KClassFactory.h"

namespace {

bool isType(KString* type, const char* name) { return type && KString::stringsEqual(type, KSTR(name)); }

}  // namespace

VLServerList::VLServerList(KKeychain* keychain) : m_keychain(keychain) {}

VLServerList::~VLServerList() = default;

KSmartPtr<VLServerList> VLServerList::sharedServerList() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLServerList_statics::typeNameVal);
    return kQueryClass<VLServerList>(object.get());
}

void VLServerList::logOut() {}
KSmartPtr<VLNetScannerInet> VLServerList::cloudScanner() { return nullptr; }
void VLServerList::resetStoredCredentials() {}
KSmartPtr<RFBServerSettings> VLServerList::storedServerWithName(KString*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::serverWithUID(KString*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::storedServerWithUID(KString*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::storedServerMatching(VLCommonSettings*) { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerList::cloudSettingsForAddress(KString*) { return nullptr; }

KSmartPtr<KKeychain> VLServerList::keychain() { return m_keychain; }

KSmartPtr<RFBServerSettings> VLServerList::subsettingsForServer(KString* machineUID,
                                                                VLServerInfoConnection* connection) {
    return newSubsettings(machineUID, connection, m_keychain);
}

KSmartPtr<KString> VLServerList::subsettingsServerUid(KString* machineUID, VLServerInfoConnection* connection) {
    KSmartPtr<KString> type = connection->connectionType();
    const char* word = "Unknown";
    int64_t standardPort = -1;
    if (isType(type, "connectionTypeVNC")) {
        word = "VNC";
        standardPort = 5900;
    } else if (isType(type, "connectionTypeRDP")) {
        word = "RDP";
        standardPort = 3389;
    } else if (isType(type, "connectionTypeSSH")) {
        word = "SSH";
        standardPort = 22;
    } else if (isType(type, "connectionTypeVLP")) {
        // One VUNE service per computer, whatever port it listens on.
        word = "VUNE";
    }
    const char* machine = machineUID ? machineUID->UTF8String() : "";
    if (standardPort < 0 || connection->port() == standardPort)
        return KString::stringWithUTF8Format("%s_%s", machine, word);
    return KString::stringWithUTF8Format("%s_%s_%lld", machine, word, static_cast<long long>(connection->port()));
}

KSmartPtr<RFBServerSettings> VLServerList::newSubsettings(KString* machineUID, VLServerInfoConnection* connection,
                                                          KKeychain* keychain) {
    if (!connection)
        return nullptr;
    KSmartPtr<RFBServerSettings> settings =
        RFBServerSettings::cloudSettingsWithConnectionType(connection->connectionType(), nullptr, machineUID, keychain);
    settings->setBoolForKey(true, KSTR("settings.isSubsetting"));
    settings->setPort(connection->port());
    settings->setServerUid(subsettingsServerUid(machineUID, connection));
    return settings;
}
