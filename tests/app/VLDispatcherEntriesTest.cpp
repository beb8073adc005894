// The dispatcher's roads from the server list to a connection: connection files saved once and
// reused, entries by UID and quick connects, found computers replaced by their stored twins, the
// tray menu's recent connections and the cloud hub's requests, each with what the user sees when
// a request is refused.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "MultiViewerTestSupport.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "dispatcher/VLMultiViewerController.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// A null string reads as "(null)", so a failed comparison prints something useful and no caller
// has to check first. The price is that two null strings compare equal.
std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

KSmartPtr<KString> str(const std::string& value) { return KString::stringWithUTF8String(value.c_str()); }

// The fixture runs a started dispatcher against the shared server list, with the application's
// calls and the log recorded. The list and the logger are shared, so what a test puts into them
// has to be taken out again in TearDown.
class DispatcherEntriesTest : public DispatcherTestBase {
protected:
    // The order matters: old calls and entries are cleared and the recorder is attached before the
    // dispatcher starts, so that its start is logged too. The shared list is fetched only after
    // the start that sets it up.
    void SetUp() override {
        DispatcherTestBase::SetUp();
        appCalls().clear();
        clearServerEntries();
        m_log = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(m_log);
        // The start sets the shared server list up in the data folder below the (private) home.
        // The shared helper lives while someone holds it: the test holds it with its folders.
        m_helper = sharedHelperWithFolders();
        ASSERT_TRUE(m_helper);
        m_dispatcher->start();
        m_list = VLServerList::sharedServerList();
        ASSERT_TRUE(m_list && m_list->isStarted());
        m_list->clearHistory();
        // mkdtemp writes the unique name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/dispatcher-entries-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        m_folder = folder;
    }
    // Undoes SetUp while the pieces are still there: stored entries and history go first, through
    // the list, then the references to the list and helper, and only then the base fixture.
    void TearDown() override {
        // Entries these tests stored leave the list again.
        for (const std::string& uid : m_saved)
            m_list->removeServerWithUID(str(uid));
        m_list->clearHistory();
        m_list = nullptr;
        m_helper = nullptr;
        clearServerEntries();
        DispatcherTestBase::TearDown();
        // Dropping the shared logger also drops this test's recorder from it; the next SetUp
        // attaches a new one to a new logger. Doing it after the base's TearDown keeps the
        // recorder attached while the dispatcher is torn down.
        KLogger::release();
        std::string command = "rm -rf '" + m_folder + "'";
        (void)!system(command.c_str());
    }

    // Binary mode keeps the bytes as given, including the \r\n line ends of RDP files. The stream
    // is a temporary that closes at the end of its statement, so the file is complete when the
    // path is returned.
    std::string writeFile(const std::string& name, const std::string& body) {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << body;
        return path;
    }

    // Wraps connectionFromFile and notes the UID of what it returns, so TearDown can remove it
    // even when the test stops at a failed assertion. A refused file gives null and notes nothing.
    // With reuse true a stored entry may come back instead of a new one.
    KSmartPtr<RFBServerSettings> fromFile(const std::string& path, bool reuse) {
        KSmartPtr<RFBServerSettings> entry = m_dispatcher->connectionFromFile(str(path), reuse);
        if (entry)
            m_saved.push_back(text(entry->serverUid()));
        return entry;
    }

