// Two computers (each a data folder, a keychain and a server list) signed in to one account of
// the tests' own folder service (tests/peers/dropbox-peer.py, which also answers the sign-in):
// their cloud-synchronised servers folders and their cloud keychains meet through it. The
// service speaks TLS with a test CA, which the tests trust inside a mount namespace of their own;
// VLServerListCloudKeychainNamespace starts them there.
#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/DropboxPeer.h"
#include "KKeychainCloud.h"
#include "LogRecorder.h"
#include "ServerListFixture.h"
#include "TestSkips.h"
#include "cloud/KCloudFileStorage.h"
#include "cloud/VLGSConnection.h"
#include "core/KLog.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLServerStorageFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return file ? bytes.str() : "<missing>";
}

// Every file of the folder, one after the other.
std::string folderBytes(const std::string& path) {
    std::string all;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.' || std::string(entry->d_name).size() > 2)
                all += bytesOf(path + "/" + entry->d_name);
        ::closedir(dir);
    }
    return all;
}

constexpr char kPassPhrase[] = "correct horse battery";
constexpr char kSecret[] = "s3cret-payload";

// One computer: its own data folder and keychain, and a server list signed in to the account.
struct Computer {
    TemporaryDirectory dir;
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLServerList> list;

    explicit Computer(const std::string& serviceURL) {
        KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
        record->setObjectForKey(str("access-1"), str("gsAccessToken"));
        record->setObjectForKey(str("c1"), str("gsCloudUserID"));
        EXPECT_GE(keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(record), str("gsauth")), 0);
        list = kNew<VLServerList>(keychain);
        list->setUp(dir.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                    str("com.kestal.velmoralinux"), str("vl-l"), str("1.0"));
        list->setSyncMethod(VLServerStorage::syncMethodCloud);
        list->setGSURL(str(serviceURL.c_str()));
        list->start();
    }
    ~Computer() {
        if (list)
            list->stop();
    }
    VLServerStorageFolder* folder() { return list->storage() ? list->storage()->serversStore() : nullptr; }
    KKeychainCloud* cloudKeychain() { return list->storage() ? list->storage()->cloudKeychainObject() : nullptr; }
    std::string serversPath() { return text(list->storage()->serversPath()); }
    bool inStep() { return folder() && folder()->state() == KCloudFileStorageStateSynced; }
    std::string passPhraseItem() {
        KSmartPtr<KData> data = keychain->genericPasswordForService(str("Velmora Cloud Keychain"));
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "<none>";
    }
    std::string credential(const char* service) {
        KKeychain* cloud = list->storage()->cloudKeychain();
        KSmartPtr<KData> data = cloud ? cloud->genericPasswordForService(str(service)) : nullptr;
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "<none>";
    }
};

class VLServerListCloudKeychain : public ::testing::Test {
protected:
    void SetUp() override {
        if (dropboxpeer::pkiDirectory().empty())
            GTEST_SKIP() << "runs in its own mount namespace, started by VLServerListCloudKeychainNamespace";
        KLogger::sharedLogger()->addOutput(log);
        ASSERT_TRUE(peer.start("unused-token")) << peer.failure();
        serviceURL = "https://127.0.0.1:" + std::to_string(peer.port()) + "/api/";
    }
    void TearDown() override {
        first.reset();
        second.reset();
        if (KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection()) {
            connection->disconnect();
            connection->setTokens(nullptr, nullptr);
        }
    }
    void startBoth() {
        first = std::make_unique<Computer>(serviceURL);
        second = std::make_unique<Computer>(serviceURL);
        ASSERT_TRUE(main.pumpUntil([&] { return first->inStep() && second->inStep(); }, 30));
    }

    cloudtest::MainThread main;
    dropboxpeer::Peer peer;
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    std::string serviceURL;
    std::unique_ptr<Computer> first;
    std::unique_ptr<Computer> second;
};

}  // namespace

TEST(VLServerListCloudKeychainNamespace, RunsTheCloudKeychainTests) {
    if (!dropboxpeer::pkiDirectory().empty())
        GTEST_SKIP() << "already inside the namespace";
    if (geteuid() != 0 || run("command -v unshare") == "<failed>")
        SKIP_OR_FAIL_IN_CI() << "the test CA is trusted only in a mount namespace (root and unshare)";
    std::string output;
    EXPECT_TRUE(dropboxpeer::runInNamespace("VLServerListCloudKeychain.*", &output)) << output;
}

TEST_F(VLServerListCloudKeychain, ACloudAccountsStorageIsACloudFolderWithACloudKeychain) {
    startBoth();
    EXPECT_EQ(VLServerStorageFolder::kindCloud, first->folder()->kind());
    ASSERT_TRUE(first->cloudKeychain());
    EXPECT_EQ(first->list->storage()->cloudKeychain(), static_cast<KKeychain*>(first->cloudKeychain()));
    // No key record in the cloud yet, and no pass phrase given.
    EXPECT_EQ(KCloudKeychainStateNoRecord, first->cloudKeychain()->state());
    // Signed out, the local storage is a plain folder again and its keychain does not sync.
    first->list->setSyncMethod(VLServerStorage::syncMethodLocal);
    EXPECT_EQ(VLServerStorageFolder::kindLocal, first->folder()->kind());
    EXPECT_EQ(KCloudKeychainStateOff, first->cloudKeychain()->state());
}

