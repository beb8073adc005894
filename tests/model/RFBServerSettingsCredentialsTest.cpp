#include "entries/RFBServerSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/PythonPeer.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool textIs(KString* string, const char* text) { return string && KString::stringsEqual(string, str(text)); }

K_CLASS_STATICS(CountingKeychain);

// Counts the payload reads, so a test sees how often an entry went to the keychain.
class CountingKeychain : public KInherits<KKeychainMemory, CountingKeychain_statics::typeNameVal> {
public:
    KResult copyItemData(KDictionary* query, KSmartPtr<KData>& data) override {
        ++reads;
        return KKeychainMemory::copyItemData(query, data);
    }
    int reads = 0;
};

struct RFBServerSettingsCredentialsTest : ::testing::Test {
    KSmartPtr<CountingKeychain> keychain = kNew<CountingKeychain>();

    KSmartPtr<RFBServerSettings> tunnelEntry(const char* authType, bool store, const char* address = "host.lan") {
        // A type no protocol class claims: the base class's own secrets only.
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeBaseOnly"), str("A"), address ? str(address).get() : nullptr, keychain);
        entry->setUseSSHTunnel(true);
        entry->setSSHTunnelUsername(str("u"));
        entry->setSSHTunnelAuthType(str(authType));
        entry->setSSHTunnelNeedStoreAuth(store);
        return entry;
    }

    // The entry's stored item, decoded; null when there is none.
    KSmartPtr<KDictionary> storedItem(RFBServerSettings* entry) { return storedKeychainItem(keychain, entry); }

    void storeItem(KString* service, KDictionary* credentials) {
        KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
        keychain->setItemForService(service, attributes, KPropertyListWriter::dataWithPropertyList(credentials));
    }
};

TEST_F(RFBServerSettingsCredentialsTest, SaveWritesWhatTheFlagsAllow) {
    struct Row {
        const char* name;
        const char* authType;
        bool store;
        const char* expectedKey;  // null: no item at all
        const char* unexpectedKey;
    };
    const Row rows[] = {
        {"passwordStored", "ssh.tunnelAuthType.passwordOrInteractive", true, "sshPassword", "sshPassphrase"},
        {"passphraseStored", "ssh.tunnelAuthType.publickey", true, "sshPassphrase", "sshPassword"},
        {"passwordNotStored", "ssh.tunnelAuthType.passwordOrInteractive", false, nullptr, "sshPassword"},
        {"passphraseNotStored", "ssh.tunnelAuthType.publickey", false, nullptr, "sshPassphrase"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry = tunnelEntry(row.authType, row.store);
        entry->setSSHTunnelPassword(str("tunnel-pw"));
        entry->setSSHTunnelPublicKeyPassphrase(str("key-phrase"));
        // An older item must go when nothing is left to store.
        storeItem(entry->serverUid(), KDictionary::dictionaryWithObjectForKey(str("old"), KSTR("sshPassword")));
        entry->saveKeychainCredentials();
        KSmartPtr<KDictionary> item = storedItem(entry);
        if (!row.expectedKey) {
            EXPECT_TRUE(item.isNull());
            continue;
        }
        ASSERT_FALSE(item.isNull());
        EXPECT_FALSE(item->objectForKey(str(row.expectedKey)).isNull());
        EXPECT_TRUE(item->objectForKey(str(row.unexpectedKey)).isNull());
        KSmartPtr<KDictionary> attributes = keychain->attributesForService(entry->serverUid());
        ASSERT_FALSE(attributes.isNull());
        EXPECT_TRUE(textIs(attributes->stringForKey(KSTR("label")), "Velmora Computer: host.lan"));
        EXPECT_TRUE(attributes->objectForKey(KSTR("account")).isNull()) << "the base has no protocol user";
    }
}

TEST_F(RFBServerSettingsCredentialsTest, SavingWritesOnlyOnceSomethingChanged) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsFromDictionary(nullptr, nullptr, true);
    entry->setKeychain(keychain);
    entry->values()->setObjectForKey(KNumber::trueNumber(), KSTR("ssh.useTunnel"));
    entry->values()->setObjectForKey(KNumber::trueNumber(), KSTR("ssh.tunnelNeedStoreAuth"));
    entry->values()->setObjectForKey(str("ssh.tunnelAuthType.passwordOrInteractive"), KSTR("ssh.tunnelAuthType"));
    entry->values()->setObjectForKey(str("pw"), KSTR("ssh.tunnelPassword"));
    ASSERT_FALSE(entry->credentialsChanged());
    entry->saveKeychainCredentials();
    EXPECT_TRUE(storedItem(entry).isNull());

    entry->setSSHTunnelPassword(str("pw"));
    entry->saveKeychainCredentials();
    ASSERT_FALSE(storedItem(entry).isNull());
    // The flag stays set: a second save writes the item again.
    keychain->deleteItemForService(entry->serverUid());
    entry->saveKeychainCredentials();
    EXPECT_FALSE(storedItem(entry).isNull());
}

