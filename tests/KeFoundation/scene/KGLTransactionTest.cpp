// Property transactions and animations, driven by a clock the test moves: curves, timing, hand-
// over between entries of one key, stop modes, batches and commits from worker threads, targets
// released while their changes are pending, and the idle frame loop.
#include "SceneTestSupport.h"

#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"

#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "imaging/KColor.h"

#include <atomic>
#include <cmath>
#include <functional>

using namespace scenetest;

namespace {

// Property key for the test values; their effect is read back from the node's lastValue rather
// than through a typed getter.
constexpr int32_t kKey = 50;

KSmartPtr<KNumber> num(float v) { return KNumber::numberWithFloat(v); }

// Gives NaN when the node's last value is missing or is not a number. NaN compares unequal to
// everything, so an expectation on it fails instead of matching a leftover zero.
float valueOf(TestNode* node) {
    KNumber* n = kQueryClass<KNumber>(node->lastValue);
    return n ? n->floatValue() : NAN;
}

K_CLASS_STATICS(WorkerBody);
// Wraps a callable in a framework object, so that runOnWorker can bind a thread's selector to
// run(). The thread check comes before the body, so it is recorded even if the body changes other
// state.
class WorkerBody : public KInherits<KObject, WorkerBody_statics::typeNameVal> {
public:
    explicit WorkerBody(std::function<void()> body) : m_body(std::move(body)) {}
    void run() {
        onMainThread = KThread::isMainThread();
        m_body();
    }
    // Starts as true so that a body that never ran makes runOnWorker return false, just like one
    // that ran on the main thread.
    bool onMainThread = true;

private:
    std::function<void()> m_body;
};

// Runs the body on a framework worker thread and waits for it.
bool runOnWorker(std::function<void()> body) {
    // Held here until the function returns, because onMainThread is read after the thread has
    // finished.
    KSmartPtr<WorkerBody> worker = kNew<WorkerBody>(std::move(body));
    KSmartPtr<KThread> thread = KThread::threadWithSelector(kBind(worker, &WorkerBody::run), "SceneWorker", false);
    thread->start();
    // The join lets callers capture locals by reference: the body is done with them before this
    // returns, and what it wrote can be read without a lock.
    thread->join();
    return !worker->onMainThread;
}

K_CLASS_STATICS(DyingNode);
// Reports its own destruction through a flag it does not own, so the flag must be declared before
// the node and outlive it. The flag is atomic because the last reference may be dropped on another
// thread.
class DyingNode : public KInherits<TestNode, DyingNode_statics::typeNameVal> {
public:
    explicit DyingNode(std::atomic<bool>* died) : m_died(died) {}
    ~DyingNode() override { *m_died = true; }

private:
    std::atomic<bool>* m_died;
};

K_CLASS_STATICS(EndWatcher);
// Collects the key of each finished animation in call order, so the size of the list is also the
// number of times the handler was performed.
class EndWatcher : public KInherits<KObject, EndWatcher_statics::typeNameVal> {
public:
    void ended(KGLObject* object, int32_t key) { keys.push_back(key); }
    std::vector<int32_t> keys;
};

class KGLTransactionTest : public SceneFixture {};

}  // namespace

TEST(KGLAnimationCurveTest, EveryCurveAtStartMiddleAndEnd) {
    // a and b are the two ends handed to the curve. The quadratic row's middle is a Bezier with
    // control value 20: 0.25 * 0 + 0.5 * 20 + 0.25 * 10 = 12.5. The pulse row rests at b outside
    // its edges and at a between them, so with a = 1 and b = 0 it reads 0, 1, 0. An unknown type
    // yields 0 whatever the ends are.
    struct Row {
        const char* name;
        KGLAnimationCurve curve;
        float a, b;
        float expected[3];  // at 0, 0.5, 1
    } rows[] = {
        {"linear", KGLAnimationCurve::linear(), 0, 10, {0, 5, 10}},
        {"power 2", KGLAnimationCurve::withType(KGLCurvePower, 2.0f), 0, 10, {0, 2.5f, 10}},
        {"quadratic through 20", KGLAnimationCurve::withType(KGLCurveQuadratic, 20.0f), 0, 10, {0, 12.5f, 10}},
        {"ease with overshoot", KGLAnimationCurve::withType(KGLCurveEaseInOut, 1.0f), 0, 1, {0, 0.5555f, 1}},
        {"pulse 1/4 .. 3/4", KGLAnimationCurve::pulse(16383, 49151), 1, 0, {0, 1, 0}},
        {"unknown type", KGLAnimationCurve::withType(7, 1.0f), 3, 9, {0, 0, 0}},
    };
    KSmartPtr<KGLStateTransactionEntry> entry;
    for (const Row& row : rows) {
        // The entry has no target object. It is used just for its curve, since interpolatedValue
        // is given both ends again and the progress directly.
        entry = KGLStateTransactionEntry::entryWithAnimationAndCompletion(nullptr, num(row.a), num(row.b), kKey, false,
                                                                          1, 0, false, row.curve);
        const float t[3] = {0, 0.5f, 1};
        for (int i = 0; i < 3; ++i) {
            KSmartPtr<KObject> v = entry->interpolatedValue(num(row.a), num(row.b), t[i]);
            KNumber* n = kQueryClass<KNumber>(v);
            ASSERT_TRUE(n) << row.name;
            EXPECT_NEAR(n->floatValue(), row.expected[i], 1e-3f) << row.name << " at " << t[i];
        }
    }
    KGLAnimationCurve ease = KGLAnimationCurve::withType(KGLCurveEaseInOut, 1);
    // The raw curve is allowed to pass its end: 1.0056 on the way to 1. Value types with a limited
    // range have to clamp this themselves, which the colour test below relies on.
    EXPECT_NEAR(ease.evaluate(0, 1, 0.958f), 1.0056f, 1e-4f);
    KGLAnimationCurve pulse = KGLAnimationCurve::pulse(16383, 49151);
    // The edges are fractions of 65535, so 16383 is about 0.25 and 49151 about 0.75. Progress
    // 0.125 is halfway up the first ramp and 0.875 halfway down the last, hence 0.5 at both.
    EXPECT_NEAR(pulse.evaluate(1, 0, 0.125f), 0.5f, 1e-3f);
    EXPECT_NEAR(pulse.evaluate(1, 0, 0.875f), 0.5f, 1e-3f);
}

