// Receive sessions of the remote file client against the stream a remote file service sends:
// the tree replayed beneath the local folder, and hostile names, links, sizes and interruptions
// that must leave nothing outside it and no half file under a final name.
#include "FileServiceTestSupport.h"
#include "files/VLPFileClient.h"

#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"
#include "system/KFileManager.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The client's log lines while a test's sink is installed.
std::mutex gLogLock;
std::vector<std::string> gClientLog;
void keepClientLines(int32_t, const char* module, const void*, const char* message) {
    if (std::string(module) != "VLPFileClient")
        return;
    std::lock_guard<std::mutex> lock(gLogLock);
    gClientLog.push_back(message);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

K_CLASS_STATICS(SessionReceiver);
class SessionReceiver : public KInherits<KObject, SessionReceiver_statics::typeNameVal> {
public:
    std::vector<KResult> results;
    std::vector<std::string> items;
    void onResult(MVLPFileJobWithResult*, KResult result, KString*) { results.push_back(result); }
    void onItem(MVLPFileJobSession*, int32_t kind, KString* path) {
        items.push_back(std::to_string(kind) + ":" + (path ? KString::UTF8String(path) : ""));
    }
};

class VLPFileClientSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlpsession-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_destination = m_root + "/dest";
        m_outside = m_root + "/outside";
        ASSERT_EQ(::mkdir(m_destination.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_outside.c_str(), 0700), 0);
        m_client = kNew<VLPFileClient>();
        m_receiver = kNew<SessionReceiver>();
        auto remote = kNew<KMutableArray>();
        remote->addObject(KSTR("/remote/tree"));
        m_session = m_client->receiveSession(remote, KString::stringWithUTF8String(m_destination.c_str()));
        m_session->completionSelectors.push_back(kSelector(m_receiver.get(), &SessionReceiver::onResult));
        m_session->itemSelectors.push_back(kSelector(m_receiver.get(), &SessionReceiver::onItem));
        m_session->start();
        m_id = 0;  // the client's first job
    }
    void TearDown() override {
        m_client->stop();
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    KResult feed(const VLPFileMessage& message) {
        std::vector<uint8_t> frame = message.frame();
        return m_client->handleMessage(frame.data(), frame.size());
    }
    void create(uint8_t kind, const std::string& name, int64_t size = 0, const char* target = nullptr,
                uint32_t mode = 0) {
        VLPFileMessageSessionCreateItem item(m_id);
        item.kind = kind;
        item.name = KString::stringWithUTF8String(name.c_str());
        item.fileSize = size;
        if (target)
            item.linkTarget = KString::stringWithUTF8String(target);
        item.attributes = kNew<KMutableDictionary>();
        if (mode)
            item.attributes->setObjectForKey(KNumber::numberWithUnsignedInt(mode), KSTR(kKFilePosixPermissions));
        EXPECT_EQ(feed(item), 0);
    }
    void data(const std::string& bytes) {
        VLPFileMessageSessionFileData message(m_id);
        message.data = reinterpret_cast<const uint8_t*>(bytes.data());
        message.dataLength = bytes.size();
        EXPECT_EQ(feed(message), 0);
    }
    void levelUp() { EXPECT_EQ(feed(VLPFileMessageSessionLevelUp(m_id)), 0); }
    void finish() { EXPECT_EQ(feed(VLPFileMessageSessionFinish(m_id)), 0); }
    KResult result() {
        EXPECT_TRUE(runUntil([&] { return !m_receiver->results.empty(); }));
        return m_receiver->results.empty() ? 1 : m_receiver->results.front();
    }
    // No file of the session is left under a temporary name.
    void expectNoTemporaryFiles(const std::string& folder) {
        for (const std::string& name : namesIn(folder))
            EXPECT_EQ(name.find(".vlpart-"), std::string::npos) << name;
    }

    std::string m_root, m_destination, m_outside;
    KSmartPtr<VLPFileClient> m_client;
    KSmartPtr<SessionReceiver> m_receiver;
    KSmartPtr<MVLPFileJobSession> m_session;
    int64_t m_id = 0;
};

