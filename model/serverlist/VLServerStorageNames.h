// The folder names of the entry storage: an optional sub-folder of the data folder named by the
// signed-in account's cloud user identifier (null: the data folder itself), the entries,
// thumbnails and screenshots, SSH key files and per-device settings.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

K_CLASS_STATICS(VLServerStorageNames);

class VLServerStorageNames : public KInherits<KObject, VLServerStorageNames_statics::typeNameVal> {
public:
    VLServerStorageNames(KString* cloudID, KString* serversFolder, KString* screenshotsFolder, KString* sshKeysFolder,
                         KString* deviceSettingsFolder);
    // The names the program starts with: no cloud identifier, "servers", "screenshots", "sshKeys",
    // "deviceSettings".
    static KSmartPtr<VLServerStorageNames> defaultNames();

    // Shares the five names.
    KSmartPtr<KObject> copy() override;

    // The signed-in account's cloud user identifier, or null while signed out.
    KString* cloudID() const { return m_cloudID.get(); }
    // The same folder names below another account's sub-folder (null: the data folder itself).
    KSmartPtr<VLServerStorageNames> namesWithCloudID(KString* cloudID) const;
    KString* serversFolder() const { return m_serversFolder.get(); }
    KString* screenshotsFolder() const { return m_screenshotsFolder.get(); }
    KString* sshKeysFolder() const { return m_sshKeysFolder.get(); }
    KString* deviceSettingsFolder() const { return m_deviceSettingsFolder.get(); }

private:
    const KSmartPtr<KString> m_cloudID;
    const KSmartPtr<KString> m_serversFolder;
    const KSmartPtr<KString> m_screenshotsFolder;
    const KSmartPtr<KString> m_sshKeysFolder;
    const KSmartPtr<KString> m_deviceSettingsFolder;
};
