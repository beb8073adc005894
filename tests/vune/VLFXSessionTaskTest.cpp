// The transfer task against the file service of the VUNE test peer: its events, state and texts
// through a send and a receive compared byte for byte, an interrupted receive and a cancel.
#include "filemanager/VLFXSessionTask.h"
#include "FileServiceTestSupport.h"
#include "ScriptPeer.h"
#include "filemanager/VLFXBrowseDirTask.h"
#include "filemanager/VLFXCreateDirTask.h"
#include "filemanager/VLFXDeleteItemsTask.h"
#include "filemanager/VLFXRenameTask.h"

#include "core/KArray.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <arpa/inet.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

K_CLASS_STATICS(StartWatcher);
class StartWatcher : public KInherits<KObject, StartWatcher_statics::typeNameVal> {
public:
    std::atomic<int> started{0};  // on the transport's thread
    void onStarted(MVLPFileClient*) { started++; }
};

K_CLASS_STATICS(TaskLog);
// What the controller would see of a task: every state notification and event, in order.
class TaskLog : public KInherits<KObject, TaskLog_statics::typeNameVal> {
public:
    std::vector<std::string> lines;
    std::vector<VLFXTaskState> states;
    void onState(VLFXTask* task) {
        states.push_back(task->state());
        lines.push_back("state " + std::to_string(static_cast<int>(task->state())));
    }
    void onEvent(VLFXTask*, KString* event) { lines.push_back(KString::UTF8String(event)); }
    bool has(const std::string& prefix) const {
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

std::map<std::string, std::string> treeContents(const std::string& root) {
    std::map<std::string, std::string> out;
    static std::map<std::string, std::string>* current = nullptr;
    static size_t prefix = 0;
    current = &out;
    prefix = root.size();
    nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int flag, struct FTW*) {
            std::string relative = std::string(path).substr(prefix);
            if (flag == FTW_F) {
                std::ifstream in(path, std::ios::binary);
                (*current)[relative] = std::string(std::istreambuf_iterator<char>(in), {});
            } else if (flag == FTW_D) {
                (*current)[relative + "/"] = "";
            } else if (flag == FTW_SL) {
                char target[256] = {};
                ssize_t n = ::readlink(path, target, sizeof(target) - 1);
                (*current)[relative + "@"] = std::string(target, n > 0 ? size_t(n) : 0);
            }
            return 0;
        },
        16, FTW_PHYS);
    return out;
}

class VLFXSessionTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlfxsession-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_remote = m_root + "/remote";
        m_local = m_root + "/local";
        ASSERT_EQ(::mkdir(m_remote.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_local.c_str(), 0700), 0);
        m_watcher = kNew<StartWatcher>();
        m_log = kNew<TaskLog>();
    }
    void TearDown() override {
        if (m_task)
            m_task->cancel(true);
        m_task = nullptr;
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
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    void connectTo(const std::string& fault = "") {
        ASSERT_TRUE(m_peer.start(m_remote, fault)) << m_peer.failure();
        m_client = kNew<SocketFileClient>();
        m_client->startSelectors.push_back(kSelector(m_watcher.get(), &StartWatcher::onStarted));
        m_fd = connectToFilePeer(m_peer.port(), m_client, &m_reader);
        ASSERT_GE(m_fd, 0) << "no connection to the file peer";
        m_client->channelOpened(nullptr, 1, KResultOK);
        ASSERT_TRUE(runUntil([&] { return m_watcher->started > 0; }));
    }

    // Makes and starts a task the way the controller does, with one handler of each kind.
    void startTask(bool send, const std::vector<std::string>& items, const std::string& destination) {
        auto paths = kNew<KMutableArray>();
        for (const auto& item : items)
            paths->addObject(KString::stringWithUTF8String(item.c_str()));
        m_task = kNew<VLFXSessionTask>(send, m_client.get(), paths, KString::stringWithUTF8String(destination.c_str()),
                                       VLFXSessionTask::ModePlain);
        m_task->addStateHandler(kNew<KSpecificSelectorMethod<TaskLog, VLFXTask*>>(m_log.get(), &TaskLog::onState));
        m_task->addEventHandler(
            kNew<KSpecificSelectorMethod<TaskLog, VLFXTask*, KString*>>(m_log.get(), &TaskLog::onEvent));
        m_task->start();
    }
    // Runs an operation task on the remote side the way the controller does.
    void runRemote(VLFXTask* task) {
        m_log->lines.clear();
        task->addStateHandler(kNew<KSpecificSelectorMethod<TaskLog, VLFXTask*>>(m_log.get(), &TaskLog::onState));
        task->addEventHandler(
            kNew<KSpecificSelectorMethod<TaskLog, VLFXTask*, KString*>>(m_log.get(), &TaskLog::onEvent));
        task->start();
        EXPECT_TRUE(runUntil([&] { return task->isFinished; }));
    }
    bool waitFinished() {
        return runUntil([&] { return m_task->isFinished; });
    }

    void writeLocal(const std::string& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    void makeTree(const std::string& top) {
        ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/sub dir ä").c_str(), 0755), 0);
        std::string binary(5 << 20, '\0');
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>((i * 131) ^ (i >> 9));
        writeLocal(top + "/sub dir ä/blob.bin", binary);
        writeLocal(top + "/empty", "");
        for (int i = 0; i < 20; ++i)
            writeLocal(top + "/sub dir ä/n " + std::to_string(i), std::string(static_cast<size_t>(i * 11), 'q'));
    }

    FileServicePeer m_peer;
    std::string m_root, m_remote, m_local;
    KSmartPtr<StartWatcher> m_watcher;
    KSmartPtr<TaskLog> m_log;
    KSmartPtr<SocketFileClient> m_client;
    KSmartPtr<VLFXSessionTask> m_task;
    std::thread m_reader;
    int m_fd = -1;
};

}  // namespace

TEST_F(VLFXSessionTaskTest, SendsAndReceivesATreeWithEventsAndTexts) {
    makeTree(m_local + "/tree");
    connectTo();
    startTask(true, {m_local + "/tree"}, "/");
    EXPECT_EQ(m_task->state(), VLFXTaskState::preparing);
    EXPECT_STREQ(m_task->progressString()->UTF8String(), "Preparing");
    EXPECT_STREQ(m_task->name()->UTF8String(), "Send (tree)");
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(m_task->result, 0);
    EXPECT_EQ(m_task->state(), VLFXTaskState::success);
    EXPECT_STREQ(m_task->progressString()->UTF8String(), "Done");
    EXPECT_EQ(m_task->statistics.bytesDone, m_task->statistics.bytesTotal);
    EXPECT_EQ(treeContents(m_local + "/tree"), treeContents(m_remote + "/tree"));
    ASSERT_FALSE(m_log->lines.empty());
    EXPECT_EQ(m_log->lines.front(), "Transfer: sending...");
    EXPECT_TRUE(m_log->has("Transfer: copying file: "));
    EXPECT_TRUE(m_log->has("Transfer: creating directory: "));
    // The completion event comes before the final state.
    ASSERT_GE(m_log->lines.size(), 2U);
    EXPECT_EQ(m_log->lines.back(), "state 0");
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2].rfind("Transfer: completed (", 0), 0U);

    writeLocal(m_remote + "/single.txt", "one");
    m_log->lines.clear();
    ASSERT_EQ(::mkdir((m_local + "/down").c_str(), 0700), 0);
    startTask(false, {"/tree", "/single.txt"}, m_local + "/down");
    EXPECT_STREQ(m_task->name()->UTF8String(), "Receive (2 items)");
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(m_task->result, 0);
    EXPECT_EQ(m_log->lines.front(), "Transfer: receiving...");
    EXPECT_EQ(treeContents(m_remote + "/tree"), treeContents(m_local + "/down/tree"));
    EXPECT_EQ(treeContents(m_remote + "/single.txt"), treeContents(m_local + "/down/single.txt"));
}

