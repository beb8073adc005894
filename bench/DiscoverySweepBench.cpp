// A subnet sweep of a /24 in a network namespace pair of our own (root), where one computer (the
// peer namespace's Xvnc, sshd and xrdp) listens and the other 251 addresses have nobody: the sweep
// with its ten connects in progress and 5 s time-out, beside the floor of the same 762 TCP
// connects all started at once with plain sockets and poll. Both see the same network: the
// scanner's side gives up on an absent neighbour after one solicitation of 200 ms.
#include "DiscoveryPeers.h"
#include "KNetScannerSubnet.h"
#include "NetworkNamespaces.h"
#include "core/KString.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct SweepNetwork {
    NetworkNamespaces namespaces;
    std::unique_ptr<DiscoveryPeers> peers;
    bool ready = false;
    std::string prefix;  // "a.b.c."
};

// Made on first use and taken down at exit (peers stopped, namespaces removed).
SweepNetwork& network() {
    static SweepNetwork instance;
    static SweepNetwork* net = [] {
        SweepNetwork* made = &instance;
        if (!made->namespaces.ready)
            return made;
        made->peers = std::make_unique<DiscoveryPeers>(made->namespaces);
        const std::string link = made->namespaces.senderLink;
        made->ready = made->peers->ready &&
                      std::system(("ip netns exec " + made->namespaces.sender + " sysctl -q -w net.ipv4.neigh." + link +
                                   ".mcast_solicit=1 net.ipv4.neigh." + link + ".retrans_time_ms=200")
                                      .c_str()) == 0;
        const std::string& address = made->namespaces.senderAddress;
        made->prefix = address.substr(0, address.rfind('.') + 1);
        return made;
    }();
    return *net;
}

K_CLASS_STATICS(BenchSweepWatcher);

class BenchSweepWatcher : public KInherits<KObject, BenchSweepWatcher_statics::typeNameVal> {
public:
    void servers(KNetScanner*, KArray* list) {
        std::lock_guard<std::mutex> lock(m_mutex);
        found = list ? list->count() : 0;
    }
    void finished(KNetScanner*) {
        std::lock_guard<std::mutex> lock(m_mutex);
        done = true;
        m_changed.notify_all();
    }
    bool wait(double seconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; });
    }
    uint64_t found = 0;
    bool done = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

void BM_SweepSlash24(benchmark::State& state) {
    SweepNetwork& net = network();
    if (!net.ready) {
        state.SkipWithError("needs root, iproute2 and the discovery peers");
        return;
    }
    uint64_t found = 0;
    for (auto _ : state) {
        bool finished = false;
        inNamespace(net.namespaces.sender, [&] {
            KSmartPtr<KNetScannerSubnet> sweep = KNetScannerSubnet::initWithNetmask(
                KString::stringWithUTF8String(net.namespaces.senderAddress.c_str()), 24);
            sweep->setResolveHostNames(false);
            sweep->setScanRFB(true, 5900);
            sweep->setScanSSH(true, 22);
            sweep->setScanRDP(true, 3389);
            KSmartPtr<BenchSweepWatcher> watcher = kNew<BenchSweepWatcher>();
            sweep->serversObservers.add(kSelector(watcher.get(), &BenchSweepWatcher::servers).get());
            sweep->finishObservers.add(kSelector(watcher.get(), &BenchSweepWatcher::finished).get());
            sweep->start();
            finished = watcher->wait(600);
            sweep->stop();
            found = watcher->found;
        });
        if (!finished) {
            state.SkipWithError("the sweep did not finish");
            return;
        }
    }
    state.counters["hosts_found"] = double(found);
}

// Every connect at once; each ends when it connects, is refused, fails or passes 5 s.
void BM_ConnectFloor(benchmark::State& state) {
    SweepNetwork& net = network();
    if (!net.ready) {
        state.SkipWithError("needs root, iproute2 and the discovery peers");
        return;
    }
    uint64_t connected = 0;
    for (auto _ : state) {
        inNamespace(net.namespaces.sender, [&] {
            std::vector<pollfd> fds;
            for (int host = 1; host <= 254; ++host) {
                for (int port : {5900, 22, 3389}) {
                    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                    sockaddr_in to{};
                    to.sin_family = AF_INET;
                    to.sin_port = htons(uint16_t(port));
                    ::inet_pton(AF_INET, (net.prefix + std::to_string(host)).c_str(), &to.sin_addr);
                    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
                        ++connected;
                        ::close(fd);
                        continue;
                    }
                    if (errno != EINPROGRESS) {
                        ::close(fd);
                        continue;
                    }
                    fds.push_back(pollfd{fd, POLLOUT, 0});
                }
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            size_t open = fds.size();
            connected = 0;
            while (open > 0 && std::chrono::steady_clock::now() < end) {
                if (::poll(fds.data(), fds.size(), 50) <= 0)
                    continue;
                for (pollfd& entry : fds) {
                    if (entry.fd < 0 || entry.revents == 0)
                        continue;
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    connected += error == 0 ? 1 : 0;
                    ::close(entry.fd);
                    entry.fd = -1;
                    --open;
                }
            }
            for (pollfd& entry : fds)
                if (entry.fd >= 0)
                    ::close(entry.fd);
        });
    }
    state.counters["connected"] = double(connected);
}

}  // namespace

BENCHMARK(BM_ConnectFloor)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepSlash24)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
