// A computer the cloud service lists for the user's account: one entry in the server list,
// built from the computer's server info, with one protocol entry (a sub-setting) per VNC, RDP
// or VUNE connection, made through the server list on first request.
#pragma once

#include "entries/VLCommonSettings.h"

class RFBServerSettings;
class VLServerInfo;
class VLServerInfoConnection;
class VLServerList;

K_CLASS_STATICS(VLCloudSettings);

class VLCloudSettings : public KInherits<VLCommonSettings, VLCloudSettings_statics::typeNameVal> {
public:
    // The server list is a back reference: it owns the cloud entries, not the other way round.
    VLCloudSettings(VLServerInfo* info, VLServerList* serverList);
    ~VLCloudSettings() override;

    // Null without an info.
    static KSmartPtr<VLCloudSettings> cloudSettingsWithServerInfo(VLServerInfo* info, VLServerList* serverList);
    // Used by copying: shallow copies of the values and the connections.
    static KSmartPtr<VLCloudSettings> initWithValues(KDictionary* values, KArray* connections,
                                                     VLServerList* serverList);

    // The copy's sub-settings are copies too, so editing one leaves the original alone.
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KArray> validate() override;
    KSmartPtr<KMutableDictionary> allProperties() override;
    KSmartPtr<KString> displayAddress() override;
    KSmartPtr<KMutableArray> protocolTags() override;
    KSmartPtr<KString> hostOS() override;

    // "subsettings" followed by the connection's tag ("VNC", "VNC:5901", "VUNE" ...).
    static KSmartPtr<KString> subSettingsKeyForConnection(VLServerInfoConnection* connection);
    KSmartPtr<RFBServerSettings> settingsForConnection(VLServerInfoConnection* connection);
    void removeSettingsForConnection(VLServerInfoConnection* connection);
    KSmartPtr<KMutableArray> connectionSettingsList();
    // VUNE first, then VNC; an RDP-only computer has none.
    KSmartPtr<RFBServerSettings> preferredConnectionSettings();

    KSmartPtr<KMutableArray> connections() { return m_connections; }
    VLServerList* serverList() const { return m_serverList; }

    // initWithValues's form; public only for kNew.
    struct CopyTag {};
    VLCloudSettings(CopyTag, KDictionary* values, KArray* connections, VLServerList* serverList);

private:
    VLServerList* m_serverList;
    KSmartPtr<KMutableArray> m_connections;
};
