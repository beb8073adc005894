// Cost of the socket object over the bare system calls: one datagram sent to ourselves over
// loopback and received again, by the socket (the sender's endpoint reused, so the loop
// allocates nothing) against sendto/recvfrom on plain descriptors. The difference is the lock,
// the in-flight count and the address conversion.
#include "core/KString.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of environ to the program. spawn() passes it on, so that the
// children inherit this process's environment.
extern char** environ;

namespace {

void BM_DatagramRoundTrip_Syscalls(benchmark::State& state) {
    const int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0 after the memset, so bind() lets the kernel pick a free one. getsockname()
    // then writes the chosen port into the same structure, which from there on serves as the
    // destination.
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    char payload[64] = {};
    char buffer[64];
    // A single thread can do both halves, because the datagram waits in the descriptor's own
    // receive queue between the two calls.
    for (auto _ : state) {
        sendto(descriptor, payload, sizeof payload, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
               sizeof address);
        sockaddr_storage from;
        // recvfrom() overwrites the length with the size of the address it stored, so it is set to
        // the full capacity again in each round.
        socklen_t fromLength = sizeof from;
        benchmark::DoNotOptimize(
            recvfrom(descriptor, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength));
    }
    close(descriptor);
}
BENCHMARK(BM_DatagramRoundTrip_Syscalls);

void BM_DatagramRoundTrip_KSocket(benchmark::State& state) {
    KSmartPtr<KSocket> socket =
        KSocket::udpSocketBoundToEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0), false);
    // The socket was bound to port 0, so the address to send to is known only after asking the
    // socket for it.
    KSmartPtr<KSocketEndpoint> self = socket->localAddress();
    // This lives outside the loop so that receiveFrom() is handed the endpoint of the previous
    // round. Declared inside, it would start out null each time.
    KSmartPtr<KSocketEndpoint> sender;
    char payload[64] = {};
    char buffer[64];
    for (auto _ : state) {
        uint64_t count = 0;
        socket->sendTo(payload, sizeof payload, &count, self);
        benchmark::DoNotOptimize(socket->receiveFrom(buffer, sizeof buffer, &count, &sender));
    }
}
BENCHMARK(BM_DatagramRoundTrip_KSocket);

// ---------------------------------------------------------------------------------------------
// Stream throughput over loopback TCP: the same bytes moved by our socket streams (a writer and
// a reader thread in this process, 64 KiB blocks) and by socat (one socat reading /dev/zero and
// sending, one receiving into /dev/null, 64 KiB blocks, started here on 127.0.0.1). The baseline
// runs first; the measured benchmark reports its rate as a ratio to it ("vs_socat").

constexpr uint64_t kStreamBytes = 256ull << 20;
// kStreamBytes has to stay a multiple of this: 268,435,456 / 65,536 = 4096 blocks. The writer
// sends whole blocks until it reaches the total, and the reader accepts nothing but an exact
// match, so a remainder would make it count too many bytes.
constexpr size_t kStreamBlock = 64 << 10;

// Set at the end of a complete baseline run and read by the socket stream benchmark, which is why
// the baseline must be registered first. It stays 0 when the baseline was filtered out or failed,
// and the ratio is then not reported. If the baseline function is run several times, the last
// run's rate remains.
double gSocatBytesPerSecond = 0;

// The monotonic clock is not moved when the wall clock is set, so differences between two calls
// are true durations. 12 s and 500,000,000 ns give 12.5.
double secondsNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Binding to port 0 makes the kernel assign a number, getsockname() reads it back, and ntohs()
// turns it from network into host byte order for printing. The descriptor is closed before
// returning so that another process can bind the port.
int freeLoopbackPort() {
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    close(descriptor);
    return ntohs(address.sin_port);
}

// Starts words[0], looked up in PATH, with the words as its arguments, and returns its pid or -1.
// The words are taken by value because argv needs writable pointers into strings that live until
// the call is over. The caller has to collect the child with reap().
pid_t spawn(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    // The argument array has to end with a null pointer, as for exec.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // This applies to the child alone: its error output is discarded, while this process keeps its
    // own.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp() returns the error number itself instead of -1, so any non-zero value is a
    // failure. A program that cannot be executed may also show up as a child that exits with 127,
    // which reap() reports as false.
    const int failed = posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// True when the process ended with status 0 within the time; killed otherwise.
bool reap(pid_t pid, double seconds) {
    const double deadline = secondsNow() + seconds;
    for (;;) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child still runs, so the loop goes on. An end
        // by a signal counts as failure, just as a non-zero exit status does.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (secondsNow() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be waited for, or it would remain as a zombie.
            // Blocking is fine here, since SIGKILL cannot be caught or ignored.
            waitpid(pid, &status, 0);
            return false;
        }
        // Polling once per millisecond keeps the processor free for the transfer, at the price of
        // noticing the end about a millisecond late.
        usleep(1000);
    }
}

