// Peers of the connector tests beyond the shared sshd (../KeModules/SSHPeer.h): sshds from the
// same configuration that offer fewer authentication methods, a TigerVNC server, a listener that
// never answers a connect and one that accepts but never speaks, and a log capture that
// threads may write to. Everything listens on 127.0.0.1 only and is stopped when the tests end.
#pragma once

#include "../KeModules/SSHPeer.h"

#include "core/KLog.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// ---- Restricted sshds

enum class SSHMethods { PublicKeyOnly, KeyboardInteractiveOnly, PasswordOnly };

struct RestrictedSSHDs {
    std::map<SSHMethods, int> ports;
    // as recorded in the shared peer's run directory
    std::vector<std::string> names;
};

inline RestrictedSSHDs& restrictedSSHDs() {
    static RestrictedSSHDs servers;
    return servers;
}

inline std::mutex& restrictedSSHDMutex() {
    static std::mutex mutex;
    return mutex;
}

// The port of an sshd offering only the given methods, started on first use; 0 when it could
// not start (the shared peer must be ready).
inline int restrictedSSHDPort(SSHMethods methods) {
    std::lock_guard<std::mutex> lock(restrictedSSHDMutex());
    RestrictedSSHDs& servers = restrictedSSHDs();
    auto found = servers.ports.find(methods);
    if (found != servers.ports.end())
        return found->second;
    const SSHPeer& peer = sshPeer();
    int port = 0;
    if (peer.ready) {
        const char* options = "";
        const char* name = "";
        switch (methods) {
        case SSHMethods::PublicKeyOnly:
            options = "-o PasswordAuthentication=no -o KbdInteractiveAuthentication=no";
            name = "pubkey";
            break;
        case SSHMethods::KeyboardInteractiveOnly:
            options = "-o PasswordAuthentication=no -o PubkeyAuthentication=no";
            name = "kbdint";
            break;
        case SSHMethods::PasswordOnly:
            options = "-o KbdInteractiveAuthentication=no -o PubkeyAuthentication=no";
            name = "password";
            break;
        }
        const std::string dir = peer.sshDirectory();
        PeerStartLock startLock;
        port = freePeerPort(peerPortBase());
        // Recorded in the shared peer's run directory, so that it ends with that peer's sshd also
        // when this program is killed before its stop.
        const std::string command = "/usr/sbin/sshd -D -f '" + dir + "/sshd_config' -p " + std::to_string(port) +
                                    " -o ListenAddress=127.0.0.1 -o PidFile=none " + options + " -E '" + dir +
                                    "/sshd-" + name + ".log'";
        const std::string recorded = std::string("sshd-") + name;
        const std::string log = peer.runDirectory + "/logs/" + recorded + ".out";
        if (startRecordedPeer(peer.runDirectory, recorded, log, command) <= 0 || !waitForLoopbackListener(port, 10))
            port = 0;
        servers.names.push_back(recorded);
    }
    servers.ports[methods] = port;
    return port;
}

// ---- TigerVNC, one Xvnc without authentication

struct VNCPeer {
    bool ready = false;
    std::string skipReason;
    std::string runDirectory;
    int port = 0;
};

inline VNCPeer*& vncPeerInstance() {
    static VNCPeer* instance = nullptr;
    return instance;
}

