// Private network namespaces for the tests of interfaces, ARP and Wake-on-LAN: a sender and a
// receiver joined by a veth pair with 10.x addresses that exist only inside them, and a third
// namespace with nothing but loopback. Made by the fixture, removed in its destructor (also
// when a test fails), and with every process in them when the test process is killed before
// that. Needs root; `skipReason` says why not.
#pragma once

#include "../KeFoundation/TestProcess.h"
#include "../support/CleanupIfKilled.h"
#include "../support/NetnsThread.h"
#include "TestSkips.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>

class NetworkNamespaces {
public:
    NetworkNamespaces() {
        if (geteuid() != 0) {
            skipReason = "network namespaces need root";
            return;
        }
        if (run("command -v ip") == "<failed>") {
            skipReason = "iproute2 is not installed";
            toolMissing = true;
            return;
        }
        const int pid = int(::getpid());
        const std::string id = std::to_string(pid);
        sender = "velmora-test-" + id + "-s";
        receiver = "velmora-test-" + id + "-r";
        loopbackOnly = "velmora-test-" + id + "-l";
        senderLink = "vts" + id;
        receiverLink = "vtr" + id;
        downLink = "vtd" + id;
        const std::string prefix =
            "10." + std::to_string(200 + pid % 50) + "." + std::to_string((pid / 50) % 250) + ".";
        senderAddress = prefix + "1";
        aliasAddress = prefix + "5";
        receiverAddress = prefix + "2";
        broadcastAddress = prefix + "255";
        downAddress = "10." + std::to_string(200 + pid % 50) + "." + std::to_string((pid / 50) % 250 + 1) + ".1";
        // The peers the tests start in the receiver run until the namespace's processes end.
        m_cleanup.reset(new CleanupIfKilled(namespaceRemoval({sender, receiver, loopbackOnly})));
        const std::string s = "ip -n " + sender + " ", r = "ip -n " + receiver + " ";
        const std::string commands[] = {
            "ip netns add " + sender,
            "ip netns add " + receiver,
            "ip netns add " + loopbackOnly,
            s + "link add " + senderLink + " type veth peer name " + receiverLink + " netns " + receiver,
            s + "link set lo up",
            s + "addr add " + senderAddress + "/24 brd + dev " + senderLink,
            s + "addr add " + aliasAddress + "/24 brd + dev " + senderLink + " label " + senderLink + ":1",
            s + "link set " + senderLink + " up",
            // The limited broadcast needs a route out of the sender's namespace.
            s + "route add default dev " + senderLink,
            s + "link add " + downLink + " type veth peer name vte" + id,
            s + "addr add " + downAddress + "/24 dev " + downLink,
            r + "link set lo up",
            r + "link set " + receiverLink + " address " + receiverMAC,
            r + "addr add " + receiverAddress + "/24 brd + dev " + receiverLink,
            r + "link set " + receiverLink + " up",
            "ip -n " + loopbackOnly + " link set lo up",
        };
        for (const std::string& command : commands) {
            if (run(command) == "<failed>") {
                skipReason = "could not set up the namespaces: " + command;
                return;
            }
        }
        ready = true;
    }
    ~NetworkNamespaces() {
        for (const std::string* name : {&sender, &receiver, &loopbackOnly})
            if (!name->empty())
                run("ip netns del " + *name);
    }
    NetworkNamespaces(const NetworkNamespaces&) = delete;
    NetworkNamespaces& operator=(const NetworkNamespaces&) = delete;

    bool ready = false;
    std::string skipReason;
    // The reason is a tool of scripts/install-deps.sh that is missing: fails under CI=true.
    bool toolMissing = false;
    std::string sender, receiver, loopbackOnly;
    std::string senderLink, receiverLink, downLink;
    std::string senderAddress, aliasAddress, receiverAddress, broadcastAddress, downAddress;
    const std::string receiverMAC = "02:00:5e:10:00:02";

private:
    std::unique_ptr<CleanupIfKilled> m_cleanup;
};
