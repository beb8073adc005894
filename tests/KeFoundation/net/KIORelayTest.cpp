#include "net/KIORelay.h"
#include "../LoopbackPair.h"
#include "Sanitizers.h"
#include "core/KLog.h"
#include "crypto/KSHA.h"
#include "net/KIOLoop.h"
#include "net/KIORelaySingle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using loopback::runUntil;
using loopback::TcpPair;

namespace {

constexpr bool kSanitized = VELMORA_ASAN || VELMORA_TSAN;

// 1 GiB by default; sanitizers make every byte dearer, so they move less unless told otherwise.
uint64_t bulkBytes() {
    if (const char* text = std::getenv("VELMORA_RELAY_TEST_BYTES"))
        return std::strtoull(text, nullptr, 10);
    return kSanitized ? (64ull << 20) : (1ull << 30);
}

std::mutex gLogMutex;
std::vector<std::string> gLog;

void captureLog(int32_t, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (module && std::string(module) == "KIORelay")
        gLog.push_back(message);
}

K_CLASS_STATICS(RelayProbe);
class RelayProbe : public KInherits<KObject, RelayProbe_statics::typeNameVal> {
public:
    void failed(KIORelay* relay, KResult result) {
        relays.push_back(relay);
        results.push_back(result);
        if (onFailure)
            onFailure(relay, result);
    }
    std::vector<KIORelay*> relays;
    std::vector<KResult> results;
    std::function<void(KIORelay*, KResult)> onFailure;
};

// Deterministic bytes that differ everywhere, so that a lost, doubled or swapped chunk shows.
void fill(uint8_t* bytes, size_t length, uint64_t& state) {
    for (size_t i = 0; i + 8 <= length; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(bytes + i, &state, 8);
    }
}

std::string hex(KData* data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const uint8_t* bytes = static_cast<const uint8_t*>(data->bytes());
    for (uint64_t i = 0; i < data->length(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

TEST(KIORelayTest, ABulkTransferArrivesIntactAtASlowReader) {
    const uint64_t total = bulkBytes();
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair client;  // the writer is client.peer
    TcpPair agent;   // the slow reader is agent.peer
    KSmartPtr<KIORelay> relay = KIORelay::relayWithSockets(loop, client.socket, agent.socket, "bulk");
    KSmartPtr<RelayProbe> probe = kNew<RelayProbe>();
    probe->onFailure = [&](KIORelay* failing, KResult) {
        // The writer is done: end the agent's side too, so that the reader sees the end.
        failing->stop();
        agent.socket->close();
    };
    relay->addObserver(kSelector(probe.get(), &RelayProbe::failed));

    KSmartPtr<KData> sentDigest;
    std::thread writer([&] {
        KSmartPtr<KSHA> sha = KSHA::sha256();
        std::vector<uint8_t> chunk(256 << 10);
        uint64_t state = 0x9e3779b97f4a7c15ull;
        for (uint64_t sent = 0; sent < total;) {
            const size_t piece = size_t(std::min<uint64_t>(chunk.size(), total - sent));
            fill(chunk.data(), chunk.size(), state);
            sha->update(chunk.data(), piece);
            for (size_t done = 0; done < piece;) {
                const ssize_t n = ::send(client.peer, chunk.data() + done, piece - done, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                done += size_t(n);
            }
            sent += piece;
        }
        sentDigest = KData::dataWithBytes(sha->digest()->bytes(), sha->digest()->length());
        ::shutdown(client.peer, SHUT_WR);
    });

    std::atomic<bool> readerDone{false};
    uint64_t received = 0;
    KSmartPtr<KData> receivedDigest;
    std::thread reader([&] {
        KSmartPtr<KSHA> sha = KSHA::sha256();
        std::vector<uint8_t> buffer(16 << 10);
        uint64_t sincePause = 0;
        for (;;) {
            const ssize_t n = ::recv(agent.peer, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            sha->update(buffer.data(), size_t(n));
            received += uint64_t(n);
            sincePause += uint64_t(n);
            // Slow: small reads, and a pause now and then that fills every buffer on the way
            // and makes the relay wait for writability.
            if (sincePause >= (32u << 20)) {
                sincePause = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        receivedDigest = KData::dataWithBytes(sha->digest()->bytes(), sha->digest()->length());
        readerDone = true;
    });

    relay->start();
    const double start = loopback::now();
    const bool finished = runUntil(
        loop, [&] { return readerDone.load(); }, 300);
    const double seconds = loopback::now() - start;
    if (!finished) {
        ::shutdown(client.peer, SHUT_RDWR);
        ::shutdown(agent.peer, SHUT_RDWR);
    }
    writer.join();
    reader.join();
    ASSERT_TRUE(finished);
    relay->stop();

    EXPECT_EQ(received, total);
    ASSERT_TRUE(sentDigest);
    ASSERT_TRUE(receivedDigest);
    EXPECT_EQ(hex(receivedDigest), hex(sentDigest));
    EXPECT_EQ(probe->results, std::vector<KResult>{KResultEndOfStream});
    RecordProperty("bytes", std::to_string(total));
    RecordProperty("MiBPerSecond", std::to_string(double(total) / (1 << 20) / seconds));
}

TEST(KIORelayTest, AnEndedDirectionIsReportedOnceAndTheOtherKeepsRunning) {
    KLogSink previous = setLogSink(captureLog);
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLog.clear();
    }
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair client;
    TcpPair agent;
    KSmartPtr<KIORelay> relay = KIORelay::relayWithSockets(loop, client.socket, agent.socket, "tunnel");
    KSmartPtr<RelayProbe> probe = kNew<RelayProbe>();
    relay->addObserver(kSelector(probe.get(), &RelayProbe::failed));
    relay->start();

    client.send("to agent");
    std::string atAgent;
    std::atomic<bool> agentRead{false};
    std::thread agentReader([&] {
        atAgent = agent.receive(8);
        agentRead = true;
    });
    runUntil(loop, [&] { return agentRead.load(); });
    agentReader.join();
    EXPECT_EQ(atAgent, "to agent");

    agent.send("back to client");
    std::string atClient;
    std::atomic<bool> clientRead{false};
    std::thread clientReader([&] {
        atClient = client.receive(14);
        clientRead = true;
    });
    runUntil(loop, [&] { return clientRead.load(); });
    clientReader.join();
    EXPECT_EQ(atClient, "back to client");

    // The client stops sending: c->a ends, a->c goes on reading.
    ::shutdown(client.peer, SHUT_WR);
    ASSERT_TRUE(runUntil(loop, [&] { return !probe->results.empty(); }));
    loop->runForTimeInterval(0.1);
    EXPECT_EQ(probe->results, std::vector<KResult>{KResultEndOfStream});
    EXPECT_EQ(probe->relays[0], relay.get());
    EXPECT_TRUE(relay->agentToClient()->isReading());
    setLogSink(previous);
    std::lock_guard<std::mutex> lock(gLogMutex);
    EXPECT_EQ(gLog, std::vector<std::string>{"relay tunnel fail -103, isAgent 0"});
    relay->stop();
}

TEST(KIORelayTest, DescriptionShowsBothDirections) {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair client;
    TcpPair agent;
    KSmartPtr<KIORelay> relay = KIORelay::relayWithSockets(loop, client.socket, agent.socket, "described");
    EXPECT_EQ(std::string(KString::UTF8String(relay->description())),
              "a2c: RS: isRead 0 write pending 0\nc2a: RS: isRead 0 write pending 0\n");
    relay->start();
    EXPECT_EQ(std::string(KString::UTF8String(relay->description())),
              "a2c: RS: isRead 1 write pending 0\nc2a: RS: isRead 1 write pending 0\n");
    relay->stop();
    EXPECT_EQ(loop->sourceCount(), 0u);
}

TEST(KIORelayTest, ARelayLetGoWhileRunningStopsItsDirections) {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair client;
    TcpPair agent;
    KSmartPtr<RelayProbe> probe = kNew<RelayProbe>();
    {
        KSmartPtr<KIORelay> relay = KIORelay::relayWithSockets(loop, client.socket, agent.socket, "dropped");
        relay->addObserver(kSelector(probe.get(), &RelayProbe::failed));
        relay->start();
        loop->runForTimeInterval(0.05);
    }
    // Nothing is left to report to the relay that is gone.
    client.closePeer();
    agent.closePeer();
    loop->runForTimeInterval(0.2);
    EXPECT_TRUE(probe->results.empty());
    EXPECT_EQ(loop->sourceCount(), 0u);
}
