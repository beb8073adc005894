// The whole peer connection set-up in the namespaces of tests/peers/natnet.sh, client and agent
// meeting through the relay service of tests/peers in the public namespace:
// - time from the start of both sides to the client's established path, per pair of NAT kinds
//   (cone pairs end on KUDP, the symmetric pair on the relay tunnel; 10 repetitions: read the
//   median);
// - throughput of an established path: 4 MiB sent to the agent and echoed back, over KUDP beside
//   the relay tunnel in the same network (UDP switched off for the tunnel).
// Needs root, ip, nft and python3; without them every benchmark reports an error.
#include "HyperAgentPeer.h"
#include "HyperRelayPeer.h"

#include "ConnectivityRegistry.h"

#include "../support/NetnsThread.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace hypertest;

namespace {

const char* const kKinds[][2] = {
    {"full", "full"},
    {"restricted", "restricted"},
    {"symmetric", "symmetric"},
};

const size_t kTransfer = 4 << 20;

struct Network {
    std::unique_ptr<NatNet> net;
    PythonPeer relay;
    bool ready = false;
    KSmartPtr<KMutableArray> relays;
};

Network* network(int index) {
    static std::unique_ptr<Network> networks[3];
    if (!networks[index]) {
        networks[index] = std::make_unique<Network>();
        Network& n = *networks[index];
        n.net = std::make_unique<NatNet>(kKinds[index][0], kKinds[index][1]);
        bool started = false;
        if (n.net->ready)
            inNamespace((*n.net)["PUB_NS"], [&] { started = startRelay(n.relay, {"--host", "198.18.0.1"}); });
        if (started) {
            const std::string tcp = "tcp://198.18.0.1:" + std::to_string(n.relay.port());
            const std::string udp1 = "udp://" + (*n.net)["REFLECTOR1"];
            const std::string udp2 = "udp://" + (*n.net)["REFLECTOR2"];
            n.relays = relayList({tcp.c_str(), udp1.c_str(), udp2.c_str()});
            n.ready = true;
        }
    }
    return networks[index]->ready ? networks[index].get() : nullptr;
}

VLHyperSettings benchSettings(bool udp) {
    VLHyperSettings settings;
    settings.tcpEnabled = false;
    settings.udpEnabled = udp;
    settings.relayWsAllowed = false;
    settings.relayWssAllowed = false;
    return settings;
}

KSmartPtr<KData> benchKey() { return KData::dataWithBytes("0123456789abcdef", 16); }

void BM_TimeToEstablishedPath(benchmark::State& state) {
    Network* n = network(int(state.range(0)));
    if (!n) {
        state.SkipWithError("no namespaces or relay (root, ip, nft and python3 needed)");
        return;
    }
    state.SetLabel(std::string(kKinds[state.range(0)][0]) + "/" + kKinds[state.range(0)][1]);
    int serial = 0;
    for (auto _ : state) {
        const std::string token = "bench-token-" + std::to_string(serial++);
        HyperSide agent((*n->net)["AGENT_NS"], n->relays, "bench-agent", nullptr, benchSettings(true), benchKey(),
                        token.c_str());
        HyperSide client((*n->net)["CLIENT_NS"], n->relays, "bench-client", "bench-agent", benchSettings(true),
                         benchKey(), token.c_str());
        const auto start = std::chrono::steady_clock::now();
        agent.start();
        client.start();
        if (!client.waitEstablished(40.0)) {
            state.SkipWithError("no path");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.SetLabel(std::string(kKinds[state.range(0)][0]) + "/" + kKinds[state.range(0)][1] + " " +
                       client.recorder->modeName);
    }
}

void echoThroughput(benchmark::State& state, bool udp) {
    Network* n = network(0);
    if (!n) {
        state.SkipWithError("no namespaces or relay (root, ip, nft and python3 needed)");
        return;
    }
    int serial = 0;
    std::string data(kTransfer, 'x');
    for (auto _ : state) {
        const std::string token = std::string(udp ? "kudp" : "tunnel") + "-bench-" + std::to_string(serial++);
        HyperSide agent((*n->net)["AGENT_NS"], n->relays, "bench-agent", nullptr, benchSettings(udp), benchKey(),
                        token.c_str());
        HyperSide client((*n->net)["CLIENT_NS"], n->relays, "bench-client", "bench-agent", benchSettings(udp),
                         benchKey(), token.c_str());
        agent.start();
        client.start();
        if (!client.waitEstablished(40.0) || !agent.waitEstablished(10.0)) {
            state.SkipWithError("no path");
            return;
        }
        state.SetLabel(client.recorder->modeName);
        agent.echo();
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] { client.recorder->output->write(data.data(), data.size()); });
        std::string back(kTransfer, '\0');
        uint64_t count = 0;
        client.recorder->input->setTimeout(60.0);
        const KResult result = client.recorder->input->readFully(&back[0], back.size(), &count);
        writer.join();
        if (result != KResultOK) {
            state.SkipWithError("the echo did not come back");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Both directions crossed the path.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * kTransfer));
}

void BM_EstablishedPath_KUDP(benchmark::State& state) { echoThroughput(state, true); }
void BM_EstablishedPath_RelayTunnel(benchmark::State& state) { echoThroughput(state, false); }

}  // namespace

BENCHMARK(BM_TimeToEstablishedPath)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EstablishedPath_KUDP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EstablishedPath_RelayTunnel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    registerConnectivityClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
