// The cloud sign-in record in the keychain and what it does to the storage at start.
#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/FakeCloudService.h"
#include "ServerListFixture.h"

#include "cloud/VLGSConnection.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLNetScannerStored.h"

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

// Signed in to a cloud service of the test's own: the list's cloud scanner fetches the account's
// machines, and the list keeps one cloud computer for each, following the long poll's changes.
class VLServerListCloudListTest : public VLServerListCloudTest {
protected:
    cloudtest::MainThread main;
    fakecloud::Service service;
};

TEST_F(VLServerListCloudListTest, TheAccountsMachinesBecomeCloudComputersOfTheList) {
    ASSERT_GT(service.port(), 0);
    KSmartPtr<KMutableDictionary> reg = fakecloud::registerReplyDictionary(1);
    service.setReply("/api/register", fakecloud::plistReply(reg));
    auto machine = [](const char* uid, const char* name, const char* update) {
        KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
        record->setObjectForKey(str(uid), str("machineuid"));
        record->setObjectForKey(str(name), str("name"));
        record->setObjectForKey(KNumber::trueNumber(), str("is_online"));
        KSmartPtr<KMutableDictionary> vnc = KMutableDictionary::mutableDictionary();
        vnc->setObjectForKey(str("vnc"), str("name"));
        vnc->setObjectForKey(KNumber::numberWithInt(5900), str("port"));
        record->setObjectForKey(KMutableArray::arrayWithObject(vnc), str("services"));
        if (update)
            record->setObjectForKey(str(update), str("update"));
        return record;
    };
    auto reply = [](const char* type, KArray* machines) {
        KSmartPtr<KMutableDictionary> answer = KMutableDictionary::mutableDictionary();
        answer->setObjectForKey(KNumber::numberWithInt(0), str("status"));
        if (type)
            answer->setObjectForKey(str(type), str("msgtype"));
        answer->setObjectForKey(machines, str("machines"));
        return fakecloud::plistReply(answer);
    };
    KSmartPtr<KMutableArray> listed = KMutableArray::arrayWithObject(machine("m-1", "Office", nullptr));
    service.setReply("/api/machinelist", reply(nullptr, listed));
    KSmartPtr<KMutableArray> changes = KMutableArray::arrayWithObject(machine("m-2", "Lab", "add"));
    changes->addObject(machine("m-1", "Office", "remove"));
    KSmartPtr<KMutableArray> none = KMutableArray::array();
    fakecloud::Reply idle = reply("timeout", none);
    idle.delayMs = 150;
    service.setReply("/api/machinelistupdate", idle);
    // The changes come a moment after the list, so that the list is seen first.
    fakecloud::Reply changed = reply("machinelistupdate", changes);
    changed.delayMs = 500;
    service.queueReply("/api/machinelistupdate", changed);

    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str("access-1"), str("gsAccessToken"));
    storeRecord(record);
    list->setGSURL(str(service.baseURL().c_str()));
    auto cloudNames = [&] {
        std::string names;
        KSmartPtr<KMutableArray> stored = list->storedServers();
        for (uint64_t i = 0; stored && i < stored->count(); ++i)
            if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(stored->objectPointerAtIndex(i)))
                names += (names.empty() ? "" : " ") + text(cloud->stringForKey(str("name")));
        return names;
    };
    ASSERT_TRUE(main.pumpUntil([&] { return cloudNames() == "Office"; })) << cloudNames();
    EXPECT_TRUE(list->cloudListLoaded());
    EXPECT_EQ(3, list->cloudScanner()->cloudState());
    ASSERT_TRUE(main.pumpUntil([&] { return cloudNames() == "Lab"; })) << cloudNames();
    list->stop();
    list = nullptr;
    service.stop();
    open();
}

