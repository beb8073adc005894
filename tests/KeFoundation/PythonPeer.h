// A real network peer for socket tests: a small python3 program started by the test, bound to
// loopback only, that reports what it needs to (usually its port) on its first line of output.
// Every wait is bounded; the peer kills itself after a minute (or the lifetime the test gives) in
// case the test dies, and the test kills it when it is done.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class PythonPeer {
public:
    PythonPeer() = default;
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;
    ~PythonPeer() { stop(); }

    // Runs `script` with the arguments and waits up to `timeout` seconds for its first line. The
    // peer ends itself `lifetime` seconds after it started: a test that first waits its turn for
    // other servers gives it longer.
    bool start(const std::string& script, const std::vector<std::string>& arguments = {}, double timeout = 20.0,
               int lifetime = 60) {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        // The test's own descriptors (sockets included) are inherited; the peer lets go of them
        // at once so that closing a socket in the test is seen by its other end.
        const std::string program =
            "import os, signal\nos.closerange(3, 65536)\nsignal.alarm(" + std::to_string(lifetime) + ")\n" + script;
        std::vector<std::string> words = {"python3", "-u", "-c", program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            m_pid = -1;
            return false;
        }
        m_output = out[0];
        return readLine(&m_firstLine, timeout);
    }

    const std::string& firstLine() const { return m_firstLine; }
    int port() const { return std::atoi(m_firstLine.c_str()); }

    // The next line the peer prints, within `timeout` seconds.
    bool readLine(std::string* line, double timeout) {
        line->clear();
        const double deadline = now() + timeout;
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                *line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            const double left = deadline - now();
            if (left <= 0 || m_output < 0)
                return false;
            pollfd entry = {m_output, POLLIN, 0};
            if (::poll(&entry, 1, int(left * 1000) + 1) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(m_output, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, size_t(n));
        }
    }

    // True when the peer ended by itself within `timeout` seconds.
    bool waitForExit(double timeout, int* status = nullptr) {
        const double deadline = now() + timeout;
        while (m_pid > 0) {
            int s = 0;
            const pid_t r = waitpid(m_pid, &s, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                if (status)
                    *status = s;
                return true;
            }
            if (now() > deadline)
                return false;
            usleep(5000);
        }
        return false;
    }

    void stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_output >= 0) {
            ::close(m_output);
            m_output = -1;
        }
    }

    static double now() {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
    std::string m_firstLine;
};

// Scripts shared by the socket tests. Each binds to the address in argv[1] (a loopback address
// or a Unix-domain path) and prints its port (or "ready") first.
namespace peer_scripts {

// Echoes every connection until the client closes, one connection after another.
inline const char* tcpEcho() {
    return R"PY(
import socket, sys
host = sys.argv[1]
family = socket.AF_INET6 if ':' in host else socket.AF_INET
s = socket.socket(family, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((host, 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
while True:
    c, _ = s.accept()
    while True:
        data = c.recv(65536)
        if not data:
            break
        c.sendall(data)
    c.close()
)PY";
}

// Echoes every connection on 127.0.0.1, each on a thread of its own (a relay's clients come at
// once); takes no argument.
inline const char* threadedTcpEcho() {
    return R"PY(
import socket, threading
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
def echo(c):
    while True:
        d = c.recv(65536)
        if not d:
            break
        c.sendall(d)
    c.close()
while True:
    c, _ = s.accept()
    threading.Thread(target=echo, args=(c,), daemon=True).start()
)PY";
}

inline const char* udpEcho() {
    return R"PY(
import socket, sys
host = sys.argv[1]
family = socket.AF_INET6 if ':' in host else socket.AF_INET
s = socket.socket(family, socket.SOCK_DGRAM)
s.bind((host, 0))
print(s.getsockname()[1], flush=True)
while True:
    data, sender = s.recvfrom(65536)
    s.sendto(data, sender)
)PY";
}

inline const char* unixEcho() {
    return R"PY(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(4)
print('ready', flush=True)
while True:
    c, _ = s.accept()
    while True:
        data = c.recv(65536)
        if not data:
            break
        c.sendall(data)
    c.close()
)PY";
}

}  // namespace peer_scripts
