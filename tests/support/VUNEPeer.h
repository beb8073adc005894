// The tests' own VUNE server (tests/peers/vune-peer.py): the server side of the handshake with
// Diffie-Hellman authentication, session tokens, the stream cipher, session lists and the
// transport packets, with faults on request. The helper starts it on 127.0.0.1 on a free port,
// waits (bounded) until it listens, reads its log, and stops it.
//
//   VUNEPeer peer;
//   VUNEPeer::Options options;
//   options.sessions = "console,s2";
//   if (!peer.start(options))
//       SKIP_OR_FAIL_IN_CI() << peer.failure();
//   ... connect to 127.0.0.1:peer.port() ...
//   EXPECT_TRUE(peer.waitForLine("start", 20));
//
// The log lines are those the script's header lists; none holds a secret.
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
#include <vector>

extern char** environ;

class VUNEPeer {
public:
    struct Options {
        std::string user = "vunetester";
        std::string password = "Vune-Pass-4Kp9-secret";
        std::string accessCode = "Access-Code-71zq";
        std::string version = "1.4.0";
        std::string authTypes = "6,5,9";
        std::string sessions;
        std::string os = "linux";
        std::string fault;
    };

    VUNEPeer() = default;
    ~VUNEPeer() {
        stop();
        if (!m_runDirectory.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runDirectory, ignored);
        }
    }
    VUNEPeer(const VUNEPeer&) = delete;
    VUNEPeer& operator=(const VUNEPeer&) = delete;

    // Starts the peer and waits up to `timeout` seconds until it listens. False, with failure()
    // saying why, when it does not.
    bool start(const Options& options, double timeout = 30.0) {
        stop();
        m_port = 0;
        const std::string script = peersScriptDirectory() + "/vune-peer.py";
        if (::access(script.c_str(), R_OK) != 0)
            return failWith("the VUNE peer " + script + " is missing");
        std::string pattern = "/tmp/velmora-vune-peer-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            return failWith("no run directory for the VUNE peer");
        m_runDirectory = pattern;
        // The secrets go in files only their owner reads, not on a command line.
        const std::string passwordFile = m_runDirectory + "/password";
        const std::string codeFile = m_runDirectory + "/access-code";
        if (!writeSecret(passwordFile, options.password) || !writeSecret(codeFile, options.accessCode))
            return failWith("cannot write the secret files of the VUNE peer");
        PeerStartLock lock;
        if (!lock.locked())
            return failWith("the peer start lock was not free in time");
        std::vector<std::string> words = {"python3",
                                          script,
                                          "--dir",
                                          m_runDirectory,
                                          "--user",
                                          options.user,
                                          "--password-file",
                                          passwordFile,
                                          "--access-code-file",
                                          codeFile,
                                          "--version",
                                          options.version,
                                          "--auth-types",
                                          options.authTypes,
                                          "--os",
                                          options.os,
                                          "--port-from",
                                          std::to_string(peerPortBase() + 19)};
        if (!options.sessions.empty()) {
            words.push_back("--sessions");
            words.push_back(options.sessions);
        }
        if (!options.fault.empty()) {
            words.push_back("--fault");
            words.push_back(options.fault);
        }
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (m_runDirectory + "/peer.err").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return failWith("python3 could not be started for the VUNE peer");
        m_pid = pid;
        const double deadline = now() + timeout;
        while (now() < deadline) {
            const std::string port = readWhole(m_runDirectory + "/port");
            if (!port.empty() && (m_port = std::atoi(port.c_str())) > 0)
                return true;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return failWith("the VUNE peer ended at start: " + diagnostics());
            }
            ::usleep(50000);
        }
        stop();
        return failWith("the VUNE peer did not listen within the time limit: " + diagnostics());
    }

    const std::string& failure() const { return m_failure; }
    int port() const { return m_port; }
    const std::string& runDirectory() const { return m_runDirectory; }
    std::string diagnostics() const { return readWhole(m_runDirectory + "/peer.err"); }
    std::string logText() const { return readWhole(m_runDirectory + "/log"); }

    // The log lines beginning with `prefix`.
    std::vector<std::string> lines(const std::string& prefix = std::string()) const {
        std::vector<std::string> out;
        std::istringstream text(logText());
        std::string line;
        while (std::getline(text, line))
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    // Waits up to `timeout` seconds for a log line beginning with `prefix`.
    bool waitForLine(const std::string& prefix, double timeout, std::string* line = nullptr) const {
        const double deadline = now() + timeout;
        do {
            const std::vector<std::string> found = lines(prefix);
            if (!found.empty()) {
                if (line)
                    *line = found.front();
                return true;
            }
            ::usleep(50000);
        } while (now() < deadline);
        return false;
    }

    void stop() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            ::usleep(50000);
        }
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    static bool writeSecret(const std::string& path, const std::string& secret) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, secret.data(), secret.size()) == ssize_t(secret.size());
        ::close(fd);
        return written;
    }
    bool failWith(const std::string& why) {
        m_failure = why;
        return false;
    }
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

    std::string m_failure;
    std::string m_runDirectory;
    int m_pid = -1;
    int m_port = 0;
};
