// The peer-to-peer path and the whole connection set-up in the namespaces of tests/peers/natnet.sh
// (client and agent each behind an nftables NAT, reflectors and the relay service of tests/peers in
// the public namespace between them):
// - time from the start of discovery on both sides to the client's acknowledged path, per pair of
//   NAT kinds, with and without the client's local punch;
// - time from the start of both sides' set-up to the client's established path, per pair of NAT
//   kinds (cone pairs end on KUDP, the symmetric pair on the relay tunnel);
// - throughput in one network (port-restricted NATs on both sides): KUDP over the punched path
//   beside plain UDP datagrams blasted over the same path (the floor: no acks, no retransmission,
//   no order; what arrives counts), and an established path's echo over KUDP beside the relay
//   tunnel (UDP switched off).
// Times run 10 repetitions: read the median. Needs root, ip, nft and python3; without them every
// benchmark reports an error.
#include "HyperAgentPeer.h"
#include "HyperRelayPeer.h"
#include "HyperTestSupport.h"

#include "ConnectivityRegistry.h"
#include "KSocketKUDP.h"

#include "../support/NetnsThread.h"

#include "core/KData.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace hypertest;

namespace {

const char* const kPunchKinds[][2] = {
    {"full", "full"},
    {"restricted", "restricted"},
    {"full", "restricted"},
    {"symmetric", "full"},
};

const char* const kSetUpKinds[][2] = {
    {"full", "full"},
    {"restricted", "restricted"},
    {"symmetric", "symmetric"},
};

// The network every throughput figure is measured in.
const char* const kThroughputKind = "restricted";

// The relay serves the whole run, not just one test's minute.
const int kRelayLifetime = 1800;

const size_t kTransfer = 8 << 20;
const size_t kEchoTransfer = 4 << 20;
const size_t kDatagram = 1200;

// The namespaces of one pair of NAT kinds, built once for the run, and the relay in its public
// namespace once one is asked for.
struct Network {
    std::unique_ptr<NatNet> net;
    PythonPeer relay;
    KSmartPtr<KMutableArray> relays;
    bool relayTried = false;
};

Network* networkEntry(const char* client, const char* agent) {
    static std::map<std::string, std::unique_ptr<Network>> networks;
    std::unique_ptr<Network>& entry = networks[std::string(client) + "/" + agent];
    if (!entry) {
        entry = std::make_unique<Network>();
        entry->net = std::make_unique<NatNet>(client, agent);
    }
    return entry->net->ready ? entry.get() : nullptr;
}

NatNet* network(const char* client, const char* agent) {
    Network* n = networkEntry(client, agent);
    return n ? n->net.get() : nullptr;
}

// The same network with the relay; null when it could not start.
Network* relayNetwork(const char* client, const char* agent) {
    Network* n = networkEntry(client, agent);
    if (!n)
        return nullptr;
    if (!n->relayTried) {
        n->relayTried = true;
        bool started = false;
        inNamespace((*n->net)["PUB_NS"], [&] {
            started = startRelay(n->relay, {"--host", "198.18.0.1"}, kRelayLifetime);
        });
        if (started) {
            const std::string tcp = "tcp://198.18.0.1:" + std::to_string(n->relay.port());
            const std::string udp1 = "udp://" + (*n->net)["REFLECTOR1"];
            const std::string udp2 = "udp://" + (*n->net)["REFLECTOR2"];
            n->relays = relayList({tcp.c_str(), udp1.c_str(), udp2.c_str()});
        }
    }
    return n->relays ? n : nullptr;
}

std::vector<std::string> reflectorsOf(NatNet& net) { return {net["REFLECTOR1"], net["REFLECTOR2"]}; }

// ---- The peer-to-peer path alone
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
    NatNet* net = network(kPunchKinds[state.range(0)][0], kPunchKinds[state.range(0)][1]);
    if (!net) {
        state.SkipWithError("natnet.sh could not build its namespaces (root, ip, nft and python3 needed)");
        return;
    }
    const bool punch = state.range(1) != 0;
    state.SetLabel(std::string(kPunchKinds[state.range(0)][0]) + "/" + kPunchKinds[state.range(0)][1] +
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

// One punched path in the throughput network, the P2P stopped on both sides.
struct PunchedPath {
    PunchedPath() {
        net = network(kThroughputKind, kThroughputKind);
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

// ---- The whole connection set-up

// `punch`: the client's local NAT punch; the cloud gateway connector leaves it off.
VLHyperSettings benchSettings(bool udp, bool punch = true) {
    VLHyperSettings settings;
    settings.tcpEnabled = false;
    settings.udpEnabled = udp;
    settings.natPunchEnabled = punch;
    settings.relayWsAllowed = false;
    settings.relayWssAllowed = false;
    return settings;
}

KSmartPtr<KData> benchKey() { return KData::dataWithBytes("0123456789abcdef", 16); }

void BM_TimeToEstablishedPath(benchmark::State& state) {
    Network* n = relayNetwork(kSetUpKinds[state.range(0)][0], kSetUpKinds[state.range(0)][1]);
    if (!n) {
        state.SkipWithError("no namespaces or relay (root, ip, nft and python3 needed)");
        return;
    }
    const bool punch = state.range(1) != 0;
    const std::string kinds = std::string(kSetUpKinds[state.range(0)][0]) + "/" + kSetUpKinds[state.range(0)][1] +
                              (punch ? "" : ", no local punch");
    state.SetLabel(kinds);
    int serial = 0;
    for (auto _ : state) {
        const std::string token = "bench-token-" + std::to_string(punch) + "-" + std::to_string(serial++);
        HyperSide agent((*n->net)["AGENT_NS"], n->relays, "bench-agent", nullptr, benchSettings(true, punch),
                        benchKey(), token.c_str());
        HyperSide client((*n->net)["CLIENT_NS"], n->relays, "bench-client", "bench-agent", benchSettings(true, punch),
                         benchKey(), token.c_str());
        const auto start = std::chrono::steady_clock::now();
        agent.start();
        client.start();
        if (!client.waitEstablished(40.0)) {
            state.SkipWithError("no path");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.SetLabel(kinds + " " + client.recorder->modeName);
    }
}

void echoThroughput(benchmark::State& state, bool udp) {
    Network* n = relayNetwork(kThroughputKind, kThroughputKind);
    if (!n) {
        state.SkipWithError("no namespaces or relay (root, ip, nft and python3 needed)");
        return;
    }
    int serial = 0;
    std::string data(kEchoTransfer, 'x');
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
        std::string back(kEchoTransfer, '\0');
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
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * kEchoTransfer));
}

void BM_EstablishedPath_KUDP(benchmark::State& state) { echoThroughput(state, true); }
void BM_EstablishedPath_RelayTunnel(benchmark::State& state) { echoThroughput(state, false); }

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
// The second argument as above: off is how the cloud gateway connector sets the path up.
BENCHMARK(BM_TimeToEstablishedPath)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PunchedPath_KUDP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PunchedPath_PlainUDP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EstablishedPath_KUDP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EstablishedPath_RelayTunnel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    registerConnectivityClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
