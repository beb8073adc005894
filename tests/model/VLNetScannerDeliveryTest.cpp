// A group scanner over a scripted framework scanner: starting it, and how the framework's reports
// reach the scanner's observers (converted, at most once a second, the newest list of a burst).
// The reports are posted to the main thread, which the test turns.
#include "KNetScanner.h"
#include "KNetScannerServer.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "entries/VLServerInfo.h"
#include "serverlist/VLNetScanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

K_CLASS_STATICS(ScriptedFrameworkScanner);
K_CLASS_STATICS(TestGroupScanner);
K_CLASS_STATICS(GroupScannerRecorder);
K_CLASS_STATICS(LastOwner);

namespace {

class ScriptedFrameworkScanner : public KInherits<KNetScanner, ScriptedFrameworkScanner_statics::typeNameVal> {
public:
    bool isAvailable() override { return true; }
    void start() override {
        ++starts;
        running = true;
    }
    bool isRunning() override { return running; }
    void stop() override {
        ++stops;
        running = false;
    }
    void restart() override { ++restarts; }
    void tellStarted() { reportStart(); }
    void tellServers(KArray* servers) { reportServers(servers); }
    void tellFinished() {
        running = false;
        reportFinish();
    }
    int starts = 0, stops = 0, restarts = 0;
    bool running = false;
};

class TestGroupScanner : public KInherits<VLNetScanner, TestGroupScanner_statics::typeNameVal> {
public:
    TestGroupScanner(bool withFramework) : KInherits(nullptr, KSTR("test-uid")), m_withFramework(withFramework) {}
    KSmartPtr<KString> scannerType() override { return KSTR("kNetScannerTypeLocalNetwork"); }
    int32_t group() override { return 1; }
    KSmartPtr<KDictionary> scannerSettings() override { return nullptr; }
    KSmartPtr<KArray> formModel(KString*, KObject*) override { return nullptr; }
    KSmartPtr<ScriptedFrameworkScanner> framework;
    int creations = 0;

protected:
    void createScanner() override {
        if (!m_withFramework)
            return;
        ++creations;
        framework = kNew<ScriptedFrameworkScanner>();
        setFrameworkScanner(framework);
    }

private:
    bool m_withFramework;
};

class GroupScannerRecorder : public KInherits<KObject, GroupScannerRecorder_statics::typeNameVal> {
public:
    void started(VLNetScanner*) { events.push_back("start"); }
    void servers(VLNetScanner*, KArray* list) {
        std::string names;
        for (uint64_t i = 0; list && i < list->count(); ++i) {
            KSmartPtr<VLServerInfo> info = list->objectOfClassAtIndex<VLServerInfo>(i);
            names += (names.empty() ? "" : ",") + std::string(info ? info->name()->UTF8String() : "?");
        }
        events.push_back("servers[" + names + "]");
    }
    void finished(VLNetScanner*) { events.push_back("finish"); }
    void watch(VLNetScanner* scanner) {
        scanner->startObservers.add(this, &GroupScannerRecorder::started);
        scanner->serversObservers.add(this, &GroupScannerRecorder::servers);
        scanner->finishObservers.add(this, &GroupScannerRecorder::finished);
    }
    std::vector<std::string> events;
};

// Holds the only reference to a scanner and lets go of it from inside a notification.
class LastOwner : public KInherits<KObject, LastOwner_statics::typeNameVal> {
public:
    void letGo(VLNetScanner*) { held = nullptr; }
    void letGoOfList(VLNetScanner*, KArray*) { held = nullptr; }
    KSmartPtr<VLNetScanner> held;
};

void pumpFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.02);
}

bool pumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.02);
    return condition();
}

KSmartPtr<KArray> hosts(std::initializer_list<const char*> addresses) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (const char* address : addresses)
        list->addObject(KNetScannerServer::initWithString(KString::stringWithUTF8String(address)));
    return list;
}

}  // namespace

