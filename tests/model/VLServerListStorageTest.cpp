// What the server list keeps through its storage: entries and groups across a restart, removal
// with the references to removed SSH servers and credentials, the histories, thumbnails and the
// cloud computers' sub-settings files; the nearby scanner that the start makes.
#include "ServerListFixture.h"

#include "application/KAppSettings.h"
#include "core/KData.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLCommonSettings.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLNetScannerLocal.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLStorageImportStats.h"

#include <sys/stat.h>

namespace {

class VLServerListStorageTest : public ServerListFixture {
protected:
    // The path is taken below the data folder of the fixture. stat() succeeds for a folder as for
    // a file, and any failure of it counts as missing.
    bool exists(const std::string& relative) const {
        struct stat info;
        return stat(dir.path("data/" + relative).c_str(), &info) == 0;
    }
    KSmartPtr<VLNetScannerStored> group(const char* uid, const char* name) {
        return VLNetScannerStored::create(str(uid), str(name), list);
    }
};

// open() starts a new list on the same folder, so whatever is checked after it was read from
// files. The UID is kept as a string because the entry object belongs to the list before the
// restart.
TEST_F(VLServerListStorageTest, EntriesAndGroupsSurviveARestart) {
    EXPECT_EQ("__allServers__", text(list->allServersScanner()->uid()));
    list->addScanners(arr({group("G1", "Work"), group("G2", "Home")}));
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1", 5901, {"G1"});
    KSmartPtr<KString> uid = office->serverUid();
    EXPECT_TRUE(exists("servers/" + text(uid) + ".vlserver"));

    open();
    ASSERT_EQ(3u, list->scanners()->count());
    EXPECT_EQ("__allServers__", text(list->allServersScanner()->uid()));
    EXPECT_EQ((std::vector<std::string>{"G1", "G2"}),
              (std::vector<std::string>{text(list->groupUIDs()->stringAtIndex(0)),
                                        text(list->groupUIDs()->stringAtIndex(1))}));
    KSmartPtr<VLCommonSettings> loaded = list->storedServerWithUID(uid);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ("Office", text(loaded->name()));
    EXPECT_EQ(5901, kQueryClass<RFBServerSettings>(loaded)->port());
    EXPECT_EQ("Work", text(list->groupNameWithUID(str("G1"))));
    // The all-servers scanner is no group with a name. The list of names leaves it out, and the
    // unknown G9 too, instead of putting an empty place there.
    EXPECT_TRUE(list->groupNameWithUID(str("__allServers__")).isNull());
    EXPECT_EQ("[\"Home\"]", show(list->groupNamesWithUIDs(arr({str("__allServers__"), str("G2"), str("G9")}))));
    EXPECT_TRUE(list->groupHasServers(str("G1")));
    EXPECT_FALSE(list->groupHasServers(str("G2")));
    // For the all-servers UID the list hands out its own array, not a copy, so a change to the
    // result changes the list; a real group gets just the entries that carry it.
    EXPECT_EQ(list->storedServers().get(), list->storedServersInGroup(str("__allServers__")).get());
    EXPECT_EQ(1u, list->storedServersInGroup(str("G1"))->count());
    // Starting again loads nothing twice.
    list->start();
    EXPECT_EQ(1u, list->storedServers()->count());
    EXPECT_EQ(3u, list->scanners()->count());
}

// The two lookups do not stand in for each other: Work is no UID and G1 is no name. Group names
// are compared with case, so home does not find Home, unlike the names of entries.
TEST_F(VLServerListStorageTest, GroupsAreFoundByUIDOrByNameExactly) {
    list->addScanners(arr({group("G1", "Work"), group("G2", "Home")}));
    struct Row {
        const char* uid;
        const char* name;
        const char* found;  // the group's uid; null: none
    };
    const Row rows[] = {
        {"G1", nullptr, "G1"},   {"G2", nullptr, "G2"},   {"G9", nullptr, nullptr},   {"Work", nullptr, nullptr},
        {nullptr, "Work", "G1"}, {nullptr, "Home", "G2"}, {nullptr, "home", nullptr}, {nullptr, "G1", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.uid ? row.uid : "-") + "/" + (row.name ? row.name : "-"));
        KSmartPtr<VLNetScanner> scanner =
            row.uid ? list->groupScannerWithUID(str(row.uid)) : list->groupScannerWithName(str(row.name));
        EXPECT_EQ(row.found ? row.found : "(none)", scanner ? text(scanner->uid()) : "(none)");
    }
    EXPECT_TRUE(list->groupScannerWithUID(nullptr).isNull());
    EXPECT_TRUE(list->groupScannerWithName(nullptr).isNull());
}

