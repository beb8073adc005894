// Direct paths on loopback: the hello block and its checks, the agent's listeners and the
// client's connects over TCP and KUDP, and what happens to streams whose hello fails or comes
// late, and to a connection without a cipher.
#include "../KeFoundation/TestThreadLogCapture.h"
#include "HyperTestSupport.h"
#include "KUDPTestSupport.h"

#include "VLHyperDirect.h"

#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"

#include <gtest/gtest.h>

using namespace hypertest;

namespace {

// Whether the direct paths logged a line that begins with `prefix`.
bool loggedLineStartingWith(const std::string& prefix) {
    for (const std::string& line : LogCapture::linesOf("VLHyperDirect"))
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

KSmartPtr<KAESCryptorECB> cipher(uint8_t seed = 1) {
    uint8_t key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = uint8_t(seed + i);
    return KAESCryptorECB::cryptorWithKey(key, 128);
}

K_CLASS_STATICS(DirectRecorder);
class DirectRecorder : public KInherits<KObject, DirectRecorder_statics::typeNameVal> {
public:
    void established(VLHyperDirect*, KInputStream* in, KOutputStream* out, int32_t m, KSocket* s) {
        std::lock_guard<std::mutex> lock(mutex);
        input = in;
        output = out;
        mode = m;
        socket = s;
        count++;
    }
    void failed(VLHyperDirect*, KResult) { failures++; }
    void watch(VLHyperDirect* direct) {
        direct->addEstablishedObserver(kSelector(this, &DirectRecorder::established));
        direct->addFailedObserver(kSelector(this, &DirectRecorder::failed));
    }
    std::mutex mutex;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    int32_t mode = 0;
    KSmartPtr<KSocket> socket;
    std::atomic<int> count{0};
    std::atomic<int> failures{0};
};

struct Ends {
    explicit Ends(KAESCryptorECB* clientCipher, KAESCryptorECB* agentCipher, const char* clientToken = "tok",
                  const char* agentToken = "tok") {
        thread.call([&] {
            client = kNew<VLHyperDirect>(thread.loop(), VLHyperDirect::RoleClient, clientCipher, KSTR("client-uid"),
                                         KSTR("agent-uid"), KString::stringWithUTF8String(clientToken));
            agent = kNew<VLHyperDirect>(thread.loop(), VLHyperDirect::RoleAgent, agentCipher, KSTR("agent-uid"),
                                        KSTR("client-uid"), KString::stringWithUTF8String(agentToken));
            clientSeen->watch(client);
            agentSeen->watch(agent);
        });
    }
    ~Ends() {
        thread.call([&] {
            client->stop();
            agent->stop();
        });
    }
    // The agent listens on loopback; answers the endpoints of its candidates.
    KSmartPtr<KMutableArray> listen() {
        KSmartPtr<KMutableArray> endpoints = KMutableArray::array();
        thread.call([&] {
            KSmartPtr<KArray> candidates =
                agent->openListeners(KArray::arrayWithObject(KSocketAddress::loopbackIPv4Address()), {});
            for (uint64_t i = 0; i < candidates->count(); ++i) {
                const std::string url = KString::UTF8String(candidates->stringAtIndex(i).get());
                EXPECT_EQ(url.rfind("tcp://127.0.0.1:", 0), 0u) << url;
                endpoints->addObject(endpointOf("127.0.0.1", std::stoll(url.substr(url.rfind(':') + 1))));
            }
        });
        return endpoints;
    }

    LoopThread thread;
    KSmartPtr<VLHyperDirect> client;
    KSmartPtr<VLHyperDirect> agent;
    KSmartPtr<DirectRecorder> clientSeen = kNew<DirectRecorder>();
    KSmartPtr<DirectRecorder> agentSeen = kNew<DirectRecorder>();
};

}  // namespace

TEST(VLHyperDirectTest, TheHelloNamesItsSenderAndTokenUnderTheCipher) {
    KSmartPtr<KAESCryptorECB> key = cipher();
    KSmartPtr<KAESCryptorECB> otherKey = cipher(9);
    KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    KSmartPtr<KData> hello = VLHyperDirect::helloData(key, KSTR("agent-uid"), KSTR("tok"), random);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->length(), VLHyperDirect::kHelloSize);
    struct Case {
        const char* name;
        KAESCryptorECB* key;
        const char* token;
        const char* machine;
        uint64_t length;
        KResult result;
    } cases[] = {
        {"as sent", key, "tok", "agent-uid", 1024, KResultOK},
        {"another token", key, "other", "agent-uid", 1024, KResultFail},
        {"another machine", key, "tok", "someone", 1024, KResultFail},
        {"another key", otherKey, "tok", "agent-uid", 1024, KResultFail},
        {"unaligned", key, "tok", "agent-uid", 1023, KResultFail},
        {"short", key, "tok", "agent-uid", 512, KResultFail},
        {"no cipher", nullptr, "tok", "agent-uid", 1024, KResultFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLHyperDirect::checkHello(hello->bytes(), c.length, c.key, KString::stringWithUTF8String(c.token),
                                            KString::stringWithUTF8String(c.machine)),
                  c.result);
    }
    // A length word past the block.
    uint8_t forged[1024] = {0xff, 0xff, 0xff, 0x7f};
    key->encryptBytes(forged, sizeof forged, nullptr);
    EXPECT_NE(VLHyperDirect::checkHello(forged, sizeof forged, key, KSTR("tok"), KSTR("agent-uid")), KResultOK);
    // A dictionary that cannot fit, and no hello at all without a cipher.
    KSmartPtr<KString> huge = KString::stringWithUTF8String(std::string(1100, 't').c_str());
    EXPECT_FALSE(VLHyperDirect::helloData(key, KSTR("agent-uid"), huge, random));
    EXPECT_FALSE(VLHyperDirect::helloData(nullptr, KSTR("agent-uid"), KSTR("tok"), random));
}

