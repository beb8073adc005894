// UDP endpoint discovery on loopback against reflectors of the test's own: the classification of
// two replies, the order and count of probes, and the replies that must not count.
#include "HyperTestSupport.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using namespace hypertest;

namespace {

std::vector<std::string> urls(KArray* list) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < list->count(); ++i)
        out.push_back(KString::UTF8String(list->stringAtIndex(i).get()));
    return out;
}

// A UDP endpoint on loopback that answers probes as the relay does, after `silentProbes`
// unanswered ones, reporting `reportPort` (the probe's real source port when 0).
struct Reflector {
    explicit Reflector(int silent = 0, int64_t port = 0, bool wrongSessionFirst = false)
        : silentProbes(silent), reportPort(port), wrongFirst(wrongSessionFirst) {
        socket = KSocket::udpSocketBoundToEndpoint(endpointOf("127.0.0.1", 0).get(), false);
        thread = std::thread([this] {
            uint8_t buffer[2048];
            while (running) {
                if (socket->pollReadWithTimeout(0.01) != KResultOK)
                    continue;
                uint64_t n = 0;
                KSmartPtr<KSocketEndpoint> source;
                if (socket->receiveFrom(buffer, sizeof buffer, &n, &source) != KResultOK)
                    continue;
                KSmartPtr<KMutableDictionary> probe = VLHyperUDP::dictionaryFromDatagram(buffer, n);
                if (!probe)
                    continue;
                size_t seen = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    tries.push_back(probe->longLongForKey(KSTR("try")));
                    seen = tries.size();
                }
                if (int(seen) <= silentProbes)
                    continue;
                if (wrongFirst) {
                    wrongFirst = false;
                    reply(KSTR("another-session"), source, 4444);
                }
                reply(probe->stringForKey(KSTR("session")), source, reportPort ? reportPort : source->port());
            }
        });
    }
    ~Reflector() {
        running = false;
        thread.join();
    }
    void reply(KString* session, KSocketEndpoint* to, int64_t port) {
        KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
        answer->setObjectForKey(session, KSTR("session"));
        answer->setObjectForKey(KSTR("127.0.0.1"), KSTR("ip_address"));
        answer->setObjectForKey(KNumber::numberWithLongLong(port), KSTR("port"));
        KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(answer);
        uint64_t sent = 0;
        socket->sendTo(data->bytes(), data->length(), &sent, to);
    }
    std::string where() { return "127.0.0.1:" + std::to_string(socket->localAddress()->port()); }

    KSmartPtr<KSocket> socket;
    int silentProbes;
    int64_t reportPort;
    bool wrongFirst;
    std::vector<int64_t> probes() {
        std::lock_guard<std::mutex> lock(mutex);
        return tries;
    }

    std::mutex mutex;
    std::vector<int64_t> tries;
    std::atomic<bool> running{true};
    std::thread thread;
};

struct Discovery {
    Discovery(const std::vector<std::string>& targets, double failInterval = 10.0,
              const std::vector<uint16_t>& ports = {}, bool strict = false) {
        thread.call([&] {
            udp = kNew<VLHyperUDP>(KSTR("loop-session"), hostEndpoints(targets).get(), ports, strict, failInterval);
            recorder->watch(udp);
            udp->start(thread.loop());
        });
    }
    ~Discovery() {
        thread.call([&] {
            udp->stop();
            udp = nullptr;
        });
    }
    bool reported(double seconds) {
        return waitFor([&] { return recorder->discoveryDone || recorder->discoveryFailures > 0; }, seconds);
    }
    LoopThread thread;
    KSmartPtr<HyperRecorder> recorder = kNew<HyperRecorder>();
    KSmartPtr<VLHyperUDP> udp;
};

}  // namespace