// Work and Work 1 are taken, so the next free number gives Work 2. With G1 as the group being
// named, Work is its own name and stays.
TEST_F(VLServerListStorageTest, GroupNamesAreMadeUnique) {
    list->addScanners(arr({group("G1", "Work"), group("G2", "Work 1")}));
    EXPECT_EQ("Work 2", text(list->uniqueGroupName(str("Work"), nullptr)));
    EXPECT_EQ("Work", text(list->uniqueGroupName(str("Work"), str("G1"))));
    EXPECT_EQ("Play", text(list->uniqueGroupName(str("Play"), nullptr)));
}

TEST_F(VLServerListStorageTest, RemovingAGroupRewritesTheEntriesThatCarryIt) {
    list->addScanners(arr({group("G1", "Work"), group("G2", "Home"), group("G3", "Lab")}));
    std::vector<KSmartPtr<KString>> uids;
    uids.push_back(save("connectionTypeVNC", "A", "10.0.0.1", 0, {"G1", "G2"})->serverUid());
    uids.push_back(save("connectionTypeRDP", "B", "10.0.0.2", 0, {"G1"})->serverUid());
    uids.push_back(save("connectionTypeVLP", "C", "10.0.0.3", 0, {"G1", "G3"})->serverUid());
    save("connectionTypeVNC", "D", "10.0.0.4", 0, {"G2"});

    recorder->lines.clear();
    // A different object with another name is passed: the group to remove is found by its UID.
    list->removeScanner(group("G1", "whatever"));
    EXPECT_TRUE(list->groupScannerWithUID(str("G1")).isNull());
    std::vector<std::string> told = recorder->with("servers ");
    // G2 and G3 are told as the other groups of A and C; G1 no longer exists and is not told.
    std::sort(told.begin(), told.end());
    // The nearby computers are matched with the rewritten entries again.
    EXPECT_EQ(
        (std::vector<std::string>{"servers G2", "servers G3", "servers __allServers__", "servers __unifiedScanner__"}),
        told);
    // The scanner list is announced first, before any group is told of its changed entries.
    EXPECT_EQ("scanners", recorder->lines.front());

    // After the restart the entries come from their files, which shows that the group was taken
    // out there as well as in memory.
    open();
    EXPECT_EQ(3u, list->scanners()->count());
    for (const KSmartPtr<KString>& uid : uids) {
        KSmartPtr<KArray> categories = list->storedServerWithUID(uid)->categories();
        EXPECT_FALSE(categories->containsObject(str("G1"))) << text(uid);
    }
    EXPECT_EQ("[\"G2\"]", show(list->storedServerWithUID(uids[0])->categories()));
}