    // The stored entries themselves (the list's lookups by UID are the tests' own doubles).
    KSmartPtr<VLCommonSettings> storedWithUID(KString* uid) {
        // The array is held for the whole loop, and a null one skips the loop and gives null.
        KSmartPtr<KArray> stored = m_list->storedServers();
        for (uint64_t i = 0; stored && i < stored->count(); ++i) {
            VLCommonSettings* entry = kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i));
            // UIDs are compared by their text, not by pointer, so an equal string in another
            // object matches. Elements of another class come out of kQueryClass as null and are
            // passed over.
            if (entry && text(entry->serverUid()) == text(uid))
                return entry;
        }
        return nullptr;
    }

    // A missing list of stored servers counts as zero. Tests compare against a count taken at
    // their start, so entries that were there before do not matter.
    uint64_t storedCount() { return m_list->storedServers() ? m_list->storedServers()->count() : 0; }

    // Searches the recorded calls from the newest back and returns the text after the 13
    // characters of "helper.alert ", so "helper.alert Bad number" gives "Bad number". An empty
    // result means that no alert was recorded since the calls were last cleared.
    std::string lastAlert() {
        for (auto it = appCalls().rbegin(); it != appCalls().rend(); ++it)
            if (it->rfind("helper.alert ", 0) == 0)
                return it->substr(13);
        return std::string();
    }

    // Looks through the whole log since SetUp, so a line from an earlier step satisfies it as
    // well. Where a step must be told apart from the ones before, the tests remember the log's
    // size and search from there.
    bool logged(const std::string& line) { return m_log->text().find(line) != std::string::npos; }

    KSmartPtr<LogRecorder> m_log;
    KSmartPtr<VLPlatformHelper> m_helper;
    KSmartPtr<VLServerList> m_list;
    std::string m_folder;
    // UIDs of entries that may have been stored in the shared list, kept as plain strings so that
    // they do not depend on the entries' lifetime.
    std::vector<std::string> m_saved;
};

// Builds one machine of a hub request from key and value pairs. The pairs read key first, while
// setObjectForKey takes the value first, hence the swapped order below. Values can only be
// strings; a nested dictionary such as "creds" has to be built by hand.
KSmartPtr<KDictionary> machine(std::initializer_list<std::pair<const char*, const char*>> values) {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::dictionary();
    for (const auto& value : values)
        result->setObjectForKey(str(value.second), KString::constantString(value.first));
    return result;
}

KSmartPtr<KArray> machines(std::initializer_list<KSmartPtr<KDictionary>> list) {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    for (const KSmartPtr<KDictionary>& entry : list)
        result->addObject(entry);
    return result;
}

}  // namespace

