#include "serverlist/VLServerStorage.h"

#include "VLServerStorageTestSupport.h"
#include "application/KFileStorage.h"
#include "entries/RDPSettings.h"
#include "system/KFileManager.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

bool logged(const std::string& needle) {
    for (const LogLine& line : gLog)
        if (line.module == "VLServerStorage" && line.message.find(needle) != std::string::npos)
            return true;
    return false;
}

using VLServerStorageTest = StorageFixture;

TEST_F(VLServerStorageTest, EveryItemKindComesBackFromItsFileUnderItsName) {
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<RFBServerSettings> vnc = vncEntry("Office", "pc1.lan");
    vnc->setValueForKey(arr({str("g1")}), KSTR("categories"));
    KSmartPtr<RFBServerSettings> ssh = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeSSH"), str("Shell"), str("sh.lan"), storage->cloudKeychain());
    KSmartPtr<SSHServerSettings> server = sshServer("jump.lan");
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(storage->cloudKeychain());
    gateway->setValueForKey(str("gw.lan"), KSTR("rdp.tsgHost"));
    gateway->setValueForKey(KNumber::numberWithInt(443), KSTR("rdp.tsgPort"));
    KSmartPtr<VLCommonCredential> shared = credential("Team");

    KSmartPtr<KMutableSet> groups = storage->saveServer(entries, vnc);
    EXPECT_EQ((std::set<std::string>{"__allServers__", "g1"}), members(groups));
    ASSERT_NE(nullptr, storage->saveServer(entries, ssh));
    EXPECT_EQ(0, storage->storeSSHServer(server));
    EXPECT_EQ(0, storage->storeRDGateway(gateway));
    EXPECT_EQ(0, storage->storeCommonCredential(shared));

    const std::vector<std::string> names = namesIn(dataPath("servers"));
    const std::vector<std::string> expected = {
        text(server->uid()) + ".sshserver", text(gateway->uid()) + ".rdgateway", text(shared->uid()) + ".commoncred",
        text(vnc->serverUid()) + ".vlserver", text(ssh->serverUid()) + ".vlserver"};
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()),
              std::set<std::string>(names.begin(), names.end()));
    // Only the screen entry has a device part.
    EXPECT_EQ(std::vector<std::string>{text(vnc->serverUid()) + ".vlserver"}, namesIn(dataPath("deviceSettings")));

    KSmartPtr<KMutableArray> reread;
    KSmartPtr<VLServerStorage> second = reopen(reread);
    ASSERT_EQ(2u, reread->count());
    const int64_t vncIndex = VLServerStorage::indexOfServerWithUID(reread, vnc->serverUid());
    ASSERT_NE(VLServerStorage::notFoundIndex, vncIndex);
    EXPECT_TRUE(vnc->isEqual(reread->objectPointerAtIndex(vncIndex)));
    const int64_t sshIndex = VLServerStorage::indexOfServerWithUID(reread, ssh->serverUid());
    ASSERT_NE(VLServerStorage::notFoundIndex, sshIndex);
    EXPECT_EQ("Shell", text(reread->objectOfClassAtIndex<RFBServerSettings>(sshIndex)->stringForKey(KSTR("name"))));
    EXPECT_TRUE(server->isEqual(second->sshServerWithUID(server->uid(), false)));
    EXPECT_TRUE(gateway->isEqual(second->rdGatewayWithUID(gateway->uid(), false)));
    EXPECT_TRUE(shared->isEqual(second->commonCredentialWithUID(shared->uid(), false)));
}

