// Helpers of the KUDP tests: a connected pair over loopback, a raw UDP peer that speaks the
// packets by hand (to stay silent, stall or count), a relay that drops the datagrams a script
// picks, and bounded waits.
#pragma once

#include "KSocketKUDP.h"
#include "KUDPClock.h"
#include "KUDPPacket.h"

#include "core/KThread.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kudptest {

inline KSmartPtr<KSocketEndpoint> loopback(int64_t port) {
    return KSocketEndpoint::endpointWithIPv4(htonl(0x7f000001), port);
}

// Polls `done` every 5 ms for at most `seconds` of real time.
inline bool waitFor(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        KThread::sleepForTimeInterval(0.005);
    }
    return done();
}

struct Pair {
    KSmartPtr<KSocketKUDP> listener;
    KSmartPtr<KSocketKUDP> client;
    KSmartPtr<KSocketKUDP> server;
};

// A listener on `bind` (loopback port 0 when null), a client connected to `target` (the
// listener when null) and the accepted socket; both sides on `clock` when given.
inline Pair connectedPair(KUDPClock* clock = nullptr, KSocketEndpoint* bind = nullptr,
                          KSocketEndpoint* target = nullptr, KSocketEndpoint* clientBind = nullptr) {
    Pair pair;
    KSmartPtr<KSocketEndpoint> at = bind ? KSmartPtr<KSocketEndpoint>(bind) : loopback(0);
    pair.listener = KSocketKUDP::socketBoundToEndpoint(at.get());
    if (!pair.listener)
        return pair;
    pair.listener->setClock(clock);
    EXPECT_EQ(pair.listener->listen(1), KResultOK);
    KSmartPtr<KSocketEndpoint> to = target ? KSmartPtr<KSocketEndpoint>(target) : pair.listener->localAddress();
    if (clientBind)
        pair.client = KSocketKUDP::socketBoundToEndpoint(clientBind);
    else
        pair.client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
    pair.client->setClock(clock);
    EXPECT_EQ(pair.client->connect(to.get()), KResultInProgress);
    EXPECT_EQ(pair.client->pollWriteWithTimeout(10.0), KResultOK);
    KSmartPtr<KSocket> accepted;
    EXPECT_EQ(pair.listener->acceptWithTimeout(&accepted, 10.0), KResultOK);
    pair.server = static_cast<KSocketKUDP*>(accepted.get());
    return pair;
}

// Reads until `want` bytes came, the stream ended or `seconds` passed.
inline std::string readBytes(KSocketKUDP* socket, size_t want, double seconds = 30.0, KResult* last = nullptr) {
    std::string out;
    std::vector<char> buffer(65536);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out.size() < want && std::chrono::steady_clock::now() < end) {
        uint64_t n = 0;
        const KResult r = socket->receiveFrom(buffer.data(), buffer.size(), &n, nullptr);
        if (r == KResultOK) {
            out.append(buffer.data(), n);
            continue;
        }
        if (last)
            *last = r;
        if (r != KResultNoData)
            break;
        socket->pollReadWithTimeout(0.05);
    }
    return out;
}

// Writes everything, waiting for room.
inline bool writeBytes(KSocketKUDP* socket, const std::string& bytes, double seconds = 30.0) {
    size_t offset = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (offset < bytes.size() && std::chrono::steady_clock::now() < end) {
        const size_t n = std::min<size_t>(16384, bytes.size() - offset);
        uint64_t sent = 0;
        const KResult r = socket->sendTo(bytes.data() + offset, n, &sent, nullptr);
        if (r == KResultOK) {
            offset += sent;
            continue;
        }
        if (r != KResultInProgress)
            return false;
        socket->pollWriteWithTimeout(0.1);
    }
    return offset == bytes.size();
}

inline std::string pattern(size_t length, uint32_t seed) {
    std::string out(length, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x);
    }
    return out;
}

inline int countOf(const std::vector<KUDPPacket>& packets, uint8_t type) {
    int n = 0;
    for (const KUDPPacket& p : packets)
        n += p.type == type ? 1 : 0;
    return n;
}