// The second argument of fromFile decides between the two behaviours: true takes an entry already
// stored for the file, false adds another. The count goes from before to before + 1, stays there
// on reuse, and reaches before + 2 on import.
TEST_F(DispatcherEntriesTest, AConnectionFileIsSavedOnceAndReusedWhenOpenedAgain) {
    const std::string rdp = writeFile("Studio.RDP", "full address:s:fake.invalid:3390\r\nusername:s:alice\r\n");
    const uint64_t before = storedCount();

    KSmartPtr<RFBServerSettings> first = fromFile(rdp, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(text(first->stringForKey(KSTR("connectionType"))), "connectionTypeRDP");
    // The extension is compared in lower case; the name is the file's without it.
    EXPECT_EQ(text(first->stringForKey(KSTR("name"))), "Studio");
    EXPECT_EQ(storedCount(), before + 1);

    // Opening it again to connect takes the stored entry: nothing is added.
    KSmartPtr<RFBServerSettings> again = fromFile(rdp, true);
    // The pointers are compared, so this asks for the very object in the list; a copy with the
    // same UID would fail.
    EXPECT_EQ(again.get(), storedWithUID(first->serverUid()).get());
    EXPECT_EQ(text(again->serverUid()), text(first->serverUid()));
    EXPECT_EQ(storedCount(), before + 1);
    EXPECT_TRUE(logged("we already have server with Studio name"));

    // Importing it into the list again adds a second entry under a name of its own.
    KSmartPtr<RFBServerSettings> imported = fromFile(rdp, false);
    ASSERT_TRUE(imported);
    EXPECT_NE(text(imported->serverUid()), text(first->serverUid()));
    EXPECT_NE(text(imported->stringForKey(KSTR("name"))), "Studio");
    // rfind with position 0 tries only the start of the string, which makes this a prefix check.
    // "Studio 2" would pass and plain "Studio" would not; the exact suffix is left open.
    EXPECT_EQ(text(imported->stringForKey(KSTR("name"))).rfind("Studio ", 0), 0u);
    EXPECT_EQ(storedCount(), before + 2);
}

TEST_F(DispatcherEntriesTest, FilesThatAreNoConnectionFilesGiveNothingAndSaveNothing) {
    const uint64_t before = storedCount();
    // Each row fails for a different reason: a foreign extension and no extension, both with a
    // body that would do for an RDP file, then an empty file, a plist cut off in the middle, and a
    // path where no file exists.
    const std::string rows[] = {
        writeFile("notes.txt", "full address:s:fake.invalid\r\n"),
        writeFile("noextension", "full address:s:fake.invalid\r\n"),
        writeFile("Empty.rdp", ""),
        writeFile("Broken.vncloc", "<plist><dict><key>URL</key>"),
        m_folder + "/Missing.rdp",
    };
    // Both roads are tried for each file, the one that only makes an entry and the one that also
    // connects, because either could leave an entry or a connection behind.
    for (const std::string& path : rows) {
        EXPECT_FALSE(fromFile(path, true)) << path;
        EXPECT_FALSE(m_dispatcher->openConnectionFile(str(path))) << path;
    }
    EXPECT_EQ(storedCount(), before);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

TEST_F(DispatcherEntriesTest, AConnectionFileOnTheCommandLineOpensASession) {
    const std::string vncloc =
        writeFile("Lab.vncloc", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>URL</key>\n\t<string>vnc://fake.invalid:5901</string>\n</dict>\n</plist>\n");
    KSmartPtr<KMutableArray> arguments = KMutableArray::array();
    arguments->addObject(str(vncloc));
    // The argument is a bare path without an option before it, and true means that it was taken as
    // a connection file.
    EXPECT_TRUE(m_dispatcher->processArguments(arguments));
    KSmartPtr<VLConnection> record = onlyRecord();
    ASSERT_TRUE(record);
    RFBServerSettings* settings = record->serverConnection()->settings();
    EXPECT_EQ(text(settings->stringForKey(KSTR("connectionType"))), "connectionTypeVNC");
    EXPECT_EQ(text(settings->address()), "fake.invalid");
    EXPECT_TRUE(logged("imported successfully, trying to connect."));
    // The UID is noted for removal only when the session's settings are really in the list. It is
    // done here because this test does not go through fromFile, which would have noted it.
    if (storedWithUID(settings->serverUid()))
        m_saved.push_back(text(settings->serverUid()));
}

// Three kinds of text go through the same call: a stored entry's UID, a machine and protocol pair,
// and text that is neither. Connections are dropped in between, so the final count of zero speaks
// for the last case alone.
TEST_F(DispatcherEntriesTest, AUIDOpensItsStoredEntryOrAQuickConnectOrNothing) {
    KSmartPtr<RFBServerSettings> office = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Office"), KSTR("fake.invalid"), nullptr);
    addStoredServer(office);

    m_dispatcher->connectToServerWithUID(office->serverUid());
    KSmartPtr<VLConnection> record = onlyRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(text(record->serverConnection()->settings()->serverUid()), text(office->serverUid()));
    // The connection is in the history under the entry's UID.
    KSmartPtr<KArray> recent = m_list->recentServers();
    ASSERT_TRUE(recent && recent->count() > 0);
    // The newest item stands at index 0, so this is the connection just opened.
    EXPECT_EQ(text(kQueryClass<KString>(recent->objectAtIndex(0))), text(office->serverUid()));
    m_dispatcher->dropConnection(record, nullptr);

    // A connection string of a machine nobody stored is a quick connect over VUNE, which the
    // quick-connect history remembers.
    m_dispatcher->connectToServerWithUID(KSTR("M9 VUNE"));
    EXPECT_TRUE(logged("settings with this UID not found, trying QC."));
    EXPECT_TRUE(logged("QC: connecting to server with machineUID: [M9], isFT: 0."));
    KSmartPtr<KMutableArray> quick = m_list->quickConnectHistory();
    ASSERT_TRUE(quick && quick->count() > 0);
    EXPECT_EQ(text(kQueryClass<KString>(quick->objectAtIndex(0))), "M9");
    // Dropping a connection takes it out of this array, so the loop takes index 0 until nothing is
    // left. A counting index would skip every second one.
    while (m_dispatcher->connections()->count() > 0)
        m_dispatcher->dropConnection(kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(0)), nullptr);

    // Neither stored nor a connection string: nothing happens.
    const size_t mark = m_log->text().size();
    m_dispatcher->connectToServerWithUID(KSTR("no such thing"));
    EXPECT_EQ(m_log->text().find("QC: connecting", mark), std::string::npos);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

// What marks an entry as found is its scanned connection, and the matched UID on that connection
// leads to the stored twin. With both, the twin is connected; with a scanned connection but no
// match, the found computer itself is used.
TEST_F(DispatcherEntriesTest, AFoundComputerMatchedToAStoredEntryConnectsTheStoredEntry) {
    KSmartPtr<RFBServerSettings> stored = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Office"), KSTR("fake.invalid"), nullptr);
    addStoredServer(stored);
    KSmartPtr<RFBServerSettings> found = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("office.local"), KSTR("fake.invalid"), nullptr);
    KSmartPtr<VLServerInfoConnection> scanned = kNew<VLServerInfoConnection>(KSTR("connectionTypeVNC"), 5900);
    // This UID is the only link between the two entries that the test sets up on purpose; their
    // names differ, "office.local" against "Office".
    scanned->setMatchedServerUid(stored->serverUid());
    found->setScannedServerInfoConnection(scanned);

    // The last argument is the file-transfer wish. It is set here so that the flag check below can
    // show it does not survive the switch to the stored entry.
    m_dispatcher->establishConnectionWithArguments(found, false, false, true);
    KSmartPtr<VLConnection> record = onlyRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(text(record->serverConnection()->settings()->serverUid()), text(stored->serverUid()));
    // The file-transfer wish is dropped on the way to the stored twin.
    EXPECT_EQ(record->flags() & kVLConnectionFlagFileTransferOnly, 0u);
    EXPECT_TRUE(logged("connecting to stored server."));
    m_dispatcher->dropConnection(record, nullptr);

    // A found computer that matches nothing connects on a copy under a name no entry bears.
    KSmartPtr<RFBServerSettings> stranger = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("stranger"), KSTR("fake.invalid"), nullptr);
    // No matched UID is set on this connection, which is the one difference from the first case
    // that sends it down the other branch.
    stranger->setScannedServerInfoConnection(kNew<VLServerInfoConnection>(KSTR("connectionTypeVNC"), 5900));
    m_dispatcher->establishConnectionWithArguments(stranger, false, false, false);
    EXPECT_TRUE(logged("not stored, doesn't match with stored servers."));
    EXPECT_TRUE(logged("connecting to scanned server: "));
    ASSERT_TRUE(onlyRecord());
}

// Five history items and one live connection have to come out as exactly five rows. The live entry
// stands above the separator, and the others follow below it from newest to oldest.
TEST_F(DispatcherEntriesTest, TheTrayMenuListsLiveConnectionsFirstThenTheSeparatorThenTheRest) {
    // With no history the menu is the separator alone.
    KSmartPtr<KMutableArray> empty = m_dispatcher->connectionChoicesMenu();
    ASSERT_EQ(empty->count(), 1u);
    KDictionary* separator = kQueryClass<KDictionary>(empty->objectAtIndex(0));
    EXPECT_EQ(text(kQueryClass<KString>(separator->objectForKey(KSTR("name")))), "%%__SEPARATOR__%%");

    KSmartPtr<RFBServerSettings> office = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Office"), KSTR("fake.invalid"), nullptr);
    addStoredServer(office);
    // Connections of cloud computers the list has no settings for; oldest first, as the menu
    // shows the most recent first.
    KSmartPtr<VLCloudSettings> computer = kNew<VLCloudSettings>(kNew<VLServerInfo>(KSTR("H2")).get(), nullptr);
    addCloudAddress("H2 VNC 5901", computer);
    addCloudAddress("R1 RDP 3390", computer);
    // The first item has no protocol the menu can use, so it goes into the history but gets no
    // row. R1 is added last of the four and therefore comes first below the separator.
    for (const char* history : {"garbage without protocol", "H2 VNC 5901", "M1 VUNE", "R1 RDP 3390"})
        m_list->addToHistory(KSTR(history));
    // The entry goes into the history here, and connecting to it records it as well, yet the menu
    // must show it once.
    m_list->addToHistory(office->serverUid());
    m_dispatcher->connectToServerWithUID(office->serverUid());
    ASSERT_TRUE(onlyRecord());

    // A null name stands for the stored entry's title, which is put together from its display
    // address in the loop. An empty uid means that the row's serverUID is not checked, as for the
    // separator.
    struct Row {
        const char* name;
        std::string uid;
        bool live;
    };
    const std::string shown = text(office->displayAddress());
    const Row expected[] = {
        {nullptr, text(office->serverUid()), true},
        {"%%__SEPARATOR__%%", "", false},
        {"Zezor Evizov (R1) - RDP:3390", "R1 RDP 3390", false},
        {"Zezor Evizov (M1) - VUNE", "M1 VUNE", false},
        {"Zezor Evizov (H2) - VNC:5901", "H2 VNC 5901", false},
    };
    KSmartPtr<KMutableArray> menu = m_dispatcher->connectionChoicesMenu();
    // This has to be an ASSERT: the loop indexes expected with the menu's count, and a longer menu
    // would read past its end.
    ASSERT_EQ(menu->count(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < menu->count(); ++i) {
        KDictionary* item = kQueryClass<KDictionary>(menu->objectAtIndex(i));
        ASSERT_TRUE(item);
        const std::string name = text(kQueryClass<KString>(item->objectForKey(KSTR("name"))));
        KNumber* live = kQueryClass<KNumber>(item->objectForKey(KSTR("isLive")));
        // An item without "isLive" counts as not live, so rows may either leave the key out or
        // store false.
        EXPECT_EQ(live && live->boolValue(), expected[i].live) << i;
        const std::string want = expected[i].name ? expected[i].name : "Office (" + shown + ")";
        EXPECT_EQ(name, want) << i;
        if (!expected[i].uid.empty()) {
            EXPECT_EQ(text(kQueryClass<KString>(item->objectForKey(KSTR("serverUID")))), expected[i].uid) << i;
        }
    }
}

// Each row is a request that must be refused with its own alert and leave neither a connection nor
// a multi-viewer behind. The last row also shows that one unsuitable machine refuses the whole
// request, although its first machine is of a type the multi-viewer takes.
TEST_F(DispatcherEntriesTest, HubRequestsOpenOneSessionOrSayWhyNot) {
    struct Row {
        const char* what;
        KSmartPtr<KArray> list;
        const char* mode;
        const char* alert;  // null: a connection is opened
    };
    const Row rows[] = {
        {"two machines without multi-view",
         machines({machine({{"machine_id", "M1"}, {"type", "ss"}}), machine({{"machine_id", "M2"}, {"type", "ss"}})}),
         nullptr, "Bad number of connections"},
        {"no machine", machines({}), "control", "Bad number of connections"},
        {"an unknown type", machines({machine({{"machine_id", "M1"}, {"type", "telnet"}})}), nullptr,
         "Unknown connection type: telnet"},
        {"a direct address that is no URL", machines({machine({{"type", "ss"}, {"direct_id", "not a url"}})}), nullptr,
         "Bad directID: not a url"},
        {"an RDP machine in a multi-view request",
         machines({machine({{"machine_id", "M1"}, {"type", "ss"}}), machine({{"machine_id", "M2"}, {"type", "rdp"}})}),
         "multiview", "Unknown connection type for multiviewer: rdp"},
    };
    for (const Row& row : rows) {
        // Clearing the calls ties lastAlert to this row. Otherwise a row that raised no alert
        // could pass on the one before it, as the first two expect the same text.
        appCalls().clear();
        // A missing mode is passed on as null and not as an empty string, so the rows cover
        // requests that name no mode at all.
        m_dispatcher->openHubConnections(row.list, nullptr, row.mode ? KString::constantString(row.mode) : nullptr);
        EXPECT_NE(lastAlert().find(row.alert), std::string::npos) << row.what << ": " << lastAlert();
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u) << row.what;
        EXPECT_EQ(m_dispatcher->multiViewerControllers()->count(), 0u) << row.what;
    }
}

TEST_F(DispatcherEntriesTest, AHubRequestWithADirectAddressConnectsThereUnderHostAndPort) {
    m_dispatcher->openHubConnections(machines({machine({{"name", "Office"},
                                                        {"type", "ss"},
                                                        {"direct_id", "vnc://fake.invalid:5901"},
                                                        {"view_mode", "observe"},
                                                        {"ticket", "T-1"},
                                                        {"resource_id", "R-7"}})}),
                                     nullptr, nullptr);
    KSmartPtr<VLConnection> record = onlyRecord();
    ASSERT_TRUE(record) << lastAlert();
    RFBServerSettings* settings = record->serverConnection()->settings();
    EXPECT_EQ(text(settings->address()), "fake.invalid");
    EXPECT_EQ(settings->port(), 5901);
    // The request's own name, "Office", is not used for the entry; host and port make up the name.
    EXPECT_EQ(text(settings->stringForKey(KSTR("name"))), "fake.invalid:5901");
    EXPECT_EQ(text(settings->stringForKey(KSTR("cloudResourceID"))), "R-7");
    // The "observe" view mode arrives as a flag on the connection. Only that bit is tested, so
    // other flags may be set beside it.
    EXPECT_NE(record->flags() & kVLConnectionFlagObserve, 0u);
}

// The credentials are a dictionary inside the request, which is why it is built by hand here. They
// hold an identity and no secret, so applying them fails, and the test shows that this failure is
// logged but neither stops the connection nor raises an alert.
TEST_F(DispatcherEntriesTest, AHubRequestWithoutAgentGoesOverVUNEAndAppliesItsCredentials) {
    KSmartPtr<KMutableDictionary> request = KMutableDictionary::dictionary();
    request->setObjectForKey(KSTR("M5"), KSTR("machine_id"));
    request->setObjectForKey(KSTR("ss"), KSTR("type"));
    KSmartPtr<KMutableDictionary> creds = KMutableDictionary::dictionary();
    creds->setObjectForKey(KSTR("alice"), KSTR("identity"));
    request->setObjectForKey(creds, KSTR("creds"));
    m_dispatcher->openHubConnections(machines({request}), nullptr, KSTR("control"));
    // VUNE with an identity but no secret stores nothing; the request goes on.
    EXPECT_TRUE(logged("No username or password provided for VUNE auth"));
    EXPECT_TRUE(logged("Failed to set the settings"));
    EXPECT_TRUE(logged("connecting to server with settings: {connectionTypeVLP}"));
    // An empty string means that no alert was recorded at all since SetUp cleared the calls.
    EXPECT_EQ(lastAlert(), "");
}

TEST_F(DispatcherEntriesTest, AStorageFailureFallsBackToTheLocalFolderWithAnAlert) {
    // The application settings are shared and outlive this test, so the old sync method is kept in
    // before and put back at the end.
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    KSmartPtr<KObject> before = app->objectForKey(KSTR("syncMethod"));
    // Starting from the cloud method makes the fallback visible; had the setting been
    // "sync.folder" already, the check below would pass without any change.
    app->setObjectForKey(KSTR("sync.vlcloud"), KSTR("syncMethod"));
    // The observers are notified directly, so no storage has to fail for real. The alert carries
    // the message but not the code -1.
    m_list->storageErrorObservers.notifyAll(m_list.get(), -1, KSTR("the folder is gone"));
    EXPECT_EQ(lastAlert(), "Cloud storage error: the folder is gone");
    EXPECT_EQ(text(app->stringForKey(KSTR("syncMethod"))), "sync.folder");
    app->setValueForKey(before, KSTR("syncMethod"));
}

// Four things are selected and three servers come out, in the order of selection: the found
// computer becomes its stored twin, the cloud computer becomes its preferred connection, the
// string is left out, and the plain entry stays as it is.
TEST_F(DispatcherEntriesTest, AMultiViewerShowsStoredTwinsAndTheCloudComputersPreferredConnection) {
    RecordingMultiViewerFront::registerOnce();
    KSmartPtr<RFBServerSettings> stored = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Office"), KSTR("fake.invalid"), nullptr);
    addStoredServer(stored);
    KSmartPtr<RFBServerSettings> found = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("office.local"), KSTR("fake.invalid"), nullptr);
    KSmartPtr<VLServerInfoConnection> scanned = kNew<VLServerInfoConnection>(KSTR("connectionTypeVNC"), 5900);
    scanned->setMatchedServerUid(stored->serverUid());
    found->setScannedServerInfoConnection(scanned);
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(KSTR("Lab"), KSTR("M7"));
    info->addConnection(KSTR("connectionTypeVNC"), 5900);
    KSmartPtr<VLCloudSettings> computer = kNew<VLCloudSettings>(info.get(), nullptr);
    KSmartPtr<RFBServerSettings> plain = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("plain"), KSTR("fake.invalid"), nullptr);

    KSmartPtr<KMutableArray> selected = KMutableArray::array();
    // The elements have different classes, so each is cast to KObject to give the braced list a
    // single type.
    for (KObject* element : {static_cast<KObject*>(found.get()), static_cast<KObject*>(computer.get()),
                             static_cast<KObject*>(KSTR("no entry").get()), static_cast<KObject*>(plain.get())})
        selected->addObject(element);
    m_dispatcher->startMultiViewer(selected);
    ASSERT_EQ(m_dispatcher->multiViewerControllers()->count(), 1u);
    VLMultiViewerController* controller =
        kQueryClass<VLMultiViewerController>(m_dispatcher->multiViewerControllers()->objectAtIndex(0));
    ASSERT_TRUE(controller && controller->servers());
    // The count is asserted before uidAt is used, since uidAt dereferences the element at the
    // index without a check.
    ASSERT_EQ(controller->servers()->count(), 3u);
    auto uidAt = [&](uint64_t i) {
        return text(kQueryClass<VLCommonSettings>(controller->servers()->objectAtIndex(i))->serverUid());
    };
    EXPECT_EQ(uidAt(0), text(stored->serverUid()));
    EXPECT_EQ(uidAt(1), text(computer->preferredConnectionSettings()->serverUid()));
    EXPECT_EQ(uidAt(2), text(plain->serverUid()));
    EXPECT_TRUE(logged("replacing with stored server."));
}