TEST(KGLAnimationCurveTest, ValueBoxesInterpolateByComponent) {
    // A curve built without arguments behaves linearly: below, x goes from 0 to 10 and reads 5 at
    // the middle, width goes from 10 to 30 and reads 20.
    KGLAnimationCurve linear;
    KSmartPtr<KGLRectValue> from = KGLRectValue::valueWith(KRect{0, 0, 10, 20});
    KSmartPtr<KGLRectValue> to = KGLRectValue::valueWith(KRect{10, 10, 30, 40});
    KSmartPtr<KObject> mid = from->interpolateToValue(to, linear, 0.5f);
    KGLRectValue* rect = kQueryClass<KGLRectValue>(mid);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->rect().x, 5);
    EXPECT_EQ(rect->rect().width, 20);

    KSmartPtr<KGLFloatArrayValue> six = KGLFloatArrayValue::valueWith({0, 0, 0, 0, 0, 0});
    KSmartPtr<KGLFloatArrayValue> four = KGLFloatArrayValue::valueWith({4, 4, 4, 4});
    // Arrays of different length blend over the shorter one, here four of six elements, so neither
    // array is read past its end.
    EXPECT_EQ(kQueryClass<KGLFloatArrayValue>(six->interpolateToValue(four, linear, 0.5f))->values().size(), 4u);

    // A box made with a count holds that many zeros until its creator fills them; an empty one
    // interpolates to an empty array.
    KSmartPtr<KGLFloatArrayValue> filled = KGLFloatArrayValue::valueWithCount(3);
    ASSERT_EQ(filled->count(), 3u);
    EXPECT_EQ(filled->values(), (std::vector<float>{0, 0, 0}));
    // The box now holds 10, 20, 30. Halfway from the zeros in six that makes 5, 10, 15, again cut
    // to the shorter length.
    for (uint64_t i = 0; i < filled->count(); ++i)
        filled->mutableValues()[i] = float(i + 1) * 10;
    KSmartPtr<KObject> filledHalfway = six->interpolateToValue(filled, linear, 0.5f);
    ASSERT_TRUE(kQueryClass<KGLFloatArrayValue>(filledHalfway));
    EXPECT_EQ(kQueryClass<KGLFloatArrayValue>(filledHalfway)->values(), (std::vector<float>{5, 10, 15}));
    KSmartPtr<KObject> none = KGLFloatArrayValue::valueWithCount(0)->interpolateToValue(filled, linear, 0.5f);
    EXPECT_EQ(kQueryClass<KGLFloatArrayValue>(none)->count(), 0u);

    KSmartPtr<KGLNPointValue> current = KGLNPointValue::valueWith(KPoint{5, 10});
    // x lies halfway between 0 and 10, and half of the 2.0 passed last is 1.0. The y ends are
    // equal, so y has no range to measure progress in and must not disturb the result.
    EXPECT_FLOAT_EQ(current->progressBetweenValues(KGLNPointValue::valueWith(KPoint{0, 10}),
                                                   KGLNPointValue::valueWith(KPoint{10, 10}), linear, 2.0f),
                    1.0f);

    // A vector box made without a value is the origin point, w 1: halfway to a point it is a
    // point, not half of one.
    KSmartPtr<KGLVectorValue> origin = kNew<KGLVectorValue>();
    EXPECT_EQ(origin->vector().x, 0.0f);
    EXPECT_EQ(origin->vector().z, 0.0f);
    // The w matters as much as the zeros: starting from w 0, the blend towards w 1 would stop at
    // 0.5 halfway, and the result would no longer be a plain point.
    EXPECT_EQ(origin->vector().w, 1.0f);
    KSmartPtr<KObject> halfway =
        origin->interpolateToValue(KGLVectorValue::valueWith(KVector::vectorWithComponents(4, 0, 0, 1)), linear, 0.5f);
    ASSERT_TRUE(kQueryClass<KGLVectorValue>(halfway));
    EXPECT_EQ(kQueryClass<KGLVectorValue>(halfway)->vector().x, 2.0f);
    EXPECT_EQ(kQueryClass<KGLVectorValue>(halfway)->vector().w, 1.0f);
}