TEST_F(VLServerStorageTest, SecretsGoToTheKeychainAndNeverIntoAFile) {
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<RFBServerSettings> vnc = vncEntry("Office", "pc1.lan");
    kQueryClass<RFBSettings>(vnc.get())->setSecurityType(2);
    kQueryClass<RFBSettings>(vnc.get())->setVncPassword(str("vnc-secret-1"));
    vnc->setValueForKey(KNumber::trueNumber(), KSTR("ssh.useTunnel"));
    vnc->setValueForKey(str("jump.lan"), KSTR("ssh.tunnelHost"));
    vnc->setValueForKey(str("ssh.tunnelAuthType.passwordOrInteractive"), KSTR("ssh.tunnelAuthType"));
    vnc->setValueForKey(str("tunnel-secret-2"), KSTR("ssh.tunnelPassword"));
    // A non-screen entry's file holds its values: its secrets must still stay out.
    KSmartPtr<RFBServerSettings> ssh = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeSSH"), str("Shell"), str("sh.lan"), storage->cloudKeychain());
    ssh->setValueForKey(str("shell-secret-3"), KSTR("ssh.tunnelPassword"));
    KSmartPtr<SSHServerSettings> server = sshServer("jump2.lan");
    server->setTunnelPassword(str("server-secret-4"));
    KSmartPtr<VLCommonCredential> shared = credential("Team");
    shared->setValueForKey(str("shared-secret-5"), KSTR("password"));
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(storage->cloudKeychain());
    gateway->setValueForKey(str("gw.lan"), KSTR("rdp.tsgHost"));
    gateway->setValueForKey(KNumber::falseNumber(), KSTR("rdp.tsgUseSameCredentials"));
    gateway->setValueForKey(str("gateway-secret-6"), KSTR("rdp.tsgPassword"));

    storage->saveServer(entries, vnc);
    storage->saveServer(entries, ssh);
    storage->storeSSHServer(server);
    storage->storeCommonCredential(shared);
    storage->storeRDGateway(gateway);

    std::vector<std::string> files;
    filesBelow(directory.path("data"), "", files);
    EXPECT_GE(files.size(), 6u);
    for (const std::string& file : files) {
        KSmartPtr<KData> data = KFileManager::defaultManager()->contentsAtPath(directory.kpath("data/" + file));
        ASSERT_NE(nullptr, data) << file;
        for (const char* secret : {"vnc-secret-1", "tunnel-secret-2", "shell-secret-3", "server-secret-4",
                                   "shared-secret-5", "gateway-secret-6"})
            EXPECT_FALSE(holdsText(data, secret)) << file << " holds " << secret;
    }

    // What the files leave out comes back from the keychain.
    KSmartPtr<KMutableArray> reread;
    KSmartPtr<VLServerStorage> second = reopen(reread);
    const int64_t vncIndex = VLServerStorage::indexOfServerWithUID(reread, vnc->serverUid());
    ASSERT_NE(VLServerStorage::notFoundIndex, vncIndex);
    EXPECT_EQ("vnc-secret-1", text(reread->objectOfClassAtIndex<RFBSettings>(vncIndex)->vncPassword()));
    EXPECT_EQ("server-secret-4", text(second->sshServerWithUID(server->uid(), false)->tunnelPassword()));
    EXPECT_EQ("shared-secret-5", text(second->commonCredentialWithUID(shared->uid(), false)->password()));
    EXPECT_EQ("gateway-secret-6",
              text(second->rdGatewayWithUID(gateway->uid(), false)->stringForKey(KSTR("rdp.tsgPassword"))));
}

TEST_F(VLServerStorageTest, BrokenAndForeignFilesAreSkippedAndKept) {
    LogCapture capture;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<RFBServerSettings> good = vncEntry("Good", "good.lan");
    storage->saveServer(entries, good);
    ASSERT_TRUE(writeServersFile("broken.vlserver", KData::dataWithBytes("bplist00garbage", 15)));
    ASSERT_TRUE(writeServersFile("array.vlserver", plist(arr({str("x")}))));
    ASSERT_TRUE(writeServersFile("notes.txt", KData::dataWithBytes("hello", 5)));
    ASSERT_TRUE(writeServersFile("noextension", KData::dataWithBytes("hello", 5)));
    ASSERT_TRUE(writeServersFile("bad.sshserver", KData::dataWithBytes("nope", 4)));
    ASSERT_TRUE(writeServersFile(
        "nouid.sshserver", plist(KMutableDictionary::dictionaryWithObjectForKey(str("h"), KSTR("ssh.tunnelHost")))));
    ASSERT_TRUE(writeServersFile("bad.commoncred", KData::dataWithBytes("nope", 4)));
    ASSERT_TRUE(writeServersFile("bad.rdgateway", KData::dataWithBytes("nope", 4)));
    ASSERT_EQ(0, ::mkdir(dataPath("servers/folder.vlserver").c_str(), 0700));
    ASSERT_EQ(0, ::symlink(dataPath("servers/" + text(good->serverUid()) + ".vlserver").c_str(),
                           dataPath("servers/link.vlserver").c_str()));

    KSmartPtr<KMutableArray> reread;
    KSmartPtr<VLServerStorage> second = reopen(reread);
    ASSERT_EQ(1u, reread->count());
    EXPECT_TRUE(good->isEqual(reread->objectPointerAtIndex(0)));
    EXPECT_EQ(0u, second->sshServers()->count());
    EXPECT_EQ(0u, second->commonCredentials()->count());
    EXPECT_EQ(0u, second->rdGateways()->count());
    EXPECT_TRUE(logged("Failed to load server at broken.vlserver"));
    EXPECT_TRUE(logged("Failed to load server at array.vlserver"));
    EXPECT_TRUE(logged("Failed to load ssh server at bad.sshserver"));
    EXPECT_TRUE(logged("invalid uid, ignoring"));
    // Nothing is lost: what could not be read is still there.
    for (const char* name : {"broken.vlserver", "array.vlserver", "notes.txt", "noextension", "bad.sshserver",
                             "nouid.sshserver", "bad.commoncred", "bad.rdgateway", "folder.vlserver"})
        EXPECT_TRUE(exists(std::string("servers/") + name)) << name;
}

