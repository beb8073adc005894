/*
 * Tests a class factory that makes objects by name, keeps singletons, holds objects alive for a
 * time and terminates in order. Small test classes report their construction, destruction,
 * cancelling and joining to a global event list, while a log sink collects what the factory says,
 * so a test can compare whole sequences. A fixture gives each of its tests a new factory whose
 * clock and delayed queue are under test control: a test moves the time, then performs what is
 * queued by hand. The classes reach the factory under test through a global pointer, which must be
 * set before any of them asks for a singleton. The last test works on the process-wide factory
 * instead.
 */
#include "core/KClassFactory.h"
#include "KeFoundationRegistry.h"
#include "core/KClassFactoryLib.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "core/MCancellable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- What the factory says and does, recorded.

struct LogLine {
    int32_t level;
    std::string module;
    std::string message;
};
// These lists live at namespace scope because the log sink is a plain function and the recorded
// classes are built without arguments, so neither can be handed a place to write to.
std::vector<LogLine> gLog;
std::vector<std::string> gEvents;

// A null module is stored as empty text, because a std::string cannot be built from a null
// pointer. The message has no such fallback and must not be null.
void captureLog(int32_t level, const char* module, const void*, const char* message) {
    gLog.push_back(LogLine{level, module ? module : "", message});
}

// Scoped capture: the previous sink is remembered on construction and put back on destruction, so
// captures must end in the reverse order of their start.
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(captureLog)) {
        gLog.clear();
        gEvents.clear();
    }
    ~LogCapture() {
        setLogSink(m_previous);
        gLog.clear();
        gEvents.clear();
    }
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const LogLine& line : gLog)
            texts.push_back(line.message);
        return texts;
    }

private:
    KLogSink m_previous;
};

// The main thread's delayed queue, following the queueing convention.
struct Delayed {
    // The smart pointer covers the selector itself. The selector's target is held separately, by
    // the retainTarget call made on queueing.
    KSmartPtr<KSelector> selector;
    double delay;
};
std::vector<Delayed> gDelayed;

// Each entry owns one retain on its target, which performQueued or the DelayedQueue destructor
// must give back exactly once. Until then the target, such as a factory waiting to expire a hold,
// stays alive.
void queueDelayed(KSelector* selector, double seconds) {
    selector->retainTarget();
    gDelayed.push_back(Delayed{selector, seconds});
}
// Immediate calls share the list and are marked with a delay of -1, which sets them apart from a
// delayed call of 0 seconds.
void queueImmediate(KSelector* selector, bool) { queueDelayed(selector, -1); }

class DelayedQueue {
public:
    DelayedQueue() : m_perform(mainThreadPerformHook()), m_delayed(mainThreadDelayedHook()) {
        setMainThreadHooks(queueImmediate, queueDelayed);
    }
    // Calls still waiting are dropped without being performed, but their targets are released so
    // that no retain outlives the test. This can destroy a target, so it happens before the old
    // hooks return.
    ~DelayedQueue() {
        for (Delayed& delayed : gDelayed)
            delayed.selector->releaseTarget();
        gDelayed.clear();
        setMainThreadHooks(m_perform, m_delayed);
    }
    // Performs what is queued now; what those calls queue waits for the next round.
    void performQueued() {
        std::vector<Delayed> due;
        // Swapping empties gDelayed before anything runs. A selector that posts itself again then
        // appends to the global list and not to the vector being walked, which would invalidate
        // the loop's iterators.
        due.swap(gDelayed);
        for (Delayed& delayed : due) {
            delayed.selector->perform();
            // The release comes after the call because it may drop the last reference to the
            // target.
            delayed.selector->releaseTarget();
        }
    }

private:
    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
};

// Time in seconds as the factory sees it. With fakeClock it stands still until a test assigns it.
double gNow = 0;
double fakeClock() { return gNow; }
// Every reading is one second later than the one before, so code that waits by polling the clock
// sees time pass without the test stepping in.
double advancingClock() { return gNow += 1; }

// ---- Classes to register.

K_CLASS_STATICS(MFactoryService);
K_CLASS_STATICS(FactoryImplA);
K_CLASS_STATICS(FactoryImplB);
K_CLASS_STATICS(FactoryImplC);
K_CLASS_STATICS(FactoryImplD);
K_CLASS_STATICS(FactoryPlain);
K_CLASS_STATICS(FactoryCancellable);
K_CLASS_STATICS(FactoryHolder);
K_CLASS_STATICS(FactoryHeld);
K_CLASS_STATICS(FactorySlow);
K_CLASS_STATICS(FactorySelfAsking);
K_CLASS_STATICS(FactoryThread);
K_CLASS_STATICS(FactoryModule);
K_CLASS_STATICS(FactoryModuleThing);

// Does not own the factory. Creators take no arguments, so the test classes have no other way to
// reach the factory that is making them.
KClassFactory* gFactory = nullptr;