inline const VNCPeer& vncPeer() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (vncPeerInstance())
        return *vncPeerInstance();
    VNCPeer* peer = vncPeerInstance() = new VNCPeer;
    char pattern[] = "/tmp/velmora-vncpeer-XXXXXX";
    if (!::mkdtemp(pattern)) {
        peer->skipReason = "no run directory";
        return *peer;
    }
    peer->runDirectory = pattern;
    peer->skipReason = missingPeerScript("start-vnc-tigervnc.sh");
    if (!peer->skipReason.empty())
        return *peer;
    const std::string base = std::to_string(peerPortBase());
    const std::string start = "TIGERVNC_PROFILES=none TIGERVNC_PORT_BASE=" + base + " timeout 120 " +
                              peersScriptDirectory() + "/start-vnc-tigervnc.sh '" + peer->runDirectory + "' >'" +
                              peer->runDirectory + "/start.log' 2>&1";
    if (runPeerStart(start) != 0) {
        peer->skipReason = "Xvnc did not start, see " + peerStartLog(peer->runDirectory);
        return *peer;
    }
    PeerVariables variables;
    variables.readFrom(peer->runDirectory);
    peer->port = variables.port("TIGERVNC_NONE_PORT");
    if (peer->port <= 0 || !waitForLoopbackListener(peer->port, 10)) {
        peer->skipReason = "peers.env names no TIGERVNC_NONE_PORT";
        return *peer;
    }
    peer->ready = true;
    return *peer;
}

class ConnectorPeersEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(restrictedSSHDMutex());
            // names only once the shared peer has started (its environment is torn down after this one)
            for (const std::string& name : restrictedSSHDs().names)
                run("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + sshPeer().runDirectory + "' " + name);
            restrictedSSHDs() = RestrictedSSHDs();
        }
        if (VNCPeer* peer = vncPeerInstance()) {
            if (!peer->runDirectory.empty()) {
                run("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + peer->runDirectory + "'");
                run("rm -rf '" + peer->runDirectory + "'");
            }
            delete peer;
            vncPeerInstance() = nullptr;
        }
    }
};

// Registered after the SSH peer's environment, so torn down before it: the restricted sshds
// live in its run directory.
inline ::testing::Environment* const kConnectorPeersEnvironment =
    ::testing::AddGlobalTestEnvironment(new ConnectorPeersEnvironment);

// ---- Listeners that leave a client waiting

// A listener on 127.0.0.1 whose accept queue is full: a further connect gets no answer (its SYN
// is dropped) until the client gives up.
class UnansweredListener {
public:
    UnansweredListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        // Fill the queue until a connect stays pending.
        for (int i = 0; i < 16; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fillers.push_back(s);
            ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
            struct pollfd wait = {s, POLLOUT, 0};
            if (::poll(&wait, 1, 200) == 0) {
                ready = true;
                break;
            }
        }
    }
    ~UnansweredListener() {
        for (int s : m_fillers)
            ::close(s);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    bool ready = false;
    int port = 0;

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
};

// A listener on 127.0.0.1 that lets clients connect (the kernel accepts for it) and never sends
// a byte: an SSH handshake with it waits for the server's banner.
class SilentListener {
public:
    SilentListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_listener, 8) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (m_listener >= 0)
            ::close(m_listener);
    }
    int port = 0;

private:
    int m_listener = -1;
};

// ---- Log capture for several threads

struct ThreadSafeLog {
    std::mutex mutex;
    std::vector<std::string> lines;
};

inline ThreadSafeLog& threadSafeLog() {
    static ThreadSafeLog* log = new ThreadSafeLog;
    return *log;
}

inline void captureLogLine(int32_t, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(threadSafeLog().mutex);
    threadSafeLog().lines.push_back(std::string(module ? module : "") + ": " + (message ? message : ""));
}

class ThreadSafeLogCapture {
public:
    ThreadSafeLogCapture() : m_previous(setLogSink(captureLogLine)) {
        std::lock_guard<std::mutex> lock(threadSafeLog().mutex);
        threadSafeLog().lines.clear();
    }
    ~ThreadSafeLogCapture() { setLogSink(m_previous); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(threadSafeLog().mutex);
        return threadSafeLog().lines;
    }
    int count(const std::string& line) {
        int n = 0;
        for (const std::string& l : lines())
            n += l == line;
        return n;
    }
    bool containsText(const std::string& text) {
        for (const std::string& l : lines())
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    KLogSink m_previous;
};

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