TEST(VLHyperDirectTest, TCPEntryPointsNeedACipher) {
    KSmartPtr<KSocketAddress> a = KSocketAddress::addressWithString(KSTR("198.51.100.1"));
    KSmartPtr<KSocketAddress> b = KSocketAddress::addressWithString(KSTR("203.0.113.9"));
    KSmartPtr<KSocketAddress> p1 = KSocketAddress::addressWithString(KSTR("192.168.1.4"));
    KSmartPtr<KSocketAddress> p2 = KSocketAddress::addressWithString(KSTR("10.0.0.3"));
    struct Case {
        const char* name;
        KSocketAddress* peer;
        KSocketAddress* own;
        bool cipher;
        bool offered;
    } cases[] = {
        {"same external address", a, a, true, true},
        {"both private", p1, p2, true, true},
        {"different public", a, b, true, true},
        {"same, no cipher", a, a, false, false},
        {"both private, no cipher", p1, p2, false, false},
        {"unknown, no cipher", nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLHyperDirect::offersTCPEntryPoints(c.peer, c.own, c.cipher), c.offered);
    }
}

TEST(VLHyperDirectTest, TCPListenersAndConnectsMeetAfterTheHello) {
    LogCapture log;
    KSmartPtr<KAESCryptorECB> key = cipher();
    Ends ends(key, key);
    KSmartPtr<KMutableArray> endpoints = ends.listen();
    ASSERT_EQ(endpoints->count(), 1u);
    ends.thread.call([&] { ends.client->connectTCP(endpoints); });
    ASSERT_TRUE(waitFor([&] { return ends.clientSeen->count > 0 && ends.agentSeen->count > 0; }, 30.0));
    EXPECT_EQ(ends.clientSeen->mode, VLHyperDirect::ModeTCP);
    EXPECT_EQ(ends.agentSeen->mode, VLHyperDirect::ModeTCP);
    EXPECT_TRUE(loggedLineStartingWith("client direct stream read, we're ready tcp mode at remote "));
    // The streams handed on carry the session.
    ASSERT_EQ(ends.clientSeen->output->write("session", 7), KResultOK);
    char buffer[7] = {};
    uint64_t read = 0;
    ASSERT_TRUE(ends.agentSeen->socket->pollReadWithTimeout(5.0) == KResultOK);
    ASSERT_EQ(ends.agentSeen->input->readFully(buffer, 7, &read), KResultOK);
    EXPECT_EQ(std::string(buffer, 7), "session");
}

