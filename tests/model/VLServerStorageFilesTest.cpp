#include "serverlist/VLServerStorage.h"

#include "KKeychainCloud.h"
#include "VLServerStorageTestSupport.h"
#include "application/KFileStorage.h"
#include "entries/VLServerInfoConnection.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using VLServerStorageFilesTest = StorageFixture;

KSmartPtr<VLServerInfoConnection> connection(const char* type, int64_t port) {
    return kNew<VLServerInfoConnection>(str(type), port);
}

TEST(VLServerStorageNamesTest, ConnectionStringNames) {
    struct Case {
        const char* type;
        int64_t port;
        const char* name;
    };
    const Case cases[] = {
        {"connectionTypeVNC", 5900, "m-17 VNC"},      {"connectionTypeVNC", 5901, "m-17 VNC 5901"},
        {"connectionTypeVNC", 3389, "m-17 VNC 3389"}, {"connectionTypeRDP", 3389, "m-17 RDP"},
        {"connectionTypeRDP", 3390, "m-17 RDP 3390"}, {"connectionTypeVLP", 7000, "m-17 VUNE"},
        {"connectionTypeSSH", 2222, "m-17 SSH"},      {"connectionTypeOther", 1, "m-17 "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.name,
                  text(VLServerStorage::subsettingsNameForConnection(str("m-17"), connection(row.type, row.port))));
        EXPECT_EQ(std::string(row.name) + ".vlsubsettings",
                  text(VLServerStorage::subsettingsFileName(str("m-17"), connection(row.type, row.port))));
    }
}

TEST(VLServerStorageNamesTest, FileKinds) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.tar.vlserver", "vlserver"},
        {"noextension", ""},
        {"a/b.c/file", ""},
        {"dir/x.commoncred", "commoncred"},
        {"m-17 VNC.vlsubsettings", "vlsubsettings"},
        {"trailing.", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.second, text(VLServerStorage::fileKind(str(row.first)))) << row.first;
    EXPECT_EQ("", text(VLServerStorage::fileKind(nullptr)));
}

TEST(VLServerStorageNamesTest, FolderRefusesNamesThatLeaveIt) {
    for (const char* name : {"", ".", "..", "../x", "a/b", "/etc/passwd"})
        EXPECT_FALSE(VLServerStorageFolder::isSafeFileName(str(name))) << name;
    EXPECT_FALSE(VLServerStorageFolder::isSafeFileName(nullptr));
    for (const char* name : {"a.vlserver", "Office PC 1A2B.vlserver", "..hidden", "%2e"})
        EXPECT_TRUE(VLServerStorageFolder::isSafeFileName(str(name))) << name;
}

TEST_F(VLServerStorageFilesTest, ACloudIDPutsEverythingInItsSubfolder) {
    KSmartPtr<VLServerStorageNames> names = VLServerStorageNames::defaultNames()->namesWithCloudID(str("c1"));
    EXPECT_EQ("c1", text(names->cloudID()));
    KSmartPtr<VLServerStorage> cloud = open(names);
    EXPECT_EQ(dataPath("c1/history.plist"), text(cloud->historyPath()));
    EXPECT_EQ(dataPath("c1/servers"), text(cloud->serversPath()));
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    KSmartPtr<RFBServerSettings> entry = vncEntry("A", "a.lan");
    ASSERT_NE(nullptr, cloud->saveServer(entries, entry));
    cloud->addHistoryEntry(str("m-1 VNC"));
    EXPECT_TRUE(exists("c1/servers/" + text(entry->serverUid()) + ".vlserver"));
    EXPECT_TRUE(exists("c1/deviceSettings/" + text(entry->serverUid()) + ".vlserver"));
    EXPECT_TRUE(exists("c1/history.plist"));
    EXPECT_EQ(std::vector<std::string>{}, namesIn(dataPath("servers")));
}