void BM_StreamThroughput_SocatBaseline(benchmark::State& state) {
    const std::string block = std::to_string(kStreamBlock);
    // Sums the seconds from before the first spawn until both processes are collected, so process
    // start and connection set-up are part of the baseline's rate.
    double busy = 0;
    for (auto _ : state) {
        const std::string port = std::to_string(freeLoopbackPort());
        const double start = secondsNow();
        const pid_t receiver =
            spawn({"socat", "-u", "-b", block, "TCP-LISTEN:" + port + ",bind=127.0.0.1,reuseaddr", "OPEN:/dev/null"});
        // The sender retries until the receiver listens.
        const pid_t sender =
            spawn({"socat", "-u", "-b", block, "OPEN:/dev/zero,readbytes=" + std::to_string(kStreamBytes),
                   "TCP:127.0.0.1:" + port + ",retry=200,interval=0.005"});
        if (receiver < 0 || sender < 0) {
            // If just one of the two started, it would wait for a partner that never comes. A
            // limit of 0 seconds makes reap() kill it almost at once.
            if (receiver > 0)
                reap(receiver, 0);
            if (sender > 0)
                reap(sender, 0);
            state.SkipWithError("socat could not be started (is it installed?)");
            return;
        }
        // The sender is collected first: its exit closes the connection, and the receiver ends
        // when it sees the end of the stream.
        const bool sent = reap(sender, 60);
        const bool received = reap(receiver, 60);
        busy += secondsNow() - start;
        if (!sent || !received) {
            state.SkipWithError("socat failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kStreamBytes));
    // Four iterations in 2 seconds would give 4 * 268,435,456 / 2 = 536,870,912 bytes per second.
    gSocatBytesPerSecond = double(state.iterations() * kStreamBytes) / busy;
}
// The work happens in child processes, so this process's CPU time would say nothing about the
// rate; wall time is used instead.
BENCHMARK(BM_StreamThroughput_SocatBaseline)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StreamThroughput_KSocketStreams(benchmark::State& state) {
    // One listener on a port picked by the kernel serves all iterations, while each iteration
    // opens a fresh connection to it.
    KSmartPtr<KSocket> listener =
        KSocket::tcpSocketBoundToEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0), true);
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    if (!server || server->listen(4) != KResultOK) {
        state.SkipWithError("no listening socket");
        return;
    }
    KSmartPtr<KSocketEndpoint> address = listener->localAddress();
    std::vector<char> outgoing(kStreamBlock, 'v');
    std::vector<char> incoming(kStreamBlock);
    double busy = 0;
    // Both threads may set this, hence the atomic. It is tested after the join, when the writer's
    // verdict is final.
    std::atomic<bool> failed{false};
    for (auto _ : state) {
        const double start = secondsNow();
        KSmartPtr<KSocket> client = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        // Connecting and writing need a thread of their own, because this thread accepts and
        // reads. The lambda captures by reference, so it must be joined before the iteration's
        // locals go away; destroying an unjoined std::thread would also terminate the program.
        std::thread writer([&] {
            if (client->connectWithTimeout(address, 10) != KResultOK) {
                failed = true;
                return;
            }
            KSmartPtr<KSocketOutputStream> output = KSocketOutputStream::outputStreamWithSocket(client);
            for (uint64_t sent = 0; sent < kStreamBytes; sent += kStreamBlock)
                if (output->write(outgoing.data(), kStreamBlock) != KResultOK) {
                    failed = true;
                    break;
                }
            // Reached after a failed write too, so the connection is closed whether or not all
            // blocks went out.
            client->close();
        });
        KSmartPtr<KSocket> accepted;
        if (server->acceptWithTimeout(&accepted, 10) == KResultOK) {
            KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(accepted);
            uint64_t received = 0;
            // A read may return any part of a block, so the counts are added up until the total is
            // reached. KResultNoData means waiting and trying again; another result, or a wait
            // that does not succeed, ends the loop with a short total, which is then marked as a
            // failure.
            while (received < kStreamBytes) {
                uint64_t count = 0;
                const KResult result = input->read(incoming.data(), incoming.size(), &count);
                if (result == KResultOK)
                    received += count;
                else if (result != KResultNoData || input->waitForData(10) != KResultOK)
                    break;
            }
            if (received != kStreamBytes)
                failed = true;
        } else {
            failed = true;
        }
        writer.join();
        busy += secondsNow() - start;
        if (failed) {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kStreamBytes));
    // A value of 2 means twice socat's rate. Both sides divide bytes by their own busy time, which
    // includes making the connection.
    if (gSocatBytesPerSecond > 0)
        state.counters["vs_socat"] = double(state.iterations() * kStreamBytes) / busy / gSocatBytesPerSecond;
}
BENCHMARK(BM_StreamThroughput_KSocketStreams)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
