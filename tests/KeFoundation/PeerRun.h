// What the tests against real servers share: where the peer scripts are (the project's own, in
// tests/peers; the variable VELMORA_PEERS_DIR names another place), the variables a
// script run leaves in its peers.env, and a run started on first use and stopped when the test
// binary ends.
#pragma once

#include "PeersEnv.h"
#include "TestPaths.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

// The one place the tests find the peer scripts: VELMORA_PEERS_DIR when set, else tests/peers of
// the source tree (testpaths::peersDirectory()).
inline std::string peersScriptDirectory() {
    const char* dir = std::getenv("VELMORA_PEERS_DIR");
    return dir && *dir ? dir : testpaths::peersDirectory();
}

// Why the peer script `name` (e.g. "start-ssh.sh") cannot be run; empty when it can.
// "DIR/start.log, which ends: ..." for a failed start's message: the run folder goes with the
// servers when the test ends, so the message keeps the end of what the start scripts said.
inline std::string peerStartLog(const std::string& runDirectory) {
    const std::string path = runDirectory + "/start.log";
    std::ifstream log(path);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.size() > 6000)
        text = "..." + text.substr(text.size() - 6000);
    return path + (text.empty() ? std::string(", which is empty") : ", which ends:\n" + text);
}

inline std::string missingPeerScript(const std::string& name) {
    const std::string path = peersScriptDirectory() + "/" + name;
    if (::access(path.c_str(), X_OK) == 0)
        return std::string();
    const char* dir = std::getenv("VELMORA_PEERS_DIR");
    return "the peer script " + path + " is missing or not executable" +
           (dir && *dir ? " (VELMORA_PEERS_DIR is set)" : "");
}

// Where a test program's servers begin to look for free ports: a block of twenty of its own,
// below the kernel's ephemeral ports (32768 and up), which clients and bind(0) take at random.
inline int peerPortBase() { return 20000 + int(::getpid() % 600) * 20; }

// Held while a test program starts servers, one program at a time across the machine: the
// scripts (and the tests' own extra servers) take the first port they find free and then wait
// until something listens on it, so two programs starting at once could both pick a port and the
// loser would take the winner's server for its own. Under the lock every earlier program's
// servers already listen. The lock file is not inherited by the servers (close-on-exec), so it
// is free again when the holder lets go.
//
// The wait is bounded (kPeerStartLockSeconds, below the tests' 600 s in tests/CMakeLists.txt): a
// holder that hangs makes the start fail, with the reason, instead of the test waiting for ctest's
// timeout. Several full runs at once on one machine (worktrees, CI) queue here for minutes: the
// lock is one for the machine.
constexpr int kPeerStartLockSeconds = 480;

class PeerStartLock {
public:
    PeerStartLock() : m_fd(::open("/tmp/velmora-peer-start.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (m_fd < 0)
            return;
        for (int i = 0; i < kPeerStartLockSeconds * 20; ++i) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            ::usleep(50000);
        }
    }
    bool locked() const { return m_locked; }
    ~PeerStartLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PeerStartLock(const PeerStartLock&) = delete;
    PeerStartLock& operator=(const PeerStartLock&) = delete;

private:
    int m_fd;
    bool m_locked = false;
};

// Runs a script that starts servers under the start lock; -1 when the lock was not had in time
// (said on standard error).
inline int runPeerStart(const std::string& command) {
    PeerStartLock lock;
    if (!lock.locked()) {
        std::fprintf(stderr, "the peer start lock /tmp/velmora-peer-start.lock was not free within %d s: %s\n",
                     kPeerStartLockSeconds, command.c_str());
        return -1;
    }
    return std::system(command.c_str());
}

// How a start that runPeerStart ran ended, for the start log: a script that fails says why
// itself, but one ended by a signal from outside says nothing (timeout(1) and sh then exit with
// 128 and the signal's number).
inline std::string peerStartEnding(int status) {
    if (status == -1)
        return "could not be run, or the start lock was not had";
    if (WIFSIGNALED(status))
        return "was ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status))
        return "ended with wait status " + std::to_string(status);
    const int code = WEXITSTATUS(status);
    return "exited with status " + std::to_string(code) +
           (code > 128 ? " (a process of it was ended by signal " + std::to_string(code - 128) + ")" : "");
}

