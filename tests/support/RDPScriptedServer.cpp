#include "RDPScriptedServer.h"

#include "../KeFoundation/PeerRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

double monotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string readWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

RDPScriptedServer::RDPScriptedServer() = default;

RDPScriptedServer::~RDPScriptedServer() {
    stop();
    if (!m_runDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_runDirectory, ignored);
    }
}

bool RDPScriptedServer::start(const std::string& scenarioJson, double timeout) {
    stop();
    m_failure.clear();
    m_port = 0;
    const std::string script = peersScriptDirectory() + "/rdp-scripted-server.py";
    if (::access(script.c_str(), R_OK) != 0) {
        m_failure = "the scripted RDP server " + script + " is missing";
        return false;
    }
    if (m_runDirectory.empty()) {
        std::string pattern = "/tmp/velmora-rdp-scripted-XXXXXX";
        if (!::mkdtemp(&pattern[0])) {
            m_failure = "no run directory for the scripted RDP server";
            return false;
        }
        m_runDirectory = pattern;
    }
    for (const char* name : {"/port", "/log", "/server.err"})
        std::remove((m_runDirectory + name).c_str());
    {
        std::ofstream file(m_runDirectory + "/scenario.json");
        file << scenarioJson;
        if (!file) {
            m_failure = "cannot write the scenario into " + m_runDirectory;
            return false;
        }
    }

    // Under the start lock the port the server takes stays its own: every other test program's
    // servers already listen.
    PeerStartLock lock;
    if (!lock.locked()) {
        m_failure = "the peer start lock was not free in time";
        return false;
    }
    std::vector<std::string> words = {"python3",     script,
                                      "--dir",       m_runDirectory,
                                      "--scenario",  m_runDirectory + "/scenario.json",
                                      "--port-from", std::to_string(peerPortBase() + 16)};
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (m_runDirectory + "/server.err").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_failure = "python3 could not be started for the scripted RDP server";
        return false;
    }
    m_pid = pid;

    const double deadline = monotonicSeconds() + timeout;
    for (;;) {
        const std::string port = readWhole(m_runDirectory + "/port");
        if (!port.empty() && port.back() == '\n') {
            m_port = std::atoi(port.c_str());
            if (m_port > 0)
                return true;
        }
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = "the scripted RDP server ended before it listened: " + diagnostics();
            return false;
        }
        if (monotonicSeconds() > deadline) {
            stop();
            m_failure = "the scripted RDP server did not listen within " + std::to_string(int(timeout)) +
                        " s: " + diagnostics();
            return false;
        }
        ::usleep(20000);
    }
}

std::vector<std::string> RDPScriptedServer::lines(const std::string& prefix) const {
    std::vector<std::string> result;
    if (m_runDirectory.empty())
        return result;
    std::ifstream file(m_runDirectory + "/log");
    std::string line;
    // Only whole lines: the server may be in the middle of writing the last one.
    while (std::getline(file, line)) {
        if (file.eof())
            break;
        if (line.compare(0, prefix.size(), prefix) == 0)
            result.push_back(line);
    }
    return result;
}

bool RDPScriptedServer::waitForLine(const std::string& prefix, double timeout, std::string* line) const {
    const double deadline = monotonicSeconds() + timeout;
    for (;;) {
        const std::vector<std::string> found = lines(prefix);
        if (!found.empty()) {
            if (line)
                *line = found.front();
            return true;
        }
        if (monotonicSeconds() > deadline)
            return false;
        ::usleep(20000);
    }
}

bool RDPScriptedServer::waitForLines(const std::string& prefix, size_t count, double timeout) const {
    const double deadline = monotonicSeconds() + timeout;
    while (lines(prefix).size() < count) {
        if (monotonicSeconds() > deadline)
            return false;
        ::usleep(20000);
    }
    return true;
}

bool RDPScriptedServer::waitForEnd(double timeout) {
    const double deadline = monotonicSeconds() + timeout;
    while (m_pid > 0) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        if (monotonicSeconds() > deadline)
            return false;
        ::usleep(20000);
    }
    return !lines("end").empty();
}

std::string RDPScriptedServer::diagnostics() const {
    std::string text = m_runDirectory.empty() ? std::string() : readWhole(m_runDirectory + "/server.err");
    if (text.size() > 4000)
        text = "..." + text.substr(text.size() - 4000);
    return text.empty() ? "(nothing on its standard error)" : text;
}

void RDPScriptedServer::stop() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    const double deadline = monotonicSeconds() + 3.0;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) != m_pid) {
        if (monotonicSeconds() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    m_pid = -1;
}

std::string RDPScriptedServer::field(const std::string& line, const std::string& key) {
    const std::string needle = key + "=";
    size_t at = 0;
    for (;;) {
        at = line.find(needle, at);
        if (at == std::string::npos)
            return std::string();
        if (at == 0 || line[at - 1] == ' ')
            break;
        at += needle.size();
    }
    const size_t begin = at + needle.size();
    const size_t end = line.find(' ', begin);
    const std::string raw = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
            value += char(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            i += 2;
        } else {
            value += raw[i];
        }
    }
    return value;
}