TEST_F(VLServerStorageTest, AFolderThatCannotBeListedFailsTheLoad) {
    LogCapture capture;
    KSmartPtr<VLServerStorageNames> names = VLServerStorageNames::defaultNames();
    ASSERT_TRUE(directory.write("plainfile", "x"));
    KSmartPtr<VLServerStorage> broken = kNew<VLServerStorage>();
    broken->openWithNames(directory.kpath("plainfile"), names, keychain, nullptr);
    broken->setSyncMethod(VLServerStorage::syncMethodLocal, false);
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<KMutableSet> groups = KMutableSet::setWithObject(KSTR("before"));
    EXPECT_LT(broken->loadAll(entries, groups), 0);
    EXPECT_EQ(std::set<std::string>{"before"}, members(groups));
    EXPECT_TRUE(logged("Failed to read from storage"));
}

TEST_F(VLServerStorageTest, MergingReportsTheGroupsWhoseMembersChanged) {
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<RFBServerSettings> entry = vncEntry("A", "a.lan");
    entry->setValueForKey(arr({str("g1")}), KSTR("categories"));
    bool changed = false;
    EXPECT_EQ((std::set<std::string>{"__allServers__", "g1"}), members(storage->mergeServer(entries, entry, changed)));
    EXPECT_TRUE(changed);

    struct Case {
        const char* name;
        std::vector<const char*> categories;  // empty with `same`: the very stored object
        bool same;
        bool doNotSave;
        std::set<std::string> groups;
        bool changed;
    };
    const Case cases[] = {
        {"the very object", {}, true, false, {"__allServers__"}, false},
        {"an equal copy", {"g1"}, false, false, {"__allServers__"}, false},
        {"moved from g1 to g2", {"g2"}, false, false, {"__allServers__", "g1", "g2"}, true},
        {"not to be saved", {"g3"}, false, true, {}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> stored = entries->objectOfClassAtIndex<RFBServerSettings>(0);
        KSmartPtr<RFBServerSettings> next = stored;
        if (!row.same) {
            next = KSmartPtr<RFBServerSettings>(kQueryClass<RFBServerSettings>(stored->copy().get()));
            KSmartPtr<KMutableArray> categories = KMutableArray::array();
            for (const char* category : row.categories)
                categories->addObject(str(category));
            next->setValueForKey(categories, KSTR("categories"));
            if (row.doNotSave)
                next->setBoolForKey(true, KSTR("settings.doNotSaveSettings"));
        }
        EXPECT_EQ(row.groups, members(storage->mergeServer(entries, next, changed)));
        EXPECT_EQ(row.changed, changed);
        EXPECT_EQ(1u, entries->count());
        // Only a change replaces the stored object.
        EXPECT_EQ(row.doNotSave || !row.changed ? stored.get() : next.get(), entries->objectPointerAtIndex(0));
    }
}

TEST_F(VLServerStorageTest, SavingAnUnchangedEntryWritesNothing) {
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<RFBServerSettings> entry = vncEntry("A", "a.lan");
    ASSERT_NE(nullptr, storage->saveServer(entries, entry));
    const std::string file = "servers/" + text(entry->serverUid()) + ".vlserver";
    ASSERT_EQ(0, ::unlink(dataPath(file).c_str()));
    KSmartPtr<RFBServerSettings> copy(kQueryClass<RFBServerSettings>(entry->copy().get()));
    EXPECT_EQ(nullptr, storage->saveServer(entries, copy));
    EXPECT_FALSE(exists(file));
}

TEST_F(VLServerStorageTest, AnEntryUnderAnOlderNameMovesToItsOwnName) {
    KSmartPtr<RFBServerSettings> entry = vncEntry("Office PC", "pc.lan");
    const std::string older = "Office PC " + text(entry->serverUid()) + ".vlserver";
    ASSERT_TRUE(writeServersFile(older, entry->persistentData()));
    KSmartPtr<KMutableArray> entries;
    KSmartPtr<VLServerStorage> second = reopen(entries);
    ASSERT_EQ(1u, entries->count());
    EXPECT_EQ(older, text(second->fileNameForUID(entry->serverUid())));

    KSmartPtr<RFBServerSettings> renamed(
        kQueryClass<RFBServerSettings>(entries->objectOfClassAtIndex<RFBServerSettings>(0)->copy().get()));
    renamed->setValueForKey(str("Office"), KSTR("name"));
    ASSERT_NE(nullptr, second->saveServer(entries, renamed));
    EXPECT_EQ(std::vector<std::string>{text(entry->serverUid()) + ".vlserver"}, namesIn(dataPath("servers")));
}

TEST_F(VLServerStorageTest, AFileIsFoundByTheUIDItsNameHolds) {
    ASSERT_TRUE(writeServersFile("x-1A2B-y.vlserver", KData::dataWithBytes("x", 1)));
    EXPECT_EQ("x-1A2B-y.vlserver", text(storage->fileNameForUID(str("1A2B"))));
    EXPECT_EQ(nullptr, storage->fileNameForUID(str("FFFF")));
    EXPECT_EQ(nullptr, storage->fileNameForUID(nullptr));
    EXPECT_EQ(nullptr, storage->sshServerWithUID(nullptr, false));
    EXPECT_EQ(nullptr, storage->commonCredentialWithUID(str("none"), true));
}

TEST_F(VLServerStorageTest, EmbeddedTunnelsBecomeOneSSHServerAndGatewaysOneGateway) {
    // Two entries with the same embedded tunnel, and the server already as a file of its own.
    KSmartPtr<RFBServerSettings> first = vncEntry("A", "a.lan");
    for (const char* key : {"ssh.tunnelHost", "ssh.tunnelUsername"})
        first->setValueForKey(str(key), KSTR(key));
    first->setValueForKey(KNumber::trueNumber(), KSTR("ssh.useTunnel"));
    KSmartPtr<RFBServerSettings> second = vncEntry("B", "b.lan");
    for (const char* key : {"ssh.tunnelHost", "ssh.tunnelUsername"})
        second->setValueForKey(str(key), KSTR(key));
    second->setValueForKey(KNumber::trueNumber(), KSTR("ssh.useTunnel"));
    KSmartPtr<SSHServerSettings> embedded = first->embeddedSSHServerSettings();
    ASSERT_NE(nullptr, embedded);
    KSmartPtr<KString> contentUID = embedded->contentUID();
    embedded->setUid(contentUID);
    ASSERT_TRUE(writeServersFile("a.vlserver", first->persistentData()));
    ASSERT_TRUE(writeServersFile("b.vlserver", second->persistentData()));
    ASSERT_TRUE(writeServersFile("zz.sshserver", plist(embedded->persistentDictionary())));

    KSmartPtr<RFBServerSettings> rdp = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), str("R"), str("r.lan"), storage->cloudKeychain());
    rdp->setValueForKey(KNumber::trueNumber(), KSTR("rdp.tsgEnabled"));
    rdp->setValueForKey(str("gw.lan"), KSTR("rdp.tsgHost"));
    ASSERT_TRUE(writeServersFile("r.vlserver", rdp->persistentData()));

    KSmartPtr<KMutableArray> entries;
    KSmartPtr<VLServerStorage> opened = reopen(entries);
    ASSERT_EQ(3u, entries->count());
    ASSERT_EQ(1u, opened->sshServers()->count());
    EXPECT_EQ(text(contentUID), text(opened->sshServers()->objectOfClassAtIndex<SSHServerSettings>(0)->uid()));
    for (uint64_t i = 0; i < entries->count(); ++i) {
        KSmartPtr<RFBServerSettings> entry = entries->objectOfClassAtIndex<RFBServerSettings>(i);
        if (kQueryClass<RDPSettings>(entry.get())) {
            EXPECT_FALSE(entry->boolForKey(KSTR("rdp.tsgEnabled")));
            ASSERT_EQ(1u, opened->rdGateways()->count());
            EXPECT_EQ(text(opened->rdGateways()->objectOfClassAtIndex<RDGServerSettings>(0)->uid()),
                      text(entry->stringForKey(KSTR("rdpTsg.UID"))));
        } else {
            EXPECT_FALSE(entry->boolForKey(KSTR("ssh.useTunnel")));
            EXPECT_EQ(text(contentUID), text(entry->sshTunnelUID()));
        }
    }
    // The first pass read the server file; the migration wrote no second one, and a gateway file.
    std::vector<std::string> names = namesIn(dataPath("servers"));
    EXPECT_EQ(1, std::count_if(names.begin(), names.end(),
                               [](const std::string& name) { return name.find(".sshserver") != std::string::npos; }));
    EXPECT_EQ(1, std::count_if(names.begin(), names.end(),
                               [](const std::string& name) { return name.find(".rdgateway") != std::string::npos; }));
}

