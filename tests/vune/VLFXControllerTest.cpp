// The file manager's controller against the file service of the VUNE test peer and the local
// file manager, with a window that records what it is told: shares, navigation and history, the
// orders, the operations on both sides, the event log, quick look and open into the connection's
// private folder, refused remote names, and the large-transfer warning.
#include "filemanager/VLFXController.h"
#include "FileServiceTestSupport.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KIndexSet.h"
#include "core/KNumber.h"
#include "entries/RFBServerSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

std::vector<std::string> stringsOf(KArray* list) {
    std::vector<std::string> out;
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        auto* text = kQueryClass<KString>(list->objectPointerAtIndex(i));
        out.push_back(text ? text->UTF8String() : "?");
    }
    return out;
}

std::vector<uint64_t> indexesOf(KIndexSet* set) {
    std::vector<uint64_t> out;
    for (uint64_t i = 0; set && i < set->rangeCount(); ++i)
        for (uint64_t index = set->ranges()[i].location; index < set->ranges()[i].end(); ++index)
            out.push_back(index);
    return out;
}

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

K_CLASS_STATICS(StartWatcher);
class StartWatcher : public KInherits<KObject, StartWatcher_statics::typeNameVal> {
public:
    std::atomic<int> started{0};  // on the transport's thread
    void onStarted(MVLPFileClient*) { started++; }
};

// The file client of a remote side that shows its paths with backslashes.
class BackslashFileClient : public SocketFileClient {
public:
    char16_t pathSeparator() override { return u'\\'; }
};

K_CLASS_STATICS(RecordingWindow);
class RecordingWindow
    : public KInheritsImplements1<KObject, MVLFXWindowController, RecordingWindow_statics::typeNameVal> {
public:
    void attach(MVLFXController*) override {}
    void showWindow() override { ++shown; }
    void closeWindow() override { ++closed; }
    void updateWindowState() override { ++stateUpdates; }
    void reloadLocalList(KIndexSet* rows) override {
        ++localReloads;
        localRows = indexesOf(rows);
    }
    void reloadRemoteList(KIndexSet* rows) override {
        ++remoteReloads;
        remoteRows = indexesOf(rows);
    }
    void localRowChanged(uint64_t) override {}
    void remoteRowChanged(uint64_t row) override { remoteChangedRows.push_back(row); }
    void reloadEvents() override { ++eventReloads; }
    void reloadTasks() override { ++taskReloads; }
    void setIcon(KData*, int64_t, bool) override {}
    void quickLookLocalFiles(KArray* paths) override { localLooks.push_back(stringsOf(paths)); }
    void quickLookRemoteFiles(KArray* paths) override { remoteLooks.push_back(stringsOf(paths)); }
    void openLocalFiles(KArray* paths) override { localOpens.push_back(stringsOf(paths)); }
    void openRemoteFiles(KArray* paths) override { remoteOpens.push_back(stringsOf(paths)); }
    void revealLocalPath(KString* path) override { revealed = path->UTF8String(); }
    void showErrorAndClose(KString* text) override { error = text->UTF8String(); }
    KSmartPtr<KArray> localDrives() override { return KMutableArray::array(); }

    int shown = 0, closed = 0, stateUpdates = 0, localReloads = 0, remoteReloads = 0, eventReloads = 0, taskReloads = 0;
    std::vector<uint64_t> localRows, remoteRows, remoteChangedRows;
    std::vector<std::vector<std::string>> localLooks, remoteLooks, localOpens, remoteOpens;
    std::string revealed, error;
};

class VLFXControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlfxcontroller-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_remote = m_root + "/remote";
        m_local = m_root + "/local";
        m_runtime = m_root + "/runtime";
        for (const auto& folder : {m_remote, m_local, m_runtime})
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const char* previous = ::getenv("XDG_RUNTIME_DIR");
        m_previousRuntime = previous ? previous : "";
        m_hadRuntime = previous != nullptr;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        m_window = kNew<RecordingWindow>();
    }
    void TearDown() override {
        if (m_controller)
            m_controller->cleanup();
        m_controller = nullptr;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        if (m_reader.joinable())
            m_reader.join();
        if (m_client)
            m_client->stop();
        if (m_fd >= 0)
            ::close(m_fd);
        m_client = nullptr;
        m_peer.stop();
        if (m_hadRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    void connectTo(const std::string& fault = "") {
        ASSERT_TRUE(m_peer.start(m_remote, fault)) << m_peer.failure();
        m_client = m_backslashes ? KSmartPtr<SocketFileClient>(kNew<BackslashFileClient>()) : kNew<SocketFileClient>();
        m_client->startSelectors.push_back(kSelector(m_watcher.get(), &StartWatcher::onStarted));
        m_fd = connectToFilePeer(m_peer.port(), m_client, &m_reader);
        ASSERT_GE(m_fd, 0) << "no connection to the file peer";
        m_client->channelOpened(nullptr, 1, KResultOK);
        ASSERT_TRUE(runUntil([&] { return m_watcher->started > 0; }));
    }

    // Connects, makes the controller and waits for the remote shares.
    void open(const std::string& fault = "") {
        connectTo(fault);
        auto settings = kNew<RFBServerSettings>();
        settings->setValueForKey(KSTR("Lab server"), KSTR("name"));
        settings->setValueForKey(KSTR("uid/../1"), KSTR("serverUid"));
        m_controller = kNew<VLFXController>(m_client.get(), settings.get(), m_window.get());
        if (fault.empty()) {
            ASSERT_TRUE(runUntil([&] { return m_controller->isRemoteIdle() && m_controller->remoteShares(); }));
        }
    }

    // Runs the main loop until both panes are idle and no task is running.
    bool settle() {
        return runUntil([&] {
            if (!m_controller->isLocalIdle() || !m_controller->isRemoteIdle())
                return false;
            KSmartPtr<KMutableArray> tasks = m_controller->tasks();
            for (uint64_t i = 0; i < tasks->count(); ++i)
                if (!kQueryClass<VLFXTask>(tasks->objectPointerAtIndex(i))->isFinished)
                    return false;
            return true;
        });
    }

    static std::vector<std::string> names(KArray* entries) {
        std::vector<std::string> out;
        for (uint64_t i = 0; entries && i < entries->count(); ++i)
            out.push_back(
                kQueryClass<KDictionary>(entries->objectPointerAtIndex(i))->stringForKey(KSTR("name"))->UTF8String());
        return out;
    }
    static int64_t rowNamed(KArray* entries, const std::string& name) {
        std::vector<std::string> list = names(entries);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == name)
                return static_cast<int64_t>(i);
        return -1;
    }
    static KSmartPtr<KArray> rows(std::initializer_list<int64_t> list) {
        auto out = KMutableArray::array();
        for (int64_t row : list)
            out->addObject(KNumber::numberWithLongLong(row));
        return out;
    }
    void write(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    // Enters the remote share and waits for its listing.
    void enterRemoteRoot() {
        m_controller->remoteOpen(rows({0}));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(m_controller->isRemoteAtDirLevel());
    }

    FileServicePeer m_peer;
    std::string m_root, m_remote, m_local, m_runtime, m_previousRuntime;
    bool m_hadRuntime = false;
    bool m_backslashes = false;
    KSmartPtr<RecordingWindow> m_window;
    KSmartPtr<StartWatcher> m_watcher = kNew<StartWatcher>();
    KSmartPtr<SocketFileClient> m_client;
    KSmartPtr<VLFXController> m_controller;
    std::thread m_reader;
    int m_fd = -1;
};

}  // namespace