// The name is a template argument, so each name gives a distinct type with its own type name, and
// the events carry the same text that className is compared with.
template <const char* Name>
class Recorded : public KInherits<KObject, Name> {
public:
    Recorded() { gEvents.push_back(std::string("create ") + Name); }
    ~Recorded() override { gEvents.push_back(std::string("destroy ") + Name); }
};
using FactoryImplA = Recorded<FactoryImplA_statics::typeNameVal>;
using FactoryImplB = Recorded<FactoryImplB_statics::typeNameVal>;
using FactoryImplC = Recorded<FactoryImplC_statics::typeNameVal>;
using FactoryImplD = Recorded<FactoryImplD_statics::typeNameVal>;
using FactoryPlain = Recorded<FactoryPlain_statics::typeNameVal>;
using FactoryHeld = Recorded<FactoryHeld_statics::typeNameVal>;
using FactoryModuleThing = Recorded<FactoryModuleThing_statics::typeNameVal>;

// Stands for a creator that fails.
KObject* createNothing() { return nullptr; }

class FactoryCancellable : public KInheritsImplements1<KObject, MCancellable, FactoryCancellable_statics::typeNameVal> {
public:
    ~FactoryCancellable() override { gEvents.push_back("destroy FactoryCancellable"); }
    void cancel() override { gEvents.push_back("cancel FactoryCancellable"); }
};

// Holds the only other reference to another singleton.
class FactoryHolder : public KInherits<KObject, FactoryHolder_statics::typeNameVal> {
public:
    // When the flag is set, the held singleton is requested and finished inside this constructor,
    // so the factory caches it before the holder. Otherwise the test fills in the member later and
    // the order is reversed.
    FactoryHolder() {
        if (askInConstructor)
            held = gFactory->sharedInstance(true, FactoryHeld_statics::typeNameVal);
    }
    ~FactoryHolder() override { gEvents.push_back("destroy FactoryHolder"); }
    // A static flag takes the place of a constructor argument, since the factory's creators pass
    // none.
    static bool askInConstructor;
    KSmartPtr<KObject> held;
};
bool FactoryHolder::askInConstructor = false;

