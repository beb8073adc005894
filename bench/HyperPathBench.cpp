// The peer-to-peer path in the namespaces of tests/peers/natnet.sh (client and agent each behind
// an nftables NAT, reflectors between them):
// - time from the start of discovery on both sides to the client's acknowledged path, per pair of
//   NAT kinds, with and without the client's local punch (10 repetitions each: read the median);
// - throughput over the punched path: KUDP beside plain UDP datagrams blasted over the same kind of
//   path in the same namespaces (the floor: no acks, no retransmission, no order; what arrives
//   counts).
// Needs root, ip, nft and python3; without them every benchmark reports an error.
#include "HyperTestSupport.h"

#include "ConnectivityRegistry.h"
#include "KSocketKUDP.h"

#include "core/KData.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace hypertest;

namespace {

const char* const kKinds[][2] = {
    {"full", "full"},
    {"restricted", "restricted"},
    {"full", "restricted"},
    {"symmetric", "full"},
};

const size_t kTransfer = 8 << 20;
const size_t kDatagram = 1200;

NatNet* network(int index) {
    static std::unique_ptr<NatNet> nets[4];
    if (!nets[index])
        nets[index] = std::make_unique<NatNet>(kKinds[index][0], kKinds[index][1]);
    return nets[index]->ready ? nets[index].get() : nullptr;
}

std::vector<std::string> reflectorsOf(NatNet& net) { return {net["REFLECTOR1"], net["REFLECTOR2"]}; }

// Discovery on both sides, candidates exchanged, the client's punch when its NAT keeps ports, and
// the attempts: the seconds until the client is acknowledged, or -1.
double meet(NatNet& net, PeerSide& client, PeerSide& agent, KString* token, bool punch = true) {
    const auto start = std::chrono::steady_clock::now();
    client.discover(reflectorsOf(net), "bench-client");
    agent.discover(reflectorsOf(net), "bench-agent");
    if (!waitFor([&] { return client.recorder->discoveryDone && agent.recorder->discoveryDone; }, 15.0))
        return -1;
    client.startP2P(token);
    agent.startP2P(token);
    if (punch && client.recorder->natType == VLHyperUDP_NAT_SamePort)
        client.startPunch();
    KSmartPtr<KMutableArray> toAgent = agent.recorder->candidateEndpoints();
    KSmartPtr<KMutableArray> toClient = client.recorder->candidateEndpoints();
    agent.attempt(toClient);
    client.attempt(toAgent);
    if (!waitFor([&] { return client.recorder->acks > 0; }, 8.0))
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TimeToPunchedPath(benchmark::State& state) {
    NatNet* net = network(int(state.range(0)));
    if (!net) {
        state.SkipWithError("natnet.sh could not build its namespaces (root, ip, nft and python3 needed)");
        return;
    }
    const bool punch = state.range(1) != 0;
    state.SetLabel(std::string(kKinds[state.range(0)][0]) + "/" + kKinds[state.range(0)][1] +
                   (punch ? "" : ", no local punch"));
    for (auto _ : state) {
        PeerSide client((*net)["CLIENT_NS"], "bench-client-uid", "bench-agent-uid");
        PeerSide agent((*net)["AGENT_NS"], "bench-agent-uid", "bench-client-uid");
        const double seconds = meet(*net, client, agent, KSTR("bench-token"), punch);
        if (seconds < 0) {
            state.SkipWithError("no path");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// One punched path (port-restricted NATs on both sides), the P2P stopped on both sides.
struct PunchedPath {
    PunchedPath() {
        net = network(1);
        if (!net)
            return;
        client = std::make_unique<PeerSide>((*net)["CLIENT_NS"], "bench-client-uid", "bench-agent-uid");
        agent = std::make_unique<PeerSide>((*net)["AGENT_NS"], "bench-agent-uid", "bench-client-uid");
        if (meet(*net, *client, *agent, KSTR("bench-token")) < 0)
            return;
        client->stopP2P();
        agent->stopP2P();
        ready = true;
    }
    NatNet* net = nullptr;
    std::unique_ptr<PeerSide> client;
    std::unique_ptr<PeerSide> agent;
    bool ready = false;
};

void BM_PunchedPath_KUDP(benchmark::State& state) {
    for (auto _ : state) {
        PunchedPath path;
        if (!path.ready) {
            state.SkipWithError("no punched path (root, ip, nft and python3 needed)");
            return;
        }
        KSmartPtr<KSocketKUDP> listener = KSocketKUDP::socketOverUDPSocket(path.agent->udp->socket());
        KSmartPtr<KSocketKUDP> socket = KSocketKUDP::socketOverUDPSocket(path.client->udp->socket());
        KSmartPtr<KSocket> accepted;
        if (!listener || !socket || listener->listen(10) != KResultOK ||
            socket->connect(path.client->recorder->ackedEndpoint.get()) != KResultInProgress ||
            socket->pollWriteWithTimeout(10.0) != KResultOK || listener->acceptWithTimeout(&accepted, 10.0) != 0) {
            state.SkipWithError("KUDP did not connect over the punched path");
            return;
        }
        KSmartPtr<KSocket> server = accepted;
        std::vector<uint8_t> chunk(16 << 10, 0x5a);
        size_t received = 0;
        const auto start = std::chrono::steady_clock::now();
        std::thread reader([&] {
            std::vector<uint8_t> buffer(64 << 10);
            while (received < kTransfer) {
                uint64_t n = 0;
                const KResult r = server->receiveFrom(buffer.data(), buffer.size(), &n, nullptr);
                if (r == KResultOK)
                    received += n;
                else if (r != KResultNoData || server->pollReadWithTimeout(10.0) != KResultOK)
                    break;
            }
        });
        size_t written = 0;
        while (written < kTransfer) {
            uint64_t n = 0;
            const KResult r = socket->sendTo(chunk.data(), chunk.size(), &n, nullptr);
            if (r == KResultOK)
                written += n;
            else if (r != KResultInProgress || socket->pollWriteWithTimeout(10.0) != KResultOK)
                break;
        }
        reader.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["received_MiB"] = double(received) / (1 << 20);
        socket->close();
        server->close();
        listener->close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTransfer));
}

void BM_PunchedPath_PlainUDP(benchmark::State& state) {
    uint64_t arrived = 0;
    for (auto _ : state) {
        PunchedPath path;
        if (!path.ready) {
            state.SkipWithError("no punched path (root, ip, nft and python3 needed)");
            return;
        }
        KSocket* from = path.client->udp->socket();
        KSocket* to = path.agent->udp->socket();
        KSmartPtr<KSocketEndpoint> target = path.client->recorder->ackedEndpoint;
        std::atomic<bool> sending{true};
        uint64_t received = 0;
        const auto start = std::chrono::steady_clock::now();
        std::thread reader([&] {
            uint8_t buffer[2048];
            while (sending || to->pollReadWithTimeout(0.05) == KResultOK) {
                if (to->pollReadWithTimeout(0.05) != KResultOK)
                    continue;
                uint64_t n = 0;
                KSmartPtr<KSocketEndpoint> source;
                while (to->receiveFrom(buffer, sizeof buffer, &n, &source) == KResultOK)
                    received += n;
            }
        });
        std::vector<uint8_t> datagram(kDatagram, 0x5a);
        for (size_t sent = 0; sent < kTransfer; sent += kDatagram) {
            uint64_t n = 0;
            while (from->sendTo(datagram.data(), datagram.size(), &n, target) == KResultInProgress)
                from->pollWriteWithTimeout(1.0);
        }
        sending = false;
        reader.join();
        // The time until the last datagram arrived would flatter the floor less; the reader's
        // tail wait (50 ms) is left out.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 0.05;
        state.SetIterationTime(seconds > 0 ? seconds : 1e-6);
        arrived += received;
        state.counters["received_MiB"] = double(received) / (1 << 20);
    }
    // What arrived, not what was sent: datagrams the path or the receiver dropped carried nothing.
    state.SetBytesProcessed(int64_t(arrived));
}

}  // namespace

// The second argument switches the client's local punch (64535 datagrams, sent at once on the
// connection's thread) on or off: off shows what the punch itself costs.
BENCHMARK(BM_TimeToPunchedPath)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PunchedPath_KUDP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PunchedPath_PlainUDP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    registerConnectivityClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
