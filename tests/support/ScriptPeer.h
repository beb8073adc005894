// The tests' own peers written in Python (tests/peers/*.py) run as child processes: a private run
// directory under /tmp, python3 started with its standard output and error in a file there, a
// bounded wait for the "port" file the script writes once it listens, its "log" read line by line,
// and a stop that ends it (SIGTERM, then SIGKILL after a grace time).
//
// PeerProcess is the process and its run directory; ScriptPeer adds the start (under the peer
// start lock, unless the script takes a port of the kernel's choosing), the failure text and the
// log reading the test fronts share:
//
//   class MyFront : public ScriptPeer {
//   public:
//       MyFront() : ScriptPeer("my front", "front.err") {}
//       bool start(double timeout = 30.0) {
//           if (!beginStart("velmora-my-front-", "my-front.py"))
//               return false;
//           return launch({script(), "--dir", runDirectory(), ...}, timeout);
//       }
//   };
#pragma once

#include "../KeFoundation/PeerRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess() {
        stop();
        removeRunDirectory();
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    static double now() {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    static std::string readWhole(const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Writes `secret` into a file only its owner reads (secrets never go on a command line).
    static bool writeSecret(const std::string& path, const std::string& secret) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, secret.data(), secret.size()) == ssize_t(secret.size());
        ::close(fd);
        return written;
    }
    // The lines of the file at `path` beginning with `prefix`; with `wholeOnly`, not a last line
    // the writer may still be in the middle of.
    static std::vector<std::string> linesOf(const std::string& path, const std::string& prefix, bool wholeOnly) {
        std::vector<std::string> out;
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            if (wholeOnly && file.eof())
                break;
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        }
        return out;
    }
    // Polls `done` every `pollSeconds` until it holds or `timeout` seconds have passed.
    template <typename Done>
    static bool waitUntil(Done done, double timeout, double pollSeconds) {
        const double deadline = now() + timeout;
        for (;;) {
            if (done())
                return true;
            if (now() > deadline)
                return false;
            ::usleep(useconds_t(pollSeconds * 1e6));
        }
    }

    // Makes a new run directory /tmp/<prefix>XXXXXX (removing the one before, if any).
    bool makeRunDirectory(const std::string& prefix) {
        removeRunDirectory();
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            return false;
        m_runDirectory = pattern;
        return true;
    }
    const std::string& runDirectory() const { return m_runDirectory; }

    // Starts python3 with `arguments` (the script and its arguments): standard input from
    // /dev/null, standard output and error appended to `errorFile` in the run directory. The
    // script is killed when the test process ends, also when it is killed before its stop
    // (setpriv's parent-death signal, set before python3 is run).
    bool spawn(std::vector<std::string> arguments, const std::string& errorFile) {
        arguments.insert(arguments.begin(), {"setpriv", "--pdeathsig", "KILL", "python3"});
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& word : arguments)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (m_runDirectory + "/" + errorFile).c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int spawned = posix_spawnp(&pid, "setpriv", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        m_pid = pid;
        return true;
    }

    enum class Listen { Listening, Ended, TimedOut };
    // Waits up to `timeout` seconds for the port the script writes into "port" in the run
    // directory; with `wholeLine`, only once that line is ended. On TimedOut the process still runs.
    Listen waitForPort(double timeout, int* port, bool wholeLine, double pollSeconds) {
        Listen result = Listen::TimedOut;
        waitUntil(
            [&] {
                const std::string text = readWhole(m_runDirectory + "/port");
                if (!text.empty() && (!wholeLine || text.back() == '\n') && (*port = std::atoi(text.c_str())) > 0) {
                    result = Listen::Listening;
                    return true;
                }
                if (ended()) {
                    result = Listen::Ended;
                    return true;
                }
                return false;
            },
            timeout, pollSeconds);
        return result;
    }

    bool running() const { return m_pid > 0; }
    // True (and the process reaped) once it has ended, or when none was started.
    bool ended() {
        if (m_pid <= 0)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_pid = -1;
        return true;
    }

    // Ends the process: SIGTERM, then SIGKILL when it has not ended within `grace` seconds.
    void stop(double grace = 5.0) {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (waitUntil([this] { return ended(); }, grace, 0.01))
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    void removeRunDirectory() {
        if (m_runDirectory.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_runDirectory, ignored);
        m_runDirectory.clear();
    }

    std::string m_runDirectory;
    int m_pid = -1;
};