// Atomic because the constructor would run on several threads at once if the factory did not keep
// creation to one of them, which is the very case the count must show.
std::atomic<int> gSlowCreations{0};
class FactorySlow : public KInherits<KObject, FactorySlow_statics::typeNameVal> {
public:
    FactorySlow() {
        gSlowCreations++;
        // The pause keeps the first creation going long enough for the other threads to ask while
        // it is still under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

class FactorySelfAsking : public KInherits<KObject, FactorySelfAsking_statics::typeNameVal> {
public:
    // Runs while the outer sharedInstance call is still creating this object, so there is no
    // finished singleton to hand back yet.
    FactorySelfAsking() { inner = gFactory->sharedInstance(true, FactorySelfAsking_statics::typeNameVal); }
    KSmartPtr<KObject> inner;
};

// A thread as the factory sees it. A real thread's body unregisters itself when it ends.
class FactoryThread : public KInherits<KThread, FactoryThread_statics::typeNameVal> {
public:
    // The name is kept as a pointer, not copied, so it must outlive the object; the tests pass
    // literals. With ran false, join leaves the thread registered and the factory has to drop it
    // by itself.
    FactoryThread(const char* name, bool ran) : m_name(name), m_ran(ran) {}
    const char* name() override { return m_name; }
    // Unregistering from inside join changes the factory's thread list while termination is
    // working through it.
    void join() override {
        gEvents.push_back(std::string("join ") + m_name);
        if (m_ran)
            gFactory->unregisterThread(this);
    }
    void cancel() override {
        gEvents.push_back(std::string("cancel ") + m_name);
        // Registers another thread in the middle of the cancelling, which the factory must notice
        // and handle in the same termination.
        if (lateThread)
            gFactory->registerThread(lateThread);
    }
    KSmartPtr<KThread> lateThread;

private:
    const char* m_name;
    bool m_ran;
};

// A module that knows two names by text: one it can make, one it cannot.
class FactoryModule : public KInherits<KClassFactoryLib, FactoryModule_statics::typeNameVal> {
public:
    // Index 1, the name ModuleBroken, gets null here although indexOfName knows it. That separates
    // a known name that cannot be made from an unknown one.
    KSmartPtr<KObject> createInstanceAtIndex(int32_t index, int32_t implementation) override {
        if (index == 0 && implementation == 0)
            return kNew<FactoryModuleThing>();
        return nullptr;
    }
    // Compares text whatever the first argument says, so the name must not be null. The result -1
    // means the name is unknown.
    int32_t indexOfName(bool, const char* name) override {
        if (std::strcmp(name, "ModuleThing") == 0)
            return 0;
        if (std::strcmp(name, "ModuleBroken") == 0)
            return 1;
        return -1;
    }
    KSmartPtr<KObject> createInstance(bool byPointer, const char* name, int32_t implementation) override {
        int32_t index = indexOfName(byPointer, name);
        return index < 0 ? nullptr : createInstanceAtIndex(index, implementation);
    }
    // Gives 1 for index 0 only; the broken name at index 1 and unknown names at -1 both count as
    // 0.
    int32_t implementationCount(bool byPointer, const char* name) override {
        return indexOfName(byPointer, name) == 0 ? 1 : 0;
    }
};

// A private factory per test, so that tests neither see nor disturb the shared one.
class KClassFactoryTest : public ::testing::Test {
protected:
    // The time is set again for each test because gNow is global and an earlier test may have
    // moved it. All expiry times in the tests are therefore counted from 1000.
    KClassFactoryTest() : factory(kNew<KClassFactory>()) {
        gFactory = factory;
        gNow = 1000;
        factory->setClock(fakeClock);
    }
    ~KClassFactoryTest() override {
        // This may not be the last reference: an expiry still in the queue retains the factory,
        // which then lives until the queue member is destroyed.
        factory = nullptr;
        gFactory = nullptr;
    }
    // Gives readable text for a null object, so that a creation that failed shows up as a mismatch
    // and no null pointer is compared with a std::string.
    const char* className(const KSmartPtr<KObject>& object) { return object ? object->className() : "(null)"; }

    // The order of these members matters. They are built from the top, so the sink and the hooks
    // are in place before the factory exists, and destroyed from the bottom, so they are still in
    // place when it goes.
    LogCapture log;
    DelayedQueue queue;
    KSmartPtr<KClassFactory> factory;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST_F(KClassFactoryTest, ChainsOrderImplementationsByPriorityThenRegistration) {
    struct Registration {
        const char* name;
        KClassCreator creator;
        int32_t priority;
    };
    const Registration A{FactoryImplA_statics::typeNameVal, kCreateObject<FactoryImplA>, 1};
    const Registration B{FactoryImplB_statics::typeNameVal, kCreateObject<FactoryImplB>, 1};
    const Registration C{FactoryImplC_statics::typeNameVal, kCreateObject<FactoryImplC>, 1};
    const Registration D0{FactoryImplD_statics::typeNameVal, kCreateObject<FactoryImplD>, 0};
    struct Row {
        const char* name;
        std::vector<Registration> registrations;
        std::vector<std::string> chain;
    };
    // A new entry goes behind those with a lower or equal number and in front of the first higher
    // one. In the third row A at 0 and B at 2 are there when C arrives at 1; C passes A, stops
    // before B, and the chain reads A, C, B.
    const Row rows[] = {
        {"three at 1 then one at 0", {A, B, C, D0}, {"FactoryImplD", "FactoryImplA", "FactoryImplB", "FactoryImplC"}},
        {"equal priorities keep their order", {B, A}, {"FactoryImplB", "FactoryImplA"}},
        {"a higher number goes behind the lower or equal ones",
         {{A.name, A.creator, 0}, {B.name, B.creator, 2}, {C.name, C.creator, 1}},
         {"FactoryImplA", "FactoryImplC", "FactoryImplB"}},
        {"each new lowest becomes the default",
         {{A.name, A.creator, 1}, {B.name, B.creator, 0}, {C.name, C.creator, -1}},
         {"FactoryImplC", "FactoryImplB", "FactoryImplA"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KClassFactory> f = kNew<KClassFactory>();
        for (const Registration& r : row.registrations)
            f->registerCreatorForInterface(r.name, MFactoryService_statics::typeNameVal, r.creator, r.priority);

        const char* service = MFactoryService_statics::typeNameVal;
        ASSERT_EQ(f->implementationCount(true, service), static_cast<int32_t>(row.chain.size()));
        for (size_t i = 0; i < row.chain.size(); i++)
            EXPECT_EQ(className(f->createInstance(true, service, static_cast<int32_t>(i))), row.chain[i]) << i;
        // The chain's size is the first position past its end, which must give null.
        EXPECT_EQ(f->createInstance(true, service, static_cast<int32_t>(row.chain.size())), nullptr);
        // Every implementation can also be made by its own name.
        for (const Registration& r : row.registrations) {
            EXPECT_EQ(f->implementationCount(true, r.name), 1);
            EXPECT_STREQ(className(f->createInstance(true, r.name, 0)), r.name);
        }
    }
}

TEST_F(KClassFactoryTest, SecondRegistrationOfANameIsRefusedAndLogged) {
    factory->registerCreator(FactoryImplA_statics::typeNameVal, kCreateObject<FactoryImplA>);
    // The same name comes with a different creator, so the class of the object made below shows
    // which registration won: FactoryImplA means the first one stayed.
    factory->registerCreator(FactoryImplA_statics::typeNameVal, kCreateObject<FactoryImplB>);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].level, 2);
    EXPECT_EQ(gLog[0].module, "ClassFactory");
    EXPECT_EQ(gLog[0].message, "Module FactoryImplA ALREADY REGISTERED!");
    EXPECT_STREQ(className(factory->createInstance(true, FactoryImplA_statics::typeNameVal, 0)), "FactoryImplA");
    EXPECT_EQ(factory->implementationCount(true, FactoryImplA_statics::typeNameVal), 1);

    // The implementation's own entry is refused, but the interface still gets it.
    factory->registerCreatorForInterface(FactoryImplA_statics::typeNameVal, MFactoryService_statics::typeNameVal,
                                         kCreateObject<FactoryImplA>, 1);
    // One more line than before: the refused own entry is logged, while joining the interface adds
    // no message.
    EXPECT_EQ(gLog.size(), 2u);
    EXPECT_STREQ(className(factory->createInstance(true, MFactoryService_statics::typeNameVal, 0)), "FactoryImplA");
}

// A table row is skipped only when an earlier call made that very row; one implementation may
// serve two interfaces, and registering a table twice changes nothing.
TEST_F(KClassFactoryTest, TableRowsJoinEachInterfaceOnce) {
    const char* service = MFactoryService_statics::typeNameVal;
    // Any registered name can serve as an interface; here the name of a concrete class does,
    // without a creator of its own.
    const char* other = FactoryPlain_statics::typeNameVal;
    for (int pass = 0; pass < 2; pass++) {
        factory->registerTable({
            {FactoryImplA_statics::typeNameVal, service, kCreateObject<FactoryImplA>, 1},
            {FactoryImplA_statics::typeNameVal, other, kCreateObject<FactoryImplA>, 1},
            {FactoryImplB_statics::typeNameVal, nullptr, kCreateObject<FactoryImplB>, 1},
        });
    }
    // Were the second pass not skipped, both chains would count 2. Were rows told apart by
    // implementation alone, the second interface would count 0.
    EXPECT_EQ(factory->implementationCount(true, service), 1);
    EXPECT_EQ(factory->implementationCount(true, other), 1);
    EXPECT_STREQ(className(factory->createInstance(true, service, 0)), "FactoryImplA");
    EXPECT_STREQ(className(factory->createInstance(true, other, 0)), "FactoryImplA");
    EXPECT_EQ(factory->implementationCount(true, FactoryImplA_statics::typeNameVal), 1);
    EXPECT_STREQ(className(factory->createInstance(true, FactoryImplB_statics::typeNameVal, 0)), "FactoryImplB");
}

TEST_F(KClassFactoryTest, UnknownNamesAndPositionsGiveNothing) {
    factory->registerCreator(FactoryImplA_statics::typeNameVal, kCreateObject<FactoryImplA>);
    factory->registerCreator(FactoryImplB_statics::typeNameVal, createNothing);
    const char* unknown = FactoryImplC_statics::typeNameVal;
    EXPECT_EQ(factory->createInstance(true, unknown, 0), nullptr);
    EXPECT_EQ(factory->sharedInstance(true, unknown), nullptr);
    EXPECT_EQ(factory->implementationCount(true, unknown), 0);
    EXPECT_EQ(factory->indexOfName(true, unknown), KNotFound);
    // Two names are registered at indexes 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(factory->createInstanceAtIndex(2, 0), nullptr);
    EXPECT_EQ(factory->createInstance(true, FactoryImplA_statics::typeNameVal, 1), nullptr);
    EXPECT_EQ(factory->createInstance(false, nullptr, 0), nullptr);
    // A creator that fails gives null and leaves no singleton behind.
    EXPECT_EQ(factory->createInstance(true, FactoryImplB_statics::typeNameVal, 0), nullptr);
    EXPECT_EQ(factory->sharedInstance(true, FactoryImplB_statics::typeNameVal), nullptr);
}

TEST_F(KClassFactoryTest, IndexOfNameByTextOrByPointer) {
    factory->registerCreator(FactoryImplA_statics::typeNameVal, kCreateObject<FactoryImplA>);
    factory->registerCreator(FactoryImplB_statics::typeNameVal, kCreateObject<FactoryImplB>);
    // A named array has an address of its own, whereas a second literal with equal text might
    // share storage with the first. The check below compares addresses, not characters, and
    // confirms that the two differ.
    static const char sameText[] = "FactoryImplB";
    ASSERT_NE(static_cast<const char*>(sameText), FactoryImplB_statics::typeNameVal);
    struct Row {
        const char* name;
        bool byPointer;
        const char* lookedUp;
        uint64_t index;
    };
    const Row rows[] = {
        {"own pointer, by pointer", true, FactoryImplB_statics::typeNameVal, 1},
        {"own pointer, by text", false, FactoryImplB_statics::typeNameVal, 1},
        {"equal text elsewhere, by text", false, sameText, 1},
        {"equal text elsewhere, by pointer", true, sameText, KNotFound},
        {"other text", false, "FactoryImplZ", KNotFound},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(factory->indexOfName(row.byPointer, row.lookedUp), row.index) << row.name;
        // Lookup and creation must agree: an object comes back exactly when an index was found.
        EXPECT_EQ(factory->createInstance(row.byPointer, row.lookedUp, 0) != nullptr, row.index != KNotFound)
            << row.name;
    }
}

TEST_F(KClassFactoryTest, SharedInstanceIsOneObjectUntilTermination) {
    factory->registerCreatorForInterface(FactoryPlain_statics::typeNameVal, MFactoryService_statics::typeNameVal,
                                         kCreateObject<FactoryPlain>, 1);
    KSmartPtr<KObject> first = factory->sharedInstance(true, MFactoryService_statics::typeNameVal);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory->sharedInstance(true, MFactoryService_statics::typeNameVal), first);
    // Finding the singleton by text leads to the same object as finding it by pointer.
    EXPECT_EQ(factory->sharedInstance(false, "MFactoryService"), first);
    // The implementation's own name is a different singleton.
    KSmartPtr<KObject> own = factory->sharedInstance(true, FactoryPlain_statics::typeNameVal);
    EXPECT_NE(own, first);
    // The test gives up its own references first, so that the factory holds the last ones when it
    // terminates.
    first = nullptr;
    own = nullptr;

    factory->terminate();
    EXPECT_EQ(factory->sharedInstance(true, MFactoryService_statics::typeNameVal), nullptr);
    EXPECT_EQ(factory->sharedInstance(true, FactoryPlain_statics::typeNameVal), nullptr);
    EXPECT_NE(factory->createInstance(true, MFactoryService_statics::typeNameVal, 0), nullptr);
    // The three are the interface's singleton, the singleton under the class's own name, and the
    // instance made after termination. The refused sharedInstance calls created nothing.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "create FactoryPlain"), 3);
}

TEST_F(KClassFactoryTest, ThreadsAskingAtOnceGetOneSingleton) {
    factory->registerCreator(FactorySlow_statics::typeNameVal, kCreateObject<FactorySlow>);
    gSlowCreations = 0;
    KObject* seen[8] = {};
    std::vector<std::thread> threads;
    // Each thread writes to its own slot, so the array needs no lock, and the slots are read only
    // after all joins. The raw pointers stay valid because the factory keeps the singleton.
    for (KObject*& slot : seen)
        threads.emplace_back(
            [this, &slot] { slot = factory->sharedInstance(true, FactorySlow_statics::typeNameVal).get(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(gSlowCreations.load(), 1);
    for (KObject* object : seen)
        EXPECT_EQ(object, seen[0]);
    EXPECT_NE(seen[0], nullptr);
}

TEST_F(KClassFactoryTest, SingletonAskingForItselfWhileCreatedGetsNull) {
    factory->registerCreator(FactorySelfAsking_statics::typeNameVal, kCreateObject<FactorySelfAsking>);
    KSmartPtr<KObject> singleton = factory->sharedInstance(true, FactorySelfAsking_statics::typeNameVal);
    ASSERT_NE(singleton, nullptr);
    // The inner request got null, yet the outer one succeeds and its object is cached, as the next
    // check shows. The single log line at level 1 comes from the refused inner request.
    EXPECT_EQ(static_cast<FactorySelfAsking*>(singleton.get())->inner, nullptr);
    EXPECT_EQ(factory->sharedInstance(true, FactorySelfAsking_statics::typeNameVal), singleton);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].level, 1);
}

TEST_F(KClassFactoryTest, KeptObjectIsReleasedOnlyOnceItsTimeIsStrictlyPast) {
    KSmartPtr<KObject> object = kNew<KObject>();
    factory->keepObjectAlive(object, 2);
    // One reference is the test's and one the factory's.
    EXPECT_EQ(object->retainCount(), 2);
    ASSERT_EQ(gDelayed.size(), 1u);
    EXPECT_EQ(gDelayed[0].delay, 2);
    EXPECT_STREQ(gDelayed[0].selector->className(), "KSelectorWithTarget");

    struct Step {
        double now;
        bool held;
        double nextDelay;  // -1: nothing posted again
    };
    // The hold expires at 1000 + 2 = 1002. At 1001.5 half a second is left, so the check is posted
    // again with 0.5; at 1002 it is posted with 0; at 1002.25 the time is past and the object is
    // released.
    const Step steps[] = {
        {1001.5, true, 0.5},   // early: looks again when the time has come
        {1002.0, true, 0},     // exactly the expiry time is not past it
        {1002.25, false, -1},  // released, nothing left to look at
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        gNow = step.now;
        // One round per step: a check that posts itself again waits for the next step, where its
        // new delay can be read first.
        queue.performQueued();
        EXPECT_EQ(object->retainCount(), step.held ? 2 : 1);
        if (step.nextDelay < 0) {
            EXPECT_TRUE(gDelayed.empty());
        } else {
            ASSERT_EQ(gDelayed.size(), 1u);
            EXPECT_DOUBLE_EQ(gDelayed[0].delay, step.nextDelay);
        }
    }
    EXPECT_FALSE(factory->hasObjects());
}

TEST_F(KClassFactoryTest, HasObjectsLetsGoOfExpiredAndLongHolds) {
    struct Row {
        const char* name;
        double delay;
        double later;
        bool held;
    };
    // The limit of 5 seconds ahead is inclusive. For a hold of 3 seconds asked about 3.5 later,
    // the expiry of 1003 lies before 1003.5, so it is gone; a delay of -1 expires at 999, already
    // past at 1000.
    const Row rows[] = {
        {"60 s ahead is not waited for", 60, 0, false},
        {"5.5 s ahead is not waited for", 5.5, 0, false},
        {"5 s ahead is waited for", 5, 0, true},
        {"3 s ahead is waited for", 3, 0, true},
        {"past its time", 3, 3.5, false},
        {"negative delay", -1, 0, false},
        {"no delay, a moment later", 0, 0.01, false},
        {"a delay that is not a number counts as none", std::nan(""), 0.01, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KObject> object = kNew<KObject>();
        gNow = 1000;
        factory->keepObjectAlive(object, row.delay);
        gNow = 1000 + row.later;
        // The question itself does the releasing: no queued call is performed in this test, yet
        // the retain count falls to 1 for the rows that are not held.
        EXPECT_EQ(factory->hasObjects(), row.held);
        EXPECT_EQ(object->retainCount(), row.held ? 2 : 1);
        // For rows already let go this must change nothing; for the others it ends the hold.
        // Either way only the test's reference is left for the next row.
        factory->removeKeptObject(object);
        EXPECT_EQ(object->retainCount(), 1);
    }
}

TEST_F(KClassFactoryTest, RemoveKeptObjectEndsOnlyThatHold) {
    KSmartPtr<KObject> first = kNew<KObject>();
    KSmartPtr<KObject> second = kNew<KObject>();
    KSmartPtr<KObject> never = kNew<KObject>();
    factory->keepObjectAlive(first, 3);
    factory->keepObjectAlive(second, 3);
    // Removing an object that was never kept must leave the other holds alone.
    factory->removeKeptObject(never);
    factory->removeKeptObject(first);
    EXPECT_EQ(first->retainCount(), 1);
    EXPECT_EQ(second->retainCount(), 2);
    EXPECT_TRUE(factory->hasObjects());
}

TEST_F(KClassFactoryTest, PendingExpiryKeepsTheFactoryAlive) {
    KSmartPtr<KObject> object = kNew<KObject>();
    factory->keepObjectAlive(object, 1);
    // The raw pointer may be used after the smart pointer is cleared only because the queued
    // expiry still retains the factory.
    KClassFactory* raw = factory;
    factory = nullptr;
    gFactory = nullptr;
    EXPECT_EQ(raw->retainCount(), 1);  // the queued expiry's retainTarget
    // Moves to 1002, past the expiry at 1001, so that one round is enough to end the hold and
    // nothing is posted again.
    gNow += 2;
    queue.performQueued();  // releases the object, then the factory
    EXPECT_EQ(object->retainCount(), 1);
}

TEST_F(KClassFactoryTest, TerminationWaitsForKeptObjectsWithinFiveSeconds) {
    KSmartPtr<KObject> soon = kNew<KObject>();
    KSmartPtr<KObject> late = kNew<KObject>();
    factory->keepObjectAlive(soon, 2);
    factory->keepObjectAlive(late, 60);
    // With a clock that stands still the 2 second hold would never become past. Here readings
    // start at 1001, and 1003 is the first one beyond its expiry at 1002. The 60 second hold lies
    // outside the waiting limit and is dropped without reaching 1060.
    factory->setClock(advancingClock);
    factory->terminate();
    EXPECT_EQ(soon->retainCount(), 1);
    EXPECT_EQ(late->retainCount(), 1);
    EXPECT_FALSE(factory->hasObjects());
}

TEST_F(KClassFactoryTest, TerminationReleasesSingletonsInPasses) {
    struct Row {
        const char* name;
        bool heldCreatedFirst;
        std::vector<std::string> destroyed;
    };
    // Singletons are visited in the order they were cached, and one still referenced elsewhere is
    // left for another pass. With the held one first, it is skipped, the holder and the
    // cancellable go, and a second pass takes it. With the holder first, its destruction frees the
    // held one just before that is visited.
    const Row rows[] = {
        {"the held one is cached before its holder: a later pass",
         true,
         {"destroy FactoryHolder", "destroy FactoryCancellable", "destroy FactoryHeld"}},
        {"the held one is cached after its holder: the same pass",
         false,
         {"destroy FactoryHolder", "destroy FactoryHeld", "destroy FactoryCancellable"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gEvents.clear();
        gLog.clear();
        KSmartPtr<KClassFactory> f = kNew<KClassFactory>();
        // The holder's constructor asks gFactory, so it must point to this row's factory and not
        // the fixture's.
        gFactory = f;
        f->registerCreator(FactoryHolder_statics::typeNameVal, kCreateObject<FactoryHolder>);
        f->registerCreator(FactoryHeld_statics::typeNameVal, kCreateObject<FactoryHeld>);
        f->registerCreator(FactoryCancellable_statics::typeNameVal, kCreateObject<FactoryCancellable>);

        FactoryHolder::askInConstructor = row.heldCreatedFirst;
        KSmartPtr<KObject> holder = f->sharedInstance(true, FactoryHolder_statics::typeNameVal);
        // Cleared at once so that the setting reaches no later construction.
        FactoryHolder::askInConstructor = false;
        if (!row.heldCreatedFirst)
            static_cast<FactoryHolder*>(holder.get())->held = f->sharedInstance(true, FactoryHeld_statics::typeNameVal);
        // Without this the test's own reference would keep the holder alive and termination would
        // report it as still retained.
        holder = nullptr;
        f->sharedInstance(true, FactoryCancellable_statics::typeNameVal);
        gEvents.clear();

        f->terminate();
        // Cancelling comes before any singleton is destroyed, in both rows.
        std::vector<std::string> expected{"cancel FactoryCancellable"};
        expected.insert(expected.end(), row.destroyed.begin(), row.destroyed.end());
        EXPECT_EQ(gEvents, expected);
        // A lone closing message means that no singleton was reported as still retained.
        EXPECT_EQ(LogCapture::messages(), std::vector<std::string>{"cleaned"});
        f = nullptr;
        // The row's factory is gone, so the pointer returns to the fixture's.
        gFactory = factory;
    }
}

TEST_F(KClassFactoryTest, TerminationReportsSingletonsStillHeldElsewhere) {
    factory->registerCreator(FactoryPlain_statics::typeNameVal, kCreateObject<FactoryPlain>);
    factory->registerCreator(FactoryCancellable_statics::typeNameVal, kCreateObject<FactoryCancellable>);
    KSmartPtr<KObject> plain = factory->sharedInstance(true, FactoryPlain_statics::typeNameVal);
    KSmartPtr<KObject> cancellable = factory->sharedInstance(true, FactoryCancellable_statics::typeNameVal);
    KSmartPtr<KObject> secondHold = cancellable;
    gEvents.clear();

    factory->terminate();
    // The counts leave out the factory's own reference: 1 is the variable plain, 2 are cancellable
    // and secondHold.
    EXPECT_EQ(LogCapture::messages(),
              (std::vector<std::string>{"singleton FactoryPlain is still retained with 1 count",
                                        "singleton FactoryCancellable is still retained with 2 count", "cleaned"}));
    // A cancel with no destroy event: cancelling does not depend on whether the object can be
    // released.
    EXPECT_EQ(gEvents, std::vector<std::string>{"cancel FactoryCancellable"});
    // The factory let go of its own references only.
    EXPECT_EQ(plain->retainCount(), 1);
    EXPECT_EQ(cancellable->retainCount(), 2);
}

TEST_F(KClassFactoryTest, TerminationCancelsThenJoinsEveryRegisteredThread) {
    KSmartPtr<FactoryThread> worker = kNew<FactoryThread>("worker", true);
    KSmartPtr<FactoryThread> neverRan = kNew<FactoryThread>("neverRan", false);
    KSmartPtr<FactoryThread> late = kNew<FactoryThread>("late", true);
    worker->lateThread = late;  // registers while termination runs
    factory->registerThread(worker);
    factory->registerThread(neverRan);
    factory->registerThread(kNew<FactoryThread>("gone", true));
    // Taking neverRan out and adding it again moves it behind gone, so the order becomes worker,
    // gone, neverRan. The late thread is added while worker is being cancelled and ends up last.
    factory->unregisterThread(neverRan);
    factory->registerThread(neverRan);

    factory->terminate();
    // A thread registered while the others are being cancelled is cancelled and waited for too.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"cancel worker", "cancel gone", "cancel neverRan", "cancel late",
                                                 "join worker", "join gone", "join neverRan", "join late"}));
    EXPECT_EQ(LogCapture::messages(),
              (std::vector<std::string>{"register thread while terminating!", "Waiting for thread worker",
                                        "Waiting for thread gone", "Waiting for thread neverRan",
                                        "Waiting for thread late", "cleaned"}));
    EXPECT_EQ(gLog[0].level, 2);
    EXPECT_EQ(gLog[1].level, 3);
    // Both counts are down to the test's own reference, for worker, which unregistered itself in
    // join, and for neverRan, which did not.
    EXPECT_EQ(worker->retainCount(), 1);
    EXPECT_EQ(neverRan->retainCount(), 1);
    worker->lateThread = nullptr;
}

TEST_F(KClassFactoryTest, ModulesAnswerNamesTheRegistryLacks) {
    factory->addModule(kNew<FactoryModule>());
    EXPECT_STREQ(className(factory->createInstance(false, "ModuleThing", 0)), "FactoryModuleThing");
    EXPECT_EQ(factory->createInstance(false, "ModuleOther", 0), nullptr);
    EXPECT_EQ(factory->implementationCount(false, "ModuleThing"), 1);
    // The module knows this name but has no implementation for it, so the count is 0 just as for
    // an unknown name.
    EXPECT_EQ(factory->implementationCount(false, "ModuleBroken"), 0);

    KSmartPtr<KObject> thing = factory->sharedInstance(false, "ModuleThing");
    ASSERT_NE(thing, nullptr);
    // The factory caches what a module made under the requested name, so asking again does not
    // make a second object.
    EXPECT_EQ(factory->sharedInstance(false, "ModuleThing"), thing);
    // A name the module knows but cannot make caches nothing.
    EXPECT_EQ(factory->sharedInstance(false, "ModuleBroken"), nullptr);
    EXPECT_EQ(factory->sharedInstance(false, "ModuleOther"), nullptr);
    // Dropped so that termination finds only its own reference and logs nothing but the closing
    // message.
    thing = nullptr;
    factory->terminate();
    EXPECT_EQ(LogCapture::messages(), std::vector<std::string>{"cleaned"});
}

TEST_F(KClassFactoryTest, DumpRegistryPrintsEveryChainPosition) {
    factory->registerCreatorForInterface(FactoryImplA_statics::typeNameVal, MFactoryService_statics::typeNameVal,
                                         kCreateObject<FactoryImplA>, 1);
    factory->registerCreatorForInterface(FactoryImplB_statics::typeNameVal, MFactoryService_statics::typeNameVal,
                                         kCreateObject<FactoryImplB>, 0);
    testing::internal::CaptureStdout();
    factory->dumpRegistry();
    std::string printed = testing::internal::GetCapturedStdout();

    // The output contains addresses, which can differ from run to run, so the expected lines are
    // built from the same pointers. The casts make the values match the %lx format.
    auto line = [](int position, const char* name, const char* implementation, int priority) {
        char text[256];
        std::snprintf(text, sizeof(text), "mod[%d] %s (%lx) %s (%lx) %d\n", position, name,
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(name)), implementation,
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(implementation)), priority);
        return std::string(text);
    };
    const char* service = MFactoryService_statics::typeNameVal;
    // Names appear in the order they were first registered, and each chain in priority order: B at
    // 0 comes before A at 1 although it was added later. The entry of B under its own name shows
    // 1, not the 0 given for the interface.
    const std::string expected[] = {
        line(0, FactoryImplA_statics::typeNameVal, FactoryImplA_statics::typeNameVal, 1),
        line(0, service, FactoryImplB_statics::typeNameVal, 0),
        line(1, service, FactoryImplA_statics::typeNameVal, 1),
        line(0, FactoryImplB_statics::typeNameVal, FactoryImplB_statics::typeNameVal, 1),
    };
    // Each search starts behind the previous match, so the lines must appear in this order, though
    // other output may stand between them.
    size_t from = 0;
    for (const std::string& text : expected) {
        size_t at = printed.find(text, from);
        ASSERT_NE(at, std::string::npos) << text << " in\n" << printed;
        from = at + text.size();
    }
}

// The only test that touches the process-wide factory; it leaves a fresh one registered.
TEST(KClassFactoryShared, ReleaseSharedTerminatesAndTheNextUseStartsAgain) {
    LogCapture log;
    KSmartPtr<KClassFactory> first = KClassFactory::shared();
    EXPECT_EQ(KClassFactory::shared(), first);
    // Registers only if the name is absent, because a second registration would be refused and
    // logged.
    if (first->indexOfName(true, FactoryPlain_statics::typeNameVal) == KNotFound)
        first->registerCreator(FactoryPlain_statics::typeNameVal, kCreateObject<FactoryPlain>);
    ASSERT_NE(first->sharedInstance(true, FactoryPlain_statics::typeNameVal), nullptr);

    KClassFactory::releaseShared();
    // The local reference keeps the released factory usable: it is terminated, so it gives no
    // singletons, but it still creates plain instances.
    EXPECT_EQ(first->sharedInstance(true, FactoryPlain_statics::typeNameVal), nullptr);
    EXPECT_NE(first->createInstance(true, FactoryPlain_statics::typeNameVal, 0), nullptr);
    EXPECT_EQ(first->retainCount(), 1);  // the process no longer holds it

    KSmartPtr<KClassFactory> second = KClassFactory::shared();
    EXPECT_NE(second, first);
    // Registrations are not carried over to the new shared factory.
    EXPECT_EQ(second->indexOfName(true, FactoryPlain_statics::typeNameVal), KNotFound);
    // Fills the new factory with the foundation's classes, so that whatever uses the shared one
    // later finds them.
    registerKeFoundationClasses();
    // Clears what was logged up to here, so that the check below judges the repeated registration
    // alone.
    gLog.clear();
    registerKeFoundationClasses();  // again: refused registrations would be logged
    EXPECT_TRUE(gLog.empty());
}