TEST_F(VLServerListCloudKeychain, EntriesAndCredentialsTravelAndAWrongPassPhraseIsRefused) {
    startBoth();
    // A new keychain on the first computer; its pass phrase is kept in the local keychain.
    ASSERT_EQ(0, first->list->setCloudKeychainPassword(str(kPassPhrase), false));
    EXPECT_EQ(KCloudKeychainStateUnlocked, first->cloudKeychain()->state());
    EXPECT_EQ(kPassPhrase, first->passPhraseItem());

    // An entry and a credential saved on the first.
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        str("connectionTypeVNC"), str("Office"), str("office.example.test"), first->list->storage()->cloudKeychain());
    entry->generateServerUid();
    first->list->saveServerSettings(entry);
    KSmartPtr<KString> uid = entry->serverUid();
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
    attributes->setObjectForKey(str("Velmora Computer: office"), str("label"));
    ASSERT_EQ(0, first->list->storage()->cloudKeychain()->setGenericPasswordForService(
                     str("uid-1"), attributes, KData::dataWithBytes(kSecret, sizeof kSecret - 1)));

    // The entry reaches the second, and the key record with it.
    ASSERT_TRUE(main.pumpUntil([&] { return !second->list->storedServerWithUID(uid).isNull(); }, 30));
    EXPECT_EQ("Office", text(second->list->storedServerWithUID(uid)->name()));
    ASSERT_TRUE(
        main.pumpUntil([&] { return second->cloudKeychain()->state() == KCloudKeychainStateNeedsPassword; }, 30));

    // A wrong pass phrase opens nothing and is not kept.
    EXPECT_LT(second->list->setCloudKeychainPassword(str("wrong horse"), false), 0);
    EXPECT_EQ("<none>", second->passPhraseItem());
    EXPECT_EQ("<none>", second->credential("uid-1"));

    // The right one opens the credential.
    ASSERT_EQ(0, second->list->setCloudKeychainPassword(str(kPassPhrase), false));
    EXPECT_EQ(kPassPhrase, second->passPhraseItem());
    EXPECT_TRUE(main.pumpUntil([&] { return second->credential("uid-1") == kSecret; }, 30));

    // Removals travel too.
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    uids->addObject(uid);
    first->list->removeServers(uids, true);
    EXPECT_TRUE(main.pumpUntil([&] { return second->list->storedServerWithUID(uid).isNull(); }, 30));

    // The pass phrase and the payload never reach a log, nor the mirror in the clear, nor the
    // cloud as an item of the keychain.
    const std::string logged = log->text();
    EXPECT_EQ(std::string::npos, logged.find(kPassPhrase));
    EXPECT_EQ(std::string::npos, logged.find(kSecret));
    const std::string mirror = folderBytes(first->serversPath());
    EXPECT_EQ(std::string::npos, mirror.find(kPassPhrase));
    EXPECT_EQ(std::string::npos, mirror.find(kSecret));
    EXPECT_EQ(std::string::npos, mirror.find("Velmora Cloud Keychain"));
}

TEST_F(VLServerListCloudKeychain, ThePassPhraseChangesForBothAndDroppingItStopsTheSync) {
    startBoth();
    ASSERT_EQ(0, first->list->setCloudKeychainPassword(str(kPassPhrase), false));
    ASSERT_TRUE(
        main.pumpUntil([&] { return second->cloudKeychain()->state() == KCloudKeychainStateNeedsPassword; }, 30));
    ASSERT_EQ(0, second->list->setCloudKeychainPassword(str(kPassPhrase), false));

    // Changed on the first: the old one no longer opens the keychain elsewhere.
    ASSERT_EQ(0, first->list->setCloudKeychainPassword(str("new horse"), true));
    EXPECT_EQ("new horse", first->passPhraseItem());
    EXPECT_TRUE(first->cloudKeychain()->checkPassword(str("new horse")));
    const std::string record = std::string("/") + KKeychainCloud::kRecordName;
    ASSERT_TRUE(main.pumpUntil(
        [&] { return bytesOf(first->serversPath() + record) == bytesOf(second->serversPath() + record); }, 30));
    EXPECT_LT(second->list->setCloudKeychainPassword(str(kPassPhrase), false), 0);
    EXPECT_EQ(0, second->list->setCloudKeychainPassword(str("new horse"), false));

    // Dropped: the local item goes and the keychain stops, asking again.
    EXPECT_EQ(0, first->list->setCloudKeychainPassword(nullptr, false));
    EXPECT_EQ("<none>", first->passPhraseItem());
    EXPECT_FALSE(first->cloudKeychain()->hasPassword());
    EXPECT_TRUE(
        main.pumpUntil([&] { return first->cloudKeychain()->state() == KCloudKeychainStateNeedsPassword; }, 30));
}
