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

void zigzag(int64_t value, std::vector<uint8_t>* out) {
    uint64_t u = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
    while (u >= 0x80) {
        out->push_back(static_cast<uint8_t>((u & 0x7F) | 0x80));
        u >>= 7;
    }
    out->push_back(static_cast<uint8_t>(u));
}

bool sendAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool receiveAll(int fd, uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::recv(fd, bytes, length, 0);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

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

// Writes all of `bytes` to one channel of the KUDP socket, waiting for room.
bool writeChannel(KSocketKUDP* socket, uint32_t channel, const uint8_t* bytes, size_t length) {
    KSmartPtr<KOutputStream> stream = socket->outputStreamForChannel(channel);
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (!stream)
            return false;
        const KResult r = stream->write(bytes, length);
        if (r == KResultOK)
            return true;
        if (r == KResultCancelled || socket->state() != KSocketKUDP::StateConnected)
            return false;
        KThread::sleepForTimeInterval(0.01);
    }
    return false;
}

class Bridge {
public:
    Bridge(KSmartPtr<KSocketKUDP> socket, int fd) : m_socket(std::move(socket)), m_fd(fd) {}

    void run() {
        std::thread down([this] { peerToClient(); });
        clientToPeer();
        ::shutdown(m_fd, SHUT_RDWR);
        down.join();
        m_socket->close();
        ::close(m_fd);
    }

private:
    void clientToPeer() {
        std::vector<uint8_t> buffer(65536);
        while (!m_done) {
            uint32_t channel = 0;
            uint64_t n = 0;
            const KResult r = m_socket->readMessage(&channel, buffer.data(), buffer.size(), &n);
            if (r == KResultNoData) {
                m_socket->pollReadWithTimeout(0.2);
                continue;
            }
            if (r != KResultOK)
                break;
            {
                std::lock_guard<std::mutex> lock(m_keyMutex);
                if (m_pendingWriteKey) {
                    m_socket->enableWriteEncryption(m_pendingWriteKey.get());
                    m_pendingWriteKey = nullptr;
                }
            }
            std::vector<uint8_t> packet = {0};
            zigzag(channel, &packet);
            zigzag(static_cast<int64_t>(n), &packet);
            packet.insert(packet.end(), buffer.begin(), buffer.begin() + static_cast<int64_t>(n));
            if (!sendAll(m_fd, packet.data(), packet.size()))
                break;
        }
        m_done = true;
    }

    void peerToClient() {
        std::vector<uint8_t> body;
        while (!m_done) {
            uint8_t header[7];
            if (!receiveAll(m_fd, header, sizeof header))
                break;
            const uint8_t op = header[0];
            const uint32_t channel = (uint32_t(header[1]) << 8) | header[2];
            const uint32_t length =
                (uint32_t(header[3]) << 24) | (uint32_t(header[4]) << 16) | (uint32_t(header[5]) << 8) | header[6];
            if (length > (64u << 20))
                break;
            body.resize(length);
            if (length > 0 && !receiveAll(m_fd, body.data(), length))
                break;
            if (op == 0) {
                if (length > 0 && !writeChannel(m_socket.get(), channel, body.data(), length))
                    break;
            } else if (op == 1) {
                KSmartPtr<KData> key = KData::dataWithBytes(body.data(), body.size());
                m_socket->enableReadEncryption(key.get());
                std::lock_guard<std::mutex> lock(m_keyMutex);
                m_pendingWriteKey = key;
            }
        }
        // The peer ended the session: what it wrote reaches the client before the close.
        m_done = true;
    }

    KSmartPtr<KSocketKUDP> m_socket;
    int m_fd;
    std::atomic<bool> m_done{false};
    std::mutex m_keyMutex;
    KSmartPtr<KData> m_pendingWriteKey;
};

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
