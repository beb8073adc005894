/*
 * Tests selectors, objects that pair a target with one of its methods, in three forms: method
 * selectors that get their arguments at perform time, closures with arguments already bound, and
 * thread-method selectors whose perform queues a closure. The target class logs calls as text, so
 * a test compares a whole list of events, while retain counts show who holds what. Tests of
 * main-thread posting install hooks that append to one shared queue, through a scoped object that
 * also drains the queue and restores the previous hooks. That object has to exist before the first
 * post, or the call goes to whatever hooks were set earlier.
 */
#include "core/KSelector.h"
#include "KeFoundationRegistry.h"
#include "core/KMainThread.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These come before the classes because each base clause names the typeNameVal of its statics.
K_CLASS_STATICS(SelectorTarget);
K_CLASS_STATICS(SelectorDerivedTarget);

struct Extent {
    int32_t width;
    int32_t height;
};

class SelectorTarget : public KInherits<KObject, SelectorTarget_statics::typeNameVal> {
public:
    // The event list is borrowed and may be null. It must outlive the target, since the destructor
    // still writes "destroyed" to it; the tests therefore declare the vector before the target.
    explicit SelectorTarget(std::vector<std::string>* events = nullptr) : m_events(events) {}
    ~SelectorTarget() override { note("destroyed"); }

    void noArguments() { note("noArguments"); }
    void values(int32_t number, double real, bool flag) {
        note("values " + std::to_string(number) + " " + std::to_string(real) + " " + (flag ? "true" : "false"));
    }
    void smartObject(KSmartPtr<KObject> object) {
        received = object;
        countDuringCall = object ? object->retainCount() : 0;
        note(object ? "smartObject" : "smartObject null");
    }
    // The object is stored before its count is read, so countDuringCall includes the reference in
    // received as well as those of the caller and the selector.
    void rawObject(KObject* object) {
        received = object;
        countDuringCall = object ? object->retainCount() : 0;
        note(object ? "rawObject" : "rawObject null");
    }
    void extent(const Extent& extent) {
        note("extent " + std::to_string(extent.width) + "x" + std::to_string(extent.height));
    }
    KResult withResult(int32_t number) {
        note("withResult " + std::to_string(number));
        return KResultFail;
    }
    // The method is const while note is not, hence the cast; the point is to have a const method
    // to build a selector from.
    int32_t constant(int32_t number) const {
        const_cast<SelectorTarget*>(this)->note("constant " + std::to_string(number));
        return number;
    }
    void clearHolder() {
        note("clearHolder");
        holder = nullptr;
    }

    // Every twin is "equal": targetIsEqual must not be fooled by it.
    bool isEqual(KObject*) override { return true; }

    // Keeps the last argument alive after the call, so a test must set it to null before it checks
    // that the argument's count has gone back down.
    KSmartPtr<KObject> received;
    int32_t countDuringCall = 0;
    // A closure aimed at this same target. This makes no ownership cycle, because a closure does
    // not retain its target.
    KSmartPtr<KSelector> holder;

private:
    void note(const std::string& event) {
        if (m_events)
            m_events->push_back(event);
    }
    std::vector<std::string>* m_events;
};

// Adds nothing of its own; it lets a test combine a derived target with method pointers of the
// base class.
class SelectorDerivedTarget : public KInherits<SelectorTarget, SelectorDerivedTarget_statics::typeNameVal> {
public:
    using KInherits<SelectorTarget, SelectorDerivedTarget_statics::typeNameVal>::KInherits;
};

// A stand-in for the main thread's queue that follows the queueing convention: retainTarget on
// acceptance, releaseTarget after performing or dropping.
struct Queued {
    KSmartPtr<KSelector> selector;
    bool immediate;
    // In seconds; -1 marks a call posted without a delay, which keeps it apart from a real delay
    // of zero.
    double delay;
};
// Each entry holds its selector through the smart pointer and, separately, one retainTarget that
// must be matched by exactly one releaseTarget.
std::vector<Queued> gQueue;

void queueImmediate(KSelector* selector, bool immediate) {
    selector->retainTarget();
    gQueue.push_back(Queued{selector, immediate, -1});
}
void queueDelayed(KSelector* selector, double seconds) {
    selector->retainTarget();
    gQueue.push_back(Queued{selector, false, seconds});
}