// Towards a quaternion a transform turns: the rotation blends by the raw progress, translation
// and the last row stay, and the end is the quaternion's rotation.
TEST(KGLAnimationCurveTest, ATransformTurnsTowardsAQuaternionAndKeepsItsTranslation) {
    // This curve must have no influence on the turn: at progress 0.5 the expected rotation below
    // is exactly 45 of the 90 degrees.
    KGLAnimationCurve ease;
    ease.type = 1;
    ease.parameter = 3;
    KMatrix start;
    start.initWithTranslation(5, 6, 7);
    KSmartPtr<KGLTransformValue> from = KGLTransformValue::valueWith(start);
    // A quaternion stores the sine and cosine of half the angle. Both are the square root of one
    // half at 45 degrees, so this is a quarter turn about z.
    const float half = float(M_SQRT1_2);
    KSmartPtr<KGLQuaternionValue> quarterTurn =
        KGLQuaternionValue::valueWith(KQuaternion::quaternionWithComponents(0, 0, half, half));
    KMatrix expected;
    expected.initWithRotationZ(float(M_PI / 2));
    KMatrix halfway;
    halfway.initWithRotationZ(float(M_PI / 4));
    struct Case {
        float progress;
        // Points at the matrix whose upper 3x3 block is expected. For progress 0 that is the start
        // matrix itself, whose translation is checked separately and not through this pointer.
        const KMatrix* rotation;
    } cases[] = {{0, &start}, {0.5f, &halfway}, {1, &expected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        // The interpolated value is held: the raw pointer alone would outlive it.
        const KSmartPtr<KObject> value = from->interpolateToValue(quarterTurn, ease, c.progress);
        KGLTransformValue* turned = kQueryClass<KGLTransformValue>(value.get());
        ASSERT_TRUE(turned);
        const KMatrix& m = turned->matrix();
        // Elements are stored column by column, so these nine are the rotation block. Elements 12
        // to 14 are the translation, and 3 and 15 belong to the last row.
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(m.m[i], c.rotation->m[i], 1e-5) << "element " << i;
        EXPECT_FLOAT_EQ(m.m[12], 5);
        EXPECT_FLOAT_EQ(m.m[13], 6);
        EXPECT_FLOAT_EQ(m.m[14], 7);
        EXPECT_FLOAT_EQ(m.m[3], 0);
        EXPECT_FLOAT_EQ(m.m[15], 1);
    }
    // Any other end value is handed back as it is.
    KSmartPtr<KGLRectValue> other = KGLRectValue::valueWith(KRect{0, 0, 1, 1});
    // Compares pointers, not contents: a rectangle cannot be blended with a transform, so even at
    // progress 0.5 the caller gets the very object it passed as the end.
    EXPECT_EQ(from->interpolateToValue(other, ease, 0.5f).get(), static_cast<KObject*>(other.get()));
}

TEST(KGLAnimationCurveTest, ColoursTruncateAndStopAtTheEdgeOfTheirRange) {
    // Target and both values are null because interpolatedValue receives its ends as arguments;
    // the entry supplies the timing curve alone.
    KSmartPtr<KGLStateTransactionEntry> linear =
        KGLStateTransactionEntry::entryWithAnimation(nullptr, nullptr, nullptr, kKey, false, 1, 0, false);
    KSmartPtr<KObject> half =
        linear->interpolatedValue(KColor::colorWithRGBA(0, 0, 0, 0), KColor::colorWithRGBA(0, 0, 0, 255), 0.5f);
    // Half of 255 is 127.5, and the fraction is cut off rather than rounded up to 128.
    EXPECT_EQ(kQueryClass<KColor>(half)->alpha(), 127);

    // The ease overshoots its end by about half a percent: a channel going to 255 must stay at
    // 255 rather than wrap round to a small value, and one going to 0 must stay at 0.
    KSmartPtr<KGLStateTransactionEntry> ease = KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        nullptr, nullptr, nullptr, kKey, false, 1, 0, false, KGLAnimationCurve::withType(KGLCurveEaseInOut, 1));
    // At 0.958 the ease gives about 1.0056. Red and alpha would reach 256.4 and green -1.4, each
    // just outside what a byte can hold, so this one call covers both ends of the range.
    KSmartPtr<KObject> over =
        ease->interpolatedValue(KColor::colorWithRGBA(0, 255, 0, 0), KColor::colorWithRGBA(255, 0, 0, 255), 0.958f);
    KColor* c = kQueryClass<KColor>(over);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->red(), 255);
    EXPECT_EQ(c->alpha(), 255);
    EXPECT_EQ(c->green(), 0);
}

TEST_F(KGLTransactionTest, AnAnimationRunsOnTheClockAndEndsOnTheExactEndValue) {
    KSmartPtr<TestNode> n = node();
    KSmartPtr<KNumber> end = num(10);
    // After the key come the catch-up flag, the duration and the delay in seconds, and the flag
    // that replaces a running animation. The call only queues the entry; the node already counts
    // as animating before the first frame has run.
    manager->addAnimatedPropertyTransaction(n, num(0), end, kKey, false, 2.0f, 0, false);
    EXPECT_TRUE(n->isAnimatingKey(kKey));
    // The first frame starts the animation's clock, so it shows the from-value however long the
    // entry was queued. One second later, half of the two seconds is used up and the value is 5.
    frame();
    EXPECT_FLOAT_EQ(valueOf(n), 0.0f);
    frameAfter(1.0);
    EXPECT_FLOAT_EQ(valueOf(n), 5.0f);
    EXPECT_TRUE(n->hasRunningEntryForKey(kKey));
    frameAfter(1.0);
    // A pointer comparison: the last step hands over the queued end object instead of an
    // interpolated copy, so rounding cannot leave the property slightly off its target.
    EXPECT_EQ(n->lastValue.get(), static_cast<KObject*>(end.get())) << "the end value object itself";
    EXPECT_FALSE(n->hasRunningEntryForKey(kKey));
    // Preset to a wrong number so that the check below fails if tableCounts does not fill it in.
    // Tables that are of no interest are passed as null.
    size_t working = 9;
    manager->tableCounts(nullptr, nullptr, &working);
    EXPECT_EQ(working, 0u);
}

