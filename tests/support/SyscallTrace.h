// The bytes this test process hands the kernel, as strace sees them: every write and send of
// every thread, recorded in hex while a trace runs, so that a test can show that a secret never
// leaves the process in the clear (only inside TLS, which the trace sees as ciphertext).
//
//   SyscallTrace trace;
//   if (!trace.start())
//       SKIP_OR_FAIL_IN_CI() << trace.failure();
//   ... the sessions ...
//   const std::string recorded = trace.stop();
//   EXPECT_FALSE(SyscallTrace::holds(recorded, "the password"));
//
// strace attaches to this process (which allows it as its tracer first). Peers started before
// the trace are not in it; start them first, since their set-up writes their secrets to files.
#pragma once

#include "ScriptPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

class SyscallTrace {
public:
    ~SyscallTrace() { stop(); }

    bool start() {
        char name[] = "/tmp/velmora-trace-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            return failWith("cannot make the trace's file");
        ::close(fd);
        m_path = name;
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        const std::string self = std::to_string(::getpid());
        std::vector<std::string> words = {
            "strace", "-f",      "-qq", "-xx",
            "-s",     "1048576", "-e",  "trace=write,writev,pwrite64,pwritev,sendto,sendmsg,sendmmsg",
            "-o",     m_path,    "-p",  self};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawnp(&m_pid, "strace", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_pid = -1;
            return failWith("strace cannot be started (is it installed?)");
        }
        // The trace holds from the moment it records a mark of ours.
        const std::string mark = "velmora-trace-mark";
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const bool attached = PeerProcess::waitUntil(
            [&] {
                if (::write(null, mark.data(), mark.size()) < 0)
                    return false;
                return PeerProcess::readWhole(m_path).find(hex(mark)) != std::string::npos;
            },
            15, 0.05);
        ::close(null);
        if (!attached) {
            stop();
            return failWith("strace did not attach to the test");
        }
        return true;
    }

    // Ends the trace and gives what it recorded.
    std::string stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGINT);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            m_recorded = PeerProcess::readWhole(m_path);
            std::remove(m_path.c_str());
        }
        return m_recorded;
    }

    const std::string& failure() const { return m_failure; }

    // Whether the trace holds `secret`, as UTF-8 or as UTF-16LE.
    static bool holds(const std::string& recorded, const std::string& secret) {
        std::string wide;
        for (char c : secret) {
            wide.push_back(c);
            wide.push_back('\0');
        }
        return recorded.find(hex(secret)) != std::string::npos || recorded.find(hex(wide)) != std::string::npos;
    }

    // strace's hex form of `bytes` ("\x41\x42").
    static std::string hex(const std::string& bytes) {
        std::string out;
        char part[8];
        for (unsigned char c : bytes) {
            std::snprintf(part, sizeof part, "\\x%02x", c);
            out += part;
        }
        return out;
    }

private:
    bool failWith(const std::string& text) {
        m_failure = text;
        return false;
    }

    pid_t m_pid = -1;
    std::string m_path;
    std::string m_recorded;
    std::string m_failure;
};
