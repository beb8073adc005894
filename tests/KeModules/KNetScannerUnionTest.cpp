// The scanner union over scripted members: merging of their hosts, the running state counted
// over the members, and reports of scanners that are not members. The members' reports reach
// the union on the main thread, which the test turns.
#include "KNetScannerUnion.h"
#include "KNetScannerServiceRFB.h"
#include "core/KRunLoop.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

K_CLASS_STATICS(FakeScanner);
K_CLASS_STATICS(KNetScannerBonjour);

namespace {

class FakeScanner : public KInherits<KNetScanner, FakeScanner_statics::typeNameVal> {
public:
    bool isAvailable() override { return available; }
    void start() override { ++starts; }
    bool isRunning() override { return false; }
    void stop() override { ++stops; }
    void restart() override { ++restarts; }

    void tellStarted() { reportStart(); }
    void tellServers(KArray* servers) { reportServers(servers); }
    void tellFinished() { reportFinish(); }

    bool available = false;
    int starts = 0, stops = 0, restarts = 0;
};

// Stands for the mDNS browser: the union knows it by its class name.
class FakeBonjour : public KInherits<FakeScanner, KNetScannerBonjour_statics::typeNameVal> {};

K_CLASS_STATICS(UnionWatcher);

class UnionWatcher : public KInherits<KObject, UnionWatcher_statics::typeNameVal> {
public:
    void started(KNetScanner*) { ++starts; }
    void servers(KNetScanner*, KArray* list) {
        ++reports;
        last = list;
    }
    void finished(KNetScanner*) { ++finishes; }
    void watch(KNetScanner* scanner) {
        scanner->startObservers.add(kSelector(this, &UnionWatcher::started).get());
        scanner->serversObservers.add(kSelector(this, &UnionWatcher::servers).get());
        scanner->finishObservers.add(kSelector(this, &UnionWatcher::finished).get());
    }
    int starts = 0, reports = 0, finishes = 0;
    KSmartPtr<KArray> last;
};

// Turns the main run loop until the condition holds (bounded), then once more for stragglers.
bool pumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
    KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
    return condition();
}

KSmartPtr<KNetScannerServer> host(const char* address, const char* name, std::initializer_list<int32_t> protos,
                                  uint32_t rfbMajor = 0) {
    KSmartPtr<KNetScannerServer> record =
        address ? KNetScannerServer::initWithString(KString::stringWithUTF8String(address))
                : KNetScannerServer::initWithString(KString::stringWithUTF8String(name));
    if (address && name)
        record->setName(KString::stringWithUTF8String(name));
    for (int32_t proto : protos) {
        const uint64_t port = proto == protoRFB ? 5900 : proto == protoSSH ? 22 : 3389;
        record->addService(KNetScannerService::serviceWithType(proto, port, true, rfbMajor, 8));
    }
    return record;
}

KSmartPtr<KArray> list(std::initializer_list<KSmartPtr<KNetScannerServer>> hosts) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const KSmartPtr<KNetScannerServer>& record : hosts)
        array->addObject(record);
    return array;
}

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

struct Fixture {
    KSmartPtr<FakeBonjour> bonjour = kNew<FakeBonjour>();
    KSmartPtr<FakeScanner> sweep = kNew<FakeScanner>();
    KSmartPtr<FakeScanner> second = kNew<FakeScanner>();
    KSmartPtr<KNetScannerUnion> scanners;
    KSmartPtr<UnionWatcher> watcher = kNew<UnionWatcher>();
    Fixture() {
        KSmartPtr<KMutableArray> members = KMutableArray::array();
        members->addObject(bonjour);
        members->addObject(sweep);
        members->addObject(second);
        scanners = KNetScannerUnion::initWithScanners(members);
        watcher->watch(scanners);
    }
};

}  // namespace

