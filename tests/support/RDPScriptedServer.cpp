/*
 * Runs a Python script as a child process and exchanges only files with it: the scenario goes in,
 * and the port, the log and standard error come back through the run directory. start() has to
 * succeed before the port means anything. The waiting methods then poll, rereading the log from
 * its beginning, so they hold no read position and several calls can match the same line. field()
 * takes single values out of the lines found.
 */
#include "RDPScriptedServer.h"

#include "../KeFoundation/PeerRun.h"

#include <cstdio>
#include <fstream>

namespace {

// The -1 for any other character lets field() leave a malformed escape as it stands.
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

RDPScriptedServer::~RDPScriptedServer() = default;

bool RDPScriptedServer::start(const std::string& scenarioJson, double timeout) {
    // A server from an earlier start() must be gone before its files are removed and written anew
    // below.
    stop();
    m_failure.clear();
    m_port = 0;
    const std::string script = peersScriptDirectory() + "/rdp-scripted-server.py";
    if (::access(script.c_str(), R_OK) != 0) {
        m_failure = "the scripted RDP server " + script + " is missing";
        return false;
    }
    if (runDirectory().empty() && !m_process.makeRunDirectory("velmora-rdp-scripted-")) {
        m_failure = "no run directory for the scripted RDP server";
        return false;
    }
    // A later start() reuses the directory, where an old log would satisfy waitForLine() with
    // lines of the previous run.
    for (const char* name : {"/port", "/log", "/server.err"})
        std::remove((runDirectory() + name).c_str());
    {
        // The stream is destroyed, and so closed, at the end of this block, before the script that
        // reads the file is spawned.
        std::ofstream file(runDirectory() + "/scenario.json");
        file << scenarioJson;
        if (!file) {
            m_failure = "cannot write the scenario into " + runDirectory();
            return false;
        }
    }

    // The server listens on a port of the kernel's choosing, which it names in RUN/port: the
    // kernel gives out no port that another program holds, and none of those below the ephemeral
    // ones that the peer scripts pick, so the start needs no turn at the machine's start lock
    // (where its certificates would keep every other test program waiting).
    if (!m_process.spawn(
            {script, "--dir", runDirectory(), "--scenario", runDirectory() + "/scenario.json", "--port-from", "0"},
            "server.err")) {
        m_failure = "python3 could not be started for the scripted RDP server";
        return false;
    }
    switch (m_process.waitForPort(timeout, &m_port, true, 0.02)) {
    case PeerProcess::Listen::Listening:
        return true;
    case PeerProcess::Listen::Ended:
        m_failure = "the scripted RDP server ended before it listened: " + diagnostics();
        return false;
    case PeerProcess::Listen::TimedOut:
        break;
    }
    // Unlike the case of an ended server, the process still runs here, so it is stopped before its
    // standard error is read.
    stop();
    m_failure =
        "the scripted RDP server did not listen within " + std::to_string(int(timeout)) + " s: " + diagnostics();
    return false;
}

std::vector<std::string> RDPScriptedServer::lines(const std::string& prefix) const {
    if (runDirectory().empty())
        return {};
    // Only whole lines: the server may be in the middle of writing the last one.
    return PeerProcess::linesOf(runDirectory() + "/log", prefix, true);
}

bool RDPScriptedServer::waitForLine(const std::string& prefix, double timeout, std::string* line) const {
    return PeerProcess::waitUntil(
        [&] {
            const std::vector<std::string> found = lines(prefix);
            if (found.empty())
                return false;
            // The earliest match is handed out, not the newest; on a timeout `line` keeps its old
            // content.
            if (line)
                *line = found.front();
            return true;
        },
        timeout, 0.02);
}

bool RDPScriptedServer::waitForLines(const std::string& prefix, size_t count, double timeout) const {
    return PeerProcess::waitUntil([&] { return lines(prefix).size() >= count; }, timeout, 0.02);
}

bool RDPScriptedServer::waitForEnd(double timeout) {
    if (!PeerProcess::waitUntil([this] { return m_process.ended(); }, timeout, 0.02))
        return false;
    // A server that crashed has ended too; only the logged "end" shows that it got through its
    // scenario.
    return !lines("end").empty();
}

std::string RDPScriptedServer::diagnostics() const {
    std::string text = runDirectory().empty() ? std::string() : PeerProcess::readWhole(runDirectory() + "/server.err");
    // The tail is kept, since a Python traceback names the error last.
    if (text.size() > 4000)
        text = "..." + text.substr(text.size() - 4000);
    return text.empty() ? "(nothing on its standard error)" : text;
}

void RDPScriptedServer::stop() { m_process.stop(3.0); }

std::string RDPScriptedServer::field(const std::string& line, const std::string& key) {
    const std::string needle = key + "=";
    size_t at = 0;
    for (;;) {
        at = line.find(needle, at);
        if (at == std::string::npos)
            return std::string();
        // The key must start a field: looking for "id" in "attach-user user-id=1007" hits the end
        // of "user-id", which follows a '-', so the search goes on.
        if (at == 0 || line[at - 1] == ' ')
            break;
        at += needle.size();
    }
    const size_t begin = at + needle.size();
    const size_t end = line.find(' ', begin);
    const std::string raw = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Both digits must lie inside the value. "a%20b" gives 2 * 16 + 0 = 32, a space; an
        // incomplete escape is copied literally.
        if (raw[i] == '%' && i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
            value += char(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            i += 2;
        } else {
            value += raw[i];
        }
    }
    return value;
}
