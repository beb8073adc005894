// The computers the scanners find, in the receiving namespace of NetworkNamespaces: Xvnc on 5900,
// sshd on 22 and xrdp on 3389, started by tests/peers/start-discovery-peers.sh and stopped with
// the object. `toolMissing` when a server of scripts/install-deps.sh is not installed.
#pragma once

#include "NetworkNamespaces.h"
#include "PidFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

class DiscoveryPeers {
public:
    explicit DiscoveryPeers(const NetworkNamespaces& namespaces) {
        for (const char* tool : {"Xvnc", "/usr/sbin/sshd", "xrdp", "ssh-keygen"}) {
            if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
                skipReason = std::string(tool) + " is not installed";
                return;
            }
        }
        const char* peers = std::getenv("VELMORA_PEERS_DIR");
        const std::string script =
            std::string(peers ? peers : testpaths::peersDirectory()) + "/start-discovery-peers.sh";
        m_run = "/tmp/velmora-discovery-" + std::to_string(::getpid());
        const std::string display = std::to_string(300 + ::getpid() % 300);
        const std::string command = "timeout 60 sh '" + script + "' " + namespaces.receiver + " '" + m_run + "' " +
                                    display + " >'" + m_run + ".log' 2>&1";
        m_namespace = namespaces.receiver;
        m_started = true;
        if (std::system(command.c_str()) != 0) {
            skipReason = "the discovery peers did not start, see " + m_run + ".log";
            return;
        }
        ready = true;
    }
    ~DiscoveryPeers() {
        // Everything running in the peer namespace is ours, xrdp's forked connection handlers too.
        if (!m_started)
            return;
        (void)!std::system(("kill $(ip netns pids " + m_namespace + ") 2>/dev/null").c_str());
        pidfile::stop(m_run + "/pids");
        if (ready)
            (void)!std::system(("rm -rf '" + m_run + "' '" + m_run + ".log'").c_str());
    }
    DiscoveryPeers(const DiscoveryPeers&) = delete;
    DiscoveryPeers& operator=(const DiscoveryPeers&) = delete;

    bool ready = false;
    std::string skipReason;

private:
    bool m_started = false;
    std::string m_run;
    std::string m_namespace;
};

// Which of `tools`, then of what announces the peer by name (nmbd, python3 with its zeroconf
// module), is not installed, as the reason to skip; "" when all are.
inline std::string missingNamingTool(std::initializer_list<const char*> tools = {}) {
    std::vector<const char*> all(tools);
    all.insert(all.end(), {"nmbd", "/usr/bin/python3"});
    for (const char* tool : all)
        if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
            return std::string(tool) + " is not installed";
    if (std::system("/usr/bin/python3 -c 'import zeroconf' 2>/dev/null") != 0)
        return "python3-zeroconf is not installed";
    return "";
}

// The receiving namespace's peer found by name as well: multicast routed there and
// velmora-peer.local. announced over zeroconf from its address (the announcer's output in
// `announcerLog`, its pid in `announcerPid` for the test to stop it), and the sending namespace
// giving up on addresses where no computer is after one neighbour solicitation. Fails fatally
// when a step does not succeed (call it under ASSERT_NO_FATAL_FAILURE).
inline void announceNearbyPeer(const NetworkNamespaces& namespaces, const std::string& scripts,
                               const std::string& announcerLog, const std::string& announcerPid) {
    ASSERT_EQ(
        std::system(("ip -n " + namespaces.receiver + " route add 224.0.0.0/4 dev " + namespaces.receiverLink).c_str()),
        0);
    ASSERT_EQ(std::system(("ip netns exec " + namespaces.receiver + " /usr/bin/python3 " + scripts +
                           "/zeroconf-announce.py " + namespaces.receiverAddress + " velmora-peer.local. >'" +
                           announcerLog + "' 2>&1 & echo $! >'" + announcerPid + "'")
                              .c_str()),
              0);
    pidfile::record(announcerPid);
    ASSERT_EQ(
        std::system(("ip netns exec " + namespaces.sender + " sysctl -q -w net.ipv4.neigh." + namespaces.senderLink +
                     ".mcast_solicit=1 net.ipv4.neigh." + namespaces.senderLink + ".retrans_time_ms=200")
                        .c_str()),
        0);
}