TEST_F(VLServerListStorageTest, SettingAnEntrysGroupsWritesItAndTellsOldAndNewGroups) {
    list->addScanners(arr({group("G1", "Work"), group("G2", "Home")}));
    KSmartPtr<KString> uid = save("connectionTypeVNC", "A", "10.0.0.1", 0, {"G1"})->serverUid();
    recorder->lines.clear();
    // The new array replaces the groups, it does not add to them: G1 is gone and G2 is in. G1 has
    // to be told as well, or it would go on showing the entry.
    list->setServerGroups(arr({str("G2")}), uid, true);
    std::vector<std::string> told = recorder->lines;
    std::sort(told.begin(), told.end());
    EXPECT_EQ((std::vector<std::string>{"servers G1", "servers G2", "servers __allServers__"}), told);
    open();
    EXPECT_EQ("[\"G2\"]", show(list->storedServerWithUID(uid)->categories()));
    recorder->lines.clear();
    list->setServerGroups(arr({str("G1")}), str("nobody"), true);
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(VLServerListStorageTest, RemovedEntriesLeaveTheListTheirFilesAndTheResolvedHistory) {
    KSmartPtr<KString> office = save("connectionTypeVNC", "Office", "10.0.0.1")->serverUid();
    KSmartPtr<KString> desk = save("connectionTypeRDP", "Desk", "10.0.0.2")->serverUid();
    // The second visit to office moves it to the front and does not add it twice, so three calls
    // leave two UIDs, office and then desk.
    list->addToHistory(office);
    list->addToHistory(desk);
    list->addToHistory(office);
    EXPECT_EQ("[" + show(office) + "," + show(desk) + "]", show(list->recentServers()));
    EXPECT_TRUE(recorder->with("history").empty());

    // Removal takes the entry and its file but leaves the stored history alone. recentServers()
    // gives only what still resolves, which is why the two histories differ by office from here
    // on.
    list->removeServerWithUID(office);
    EXPECT_TRUE(list->storedServerWithUID(office).isNull());
    EXPECT_FALSE(exists("servers/" + text(office) + ".vlserver"));
    EXPECT_TRUE(exists("servers/" + text(desk) + ".vlserver"));
    // The history keeps the UID; the resolved history leaves it out, and its observers hear once.
    EXPECT_EQ("[" + show(office) + "," + show(desk) + "]", show(list->storage()->history()));
    EXPECT_EQ("[" + show(desk) + "]", show(list->recentServers()));
    EXPECT_EQ((std::vector<std::string>{"history [" + text(desk) + "]"}), recorder->with("history"));

    // Clearing leaves nothing stale, so nobody is told.
    recorder->lines.clear();
    list->clearHistory();
    EXPECT_EQ("[]", show(list->recentServers()));
    EXPECT_TRUE(recorder->with("history").empty());
}

// A string is recorded when it is a UID of the list or a connection string that leads somewhere. A
// VUNE string is taken even for the unknown machine m-99, a VNC string only for a cloud computer
// that is present, and m-17 vnc fails on its lower-case word.
TEST_F(VLServerListStorageTest, RecordsOnlyHistoryStringsThatResolve) {
    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeVNC", 5900}})}));
    struct Row {
        const char* string;
        bool recorded;
    };
    const Row rows[] = {
        {"m-99 VUNE", true}, {"m-17 VNC", true}, {"m-99 VNC", false}, {"no-such-uid", false}, {"m-17 vnc", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.string);
        list->addToHistory(str(row.string));
        // Read from the storage and not through recentServers(), which would leave out what does
        // not resolve and so hide a wrong record.
        KSmartPtr<KMutableArray> history = list->storage()->history();
        EXPECT_EQ(row.recorded, history->containsObject(str(row.string)));
    }
    EXPECT_EQ("[\"m-17 VNC\",\"m-99 VUNE\"]", show(list->recentServers()));
}

TEST_F(VLServerListStorageTest, QuickConnectHistoryIsNewestFirstBoundedAndUnique) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    ASSERT_FALSE(settings.isNull());
    // The settings now work on a file in the test's own folder. A file that does not exist yet is
    // accepted here; only results below KResultNotFound fail the test.
    ASSERT_GE(settings->loadFromFile(dir.kpath("settings.plist")), KResultNotFound);
    settings->setObjectForKey(str("not an array"), str("qcHistory"));
    EXPECT_EQ("[]", show(list->quickConnectHistory()));
    settings->removeObjectForKey(str("qcHistory"));
    EXPECT_EQ("[]", show(list->quickConnectHistory()));
    list->addToQuickConnectHistory(str("m-1"));
    EXPECT_EQ("[\"m-1\"]", show(list->quickConnectHistory()));
    // With m-1 already in, this makes eleven. The history holds ten, so the oldest, m-1, drops out
    // and the order runs from m-11 to m-2.
    for (int i = 2; i <= 11; ++i)
        list->addToQuickConnectHistory(KString::stringWithUTF8Format("m-%d", i));
    KSmartPtr<KMutableArray> history = list->quickConnectHistory();
    ASSERT_EQ(10u, history->count());
    EXPECT_EQ("m-11", text(history->stringAtIndex(0)));
    EXPECT_EQ("m-2", text(history->stringAtIndex(9)));
    // The third moves to the front, once.
    list->addToQuickConnectHistory(str("m-9"));
    history = list->quickConnectHistory();
    EXPECT_EQ(10u, history->count());
    EXPECT_EQ("[\"m-9\",\"m-11\",\"m-10\",\"m-8\",\"m-7\",\"m-6\",\"m-5\",\"m-4\",\"m-3\",\"m-2\"]", show(history));
    EXPECT_EQ(12u, recorder->with("quickConnect").size());
    // The history lives in the default settings and not in the list, so it is taken out for the
    // tests that follow.
    settings->removeObjectForKey(str("qcHistory"));
}