// A UDP socket on loopback that a test drives by hand.
struct RawPeer {
    KSmartPtr<KSocket> udp;
    KSmartPtr<KSocketEndpoint> last;

    RawPeer() { udp = KSocket::udpSocketBoundToEndpoint(loopback(0).get(), false); }
    KSmartPtr<KSocketEndpoint> address() { return udp->localAddress(); }

    // The next packet within `seconds`, or false.
    bool receive(KUDPPacket* packet, double seconds) {
        uint8_t buffer[KUDPReceiveBufferSize];
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            uint64_t n = 0;
            if (udp->receiveFrom(buffer, sizeof(buffer), &n, &last) == KResultOK)
                return packet->depacketize(buffer, static_cast<uint32_t>(n), KUDPPayloadCapacity) == KResultOK;
            const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            udp->pollReadWithTimeout(std::min(left, 0.05));
        }
    }
    // Every packet that arrives within `seconds`.
    std::vector<KUDPPacket> drain(double seconds) {
        std::vector<KUDPPacket> out;
        KUDPPacket p;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            if (receive(&p, 0.02))
                out.push_back(p);
        return out;
    }
    void send(const KUDPPacket& packet) {
        uint8_t bytes[KUDPDatagramCapacity];
        uint32_t n = 0;
        ASSERT_EQ(packet.packetize(bytes, &n), KResultOK);
        uint64_t sent = 0;
        udp->sendTo(bytes, n, &sent, last.get());
    }
    // Waits for a connect request and accepts it.
    bool acceptConnect(double seconds = 5.0) {
        KUDPPacket p;
        while (receive(&p, seconds)) {
            if (p.type == KUDPPacketConnectRequest) {
                KUDPPacket accept;
                accept.type = KUDPPacketConnectAccept;
                accept.window = KUDPDefaultWindow;
                send(accept);
                return true;
            }
        }
        return false;
    }
};

// A relay on loopback between one client and `server`: it forwards every datagram at once,
// except those the script drops. The script sees each parsed packet and whether it came from
// the client, on the relay's thread, under the relay's lock (`lock()` gives a test the same).
class ScriptedRelay {
public:
    using Script = std::function<bool(const KUDPPacket& packet, bool fromClient)>;

    ScriptedRelay(KSocketEndpoint* server, Script drop) : m_server(server), m_drop(std::move(drop)) {
        m_udp = KSocket::udpSocketBoundToEndpoint(loopback(0).get(), false);
        if (m_udp)
            m_thread = std::thread([this] { run(); });
    }
    ~ScriptedRelay() {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    ScriptedRelay(const ScriptedRelay&) = delete;
    ScriptedRelay& operator=(const ScriptedRelay&) = delete;

    KSmartPtr<KSocketEndpoint> address() { return m_udp ? m_udp->localAddress() : nullptr; }
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

private:
    void run() {
        KSmartPtr<KSocketEndpoint> source;
        KSmartPtr<KSocketEndpoint> client;
        uint8_t buffer[KUDPReceiveBufferSize];
        while (m_running) {
            m_udp->pollReadWithTimeout(0.01);
            for (;;) {
                uint64_t n = 0;
                if (m_udp->receiveFrom(buffer, sizeof(buffer), &n, &source) != KResultOK)
                    break;
                const bool fromServer = source->isEqual(m_server.get());
                if (!fromServer)
                    client = static_cast<KSocketEndpoint*>(source->copy().get());
                if (!client)
                    continue;
                KUDPPacket packet;
                if (packet.depacketize(buffer, static_cast<uint32_t>(n), KUDPPayloadCapacity) == KResultOK) {
                    std::lock_guard<std::mutex> guard(m_mutex);
                    if (m_drop(packet, !fromServer))
                        continue;
                }
                uint64_t sent = 0;
                m_udp->sendTo(buffer, n, &sent, fromServer ? client.get() : m_server.get());
            }
        }
    }

    KSmartPtr<KSocket> m_udp;
    KSmartPtr<KSocketEndpoint> m_server;
    Script m_drop;
    std::mutex m_mutex;
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

}  // namespace kudptest
