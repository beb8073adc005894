// The single-instance socket: messages in every shape a client may send them, the hand-over
// from a second process, stale socket files, and peers of another user refused at both ends.
#include "shell/VLInstanceManager.h"
#include "AppTestDoubles.h"
#include "AppTestEnvironment.h"
#include "ChildStop.h"
#include "core/KString.h"
#include "shell/VLMainWindowController.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "Sanitizers.h"

#include <dirent.h>
#include <grp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {

int connectTo(const std::string& path) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Sends the bytes in pieces of `chunk` with a pause between them, then closes.
bool sendMessage(const std::string& path, const std::string& bytes, size_t chunk) {
    const int descriptor = connectTo(path);
    if (descriptor < 0)
        return false;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const size_t n = std::min(chunk, bytes.size() - at);
        if (write(descriptor, bytes.data() + at, n) != ssize_t(n)) {
            close(descriptor);
            return false;
        }
        if (chunk < bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(descriptor);
    return true;
}

const std::string kShow = "velmora_show_main_window";
const std::string kApply = "velmora_applay_command_line";

// The voluntary context switches of this process's thread named `name`, or -1 when none has it.
long switchesOfThread(const std::string& name) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    long switches = -1;
    while (const dirent* entry = readdir(tasks)) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string shown;
        if (!std::getline(comm, shown) || shown != name)
            continue;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches = std::stol(line.substr(line.find(':') + 1));
    }
    closedir(tasks);
    return switches;
}

class InstanceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        m_path = m_folder.path("instance.socket");
        appCalls().clear();
    }

    // A primary manager on the folder's socket, with the recording main window as delegate.
    KSmartPtr<VLInstanceManager> primary() {
        static char program[] = "velmora";
        static char* argv[] = {program, nullptr};
        KSmartPtr<VLInstanceManager> manager =
            kNew<VLInstanceManager>(KString::stringWithUTF8String(m_path.c_str()).get(), argv, 1);
        if (manager->isPrimaryInstance())
            manager->setDelegate(VLMainWindowController::sharedController().get());
        // The listener binds on its own thread.
        for (int i = 0; i < 200 && access(m_path.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return manager;
    }

    TemporaryDirectory m_folder;
    std::string m_path;
};

TEST_F(InstanceManagerTest, MessagesInEveryShapeReachTheMainThread) {
    const struct {
        const char* name;
        std::string bytes;
        size_t chunk;
        std::vector<std::string> calls;
    } cases[] = {
        {"show", kShow, 64, {"main.activate"}},
        {"show twice", kShow + kShow, 64, {"main.activate", "main.activate"}},
        {"show split over reads", kShow, 5, {"main.activate"}},
        {"arguments",
         kApply + std::string("ab\0c\0", 5),
         64,
         {"main.activate", "dispatcher.processArguments [ab] [c]"}},
        {"arguments split",
         kApply + std::string("one\0two\0", 8),
         3,
         {"main.activate", "dispatcher.processArguments [one] [two]"}},
        {"no argument bytes", kApply, 64, {"main.activate"}},
        {"last piece without NUL",
         kApply + std::string("a\0b", 3),
         64,
         {"main.activate", "dispatcher.processArguments [a]"}},
        {"empty argument",
         kApply + std::string("\0x\0", 3),
         64,
         {"main.activate", "dispatcher.processArguments [] [x]"}},
        {"incomplete name", kShow.substr(0, 20), 64, {}},
        {"unknown bytes", std::string("hello there, this is not a message"), 64, {}},
    };
    KSmartPtr<VLInstanceManager> manager = primary();
    ASSERT_TRUE(manager->isPrimaryInstance());
    for (const auto& entry : cases) {
        appCalls().clear();
        ASSERT_TRUE(sendMessage(m_path, entry.bytes, entry.chunk)) << entry.name;
        if (entry.calls.empty())
            pumpFor(300);
        else
            pumpUntil([&] { return appCalls().size() >= entry.calls.size(); }, 5000);
        pumpFor(50);
        EXPECT_EQ(appCalls(), entry.calls) << entry.name;
    }
    manager->setDelegate(nullptr);
    manager->stopListener();
}

TEST_F(InstanceManagerTest, ASecondProcessHandsItsArgumentsOverAndIsNotPrimary) {
    KSmartPtr<VLInstanceManager> manager = primary();
    ASSERT_TRUE(manager->isPrimaryInstance());
    static char program[] = "velmora", first[] = "vnc://host", second[] = "--flag";
    static char* argv[] = {program, first, second, nullptr};
    KSmartPtr<VLInstanceManager> later =
        kNew<VLInstanceManager>(KString::stringWithUTF8String(m_path.c_str()).get(), argv, 3);
    EXPECT_FALSE(later->isPrimaryInstance());
    EXPECT_TRUE(pumpUntil([] { return appCalls().size() >= 2; }));
    EXPECT_EQ(appCalls(),
              (std::vector<std::string>{"main.activate", "dispatcher.processArguments [vnc://host] [--flag]"}));
    manager->setDelegate(nullptr);
    manager->stopListener();
}

// An idle program's listener sleeps until something comes: it wakes for nothing, still takes a
// message, and its stop ends its wait at once.
TEST_F(InstanceManagerTest, AnIdleListenerWakesForNothing) {
    KSmartPtr<VLInstanceManager> manager = primary();
    ASSERT_TRUE(manager->isPrimaryInstance());
    pumpFor(200);
    const long before = switchesOfThread("awake listener");
    ASSERT_GE(before, 0) << "no listener thread";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LE(switchesOfThread("awake listener") - before, 2) << "the idle listener woke up";
    ASSERT_TRUE(sendMessage(m_path, kShow, 64));
    EXPECT_TRUE(pumpUntil([] { return !appCalls().empty(); }, 5000));
    manager->setDelegate(nullptr);
    manager->stopListener();
    EXPECT_EQ(switchesOfThread("awake listener"), -1) << "the listener outlived its stop";
}

TEST_F(InstanceManagerTest, AStaleSocketFileDoesNotKeepTheNextStartFromListening) {
    {
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(stale);  // the file stays, nobody listens
    }
    KSmartPtr<VLInstanceManager> manager = primary();
    EXPECT_TRUE(manager->isPrimaryInstance());
    ASSERT_TRUE(pumpUntil([&] { return sendMessage(m_path, kShow, 64) && (pumpFor(100), !appCalls().empty()); }, 5000));
    EXPECT_EQ(appCalls().front(), "main.activate");
    manager->setDelegate(nullptr);
    manager->stopListener();
}

TEST_F(InstanceManagerTest, ThePeerCheckTellsUsersApart) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(VLInstanceManager::peerIsSameUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(VLInstanceManager::peerIsSameUser(-1));
}

// The other user is a program of its own (started through setpriv as nobody, no fork that runs
// test code, so that it runs under every checker): it sends the message and reports how the
// connection ended. A refused connection is closed by the listener before anything is read; an
// accepted one would be kept open until the sender closes, and the sender would time out.
TEST_F(InstanceManagerTest, AnotherUsersConnectionIsRefused) {
    if (geteuid() != 0) {
        if (isCI())
            FAIL() << "CI runs as root: another user is needed for this test";
        GTEST_SKIP() << "needs root to act as another user";
    }
    for (const char* tool : {"/usr/bin/setpriv", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0) {
            if (isCI())
                FAIL() << tool << " is missing";
            GTEST_SKIP() << tool << " is missing";
        }
    KSmartPtr<VLInstanceManager> manager = primary();
    ASSERT_TRUE(manager->isPrimaryInstance());
    // Opened up on purpose, so that the other user's connection reaches the peer check.
    ASSERT_EQ(chmod(m_folder.path("").c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_path.c_str(), 0666), 0);
    // Exit 0: closed by the listener; 3: still open after 60 s; 1: no connection at all.
    const std::string sender = "import socket, sys\n"
                               "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
                               "try:\n"
                               "    s.connect(sys.argv[1])\n"
                               "except OSError:\n"
                               "    sys.exit(1)\n"
                               "try:\n"
                               "    s.sendall(sys.argv[2].encode())\n"
                               "except OSError:\n"
                               "    pass\n"
                               "s.settimeout(60)\n"
                               "try:\n"
                               "    while s.recv(64):\n"
                               "        pass\n"
                               "except socket.timeout:\n"
                               "    sys.exit(3)\n"
                               "except OSError:\n"
                               "    pass\n"
                               "sys.exit(0)\n";
    std::vector<std::string> arguments = {
        "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c", sender, m_path, kShow};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, "/usr/bin/setpriv", nullptr, nullptr, argv.data(), environ), 0);
    // The sender ends once its connection was closed; meanwhile the main thread takes what the
    // listener hands it, as the program's event loop does.
    int status = -1;
    ASSERT_TRUE(pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 90000)) << "the sender hangs";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the other user could not connect; 3: the connection was kept open";
    // The same message from this user still arrives, once.
    ASSERT_TRUE(sendMessage(m_path, kShow, 64));
    EXPECT_TRUE(pumpUntil([] { return !appCalls().empty(); }));
    pumpFor(50);
    EXPECT_EQ(appCalls(), std::vector<std::string>{"main.activate"});
    manager->setDelegate(nullptr);
    manager->stopListener();
}

