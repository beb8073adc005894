#include "net/KIORelaySingle.h"
#include "../LoopbackPair.h"
#include "net/KIOLoop.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using loopback::runUntil;
using loopback::TcpPair;

namespace {

K_CLASS_STATICS(DirectionProbe);
class DirectionProbe : public KInherits<KObject, DirectionProbe_statics::typeNameVal> {
public:
    void failed(KIORelaySingle* direction, KResult result) {
        directions.push_back(direction);
        results.push_back(result);
    }
    std::vector<KIORelaySingle*> directions;
    std::vector<KResult> results;
};

struct Fixture {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    TcpPair from;
    TcpPair to;
    KSmartPtr<KIORelaySingle> direction =
        kNew<KIORelaySingle>(loop, "c->a", KSocketInputStream::inputStreamWithSocket(from.socket),
                             KSocketOutputStream::outputStreamWithSocket(to.socket));
    KSmartPtr<DirectionProbe> probe = kNew<DirectionProbe>();

    Fixture() {
        direction->addObserver(kSelector(probe.get(), &DirectionProbe::failed));
        direction->addObserver(kSelector(probe.get(), &DirectionProbe::failed));
    }
};

}  // namespace

TEST(KIORelaySingleTest, MovesBytesAndDescribesItsReadingFlag) {
    Fixture f;
    EXPECT_STREQ(f.direction->name(), "c->a");
    EXPECT_EQ(std::string(KString::UTF8String(f.direction->description())), "RS: isRead 0 write pending 0");
    f.direction->start();
    EXPECT_EQ(std::string(KString::UTF8String(f.direction->description())), "RS: isRead 1 write pending 0");
    f.from.send("first");
    f.loop->runForTimeInterval(0.05);
    f.from.send(" second");
    std::string moved;
    const double deadline = loopback::now() + 10;
    while (moved.size() < 12 && loopback::now() < deadline) {
        f.loop->runForTimeInterval(0.01);
        char chunk[64];
        const ssize_t n = ::recv(f.to.peer, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
            moved.append(chunk, size_t(n));
    }
    EXPECT_EQ(moved, "first second");
    EXPECT_TRUE(f.probe->results.empty());
    f.direction->stop();
    EXPECT_EQ(std::string(KString::UTF8String(f.direction->description())), "RS: isRead 0 write pending 0");
    EXPECT_EQ(f.loop->sourceCount(), 0u);
}

TEST(KIORelaySingleTest, AFailedWriteIsReportedToEveryObserverOnceAndThenNothingMore) {
    Fixture f;
    f.to.closePeer();
    f.direction->start();
    f.from.send("into a closed connection");
    ASSERT_TRUE(runUntil(f.loop, [&] { return !f.probe->results.empty(); }));
    f.from.send("more that goes nowhere");
    f.loop->runForTimeInterval(0.2);
    ASSERT_EQ(f.probe->results.size(), 2u);  // two observers, one report each
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LT(f.probe->results[i], 0);
        EXPECT_EQ(f.probe->directions[i], f.direction.get());
    }
    f.direction->stop();
}

TEST(KIORelaySingleTest, StopSilencesTheDirection) {
    Fixture f;
    f.direction->start();
    f.loop->runForTimeInterval(0.05);
    f.direction->stop();
    EXPECT_EQ(f.loop->sourceCount(), 0u);
    f.from.closePeer();
    f.loop->runForTimeInterval(0.2);
    EXPECT_TRUE(f.probe->results.empty());
}
