// What the tests against real servers share: where the peer scripts are, the variables a
// script run leaves in its peers.env, and a run started on first use and stopped when the test
// binary ends.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

inline std::string peersScriptDirectory() {
    const char* dir = std::getenv("VELMORA_PEERS_DIR");
    return dir && *dir ? dir : VELMORA_PEERS_DEFAULT;
}

// Where a test program's servers begin to look for free ports: a block of twenty of its own,
// below the kernel's ephemeral ports (32768 and up), which clients and bind(0) take at random.
inline int peerPortBase() { return 20000 + int(::getpid() % 600) * 20; }

// Runs a script that starts servers, one test program at a time across the machine: the scripts
// take the first port they find free and then wait until something listens on it, so two
// programs starting at once could both pick a port and the loser would take the winner's server
// for its own. Under the lock every earlier program's servers already listen. The lock file is
// not inherited by the servers (close-on-exec), so it is free again when the script returns.
inline int runPeerStart(const std::string& command) {
    const int fd = ::open("/tmp/velmora-peer-start.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    const int status = std::system(command.c_str());
    if (fd >= 0)
        ::close(fd);
    return status;
}

// The KEY='value' lines of a run directory's peers.env.
struct PeerVariables {
    std::map<std::string, std::string> env;

    std::string value(const std::string& key) const {
        auto it = env.find(key);
        return it == env.end() ? std::string() : it->second;
    }
    int port(const std::string& key) const { return std::atoi(value(key).c_str()); }

    void readFrom(const std::string& runDirectory) {
        env.clear();
        std::ifstream file(runDirectory + "/peers.env");
        std::string line;
        while (std::getline(file, line)) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            std::string text = line.substr(equals + 1);
            if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
                text = text.substr(1, text.size() - 2);
            env[line.substr(0, equals)] = text;
        }
    }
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