TEST(VLHyperUDPTest, TwoRepliesClassifyTheNATAndPredictItsPorts) {
    struct Case {
        const char* name;
        const char* earlierAddress;
        int64_t earlier;
        int64_t later;
        int32_t type;
        std::vector<std::string> candidates;
    } cases[] = {
        {"same port", "192.0.2.7", 5000, 5000, VLHyperUDP_NAT_SamePort, {"udp://192.0.2.7:5000"}},
        {"increment",
         "192.0.2.7",
         5000,
         5002,
         VLHyperUDP_NAT_PortIncrement,
         {"udp://192.0.2.7:5003", "udp://192.0.2.7:5004", "udp://192.0.2.7:5005"}},
        {"decrement",
         "192.0.2.7",
         5002,
         5000,
         VLHyperUDP_NAT_PortDecrement,
         {"udp://192.0.2.7:4999", "udp://192.0.2.7:4998", "udp://192.0.2.7:4997"}},
        {"random",
         "192.0.2.7",
         5000,
         5004,
         VLHyperUDP_NAT_RandomPort,
         {"udp://192.0.2.7:5004", "udp://192.0.2.7:5000"}},
        {"address changes", "192.0.2.8", 5000, 5000, VLHyperUDP_NAT_AddressChanges, {}},
        // Predictions past either end of the port range are no candidates.
        {"increment at the top", "192.0.2.7", 65532, 65534, VLHyperUDP_NAT_PortIncrement, {"udp://192.0.2.7:65535"}},
        {"decrement at the bottom", "192.0.2.7", 4, 2, VLHyperUDP_NAT_PortDecrement, {"udp://192.0.2.7:1"}},
        {"decrement to nothing", "192.0.2.7", 2, 1, VLHyperUDP_NAT_PortDecrement, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KMutableArray> candidates = KMutableArray::array();
        const int32_t type = VLHyperUDP::classifyReplies(endpointOf(c.earlierAddress, c.earlier).get(),
                                                         endpointOf("192.0.2.7", c.later).get(), candidates);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(urls(candidates), c.candidates);
    }
}

TEST(VLHyperUDPTest, AReplyNeedsAnAddressAndAUDPPort) {
    struct Case {
        const char* address;  // null: absent
        int64_t port;         // -1: absent
        bool usable;
    } cases[] = {
        {"198.51.100.1", 4000, true},   {"2001:db8::1", 65535, true}, {"198.51.100.1", 0, false},
        {"198.51.100.1", 65536, false}, {"198.51.100.1", -5, false},  {"not an address", 4000, false},
        {nullptr, 4000, false},         {"198.51.100.1", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address ? c.address : "(none)") + " " + std::to_string(c.port));
        KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
        if (c.address)
            reply->setObjectForKey(KString::stringWithUTF8String(c.address), KSTR("ip_address"));
        if (c.port != -1)
            reply->setObjectForKey(KNumber::numberWithLongLong(c.port), KSTR("port"));
        EXPECT_EQ(VLHyperUDP::reportedEndpoint(reply) != nullptr, c.usable);
    }
}

TEST(VLHyperUDPTest, ProbesCarryTheSessionAndTheLocalEndpoint) {
    KSmartPtr<KData> probe = VLHyperUDP::probeDatagram(KSTR("s1"), endpointOf("0.0.0.0", 4321).get(), 3, 12.5);
    KSmartPtr<KMutableDictionary> decoded = VLHyperUDP::dictionaryFromDatagram(probe->bytes(), probe->length());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->count(), 5u);
    EXPECT_EQ(KString::UTF8String(decoded->stringForKey(KSTR("session")).get()), std::string("s1"));
    EXPECT_EQ(KString::UTF8String(decoded->stringForKey(KSTR("src_ip")).get()), std::string("0.0.0.0"));
    EXPECT_EQ(decoded->longLongForKey(KSTR("src_port")), 4321);
    EXPECT_EQ(decoded->longLongForKey(KSTR("try")), 3);
    EXPECT_DOUBLE_EQ(decoded->numberForKey(KSTR("ts"))->doubleValue(), 12.5);
    EXPECT_FALSE(VLHyperUDP::dictionaryFromDatagram("junk", 4));
}