TEST_F(VLServerListStorageTest, ThumbnailsBelongToTheEntryOrItsCloudComputer) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1");
    KSmartPtr<KData> png = KData::dataWithBytes("\x89PNG", 4);
    list->saveThumbnail(png, office);
    EXPECT_TRUE(exists("screenshots/thumb_" + text(office->serverUid()) + ".png"));
    EXPECT_FALSE(list->thumbnailPathForUID(office->serverUid()).isNull());
    EXPECT_TRUE(list->thumbnailPathForUID(str("nobody")).isNull());

    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeRDP", 3389}})}));
    KSmartPtr<RFBServerSettings> rdp = list->findCloudSettingsForAddress(str("m-17 RDP"), nullptr);
    ASSERT_FALSE(rdp.isNull());
    // The settings have the UID m-17 RDP, but the file gets the UID of the cloud computer,
    // uidm-17, so the picture belongs to the machine and not to one connection.
    list->saveThumbnail(png, rdp);
    EXPECT_TRUE(exists("screenshots/thumb_uidm-17.png"));
    // Once the cloud computer is gone, nothing is written.
    list->cloudMachineListReceived(false, KMutableArray::array());
    // subsettingsForServer() makes settings even for m-18, a machine the list does not know. With
    // no cloud computer to own the picture, neither the connection's UID nor the machine's may be
    // used as a file name.
    list->saveThumbnail(
        png, list->subsettingsForServer(str("m-18"), kNew<VLServerInfoConnection>(str("connectionTypeVNC"), 5900)));
    EXPECT_FALSE(exists("screenshots/thumb_m-18 VNC.png"));
    EXPECT_FALSE(exists("screenshots/thumb_uidm-18.png"));
}

TEST_F(VLServerListStorageTest, SubsettingsAreWrittenReadBackAndRemoved) {
    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeVNC", 5901}}, {"G1"})}));
    KSmartPtr<RFBServerSettings> vnc = list->findCloudSettingsForAddress(str("m-17 VNC 5901"), nullptr);
    ASSERT_FALSE(vnc.isNull());
    EXPECT_EQ("m-17 VNC 5901", text(vnc->serverUid()));
    // The edit goes to a copy, as the found object is the cached one that others receive too.
    KSmartPtr<RFBServerSettings> edited(kQueryClass<RFBServerSettings>(vnc->copy().get()));
    edited->setValueForKey(str("shared notes"), str("notes"));
    // The result names the groups that are affected: G1, which the cloud computer carries, and the
    // all-servers one.
    KSmartPtr<KMutableSet> changed = list->saveServerSettings(edited);
    EXPECT_EQ((std::vector<std::string>{"G1", "__allServers__"}), sorted(changed));
    EXPECT_TRUE(exists("servers/m-17 VNC 5901.vlsubsettings"));

    // The cache was dropped: the next request reads the file.
    KSmartPtr<RFBServerSettings> again = list->findCloudSettingsForAddress(str("m-17 VNC 5901"), nullptr);
    ASSERT_FALSE(again.isNull());
    // vnc is still held, so a new object cannot have the same address by chance.
    EXPECT_NE(vnc.get(), again.get());
    EXPECT_EQ("shared notes", text(again->stringForKey(str("notes"))));
    EXPECT_EQ(5901, again->port());

    // Removing deletes the file and also drops the cached settings; otherwise the next request
    // would still return the notes.
    list->removeSubsettings(str("m-17 VNC 5901"));
    EXPECT_FALSE(exists("servers/m-17 VNC 5901.vlsubsettings"));
    KSmartPtr<RFBServerSettings> fresh = list->findCloudSettingsForAddress(str("m-17 VNC 5901"), nullptr);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(fresh->stringForKey(str("notes")).isNull());
    // A string that does not parse changes nothing.
    list->removeSubsettings(str("m-17"));
    list->forgetSubsettings(nullptr);
}

