// The server list's part that cloud computers lean on: making the protocol settings of one of a
// cloud computer's connections. The list itself, its storage and its sub-settings files grow
// here with the storage; until then nothing is stored and every request makes a new entry.
#pragma once

#include "core/KString.h"

class KKeychain;
class RFBServerSettings;
class VLServerInfoConnection;

K_CLASS_STATICS(VLServerList);

class VLServerList : public KInherits<KObject, VLServerList_statics::typeNameVal> {
public:
    explicit VLServerList(KKeychain* keychain = nullptr);
    ~VLServerList() override;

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