// The settings editor opened for a new connection answers for the record that waits for it: valid
// settings start that record with its own flags, a cancel drops it, and a cancel without a record
// only says so.
TEST_F(DispatcherEntriesTest, TheSettingsEditorsAnswerStartsOrDropsTheConnectionThatWaitsForIt) {
    // Builds a record as it stands while the editor is open: an entry, a connection that has not
    // been started, and an init dialog controller. The dispatcher is passed twice, cast to each of
    // its two delegate roles. The curtain flag is there to be recognised again when the connection
    // starts.
    auto waiting = [&](const char* name) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("fake.invalid"), nullptr);
        KSmartPtr<VLServerConnection> connection =
            kNew<VLServerConnection>(static_cast<MVLServerConnectionDelegate*>(m_dispatcher.get()),
                                     static_cast<MVLServerConnectionInitDelegate*>(m_dispatcher.get()), entry);
        KSmartPtr<VLInitDialogController> controller = kNew<VLInitDialogController>(m_dispatcher.get(), entry);
        return kNew<VLConnection>(connection, controller, kVLConnectionFlagCurtain);
    };

    KSmartPtr<VLConnection> ready = waiting("Draft");
    size_t mark = m_log->text().size();
    m_dispatcher->settingsEditorValidSettingsReady(ready);
    std::string said = m_log->text().substr(mark);
    // The position found here is where the next search begins, so the test proves the order as
    // well: the answer is logged first and the connection is established after it.
    const size_t answered = said.find("settings editor: valid settings ready.");
    ASSERT_NE(answered, std::string::npos) << said;
    // 0x8 is the curtain flag given to the record in waiting, which shows that the editor's answer
    // starts it with the record's flags and not with fresh ones.
    EXPECT_NE(said.find("establishing connection, flags: 0x8.", answered), std::string::npos) << said;
    EXPECT_EQ(ready->flags(), uint32_t(kVLConnectionFlagCurtain));
    m_dispatcher->dropConnection(ready, nullptr);

    KSmartPtr<VLConnection> cancelled = waiting("Abandoned");
    mark = m_log->text().size();
    m_dispatcher->settingsEditorCancelled(cancelled);
    said = m_log->text().substr(mark);
    const size_t cancel = said.find("settings editor: cancelled connection.");
    ASSERT_NE(cancel, std::string::npos) << said;
    EXPECT_NE(said.find("dropped {", cancel), std::string::npos) << said;
    // A cancel must go straight to dropping, so no start may be logged anywhere after the mark.
    EXPECT_EQ(said.find("establishing connection"), std::string::npos) << said;

    mark = m_log->text().size();
    m_dispatcher->settingsEditorCancelled(nullptr);
    m_dispatcher->settingsEditorValidSettingsReady(nullptr);
    said = m_log->text().substr(mark);
    EXPECT_NE(said.find("settings editor: cancelled connection."), std::string::npos) << said;
    // "dropping {" is logged when a drop is asked for and "dropped {" when a record has really
    // gone. With a null record only the first may appear, and the ready answer must start nothing.
    EXPECT_NE(said.find("dropping {"), std::string::npos) << said;
    EXPECT_EQ(said.find("dropped {"), std::string::npos) << said;
    EXPECT_EQ(said.find("establishing connection"), std::string::npos) << said;
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

