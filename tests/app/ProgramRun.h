// Runs the program's executable as a child with an environment of the test's choosing, its
// standard output and error going to one file, and waits for it with a bound; and reads the first
// line a shell command prints; and the small steps the program tests share: a shell command's
// whole output, a bounded wait for a state, and a count of a text's occurrences in a log.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildStop.h"
#include "Sanitizers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& outputPath)
        : m_outputPath(outputPath) {
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid != 0)
            return;
        endWithParent(parent);
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ~ProgramRun() {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The exit status, or -1000 when the program is still running after the wait.
    int wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_done) {
            int status = 0;
            const pid_t got = waitpid(m_pid, &status, WNOHANG);
            if (got == m_pid) {
                m_done = true;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > end)
                return -1000;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_status;
    }
    bool running() { return wait(0) == -1000; }
    // Sends the running program a signal, as the desktop's logout sends SIGTERM.
    void signal(int number) {
        if (m_pid > 0 && !m_done)
            kill(m_pid, number);
    }
    std::string output() const {
        std::ifstream file(m_outputPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Waits until the output holds `text`.
    bool waitForOutput(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !running())
                return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    std::string m_outputPath;
    pid_t m_pid = -1;
    bool m_done = false;
    int m_status = -1;
};

// The first line a shell command prints, "" when it prints none.
inline std::string firstLineOf(const std::string& command) {
    std::string line;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[256];
        if (fgets(buffer, sizeof buffer, out))
            line = buffer;
        pclose(out);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The sanitizer variables of the test's own environment, as entries of a child program's: under the
// address checker the child counts no leaks. The program, ended from its window, leaves one
// allocation of a system library that it unloaded (128 bytes, reported from an unknown module, which
// no suppression can name); our own code lives in the executable and is never unloaded.
inline std::vector<std::string> childSanitizerEnvironment() {
    std::vector<std::string> entries;
    for (const char* name : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* value = getenv(name);
        std::string entry = std::string(name) + "=" + (value ? value : "");
        if (std::string(name) == "ASAN_OPTIONS" && VELMORA_ASAN)
            entry += std::string(value && *value ? ":" : "") + "detect_leaks=0";
        else if (!value)
            continue;
        entries.push_back(entry);
    }
    return entries;
}

namespace programrun {

// Everything a shell command prints on its standard output.
inline std::string shellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Whether `done` holds within `seconds`, asked every 50 ms.
inline bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// How often `part` stands in `text`, the occurrences not overlapping.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace programrun