TEST_F(VLServerListStorageTest, RemovingACloudComputerKeepsItAndDeletesItsSubsettings) {
    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeVNC", 5900}})}));
    KSmartPtr<RFBServerSettings> vnc = list->findCloudSettingsForAddress(str("m-17 VNC"), nullptr);
    // The settings are written first so that there is a file to delete. A cloud computer's entry
    // belongs to the cloud list, so removal clears what was stored for it and leaves the entry in
    // place.
    list->saveServerSettings(vnc);
    ASSERT_TRUE(exists("servers/m-17 VNC.vlsubsettings"));
    list->removeServerWithUID(str("uidm-17"));
    EXPECT_FALSE(list->storedServerWithUID(str("uidm-17")).isNull());
    EXPECT_FALSE(exists("servers/m-17 VNC.vlsubsettings"));
}

TEST_F(VLServerListStorageTest, RemovingAnSSHServerClearsTheEntriesThatUseIt) {
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(keychain);
    tunnel->setUid(str("T1"));
    tunnel->setValueForKey(str("gate.lan"), str("ssh.tunnelHost"));
    ASSERT_GE(list->storage()->storeSSHServer(tunnel), 0);
    KSmartPtr<RFBServerSettings> user = save("connectionTypeVNC", "A", "10.0.0.1");
    KSmartPtr<RFBServerSettings> copy(kQueryClass<RFBServerSettings>(user->copy().get()));
    // The entry was saved once to get its UID; the copy has the same UID, so saving it replaces
    // the entry, now with the reference. B is saved without one and must not be counted.
    copy->setValueForKey(str("T1"), str("ssh.tunnelUID"));
    list->saveServerSettings(copy);
    save("connectionTypeVNC", "B", "10.0.0.2");
    ASSERT_EQ(1u, list->serversUsingSSHServer(str("T1"))->count());

    // An unknown server: the negative result, and every entry keeps its reference.
    recorder->lines.clear();
    EXPECT_LT(list->removeSSHServer(str("T9"), true), 0);
    EXPECT_EQ(1u, list->serversUsingSSHServer(str("T1"))->count());
    EXPECT_TRUE(recorder->lines.empty());

    EXPECT_EQ(0, list->removeSSHServer(str("T1"), true));
    EXPECT_EQ(0u, list->serversUsingSSHServer(str("T1"))->count());
    EXPECT_TRUE(list->storage()->sshServerWithUID(str("T1"), false).isNull());
    EXPECT_EQ(1u, recorder->with("sshServers").size());
    // The reference is checked in memory above and after a restart here, which shows that the
    // entry's file was written again.
    open();
    EXPECT_TRUE(list->storedServerWithUID(user->serverUid())->stringForKey(str("ssh.tunnelUID")).isNull());
}

