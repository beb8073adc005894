// KUDP's throughput and CPU beside TCP over the same path in the same run: 8 MiB per iteration
// from one socket to its peer, over loopback and through a namespace pair of our own (a veth,
// 0% and 1% of the datagrams dropped by nftables; root only). The sender's pacing (4 packets a
// pass, at most 1 ms of wait between passes) bounds KUDP by design; the counters say how much CPU
// a megabyte costs each transport. Also the packet writer and parser beside memcpy of the bytes.
#include "KSocketKUDP.h"
#include "KUDPNamespacePair.h"
#include "KUDPPacket.h"

#include "core/KThread.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const size_t kTransfer = 8 << 20;

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, double cpu) {
    const double bytes = static_cast<double>(state.iterations()) * kTransfer;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["cpu_ms_per_MiB"] = cpu * 1000.0 / (bytes / (1 << 20));
}

// ---- KUDP.

struct KUDPLink {
    KSmartPtr<KSocketKUDP> listener, client, server;
    std::unique_ptr<kudptest::NamespacePair> net;
};

bool makeKUDPLink(KUDPLink* link, int loss) {
    KSmartPtr<KSocketEndpoint> bindAt;
    if (loss >= 0) {
        link->net = std::make_unique<kudptest::NamespacePair>(loss);
        if (!link->net->ready)
            return false;
        kudptest::inNamespace(link->net->b, [&] {
            link->listener = KSocketKUDP::socketBoundToEndpoint(kudptest::endpointOf(link->net->addressB).get());
        });
        kudptest::inNamespace(link->net->a,
                              [&] { link->client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4); });
    } else {
        link->listener = KSocketKUDP::socketBoundToEndpoint(kudptest::endpointOf("127.0.0.1").get());
        link->client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
    }
    if (!link->listener || !link->client || link->listener->listen(1) != KResultOK)
        return false;
    if (link->client->connect(link->listener->localAddress().get()) != KResultInProgress ||
        link->client->pollWriteWithTimeout(10) != KResultOK)
        return false;
    KSmartPtr<KSocket> accepted;
    if (link->listener->acceptWithTimeout(&accepted, 10) != KResultOK)
        return false;
    link->server = static_cast<KSocketKUDP*>(accepted.get());
    return true;
}

void kudpTransfer(benchmark::State& state, int loss) {
    KUDPLink link;
    if (!makeKUDPLink(&link, loss)) {
        state.SkipWithError(link.net ? link.net->skipReason.c_str() : "no KUDP link");
        return;
    }
    std::vector<char> chunk(65536, 'k');
    std::vector<char> buffer(65536);
    const double start = cpuSeconds();
    for (auto _ : state) {
        std::thread writer([&] {
            size_t sent = 0;
            while (sent < kTransfer) {
                uint64_t n = 0;
                const KResult r = link.client->sendTo(chunk.data(), chunk.size(), &n, nullptr);
                if (r == KResultOK)
                    sent += n;
                else if (r == KResultInProgress)
                    link.client->pollWriteWithTimeout(1.0);
                else
                    return;
            }
        });
        size_t got = 0;
        while (got < kTransfer) {
            uint64_t n = 0;
            const KResult r = link.server->receiveFrom(buffer.data(), buffer.size(), &n, nullptr);
            if (r == KResultOK)
                got += n;
            else if (r == KResultNoData)
                link.server->pollReadWithTimeout(1.0);
            else
                break;
        }
        writer.join();
        if (got < kTransfer) {
            state.SkipWithError("the transfer broke off");
            break;
        }
    }
    report(state, cpuSeconds() - start);
    link.client->close();
    link.server->close();
    link.listener->close();
}

// ---- TCP over the same path: plain blocking descriptors, the floor.

void tcpTransfer(benchmark::State& state, int loss) {
    std::unique_ptr<kudptest::NamespacePair> net;
    std::string serverAddress = "127.0.0.1";
    if (loss >= 0) {
        net = std::make_unique<kudptest::NamespacePair>(loss);
        if (!net->ready) {
            state.SkipWithError(net->skipReason.c_str());
            return;
        }
        serverAddress = net->addressB;
    }
    int listener = -1;
    int client = -1;
    auto listen = [&] {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr(serverAddress.c_str());
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
    };
    if (net)
        kudptest::inNamespace(net->b, listen);
    else
        listen();
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    auto connectClient = [&] {
        client = socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    };
    if (net)
        kudptest::inNamespace(net->a, connectClient);
    else
        connectClient();
    const int server = accept(listener, nullptr, nullptr);
    std::vector<char> chunk(65536, 't');
    std::vector<char> buffer(65536);
    const double start = cpuSeconds();
    for (auto _ : state) {
        std::thread writer([&] {
            size_t sent = 0;
            while (sent < kTransfer) {
                const ssize_t n = ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += static_cast<size_t>(n);
            }
        });
        size_t got = 0;
        while (got < kTransfer) {
            const ssize_t n = ::recv(server, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        writer.join();
    }
    report(state, cpuSeconds() - start);
    ::close(server);
    ::close(client);
    ::close(listener);
}

void BM_Loopback_KUDP(benchmark::State& state) { kudpTransfer(state, -1); }
void BM_Loopback_TCP(benchmark::State& state) { tcpTransfer(state, -1); }
void BM_Namespaces0_KUDP(benchmark::State& state) { kudpTransfer(state, 0); }
void BM_Namespaces0_TCP(benchmark::State& state) { tcpTransfer(state, 0); }
void BM_Namespaces1_KUDP(benchmark::State& state) { kudpTransfer(state, 1); }
void BM_Namespaces1_TCP(benchmark::State& state) { tcpTransfer(state, 1); }

BENCHMARK(BM_Loopback_KUDP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Loopback_TCP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Namespaces0_KUDP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Namespaces0_TCP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Namespaces1_KUDP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Namespaces1_TCP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// ---- One packet written and parsed, beside copying its bytes.

void BM_PacketWriteAndParse(benchmark::State& state) {
    KUDPPacket packet;
    packet.type = KUDPPacketData;
    packet.sequence = 9;
    packet.length = KUDPDataPayload;
    KUDPPacket back;
    uint8_t bytes[KUDPDatagramCapacity];
    for (auto _ : state) {
        uint32_t n = 0;
        packet.packetize(bytes, &n);
        back.depacketize(bytes, n, KUDPPayloadCapacity);
        benchmark::DoNotOptimize(back.length);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * KUDPDataPayload);
}
BENCHMARK(BM_PacketWriteAndParse);

void BM_PacketWriteAndParse_Memcpy(benchmark::State& state) {
    uint8_t source[KUDPDataPayload] = {};
    uint8_t middle[KUDPDataPayload];
    uint8_t target[KUDPDataPayload];
    for (auto _ : state) {
        std::memcpy(middle, source, sizeof middle);
        benchmark::DoNotOptimize(middle);
        std::memcpy(target, middle, sizeof target);
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * KUDPDataPayload);
}
BENCHMARK(BM_PacketWriteAndParse_Memcpy);

}  // namespace

BENCHMARK_MAIN();