// A test front or peer started from one script of tests/peers: `what` names it in failures
// ("the RD gateway front"), `errorFile` takes its standard output and error.
class ScriptPeer {
public:
    ScriptPeer(std::string what, std::string errorFile) : m_what(std::move(what)), m_errorFile(std::move(errorFile)) {}
    ScriptPeer(const ScriptPeer&) = delete;
    ScriptPeer& operator=(const ScriptPeer&) = delete;

    const std::string& failure() const { return m_failure; }
    int port() const { return m_port; }
    const std::string& runDirectory() const { return m_process.runDirectory(); }
    std::string diagnostics() const { return PeerProcess::readWhole(runDirectory() + "/" + m_errorFile); }
    std::string logText() const { return PeerProcess::readWhole(runDirectory() + "/log"); }

    // The log lines beginning with `prefix`.
    std::vector<std::string> lines(const std::string& prefix = std::string()) const {
        return PeerProcess::linesOf(runDirectory() + "/log", prefix, false);
    }
    // Waits up to `timeout` seconds for a log line beginning with `prefix`.
    bool waitForLine(const std::string& prefix, double timeout, std::string* line = nullptr) const {
        return PeerProcess::waitUntil(
            [&] {
                const std::vector<std::string> found = lines(prefix);
                if (found.empty())
                    return false;
                if (line)
                    *line = found.front();
                return true;
            },
            timeout, 0.05);
    }

    void stop() { m_process.stop(); }

protected:
    bool failWith(const std::string& why) {
        m_failure = why;
        return false;
    }
    const std::string& script() const { return m_script; }

    // Stops a run before, checks that `scriptName` is in the peers' folder and makes a new run
    // directory /tmp/<prefix>XXXXXX.
    bool beginStart(const std::string& prefix, const std::string& scriptName) {
        stop();
        m_port = 0;
        m_script = peersScriptDirectory() + "/" + scriptName;
        if (::access(m_script.c_str(), R_OK) != 0)
            return failWith(m_what + " " + m_script + " is missing");
        if (!m_process.makeRunDirectory(prefix))
            return failWith("no run directory for " + m_what);
        return true;
    }

    // Starts python3 with `arguments` under the peer start lock (so the port it takes stays its
    // own) and waits up to `timeout` seconds until it listens.
    bool launch(const std::vector<std::string>& arguments, double timeout) {
        PeerStartLock lock;
        if (!lock.locked())
            return failWith("the peer start lock was not free in time");
        return spawnAndWait(arguments, timeout);
    }

    // The same for a script told to listen on a port of the kernel's choosing ("--port-from 0"):
    // the kernel gives out no port another program holds, nor one below the ephemeral ports the
    // peer scripts pick from, so the start needs no turn at the machine's start lock.
    bool launchOnAnyPort(const std::vector<std::string>& arguments, double timeout) {
        return spawnAndWait(arguments, timeout);
    }

private:
    bool spawnAndWait(const std::vector<std::string>& arguments, double timeout) {
        if (!m_process.spawn(arguments, m_errorFile))
            return failWith("python3 could not be started for " + m_what);
        switch (m_process.waitForPort(timeout, &m_port, false, 0.05)) {
        case PeerProcess::Listen::Listening:
            return true;
        case PeerProcess::Listen::Ended:
            return failWith(m_what + " ended at start: " + diagnostics());
        case PeerProcess::Listen::TimedOut:
            break;
        }
        stop();
        return failWith(m_what + " did not listen within the time limit: " + diagnostics());
    }

    std::string m_what;
    std::string m_errorFile;
    std::string m_script;
    std::string m_failure;
    int m_port = 0;
    PeerProcess m_process;
};
