// A test tool of the VUNE peer (tests/peers/vune-peer.py): it listens for KUDP connections on
// 127.0.0.1 and carries each one to the peer's bridge port over TCP, so that the peer's Python
// session serves KUDP clients as it serves TCP ones.
//
//   vunekudpbridge --to PORT --port-file FILE
//
// Towards the peer, the bytes of every KUDP channel go as channel-data transport packets (type
// byte 0, zig-zag varint channel, zig-zag varint length, payload). From the peer come records of
// one byte op, a big-endian 16-bit channel and a big-endian 32-bit length, then the bytes:
// op 0 writes them to that channel, op 1 hands over the session key (16 bytes): the bridge reads
// with it at once and writes with it from the next bytes the client sends. The peer sends it just
// before the encryption reply: the client sends nothing between its request and its first
// encrypted message, and switches both directions once it has read the reply.
#include "../support/VUNEKUDPBridge.h"

#include "KSocketKUDP.h"

#include "core/KData.h"
#include "core/KLogger.h"
#include "core/KLoggerOutputStdErr.h"
#include "core/KOutputStream.h"
#include "core/KThread.h"
#include "net/KSocketEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vunebridge::Bridge;

int connectToPeer(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    // The peer's script starts the bridge; it must not outlive the script however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
    int peerPort = 0;
    std::string portFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--to") == 0)
            peerPort = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--port-file") == 0)
            portFile = argv[i + 1];
    }
    // VELMORA_VUNEKUDPBRIDGE_LOG: the KUDP sockets' log lines go to standard error.
    if (std::getenv("VELMORA_VUNEKUDPBRIDGE_LOG"))
        KLogger::sharedLogger()->addOutput(kNew<KLoggerOutputStdErr>(3).get());
    if (peerPort <= 0 || portFile.empty()) {
        std::fprintf(stderr, "usage: vunekudpbridge --to PORT --port-file FILE\n");
        return 2;
    }
    KSmartPtr<KSocketKUDP> listener =
        KSocketKUDP::socketBoundToEndpoint(KSocketEndpoint::endpointWithIPv4(htonl(INADDR_LOOPBACK), 0).get());
    if (!listener || listener->listen(8) != KResultOK) {
        std::fprintf(stderr, "vunekudpbridge: cannot listen\n");
        return 1;
    }
    KSmartPtr<KSocketEndpoint> local = listener->localAddress();
    const std::string temporary = portFile + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file || !local)
        return 1;
    std::fprintf(file, "%lld", static_cast<long long>(local->port()));
    std::fclose(file);
    std::rename(temporary.c_str(), portFile.c_str());
    for (;;) {
        KSmartPtr<KSocket> accepted;
        if (listener->acceptWithTimeout(&accepted, 1.0) != KResultOK || !accepted)
            continue;
        KSmartPtr<KSocketKUDP> socket(static_cast<KSocketKUDP*>(accepted.get()));
        const int fd = connectToPeer(peerPort);
        if (fd < 0) {
            socket->close();
            continue;
        }
        std::thread([socket, fd] { Bridge(socket, fd).run(); }).detach();
    }
}
