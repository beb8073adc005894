// A fixture's stop that also runs when the test process is killed before the fixture's own stop
// (a time-out, SIGKILL): for what a fixture starts where the end of the test process does not
// reach it by itself, servers in network namespaces of the fixture's own above all.
//
//   CleanupIfKilled cleanup(namespaceRemoval({name}));   // beside the fixture's own stop
//
// A process of a session of its own waits for the test process to end and then runs the command
// with sh; destroying the object (the fixture stopped by itself) ends that process without running
// the command. The process keeps no descriptor of the test's (a pipe somebody reads to its end, a
// lock) and leaves the network namespace of support/netns-run.sh for the machine's, so that the
// end of that namespace, which ends every process in it, does not end this one before its work.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

class CleanupIfKilled {
public:
    explicit CleanupIfKilled(const std::string& command) {
        // All made before the fork: the child of a threaded program makes only system calls.
        const std::string script = "tail --pid=" + std::to_string(::getpid()) + " -f /dev/null; " + command;
        std::string shell = "/bin/sh", dashC = "-c", text = script;
        char* argv[] = {&shell[0], &dashC[0], &text[0], nullptr};
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const int machineNetwork = ::open("/proc/1/ns/net", O_RDONLY | O_CLOEXEC);
        struct rlimit files = {};
        const int highest =
            ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536 ? int(files.rlim_cur) : 65536;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setsid();
            if (machineNetwork >= 0)
                ::setns(machineNetwork, CLONE_NEWNET);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
#ifdef SYS_close_range
            if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
#endif
                for (int fd = 3; fd < highest; ++fd)
                    ::close(fd);
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        if (null >= 0)
            ::close(null);
        if (machineNetwork >= 0)
            ::close(machineNetwork);
    }
    ~CleanupIfKilled() {
        if (m_pid <= 0)
            return;
        // The session's leader and its tail; the leader alone when it has not made its session yet.
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CleanupIfKilled(const CleanupIfKilled&) = delete;
    CleanupIfKilled& operator=(const CleanupIfKilled&) = delete;

private:
    pid_t m_pid = -1;
};

// The sh command that ends every process in the named network namespaces (TERM, KILL for what is
// left 5 s later) and removes them. Everything in them is the fixture's: the names are its own.
inline std::string namespaceRemoval(std::initializer_list<std::string> names) {
    std::string list;
    for (const std::string& name : names)
        list += " '" + name + "'";
    return "left() { for ns in" + list +
           "; do ip netns pids \"$ns\" 2>/dev/null; done; }; "
           "kill $(left) 2>/dev/null; i=0; while [ -n \"$(left)\" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); "
           "done; kill -KILL $(left) 2>/dev/null; for ns in" +
           list + "; do ip netns delete \"$ns\" 2>/dev/null; done";
}
