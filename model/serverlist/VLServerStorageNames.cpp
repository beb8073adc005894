#include "serverlist/VLServerStorageNames.h"

VLServerStorageNames::VLServerStorageNames(KString* cloudID, KString* serversFolder, KString* screenshotsFolder,
                                           KString* sshKeysFolder, KString* deviceSettingsFolder)
    : m_cloudID(cloudID),
      m_serversFolder(serversFolder),
      m_screenshotsFolder(screenshotsFolder),
      m_sshKeysFolder(sshKeysFolder),
      m_deviceSettingsFolder(deviceSettingsFolder) {}

KSmartPtr<VLServerStorageNames> VLServerStorageNames::defaultNames() {
    return kNew<VLServerStorageNames>(nullptr, KSTR("servers").get(), KSTR("screenshots").get(), KSTR("sshKeys").get(),
                                      KSTR("deviceSettings").get());
}

KSmartPtr<KObject> VLServerStorageNames::copy() {
    return kNew<VLServerStorageNames>(m_cloudID.get(), m_serversFolder.get(), m_screenshotsFolder.get(),
                                      m_sshKeysFolder.get(), m_deviceSettingsFolder.get());
}

KSmartPtr<VLServerStorageNames> VLServerStorageNames::namesWithCloudID(KString* cloudID) const {
    return kNew<VLServerStorageNames>(cloudID, m_serversFolder.get(), m_screenshotsFolder.get(), m_sshKeysFolder.get(),
                                      m_deviceSettingsFolder.get());
}
