// Two network namespaces of the test's own, joined by a veth pair with 10.x addresses that exist
// only inside them, with nftables dropping a share of the UDP and TCP packets that reach each side, and
// a relay in the first one that reorders datagrams on their way. Made by the constructor, removed
// by the destructor (also when a test fails). Needs root, ip and nft; `skipReason` says why not.
// The benchmarks use it too, so it needs nothing of the test framework.
#pragma once

#include "../support/NetnsThread.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kudptest {

using ::inNamespace;

inline KSmartPtr<KSocketEndpoint> endpointOf(const std::string& address, int64_t port = 0) {
    return KSocketEndpoint::endpointWithIPv4(inet_addr(address.c_str()), port);
}

inline bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class NamespacePair {
public:
    explicit NamespacePair(int lossPercent) {
        if (geteuid() != 0) {
            skipReason = "network namespaces need root";
            return;
        }
        if (!shell("command -v ip") || !shell("command -v nft")) {
            skipReason = "ip or nft is not installed (scripts/install-deps.sh installs them)";
            return;
        }
        const int pid = static_cast<int>(::getpid());
        const std::string id = std::to_string(pid) + "-" + std::to_string(lossPercent);
        a = "velmora-kudp-" + id + "-a";
        b = "velmora-kudp-" + id + "-b";
        const std::string link = linkName();
        const std::string prefix = "10." + std::to_string(150 + pid % 40) + "." + std::to_string(lossPercent) + ".";
        addressA = prefix + "1";
        addressB = prefix + "2";
        const std::string na = "ip -n " + a + " ", nb = "ip -n " + b + " ";
        std::vector<std::string> commands = {
            "ip netns add " + a,
            "ip netns add " + b,
            na + "link add " + link + "a type veth peer name " + link + "b netns " + b,
            na + "link set lo up",
            nb + "link set lo up",
            na + "addr add " + addressA + "/24 dev " + link + "a",
            nb + "addr add " + addressB + "/24 dev " + link + "b",
            na + "link set " + link + "a up",
            nb + "link set " + link + "b up",
        };
        if (lossPercent > 0)
            for (const std::string& ns : {a, b})
                commands.push_back(dropRule(ns, lossPercent));
        for (const std::string& command : commands) {
            if (!shell(command)) {
                skipReason = "could not set up the namespaces: " + command;
                return;
            }
        }
        ready = true;
    }
    ~NamespacePair() {
        stopRelay();
        for (const std::string* name : {&a, &b})
            if (!name->empty())
                shell("ip netns del " + *name);
    }
    NamespacePair(const NamespacePair&) = delete;
    NamespacePair& operator=(const NamespacePair&) = delete;

    // A relay in the first namespace that forwards datagrams between whoever sends to it and
    // `server`, holding back every `reorderOneIn`-th datagram of each direction until the next
    // one has passed (or 5 ms went by). Answers the relay's address.
    KSmartPtr<KSocketEndpoint> startRelay(KSocketEndpoint* server, int reorderOneIn) {
        inNamespace(a, [&] { m_relay = KSocket::udpSocketBoundToEndpoint(endpointOf(addressA).get(), false); });
        if (!m_relay)
            return nullptr;
        m_server = server;
        m_reorderOneIn = reorderOneIn;
        m_running = true;
        m_thread = std::thread([this] { relay(); });
        return m_relay->localAddress();
    }
    void stopRelay() {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    uint64_t reordered() const { return m_reordered; }
    // From now on each side drops `lossPercent` of what reaches it over the veth, as the
    // constructor's rules do (for a pair made without loss, a connection already set up).
    bool startDropping(int lossPercent) {
        for (const std::string& ns : {a, b})
            if (!shell(dropRule(ns, lossPercent)))
                return false;
        return true;
    }
    // From now on the second namespace takes nothing in over the veth: its peer stalls.
    bool stallSecond() {
        const std::string nft = "ip netns exec " + b + " nft ";
        return shell(nft + "add table inet kudpstall") &&
               shell(nft + "'add chain inet kudpstall in { type filter hook input priority -10; policy drop; }'") &&
               shell(nft + "add rule inet kudpstall in iifname lo accept");
    }

    bool ready = false;
    std::string skipReason;
    std::string a, b, addressA, addressB;

private:
    // Dropped as they arrive over the veth: a drop on the way out would fail the send itself
    // (EPERM), which is not what a lossy path does.
    std::string dropRule(const std::string& ns, int lossPercent) const {
        const std::string nft = "ip netns exec " + ns + " nft ";
        const std::string dev = linkName() + (ns == a ? "a" : "b");
        return nft + "add table inet kudploss && " + nft +
               "'add chain inet kudploss in { type filter hook input priority 0; }' && " + nft +
               "add rule inet kudploss in iifname " + dev + " meta l4proto { udp, tcp } numgen random mod 100 '<' " +
               std::to_string(lossPercent) + " drop";
    }
    static std::string linkName() { return "vk" + std::to_string(static_cast<int>(::getpid()) % 100000); }

    struct Held {
        std::string bytes;
        KSmartPtr<KSocketEndpoint> to;
        std::chrono::steady_clock::time_point since;
    };

    void relay() {
        std::mt19937 random(7);
        KSmartPtr<KSocketEndpoint> source;
        KSmartPtr<KSocketEndpoint> client;
        std::deque<Held> held[2];
        uint8_t buffer[4096];
        while (m_running) {
            m_relay->pollReadWithTimeout(0.002);
            const auto now = std::chrono::steady_clock::now();
            for (auto& queue : held) {
                while (!queue.empty() && now - queue.front().since > std::chrono::milliseconds(5)) {
                    send(queue.front());
                    queue.pop_front();
                }
            }
            for (;;) {
                uint64_t n = 0;
                if (m_relay->receiveFrom(buffer, sizeof(buffer), &n, &source) != KResultOK)
                    break;
                const bool fromServer = source->isEqual(m_server.get());
                if (!fromServer && (!client || !client->isEqual(source.get())))
                    client = static_cast<KSocketEndpoint*>(source->copy().get());
                if (fromServer && !client)
                    continue;
                Held datagram{std::string(reinterpret_cast<char*>(buffer), n), fromServer ? client : m_server, now};
                std::deque<Held>& queue = held[fromServer ? 1 : 0];
                const bool hold = queue.empty() && random() % static_cast<uint32_t>(m_reorderOneIn) == 0;
                if (hold) {
                    queue.push_back(datagram);
                    continue;
                }
                send(datagram);
                if (!queue.empty()) {
                    send(queue.front());
                    queue.pop_front();
                    m_reordered++;
                }
            }
        }
    }
    void send(const Held& datagram) {
        uint64_t sent = 0;
        m_relay->sendTo(datagram.bytes.data(), datagram.bytes.size(), &sent, datagram.to.get());
    }

    KSmartPtr<KSocket> m_relay;
    KSmartPtr<KSocketEndpoint> m_server;
    int m_reorderOneIn = 4;
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_reordered{0};
    std::thread m_thread;
};

}  // namespace kudptest