// The account's user groups and its machines' groups, both ways: the cloud's groups replace the
// local ones when they are newer, and a local change of groups, of a computer's groups or a removal
// goes to the cloud as its request, leaving the stored computer to the next machine list.
TEST_F(VLServerListCloudListTest, GroupsAndRemovalsGoToTheCloudAndItsNewerGroupsWin) {
    ASSERT_GT(service.port(), 0);
    service.setReply("/api/register", fakecloud::plistReply(fakecloud::registerReplyDictionary(1)));
    auto ok = [] {
        KSmartPtr<KMutableDictionary> answer = KMutableDictionary::mutableDictionary();
        answer->setObjectForKey(KNumber::numberWithInt(0), str("status"));
        return answer;
    };
    KSmartPtr<KMutableDictionary> office = KMutableDictionary::mutableDictionary();
    office->setObjectForKey(str("m-1"), str("machineuid"));
    office->setObjectForKey(str("Office"), str("name"));
    office->setObjectForKey(KNumber::trueNumber(), str("is_online"));
    office->setObjectForKey(KMutableArray::arrayWithObject(str("G-1")), str("groups"));
    KSmartPtr<KMutableDictionary> vnc = KMutableDictionary::mutableDictionary();
    vnc->setObjectForKey(str("vnc"), str("name"));
    vnc->setObjectForKey(KNumber::numberWithInt(5900), str("port"));
    office->setObjectForKey(KMutableArray::arrayWithObject(vnc), str("services"));
    KSmartPtr<KMutableDictionary> work = KMutableDictionary::mutableDictionary();
    work->setObjectForKey(str("G-1"), str("uid"));
    work->setObjectForKey(str("Work"), str("name"));
    KSmartPtr<KMutableDictionary> listed = ok();
    listed->setObjectForKey(KMutableArray::arrayWithObject(office), str("machines"));
    listed->setObjectForKey(KMutableArray::arrayWithObject(work), str("groups"));
    listed->setObjectForKey(KNumber::numberWithLongLong(41), str("lastGroupsUpdate"));
    service.setReply("/api/machinelist", fakecloud::plistReply(listed));
    KSmartPtr<KMutableDictionary> timeout = ok();
    timeout->setObjectForKey(str("timeout"), str("msgtype"));
    fakecloud::Reply idle = fakecloud::plistReply(timeout);
    idle.delayMs = 150;
    service.setReply("/api/machinelistupdate", idle);
    for (const char* path : {"/api/removemachine", "/api//updateusergroup", "/api//updatemachine"})
        service.setReply(path, fakecloud::plistReply(ok()));

    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str("access-1"), str("gsAccessToken"));
    storeRecord(record);
    list->setGSURL(str(service.baseURL().c_str()));
    // The cloud's groups are newer than none: they become the list's groups.
    ASSERT_TRUE(main.pumpUntil([&] { return text(list->groupNameWithUID(str("G-1"))) == "Work"; }));
    ASSERT_TRUE(main.pumpUntil([&] { return list->storedServerWithMachineUID(str("m-1")) != nullptr; }));
    KSmartPtr<VLCloudSettings> computer = list->storedServerWithMachineUID(str("m-1"));
    EXPECT_TRUE(list->storedServersInGroup(str("G-1"))->containsObject(computer.get()));
    EXPECT_TRUE(service.requestsTo("/api//updateusergroup").empty());

    // A group made here goes up with the account's groups.
    list->addScanners(KMutableArray::arrayWithObject(VLNetScannerStored::create(str("G-2"), str("Lab"), list)));
    ASSERT_TRUE(main.pumpUntil([&] { return !service.requestsTo("/api//updateusergroup").empty(); }));
    const std::string groupsBody = service.requestsTo("/api//updateusergroup").back().body;
    EXPECT_NE(groupsBody.find("Work"), std::string::npos);
    EXPECT_NE(groupsBody.find("Lab"), std::string::npos);

    // The computer's groups and its removal are the cloud's to change; locally nothing moves.
    list->setServerGroups(KMutableArray::arrayWithObject(str("G-2")), computer->serverUid(), true);
    ASSERT_TRUE(main.pumpUntil([&] { return !service.requestsTo("/api//updatemachine").empty(); }));
    const std::string machineBody = service.requestsTo("/api//updatemachine").back().body;
    EXPECT_NE(machineBody.find("m-1"), std::string::npos);
    EXPECT_NE(machineBody.find("G-2"), std::string::npos);
    EXPECT_TRUE(list->storedServersInGroup(str("G-1"))->containsObject(computer.get()));
    // A new name saved here is sent, not stored.
    KSmartPtr<VLCloudSettings> renamed = kQueryClass<VLCloudSettings>(computer->copy().get());
    ASSERT_TRUE(renamed);
    renamed->setName(str("Front desk"));
    list->saveServerSettings(renamed);
    ASSERT_TRUE(main.pumpUntil([&] {
        const auto sent = service.requestsTo("/api//updatemachine");
        return sent.size() >= 2 && sent.back().body.find("Front desk") != std::string::npos;
    }));
    EXPECT_EQ(text(list->storedServerWithMachineUID(str("m-1"))->name()), "Office");
    list->removeServersWithUIDs(KMutableArray::arrayWithObject(computer->serverUid()));
    ASSERT_TRUE(main.pumpUntil([&] { return !service.requestsTo("/api/removemachine").empty(); }));
    EXPECT_NE(service.requestsTo("/api/removemachine").back().body.find("m-1"), std::string::npos);
    EXPECT_TRUE(list->storedServerWithMachineUID(str("m-1")));
    list->stop();
    list = nullptr;
    service.stop();
    open();
}

}  // namespace