TEST_F(RFBServerSettingsCredentialsTest, LabelFallsBackAndIsLeftOutWithoutAnAddress) {
    KSmartPtr<RFBServerSettings> cloud = RFBServerSettings::cloudSettingsWithConnectionType(
        KSTR("connectionTypeBaseOnly"), str("A"), str("MACHINE"), keychain);
    cloud->setUseSSHTunnel(true);
    cloud->setSSHTunnelNeedStoreAuth(true);
    cloud->setSSHTunnelAuthType(str("ssh.tunnelAuthType.passwordOrInteractive"));
    cloud->setSSHTunnelPassword(str("pw"));
    cloud->saveKeychainCredentials();
    KSmartPtr<KDictionary> attributes = keychain->attributesForService(cloud->serverUid());
    ASSERT_FALSE(attributes.isNull());
    EXPECT_TRUE(textIs(attributes->stringForKey(KSTR("label")), "Velmora Computer: MACHINE.agent.velmora.net"));

    KSmartPtr<RFBServerSettings> bare = tunnelEntry("ssh.tunnelAuthType.passwordOrInteractive", true, nullptr);
    bare->setSSHTunnelPassword(str("pw"));
    bare->saveKeychainCredentials();
    attributes = keychain->attributesForService(bare->serverUid());
    ASSERT_FALSE(attributes.isNull()) << "the item is written without a label";
    EXPECT_TRUE(attributes->objectForKey(KSTR("label")).isNull());
}

TEST_F(RFBServerSettingsCredentialsTest, LoadsOnceAndReloadsOnRequest) {
    KSmartPtr<RFBServerSettings> entry = tunnelEntry("ssh.tunnelAuthType.passwordOrInteractive", true);
    storeItem(entry->serverUid(), KDictionary::dictionaryWithObjectForKey(str("first"), KSTR("sshPassword")));
    EXPECT_EQ(0, keychain->reads) << "creating an entry reads nothing";
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "first"));
    const int readsAfterFirst = keychain->reads;
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "first"));
    EXPECT_EQ(readsAfterFirst, keychain->reads);

    storeItem(entry->serverUid(), KDictionary::dictionaryWithObjectForKey(str("second"), KSTR("sshPassword")));
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "first"));
    entry->reloadCredentialsIfLoaded();
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "second"));
}

