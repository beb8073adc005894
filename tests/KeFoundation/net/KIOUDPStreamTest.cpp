#include "net/KIOUDPStream.h"
#include "../LoopbackPair.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "net/KIOLoop.h"
#include "net/KSocketPosix.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using loopback::runUntil;

namespace {

std::mutex gLogMutex;
std::vector<std::string> gLog;

void captureLog(int32_t, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (module && std::string(module) == "KIOUDPStream")
        gLog.push_back(message);
}

size_t removals() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    size_t n = 0;
    for (const std::string& line : gLog)
        n += line == "removing source";
    return n;
}

K_CLASS_STATICS(DatagramProbe);
class DatagramProbe : public KInherits<KObject, DatagramProbe_statics::typeNameVal> {
public:
    struct Call {
        int64_t port;  // -1 without a sender
        bool hasData;
        std::string bytes;
        KResult result;
    };
    void received(KIOUDPStream* stream, KSocketEndpoint* sender, KData* data, KResult result) {
        calls.push_back({sender ? sender->port() : -1, data != nullptr,
                         data ? std::string(static_cast<const char*>(data->bytes()), size_t(data->length())) : "",
                         result});
        if (rearm)
            stream->startReadingWithDelegate(loop, delegate());
    }
    void sent(KResult result) { sends.push_back(result); }
    void sentOther(KResult result) { others.push_back(result); }
    KSmartPtr<KIOUDPStreamDelegate> delegate() { return kSelector(this, &DatagramProbe::received); }

    KRunLoop* loop = nullptr;
    bool rearm = false;
    std::vector<Call> calls;
    std::vector<KResult> sends;
    std::vector<KResult> others;
};

// The test's end: a plain UDP socket on loopback.
struct Peer {
    int fd = -1;
    int port = 0;
    int32_t family;
    explicit Peer(int32_t f) : family(f) { fd = loopback::boundDescriptor(family, SOCK_DGRAM, &port); }
    ~Peer() { ::close(fd); }
    void sendTo(int toPort, const std::string& bytes) {
        sockaddr_storage storage = {};
        uint64_t length = 0;
        ASSERT_EQ(loopback::endpoint(family, toPort)->writeSockaddr(&storage, sizeof storage, &length), KResultOK);
        ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&storage), socklen_t(length)),
                  ssize_t(bytes.size()));
    }
    std::string receive(double seconds = 5) {
        pollfd entry = {fd, POLLIN, 0};
        if (::poll(&entry, 1, int(seconds * 1000)) != 1)
            return "<nothing>";
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n < 0 ? "<error>" : std::string(buffer, size_t(n));
    }
    bool quiet(double seconds) {
        pollfd entry = {fd, POLLIN, 0};
        return ::poll(&entry, 1, int(seconds * 1000)) == 0;
    }
};

// A UDP socket that answers "would block" to the next sends it is told to, as a full send
// buffer does; loopback never fills one.
K_CLASS_STATICS(CloggedSocket);
class CloggedSocket : public KInherits<KSocketPosix, CloggedSocket_statics::typeNameVal> {
public:
    using KInherits<KSocketPosix, CloggedSocket_statics::typeNameVal>::KInherits;
    KResult sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) override {
        if (clogged > 0) {
            clogged--;
            return KResultInProgress;
        }
        return KSocketPosix::sendTo(bytes, length, sent, endpoint);
    }
    int clogged = 0;
};

struct Fixture {
    explicit Fixture(int32_t family = KSocketAddressFamilyIPv4) : peer(family) {
        fd = loopback::boundDescriptor(family, SOCK_DGRAM, &port);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        socket = kNew<CloggedSocket>(fd, IPPROTO_UDP);
        stream = KIOUDPStream::initWithSocket(socket);
        probe->loop = loop;
    }
    void run() { loop->runForTimeInterval(0.05); }

    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    Peer peer;
    int fd = -1;
    int port = 0;
    KSmartPtr<CloggedSocket> socket;
    KSmartPtr<KIOUDPStream> stream;
    KSmartPtr<DatagramProbe> probe = kNew<DatagramProbe>();
};

}  // namespace

TEST(KIOUDPStreamTest, EachArmingDeliversOneDatagramWithItsSender) {
    for (int32_t family : {KSocketAddressFamilyIPv4, KSocketAddressFamilyIPv6}) {
        SCOPED_TRACE(loopback::hostOf(family));
        KLogSink previous = setLogSink(captureLog);
        Fixture f(family);
        f.peer.sendTo(f.port, "one");
        f.peer.sendTo(f.port, "two");
        f.run();  // nothing is registered yet
        EXPECT_TRUE(f.probe->calls.empty());
        const size_t removedBefore = removals();
        f.stream->startReadingWithDelegate(f.loop, f.probe->delegate());
        ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->calls.size() == 1; }));
        f.run();
        ASSERT_EQ(f.probe->calls.size(), 1u);
        EXPECT_EQ(f.probe->calls[0].bytes, "one");
        EXPECT_EQ(f.probe->calls[0].port, f.peer.port);
        EXPECT_EQ(f.probe->calls[0].result, KResultOK);
        EXPECT_EQ(f.loop->sourceCount(), 0u);
        EXPECT_EQ(removals(), removedBefore + 1);
        f.stream->startReadingWithDelegate(f.loop, f.probe->delegate());
        ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->calls.size() == 2; }));
        EXPECT_EQ(f.probe->calls[1].bytes, "two");
        setLogSink(previous);
    }
}