TEST_F(VLServerStorageFilesTest, ACloudIDNamesOneSubfolderOfTheDataFolder) {
    const struct {
        const char* cloudID;
        const char* folder;
    } cases[] = {{"u-17_A", "u-17_A"}, {"..", "%2e%2e"},  {".", "%2e"}, {"../elsewhere", "..%2felsewhere"},
                 {"a/b", "a%2fb"},     {"/tmp", "%2ftmp"}};
    for (const auto& c : cases) {
        KSmartPtr<VLServerStorage> cloud = open(VLServerStorageNames::defaultNames()->namesWithCloudID(str(c.cloudID)));
        EXPECT_EQ(dataPath(std::string(c.folder) + "/history.plist"), text(cloud->historyPath())) << c.cloudID;
        EXPECT_EQ(dataPath(std::string(c.folder) + "/servers"), text(cloud->serversPath())) << c.cloudID;
        cloud->addHistoryEntry(str("m-1 VNC"));
        EXPECT_TRUE(exists(std::string(c.folder) + "/history.plist")) << c.cloudID;
    }
    // Nothing was written beside the data folder or into the local storage's own files.
    EXPECT_FALSE(exists("history.plist"));
    struct stat info {};
    EXPECT_NE(0, ::lstat(directory.path("elsewhere").c_str(), &info));
    EXPECT_NE(0, ::lstat(directory.path("history.plist").c_str(), &info));
}

TEST_F(VLServerStorageFilesTest, HistoryKeepsTheTenNewestWithoutDuplicates) {
    for (int i = 0; i < 11; ++i)
        storage->addHistoryEntry(KString::stringWithUTF8Format("h%d VNC", i));
    ASSERT_EQ(10u, storage->history()->count());
    EXPECT_EQ("h10 VNC", text(storage->history()->stringAtIndex(0)));
    EXPECT_EQ("h1 VNC", text(storage->history()->stringAtIndex(9)));
    storage->addHistoryEntry(str("h5 VNC"));
    ASSERT_EQ(10u, storage->history()->count());
    EXPECT_EQ("h5 VNC", text(storage->history()->stringAtIndex(0)));
    EXPECT_EQ("h10 VNC", text(storage->history()->stringAtIndex(1)));

    KSmartPtr<VLServerStorage> second = open();
    EXPECT_TRUE(KObject::objectsEqual(storage->history(), second->history()));
    second->clearHistory();
    EXPECT_EQ(0u, open()->history()->count());
}

TEST_F(VLServerStorageFilesTest, DefaultHistoryStandsInForAMissingOrBrokenFile) {
    KSmartPtr<KArray> defaults = arr({str("d1 VNC"), str("d2 RDP")});
    EXPECT_TRUE(KObject::objectsEqual(defaults, open(nullptr, defaults)->history()));
    ASSERT_TRUE(directory.write("data/history.plist", "not a list"));
    EXPECT_TRUE(KObject::objectsEqual(defaults, open(nullptr, defaults)->history()));
    // The strings of a mixed array are the history; nothing else of it is.
    KSmartPtr<KData> mixed = plist(arr({str("a VNC"), KNumber::numberWithInt(3), str("b RDP")}));
    ASSERT_TRUE(
        directory.write("data/history.plist", std::string(static_cast<const char*>(mixed->bytes()), mixed->length())));
    KSmartPtr<VLServerStorage> opened = open(nullptr, defaults);
    EXPECT_TRUE(KObject::objectsEqual(arr({str("a VNC"), str("b RDP")}), opened->history()));
}

TEST_F(VLServerStorageFilesTest, AHistoryThatCannotBeWrittenIsLoggedAndKept) {
    LogCapture capture;
    ASSERT_EQ(0, ::mkdir(dataPath("history.plist").c_str(), 0700));
    storage->addHistoryEntry(str("h VNC"));
    EXPECT_EQ(1u, storage->history()->count());
    bool warned = false;
    for (const LogLine& line : gLog)
        warned |= line.level == 1 && line.message == "failed to write connection history";
    EXPECT_TRUE(warned);
}

TEST_F(VLServerStorageFilesTest, TheHistoryReplacesALinkInItsPlaceWithoutWritingThroughIt) {
    // A link to a file of the user's and a dangling link, whose target writing through would create.
    ASSERT_TRUE(directory.write("outside", "mine"));
    for (const std::string& target : {directory.path("outside"), directory.path("created")}) {
        SCOPED_TRACE(target);
        ::unlink(dataPath("history.plist").c_str());
        ASSERT_EQ(0, ::symlink(target.c_str(), dataPath("history.plist").c_str()));
        storage->addHistoryEntry(str("h VNC"));
        struct stat info = {};
        ASSERT_EQ(0, ::lstat(dataPath("history.plist").c_str(), &info));
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ("mine", directory.read("outside"));
        EXPECT_FALSE(exists("../created"));
        EXPECT_TRUE(KObject::objectsEqual(arr({str("h VNC")}), open()->history()));
    }
}