TEST_F(KGLTransactionTest, DelaysStartTheClockAtTheFrameAfterTheyRunOut) {
    KSmartPtr<TestNode> n = node();
    // No from-value and no duration: a plain change that is merely put off. The frames at 0.3 and
    // 0.6 seconds straddle the 0.5 second delay.
    manager->addAnimatedPropertyTransaction(n, nullptr, num(3), kKey, false, 0.0f, 0.5f, false);
    frame();
    frameAfter(0.3);
    EXPECT_EQ(n->applied, 0);
    frameAfter(0.3);  // the delay runs out here
    EXPECT_EQ(n->applied, 0);
    // The frame that sees the delay expire does not apply the value yet; the following one does,
    // however little time has passed.
    frameAfter(0.01);
    EXPECT_FLOAT_EQ(valueOf(n), 3.0f);

    manager->addAnimatedPropertyTransaction(n, num(0), num(1), kKey, false, 1.0f, 1.0f, false);
    frame();
    frameAfter(1.0);  // delay over; the animation's clock starts at the next frame
    // Half a second after the delay ended the value is still 0, because this frame sets the start
    // time. The animation therefore ends one second after this frame, not one second after the
    // delay.
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 0.0f);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 0.5f);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 1.0f);
}

TEST_F(KGLTransactionTest, APlainChangeWaitsForTheRunningAnimationUnlessItReplacesIt) {
    KSmartPtr<TestNode> n = node();
    manager->addAnimatedPropertyTransaction(n, num(0), num(10), kKey, false, 1.0f, 0, false);
    frame();
    // Queued while the animation is under way. It must not be lost or jump ahead, or the
    // animation's next step would overwrite it.
    manager->addPropertyTransaction(n, num(99), kKey);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 5.0f) << "the plain change waits";
    frameAfter(0.5);
    // The frame before this one finishes the animation; the waiting change has had its turn by the
    // time this one is done.
    frameAfter(0.01);
    EXPECT_FLOAT_EQ(valueOf(n), 99.0f);

    // A replacing animation takes the running one over with its own timing.
    manager->addAnimatedPropertyTransaction(n, num(0), num(10), kKey, false, 1.0f, 0, false);
    frame();
    frameAfter(0.5);
    // The last argument asks for replacement. The new entry starts from its own 100, not from the
    // 5 the old one had reached, and its two seconds count from the next frame.
    manager->addAnimatedPropertyTransaction(n, num(100), num(200), kKey, false, 2.0f, 0, true);
    frame();
    EXPECT_FLOAT_EQ(valueOf(n), 100.0f);
    frameAfter(1.0);
    EXPECT_FLOAT_EQ(valueOf(n), 150.0f);
    frameAfter(1.0);
    EXPECT_FLOAT_EQ(valueOf(n), 200.0f);
    // The replaced animation must not come back once its successor has finished, so no entry is
    // left running.
    EXPECT_EQ(n->runningEntryCount(), 0u);

    // A waiting animation without replace runs after the first.
    manager->addAnimatedPropertyTransaction(n, num(0), num(10), kKey, false, 1.0f, 0, false);
    frame();
    // Queued in the middle of the first animation with the replace flag off, so its own second
    // does not begin until the first has ended.
    manager->addAnimatedPropertyTransaction(n, num(20), num(30), kKey, false, 1.0f, 0, false);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 5.0f);
    frameAfter(0.5);  // the first ends and the waiting one starts in the same pass
    EXPECT_FLOAT_EQ(valueOf(n), 20.0f);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 25.0f);
}

TEST_F(KGLTransactionTest, StopModesCancelRevertAndStop) {
    // The expected values tell the modes apart on an animation from 0 to 10 stopped at 4:
    // cancelling lands on the end value 10, reverting on the from-value 0, stopping on the 4 it
    // had reached. Mode 2 in the last row gives the same result as reverting.
    struct Row {
        const char* name;
        std::function<void(TestNode*)> stop;
        float expected;
    } rows[] = {
        {"cancel at the next step", [](TestNode* t) { t->cancelAnimationForKey(kKey); }, 10},
        {"revert at the next step", [](TestNode* t) { t->revertAnimationForKey(kKey); }, 0},
        {"stop at the next step", [](TestNode* t) { t->stopAnimationForKey(kKey); }, 4},
        {"cancel at once", [](TestNode* t) { t->cancelAnimationForKeyImmediately(kKey); }, 10},
        {"revert every key at once", [](TestNode* t) { t->revertAllAnimations(); }, 0},
        {"stop every key deferred", [](TestNode* t) { t->stopAllAnimationsDeferred(); }, 4},
        {"cancel every key at the next step", [](TestNode* t) { t->cancelAnimations(); }, 10},
        {"revert every key at the next step", [](TestNode* t) { t->revertAnimations(); }, 0},
        {"stop every key at the next step", [](TestNode* t) { t->stopAnimations(); }, 4},
        {"cancel one key now", [](TestNode* t) { t->cancelAnimationForKeyNow(kKey); }, 10},
        {"revert one key now", [](TestNode* t) { t->revertAnimationForKeyNow(kKey); }, 0},
        {"stop one key now", [](TestNode* t) { t->stopAnimationForKeyNow(kKey); }, 4},
        {"finish through the manager",
         [](TestNode* t) { t->renderManager()->finishAnimationsForKeyOfObject(t, kKey, 2); }, 0},
    };
    for (const Row& row : rows) {
        // A new node for each row keeps entries and values of one stop mode from reaching the
        // next.
        KSmartPtr<TestNode> n = node();
        manager->addAnimatedPropertyTransaction(n, num(0), num(10), kKey, false, 1.0f, 0, false);
        frame();
        frameAfter(0.4);
        ASSERT_FLOAT_EQ(valueOf(n), 4.0f) << row.name;
        row.stop(n);
        // An animation that had not been stopped would show 5 after this frame, which none of the
        // rows expects. The frame also gives the deferred variants the step they wait for.
        frameAfter(0.1);
        EXPECT_FLOAT_EQ(valueOf(n), row.expected) << row.name;
        EXPECT_FALSE(n->isAnimatingKey(kKey)) << row.name;
        EXPECT_EQ(n->runningEntryCount(), 0u) << row.name;
        // Goes past the animation's full second, so an entry that survived a revert or stop would
        // by now have written 10.
        frameAfter(1.0);
        EXPECT_FLOAT_EQ(valueOf(n), row.expected) << row.name << ": nothing runs on";
    }
}

