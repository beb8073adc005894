// The real OpenSSH server of the SSH tests, started once per test binary run on 127.0.0.1 by the
// project's peer script (tests/peers/start-ssh.sh), in a private run directory, and stopped (with its directory) when
// the tests end. Beside it: a second sshd from the same configuration that also accepts RSA keys signed with SHA-1 (the
// only RSA signature libssh2 1.10 makes), and a socat echo server as the target of the tunnels, both recorded in the
// run directory as the script's sshd is, so that they end with it also when the test program is killed before its stop.
// Tests that cannot run skip with `sshPeer().skipReason`, or fail with it under CI=true.
#pragma once

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TestProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct SSHPeer : PeerVariables {
    bool ready = false;
    std::string skipReason;
    std::string runDirectory;
    int port = 0;
    int rsaPort = 0;
    int echoPort = 0;
    // The processes of the second sshd and of the echo server; 0 when they did not start.
    int rsaPid = 0;
    int echoPid = 0;

    std::string sshDirectory() const { return runDirectory + "/ssh"; }
};

// Waits at most `seconds` for something to accept on 127.0.0.1:port.
inline bool waitForLoopbackListener(int port, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        if (up)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

inline void startSSHPeer(SSHPeer& peer) {
    if (geteuid() != 0) {
        peer.skipReason = "the SSH tests need root to start sshd with a test user";
        return;
    }
    if (run("command -v socat") == "<failed>") {
        peer.skipReason = "socat is not installed";
        return;
    }
    char pattern[] = "/tmp/velmora-sshpeer-XXXXXX";
    if (!::mkdtemp(pattern)) {
        peer.skipReason = "no run directory";
        return;
    }
    peer.runDirectory = pattern;
    peer.skipReason = missingPeerScript("start-ssh.sh");
    if (!peer.skipReason.empty())
        return;
    // The keys first, outside the machine's start lock (the RSA ones take seconds on a loaded
    // machine, and every other test program's start waits for the lock); the start under the
    // lock then finds them made, or makes what is missing.
    run("SSH_KEYS_ONLY=1 timeout 120 " + peersScriptDirectory() + "/start-ssh.sh '" + peer.runDirectory + "' >'" +
        peer.runDirectory + "/keys.log' 2>&1");
    const std::string base = std::to_string(peerPortBase());
    const std::string start = "SSH_PORT_BASE=" + base + " timeout 120 " + peersScriptDirectory() + "/start-ssh.sh '" +
                              peer.runDirectory + "' >'" + peer.runDirectory + "/start.log' 2>&1";
    if (runPeerStart(start) != 0) {
        peer.skipReason = "sshd did not start, see " + peerStartLog(peer.runDirectory);
        return;
    }
    peer.readFrom(peer.runDirectory);
    peer.port = std::atoi(peer.value("SSH_PORT").c_str());
    if (peer.port <= 0) {
        peer.skipReason = "peers.env names no SSH_PORT";
        return;
    }
    const std::string dir = peer.sshDirectory();
    // The extra servers take their ports under the start lock, as the script did.
    PeerStartLock lock;
    peer.rsaPort = freePeerPort(peerPortBase());
    const std::string rsa = "/usr/sbin/sshd -D -f '" + dir + "/sshd_config' -p " + std::to_string(peer.rsaPort) +
                            " -o PidFile='" + dir + "/sshd-rsa.pid' -o PubkeyAcceptedAlgorithms=+ssh-rsa -E '" + dir +
                            "/sshd-rsa.log'";
    peer.rsaPid = startRecordedPeer(peer.runDirectory, "sshd-rsa", peer.runDirectory + "/logs/sshd-rsa.out", rsa);
    if (peer.rsaPid <= 0 || !waitForLoopbackListener(peer.rsaPort, 10))
        peer.rsaPort = 0;
    // The echo server binds a port of the kernel's choosing and names it in its log ("listening
    // on AF=2 127.0.0.1:PORT"), so no other program can take the port between choosing and binding.
    const std::string echoLog = peer.runDirectory + "/echo.log";
    peer.echoPid =
        startRecordedPeer(peer.runDirectory, "echo", echoLog, "socat -d -d TCP-LISTEN:0,bind=127.0.0.1,fork PIPE");
    for (int i = 0; i < 200 && peer.echoPid > 0 && peer.echoPort <= 0; ++i) {
        std::ifstream log(echoLog);
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        const size_t at = text.find("listening on AF=2 127.0.0.1:");
        if (at != std::string::npos)
            peer.echoPort = std::atoi(text.c_str() + at + 28);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (peer.echoPort <= 0 || !waitForLoopbackListener(peer.echoPort, 10)) {
        peer.skipReason = "the socat echo server did not start, see " + echoLog;
        return;
    }
    peer.ready = true;
}

inline void stopSSHPeer(SSHPeer& peer) {
    if (!peer.runDirectory.empty()) {
        // The servers this file started first, then the script's.
        const std::string stop = "timeout 30 " + peersScriptDirectory() + "/stop.sh '" + peer.runDirectory + "'";
        run(stop + " echo sshd-rsa");
        run(stop);
        run("rm -rf '" + peer.runDirectory + "'");
    }
}

// Started on first use, so a run that selects no SSH test starts nothing.
using SSHPeerRun = SharedPeerRun<SSHPeer, startSSHPeer, stopSSHPeer>;
inline const SSHPeer& sshPeer() { return SSHPeerRun::get(); }
inline ::testing::Environment* const kSSHPeerEnvironment = SSHPeerRun::registerEnvironment();

// The logins the peer's sshd has let in so far (its log).
inline int sshdLogins() {
    std::ifstream in(sshPeer().runDirectory + "/logs/sshd.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int count = 0;
    for (size_t at = log.find("Accepted "); at != std::string::npos; at = log.find("Accepted ", at + 1))
        ++count;
    return count;
}

#define SKIP_WITHOUT_SSH_PEER()                                                                                        \
    do {                                                                                                               \
        if (!sshPeer().ready)                                                                                          \
            SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;                                                              \
    } while (0)
