// The tests' own RD Gateway (tests/peers/rdg-http-front.py): the gateway's HTTP transport over
// TLS with Basic or NTLM for a user and password of the test's own, relaying the channel to the
// server the client names (a real xrdp on 127.0.0.1). The helper starts it on 127.0.0.1 on a
// free port, waits (bounded) until it listens, reads its log, and stops it.
//
//   RDGatewayFront gateway;
//   RDGatewayFront::Options options;
//   if (!gateway.start(options))
//       SKIP_OR_FAIL_IN_CI() << gateway.failure();
//   ... an entry for xrdp with an RD gateway at 127.0.0.1:gateway.port() ...
//   EXPECT_TRUE(gateway.waitForLine("channel host=", 20));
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

class RDGatewayFront {
public:
    struct Options {
        std::string user = "gwtester";
        std::string password = "Gw-Pass-4Kd9-secret";
        std::string auth = "both";  // the schemes offered: "basic", "ntlm" or "both"
        bool outChunked = false;    // the OUT channel's body in chunks instead of after the seed
    };

    RDGatewayFront() = default;
    ~RDGatewayFront() {
        stop();
        if (!m_runDirectory.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runDirectory, ignored);
        }
    }
    RDGatewayFront(const RDGatewayFront&) = delete;
    RDGatewayFront& operator=(const RDGatewayFront&) = delete;

    // Starts the front and waits up to `timeout` seconds until it listens. False, with failure()
    // saying why, when it does not.
    bool start(const Options& options, double timeout = 30.0) {
        stop();
        m_port = 0;
        const std::string script = peersScriptDirectory() + "/rdg-http-front.py";
        if (::access(script.c_str(), R_OK) != 0)
            return failWith("the RD gateway front " + script + " is missing");
        std::string pattern = "/tmp/velmora-rdg-front-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            return failWith("no run directory for the RD gateway front");
        m_runDirectory = pattern;
        // The password goes in a file only its owner reads, not on a command line.
        const std::string passwordFile = m_runDirectory + "/password";
        {
            const int fd = ::open(passwordFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                return failWith("cannot write the password file of the RD gateway front");
            const bool written =
                ::write(fd, options.password.data(), options.password.size()) == ssize_t(options.password.size());
            ::close(fd);
            if (!written)
                return failWith("cannot write the password file of the RD gateway front");
        }
        PeerStartLock lock;
        if (!lock.locked())
            return failWith("the peer start lock was not free in time");
        std::vector<std::string> words = {"python3",         script,        "--dir",
                                          m_runDirectory,    "--user",      options.user,
                                          "--password-file", passwordFile,  "--auth",
                                          options.auth,      "--port-from", std::to_string(peerPortBase() + 40)};
        if (options.outChunked)
            words.push_back("--out-chunked");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (m_runDirectory + "/front.err").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return failWith("python3 could not be started for the RD gateway front");
        m_pid = pid;
        const double deadline = now() + timeout;
        while (now() < deadline) {
            const std::string port = readWhole(m_runDirectory + "/port");
            if (!port.empty() && (m_port = std::atoi(port.c_str())) > 0)
                return true;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return failWith("the RD gateway front ended at start: " + diagnostics());
            }
            ::usleep(50000);
        }
        stop();
        return failWith("the RD gateway front did not listen within the time limit: " + diagnostics());
    }

    const std::string& failure() const { return m_failure; }
    int port() const { return m_port; }
    const std::string& runDirectory() const { return m_runDirectory; }
    std::string diagnostics() const { return readWhole(m_runDirectory + "/front.err"); }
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