// A word for sh: `text` in single quotes, its own single quotes kept.
inline std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Starts a server of the tests' own beside those of the peer scripts, in the scripts' run
// directory `runDirectory`, and records it there as `name` the way the scripts record theirs
// (start_bg of tests/peers/lib.sh: "PID START" in RUN/pids/NAME.pid, and the directory's reaper
// started when it has none), so that stop.sh ends it with the scripts' servers, and so does the
// reaper when this program is killed before its own stop. `command` is one sh command line; it
// runs with exec, so the recorded process is the server itself and must not go to the
// background. Its output and errors go to `log`. The server's pid, or 0 when it was not started.
inline int startRecordedPeer(const std::string& runDirectory, const std::string& name, const std::string& log,
                             const std::string& command) {
    const std::string script = "source \"$1/lib.sh\"; RUN=\"$2\"; start_bg \"$3\" \"$4\" sh -c \"exec $5\"; "
                               "printf '%s\\n' \"$BG_PID\"";
    const std::string line = "bash -c " + shellWord(script) + " recorded-peer " + shellWord(peersScriptDirectory()) +
                             " " + shellWord(runDirectory) + " " + shellWord(name) + " " + shellWord(log) + " " +
                             shellWord(command) + " 2>/dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        return 0;
    char buffer[64] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    return ::pclose(pipe) == 0 && read ? std::atoi(buffer) : 0;
}

// The file whose lock holds `port` for the test whose server listens there (PeerPortReservation).
inline std::string peerPortReservationPath(int port) {
    return "/tmp/velmora-peer-port-" + std::to_string(port) + ".lock";
}

// Whether a test holds `port` for its server (this process too, by another reservation). The
// peer scripts' pick_port asks the same of the same file.
inline bool peerPortReserved(int port) {
    const int fd = ::open(peerPortReservationPath(port).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A port held for one test's server for as long as this object lives: taken while the server
// listens there, so that while the server is stopped no other program picks the port for its
// own, and the server can start again on it without the start lock. Freed with the object (the
// lock file is not inherited by the servers).
class PeerPortReservation {
public:
    explicit PeerPortReservation(int port)
        : m_port(port), m_fd(::open(peerPortReservationPath(port).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666)) {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            m_held = true;
    }
    ~PeerPortReservation() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PeerPortReservation(const PeerPortReservation&) = delete;
    PeerPortReservation& operator=(const PeerPortReservation&) = delete;
    int port() const { return m_port; }
    bool held() const { return m_held; }

private:
    int m_port;
    int m_fd;
    bool m_held = false;
};

// Runs a script that starts a server again on the port `reserved` holds: no other program can
// pick that port, so the script needs no start lock, provided it takes no other port and leaves
// its X display to the server (-displayfd). Without the reservation, under the start lock.
inline int runPeerStartAgain(const PeerPortReservation* reserved, const std::string& command) {
    if (reserved && reserved->held())
        return std::system(command.c_str());
    return runPeerStart(command);
}

// The first port from `from` on that nothing holds on 127.0.0.1 and no test holds for its
// server, below the ephemeral ports; 0 when there is none. Call it under the start lock and start
// the server before letting go.
inline int freePeerPort(int from) {
    for (int port = from; port < 32768; ++port) {
        if (peerPortReserved(port))
            continue;
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return 0;
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        if (free)
            return port;
    }
    return 0;
}

// A loopback port that refuses every connection for as long as this object lives: it holds a
// bound socket that never listens, so no other program can take the port meanwhile.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~ClosedLoopbackPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

// The KEY='value' lines of a run directory's peers.env.
struct PeerVariables {
    std::map<std::string, std::string> env;

    std::string value(const std::string& key) const {
        auto it = env.find(key);
        return it == env.end() ? std::string() : it->second;
    }
    int port(const std::string& key) const { return std::atoi(value(key).c_str()); }

    void readFrom(const std::string& runDirectory) { env = readPeersEnv(runDirectory); }
};

// One run of servers per test binary, of type T, started by `start(T&)` on first use (so a run
// that selects none of its tests starts nothing) and stopped by `stop(T&)` when the tests end
// (once `registerEnvironment` has been called).
template <class T, void (*start)(T&), void (*stop)(T&)>
class SharedPeerRun {
public:
    static T& get() {
        std::lock_guard<std::mutex> lock(mutex());
        if (!instance()) {
            instance() = new T;
            start(*instance());
        }
        return *instance();
    }

private:
    class Environment : public ::testing::Environment {
    public:
        void TearDown() override {
            std::lock_guard<std::mutex> lock(mutex());
            if (!instance())
                return;
            stop(*instance());
            delete instance();
            instance() = nullptr;
        }
    };

    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static T*& instance() {
        static T* peer = nullptr;
        return peer;
    }

public:
    // Registers the stop with the test program. Each header keeps the result in an inline
    // variable of its own, so that environments are torn down in the reverse order of the
    // headers that define them.
    static ::testing::Environment* registerEnvironment() {
        return ::testing::AddGlobalTestEnvironment(new Environment);
    }
};