TEST_F(VLFXControllerTest, ListsSharesAndNavigatesWithHistoryAndSelection) {
    ASSERT_EQ(::mkdir((m_remote + "/a dir").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((m_remote + "/a dir/inner").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((m_remote + "/B dir").c_str(), 0755), 0);
    write(m_remote + "/z.txt", "zzz");
    write(m_remote + "/\xc3\x84 file", "0123456789");
    write(m_remote + "/.hidden", "h");
    open();
    EXPECT_EQ(m_controller->serverName()->UTF8String(), std::string("Lab server"));

    // The local pane starts at its shares, the remote one at the peer's single share.
    EXPECT_FALSE(m_controller->isLocalAtDirLevel());
    EXPECT_GE(m_controller->localShares()->count(), 1u);
    EXPECT_EQ(names(m_controller->remoteEntries()), std::vector<std::string>{"Test folder (/)"});
    EXPECT_FALSE(m_controller->canGoBackRemote());

    enterRemoteRoot();
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/"));
    EXPECT_EQ(names(m_controller->remoteEntries()),
              (std::vector<std::string>{"a dir", "B dir", "z.txt", "\xc3\x84 file"}));
    EXPECT_TRUE(m_controller->canGoBackRemote());
    EXPECT_EQ(m_controller->remoteEntries()->count(), 4u);
    auto* file = kQueryClass<KDictionary>(m_controller->remoteEntries()->objectPointerAtIndex(2));
    EXPECT_FALSE(file->boolForKey(KSTR("isDir")));
    EXPECT_EQ(file->numberForKey(KSTR("size"))->longLongValue(), 3);
    EXPECT_GT(file->stringForKey(KSTR("sizeString"))->length(), 0u);
    auto* folder = kQueryClass<KDictionary>(m_controller->remoteEntries()->objectPointerAtIndex(0));
    EXPECT_EQ(folder->stringForKey(KSTR("sizeString"))->length(), 0u);

    // Into a folder and up again: the folder that was left is selected.
    m_controller->remoteOpen(rows({0}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/a dir"));
    EXPECT_EQ(stringsOf(m_controller->remotePathSelectorItems()),
              (std::vector<std::string>{"All shares", "/", "/a dir"}));
    m_controller->remoteUp();
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/"));
    EXPECT_EQ(m_window->remoteRows, std::vector<uint64_t>{0});

    // Up at the share's root reaches the shares level and selects the share; Back returns.
    m_controller->remoteUp();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(m_controller->isRemoteAtDirLevel());
    EXPECT_EQ(m_window->remoteRows, std::vector<uint64_t>{0});
    m_controller->remoteBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/"));
    m_controller->remoteBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/a dir"));
    m_controller->remoteHome();
    EXPECT_FALSE(m_controller->isRemoteAtDirLevel());
    m_controller->remoteBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/a dir"));
    m_controller->remoteUp();
    ASSERT_TRUE(settle());

    // Hidden items appear with the flag; the selected names stay selected.
    m_controller->setRemoteSelection(KIndexSet::indexSetWithIndex(2));
    m_controller->toggleShowHiddenFiles();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowNamed(m_controller->remoteEntries(), ".hidden"), 2);
    EXPECT_EQ(m_window->remoteRows,
              std::vector<uint64_t>{static_cast<uint64_t>(rowNamed(m_controller->remoteEntries(), "z.txt"))});
    m_controller->toggleShowHiddenFiles();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowNamed(m_controller->remoteEntries(), ".hidden"), -1);

    // A folder that cannot be listed leaves the pane where it was.
    m_controller->navigateRemote(KSTR("/missing"), true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/"));
}

TEST_F(VLFXControllerTest, SortsByEveryKeyWithFoldersFirst) {
    ASSERT_EQ(::mkdir((m_remote + "/dir").c_str(), 0755), 0);
    write(m_remote + "/big", std::string(300, 'b'));
    write(m_remote + "/Small", "s");
    write(m_remote + "/mid", std::string(20, 'm'));
    struct utimbuf old {
        1000000000, 1000000000
    };
    ASSERT_EQ(::utime((m_remote + "/mid").c_str(), &old), 0);
    open();
    enterRemoteRoot();
    struct Case {
        const char* key;
        bool ascending;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"name", true, {"dir", "big", "mid", "Small"}},
        {"name", false, {"dir", "Small", "mid", "big"}},
        {"size", true, {"dir", "Small", "mid", "big"}},
        {"size", false, {"dir", "big", "mid", "Small"}},
        {"mDate", true, {"mid"}},
    };
    for (const auto& c : cases) {
        m_controller->setRemoteSort(str(c.key), c.ascending);
        std::vector<std::string> order = names(m_controller->remoteEntries());
        order.resize(c.order.size());
        EXPECT_EQ(order, c.order) << c.key << " " << c.ascending;
    }
    // The same key and direction again re-sorts nothing and leaves the window alone.
    int reloads = m_window->remoteReloads;
    m_controller->setRemoteSort(KSTR("mDate"), true);
    EXPECT_EQ(m_window->remoteReloads, reloads);
    m_controller->setRemoteSort(KSTR("size"), true);
    EXPECT_EQ(m_window->remoteReloads, reloads + 1);

    // The pane's comparators read its key and direction when they run; the local pane's are its own.
    auto entry = [](const char* name, bool isDir, long long size) {
        KSmartPtr<KMutableDictionary> e = KMutableDictionary::dictionary();
        e->setObjectForKey(str(name), KSTR("name"));
        e->setBoolForKey(isDir, KSTR("isDir"));
        e->setObjectForKey(KNumber::numberWithLongLong(size), KSTR("size"));
        return e;
    };
    KSmartPtr<KMutableDictionary> a = entry("a", false, 50);
    KSmartPtr<KMutableDictionary> b = entry("B", false, 5);
    KSmartPtr<KMutableDictionary> folder = entry("z", true, 0);
    EXPECT_GT(m_controller->compareRemoteEntries(a, b), 0) << "by size, ascending";
    EXPECT_LT(m_controller->compareLocalEntries(a, b), 0) << "the local pane still sorts by name";
    m_controller->setRemoteSort(KSTR("size"), false);
    EXPECT_LT(m_controller->compareRemoteEntries(a, b), 0) << "by size, descending";
    EXPECT_LT(m_controller->compareRemoteEntries(folder, a), 0) << "folders first in either direction";
    m_controller->setRemoteSort(KSTR("cDate"), true);
    EXPECT_LT(m_controller->compareRemoteEntries(a, b), 0) << "neither has the date: by name";

    auto share = [](const char* nativePath, long long flags) {
        KSmartPtr<KMutableDictionary> e = KMutableDictionary::dictionary();
        e->setObjectForKey(str(nativePath), KSTR("shareNativePath"));
        e->setObjectForKey(KNumber::numberWithLongLong(flags), KSTR("shareFlags"));
        return e;
    };
    KSmartPtr<KMutableDictionary> drive = share("/z", 4);
    KSmartPtr<KMutableDictionary> home = share("/a", 0);
    EXPECT_LT(m_controller->compareLocalShares(drive, home), 0) << "drives first";
    EXPECT_LT(m_controller->compareLocalShares(home, share("/B", 0)), 0);

    m_controller->setRemoteSort(KSTR("name"), false);
    EXPECT_GT(m_controller->compareRemoteShares(home, share("/B", 0)), 0) << "the remote pane sorts descending now";
    EXPECT_LT(m_controller->compareRemoteShares(drive, home), 0) << "drives first in either direction";
    // Sorting on request orders what the pane holds: the remote folder by name, descending.
    m_controller->sortRemoteEntries();
    std::vector<std::string> order = names(m_controller->remoteEntries());
    EXPECT_EQ(order, (std::vector<std::string>{"dir", "Small", "mid", "big"}));
}

// Each pane sorts with comparator objects of its own, made with the controller: any array sorted
// with them takes the pane's order of the moment, and the shares' comparator ignores the key.
TEST_F(VLFXControllerTest, ThePanesComparatorsSortAnyArrayInThePanesCurrentOrder) {
    open();
    auto entry = [](const char* name, bool isDir, long long size, const char* nativePath, long long flags) {
        KSmartPtr<KMutableDictionary> e = KMutableDictionary::dictionary();
        e->setObjectForKey(str(name), KSTR("name"));
        e->setBoolForKey(isDir, KSTR("isDir"));
        e->setObjectForKey(KNumber::numberWithLongLong(size), KSTR("size"));
        e->setObjectForKey(str(nativePath), KSTR("shareNativePath"));
        e->setObjectForKey(KNumber::numberWithLongLong(flags), KSTR("shareFlags"));
        return e;
    };
    auto rows = KMutableArray::array();
    rows->addObject(entry("b", false, 1, "/c", 0));
    rows->addObject(entry("a", false, 30, "/b", 0));
    rows->addObject(entry("z", true, 0, "/a", 0));
    rows->addObject(entry("c", false, 2, "/d", 4));
    auto sorted = [&](KComparatorSelector* comparator) {
        EXPECT_NE(comparator, nullptr);
        if (comparator)
            rows->sortUsingSelector(comparator);
        return names(rows);
    };
    using Names = std::vector<std::string>;

    ASSERT_NE(m_controller->remoteEntryComparator(), m_controller->localEntryComparator());
    EXPECT_EQ(sorted(m_controller->remoteEntryComparator()), (Names{"z", "a", "b", "c"}));
    m_controller->setRemoteSort(KSTR("size"), false);
    EXPECT_EQ(sorted(m_controller->remoteEntryComparator()), (Names{"z", "a", "c", "b"})) << "the new key at once";
    EXPECT_EQ(sorted(m_controller->localEntryComparator()), (Names{"z", "a", "b", "c"})) << "the local pane's own";
    EXPECT_EQ(sorted(m_controller->remoteShareComparator()), (Names{"c", "b", "a", "z"}))
        << "drives first, then by native path descending";
    EXPECT_EQ(sorted(m_controller->localShareComparator()), (Names{"c", "z", "a", "b"}));
}

TEST_F(VLFXControllerTest, CopiesCreatesRenamesAndDeletesOnBothSides) {
    write(m_local + "/up.bin", std::string(70000, '\x7f') + "end");
    write(m_remote + "/down.txt", "from the remote side");
    open();
    enterRemoteRoot();
    uint64_t remoteEvents = m_controller->events()->count();
    EXPECT_GT(remoteEvents, 0u) << "the remote shares and listing are logged";
    m_controller->navigateLocal(str(m_local), true);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(m_controller->isLocalAtDirLevel());
    EXPECT_EQ(m_controller->events()->count(), remoteEvents) << "a local listing is not";

    // Send and receive.
    m_controller->setLocalSelection(KIndexSet::indexSetWithIndex(0));
    EXPECT_TRUE(m_controller->localSendEnabled());
    m_controller->localSend(rows({0}), -1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fileContents(m_remote + "/up.bin"), fileContents(m_local + "/up.bin"));
    EXPECT_GE(rowNamed(m_controller->remoteEntries(), "up.bin"), 0) << "the remote folder is listed again";
    m_controller->remoteSend(rows({rowNamed(m_controller->remoteEntries(), "down.txt")}), -1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fileContents(m_local + "/down.txt"), "from the remote side");
    EXPECT_GE(rowNamed(m_controller->localEntries(), "down.txt"), 0);
    EXPECT_EQ(m_controller->visibleTasks()->count(), 2u);
    EXPECT_TRUE(m_controller->canCloseQuietly());

    // Create, rename and delete remotely: the new item is selected after each listing.
    m_controller->remoteCreateDir(KSTR("made"));
    ASSERT_TRUE(settle());
    struct stat info {};
    EXPECT_EQ(::stat((m_remote + "/made").c_str(), &info), 0);
    EXPECT_EQ(m_window->remoteRows,
              std::vector<uint64_t>{static_cast<uint64_t>(rowNamed(m_controller->remoteEntries(), "made"))});
    int64_t made = rowNamed(m_controller->remoteEntries(), "made");
    int tasksBefore = static_cast<int>(m_controller->tasks()->count());
    m_controller->remoteRename(static_cast<uint64_t>(made), KSTR("made"));
    EXPECT_EQ(static_cast<int>(m_controller->tasks()->count()), tasksBefore) << "the same name starts nothing";
    m_controller->remoteRename(static_cast<uint64_t>(made), KSTR("renamed"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(::stat((m_remote + "/renamed").c_str(), &info), 0);
    EXPECT_EQ(m_window->remoteRows,
              std::vector<uint64_t>{static_cast<uint64_t>(rowNamed(m_controller->remoteEntries(), "renamed"))});
    m_controller->remoteDelete(rows({rowNamed(m_controller->remoteEntries(), "renamed")}));
    ASSERT_TRUE(settle());
    EXPECT_NE(::stat((m_remote + "/renamed").c_str(), &info), 0);
    EXPECT_EQ(rowNamed(m_controller->remoteEntries(), "renamed"), -1);

    // The same locally; local tasks add nothing to the event log.
    uint64_t events = m_controller->events()->count();
    m_controller->localCreateDir(KSTR("local made"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(::stat((m_local + "/local made").c_str(), &info), 0);
    m_controller->localDelete(rows({rowNamed(m_controller->localEntries(), "local made")}));
    ASSERT_TRUE(settle());
    EXPECT_NE(::stat((m_local + "/local made").c_str(), &info), 0);
    EXPECT_EQ(m_controller->events()->count(), events);

    // The log's text joins its lines; the view reloads at most twice a second.
    std::string log = m_controller->eventLogText()->UTF8String();
    EXPECT_EQ(log.front(), '[');
    EXPECT_NE(log.find("\r\n["), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 2) == "\r\n", false);
    EXPECT_LT(m_window->eventReloads, static_cast<int>(m_controller->events()->count()));
    ASSERT_TRUE(runUntil([&] { return m_window->eventReloads > 0; }));

    // Finished visible tasks leave the list on request.
    EXPECT_GT(m_controller->visibleTasks()->count(), 0u);
    m_controller->clearFinishedTasks();
    EXPECT_EQ(m_controller->visibleTasks()->count(), 0u);
}

TEST_F(VLFXControllerTest, QuickLookAndOpenDownloadIntoThePrivateFolderAndRefuseForeignNames) {
    ASSERT_EQ(::mkdir((m_remote + "/folder").c_str(), 0755), 0);
    write(m_remote + "/folder/inside", std::string(5000, 'i'));
    write(m_remote + "/look.txt", "look at me");
    write(m_remote + "/back\\slash", "not for us");
    open();
    std::string temp = m_controller->tempFolder()->UTF8String();
    struct stat info {};
    ASSERT_EQ(::stat(temp.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(temp.rfind(m_runtime + "/VLFT_uid_.._1-", 0), 0u) << temp;
    enterRemoteRoot();

    int64_t folder = rowNamed(m_controller->remoteEntries(), "folder");
    int64_t look = rowNamed(m_controller->remoteEntries(), "look.txt");
    m_controller->remoteQuickLook(rows({folder, look}));
    auto* entry = kQueryClass<KDictionary>(m_controller->remoteEntries()->objectPointerAtIndex(folder));
    EXPECT_STREQ(entry->stringForKey(KSTR("sizeString"))->UTF8String(), "...");
    ASSERT_TRUE(settle());
    ASSERT_EQ(m_window->remoteLooks.size(), 1u);
    ASSERT_EQ(m_window->remoteLooks[0].size(), 1u);
    EXPECT_EQ(m_window->remoteLooks[0][0].rfind(temp + "/", 0), 0u);
    EXPECT_EQ(fileContents(m_window->remoteLooks[0][0]), "look at me");
    entry = kQueryClass<KDictionary>(
        m_controller->remoteEntries()->objectPointerAtIndex(rowNamed(m_controller->remoteEntries(), "folder")));
    ASSERT_TRUE(entry->numberForKey(KSTR("dirSize"))) << KString::UTF8String(entry->description());
    EXPECT_EQ(entry->numberForKey(KSTR("dirSize"))->longLongValue(), 5000);
    EXPECT_FALSE(entry->boolForKey(KSTR("isSizeNotReady")));
    EXPECT_EQ(m_controller->visibleTasks()->count(), 0u) << "the finished download left the list";

    m_controller->remoteOpen(rows({rowNamed(m_controller->remoteEntries(), "look.txt")}));
    ASSERT_TRUE(settle());
    ASSERT_EQ(m_window->remoteOpens.size(), 1u);
    EXPECT_EQ(fileContents(m_window->remoteOpens[0][0]), "look at me");

    // A remote name that is no single local component is never used beneath the folder.
    m_controller->remoteOpen(rows({rowNamed(m_controller->remoteEntries(), "back\\slash")}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_window->remoteOpens.size(), 1u);

    m_controller->cleanup();
    EXPECT_NE(::stat(temp.c_str(), &info), 0) << "the connection folder goes with the controller";
    EXPECT_EQ(m_window->closed, 1);
}

TEST_F(VLFXControllerTest, LargeTransferTextAtItsBounds) {
    struct Case {
        const char* name;
        off_t size;
        const char* text;
    };
    const Case cases[] = {
        {"a", 1048576, nullptr},
        {"b", 1048577, "You will transfer a large amount of data (1.0 MB)."},
        {"c", 1073741823, "You will transfer a large amount of data (1024.0 MB)."},
        {"d", 1073741824, "You will transfer a large amount of data (1.00 GB)."},
    };
    for (const auto& c : cases) {
        write(m_remote + "/" + c.name, "");
        ASSERT_EQ(::truncate((m_remote + "/" + c.name).c_str(), c.size), 0);
    }
    open();
    enterRemoteRoot();
    EXPECT_EQ(m_controller->largeTransferText(), nullptr) << "nothing selected";
    for (const auto& c : cases) {
        m_controller->setRemoteSelection(
            KIndexSet::indexSetWithIndex(static_cast<uint64_t>(rowNamed(m_controller->remoteEntries(), c.name))));
        KSmartPtr<KString> text = m_controller->largeTransferText();
        if (c.text)
            EXPECT_STREQ(KString::UTF8String(text), c.text) << c.name;
        else
            EXPECT_EQ(text, nullptr) << c.name;
    }
}

TEST_F(VLFXControllerTest, FailedSharesShowTheErrorAndClose) {
    open("no-shares");
    ASSERT_TRUE(runUntil([&] { return !m_window->error.empty(); }));
    EXPECT_EQ(m_window->error, "Failed to get the shares list.");
    EXPECT_TRUE(m_controller->isRemoteIdle());
    EXPECT_FALSE(m_controller->isRemoteAtDirLevel());
}

// A folder that cannot be listed leaves its browse task in the task list, naming the folder and the
// error; a listing that succeeds leaves nothing there.
TEST_F(VLFXControllerTest, AFailedListingStaysInTheTaskListWithItsError) {
    open();
    auto browseRows = [&] {
        std::vector<std::string> out;
        KSmartPtr<KMutableArray> visible = m_controller->visibleTasks();
        for (uint64_t i = 0; i < visible->count(); ++i) {
            auto* task = kQueryClass<VLFXTask>(visible->objectPointerAtIndex(i));
            std::string name = task->name() ? task->name()->UTF8String() : "";
            if (name.rfind("Browse", 0) == 0)
                out.push_back(name + " | " + task->progressString()->UTF8String());
        }
        return out;
    };
    m_controller->navigateLocal(str(m_local).get(), true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->localPath()->UTF8String(), m_local);
    EXPECT_TRUE(browseRows().empty());

    const std::string missing = m_local + "/gone";
    m_controller->navigateLocal(str(missing).get(), true);
    ASSERT_TRUE(settle());
    std::vector<std::string> failed = browseRows();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind("Browse local (gone) | " + missing + ": error: ", 0), 0u) << failed[0];
    EXPECT_TRUE(m_controller->isLocalIdle());
}

// A remote side whose separator is a backslash: its paths are shown with it in the path selector
// and the event log, while the file client is still asked for "/" paths.
TEST_F(VLFXControllerTest, ARemoteBackslashSeparatorShowsInPathsButNotOnTheWire) {
    ASSERT_EQ(::mkdir((m_remote + "/a dir").c_str(), 0755), 0);
    m_backslashes = true;
    open();
    EXPECT_EQ(m_controller->remoteSeparator()->UTF8String(), std::string("\\"));
    EXPECT_EQ(m_controller->localSeparator()->UTF8String(), std::string("/"));
    enterRemoteRoot();
    m_controller->remoteOpen(rows({0}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/a dir"));
    EXPECT_EQ(stringsOf(m_controller->remotePathSelectorItems()),
              (std::vector<std::string>{"All shares", "/", "\\", "\\a dir"}));
    std::string log = m_controller->eventLogText()->UTF8String();
    EXPECT_NE(log.find("Browse: \\a dir"), std::string::npos) << log;

    // The root item, written "\\", takes the pane back to the "/" folder.
    m_controller->selectRemotePathItem(2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/"));
}