TEST_F(KGLTransactionTest, CatchingUpStartsWhereTheCurrentValueLies) {
    KSmartPtr<TestNode> n = node();
    n->setValueForKey(num(5), kKey);
    // With catch-up on, the current value 5 is located between 0 and 10 and the animation begins
    // halfway in, as if one of its two seconds had gone by. After 0.5 seconds it is at 1.5 of 2,
    // which is 7.5, and it ends after one second instead of two.
    manager->addAnimatedPropertyTransaction(n, num(0), num(10), kKey, true, 2.0f, 0, false);
    frame();
    EXPECT_FLOAT_EQ(valueOf(n), 5.0f);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 7.5f);
    frameAfter(0.5);
    EXPECT_FLOAT_EQ(valueOf(n), 10.0f);
}

TEST_F(KGLTransactionTest, GettersSeeTheNewestQueuedValue) {
    KSmartPtr<TestNode> n = node();
    // The setter only queues. isVisible looks at queued values first, while the Nonatomic getter
    // reads what the object itself holds, so the two disagree until the frame commits.
    n->setVisible(false);
    EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(n->isEffectivelyVisibleNonatomic()) << "not applied before the commit";
    // A second change of the same property before the commit: the getter must answer with this
    // one, not with the earlier false.
    n->setVisible(true);
    n->setContentScale(2.0f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FLOAT_EQ(n->contentScale(), 2.0f);
    frame();
    EXPECT_TRUE(n->isEffectivelyVisibleNonatomic());
    EXPECT_FLOAT_EQ(n->contentScaleNonatomic(), 2.0f);

    // A stopped newest entry does not hide behind an older entry of the same table.
    manager->addPropertyTransaction(n, num(1), kKey);
    frame();
    manager->addAnimatedPropertyTransaction(n, num(2), num(3), kKey, false, 1, 0, false);
    // Cancelled before any frame has started it. The lookup must pass over this entry and answer
    // 1, neither the 2 nor the 3 it carries.
    n->cancelAnimationForKey(kKey);
    KSmartPtr<KObject> seen = manager->valueForKey(n, kKey);
    EXPECT_FLOAT_EQ(kQueryClass<KNumber>(seen)->floatValue(), 1.0f);
}

// A typed getter takes the newest queued value only when it is of the property's class; an empty
// value or one of another class leaves it with what the object holds.
TEST_F(KGLTransactionTest, GettersFallBackToTheObjectWhenTheQueuedValueIsNotOfTheirClass) {
    KSmartPtr<TestNode> n = node();
    // The Nonatomic setters write straight into the object, which gives the getters known values
    // to fall back on.
    n->setContentScaleNonatomic(1.5f);
    KMatrix moved;
    moved.initWithTranslation(3, 4, 0);
    n->setTransformNonatomic(moved);
    KSmartPtr<KObject> text = KString::stringWithUTF8String("2"), one = num(1);
    struct Case {
        int32_t key;
        KObject* value;
    } cases[] = {{KGLKeyContentScale, text}, {KGLKeyContentScale, nullptr}, {KGLKeyVisible, text},
                 {KGLKeyVisible, nullptr},   {KGLKeyTransform, text},       {KGLKeyTransform, one}};
    for (const Case& c : cases) {
        // No frame runs in this test, so the unusable values pile up from case to case. Each round
        // reads all three properties, which also shows that a bad value queued for one key leaves
        // the others alone.
        manager->addPropertyTransaction(n, c.value, c.key);
        EXPECT_FLOAT_EQ(n->contentScale(), 1.5f) << c.key;
        EXPECT_TRUE(n->isVisible()) << c.key;
        EXPECT_FLOAT_EQ(n->transform().translationX(), 3.0f) << c.key;
    }
}

TEST_F(KGLTransactionTest, ChildrenChangesAccumulateBeforeTheCommit) {
    KSmartPtr<TestNode> parent = node(), a = node(), b = node();
    // The change is queued as a whole child array. The second addition has to build on the pending
    // array and not on the object's empty one, or it would drop the first child.
    parent->addSubObject(a);
    parent->addSubObject(b);
    EXPECT_EQ(parent->subObjects()->count(), 2u);
    EXPECT_EQ(a->parent().get(), parent.get());
    // The object's own list stays empty until the commit, even though both getters above already
    // report the new relation.
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 0u);
    size_t main = 0;
    manager->tableCounts(nullptr, &main, nullptr);
    EXPECT_EQ(main, 1u) << "one pending array carries both additions";
    frame();
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 2u);
    EXPECT_EQ(a->parentNonatomic(), parent.get());

    KSmartPtr<KMutableArray> swapped = KMutableArray::array();
    swapped->addObject(b);
    swapped->addObject(a);
    // Setting the value directly skips the queue and takes effect at once. Both children occur in
    // the old and the new array, so a must keep its parent through the exchange.
    parent->setValueForKey(swapped, KGLKeySubObjects);
    EXPECT_EQ(parent->subObjectsNonatomic()->objectPointerAtIndex(0), static_cast<KObject*>(b.get()));
    EXPECT_EQ(a->parentNonatomic(), parent.get());
    // Removal is queued like addition: parent() already answers null before the frame, and the
    // stored parent pointer is cleared when the frame commits.
    parent->removeSubObject(a);
    EXPECT_FALSE(a->parent());
    frame();
    EXPECT_EQ(a->parentNonatomic(), nullptr);
}