TEST(KNetScannerUnionTest, HostsOfSeveralMembersMergeIntoOneRecord) {
    Fixture f;
    // The browser first: its name wins, and the sweep's versioned VNC replaces its unversioned one.
    f.bonjour->tellServers(list({host("10.0.0.2", "box.local.", {protoRFB, protoSSH})}));
    KSmartPtr<KNetScannerServer> swept = host("10.0.0.2", "10.0.0.2", {protoRFB, protoRDP}, 3);
    swept->setNetBIOSName(KSTR("BOX"));
    f.sweep->tellServers(list({swept,
                               // No services, on another address and name: left out.
                               host("10.0.0.9", "quiet", {})}));
    ASSERT_TRUE(pumpUntil([&] { return f.watcher->reports == 2; }));
    ASSERT_TRUE(f.watcher->last);
    ASSERT_EQ(f.watcher->last->count(), 1u);
    KSmartPtr<KNetScannerServer> merged = f.watcher->last->objectOfClassAtIndex<KNetScannerServer>(0);
    EXPECT_EQ(text(merged->name()), "box.local.");
    EXPECT_EQ(text(merged->netBIOSName()), "BOX");
    EXPECT_EQ(merged->serviceCount(), 3u);
    KSmartPtr<KNetScannerService> vnc = merged->serviceWithProtoAndPort(protoRFB, 5900);
    ASSERT_TRUE(vnc);
    EXPECT_EQ(kQueryClass<KNetScannerServiceRFB>(vnc)->major, 3u);

    // A member that now reports nothing takes its hosts out at the next rebuild.
    f.bonjour->tellServers(kNew<KArray>());
    f.sweep->tellServers(kNew<KArray>());
    ASSERT_TRUE(pumpUntil([&] { return f.watcher->reports == 4; }));
    EXPECT_EQ(f.watcher->last->count(), 0u);
}

TEST(KNetScannerUnionTest, RunsWhileAnyMemberRuns) {
    Fixture f;
    f.scanners->start();
    EXPECT_EQ(f.sweep->starts, 1);
    EXPECT_EQ(f.bonjour->starts, 1);
    f.sweep->tellStarted();
    f.second->tellStarted();
    ASSERT_TRUE(pumpUntil([&] { return f.watcher->starts == 1; }));
    EXPECT_TRUE(f.scanners->isRunning());
    f.sweep->tellFinished();
    // Whatever was posted runs in this turn.
    KRunLoop::mainRunLoop()->runForTimeInterval(0.2);
    // The second sweep still runs: no finish yet.
    EXPECT_EQ(f.watcher->finishes, 0);
    EXPECT_TRUE(f.scanners->isRunning());
    f.second->tellFinished();
    ASSERT_TRUE(pumpUntil([&] { return f.watcher->finishes == 1; }));
    EXPECT_FALSE(f.scanners->isRunning());
    // A stray finish changes nothing; a new start reports started again.
    f.second->tellFinished();
    f.second->tellStarted();
    ASSERT_TRUE(pumpUntil([&] { return f.watcher->starts == 2; }));
    EXPECT_EQ(f.watcher->finishes, 1);
    f.scanners->stop();
    EXPECT_FALSE(f.scanners->isRunning());
    EXPECT_EQ(f.sweep->stops, 1);
}

TEST(KNetScannerUnionTest, RestartAndStrangers) {
    Fixture f;
    f.scanners->restart();
    EXPECT_EQ(f.bonjour->starts, 1);  // the browser is started, not restarted
    EXPECT_EQ(f.sweep->restarts, 1);
    EXPECT_EQ(f.watcher->reports, 0);  // the sweeps' own reports bring the lists

    KSmartPtr<FakeBonjour> alone = kNew<FakeBonjour>();
    KSmartPtr<KNetScannerUnion> browserOnly = KNetScannerUnion::initWithScanners(KArray::arrayWithObject(alone));
    KSmartPtr<UnionWatcher> watcher = kNew<UnionWatcher>();
    watcher->watch(browserOnly);
    browserOnly->restart();
    EXPECT_EQ(watcher->reports, 1);
    EXPECT_FALSE(browserOnly->isRunning());
    EXPECT_FALSE(browserOnly->isAvailable());
    alone->available = true;
    EXPECT_TRUE(browserOnly->isAvailable());

    // A report of a scanner that is not a member changes nothing.
    browserOnly->scannerFoundServers(f.sweep.get(), list({host("10.0.0.3", nullptr, {protoSSH})}));
    EXPECT_EQ(watcher->reports, 1);
    EXPECT_EQ(browserOnly->mergedServers()->count(), 0u);
}