TEST(KIOUDPStreamTest, ADelegateThatRearmsGetsEveryQueuedDatagramInOneEvent) {
    Fixture f;
    f.probe->rearm = true;
    f.stream->startReadingWithDelegate(f.loop, f.probe->delegate());
    f.run();
    for (const char* text : {"a", "bb", "ccc"})
        f.peer.sendTo(f.port, text);
    ASSERT_TRUE(loopback::waitFor([&] { return f.socket->pollReadWithTimeout(0) == KResultOK; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // One turn that finds the socket readable takes all three.
    while (f.probe->calls.empty())
        f.loop->runForTimeInterval(0.001);
    ASSERT_EQ(f.probe->calls.size(), 3u);
    EXPECT_EQ(f.probe->calls[2].bytes, "ccc");
    EXPECT_EQ(f.loop->sourceCount(), 1u);
    f.stream->stopReading();
    EXPECT_EQ(f.loop->sourceCount(), 0u);
}

TEST(KIOUDPStreamTest, ADatagramThatDoesNotFitIsReportedNotCut) {
    struct Case {
        size_t length;
        KResult result;  // what the arming that meets it reports
    } cases[] = {
        {1, KResultOK},
        {KIOUDPStream::kMaximumDatagram, KResultOK},
        {KIOUDPStream::kMaximumDatagram + 1, KResultOverflow},
        {3000, KResultOverflow},
        // An empty datagram is what the socket reports as the end.
        {0, KResultEndOfStream},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        f.probe->calls.clear();
        std::string datagram(c.length, 'x');
        for (size_t i = 0; i < c.length; ++i)
            datagram[i] = char('a' + i % 26);
        f.peer.sendTo(f.port, datagram);
        f.peer.sendTo(f.port, "after");
        f.stream->startReadingWithDelegate(f.loop, f.probe->delegate());
        ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->calls.size() == 1; }));
        const DatagramProbe::Call call = f.probe->calls[0];
        EXPECT_EQ(call.result, c.result);
        if (c.result == KResultOK) {
            EXPECT_TRUE(call.bytes == datagram);
        } else {
            EXPECT_FALSE(call.hasData);
            EXPECT_EQ(call.port, -1);
        }
        // The next datagram is untouched.
        f.stream->startReadingWithDelegate(f.loop, f.probe->delegate());
        ASSERT_TRUE(runUntil(f.loop, [&] { return f.probe->calls.size() == 2; }));
        EXPECT_EQ(f.probe->calls[1].bytes, "after");
        EXPECT_EQ(f.probe->calls[1].result, KResultOK);
    }
}

TEST(KIOUDPStreamTest, SendsGoOutAtOnceOrWhenTheSocketCanTakeThem) {
    for (int32_t family : {KSocketAddressFamilyIPv4, KSocketAddressFamilyIPv6}) {
        SCOPED_TRACE(loopback::hostOf(family));
        Fixture f(family);
        KSmartPtr<KSocketEndpoint> to = loopback::endpoint(family, f.peer.port);
        // Without a run loop a send that would block has nothing to wait on.
        f.socket->clogged = 1;
        EXPECT_EQ(f.stream->sendDatagram("early", 5, to, kSelector(f.probe.get(), &DatagramProbe::sent)),
                  KResultNotReady);
        EXPECT_TRUE(f.peer.quiet(0.05));

        f.stream->startReadingWithDelegate(f.loop, f.probe->delegate());
        EXPECT_EQ(f.stream->sendDatagram("at once", 7, to, kSelector(f.probe.get(), &DatagramProbe::sent)), KResultOK);
        EXPECT_EQ(f.peer.receive(), "at once");
        f.run();
        EXPECT_TRUE(f.probe->sends.empty());

        // Two sends that must wait: only the later one goes, and only its completion runs.
        f.socket->clogged = 2;
        EXPECT_EQ(f.stream->sendDatagram("first", 5, to, kSelector(f.probe.get(), &DatagramProbe::sentOther)),
                  KResultInProgress);
        EXPECT_EQ(f.stream->sendDatagram("second", 6, to, kSelector(f.probe.get(), &DatagramProbe::sent)),
                  KResultInProgress);
        ASSERT_TRUE(runUntil(f.loop, [&] { return !f.probe->sends.empty(); }));
        f.run();
        EXPECT_EQ(f.probe->sends, std::vector<KResult>{KResultOK});
        EXPECT_TRUE(f.probe->others.empty());
        EXPECT_EQ(f.peer.receive(), "second");
        EXPECT_TRUE(f.peer.quiet(0.05));
        // Reading stays registered, writing does not.
        EXPECT_EQ(f.loop->sourceCount(), 1u);

        // A wait that is given up performs nothing.
        f.socket->clogged = 1;
        EXPECT_EQ(f.stream->sendDatagram("dropped", 7, to, kSelector(f.probe.get(), &DatagramProbe::sentOther)),
                  KResultInProgress);
        f.stream->stopWriting();
        f.run();
        EXPECT_TRUE(f.probe->others.empty());
        EXPECT_TRUE(f.peer.quiet(0.05));
        f.stream = nullptr;  // destruction takes the reading registration out
        EXPECT_EQ(f.loop->sourceCount(), 0u);
    }
}