TEST_F(VLServerStorageTest, AMigratedTunnelKeepsItsPasswordInTheStoragesKeychain) {
    KSmartPtr<RFBServerSettings> entry = vncEntry("A", "a.lan");
    entry->setValueForKey(KNumber::trueNumber(), KSTR("ssh.useTunnel"));
    entry->setValueForKey(str("jump.lan"), KSTR("ssh.tunnelHost"));
    entry->setValueForKey(str("ssh.tunnelAuthType.passwordOrInteractive"), KSTR("ssh.tunnelAuthType"));
    entry->setValueForKey(KNumber::trueNumber(), KSTR("ssh.tunnelNeedStoreAuth"));
    entry->setSSHTunnelPassword(str("tunnel-pw"));
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    ASSERT_NE(nullptr, storage->saveServer(entries, entry));

    // The first reading moves the tunnel to a server of its own; the next reads that server's file.
    KSmartPtr<KMutableArray> reread;
    KSmartPtr<VLServerStorage> migrated = reopen(reread);
    ASSERT_EQ(1u, migrated->sshServers()->count());
    KSmartPtr<KString> uid = migrated->sshServers()->objectOfClassAtIndex<SSHServerSettings>(0)->uid();
    KSmartPtr<VLServerStorage> later = reopen(reread);
    KSmartPtr<SSHServerSettings> server = later->sshServerWithUID(uid, false);
    ASSERT_NE(nullptr, server);
    EXPECT_EQ("tunnel-pw", text(server->tunnelPassword()));
    EXPECT_EQ(later->cloudKeychain(), server->keychain().get());
}

