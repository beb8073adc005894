// The servers of a test program that is killed before its own stop (a time-out, SIGKILL) do not
// outlive it: a copy of this program starts a fixture and says what runs, it is killed, and what
// it started must then end by itself (the run directory's reaper of the peer scripts, the
// fixtures' clean-up of their network namespaces).
#include "NetworkNamespaces.h"
#include "SSHPeer.h"

#include "ChildStop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kReportVariable = "VELMORA_HELD_FIXTURE_REPORT";

// The start time of a live process (/proc/PID/stat field 22), empty for none or a zombie.
std::string startTimeOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::string();
    std::istringstream fields(line.substr(close + 2));
    std::string field, state;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 3)
            state = field;
        if (index == 22)
            return state == "Z" ? std::string() : field;
    }
    return std::string();
}

struct Watched {
    std::string name;
    int pid;
    std::string started;
    bool alive() const { return pid > 0 && !started.empty() && startTimeOf(pid) == started; }
};

// In the copy: writes the lines where the test that started the copy reads them, then waits to
// be killed (it ends with its parent, and by itself after five minutes).
void reportAndHold(const std::vector<std::string>& lines) {
    const std::string report = std::getenv(kReportVariable);
    const std::string partial = report + ".partial";
    {
        std::ofstream out(partial);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    ASSERT_EQ(0, std::rename(partial.c_str(), report.c_str()));
    for (int i = 0; i < 3000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// A copy of this program running only the disabled test `holder`, which reports with
// reportAndHold.
class HeldCopy {
public:
    explicit HeldCopy(const std::string& holder) {
        char pattern[] = "/tmp/velmora-heldcopy-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        m_scratch = pattern;
        const std::string report = m_scratch + "/report";
        m_log = m_scratch + "/output.log";
        // All made before the fork: the child of a threaded program makes only system calls.
        std::vector<std::string> environment = {std::string(kReportVariable) + "=" + report};
        for (char** variable = environ; *variable; ++variable)
            if (std::string(*variable).rfind(std::string(kReportVariable) + "=", 0) != 0)
                environment.push_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe", filter = "--gtest_filter=" + holder,
                    disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {&program[0], &filter[0], &disabled[0], nullptr};
        const int output = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0)
            return;
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            endWithParent(parent);
            ::dup2(output, 1);
            ::dup2(output, 2);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        ::close(output);
        // A start may first wait its turn at the machine's peer start lock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPeerStartLockSeconds + 90);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(report);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (!lines.empty())
                return;
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                why = "the copy ended before it reported";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (why.empty())
            why = "the copy did not report in time";
    }
    ~HeldCopy() {
        if (m_pid > 0)
            stopChild(m_pid, 0);
        if (!m_scratch.empty())
            run("rm -rf '" + m_scratch + "'");
    }
    HeldCopy(const HeldCopy&) = delete;
    HeldCopy& operator=(const HeldCopy&) = delete;

    // What the copy said, or why it said nothing (with its output).
    std::string failure() const { return why + ", see its output:\n" + run("cat '" + m_log + "'"); }

    void kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    std::vector<std::string> lines;
    std::string why;

private:
    pid_t m_pid = -1;
    std::string m_scratch;
    std::string m_log;
};

// Waits (bounded) until none of `watched` runs; each that still does is a failure, and killed.
void expectAllEnd(const std::vector<Watched>& watched) {
    // The clean-ups notice the end within a second and stop their servers within 5 s of a TERM.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto anyAlive = [&] {
        for (const Watched& process : watched)
            if (process.alive())
                return true;
        return false;
    };
    while (anyAlive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const Watched& process : watched) {
        EXPECT_FALSE(process.alive()) << process.name << " (pid " << process.pid
                                      << ") still runs after its test program was killed";
        if (process.alive())
            ::kill(process.pid, SIGKILL);
    }
}

bool namespaceExists(const std::string& name) { return ::access(("/run/netns/" + name).c_str(), F_OK) == 0; }

}  // namespace