TEST_F(KGLTransactionTest, BatchesOnAWorkerAreCommittedOnlyOnTheMainThread) {
    KSmartPtr<TestNode> n = node();
    size_t requested = 0, main = 0, working = 0;
    // The counts are taken on the worker and checked after it has been joined. By then the first
    // batch is in the main table and the second still open, so each table holds one entry.
    bool onWorker = runOnWorker([&] {
        manager->beginTransaction(false);
        manager->addPropertyTransaction(n, num(1), kKey);
        manager->beginTransaction(false);  // nested: closes the first batch into the main table
        manager->addPropertyTransaction(n, num(2), kKey);
        manager->tableCounts(&requested, &main, &working);
        // Both values are pending, in different tables. The one in the open batch is newer than
        // the one in the main table, so the answer is 2.
        KSmartPtr<KObject> seen = manager->valueForKey(n, kKey);
        EXPECT_FLOAT_EQ(kQueryClass<KNumber>(seen)->floatValue(), 2.0f);
        // Moves the second batch to the main table, which then holds two entries. Handing over a
        // batch does not apply it.
        manager->commitTransaction(false);
        // A commit or a pass asked for on the worker is carried to the main thread.
        manager->layoutAndCommit();
        manager->commitRequestedTransactions();
        manager->applyTransactions();
    });
    ASSERT_TRUE(onWorker);
    EXPECT_EQ(requested, 1u);
    EXPECT_EQ(main, 1u);
    EXPECT_EQ(n->applied, 0) << "nothing is applied from the worker";
    manager->tableCounts(&requested, &main, &working);
    EXPECT_EQ(main, 2u);
    EXPECT_EQ(working, 0u) << "no commit ran on the worker";
    // Goes through the posts recorded by the queue; the worker's requests must have been posted
    // from the worker itself.
    for (bool fromMain : queue.postedFromMainThread())
        EXPECT_FALSE(fromMain);
    queue.drainAll();  // the commit, then the pass the worker asked for, both on this thread
    manager->tableCounts(&requested, &main, &working);
    EXPECT_EQ(main, 0u);
    // Two entries for the same key are both applied, in the order they were queued, which is why
    // the value ends as 2.
    EXPECT_EQ(n->applied, 2);
    EXPECT_FLOAT_EQ(valueOf(n), 2.0f);
}

TEST_F(KGLTransactionTest, SwitchingTransactionsOffFromAWorkerAppliesOnTheMainThread) {
    KSmartPtr<TestNode> n = node();
    runOnWorker([&] {
        manager->addPropertyTransaction(n, num(4), kKey);
        // Called off the main thread, this takes effect later: the flag still reads as enabled
        // until the queue is drained here. Draining applies the pending 4 as well, so switching
        // off loses no queued change.
        manager->setTransactionsEnabled(false);
    });
    EXPECT_EQ(n->applied, 0);
    EXPECT_TRUE(manager->transactionsEnabled());
    queue.drainAll();
    EXPECT_FALSE(manager->transactionsEnabled());
    EXPECT_FLOAT_EQ(valueOf(n), 4.0f);
    manager->addPropertyTransaction(n, num(5), kKey);
    EXPECT_FLOAT_EQ(valueOf(n), 5.0f) << "without transactions a setter writes at once";
}

TEST_F(KGLTransactionTest, ATargetReleasedWithChangesPendingLivesUntilTheyAreApplied) {
    // Declared outside the inner scope because the node writes to it from its destructor, which
    // runs after that scope has closed.
    std::atomic<bool> died{false};
    {
        KSmartPtr<DyingNode> n = node<DyingNode>(&died);
        manager->addAnimatedPropertyTransaction(n, num(0), num(1), kKey, false, 1.0f, 0, false);
        // A plain change next to the animation. The first frame uses it up, so from then on the
        // animation is the one thing keeping the node alive.
        manager->addPropertyTransaction(n, num(7), KGLKeyVisible);
    }
    EXPECT_FALSE(died);
    frame();
    EXPECT_FALSE(died) << "the running animation holds it";
    frameAfter(1.0);
    EXPECT_TRUE(died);
}

