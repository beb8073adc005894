// The bridge between one KUDP connection and the VUNE peer's bridged-session port (see
// tests/tools/vunekudpbridge.cpp for the records it speaks): the tool runs one per accepted KUDP
// connection, and the cloud path tests run one for the agent's end of a peer-to-peer path.
#pragma once

#include "KSocketKUDP.h"

#include "core/KData.h"
#include "core/KOutputStream.h"
#include "core/KThread.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vunebridge {

inline void zigzag(int64_t value, std::vector<uint8_t>* out) {
    uint64_t u = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
    while (u >= 0x80) {
        out->push_back(static_cast<uint8_t>((u & 0x7F) | 0x80));
        u >>= 7;
    }
    out->push_back(static_cast<uint8_t>(u));
}

inline bool sendAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

inline bool receiveAll(int fd, uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::recv(fd, bytes, length, 0);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Writes all of `bytes` to one channel of the KUDP socket, waiting for room.
inline bool writeChannel(KSocketKUDP* socket, uint32_t channel, const uint8_t* bytes, size_t length) {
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

}  // namespace vunebridge
