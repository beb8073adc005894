// The processes a test started and named in a pid file, stopped without hitting a stranger: a
// busy machine hands the pid of a process that has ended to a new one within seconds (pid_max is
// often 32768), so a process is known by its pid and its start time (field 22 of /proc/PID/stat),
// as the peer scripts' stop knows its own. A pid file holds one process a line, "PID START" (the
// form tests/peers/lib.sh writes), or "PID" until `pidfile::record` gives it its start time.
//
//   run("xterm & echo $! >'" + pidFile + "'");
//   pidfile::record(pidFile);       // right after the start
//   ...
//   pidfile::stop(pidFile);         // signals only the xterm, should it still run
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pidfile {

// The start time of the process `pid` (clock ticks since boot), "" when there is none.
inline std::string startTime(long pid) {
    if (pid <= 0)
        return "";
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return "";
    // The program's name, field 2, is in parentheses and may itself hold spaces or parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return "";
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int number = 3; rest >> field; ++number)
        if (number == 22)
            return field;
    return "";
}

struct Process {
    long pid = 0;
    std::string started;  // "" when the file gave none
};

// The processes of the pid file at `path`, in its order; none when there is no such file.
inline std::vector<Process> read(const std::string& path) {
    std::vector<Process> processes;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        Process process;
        if (fields >> process.pid && process.pid > 0) {
            fields >> process.started;
            processes.push_back(process);
        }
    }
    return processes;
}

// Gives each pid of the file at `path` that has no start time the one its process has now, and
// drops a pid whose process has already ended. Called right after the processes were started.
// False when the file could not be read or written again.
inline bool record(const std::string& path) {
    if (::access(path.c_str(), R_OK) != 0)
        return false;
    std::ostringstream lines;
    for (Process process : read(path)) {
        if (process.started.empty())
            process.started = startTime(process.pid);
        if (!process.started.empty())
            lines << process.pid << ' ' << process.started << '\n';
    }
    const std::string written = path + ".recording";
    {
        std::ofstream out(written, std::ios::trunc);
        out << lines.str();
        if (!out.flush())
            return false;
    }
    return std::rename(written.c_str(), path.c_str()) == 0;
}

// Sends `signal` to each process the file at `path` records whose pid still belongs to that
// process; a pid of a process that has ended, now another's, and a pid without a start time are
// left alone. The process is held by a pidfd while its start time is compared, so that it cannot
// end and leave its pid to another between the look and the signal. How many were signalled.
inline int stop(const std::string& path, int signal = SIGTERM) {
    int signalled = 0;
    for (const Process& process : read(path)) {
        if (process.started.empty())
            continue;
        const int held = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(process.pid), 0));
        if (held < 0 && errno != ENOSYS)
            continue;  // no such process
        bool sent = false;
        if (startTime(process.pid) == process.started) {
            if (held >= 0)
                sent = ::syscall(SYS_pidfd_send_signal, held, signal, nullptr, 0) == 0;
            else
                sent = ::kill(static_cast<pid_t>(process.pid), signal) == 0;
        }
        if (held >= 0)
            ::close(held);
        signalled += sent ? 1 : 0;
    }
    return signalled;
}

}  // namespace pidfile