TEST_F(VLFXSessionTaskTest, AnInterruptedReceiveFailsWithItsErrorAndLeavesNoHalfFile) {
    writeLocal(m_remote + "/file", "payload");
    connectTo("short-file");
    startTask(false, {"/file"}, m_local);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(m_task->result, KResultIncomplete);
    EXPECT_EQ(m_task->state(), VLFXTaskState::fail);
    const std::string error = std::string("error: ") + resultDescription(KResultIncomplete);
    const std::string progress = m_task->progressString()->UTF8String();
    EXPECT_EQ(progress.substr(progress.size() - error.size()), error);
    EXPECT_TRUE(m_log->has(std::string("Transfer: error: ") + resultDescription(KResultIncomplete)));
    EXPECT_EQ(treeContents(m_local), (std::map<std::string, std::string>{{"/", ""}}));
}

TEST_F(VLFXSessionTaskTest, ACancelEndsTheTaskBeforeItsEventAndNothingFollows) {
    makeTree(m_local + "/tree");
    connectTo();
    startTask(true, {m_local + "/tree"}, "/");
    m_task->cancel(false);
    EXPECT_EQ(m_task->result, KResultCancelled);
    EXPECT_STREQ(m_task->progressString()->UTF8String(), "Canceled");
    ASSERT_GE(m_log->lines.size(), 2U);
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2], "state 1");
    EXPECT_EQ(m_log->lines.back(), "Transfer: canceled.");
    const size_t seen = m_log->lines.size();
    // Whatever the session still reports, the task has ended.
    runUntil([&] { return !m_client->hasActiveJobs(); }, 30);
    KRunLoop::mainRunLoop()->runForTimeInterval(1.2);
    EXPECT_EQ(m_log->lines.size(), seen);

    // A quiet cancel reports nothing and leaves the task unfinished.
    m_log->lines.clear();
    startTask(true, {m_local + "/tree"}, "/again");
    m_log->lines.clear();
    m_task->cancel(true);
    KRunLoop::mainRunLoop()->runForTimeInterval(1.2);
    EXPECT_FALSE(m_task->isFinished);
    EXPECT_TRUE(m_log->lines.empty());
}

TEST_F(VLFXSessionTaskTest, OperationTasksWorkOnTheRemoteSide) {
    connectTo();
    KSmartPtr<KString> backslash = KSTR("\\");
    auto create = kNew<VLFXCreateDirTask>(false, m_client.get(), backslash, KSTR("/made/deeper"));
    runRemote(create);
    EXPECT_EQ(create->result, 0);
    EXPECT_EQ(m_log->lines.front(), "Create: \\made\\deeper");
    EXPECT_EQ(std::string(create->name()->UTF8String()), "Create directory (deeper)");
    writeLocal(m_remote + "/made/old.txt", "x");

    auto rename = kNew<VLFXRenameTask>(false, m_client.get(), backslash, KSTR("/made/old.txt"), KSTR("/made/new.txt"));
    runRemote(rename);
    EXPECT_EQ(rename->result, 0);
    EXPECT_EQ(::access((m_remote + "/made/new.txt").c_str(), F_OK), 0);

    auto browse = kNew<VLFXBrowseDirTask>(false, m_client.get(), backslash, KSTR("/made"));
    runRemote(browse);
    EXPECT_EQ(browse->result, 0);
    EXPECT_EQ(m_log->lines.front(), "Browse: \\made");
    EXPECT_EQ(browse->entries->count(), 2U);

    auto paths = kNew<KMutableArray>();
    paths->addObject(KSTR("/made"));
    auto remove = kNew<VLFXDeleteItemsTask>(false, m_client.get(), backslash, paths);
    runRemote(remove);
    EXPECT_EQ(remove->result, 0);
    EXPECT_EQ(::access((m_remote + "/made").c_str(), F_OK), -1);

    auto missing = kNew<VLFXBrowseDirTask>(false, m_client.get(), backslash, KSTR("/made"));
    runRemote(missing);
    EXPECT_NE(missing->result, 0);
    EXPECT_TRUE(missing->isVisible);
}