TEST_F(VLServerStorageTest, AnOldSSHKeyFileIsTakenIntoTheKeychain) {
    KSmartPtr<SSHServerSettings> server = sshServer("jump.lan");
    server->setTunnelAuthType(str("ssh.tunnelAuthType.publickey"));
    ASSERT_TRUE(writeServersFile(text(server->uid()) + ".sshserver", plist(server->persistentDictionary())));
    ASSERT_TRUE(directory.write("data/sshKeys/" + text(server->uid()), "-----BEGIN KEY-----"));
    KSmartPtr<KMutableArray> entries;
    KSmartPtr<VLServerStorage> opened = reopen(entries);
    KSmartPtr<SSHServerSettings> read = opened->sshServerWithUID(server->uid(), false);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("-----BEGIN KEY-----",
              text(KString::stringWithData(read->tunnelPrivateKeyContent(), KStringEncodingUTF8)));
    EXPECT_FALSE(exists("sshKeys/" + text(server->uid())));
    KSmartPtr<SSHServerSettings> again = opened->sshServerWithUID(server->uid(), true);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(read.get(), again.get());
    EXPECT_EQ("-----BEGIN KEY-----",
              text(KString::stringWithData(again->tunnelPrivateKeyContent(), KStringEncodingUTF8)));
}

