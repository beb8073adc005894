// The cloud sign-in record in the keychain and what it does to the storage at start.
#include "ServerListFixture.h"

#include "cloud/VLGSConnection.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLNetScannerInet.h"

#include <sys/stat.h>

namespace {

class VLServerListCloudTest : public ServerListFixture {
protected:
    void TearDown() override {
        if (KSmartPtr<VLGSConnection> connection = list->gsConnection())
            connection->setTokens(nullptr, nullptr);
        ServerListFixture::TearDown();
    }
    void storeRecord(KDictionary* record) {
        ASSERT_GE(keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(record), str("gsauth")), 0);
    }
    std::string storedRecord() {
        KSmartPtr<KData> data = keychain->genericPasswordForAccount(str("gsauth"));
        return data ? show(KPropertyList::propertyListWithData(data)) : "none";
    }
};

TEST_F(VLServerListCloudTest, TheListUsesTheSharedCloudConnection) {
    ASSERT_FALSE(list->gsConnection().isNull());
    EXPECT_EQ(VLGSConnection::sharedConnection().get(), list->gsConnection().get());
    EXPECT_EQ("http://127.0.0.1:9/", text(list->gsURL()));
    // Stopping lets go of the connection's observers: the list's own and its cloud scanner's.
    const size_t states = list->gsConnection()->stateObservers.size();
    const size_t tokens = list->gsConnection()->tokenRefreshObservers.size();
    KSmartPtr<VLGSConnection> connection = list->gsConnection();
    ASSERT_TRUE(list->cloudScanner());
    list->stop();
    EXPECT_TRUE(list->cloudScanner().isNull());
    EXPECT_EQ(states - 2, connection->stateObservers.size());
    EXPECT_EQ(tokens - 1, connection->tokenRefreshObservers.size());
    EXPECT_TRUE(list->gsConnection().isNull());
    list = nullptr;
    open();
}

TEST_F(VLServerListCloudTest, StoredTokensKeepOnlyWhatTheConnectionHas) {
    list->gsConnection()->setTokens(str("access-1"), nullptr);
    list->storeGSAuthTokens();
    EXPECT_EQ("{gsAccessToken=\"access-1\"}", storedRecord());
    KSmartPtr<KString> access;
    KSmartPtr<KString> refresh;
    KSmartPtr<KString> user;
    list->readGSTokens(&access, &refresh, &user);
    EXPECT_EQ("access-1", text(access));
    EXPECT_TRUE(refresh.isNull());
    EXPECT_TRUE(user.isNull());
    EXPECT_TRUE(list->hasStoredCloudTokens(nullptr));
    list->removeGSAuth();
    EXPECT_EQ("none", storedRecord());
    EXPECT_FALSE(list->hasStoredCloudTokens(nullptr));
}

TEST_F(VLServerListCloudTest, ALoginRecordIsReadAsCredentials) {
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str("me@example.org"), str("gsLogin"));
    record->setObjectForKey(str("0123abcd"), str("gsPasswordMD5"));
    storeRecord(record);
    KSmartPtr<KString> login;
    KSmartPtr<KString> md5;
    list->readGSCredentials(&login, &md5);
    EXPECT_EQ("me@example.org", text(login));
    EXPECT_EQ("0123abcd", text(md5));
    EXPECT_FALSE(list->hasStoredCloudTokens(nullptr));
    // A record that is no property list reads as nothing.
    ASSERT_GE(keychain->setGenericPassword(KData::dataWithBytes("junk", 4), str("gsauth")), 0);
    login = nullptr;
    list->readGSCredentials(&login, &md5);
    EXPECT_TRUE(login.isNull());
}

TEST_F(VLServerListCloudTest, AStoredSignInOpensTheAccountsStorageAtStart) {
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str("access-1"), str("gsAccessToken"));
    record->setObjectForKey(str("c1"), str("gsCloudUserID"));
    storeRecord(record);
    open();
    EXPECT_EQ("c1", text(list->storageNames()->cloudID()));
    KSmartPtr<RFBServerSettings> entry = save("connectionTypeVNC", "Office", "10.0.0.1");
    struct stat info;
    EXPECT_EQ(0, stat(dir.path("data/c1/servers/" + text(entry->serverUid()) + ".vlserver").c_str(), &info));
}

TEST_F(VLServerListCloudTest, TheCloudIsTriedOnlyWithAServiceOfTheUsersAndASignIn) {
    KSmartPtr<VLGSConnection> connection = list->gsConnection();
    ASSERT_FALSE(connection.isNull());
    // The fixture's own address, and no sign-in: nothing is tried.
    EXPECT_FALSE(connection->isStarted());
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str("me@example.org"), str("gsLogin"));
    record->setObjectForKey(str("0123abcd"), str("gsPasswordMD5"));
    storeRecord(record);
    // Signed in, but with the placeholder address or none, still nothing.
    for (KSmartPtr<KString> address : {VLServerList::defaultGSURL(), str("")}) {
        list->setGSURL(address);
        EXPECT_FALSE(connection->isStarted()) << text(address);
    }
    // Signed in with a service of the user's: it registers.
    list->setGSURL(str("http://127.0.0.1:9/"));
    EXPECT_TRUE(connection->isStarted());
    connection->disconnect();
}

}  // namespace
