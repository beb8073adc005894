// The class factory at the end of the program, with real threads and the Qt main-thread bridge:
// kept objects expire on the main thread, and the shut-down (hasObjects until false, then
// releaseShared) cancels and joins the registered threads, cancels and releases the
// singletons, and lets nothing leak.
#include "../QtTestApplication.h"
#include "KeFoundationRegistry.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "core/MCancellable.h"
#include "system/QtEventFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- What happened, from any thread.

std::mutex gMutex;
std::vector<std::string> gEvents;
std::vector<std::string> gFactoryLog;

void note(const std::string& event) {
    std::lock_guard<std::mutex> lock(gMutex);
    gEvents.push_back(event);
}

std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gEvents;
}

std::vector<std::string> factoryLog() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gFactoryLog;
}

void captureLog(int32_t, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (module && std::string(module) == "ClassFactory")
        gFactoryLog.push_back(message);
}

class Recording {
public:
    Recording() : m_previous(setLogSink(captureLog)) { clear(); }
    ~Recording() {
        setLogSink(m_previous);
        clear();
    }
    static void clear() {
        std::lock_guard<std::mutex> lock(gMutex);
        gEvents.clear();
        gFactoryLog.clear();
    }

private:
    KLogSink m_previous;
};

bool waitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ---- Singletons: one that is cancellable, one that holds the only other reference to a third.

K_CLASS_STATICS(ShutdownService);
K_CLASS_STATICS(ShutdownHolder);
K_CLASS_STATICS(ShutdownHeld);
K_CLASS_STATICS(ShutdownKept);
K_CLASS_STATICS(ShutdownLatch);
K_CLASS_STATICS(ShutdownWorker);

class ShutdownService : public KInheritsImplements1<KObject, MCancellable, ShutdownService_statics::typeNameVal> {
public:
    ~ShutdownService() override { note("destroy ShutdownService"); }
    void cancel() override { note("cancel ShutdownService"); }
};

class ShutdownHeld : public KInherits<KObject, ShutdownHeld_statics::typeNameVal> {
public:
    ~ShutdownHeld() override { note("destroy ShutdownHeld"); }
};

class ShutdownHolder : public KInherits<KObject, ShutdownHolder_statics::typeNameVal> {
public:
    // Asks for another singleton while the factory creates this one.
    ShutdownHolder() : m_held(KClassFactory::shared()->sharedInstance(true, ShutdownHeld_statics::typeNameVal)) {}
    ~ShutdownHolder() override { note("destroy ShutdownHolder"); }

private:
    KSmartPtr<KObject> m_held;
};

class ShutdownKept : public KInherits<KObject, ShutdownKept_statics::typeNameVal> {
public:
    explicit ShutdownKept(const char* name) : m_name(name) {}
    ~ShutdownKept() override { note(std::string("destroy kept ") + m_name); }

private:
    const char* m_name;
};

// ---- Workers that block until their thread is cancelled.

// Opens when the thread's cancel calls it as a cancel handler.
class ShutdownLatch : public KInheritsImplements1<KObject, MCancellable, ShutdownLatch_statics::typeNameVal> {
public:
    void cancel() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

class ShutdownWorker : public KInherits<KObject, ShutdownWorker_statics::typeNameVal> {
public:
    // Runs the thread's own loop, kept where cancel stops it.
    void runLoopUntilCancelled() {
        KSmartPtr<KRunLoop> loop = KRunLoop::runLoop();
        KSmartPtr<KThread> thread = KThread::currentThread();
        thread->lock();
        thread->dictionary()->setObjectForKey(loop, KSTR(KThreadRunLoopKey));
        thread->unlock();
        blocking = true;
        // A cancel that came before the loop was stored found nothing to stop.
        if (!thread->isCancelled())
            loop->runUntilStopped();
        note("loop worker ends");
    }

    void waitForLatch() {
        blocking = true;
        latch->wait();
        note("latch worker ends");
    }

