// The fixtures' stop of what they named in a pid file (support/PidFile.h) ends their own process
// and nothing else: a busy machine hands the pid of a process that has ended to a new one within
// seconds, and a stop that came late must leave that process alone.
#include "PidFile.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A child that waits for its end; one that `holdsTerm` keeps a TERM pending instead of ending by it,
// so that whether one was sent can be read at once from its status.
pid_t sleeper(bool holdsTerm = false) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (holdsTerm) {
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            sigprocmask(SIG_BLOCK, &term, nullptr);
        }
        for (;;)
            ::pause();
    }
    return pid;
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

// "sent a TERM" when the process `pid`, which holds its TERMs, has one pending, else "untouched".
std::string termState(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1)) ? "sent a TERM" : "untouched";
    return "gone";
}

// Run as the first process of a pid namespace of its own, where the next pid can be chosen with
// ns_last_pid. Says what it saw in `out`.
void scenario(const std::string& folder, std::ostream& out) {
    const std::string pids = folder + "/pids";

    // A process that still runs is stopped, whether its start time came with the file (the peer
    // scripts write it) or was read by `record`.
    const pid_t own = sleeper(), other = sleeper();
    writeFile(pids, std::to_string(own) + " " + pidfile::startTime(own) + "\n" + std::to_string(other) + "\n");
    pidfile::record(pids);
    out << "own stopped: " << pidfile::stop(pids) << "\n";
    for (pid_t pid : {own, other}) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        out << "own ended by " << (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? "TERM" : "other") << "\n";
    }

    // The recorded process ends before the stop and a stranger gets its pid.
    const pid_t gone = sleeper();
    writeFile(pids, std::to_string(gone) + "\n");
    pidfile::record(pids);
    const std::string goneStarted = pidfile::startTime(gone);
    ::kill(gone, SIGKILL);
    ::waitpid(gone, nullptr, 0);
    pid_t stranger = -1;
    // A pid comes round again in a later clock tick than its first process's start.
    for (int tries = 0; tries < 2000 && stranger < 0; ++tries) {
        writeFile("/proc/sys/kernel/ns_last_pid", std::to_string(gone - 1));
        const pid_t made = sleeper(true);
        if (made == gone && pidfile::startTime(made) != goneStarted) {
            stranger = made;
        } else {
            ::kill(made, SIGKILL);
            ::waitpid(made, nullptr, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (stranger < 0) {
        out << "the pid " << gone << " was not had again\n";
        return;
    }
    out << "signalled for the stranger: " << pidfile::stop(pids) << "\n";
    out << "stranger " << termState(stranger) << "\n";
    // A pid that a file gives without its start time is not taken on trust either.
    writeFile(pids, std::to_string(stranger) + "\n");
    out << "signalled for a bare pid: " << pidfile::stop(pids) << "\n";
    out << "stranger " << termState(stranger) << "\n";
    // ... and `record` drops a pid whose process has already ended.
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    writeFile(pids, std::to_string(stranger) + "\n");
    pidfile::record(pids);
    std::ifstream left(pids);
    std::string line;
    out << "recorded after the end: \"" << (std::getline(left, line) ? line : "") << "\"\n";
}

// What `scenario` said, run in a child that is the first process of a new pid namespace with a
// /proc of its own.
std::string inOwnPidNamespace(const std::string& folder) {
    const std::string said = folder + "/said";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            ::_exit(2);
        const pid_t first = ::fork();
        if (first == 0) {
            if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                ::_exit(3);
            std::ofstream out(said);
            scenario(folder, out);
            out.flush();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream in(said);
    std::stringstream text;
    text << in.rdbuf();
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n" + text.str();
}

}  // namespace

TEST(PidFile, AProcessThatTookTheEndedPidOfARecordedOneIsLeftAlone) {
    if (::geteuid() != 0 || std::system("unshare --pid --fork --mount-proc true >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "a pid namespace of the test's own needs root";
    char pattern[] = "/tmp/velmora-pidfile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string out = inOwnPidNamespace(folder);
    (void)!std::system(("rm -rf '" + folder + "'").c_str());
    EXPECT_NE(out.find("exit 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("own stopped: 2\nown ended by TERM\nown ended by TERM\n"), std::string::npos) << out;
    EXPECT_NE(out.find("signalled for the stranger: 0\nstranger untouched\n"), std::string::npos) << out;
    EXPECT_NE(out.find("signalled for a bare pid: 0\nstranger untouched\n"), std::string::npos) << out;
    EXPECT_NE(out.find("recorded after the end: \"\"\n"), std::string::npos) << out;
}