TEST_F(RFBServerSettingsCredentialsTest, LoadTakesOnlyTheSecretOfTheAuthTypeAndStoreFlag) {
    struct Row {
        const char* name;
        const char* authType;
        bool store;
        const char* key;
        const char* expected;  // null: nothing loaded
    };
    const Row rows[] = {
        {"password", "ssh.tunnelAuthType.passwordOrInteractive", true, "ssh.tunnelPassword", "pw"},
        {"passphrase", "ssh.tunnelAuthType.publickey", true, "ssh.tunnelPublicKeyPassphrase", "phrase"},
        {"passwordNotForKeys", "ssh.tunnelAuthType.publickey", true, "ssh.tunnelPassword", nullptr},
        {"storeOff", "ssh.tunnelAuthType.passwordOrInteractive", false, "ssh.tunnelPassword", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry = tunnelEntry(row.authType, row.store);
        KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
        stored->setObjectForKey(str("pw"), KSTR("sshPassword"));
        stored->setObjectForKey(str("phrase"), KSTR("sshPassphrase"));
        storeItem(entry->serverUid(), stored);
        KSmartPtr<KString> value = entry->stringForKey(str(row.key));
        if (row.expected)
            EXPECT_TRUE(textIs(value, row.expected));
        else
            EXPECT_TRUE(value.isNull());
    }
}

TEST_F(RFBServerSettingsCredentialsTest, OlderItemIsReadWhenTheCurrentOneIsMissingAndRemovedWithIt) {
    KSmartPtr<RFBServerSettings> entry = tunnelEntry("ssh.tunnelAuthType.passwordOrInteractive", true);
    KSmartPtr<KString> oldName = RFBServerSettings::keychainItemName(entry->serverUid());
    EXPECT_TRUE(textIs(oldName, (std::string("server_") + KString::UTF8String(entry->serverUid())).c_str()));
    keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(
                                     KDictionary::dictionaryWithObjectForKey(str("old-pw"), KSTR("sshPassword"))),
                                 oldName);
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "old-pw"));

    entry->saveKeychainCredentials();
    ASSERT_FALSE(storedItem(entry).isNull());
    entry->removeKeychainItem();
    EXPECT_TRUE(keychain->dataForService(entry->serverUid()).isNull());
    EXPECT_TRUE(keychain->dataForAccount(oldName).isNull());
}

TEST_F(RFBServerSettingsCredentialsTest, ABrokenItemIsLoggedWithoutItsBytesAndIgnored) {
    LogCapture capture;
    KSmartPtr<RFBServerSettings> entry = tunnelEntry("ssh.tunnelAuthType.passwordOrInteractive", true);
    entry->setSSHTunnelPassword(str("kept"));
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
    keychain->setItemForService(entry->serverUid(), attributes, KData::dataWithBytes("not-a-plist-secret", 18));
    EXPECT_TRUE(textIs(entry->stringForKey(KSTR("ssh.tunnelPassword")), "kept"));
    EXPECT_TRUE(entry->credentialsLoaded());
    bool logged = false;
    for (const LogLine& line : gLog) {
        EXPECT_EQ(std::string::npos, line.message.find("not-a-plist-secret"));
        if (line.message.find("failed to decrypt data to plist for keychain uid") != std::string::npos)
            logged = true;
    }
    EXPECT_TRUE(logged);

    // A property list that is no dictionary is ignored silently.
    KSmartPtr<RFBServerSettings> other = tunnelEntry("ssh.tunnelAuthType.passwordOrInteractive", true);
    keychain->setItemForService(other->serverUid(), attributes, KPropertyListWriter::dataWithPropertyList(str("x")));
    EXPECT_TRUE(other->stringForKey(KSTR("ssh.tunnelPassword")).isNull());
    EXPECT_TRUE(other->credentialsLoaded());
}

TEST_F(RFBServerSettingsCredentialsTest, ForgetAndClearUnstoredTurnTheStoreFlagOff) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsFromDictionary(nullptr, nullptr, true);
    entry->values()->setObjectForKey(KNumber::trueNumber(), KSTR("ssh.tunnelNeedStoreAuth"));
    ASSERT_FALSE(entry->credentialsChanged());
    entry->forgetCredentials();
    EXPECT_FALSE(entry->sshTunnelNeedStoreAuth());
    EXPECT_TRUE(entry->credentialsChanged());
}

TEST_F(RFBServerSettingsCredentialsTest, PrivateKeyTravelsInTheItemNotInTheFiles) {
    const char keyBytes[] = "-----BEGIN OPENSSH PRIVATE KEY-----private-key-bytes";
    KSmartPtr<RFBServerSettings> entry = tunnelEntry("ssh.tunnelAuthType.publickey", false);
    entry->setValueForKey(KData::dataWithBytes(keyBytes, sizeof keyBytes - 1), KSTR("ssh.tunnelPrivateKeyPathContent"));
    entry->saveKeychainCredentials();
    KSmartPtr<KDictionary> item = storedItem(entry);
    ASSERT_FALSE(item.isNull()) << "the key is kept whatever the store flag of the pass phrase says";
    EXPECT_FALSE(item->objectForKey(KSTR("ssh.tunnelPrivateKeyPathContent")).isNull());

    // Read back the way the storage does it: both files, then the keychain.
    KSmartPtr<RFBServerSettings> reread =
        RFBServerSettings::settingsFromDictionary(entry->persistentDictionary(), entry->deviceDictionary(), false);
    EXPECT_TRUE(reread->values()->objectForKey(KSTR("ssh.tunnelPrivateKeyPathContent")).isNull());
    reread->setKeychain(keychain);
    KSmartPtr<KData> key = reread->dataForKey(KSTR("ssh.tunnelPrivateKeyPathContent"));
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(sizeof keyBytes - 1, key->length());
}