class MainThreadQueue {
public:
    // The old hooks are read in the initialiser list, before the body replaces them; reading them
    // afterwards would save the test's own hooks and the destructor could not restore anything.
    MainThreadQueue() : m_perform(mainThreadPerformHook()), m_delayed(mainThreadDelayedHook()) {
        setMainThreadHooks(queueImmediate, queueDelayed);
    }
    // Calls that were never drained still own a target reference, so it is given back here without
    // performing them. This has to happen before clear, while the selectors are still held.
    ~MainThreadQueue() {
        for (Queued& queued : gQueue)
            queued.selector->releaseTarget();
        gQueue.clear();
        setMainThreadHooks(m_perform, m_delayed);
    }
    // The entry is copied out and erased before it is performed, so a call that posts again can
    // grow the vector without disturbing the one in progress, and the loop picks up the new entry.
    // The target is released only after perform, which keeps it alive for the whole call.
    void drain() {
        while (!gQueue.empty()) {
            Queued first = gQueue.front();
            gQueue.erase(gQueue.begin());
            first.selector->perform();
            first.selector->releaseTarget();
        }
    }

private:
    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
};

}  // namespace

TEST(KSelector, KindsAnswerTheirClassNames) {
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>();
    struct Row {
        const char* kind;
        // Held as a plain KObject so that the checks below depend on the runtime class query and
        // not on the static type.
        KSmartPtr<KObject> selector;
        const char* className;
        bool isClosure;
    };
    const Row rows[] = {
        {"method selector", kSelector(target.get(), &SelectorTarget::noArguments), "KSelectorBase", false},
        {"thread-method selector", kThreadSelector(target.get(), &SelectorTarget::noArguments, nullptr),
         "KSelectorBase", false},
        {"closure by kBind", kBind(target.get(), &SelectorTarget::values, 1, 2.0, true), "KSelectorWithTarget", true},
        {"closure by bind", kSelector(target.get(), &SelectorTarget::rawObject)->bind(nullptr), "KSelectorWithTarget",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_STREQ(row.selector->className(), row.className);
        EXPECT_NE(kQueryClass<KSelectorBase>(row.selector), nullptr);
        // KSelector is the closure side of the hierarchy: a method selector answers to
        // KSelectorBase but not to KSelector, because it cannot be performed without its
        // arguments.
        EXPECT_EQ(kQueryClass<KSelector>(row.selector) != nullptr, row.isClosure);
        EXPECT_EQ(kQueryClass<KSelectorWithTarget>(row.selector) != nullptr, row.isClosure);
        // Queues recognise closures by name, so the answer must hold for the literal name too.
        EXPECT_EQ(row.selector->queryClass(KSelector_statics::typeNameVal) != nullptr, row.isClosure);
    }
}

TEST(KSelector, MethodSelectorCallsWithTheCallersArguments) {
    std::vector<std::string> events;
    KSmartPtr<SelectorDerivedTarget> target = kNew<SelectorDerivedTarget>(&events);
    KSmartPtr<KObject> argument = kNew<KObject>();

    kSelector(target.get(), &SelectorTarget::values)->perform(7, 0.5, true);
    kSelector(target.get(), &SelectorTarget::extent)->perform(Extent{640, 480});
    kSelector(target.get(), &SelectorTarget::withResult)->perform(3);
    // Names the selector class directly, which pairs a const method of the base class with a
    // derived target.
    kNew<KSpecificSelectorMethod<SelectorDerivedTarget, int32_t>>(target.get(), &SelectorTarget::constant)->perform(4);

    // A plain object pointer is held for the length of the call, like a KSmartPtr.
    kSelector(target.get(), &SelectorTarget::rawObject)->perform(argument.get());
    EXPECT_EQ(target->countDuringCall, 3);  // the test, the selector's temporary, the target's field
    target->received = nullptr;
    EXPECT_EQ(argument->retainCount(), 1);

    // std::to_string prints a double with six decimals, so 0.5 is logged as 0.500000. The failing
    // result of withResult does not stop the later calls.
    EXPECT_EQ(events, (std::vector<std::string>{"values 7 0.500000 true", "extent 640x480", "withResult 3",
                                                "constant 4", "rawObject"}));
}

TEST(KSelector, ClosureHoldsObjectArgumentsUntilDestroyed) {
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>();
    struct Row {
        const char* parameter;
        // Lambdas without captures convert to this pointer type, so the three ways to build a
        // closure share one loop.
        KSmartPtr<KSelector> (*make)(SelectorTarget*, KObject*);
    };
    const Row rows[] = {
        {"KSmartPtr", [](SelectorTarget* t, KObject* o) { return kBind(t, &SelectorTarget::smartObject, o); }},
        {"plain pointer", [](SelectorTarget* t, KObject* o) { return kBind(t, &SelectorTarget::rawObject, o); }},
        {"bind of a method selector",
         [](SelectorTarget* t, KObject* o) { return kSelector(t, &SelectorTarget::rawObject)->bind(o); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.parameter);
        KSmartPtr<KObject> argument = kNew<KObject>();
        KSmartPtr<KSelector> closure = row.make(target.get(), argument.get());
        // One reference is the test's and one the closure's. The count must be 2 again after both
        // calls and drop to 1 once the closure is gone.
        EXPECT_EQ(argument->retainCount(), 2);
        closure->perform();
        EXPECT_EQ(target->received, argument);
        target->received = nullptr;
        closure->perform();  // performing does not use the bound reference up
        target->received = nullptr;
        EXPECT_EQ(argument->retainCount(), 2);
        closure = nullptr;
        EXPECT_EQ(argument->retainCount(), 1);
    }
    // The closure never retains its target itself.
    EXPECT_EQ(target->retainCount(), 1);
}

// Null is bound as a literal and as an empty smart pointer, to both parameter types. The method
// must still run each time, so four events are expected.
TEST(KSelector, BoundNullArgumentReachesTheMethodAsNull) {
    std::vector<std::string> events;
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>(&events);
    KSmartPtr<KObject> none;
    kBind(target.get(), &SelectorTarget::smartObject, nullptr)->perform();
    kBind(target.get(), &SelectorTarget::rawObject, nullptr)->perform();
    kBind(target.get(), &SelectorTarget::smartObject, none)->perform();
    kSelector(target.get(), &SelectorTarget::rawObject)->bind(nullptr)->perform();
    EXPECT_EQ(events,
              (std::vector<std::string>{"smartObject null", "rawObject null", "smartObject null", "rawObject null"}));
}

TEST(KSelector, TargetIsEqualComparesPointersOnly) {
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>();
    KSmartPtr<SelectorTarget> twin = kNew<SelectorTarget>();
    // Makes sure the twin really would pass an isEqual comparison; otherwise the EXPECT_FALSE on
    // it below would prove nothing.
    ASSERT_TRUE(twin->isEqual(target));
    KSmartPtr<KSelector> closure = kBind(target, &SelectorTarget::noArguments);
    auto method = kSelector(target.get(), &SelectorTarget::noArguments);
    for (KSelectorBase* selector :
         {static_cast<KSelectorBase*>(closure.get()), static_cast<KSelectorBase*>(method.get())}) {
        EXPECT_TRUE(selector->targetIsEqual(target));
        EXPECT_FALSE(selector->targetIsEqual(twin));
        EXPECT_FALSE(selector->targetIsEqual(nullptr));
    }
}

TEST(KSelector, QueuedClosureKeepsItsTargetAliveUntilPerformed) {
    MainThreadQueue queue;
    std::vector<std::string> events;
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>(&events);
    // The closure is a temporary, so after this statement the queue entry is its only owner.
    performSelectorOnMainThread(kBind(target, &SelectorTarget::noArguments), false);
    target = nullptr;
    EXPECT_TRUE(events.empty());

    queue.drain();
    // With the test's own reference dropped, the target lives on the queue's retainTarget alone.
    // "destroyed" must come second, as the releaseTarget after perform frees it.
    EXPECT_EQ(events, (std::vector<std::string>{"noArguments", "destroyed"}));
}

TEST(KSelector, ClosureMayBeReleasedByTheCallItMakes) {
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>();
    target->holder = kBind(target, &SelectorTarget::clearHolder);
    // A raw pointer on purpose: a smart pointer here would keep the closure alive through the
    // call, and the case under test would not occur.
    KSelector* closure = target->holder;
    closure->perform();  // the closure is destroyed inside its own call
    EXPECT_EQ(target->holder, nullptr);
}

TEST(KSelector, ThreadMethodSelectorWithoutRunLoopPostsToTheMainThread) {
    MainThreadQueue queue;
    std::vector<std::string> events;
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>(&events);
    KSmartPtr<KObject> argument = kNew<KObject>();

    // The null run loop is what sends the calls to the main-thread hooks.
    auto selector = kThreadSelector(target.get(), &SelectorTarget::rawObject, nullptr);
    selector->perform(argument);
    auto values = kThreadSelector(target.get(), &SelectorTarget::values, nullptr);
    values->perform(9, 1.5, false);

    EXPECT_TRUE(events.empty());  // never inside perform
    ASSERT_EQ(gQueue.size(), 2u);
    EXPECT_FALSE(gQueue[0].immediate);
    EXPECT_STREQ(gQueue[0].selector->className(), "KSelectorWithTarget");
    EXPECT_EQ(argument->retainCount(), 2);  // the queued closure's reference
    EXPECT_EQ(target->retainCount(), 3);    // the test's and one per queued call

    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"rawObject", "values 9 1.500000 false"}));
    target->received = nullptr;
    EXPECT_EQ(argument->retainCount(), 1);
    EXPECT_EQ(target->retainCount(), 1);
}

