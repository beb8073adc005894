// The computers the scanners find, in the receiving namespace of NetworkNamespaces: Xvnc on 5900,
// sshd on 22 and xrdp on 3389, started by tests/peers/start-discovery-peers.sh and stopped with
// the object. `toolMissing` when a server of scripts/install-deps.sh is not installed.
#pragma once

#include "NetworkNamespaces.h"
#include "TestPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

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
        if (m_started)
            (void)!std::system(("kill $(ip netns pids " + m_namespace + ") 2>/dev/null; [ -f '" + m_run +
                                "/pids' ] && kill $(cat '" + m_run + "/pids') 2>/dev/null" +
                                (ready ? "; rm -rf '" + m_run + "' '" + m_run + ".log'" : std::string()))
                                   .c_str());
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