TEST(VLHyperDirectTest, AnAgentDropsOnlyTheStreamWhoseHelloFails) {
    KSmartPtr<KAESCryptorECB> key = cipher();
    Ends ends(key, key);
    KSmartPtr<KMutableArray> endpoints = ends.listen();
    ASSERT_EQ(endpoints->count(), 1u);
    // A stranger without the key connects first and sends a block of junk.
    KSmartPtr<KSocket> stranger = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    ASSERT_EQ(stranger->connectWithTimeout(kQueryClass<KSocketEndpoint>(endpoints->objectPointerAtIndex(0)), 5.0),
              KResultOK);
    std::string junk(1024, 'j');
    uint64_t sent = 0;
    ASSERT_EQ(stranger->write(junk.data(), junk.size(), &sent, nullptr), KResultOK);
    // The agent closes it without an answer.
    ASSERT_EQ(stranger->pollReadWithTimeout(5.0), KResultOK);
    char byte;
    uint64_t got = 0;
    EXPECT_NE(stranger->read(&byte, 1, &got, nullptr), KResultOK);
    EXPECT_EQ(ends.agentSeen->count.load(), 0);
    // The client still gets through.
    ends.thread.call([&] { ends.client->connectTCP(endpoints); });
    ASSERT_TRUE(waitFor([&] { return ends.clientSeen->count > 0 && ends.agentSeen->count > 0; }, 30.0));
}

TEST(VLHyperDirectTest, AClientWhoseEveryStreamFailsReportsOnce) {
    // The agent holds another token: it drops the client's streams, the client reports once the
    // last one is gone.
    KSmartPtr<KAESCryptorECB> key = cipher();
    Ends ends(key, key, "tok", "other");
    KSmartPtr<KMutableArray> endpoints = ends.listen();
    KSmartPtr<KMutableArray> twice = KMutableArray::array();
    twice->addObjectsFromArray(endpoints);
    twice->addObjectsFromArray(endpoints);
    ends.thread.call([&] { ends.client->connectTCP(twice); });
    ASSERT_TRUE(waitFor([&] { return ends.clientSeen->failures > 0; }, 30.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ends.clientSeen->failures.load(), 1);
    EXPECT_EQ(ends.clientSeen->count.load(), 0);
    EXPECT_EQ(ends.agentSeen->count.load(), 0);
}

TEST(VLHyperDirectTest, WithoutACipherNoDirectPathIsTaken) {
    Ends ends(nullptr, nullptr);
    EXPECT_EQ(ends.listen()->count(), 0u);
    // A socket that connected anyway (over KUDP, say) is refused on both sides.
    kudptest::Pair pair = kudptest::connectedPair();
    ASSERT_TRUE(pair.client && pair.server);
    ends.thread.call([&] {
        ends.agent->startServerDirectStream(pair.server);
        ends.client->startClientDirectStream(pair.client);
    });
    EXPECT_EQ(ends.clientSeen->failures.load(), 1);
    EXPECT_EQ(ends.clientSeen->count.load(), 0);
    EXPECT_EQ(ends.agentSeen->count.load(), 0);
}

TEST(VLHyperDirectTest, AKUDPStreamIsModeTwoAndALateWinnerIsClosed) {
    LogCapture log;
    KSmartPtr<KAESCryptorECB> key = cipher();
    Ends ends(key, key);
    kudptest::Pair first = kudptest::connectedPair();
    kudptest::Pair second = kudptest::connectedPair();
    ASSERT_TRUE(first.server && second.server);
    ends.thread.call([&] {
        ends.agent->startServerDirectStream(first.server);
        ends.client->startClientDirectStream(first.client);
    });
    ASSERT_TRUE(waitFor([&] { return ends.clientSeen->count > 0 && ends.agentSeen->count > 0; }, 30.0));
    EXPECT_EQ(ends.clientSeen->mode, VLHyperDirect::ModeKUDP);
    EXPECT_EQ(ends.agentSeen->mode, VLHyperDirect::ModeKUDP);
    EXPECT_TRUE(loggedLineStartingWith("client direct stream read, we're ready kudp mode at remote "));
    // A second path whose hello passes afterwards is not handed on again.
    ends.thread.call([&] {
        ends.agent->startServerDirectStream(second.server);
        ends.client->startClientDirectStream(second.client);
    });
    ASSERT_TRUE(waitFor(
        [&] {
            uint64_t pending = 1;
            ends.thread.call([&] { pending = ends.client->pendingStreamCount() + ends.agent->pendingStreamCount(); });
            return pending == 0;
        },
        5.0));
    EXPECT_EQ(ends.clientSeen->count.load(), 1);
    EXPECT_EQ(ends.agentSeen->count.load(), 1);
}