TEST(VLHyperUDPTest, ASilentTargetIsLeftAfterTenProbesAndTheNextAnswers) {
    Reflector silent(1000);
    Reflector first;
    Reflector second;
    Discovery discovery({silent.where(), first.where(), second.where()});
    ASSERT_TRUE(discovery.reported(30.0));
    ASSERT_TRUE(discovery.recorder->discoveryDone);
    EXPECT_EQ(discovery.recorder->natType, VLHyperUDP_NAT_SamePort);
    const int64_t port = discovery.udp->boundEndpoint()->port();
    EXPECT_EQ(discovery.recorder->candidates, std::vector<std::string>{"udp://127.0.0.1:" + std::to_string(port)});
    // The silent target's thread may still be taking in the last probes.
    waitFor([&] { return silent.probes().size() >= 10; }, 30.0);
    const std::vector<int64_t> silentTries = silent.probes();
    ASSERT_EQ(silentTries.size(), 10u);
    for (size_t i = 0; i < silentTries.size(); ++i)
        EXPECT_EQ(silentTries[i], int64_t(i));
    EXPECT_GE(first.probes().size(), 1u);
    EXPECT_GE(second.probes().size(), 1u);
}

TEST(VLHyperUDPTest, AnotherSessionsReplyIsIgnored) {
    // The first reflector answers each probe first for another session (port 4444), then for
    // this one; the second reports port 4444 for real, which would read as a random-port NAT
    // had the stray answer counted.
    Reflector first(0, 0, true);
    Reflector second(0, 0, false);
    Discovery discovery({first.where(), second.where()});
    ASSERT_TRUE(discovery.reported(30.0));
    EXPECT_EQ(discovery.recorder->natType, VLHyperUDP_NAT_SamePort);
}

TEST(VLHyperUDPTest, OnlyRandomPortsEndOnTheLastTargetsReply) {
    Reflector first(0, 7000);
    Reflector second(0, 9000);
    Discovery discovery({first.where(), second.where()});
    ASSERT_TRUE(discovery.reported(30.0));
    EXPECT_EQ(discovery.recorder->natType, VLHyperUDP_NAT_RandomPort);
    EXPECT_EQ(discovery.recorder->candidates,
              (std::vector<std::string>{"udp://127.0.0.1:9000", "udp://127.0.0.1:7000"}));
}

TEST(VLHyperUDPTest, DiscoveryFailsWhenItCannotFinish) {
    {
        SCOPED_TRACE("no answer within the fail interval");
        Reflector silent(1000);
        Discovery discovery({silent.where(), silent.where()}, 0.5);
        ASSERT_TRUE(discovery.reported(5.0));
        EXPECT_EQ(discovery.recorder->discoveryFailures.load(), 1);
        EXPECT_FALSE(discovery.recorder->discoveryDone);
    }
    {
        SCOPED_TRACE("no target resolves");
        // Empty host names: no lookup leaves the machine.
        Discovery discovery({":3478", ":3479"});
        ASSERT_TRUE(discovery.reported(10.0));
        EXPECT_EQ(discovery.recorder->discoveryFailures.load(), 1);
    }
    {
        SCOPED_TRACE("strict port range, every port taken");
        KSmartPtr<KSocket> taken = KSocket::udpSocketBoundToEndpoint(endpointOf("0.0.0.0", 0).get(), false);
        ASSERT_TRUE(taken);
        Reflector reflector;
        Discovery discovery({reflector.where(), reflector.where()}, 10.0, {uint16_t(taken->localAddress()->port())},
                            true);
        ASSERT_TRUE(discovery.reported(5.0));
        EXPECT_EQ(discovery.recorder->discoveryFailures.load(), 1);
        EXPECT_FALSE(discovery.udp->socket());
    }
}

TEST(VLHyperUDPTest, TargetsOfOneEndpointShareTheFirstReplySlot) {
    // The second target is the first again: its replies land in the first slot, and each one
    // that does not settle the discovery sends the current target its next probe at once, until
    // its ten are spent and the third target answers.
    Reflector first(0, 7000);
    Reflector third(0, 9000);
    Discovery discovery({first.where(), first.where(), third.where()});
    ASSERT_TRUE(discovery.reported(30.0));
    EXPECT_EQ(discovery.recorder->natType, VLHyperUDP_NAT_RandomPort);
    EXPECT_EQ(discovery.recorder->candidates,
              (std::vector<std::string>{"udp://127.0.0.1:9000", "udp://127.0.0.1:7000"}));
    // One probe as the first target, ten as the second (try 0 to 9 again), all answered.
    const std::vector<int64_t> tries = first.probes();
    ASSERT_EQ(tries.size(), 11u);
    EXPECT_EQ(tries[0], 0);
    for (size_t i = 1; i < tries.size(); ++i)
        EXPECT_EQ(tries[i], int64_t(i - 1));
}
