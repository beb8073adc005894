// Virtual sockets beside the TCP connection they run over, in the same run: 8 MiB per iteration
// from one socket to its peer over loopback, once through a virtual socket of two dispatchers on
// one TCP connection, once on a plain TCP connection of the same kind (the floor).
#include "KSocketDispatcherVirtual.h"

#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "net/KSocketPosix.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const size_t kTransfer = 8 << 20;

// A connected pair of loopback TCP sockets.
bool tcpPair(KSmartPtr<KSocket>* a, KSmartPtr<KSocket>* b) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return false;
    }
    *a = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    const KResult r = (*a)->connectWithTimeout(
        KSocketEndpoint::endpointWithAddress(KSocketAddress::loopbackIPv4Address(), ntohs(address.sin_port)), 5);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    if (r != KResultOK || accepted < 0)
        return false;
    *b = KSmartPtr<KSocket>(new KSocketPosix(accepted, 0));
    return true;
}

// Sends kTransfer bytes on `from` while the calling thread reads them on `to`.
bool transfer(KSocket* from, KSocket* to) {
    std::vector<char> chunk(65536, 'v');
    std::thread writer([&] {
        KSmartPtr<KOutputStream> out = KSocketOutputStream::outputStreamWithSocket(from);
        out->setTimeout(10);
        for (size_t sent = 0; sent < kTransfer; sent += chunk.size())
            if (out->write(chunk.data(), chunk.size()) != KResultOK)
                return;
    });
    KSmartPtr<KInputStream> in = KSocketInputStream::inputStreamWithSocket(to);
    in->setTimeout(10);
    std::vector<char> buffer(65536);
    size_t got = 0;
    while (got < kTransfer) {
        uint64_t n = 0;
        if (in->readFully(buffer.data(), buffer.size(), &n) != KResultOK)
            break;
        got += n;
    }
    writer.join();
    return got == kTransfer;
}

void BM_TCPLoopback(benchmark::State& state) {
    KSmartPtr<KSocket> a, b;
    if (!tcpPair(&a, &b)) {
        state.SkipWithError("no loopback TCP pair");
        return;
    }
    for (auto _ : state)
        if (!transfer(a, b)) {
            state.SkipWithError("transfer failed");
            return;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTransfer));
}

void BM_VirtualSocketOverTCPLoopback(benchmark::State& state) {
    KSmartPtr<KSocket> a, b;
    if (!tcpPair(&a, &b)) {
        state.SkipWithError("no loopback TCP pair");
        return;
    }
    auto over = [](KSocket* s) {
        KSmartPtr<KSocketDispatcherVirtual> d = KSocketDispatcherVirtual::dispatcherWithStreams(
            KSocketInputStream::inputStreamWithSocket(s), KSocketOutputStream::outputStreamWithSocket(s));
        d->startReader();
        return d;
    };
    KSmartPtr<KSocketDispatcherVirtual> da = over(a), db = over(b);
    KSmartPtr<KSocketVirtual> listener = db->openSocket();
    KSmartPtr<KSocketEndpoint> port = KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), 1);
    listener->bind(port);
    listener->listen(-1);
    KSmartPtr<KSocketVirtual> client = da->openSocket();
    client->connect(port);
    KSmartPtr<KSocket> served;
    if (listener->pollReadWithTimeout(5) != KResultOK || listener->accept(&served) != KResultOK ||
        client->pollConnectWithTimeout(5) != KResultOK) {
        state.SkipWithError("no virtual connection");
        return;
    }
    for (auto _ : state)
        if (!transfer(client, served)) {
            state.SkipWithError("transfer failed");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTransfer));
    client = nullptr;
    served = nullptr;
    da->cancel();
    db->cancel();
}

}  // namespace

BENCHMARK(BM_TCPLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VirtualSocketOverTCPLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