TEST_F(VLPFileClientSessionTest, ReplaysATreeWithItsBytesAndTheUsersPermissions) {
    VLPFileMessageSessionStatistics stats(m_id);
    stats.stats = {2, 1, 1, 11};
    EXPECT_EQ(feed(stats), 0);
    create(VLPFileMessageSessionCreateItem::KindFolder, "d ü");
    create(VLPFileMessageSessionCreateItem::KindFile, "f.bin", 11, nullptr, 04755);
    data("hello ");
    // Not yet complete: nothing under the final name.
    EXPECT_NE(::access((m_destination + "/d ü/f.bin").c_str(), F_OK), 0);
    data("world");
    create(VLPFileMessageSessionCreateItem::KindFile, "empty", 0);
    create(VLPFileMessageSessionCreateItem::KindSymbolicLink, "link", 0, "f.bin");
    levelUp();
    create(VLPFileMessageSessionCreateItem::KindFile, "top", 1);
    data("x");
    finish();
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(readFile(m_destination + "/d ü/f.bin"), "hello world");
    EXPECT_EQ(readFile(m_destination + "/d ü/link"), "hello world");
    EXPECT_EQ(readFile(m_destination + "/d ü/empty"), "");
    EXPECT_EQ(readFile(m_destination + "/top"), "x");
    struct stat info;
    ASSERT_EQ(::stat((m_destination + "/d ü/f.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07000, 0u);  // no set-id bit from the peer
    EXPECT_EQ(info.st_mode & 0700, 0700u);
    expectNoTemporaryFiles(m_destination + "/d ü");
    VLPFileSessionProgress progress;
    ASSERT_EQ(m_client->sessionProgress(m_session, progress), 0);
    EXPECT_EQ(progress.filesDone, 3);
    EXPECT_EQ(progress.foldersDone, 1);
    EXPECT_EQ(progress.symlinksDone, 1);
    EXPECT_EQ(progress.bytesDone, 12);
    EXPECT_EQ(progress.totalsKnown, 1);
    EXPECT_EQ(progress.bytesTotal, 11);
    runUntil([&] { return m_receiver->items.size() >= 5; });
    EXPECT_EQ(m_receiver->items.front(), "0:d ü");
    EXPECT_EQ(m_receiver->items[1], "1:d ü/f.bin");
    EXPECT_FALSE(m_client->hasActiveJobs());
}

TEST_F(VLPFileClientSessionTest, LogsEachStepAndEachMessageOfACancelledSession) {
    gClientLog.clear();
    KLogSink previous = setLogSink(keepClientLines);
    TearDown();
    SetUp();
    VLPFileMessageSessionStatistics stats(m_id);
    stats.stats = {1, 1, 0, 3};
    EXPECT_EQ(feed(stats), 0);
    create(VLPFileMessageSessionCreateItem::KindFolder, "d");
    create(VLPFileMessageSessionCreateItem::KindFile, "f", 3);
    data("abc");
    create(VLPFileMessageSessionCreateItem::KindSymbolicLink, "l", 0, "f");
    levelUp();
    finish();
    EXPECT_EQ(result(), 0);
    const std::string firstDestination = m_destination;

    // A bad name fails the session; what the remote side sends after it is only logged.
    TearDown();
    SetUp();
    create(VLPFileMessageSessionCreateItem::KindFile, "a/b", 1);
    EXPECT_EQ(result(), KResultFileInvalidName);
    create(VLPFileMessageSessionCreateItem::KindFile, "c", 1);
    EXPECT_EQ(feed(stats), 0);
    data("x");
    levelUp();
    setLogSink(previous);

    const std::string folder = firstDestination + "/d";
    const std::vector<std::string> expected = {
        "Start receive session [/remote/tree] -> " + firstDestination,
        "Got stats: files 1, folders 1, forks 0",
        "create folder " + folder,
        "create file " + folder + "/f len 3",
        "file finished",
        "create symlink " + folder + "/l",
        "level up to (null)",
        "Session finish 0",
        "Start receive session [/remote/tree] -> " + m_destination,
        "bad file name a/b",
        "handleSessionCreateItem: session 0 is already cancelled",
        "Got stats: files 1, folders 1, forks 0",
        "handleSessionStatistics: session 0 is already cancelled",
        "handleSessionFileData: session 0 is already cancelled",
        "handleSessionLevelUp: session 0 is already cancelled",
    };
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(gLogLock);
        lines = gClientLog;
    }
    // In this order, among the client's other lines.
    size_t at = 0;
    for (const std::string& line : lines) {
        if (at < expected.size() && line == expected[at])
            ++at;
    }
    EXPECT_EQ(at, expected.size()) << "missing: " << (at < expected.size() ? expected[at] : "")
                                   << "\nin: " << ::testing::PrintToString(lines);
}

TEST_F(VLPFileClientSessionTest, RefusesNamesThatLeaveTheDestination) {
    const char* hostile[] = {"..", ".", "../outside/x", "/etc/passwd", "a/b", "", "   "};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        create(VLPFileMessageSessionCreateItem::KindFile, name, 1);
        data("x");
        EXPECT_EQ(result(), KResultFileInvalidName);
        EXPECT_TRUE(namesIn(m_destination).empty());
        EXPECT_TRUE(namesIn(m_outside).empty());
    }
}

TEST_F(VLPFileClientSessionTest, NeverWritesThroughOrOverAnExistingItem) {
    ASSERT_EQ(::symlink(m_outside.c_str(), (m_destination + "/evil").c_str()), 0);
    create(VLPFileMessageSessionCreateItem::KindFolder, "evil");
    EXPECT_EQ(result(), KResultFileExists);
    EXPECT_TRUE(namesIn(m_outside).empty());

    TearDown();
    SetUp();
    ASSERT_EQ(::symlink((m_outside + "/target").c_str(), (m_destination + "/dangling").c_str()), 0);
    create(VLPFileMessageSessionCreateItem::KindFile, "dangling", 3);
    data("abc");
    EXPECT_EQ(result(), KResultFileExists);
    EXPECT_TRUE(namesIn(m_outside).empty());

    // A link the peer made is no way in for the next item either.
    TearDown();
    SetUp();
    create(VLPFileMessageSessionCreateItem::KindSymbolicLink, "hop", 0, m_outside.c_str());
    create(VLPFileMessageSessionCreateItem::KindFile, "hop", 1);
    EXPECT_EQ(result(), KResultFileExists);
    EXPECT_TRUE(namesIn(m_outside).empty());
}

TEST_F(VLPFileClientSessionTest, AnInterruptedFileLeavesNoHalfFile) {
    // More bytes than announced.
    create(VLPFileMessageSessionCreateItem::KindFile, "long", 2);
    data("abc");
    EXPECT_EQ(result(), KResultIncomplete);
    EXPECT_TRUE(namesIn(m_destination).empty());

    // The session finishes in the middle of a file.
    TearDown();
    SetUp();
    create(VLPFileMessageSessionCreateItem::KindFile, "short", 10);
    data("abc");
    finish();
    EXPECT_EQ(result(), KResultIncomplete);
    EXPECT_TRUE(namesIn(m_destination).empty());

    // The user cancels in the middle of a file: no completion, nothing left.
    TearDown();
    SetUp();
    create(VLPFileMessageSessionCreateItem::KindFile, "cancelled", 10);
    data("abc");
    m_client->cancel(m_session);
    data("defg");
    EXPECT_TRUE(namesIn(m_destination).empty());

    // The remote side cancels.
    TearDown();
    SetUp();
    create(VLPFileMessageSessionCreateItem::KindFile, "remote", 10);
    data("abc");
    EXPECT_EQ(feed(VLPFileMessageSessionCancel(m_id)), 0);
    EXPECT_TRUE(namesIn(m_destination).empty());
    EXPECT_FALSE(m_client->hasActiveJobs());
}

TEST_F(VLPFileClientSessionTest, RefusesALevelAboveTheDestinationAndDataWithoutAFile) {
    levelUp();
    EXPECT_EQ(result(), KResultNoPermission);
    TearDown();
    SetUp();
    data("stray");
    EXPECT_EQ(result(), KResultFileNoSuchFile);
    // Data that no file took is not counted as received.
    EXPECT_EQ(m_client->bytesReceived(), 0);
    VLPFileSessionProgress progress;
    auto read = m_client->read(1, 0, nullptr, 0);
    EXPECT_EQ(m_client->sessionProgress(read, progress), KResultNotFound);
}

// A finish naming a job that is no session is refused with a status and leaves that job waiting
// for its own answer.
TEST_F(VLPFileClientSessionTest, AFinishForAnotherJobLeavesThatJobRunning) {
    finish();
    EXPECT_EQ(result(), KResultOK);
    EXPECT_FALSE(m_client->hasActiveJobs());
    auto open = m_client->open(KSTR("/remote/file"), 1, 1);
    open->start();
    ASSERT_TRUE(m_client->hasActiveJobs());
    EXPECT_EQ(feed(VLPFileMessageSessionFinish(m_id + 1)), 0);
    EXPECT_TRUE(m_client->hasActiveJobs());
}

}  // namespace