TEST_F(VLServerStorageFilesTest, GroupsFallBackToTheOldFile) {
    EXPECT_EQ(nullptr, storage->readCategories());
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::mutableDictionary();
    record->setObjectForKey(str("kNetScannerTypeStored"), KSTR("kNetScannerType"));
    record->setObjectForKey(str("g1"), KSTR("kNetScannerStoredCategoryUID"));
    KSmartPtr<KArray> old = arr({record});
    ASSERT_TRUE(writeServersFile("__categories__.plist", plist(old)));
    EXPECT_TRUE(KObject::objectsEqual(old, storage->readCategories()));
    // An unusable new file still falls back.
    ASSERT_TRUE(directory.write("data/deviceSettings/categories.plist", "junk"));
    EXPECT_TRUE(KObject::objectsEqual(old, storage->readCategories()));

    KSmartPtr<KMutableDictionary> named(kQueryClass<KMutableDictionary>(record->mutableCopy().get()));
    named->setObjectForKey(str("Work"), KSTR("kNetScannerStoredCategoryName"));
    KSmartPtr<KArray> current = arr({named});
    EXPECT_EQ(0, storage->writeCategories(current));
    EXPECT_TRUE(KObject::objectsEqual(current, open()->readCategories()));
}

TEST_F(VLServerStorageFilesTest, PropertiesKeepTheirOtherKeys) {
    EXPECT_EQ(0u, storage->readProperties()->count());
    EXPECT_EQ(nullptr, storage->lastGroupUpdate());
    KSmartPtr<KMutableDictionary> properties = KMutableDictionary::dictionaryWithObjectForKey(str("v"), KSTR("other"));
    EXPECT_EQ(0, storage->writeProperties(properties));
    EXPECT_EQ(0, storage->setLastGroupUpdate(1700000000123LL));
    KSmartPtr<VLServerStorage> second = open();
    ASSERT_NE(nullptr, second->lastGroupUpdate());
    EXPECT_EQ(1700000000123LL, second->lastGroupUpdate()->longLongValue());
    EXPECT_EQ("v", text(second->readProperties()->stringForKey(KSTR("other"))));
    EXPECT_EQ(KResultFail, storage->writeProperties(nullptr));
    ASSERT_TRUE(directory.write("data/deviceSettings/properties.plist", "junk"));
    EXPECT_EQ(0u, storage->readProperties()->count());
}

TEST_F(VLServerStorageFilesTest, SubsettingsAreReadFromBothParts) {
    KSmartPtr<VLServerInfoConnection> vnc = connection("connectionTypeVNC", 5901);
    EXPECT_FALSE(storage->hasSubsettingsFiles());
    EXPECT_EQ(nullptr, storage->loadSubsettings(str("m-17"), vnc));

    KSmartPtr<RFBServerSettings> sub = vncEntry("Sub", "m-17");
    sub->setValueForKey(KNumber::trueNumber(), KSTR("hideLocalCursor"));
    const std::string name = "m-17 VNC 5901.vlsubsettings";
    // The device part alone is no sub-settings.
    KSmartPtr<KData> device = sub->deviceData();
    ASSERT_TRUE(directory.write("data/deviceSettings/" + name,
                                std::string(static_cast<const char*>(device->bytes()), device->length())));
    EXPECT_TRUE(storage->hasDeviceSubsettings(str("m-17"), vnc));
    EXPECT_TRUE(storage->hasSubsettingsFiles());
    EXPECT_EQ(nullptr, storage->loadSubsettings(str("m-17"), vnc));

    ASSERT_TRUE(writeServersFile(name, sub->persistentData()));
    KSmartPtr<KData> shared;
    KSmartPtr<KData> devicePart;
    EXPECT_TRUE(storage->readSubsettingsFile(str("m-17"), vnc, shared, devicePart));
    EXPECT_NE(nullptr, devicePart);
    KSmartPtr<RFBServerSettings> loaded = storage->loadSubsettings(str("m-17"), vnc);
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->boolForKey(KSTR("settings.isSubsetting")));
    EXPECT_EQ("m-17 VNC 5901", text(loaded->serverUid()));
    EXPECT_EQ("Sub", text(loaded->stringForKey(KSTR("name"))));
    EXPECT_TRUE(loaded->boolForKey(KSTR("hideLocalCursor")));
    EXPECT_EQ(storage->cloudKeychain(), loaded->keychain().get());
    EXPECT_FALSE(storage->hasDeviceSubsettings(str("m-17"), connection("connectionTypeVNC", 5900)));
}