TEST(KSelector, PostingRoutesToTheMainThreadHooks) {
    MainThreadQueue queue;
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>();
    KSmartPtr<KSelector> closure = kBind(target, &SelectorTarget::noArguments);
    performSelectorOnMainThread(closure, true);
    performSelectorOnMainThreadAfterDelay(closure, 2.5);
    performSelectorOnRunLoop(closure, nullptr, true);
    performSelectorOnRunLoopAfterDelay(closure, nullptr, 0.25);
    ASSERT_EQ(gQueue.size(), 4u);
    const bool immediate[] = {true, false, true, false};
    // The run-loop variants with a null loop must arrive just like the main-thread ones: undelayed
    // posts show -1, and delayed posts carry their seconds with immediate false.
    const double delay[] = {-1, 2.5, -1, 0.25};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(gQueue[i].immediate, immediate[i]) << i;
        EXPECT_EQ(gQueue[i].delay, delay[i]) << i;
    }
}

TEST(KSelector, WithoutHooksACallWaitsInTheMainRunLoop) {
    registerKeFoundationClasses();
    KMainThreadPerformHook perform = mainThreadPerformHook();
    KMainThreadDelayedHook delayed = mainThreadDelayedHook();
    // With both hooks null, posts fall back to the main run loop. The previous hooks are put back
    // as soon as the three posts are made, so later tests are not affected.
    setMainThreadHooks(nullptr, nullptr);

    std::vector<std::string> events;
    KSmartPtr<SelectorTarget> target = kNew<SelectorTarget>(&events);
    KSmartPtr<KObject> argument = kNew<KObject>();
    KSmartPtr<KSelector> closure = kBind(target, &SelectorTarget::rawObject, argument);
    performSelectorOnMainThread(closure, false);
    performSelectorOnMainThreadAfterDelay(closure, 1);
    // Unlike the two posts above, this one queues a closure of its own, so the cancellation has to
    // match by target and not by selector.
    kThreadSelector(target.get(), &SelectorTarget::rawObject, nullptr)->perform(argument);
    setMainThreadHooks(perform, delayed);

    EXPECT_TRUE(events.empty());
    // Nobody runs the main run loop here; cancelling the calls there lets everything go.
    KRunLoop::mainRunLoop()->cancelPerformSelectorsWithTarget(target);
    EXPECT_EQ(closure->retainCount(), 1);
    EXPECT_EQ(target->retainCount(), 1);
    EXPECT_EQ(argument->retainCount(), 2);  // the test's and the closure's
}