TEST_F(KGLTransactionTest, AnimationEndHandlersFireAndGoAwayWithTheirTarget) {
    KSmartPtr<TestNode> n = node();
    KSmartPtr<EndWatcher> watcher = kNew<EndWatcher>(), gone = kNew<EndWatcher>();
    // The selector is made from a raw pointer, so a target has to be taken off the node before it
    // is freed, as is done for the second watcher.
    n->addAnimationFinishedHandler(kSelector(watcher.get(), &EndWatcher::ended));
    n->addAnimationFinishedHandler(kSelector(gone.get(), &EndWatcher::ended));
    EndWatcher* goneRaw = gone.get();
    n->removeAnimationFinishedHandlersWithTarget(goneRaw);
    gone = nullptr;  // freed: nothing may be performed on it any more
    manager->addAnimatedPropertyTransaction(n, num(0), num(1), kKey, false, 1.0f, 0, false);
    frame();
    frameAfter(1.0);
    // The node still has its handler after the call. Handlers are not used up by firing, which the
    // second animation below depends on.
    ASSERT_EQ(watcher->keys.size(), 1u);
    EXPECT_EQ(watcher->keys[0], kKey);
    EXPECT_EQ(n->animationFinishedHandlers().size(), 1u);

    // A change with a from-value and no time ends in its first step, without a running entry.
    manager->addAnimatedPropertyTransaction(n, num(4), num(5), kKey, false, 0.0f, 0, false);
    frame();
    EXPECT_FLOAT_EQ(valueOf(n), 5.0f);
    ASSERT_EQ(watcher->keys.size(), 2u);
    EXPECT_EQ(watcher->keys[1], kKey);
}

TEST_F(KGLTransactionTest, RunningEntriesOfAKeyAreReplacedInPlace) {
    KSmartPtr<TestNode> n = node();
    KSmartPtr<KGLStateTransactionEntry> a = KGLStateTransactionEntry::entryWithValue(n, num(1), 7);
    KSmartPtr<KGLStateTransactionEntry> b = KGLStateTransactionEntry::entryWithValue(n, num(2), 7);
    n->addRunningEntry(a);
    // Same key as the entry before, so it takes that entry's place instead of being added beside
    // it; the count stays 1 and the lookup returns the later one.
    n->addRunningEntry(b);
    EXPECT_EQ(n->runningEntryCount(), 1u);
    EXPECT_EQ(n->runningEntryForKey(7), b.get());
    n->removeRunningEntryForKey(7);
    KSmartPtr<KGLObject> plain = kNew<KGLObject>();
    // The base class accepts a key it does not know and reports success, but keeps nothing that
    // can be read back.
    EXPECT_TRUE(plain->setValueForKey(num(1), 3));
    EXPECT_FALSE(plain->valueForKey(3));
}

TEST_F(KGLTransactionTest, ReleaseEntriesDropTheirObjectOnTheRenderSide) {
    std::atomic<bool> died{false};
    {
        KSmartPtr<DyingNode> resource = kNew<DyingNode>(&died);
        // Hands the object over so that its last reference is dropped during a frame and not where
        // the caller lets go of it. After the scope closes it must still be alive.
        manager->releaseOnRenderSide(resource);
    }
    EXPECT_FALSE(died);
    frame();
    EXPECT_TRUE(died);
}

TEST_F(KGLTransactionTest, AnIdleTreeAsksForNoFrame) {
    // frame() and frameAfter() return how many draws took place, so 0 means the tick passed
    // without drawing.
    KSmartPtr<KGLRenderTree> tree = addTree();
    EXPECT_EQ(frame(), 1) << "a new manager draws its first frame";
    EXPECT_EQ(manager->frameInterval(), 0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frameAfter(0.016), 0) << "idle frame " << i;
    EXPECT_EQ(queue.pending(), 0u) << "and no commit is scheduled";

    KSmartPtr<TestNode> n = node();
    // A change to the tree earns exactly one draw. The frame after it is idle again, as it is
    // after a single request for display.
    tree->addSubObject(n);
    EXPECT_EQ(frameAfter(0.016), 1);
    EXPECT_EQ(frameAfter(0.016), 0);
    manager->setNeedsDisplay(true);
    EXPECT_EQ(frameAfter(0.016), 1);
    manager->setRendersContinuously(true);
    EXPECT_EQ(frameAfter(0.016), 1);
    EXPECT_EQ(frameAfter(0.016), 1);
    manager->setRendersContinuously(false);
    // The result of this frame is left unchecked, since switching continuous drawing off may still
    // be followed by one draw. The next one has to be idle.
    frameAfter(0.016);
    EXPECT_EQ(frameAfter(0.016), 0);
}