TEST_F(VLServerStorageTest, RemovingAnEntryTakesItsFilesAndKeychainItem) {
    for (bool removeFile : {true, false}) {
        SCOPED_TRACE(removeFile);
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        KSmartPtr<RFBServerSettings> entry = vncEntry("A", "a.lan");
        kQueryClass<RFBSettings>(entry.get())->setSecurityType(2);
        kQueryClass<RFBSettings>(entry.get())->setVncPassword(str("pw"));
        storage->saveServer(entries, entry);
        const std::string uid = text(entry->serverUid());
        ASSERT_TRUE(directory.write("data/screenshots/thumb_" + uid + ".png", "png"));
        ASSERT_TRUE(directory.write("data/screenshots/screen_" + uid + ".png", "png"));
        ASSERT_TRUE(directory.write("data/sshKeys/" + uid, "key"));
        KSmartPtr<KArray> items;
        ASSERT_EQ(0, keychain->copyAllItemAttributes(KMutableDictionary::mutableDictionary(), items));
        const uint64_t before = items->count();
        ASSERT_GE(before, 1u);

        storage->removeServer(entry, removeFile);
        for (const std::string& gone : {"screenshots/thumb_" + uid + ".png", "screenshots/screen_" + uid + ".png",
                                        "sshKeys/" + uid, "deviceSettings/" + uid + ".vlserver"})
            EXPECT_FALSE(exists(gone)) << gone;
        EXPECT_EQ(removeFile, !exists("servers/" + uid + ".vlserver"));
        ASSERT_EQ(0, keychain->copyAllItemAttributes(KMutableDictionary::mutableDictionary(), items));
        EXPECT_EQ(before - 1, items->count());
    }
}