// The virtual viewer is a VNC session to the entry at address "0" with 16 bits per pixel, opened
// with no flags and never saved under a stored entry.
TEST_F(DispatcherEntriesTest, TheVirtualViewerOpensAVNCSessionToItsOwnEntry) {
    m_dispatcher->connectToVirtualViewer();
    KSmartPtr<VLConnection> record = onlyRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flags(), 0u);
    // The settings are narrowed to RFBSettings because the bits per pixel are read from that
    // class; the ASSERT below also proves that the entry is of that kind.
    RFBSettings* entry = kQueryClass<RFBSettings>(record->serverConnection()->settings());
    ASSERT_TRUE(entry);
    EXPECT_EQ(text(entry->stringForKey(KSTR("connectionType"))), "connectionTypeVNC");
    EXPECT_EQ(text(entry->name()), "Virtual Viewer");
    // The address is the text "0", not a missing address, which would read "(null)" here.
    EXPECT_EQ(text(entry->address()), "0");
    EXPECT_EQ(entry->preferredBppValue(), 16);
    EXPECT_TRUE(logged("establishing connection, flags: 0x0."));
    m_dispatcher->dropConnection(record, nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

// The tray menu's command empties the connection history through the dispatcher.
TEST_F(DispatcherEntriesTest, ClearingTheHistoryEmptiesIt) {
    KSmartPtr<RFBServerSettings> office = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Office"), KSTR("fake.invalid"), nullptr);
    addStoredServer(office);
    // The UID is written to the history directly, so the test needs no connection and nothing else
    // is open when the history is cleared.
    m_list->addToHistory(office->serverUid());
    KSmartPtr<KArray> before = m_list->recentServers();
    // Without a filled history at this point, the check for an empty one at the end would prove
    // nothing.
    ASSERT_TRUE(before && before->count() > 0);
    m_dispatcher->clearConnectionHistory();
    EXPECT_TRUE(logged("clearing connection history."));
    KSmartPtr<KArray> after = m_list->recentServers();
    // Either no array or an empty one counts as cleared.
    EXPECT_TRUE(!after || after->count() == 0);
}