    KSmartPtr<ShutdownLatch> latch;
    std::atomic<bool> blocking{false};
};

void registerOnce(KClassFactory* factory, const char* name, KClassCreator creator) {
    if (factory->indexOfName(true, name) == KNotFound)
        factory->registerCreator(name, creator);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(KClassFactoryShutdown, KeptObjectExpiresThroughTheMainThreadBridge) {
    testApplication();
    QtBridgeScope bridge;
    Recording recording;
    KSmartPtr<KClassFactory> factory = kNew<KClassFactory>();
    KSmartPtr<KObject> kept = kNew<ShutdownKept>("briefly");
    factory->keepObjectAlive(kept, 0.1);
    kept = nullptr;
    QCoreApplication::processEvents();
    EXPECT_TRUE(events().empty());
    // Only the posted expiry lets it go: nothing here asks hasObjects.
    EXPECT_TRUE(pumpEventsUntil([] { return !events().empty(); }));
    EXPECT_EQ(events(), std::vector<std::string>{"destroy kept briefly"});
    EXPECT_FALSE(factory->hasObjects());
}

// The process-wide factory goes and a fresh one with the library's registrations takes its place,
// as the other test of the shared factory leaves it.
TEST(KClassFactoryShutdown, FullShutDownCancelsJoinsAndReleasesEverything) {
    testApplication();
    QtBridgeScope bridge;
    // Its own filter, so that the delayed calls still pending at the end can be dropped the way
    // the program's exit drops them with its application object.
    QtEventFilter* filter = new QtEventFilter();
    testApplication()->installEventFilter(filter);
    Recording recording;

    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    registerOnce(factory, ShutdownService_statics::typeNameVal, kCreateObject<ShutdownService>);
    registerOnce(factory, ShutdownHolder_statics::typeNameVal, kCreateObject<ShutdownHolder>);
    registerOnce(factory, ShutdownHeld_statics::typeNameVal, kCreateObject<ShutdownHeld>);
    ASSERT_NE(factory->sharedInstance(true, ShutdownService_statics::typeNameVal), nullptr);
    ASSERT_NE(factory->sharedInstance(true, ShutdownHolder_statics::typeNameVal), nullptr);

    KSmartPtr<ShutdownWorker> loopWorker = kNew<ShutdownWorker>();
    KSmartPtr<ShutdownWorker> latchWorker = kNew<ShutdownWorker>();
    latchWorker->latch = kNew<ShutdownLatch>();
    KSmartPtr<KThread> loopThread = KThread::threadWithSelector(
        kBind(loopWorker, &ShutdownWorker::runLoopUntilCancelled), "ShutdownLoopWorker", true);
    KSmartPtr<KThread> latchThread =
        KThread::threadWithSelector(kBind(latchWorker, &ShutdownWorker::waitForLatch), "ShutdownLatchWorker", true);
    latchThread->addCancelHandler(latchWorker->latch);
    loopThread->start();
    latchThread->start();
    ASSERT_TRUE(waitFor([&] { return loopWorker->blocking && latchWorker->blocking; }));
    // While they run, each registered thread holds its closure's target.
    EXPECT_EQ(loopWorker->retainCount(), 2);
    EXPECT_EQ(latchWorker->retainCount(), 2);

    factory->keepObjectAlive(kNew<ShutdownKept>("briefly"), 0.3);
    factory->keepObjectAlive(kNew<ShutdownKept>("for a minute"), 60);
    factory = nullptr;

    // The program's exit: the event loop runs on while the factory still holds objects.
    int rounds = 0;
    while (KClassFactory::shared()->hasObjects() && rounds < 500) {
        rounds++;
        pumpEventsFor(20);
    }
    EXPECT_GT(rounds, 0);  // the brief hold was waited for
    EXPECT_EQ(events(), (std::vector<std::string>{"destroy kept for a minute", "destroy kept briefly"}));
    Recording::clear();

    KClassFactory::releaseShared();

    std::vector<std::string> seen = events();
    ASSERT_EQ(seen.size(), 6u);
    // Every thread is waited for before any singleton is cancelled.
    std::vector<std::string> threadsEnded(seen.begin(), seen.begin() + 2);
    std::sort(threadsEnded.begin(), threadsEnded.end());
    EXPECT_EQ(threadsEnded, (std::vector<std::string>{"latch worker ends", "loop worker ends"}));
    // The holder goes in the first pass, the singleton it held in the next.
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.end()),
              (std::vector<std::string>{"cancel ShutdownService", "destroy ShutdownService", "destroy ShutdownHolder",
                                        "destroy ShutdownHeld"}));
    // A thread whose body ended after its cancel has left the list before the wait reaches it.
    std::vector<std::string> log = factoryLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "cleaned");
    log.pop_back();
    // What remains are waits, in the order the threads were registered.
    const std::vector<std::string> waits{"Waiting for thread ShutdownLoopWorker",
                                         "Waiting for thread ShutdownLatchWorker"};
    auto next = waits.begin();
    for (const std::string& line : log) {
        next = std::find(next, waits.end(), line);
        ASSERT_NE(next, waits.end()) << testing::PrintToString(log);
        ++next;
    }
    EXPECT_TRUE(loopThread->isFinished());
    EXPECT_TRUE(latchThread->isFinished());
    EXPECT_EQ(loopWorker->retainCount(), 1);
    EXPECT_EQ(latchWorker->retainCount(), 1);

    // The expiry still pending for the minute-long hold is the factory's last reference.
    Recording::clear();
    delete filter;
    EXPECT_EQ(factoryLog(), std::vector<std::string>{"class factory terminated"});

    KClassFactory::shared();
    registerKeFoundationClasses();
}
