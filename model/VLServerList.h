// The server list: making the protocol settings of one of a cloud computer's connections, and what
// the actions, the dispatcher and the control interface ask of it (the cloud account, stored
// entries and credentials). The list itself, its storage and its sub-settings files grow here with
// the storage; until then nothing is stored, every request makes a new entry, and the lookups
// find nothing.
#pragma once

#include "core/KString.h"

class KKeychain;
class RFBServerSettings;
class VLCommonSettings;
class VLNetScannerInet;
class VLServerInfoConnection;

K_CLASS_STATICS(VLServerList);

class VLServerList : public KInherits<KObject, VLServerList_statics::typeNameVal> {
public:
    explicit VLServerList(KKeychain* keychain = nullptr);
    ~VLServerList() override;

    // The class factory's shared instance, or null.
    static KSmartPtr<VLServerList> sharedServerList();

    // Logs the cloud connection out.
    virtual void logOut();
    // The cloud machine-list scanner, or null when there is none.
    virtual KSmartPtr<VLNetScannerInet> cloudScanner();
    // Clears the stored authentication of every stored entry and logs out of the cloud.
    virtual void resetStoredCredentials();
    // The stored entry of that name, or null; the base has no stored entries.
    virtual KSmartPtr<RFBServerSettings> storedServerWithName(KString* name);
    // The entry of that UID: stored entries first, then computers found on the network; null when
    // there is none. The base knows none.
    virtual KSmartPtr<VLCommonSettings> serverWithUID(KString* uid);
    // The stored entry of that UID, or null.
    virtual KSmartPtr<VLCommonSettings> storedServerWithUID(KString* uid);
    // The stored entry a computer found on the network stands for, or null.
    virtual KSmartPtr<VLCommonSettings> storedServerMatching(VLCommonSettings* found);
    // The stored cloud computer one of whose connections has that address (a connection string:
    // the machine UID, a blank and the protocol), or null.
    virtual KSmartPtr<VLCommonSettings> cloudSettingsForAddress(KString* address);

    // The sub-settings stored for that computer and connection, or a new entry for them; null
    // without a connection.
    virtual KSmartPtr<RFBServerSettings> subsettingsForServer(KString* machineUID, VLServerInfoConnection* connection);

    // A new cloud entry of the connection's type and port, marked as a sub-setting.
    static KSmartPtr<RFBServerSettings> newSubsettings(KString* machineUID, VLServerInfoConnection* connection,
                                                       KKeychain* keychain);
    // Machine identifier, type word, and the port when it is not the type's standard one:
    // "M1_VNC", "M1_VNC_5901", "M1_VUNE".
    static KSmartPtr<KString> subsettingsServerUid(KString* machineUID, VLServerInfoConnection* connection);

    KSmartPtr<KKeychain> keychain();

private:
    KSmartPtr<KKeychain> m_keychain;
};