TEST(VLNetScannerDeliveryTest, ReportsAreConvertedAndDeliveredAtMostOnceASecond) {
    KSmartPtr<TestGroupScanner> scanner = kNew<TestGroupScanner>(true);
    KSmartPtr<GroupScannerRecorder> recorder = kNew<GroupScannerRecorder>();
    recorder->watch(scanner);
    scanner->start();
    ASSERT_TRUE(scanner->framework);
    EXPECT_EQ(scanner->framework->starts, 1);
    EXPECT_TRUE(scanner->isScanning());
    scanner->start();  // already running: not built again
    EXPECT_EQ(scanner->creations, 1);

    KSmartPtr<ScriptedFrameworkScanner> framework = scanner->framework;
    framework->tellStarted();
    framework->tellServers(hosts({"10.0.0.1"}));
    // Within a second of the start: held back, then delivered by the timer.
    ASSERT_TRUE(pumpUntil([&] { return recorder->events.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"start", "servers[10.0.0.1]"}), recorder->events);
    // A burst right after a delivery: only its newest list, a second later.
    framework->tellServers(hosts({"10.0.0.2"}));
    framework->tellServers(hosts({"10.0.0.2", "10.0.0.3"}));
    ASSERT_TRUE(pumpUntil([&] { return recorder->events.size() == 3; }));
    pumpFor(0.3);
    EXPECT_EQ("servers[10.0.0.2,10.0.0.3]", recorder->events.back());
    EXPECT_EQ(3u, recorder->events.size());
    // The finish delivers what is pending first.
    framework->tellServers(hosts({"10.0.0.4"}));
    framework->tellFinished();
    ASSERT_TRUE(pumpUntil([&] { return recorder->events.size() == 5; }));
    EXPECT_EQ("servers[10.0.0.4]", recorder->events[3]);
    EXPECT_EQ("finish", recorder->events[4]);
    EXPECT_FALSE(scanner->isScanning());
}

TEST(VLNetScannerDeliveryTest, StopDropsWhatIsPendingAndRefreshWithoutFrameworkIsAnEmptyScan) {
    KSmartPtr<TestGroupScanner> scanner = kNew<TestGroupScanner>(true);
    KSmartPtr<GroupScannerRecorder> recorder = kNew<GroupScannerRecorder>();
    recorder->watch(scanner);
    scanner->start();
    scanner->framework->tellStarted();
    scanner->framework->tellServers(hosts({"10.0.0.1"}));
    ASSERT_TRUE(pumpUntil([&] { return recorder->events.size() == 1; }));
    scanner->stop();
    EXPECT_EQ(scanner->framework->stops, 1);
    pumpFor(1.5);
    EXPECT_EQ((std::vector<std::string>{"start"}), recorder->events);

    KSmartPtr<TestGroupScanner> bare = kNew<TestGroupScanner>(false);
    KSmartPtr<GroupScannerRecorder> bareRecorder = kNew<GroupScannerRecorder>();
    bareRecorder->watch(bare);
    EXPECT_FALSE(bare->isScanning());
    bare->refresh();
    EXPECT_EQ((std::vector<std::string>{"start", "servers[]", "finish"}), bareRecorder->events);

    // A refresh with a framework scanner restarts a fresh one.
    scanner->refresh();
    EXPECT_EQ(scanner->creations, 2);
    EXPECT_EQ(scanner->framework->restarts, 1);
    scanner->invalidate();
}

TEST(VLNetScannerDeliveryTest, AnObserverMayLetGoOfTheScannerWhileItIsTold) {
    // Each report with an observer that drops the last reference first and one that still runs
    // after it: the scanner lives until the report is done (the sanitizer build sees a use after
    // free otherwise).
    for (const char* report : {"start", "servers", "finish"}) {
        SCOPED_TRACE(report);
        KSmartPtr<TestGroupScanner> scanner = kNew<TestGroupScanner>(false);
        KSmartPtr<LastOwner> owner = kNew<LastOwner>();
        KSmartPtr<GroupScannerRecorder> recorder = kNew<GroupScannerRecorder>();
        owner->held = scanner;
        scanner->startObservers.add(owner.get(), &LastOwner::letGo);
        scanner->serversObservers.add(owner.get(), &LastOwner::letGoOfList);
        scanner->finishObservers.add(owner.get(), &LastOwner::letGo);
        recorder->watch(scanner);
        TestGroupScanner* raw = scanner.get();
        scanner = nullptr;
        if (std::string(report) == "start")
            raw->scannerStarted(nullptr);
        else if (std::string(report) == "servers")
            raw->scannerFoundServers(nullptr, hosts({"10.0.0.1"}));
        else
            raw->scannerFinished(nullptr);
        EXPECT_FALSE(owner->held);
        ASSERT_EQ(1u, recorder->events.size());
    }
}