TEST_F(VLServerStorageTest, RemovingItemsReportsWhetherTheyWereKnown) {
    KSmartPtr<SSHServerSettings> server = sshServer("jump.lan");
    server->setTunnelPassword(str("pw"));
    ASSERT_EQ(0, storage->storeSSHServer(server));
    KSmartPtr<VLCommonCredential> shared = credential("Team");
    ASSERT_EQ(0, storage->storeCommonCredential(shared));
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(storage->cloudKeychain());
    ASSERT_EQ(0, storage->storeRDGateway(gateway));

    bool removed = false;
    EXPECT_EQ(0, storage->removeSSHServer(server->uid(), removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(0, storage->removeCommonCredential(shared->uid(), removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(0, storage->removeRDGateway(gateway->uid(), removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(std::vector<std::string>{}, namesIn(dataPath("servers")));
    EXPECT_EQ(0u,
              storage->sshServers()->count() + storage->commonCredentials()->count() + storage->rdGateways()->count());
    KSmartPtr<KArray> items;
    ASSERT_EQ(0, keychain->copyAllItemAttributes(KMutableDictionary::mutableDictionary(), items));
    EXPECT_EQ(0u, items->count());

    // An unknown SSH server still takes its stray files with it.
    ASSERT_TRUE(writeServersFile("old-77.sshserver", KData::dataWithBytes("x", 1)));
    ASSERT_TRUE(directory.write("data/sshKeys/77", "key"));
    removed = true;
    EXPECT_EQ(KResultNotFound, storage->removeSSHServer(str("77"), removed));
    EXPECT_FALSE(removed);
    EXPECT_FALSE(exists("servers/old-77.sshserver"));
    EXPECT_FALSE(exists("sshKeys/77"));
    EXPECT_EQ(KResultNotFound, storage->removeCommonCredential(str("78"), removed));
    EXPECT_EQ(KResultNotFound, storage->removeRDGateway(nullptr, removed));
}

TEST_F(VLServerStorageTest, RemovingAnItemTakesOnlyWhatBelongsToItsKind) {
    // A tunnel server and a gateway side by side, each UID with a key file: each removal takes
    // its own item, file and keychain item and leaves the other's; only the tunnel server's
    // removal takes the key file of its UID.
    struct Row {
        const char* name;
        bool ssh;
    } rows[] = {{"SSH server", true}, {"RD gateway", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<SSHServerSettings> server = sshServer("jump.lan");
        server->setTunnelPassword(str("pw"));
        ASSERT_EQ(0, storage->storeSSHServer(server));
        KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(storage->cloudKeychain());
        ASSERT_EQ(0, storage->storeRDGateway(gateway));
        const std::string sshUID = text(server->uid());
        const std::string gatewayUID = text(gateway->uid());
        ASSERT_NE(sshUID, gatewayUID);
        ASSERT_TRUE(directory.write("data/sshKeys/" + sshUID, "key"));
        ASSERT_TRUE(directory.write("data/sshKeys/" + gatewayUID, "key"));
        const std::vector<std::string> bothFiles = namesIn(dataPath("servers"));
        ASSERT_EQ(2u, bothFiles.size());

        KString* gone = row.ssh ? server->uid().get() : gateway->uid().get();
        bool removed = false;
        EXPECT_EQ(0, row.ssh ? storage->removeSSHServer(gone, removed) : storage->removeRDGateway(gone, removed));
        EXPECT_TRUE(removed);
        EXPECT_EQ(row.ssh, storage->sshServerWithUID(server->uid(), false).isNull());
        EXPECT_EQ(!row.ssh, storage->rdGatewayWithUID(gateway->uid(), false).isNull());
        EXPECT_EQ(1u, namesIn(dataPath("servers")).size());
        EXPECT_EQ(row.ssh, !exists("sshKeys/" + sshUID));
        EXPECT_TRUE(exists("sshKeys/" + gatewayUID));

        // The other kind's removal empties both lists again.
        EXPECT_EQ(0, row.ssh ? storage->removeRDGateway(gateway->uid(), removed)
                             : storage->removeSSHServer(server->uid(), removed));
        EXPECT_EQ(0u, storage->sshServers()->count() + storage->rdGateways()->count());
        EXPECT_EQ(std::vector<std::string>{}, namesIn(dataPath("servers")));
        KSmartPtr<KArray> items;
        ASSERT_EQ(0, keychain->copyAllItemAttributes(KMutableDictionary::mutableDictionary(), items));
        EXPECT_EQ(0u, items->count());
        std::remove(directory.path("data/sshKeys/" + gatewayUID).c_str());
    }
}

TEST_F(VLServerStorageTest, CredentialsAreKeptSortedByName) {
    storage->storeCommonCredential(credential("beta"));
    storage->storeCommonCredential(credential("Alpha"));
    storage->storeCommonCredential(credential(nullptr));
    storage->storeCommonCredential(credential("alpha"));
    std::vector<std::string> order;
    KSmartPtr<KMutableArray> list = storage->commonCredentials();
    for (uint64_t i = 0; i < list->count(); ++i)
        order.push_back(text(list->objectOfClassAtIndex<VLCommonCredential>(i)->name()));
    EXPECT_EQ((std::vector<std::string>{"(null)", "Alpha", "alpha", "beta"}), order);

    KSmartPtr<KMutableArray> entries;
    KSmartPtr<VLServerStorage> second = reopen(entries);
    std::vector<std::string> reread;
    list = second->commonCredentials();
    for (uint64_t i = 0; i < list->count(); ++i)
        reread.push_back(text(list->objectOfClassAtIndex<VLCommonCredential>(i)->name()));
    EXPECT_EQ(order, reread);
}

TEST_F(VLServerStorageTest, StoringAnItemAgainReplacesItInItsList) {
    KSmartPtr<SSHServerSettings> server = sshServer("jump.lan");
    ASSERT_EQ(0, storage->storeSSHServer(server));
    KSmartPtr<SSHServerSettings> changed = storage->sshServerWithUID(server->uid(), true);
    changed->setTunnelHost(str("other.lan"));
    ASSERT_EQ(0, storage->storeSSHServer(changed));
    ASSERT_EQ(1u, storage->sshServers()->count());
    EXPECT_EQ(changed.get(), storage->sshServerWithUID(server->uid(), false).get());
    KSmartPtr<KMutableArray> entries;
    EXPECT_EQ("other.lan", text(reopen(entries)->sshServerWithUID(server->uid(), false)->tunnelHost()));
}

}  // namespace