TEST_F(VLServerListStorageTest, RemovingACredentialRewritesACloudConnectionsSubsettings) {
    KSmartPtr<VLCommonCredential> credential = kNew<VLCommonCredential>(keychain);
    credential->setUid(str("C1"));
    credential->setValueForKey(str("Admin"), str("name"));
    ASSERT_GE(list->storage()->storeCommonCredential(credential), 0);
    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeVNC", 5900}})}));
    // The credential gets two users that are stored differently: this connection of a cloud
    // computer in a sub-settings file, and an ordinary entry in its own file. Removal has to reach
    // both.
    KSmartPtr<RFBServerSettings> vnc = list->findCloudSettingsForAddress(str("m-17 VNC"), nullptr);
    KSmartPtr<RFBServerSettings> copy(kQueryClass<RFBServerSettings>(vnc->copy().get()));
    copy->setValueForKey(str("C1"), str("commonCredentialUID"));
    list->saveServerSettings(copy);
    KSmartPtr<RFBServerSettings> ordinary = save("connectionTypeRDP", "A", "10.0.0.1");
    KSmartPtr<RFBServerSettings> user(kQueryClass<RFBServerSettings>(ordinary->copy().get()));
    user->setValueForKey(str("C1"), str("commonCredentialUID"));
    list->saveServerSettings(user);
    KSmartPtr<KMutableArray> users = list->serversUsingCommonCredential(str("C1"));
    ASSERT_EQ(2u, users->count());

    EXPECT_EQ(0, list->removeCommonCredential(str("C1"), true));
    EXPECT_EQ(1u, recorder->with("credentials").size());
    EXPECT_EQ(0u, list->serversUsingCommonCredential(str("C1"))->count());
    // The sub-settings file was written again without the reference.
    list->forgetSubsettings(str("m-17 VNC"));
    EXPECT_TRUE(
        list->findCloudSettingsForAddress(str("m-17 VNC"), nullptr)->stringForKey(str("commonCredentialUID")).isNull());
}

TEST_F(VLServerListStorageTest, StorageErrorsReachTheObservers) {
    list->storageDidFail(list->storage(), -1, str("Authentication error"));
    EXPECT_EQ((std::vector<std::string>{"storageError -1 Authentication error"}), recorder->lines);
}

TEST_F(VLServerListStorageTest, BeforeStartThereAreNoScanners) {
    // Made but not started. Single scanners are null then, while allScanners() gives an empty
    // array, so callers can count it without a check. addScanners() with null and stop() have to
    // cope with this state.
    KSmartPtr<VLServerList> fresh = kNew<VLServerList>(keychain);
    EXPECT_TRUE(fresh->scanners().isNull());
    EXPECT_TRUE(fresh->nearbyScanner().isNull());
    EXPECT_TRUE(fresh->cloudScanner().isNull());
    EXPECT_TRUE(fresh->allServersScanner().isNull());
    EXPECT_EQ(0u, fresh->allScanners()->count());
    fresh->addScanners(nullptr);
    fresh->stop();
}

// A stopped list keeps no nearby scanner, invalidated, for whoever asks it afterwards (the HTTP
// interface, a later test of the same process): it has none until it starts again.
TEST_F(VLServerListStorageTest, AStoppedListHasNoNearbyScanner) {
    ASSERT_TRUE(list->nearbyScanner());
    list->stop();
    EXPECT_TRUE(list->nearbyScanner().isNull());
    KSmartPtr<KMutableArray> all = list->allScanners();
    for (uint64_t i = 0; i < all->count(); ++i)
        EXPECT_NE(1, kQueryClass<VLNetScanner>(all->objectPointerAtIndex(i))->group()) << "a nearby scanner is left";
}

