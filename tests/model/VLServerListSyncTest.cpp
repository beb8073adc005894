// What the server list does when its servers folder or the cloud keychain report changes, and
// when the storage is switched.
#include "ServerListFixture.h"

#include "entries/SSHServerSettings.h"

#include <cstdio>

namespace {

class VLServerListSyncTest : public ServerListFixture {};

TEST_F(VLServerListSyncTest, KeychainChangesTellOnlyTheKindsThatChanged) {
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(keychain);
    tunnel->setUid(str("T1"));
    ASSERT_GE(list->storage()->storeSSHServer(tunnel), 0);
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1");
    auto item = [](KString* service) {
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::mutableDictionary();
        entry->setObjectForKey(service, str("service"));
        return entry;
    };
    struct Row {
        KSmartPtr<KString> service;
        std::vector<std::string> told;
    };
    const Row rows[] = {
        {str("Velmora SSH Tunnel: T9"), {}},
        {str("Velmora SSH Tunnel: T1"), {"sshServers"}},
        {str("Velmora RD Gateway: G9"), {}},
        {str("Velmora Credentials: C9"), {}},
        {office->serverUid(), {"servers __allServers__"}},
        {str("m-17 VNC"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(text(row.service));
        recorder->lines.clear();
        list->keychainItemsChanged(list->storage(), arr({item(row.service)}));
        EXPECT_EQ(row.told, recorder->lines);
    }
    recorder->lines.clear();
    list->keychainItemsChanged(list->storage(), nullptr);
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(VLServerListSyncTest, ARemovedFileWhoseItemLivesOnInAnotherFileIsReadBack) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1");
    const std::string uid = text(office->serverUid());
    const std::string folder = dir.path("data/servers/");
    ASSERT_EQ(0,
              std::rename((folder + uid + ".vlserver").c_str(), (folder + "Office PC " + uid + ".vlserver").c_str()));

    list->storageFileRemoved(list->storage(), str((uid + ".vlserver").c_str()));
    KSmartPtr<VLCommonSettings> back = list->storedServerWithUID(office->serverUid());
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ("Office", text(back->name()));

    // Without another file the entry goes.
    ASSERT_EQ(0, std::remove((folder + "Office PC " + uid + ".vlserver").c_str()));
    list->storageFileRemoved(list->storage(), str(("Office PC " + uid + ".vlserver").c_str()));
    EXPECT_TRUE(list->storedServerWithUID(office->serverUid()).isNull());
    // A name without an extension names nothing.
    list->storageFileRemoved(list->storage(), str("README"));
}

TEST_F(VLServerListSyncTest, AnAddedFileIsReadIntoTheList) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1");
    const std::string uid = text(office->serverUid());
    open();
    ASSERT_EQ(1u, list->storedServers()->count());
    // Another device wrote a second entry.
    KSmartPtr<RFBServerSettings> desk =
        RFBServerSettings::settingsWithConnectionType(str("connectionTypeRDP"), str("Desk"), str("10.0.0.2"), keychain);
    desk->setServerUid(str("D1"));
    ASSERT_TRUE(
        dir.write("data/servers/D1.vlserver", std::string(static_cast<const char*>(desk->persistentData()->bytes()),
                                                          desk->persistentData()->length())));
    recorder->lines.clear();
    list->storageFileChanged(list->storage(), str("D1.vlserver"));
    ASSERT_FALSE(list->storedServerWithUID(str("D1")).isNull());
    EXPECT_EQ((std::vector<std::string>{"servers __allServers__"}), recorder->with("servers"));
}

TEST_F(VLServerListSyncTest, ReloadingTheSameLocalStorageKeepsItAndTellsNobody) {
    KSmartPtr<VLServerStorage> storage = list->storage();
    recorder->lines.clear();
    list->reloadStorage(false);
    EXPECT_EQ(storage.get(), list->storage().get());
    EXPECT_TRUE(recorder->lines.empty());
}

}  // namespace