TEST_F(InstanceManagerTest, ASocketOfAnotherUserNeverGetsTheCommandLine) {
    if (geteuid() != 0) {
        if (isCI())
            FAIL() << "CI runs as root: another user is needed for this test";
        GTEST_SKIP() << "needs root to act as another user";
    }
    ASSERT_EQ(chmod(m_folder.path("").c_str(), 0777), 0);
    int ready[2], got[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(got), 0);
    const std::string path = m_path;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        // After the change of user, which clears it: the listener waits in accept() for the
        // test, and ends with it when the test is killed before it connects.
        endWithParent(parent);
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0)
            _exit(98);
        chmod(path.c_str(), 0666);
        (void)!write(ready[1], "r", 1);
        const int client = accept(listener, nullptr, nullptr);
        char buffer[256];
        ssize_t total = 0, n;
        while ((n = read(client, buffer, sizeof buffer)) > 0)
            total += n;
        const char count = char(total > 127 ? 127 : total);
        (void)!write(got[1], &count, 1);
        _exit(0);
    }
    char signal;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    static char program[] = "velmora", secret[] = "vnc://user:secret@host";
    static char* argv[] = {program, secret, nullptr};
    // The other user's socket is not used: this process starts as the primary instance.
    KSmartPtr<VLInstanceManager> manager =
        kNew<VLInstanceManager>(KString::stringWithUTF8String(path.c_str()).get(), argv, 2);
    EXPECT_TRUE(manager->isPrimaryInstance());
    char received = -1;
    ASSERT_EQ(read(got[0], &received, 1), 1);
    EXPECT_EQ(received, 0) << "the other user's socket read the message";
    waitpid(pid, nullptr, 0);
    manager->stopListener();
    for (int fd : {ready[0], ready[1], got[0], got[1]})
        close(fd);
}

}  // namespace