TEST_F(VLServerStorageFilesTest, TheServersFolderNeitherFollowsLinksNorLeavesItself) {
    ASSERT_TRUE(directory.write("outside", "secret"));
    ASSERT_EQ(0, ::symlink(directory.path("outside").c_str(), dataPath("servers/link.vlserver").c_str()));
    VLServerStorageFolder* folder = storage->serversStore();
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(nullptr, folder->dataForName(str("link.vlserver")));
    EXPECT_EQ(nullptr, folder->dataForName(str("../../outside")));
    EXPECT_EQ(KResultInvalidArguments, folder->setDataForName(KData::dataWithBytes("x", 1), str("../escape")));
    EXPECT_EQ(KResultInvalidArguments, folder->removeName(str("..")));
    KSmartPtr<KMutableArray> names;
    ASSERT_EQ(0, folder->contentsOfFolder(KSTR("."), names));
    EXPECT_FALSE(names->containsObject(str("link.vlserver")));
    EXPECT_EQ(0, folder->setDataForName(KData::dataWithBytes("new", 3), str("link.vlserver")));
    EXPECT_EQ("secret", directory.read("outside"));
    EXPECT_EQ("new", directory.read("data/servers/link.vlserver"));
    EXPECT_FALSE(exists("escape"));
    // A dangling link is replaced as well: writing through it would create its target.
    ASSERT_EQ(0, ::symlink(directory.path("created").c_str(), dataPath("servers/dangling.vlserver").c_str()));
    EXPECT_EQ(0, folder->setDataForName(KData::dataWithBytes("new", 3), str("dangling.vlserver")));
    EXPECT_EQ("new", directory.read("data/servers/dangling.vlserver"));
    EXPECT_FALSE(exists("../created"));
}

TEST_F(VLServerStorageFilesTest, IgnoredNamesAreNotListed) {
    ASSERT_TRUE(writeServersFile(".DS_Store", KData::dataWithBytes("x", 1)));
    ASSERT_TRUE(writeServersFile("a.vlserver", KData::dataWithBytes("x", 1)));
    KSmartPtr<KMutableArray> names;
    ASSERT_EQ(0, storage->serversStore()->contentsOfFolder(KSTR("."), names));
    EXPECT_TRUE(KObject::objectsEqual(arr({str("a.vlserver")}), names));
}

TEST_F(VLServerStorageFilesTest, TheCloudKeychainPassphraseIsReadFromTheLocalKeychain) {
    EXPECT_EQ(nullptr, storage->cloudKeychainPassphrase());
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::mutableDictionary();
    item->setObjectForKey(KSTR(kKKeychainClassGenericPassword), KSTR(kKKeychainAttrClass));
    item->setObjectForKey(str("Velmora Cloud Keychain"), KSTR(kKKeychainAttrService));
    KSmartPtr<KMutableDictionary> attributes(kQueryClass<KMutableDictionary>(item->mutableCopy().get()));
    attributes->setObjectForKey(KString::stringWithUTF8String("p\xc3\xa4ss")->dataUsingEncoding(KStringEncodingUTF8),
                                KSTR(kKKeychainAttrData));
    ASSERT_EQ(0, keychain->updateItem(item, attributes));
    EXPECT_EQ("p\xc3\xa4ss", text(storage->cloudKeychainPassphrase()));
}

TEST_F(VLServerStorageFilesTest, SwitchingTheSyncMethodKeepsTheLists) {
    LogCapture capture;
    ASSERT_EQ(0, storage->storeSSHServer(sshServer("jump.lan")));
    storage->setSyncMethod(VLServerStorage::syncMethodCloud, true);
    EXPECT_EQ(VLServerStorage::syncMethodCloud, storage->syncMethod());
    EXPECT_TRUE(storage->serversStore()->syncEnabled());
    storage->setSyncMethod(VLServerStorage::syncMethodCloud, false);
    EXPECT_FALSE(storage->serversStore()->syncEnabled());
    EXPECT_EQ(1u, storage->sshServers()->count());
    bool enabled = false;
    bool disabled = false;
    for (const LogLine& line : gLog) {
        enabled |= line.message == "enabling cloud sync 3";
        disabled |= line.message == "disabling cloud sync 3 has gs auth 0";
    }
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(disabled);
}