// The list edits of the manager (render trees, children) share one path: while transactions run
// they gather in one pending list; without transactions, or with direct tree changes, they apply
// at once; after shut-down they are dropped.
TEST_F(KGLTransactionTest, ListEditsGatherWhileTransactionsRunAndApplyAtOnceOtherwise) {
    // Counts the entries pending in the main table. It tells a gathered edit (1) from one that was
    // applied directly or dropped (0).
    auto mainRows = [this] {
        size_t main = 0;
        manager->tableCounts(nullptr, &main, nullptr);
        return main;
    };
    KSmartPtr<KGLRenderTree> a = addTree(), b = addTree();
    EXPECT_EQ(manager->renderTrees()->count(), 2u);
    EXPECT_EQ(mainRows(), 1u) << "one pending array carries both trees";
    frame();
    // The count drops before the frame because renderTrees() reads the pending list; the check
    // after the frame shows that b is the one that remained.
    manager->removeRenderTree(a);
    EXPECT_EQ(manager->renderTrees()->count(), 1u);
    frame();
    EXPECT_EQ(manager->renderTrees()->objectPointerAtIndex(0), static_cast<KObject*>(b.get()));
    // Two edits before one frame: the first leaves an empty pending list, and the addition must
    // extend that list and not the committed one, which still contains b.
    manager->removeAllRenderTrees();
    manager->addRenderTree(a);
    EXPECT_EQ(manager->renderTrees()->count(), 1u) << "the emptied pending list takes the next tree";
    frame();
    EXPECT_EQ(manager->renderTrees()->objectPointerAtIndex(0), static_cast<KObject*>(a.get()));

    manager->setDirectTreeChanges(true);
    // With direct changes on, the new tree joins a in the live list immediately, without an entry
    // in the table and without a frame.
    manager->addRenderTree(b);
    EXPECT_EQ(mainRows(), 0u);
    EXPECT_EQ(manager->renderTrees()->count(), 2u);
    manager->removeAllRenderTrees();
    EXPECT_EQ(manager->renderTrees()->count(), 0u);
    {
        KSmartPtr<TestNode> holder = node(), e = node(), f = node();
        holder->addSubObject(e);
        EXPECT_EQ(mainRows(), 0u) << "children change in place too";
        EXPECT_EQ(holder->subObjectsNonatomic()->count(), 1u);
        EXPECT_EQ(e->parentNonatomic(), holder.get());
        // The list variant and both ways of removing take the same direct path, so no frame is run
        // in this block.
        KSmartPtr<KMutableArray> more = KMutableArray::array();
        more->addObject(f);
        holder->addSubObjects(more);
        EXPECT_EQ(holder->subObjectsNonatomic()->count(), 2u);
        holder->removeSubObject(e);
        EXPECT_EQ(holder->subObjectsNonatomic()->count(), 1u);
        holder->removeAllSubObjects();
        EXPECT_EQ(holder->subObjectsNonatomic()->count(), 0u);
        EXPECT_EQ(mainRows(), 0u);
    }
    manager->setDirectTreeChanges(false);

    // The second way to apply edits at once. The list was emptied above, so the count of 1 below
    // stems from this addition alone.
    manager->setTransactionsEnabled(false);
    manager->addRenderTree(a);
    KSmartPtr<TestNode> parent = node(), c = node(), d = node();
    KSmartPtr<KMutableArray> children = KMutableArray::array();
    children->addObject(c);
    children->addObject(d);
    parent->addSubObjects(children);
    EXPECT_EQ(mainRows(), 0u);
    EXPECT_EQ(manager->renderTrees()->count(), 1u);
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 2u);
    EXPECT_EQ(c->parentNonatomic(), parent.get());
    parent->removeSubObject(c);
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 1u);
    parent->removeAllSubObjects();
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 0u);
    manager->removeRenderTree(a);
    EXPECT_EQ(manager->renderTrees()->count(), 0u);
    // Switched on again before the shut-down; otherwise the edits that follow would be tested in
    // the direct mode.
    manager->setTransactionsEnabled(true);

    manager->shutdown();
    manager->addRenderTree(b);
    // Dropped, not postponed: there is no pending entry, and the parent's own list is unchanged
    // too.
    parent->addSubObject(c);
    EXPECT_EQ(mainRows(), 0u);
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 0u);
}

TEST_F(KGLTransactionTest, AShutDownManagerIgnoresSettersAndPostsNoCommit) {
    KSmartPtr<TestNode> n = node();
    manager->shutdown();
    // After the shut-down a setter neither queues nor writes through: no commit is posted, the
    // node's count of applied values stays 0, and visibility keeps its old value.
    manager->addPropertyTransaction(n, num(1), kKey);
    n->setVisible(false);
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(n->applied, 0);
    EXPECT_TRUE(n->isVisible()) << "reads go to the object";
}

// Taking a running animation out of the tables ends it on its object too: a later animation of
// the key runs on its own instead of continuing a dead one.
TEST_F(KGLTransactionTest, RemovingARunningAnimationLeavesNoRunningEntryBehind) {
    KSmartPtr<TestNode> n = node();
    manager->addAnimatedPropertyTransaction(n, num(0), num(1), kKey, false, 1.0f, 0.5f, false);
    frame();
    // 0.6 seconds outlast the 0.5 second delay, so the animation has an entry on the node, which
    // the assertion makes sure of before it is removed.
    frameAfter(0.6);
    ASSERT_NE(n->runningEntryForKey(kKey), nullptr);
    manager->removeTransactionsOfObjectForKey(n, kKey);
    EXPECT_EQ(n->runningEntryForKey(kKey), nullptr);
    frameAfter(0.1);
    frameAfter(0.1);
    // Queued without the replace flag, so an entry left behind on the node would hold it up.
    // Reaching 20 after exactly its own second shows that it started freely.
    manager->addAnimatedPropertyTransaction(n, num(10), num(20), kKey, false, 1.0f, 0, false);
    frame();
    frameAfter(1.0);
    EXPECT_FLOAT_EQ(valueOf(n), 20.0f);
    EXPECT_EQ(n->runningEntryForKey(kKey), nullptr);
}