bool containsBytes(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

std::string fileBytes(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

TEST_F(RFBServerSettingsCredentialsTest, EntryAndDeviceFilesArePlistsWithoutAnySecret) {
    const char* password = "tunnel-password-XYZ";
    const char* passphrase = "pass-phrase-QRS";
    const char* privateKey = "private-key-bytes-LMN";
    KSmartPtr<RFBServerSettings> entry = tunnelEntry("ssh.tunnelAuthType.publickey", true);
    entry->setSSHTunnelPassword(str(password));
    entry->setSSHTunnelPublicKeyPassphrase(str(passphrase));
    entry->setValueForKey(KData::dataWithBytes(privateKey, std::strlen(privateKey)),
                          KSTR("ssh.tunnelPrivateKeyPathContent"));
    entry->values()->setObjectForKey(str("/home/u/.ssh/id"), KSTR("ssh.tunnelPrivateKeyPath"));
    entry->saveKeychainCredentials();

    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    ASSERT_EQ(0, KPropertyListWriter::writeToFile(entry->persistentDictionary(), directory.kpath("entry.plist")));
    ASSERT_EQ(0, KPropertyListWriter::writeToFile(entry->deviceDictionary(), directory.kpath("device.plist")));
    for (const char* name : {"entry.plist", "device.plist"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fileBytes(directory.path(name));
        ASSERT_EQ(0u, bytes.compare(0, 8, "bplist00"));
        for (const char* secret : {password, passphrase, privateKey})
            EXPECT_FALSE(containsBytes(bytes, secret)) << secret;
    }

    // Python's own reader takes both files and finds the keys where they belong.
    PythonPeer python;
    ASSERT_TRUE(python.start("import plistlib, sys\n"
                             "e = plistlib.load(open(sys.argv[1], 'rb'))\n"
                             "d = plistlib.load(open(sys.argv[2], 'rb'))\n"
                             "print(e['name'], e['ssh.tunnelUsername'], d['ssh.tunnelAuthType'],"
                             " d['ssh.tunnelPrivateKeyPath'], len(e) + len(d) > 0, flush=True)\n",
                             {directory.path("entry.plist"), directory.path("device.plist")}));
    EXPECT_EQ("A u ssh.tunnelAuthType.publickey /home/u/.ssh/id True", python.firstLine());
    python.waitForExit(10.0);

    KSmartPtr<KDictionary> item = storedItem(entry);
    ASSERT_FALSE(item.isNull());
    EXPECT_TRUE(textIs(item->stringForKey(KSTR("sshPassphrase")), passphrase));
}

TEST_F(RFBServerSettingsCredentialsTest, SecretsNeverReachTheLog) {
    LogCapture capture;
    KSmartPtr<RFBServerSettings> entry = tunnelEntry("ssh.tunnelAuthType.passwordOrInteractive", true);
    entry->setSSHTunnelPassword(str("log-secret-1"));
    entry->setValueForKey(str("log-secret-2"), KSTR("kiosk.masterPassword"));
    entry->setCloudConnectToken(str("log-secret-3"));
    entry->saveKeychainCredentials();
    entry->reloadCredentialsIfLoaded();
    entry->removeKeychainItem();
    logObjectDescription("test", nullptr, kLogDebug, entry);
    ASSERT_FALSE(gLog.empty());
    for (const LogLine& line : gLog)
        EXPECT_EQ(std::string::npos, line.message.find("log-secret")) << line.message;
}

}  // namespace