// The start makes the nearby scanner beside the groups, tied to the list but idle: it scans only
// once the dispatcher asks (after the main window exists).
TEST_F(VLServerListStorageTest, StartMakesTheNearbyScannerIdle) {
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    ASSERT_TRUE(nearby);
    EXPECT_TRUE(kQueryClass<VLNetScannerLocal>(nearby.get()));
    EXPECT_EQ("kNetScannerTypeUnified", text(nearby->scannerType()));
    EXPECT_EQ(1, nearby->group());
    EXPECT_EQ("__unifiedScanner__", text(nearby->uid()));
    EXPECT_EQ("Nearby Computers", text(nearby->title()));
    EXPECT_EQ(list.get(), nearby->serverList());
    EXPECT_FALSE(nearby->isScanning());
    EXPECT_TRUE(nearby->frameworkScanner().isNull());

    // Not one of the groups: last of all scanners, found by its UID, never in the group file.
    KSmartPtr<KArray> groups = list->scanners();
    for (uint64_t i = 0; groups && i < groups->count(); ++i)
        EXPECT_NE(nearby.get(), groups->objectPointerAtIndex(i));
    KSmartPtr<KMutableArray> all = list->allScanners();
    ASSERT_GT(all->count(), 0u);
    EXPECT_EQ(nearby.get(), all->objectPointerAtIndex(all->count() - 1));
    EXPECT_EQ(nearby.get(), list->scannerWithUID(str("__unifiedScanner__")).get());
    // Adding a group and starting again shows that the nearby scanner is not read back as a group:
    // the two scanners are the all-servers one and G1.
    list->addScanners(arr({group("G1", "Work")}));
    open();
    EXPECT_EQ(2u, list->scanners()->count());
    ASSERT_TRUE(list->nearbyScanner());

    // The list hears what it finds: the found computer is matched, told and looked up by its UID.
    nearby = list->nearbyScanner();
    KSmartPtr<VLServerInfo> found17 = found("m-17", "connectionTypeVNC", 5900);
    recorder->lines.clear();
    // The test reports a computer by hand instead of scanning. The temporary array lives until the
    // end of the statement, so its raw pointer is valid during the call.
    nearby->serversObservers.notifyAll(nearby.get(), arr({found17}).get());
    // A nearby scanner's computers also teach the connection options their addresses.
    EXPECT_EQ((std::vector<std::string>{"servers __unifiedScanner__", "options"}), recorder->lines);
    ASSERT_EQ(1u, nearby->foundServers()->count());
    // foundServers() holds the computers as found, servers() the settings made from them; the UID
    // lookup must return that same settings object.
    KSmartPtr<KArray> shown = nearby->servers();
    ASSERT_TRUE(shown && shown->count() == 1u);
    KSmartPtr<KString> uid = kQueryClass<VLCommonSettings>(shown->objectPointerAtIndex(0))->serverUid();
    ASSERT_TRUE(uid);
    EXPECT_EQ(shown->objectPointerAtIndex(0), list->nearbyServerWithUID(uid).get());
}

// Every group record of the source that names no group of the list is counted, also one of
// another scanner kind, which has no group UID; only the stored groups join the list.
TEST_F(VLServerListStorageTest, ImportCountsEveryNewGroupRecordAndAttachesOnlyStoredGroups) {
    KSmartPtr<VLServerStorage> source = kNew<VLServerStorage>();
    // A second storage in its own folder is the source of the import, so its groups are not known
    // to the list.
    source->openWithNames(dir.kpath("other"), VLServerStorageNames::defaultNames(), keychain, nullptr);
    source->setSyncMethod(VLServerStorage::syncMethodLocal, false);
    // Builds one group record from pairs of key and value. setObjectForKey() takes the object
    // before the key, hence second before first.
    auto record = [](std::vector<std::pair<const char*, const char*>> values) {
        KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::mutableDictionary();
        for (const auto& value : values)
            dictionary->setObjectForKey(str(value.second), str(value.first));
        return KSmartPtr<KObject>(dictionary.get());
    };
    ASSERT_GE(source->writeCategories(arr({record({{"kNetScannerType", "kNetScannerTypeStored"},
                                                   {"kNetScannerStoredCategoryUID", "G7"},
                                                   {"kNetScannerStoredCategoryName", "Lab"}}),
                                           record({{"kNetScannerType", "kNetScannerTypeBonjour"}})})),
              0);

    KSmartPtr<VLStorageImportStats> stats;
    EXPECT_EQ(0, list->importStorage(source, &stats));
    ASSERT_TRUE(stats);
    EXPECT_EQ(2, stats->groups);
    // The all-servers scanner and G7; the Bonjour record was counted above but added nothing.
    ASSERT_EQ(2u, list->scanners()->count());
    EXPECT_EQ("Lab", text(list->groupNameWithUID(str("G7"))));
    EXPECT_EQ((std::vector<std::string>{"scanners"}), recorder->with("scanners"));
    source->stop();
}

TEST_F(VLServerListStorageTest, AddingNoScannersTellsOnceAndSavesNothing) {
    recorder->lines.clear();
    list->addScanners(nullptr);
    // Null still counts as a change of the scanners for the observers, but there is no group to
    // store, so the file is not made.
    EXPECT_EQ((std::vector<std::string>{"scanners"}), recorder->lines);
    EXPECT_FALSE(exists("deviceSettings/categories.plist"));
}

}  // namespace