// Run by SSHPeerReaper.AKilledProgramLeavesNoServerRunning in a copy of this program.
TEST(SSHPeerReaper, DISABLED_HoldsThePeerUntilKilled) {
    if (!std::getenv(kReportVariable))
        GTEST_SKIP() << "run by SSHPeerReaper.AKilledProgramLeavesNoServerRunning";
    const SSHPeer& peer = sshPeer();
    if (peer.ready)
        reportAndHold({"ready", peer.runDirectory, std::to_string(peer.rsaPid), std::to_string(peer.echoPid)});
    else
        reportAndHold({"skip", peer.skipReason});
}

// The script's sshd, the second sshd that takes ssh-rsa and the socat echo server.
TEST(SSHPeerReaper, AKilledProgramLeavesNoServerRunning) {
    HeldCopy copy("SSHPeerReaper.DISABLED_HoldsThePeerUntilKilled");
    ASSERT_FALSE(copy.lines.empty()) << copy.failure();
    if (copy.lines[0] == "skip")
        SKIP_OR_FAIL_IN_CI() << (copy.lines.size() > 1 ? copy.lines[1] : std::string("the SSH peer did not start"));
    ASSERT_GE(copy.lines.size(), 4u);
    const std::string runDirectory = copy.lines[1];
    int sshdPid = 0;
    std::ifstream(runDirectory + "/pids/sshd.pid") >> sshdPid;
    std::vector<Watched> servers = {{"the script's sshd", sshdPid, ""},
                                    {"the sshd that takes ssh-rsa", std::atoi(copy.lines[2].c_str()), ""},
                                    {"the socat echo server", std::atoi(copy.lines[3].c_str()), ""}};
    for (Watched& server : servers) {
        server.started = startTimeOf(server.pid);
        EXPECT_TRUE(server.alive()) << server.name << " (pid " << server.pid << ") does not run before the kill";
    }

    copy.kill();
    expectAllEnd(servers);
    run("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + runDirectory + "'");
    run("rm -rf '" + runDirectory + "'");
}

// Run by NetworkNamespacesReaper.AKilledProgramLeavesNoNamespaceNorItsServers in a copy.
TEST(NetworkNamespacesReaper, DISABLED_HoldsTheNamespacesUntilKilled) {
    if (!std::getenv(kReportVariable))
        GTEST_SKIP() << "run by NetworkNamespacesReaper.AKilledProgramLeavesNoNamespaceNorItsServers";
    NetworkNamespaces namespaces;
    if (!namespaces.ready) {
        reportAndHold({"skip", namespaces.skipReason, namespaces.toolMissing ? "tool" : ""});
        return;
    }
    // A server of the receiver's, as the scanner tests start theirs there: it never ends by itself.
    const std::string pid =
        run("ip netns exec " + namespaces.receiver + " sh -c 'exec sleep 600' >/dev/null 2>&1 </dev/null & echo $!");
    reportAndHold({"ready", namespaces.sender, namespaces.receiver, namespaces.loopbackOnly, pid});
}

TEST(NetworkNamespacesReaper, AKilledProgramLeavesNoNamespaceNorItsServers) {
    HeldCopy copy("NetworkNamespacesReaper.DISABLED_HoldsTheNamespacesUntilKilled");
    ASSERT_FALSE(copy.lines.empty()) << copy.failure();
    if (copy.lines[0] == "skip")
        SKIP_OR_FAIL_IN_CI_WHEN(copy.lines.size() > 2 && copy.lines[2] == "tool")
            << (copy.lines.size() > 1 ? copy.lines[1] : std::string("no namespaces"));
    ASSERT_GE(copy.lines.size(), 5u);
    const std::vector<std::string> names = {copy.lines[1], copy.lines[2], copy.lines[3]};
    Watched server = {"the receiver's server", std::atoi(copy.lines[4].c_str()), ""};
    server.started = startTimeOf(server.pid);
    ASSERT_TRUE(server.alive()) << "the receiver's server (pid " << server.pid << ") does not run before the kill";
    for (const std::string& name : names)
        ASSERT_TRUE(namespaceExists(name)) << name;

    copy.kill();
    expectAllEnd({server});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto anyLeft = [&] {
        for (const std::string& name : names)
            if (namespaceExists(name))
                return true;
        return false;
    };
    while (anyLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const std::string& name : names) {
        EXPECT_FALSE(namespaceExists(name)) << "the namespace " << name << " is left after its test program was killed";
        run("ip netns delete " + name);
    }
}