// Stopping ends the servers folder's synchronisation only: the storage stays in use until it goes
// (its entries keep their secrets in the cloud keychain), so the keychain keeps its pass phrase
// and stays with the folder.
TEST_F(VLServerStorageFilesTest, StoppingLeavesTheCloudKeychainWithItsPassPhrase) {
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::mutableDictionary();
    item->setObjectForKey(KSTR(kKKeychainClassGenericPassword), KSTR(kKKeychainAttrClass));
    item->setObjectForKey(str("Velmora Cloud Keychain"), KSTR(kKKeychainAttrService));
    KSmartPtr<KMutableDictionary> attributes(kQueryClass<KMutableDictionary>(item->mutableCopy().get()));
    attributes->setObjectForKey(str("correct horse")->dataUsingEncoding(KStringEncodingUTF8), KSTR(kKKeychainAttrData));
    ASSERT_EQ(0, keychain->updateItem(item, attributes));
    storage->setSyncMethod(VLServerStorage::syncMethodCloud, true);
    KKeychainCloud* cloud = storage->cloudKeychainObject();
    ASSERT_NE(nullptr, cloud);
    ASSERT_TRUE(cloud->hasPassword());

    storage->stop();
    EXPECT_FALSE(storage->serversStore()->syncEnabled());
    EXPECT_EQ(cloud, storage->cloudKeychainObject());
    EXPECT_TRUE(cloud->hasPassword());
    EXPECT_TRUE(cloud->checkPassword(str("correct horse")));
}

K_CLASS_STATICS(StorageObserver);

class StorageObserver : public KInherits<KObject, StorageObserver_statics::typeNameVal> {
public:
    void changed(VLServerStorage* storage, KString* name) { seen.push_back(text(name) + (storage ? "" : "!")); }
    void removed(VLServerStorage*, KString* name) { seen.push_back("-" + text(name)); }
    void state(VLServerStorage*, int32_t value) { seen.push_back("state " + std::to_string(value)); }
    void failed(VLServerStorage*, KResult result, KString* message) {
        seen.push_back(std::to_string(result) + " " + text(message));
    }
    std::vector<std::string> seen;
};

TEST_F(VLServerStorageFilesTest, TheFoldersReportsReachTheStoragesObservers) {
    KSmartPtr<StorageObserver> observer = kNew<StorageObserver>();
    storage->fileChangedObservers.add(kSelector(observer.get(), &StorageObserver::changed));
    storage->fileRemovedObservers.add(kSelector(observer.get(), &StorageObserver::removed));
    storage->stateChangedObservers.add(kSelector(observer.get(), &StorageObserver::state));
    storage->fileOperationObservers.add(kSelector(observer.get(), &StorageObserver::failed));
    KSmartPtr<VLServerStorageFolder> folder(storage->serversStore());
    folder->fileAddedObservers.notifyAll(folder.get(), KSTR("a.vlserver").get());
    folder->fileUpdatedObservers.notifyAll(folder.get(), KSTR("b.vlserver").get());
    folder->fileRemovedObservers.notifyAll(folder.get(), KSTR("c.vlserver").get());
    folder->stateChangedObservers.notifyAll(folder.get(), 1);
    folder->errorObservers.notifyAll(folder.get(), KResultFail, KSTR("no space").get());
    EXPECT_EQ((std::vector<std::string>{"a.vlserver", "b.vlserver", "-c.vlserver", "state 3", "-1 no space"}),
              observer->seen);

    // A replaced folder reports to nobody; an observer that leaves hears nothing more.
    storage->setSyncMethod(VLServerStorage::syncMethodLocal, false);
    observer->seen.clear();
    folder->fileAddedObservers.notifyAll(folder.get(), KSTR("old.vlserver").get());
    storage->serversStore()->fileAddedObservers.notifyAll(storage->serversStore(), KSTR("new.vlserver").get());
    EXPECT_EQ(std::vector<std::string>{"new.vlserver"}, observer->seen);
    storage->removeObserversWithTarget(observer.get());
    storage->serversStore()->fileAddedObservers.notifyAll(storage->serversStore(), KSTR("gone.vlserver").get());
    EXPECT_EQ(std::vector<std::string>{"new.vlserver"}, observer->seen);
}

}  // namespace
