/*
 * Carries a property change through repeated step() calls until it is finished. The factories fill
 * in the fields; step() writes to the target through setValueForKey and asks it which entry is
 * running for the key. When another entry is running, this one waits by answering false or takes
 * over: an untimed change stops the other, a timed one hands its values to it. A stop mode set
 * through setState takes effect at the next step().
 */
#include "scene/KGLStateTransactionEntry.h"

#include "scene/KGLClock.h"
#include "scene/KGLObject.h"
#include "scene/KGLValues.h"

#include "core/KNull.h"
#include "core/KNumber.h"
#include "imaging/KColor.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands in the KNull object for a null value. The caller's keep holds the reference, so the
// returned raw pointer stays valid until it has been stored.
KObject* nullToKNull(KObject* value, KSmartPtr<KNull>& keep) {
    if (value)
        return value;
    keep = KNull::null();
    return keep.get();
}

}  // namespace

KGLStateTransactionEntry::KGLStateTransactionEntry()
    : m_key(0),
      m_duration(0),
      m_delay(0),
      m_timeOffset(0),
      m_progress(0),
      m_startTime(0),
      m_state(KGLEntryActive),
      m_continuesFromCurrent(false),
      m_replacesRunning(false),
      m_inRow(false) {}

KGLStateTransactionEntry::~KGLStateTransactionEntry() {
    m_value = nullptr;
    m_fromValue = nullptr;
    m_target = nullptr;
}

// With no start value and no timing, step() writes the value as soon as no other entry is running
// for the key.
KSmartPtr<KGLStateTransactionEntry> KGLStateTransactionEntry::entryWithValue(KGLObject* target, KObject* value,
                                                                             int32_t key) {
    return entryWithAnimationAndCompletion(target, nullptr, value, key, false, 0, 0, false, KGLAnimationCurve());
}

KSmartPtr<KGLStateTransactionEntry> KGLStateTransactionEntry::entryWithAnimation(KGLObject* target, KObject* fromValue,
                                                                                 KObject* value, int32_t key,
                                                                                 bool continuesFromCurrent,
                                                                                 float duration, float delay,
                                                                                 bool replacesRunning) {
    return entryWithAnimationAndCompletion(target, fromValue, value, key, continuesFromCurrent, duration, delay,
                                           replacesRunning, KGLAnimationCurve());
}

KSmartPtr<KGLStateTransactionEntry> KGLStateTransactionEntry::entryWithAnimationAndCompletion(
    KGLObject* target, KObject* fromValue, KObject* value, int32_t key, bool continuesFromCurrent, float duration,
    float delay, bool replacesRunning, const KGLAnimationCurve& curve) {
    KSmartPtr<KGLStateTransactionEntry> entry = kNew<KGLStateTransactionEntry>();
    KSmartPtr<KNull> keep;
    entry->m_target = target;
    entry->m_fromValue = fromValue;
    entry->m_value = nullToKNull(value, keep);
    entry->m_key = key;
    entry->m_continuesFromCurrent = continuesFromCurrent;
    entry->m_duration = duration;
    entry->m_delay = delay;
    entry->m_replacesRunning = replacesRunning;
    entry->m_curve = curve;
    return entry;
}

// Key and target keep their defaults, so step() takes its key 0 branch and drops the reference;
// until then the entry holds the object.
KSmartPtr<KGLStateTransactionEntry> KGLStateTransactionEntry::entryReleasingObject(KObject* object) {
    KSmartPtr<KGLStateTransactionEntry> entry = kNew<KGLStateTransactionEntry>();
    entry->m_value = object;
    return entry;
}

KSmartPtr<KObject> KGLStateTransactionEntry::value() const {
    return m_state == KGLEntryActive ? m_value : KSmartPtr<KObject>();
}

float KGLStateTransactionEntry::progress() const {
    if (m_progress < 0.0f)
        return 0.0f;
    return std::min(m_progress, 1.0f);
}

// Tells whether timing is left, not whether the entry is pending: a plain value in the Active
// state answers false.
bool KGLStateTransactionEntry::isActive() const {
    return m_state == KGLEntryActive && (m_duration > 0.0f || m_delay > 0.0f);
}

void KGLStateTransactionEntry::setTargetValue(KObject* value) {
    if (m_target)
        m_target->setValueForKey(value, m_key);
}

void KGLStateTransactionEntry::removeRunningEntry() {
    if (m_target)
        m_target->removeRunningEntryForKey(m_key);
}

// step() passes the entry's own state as the mode: Active falls to the default and lets the step
// go on, while Done answers true without writing to the target again.
bool KGLStateTransactionEntry::finishWithMode(int32_t mode) {
    switch (mode) {
    case KGLEntryFinishAtEnd:
        setTargetValue(m_value);
        break;
    case KGLEntryFinishAtStart:
        setTargetValue(m_fromValue);
        break;
    case KGLEntryFinishInPlace:
        break;
    case KGLEntryDone:
        m_state = KGLEntryDone;
        return true;
    default:
        return false;
    }
    // Only the running entry of its key is taken off the target; a queued entry that never ran
    // must not end another entry's animation.
    if (m_target && m_target->runningEntryForKey(m_key) == this)
        removeRunningEntry();
    m_state = KGLEntryDone;
    return true;
}

// Re-arms an entry with another one's animation, keeping its target and key. The cleared start
// time makes the next step() start the clock afresh, and a stop mode set earlier is lost.
void KGLStateTransactionEntry::continueFromEntry(KObject* fromValue, KObject* value, bool continuesFromCurrent,
                                                 const KGLAnimationCurve& curve, float duration, float delay) {
    KSmartPtr<KNull> keep;
    // The new values may be this entry's own: hold them before the fields change.
    KSmartPtr<KObject> from(fromValue), to(nullToKNull(value, keep));
    m_fromValue = from;
    m_value = to;
    m_continuesFromCurrent = continuesFromCurrent;
    m_curve = curve;
    m_duration = duration;
    m_delay = delay;
    m_startTime = 0;
    m_progress = 0;
    m_state = KGLEntryActive;
}

// Writes the stored end object itself, so the target lands exactly on it whatever the curve gave
// last.
bool KGLStateTransactionEntry::finish() {
    setTargetValue(m_value);
    m_state = KGLEntryDone;
    removeRunningEntry();
    return true;
}

// Stop modes are handled before any timing, so a stopped entry ends even during its delay or while
// it waits for the key.
bool KGLStateTransactionEntry::step() {
    if (m_key == 0) {
        m_value = nullptr;
        return true;
    }
    if (finishWithMode(m_state))
        return true;
    if (!m_target) {
        m_state = KGLEntryDone;
        return true;
    }
    if (m_duration == 0.0f && m_delay == 0.0f) {
        KGLStateTransactionEntry* running = m_target->runningEntryForKey(m_key);
        if (running == this) {
            // A running entry re-armed without timing: it must not wait for itself.
            return finish();
        }
        if (running) {
            if (!m_replacesRunning)
                return false;
            // Marked Done, the replaced entry leaves at its own next step() without writing over
            // the value set here.
            running->setState(KGLEntryDone);
            setTargetValue(m_value);
            removeRunningEntry();
            return true;
        }
        setTargetValue(m_value);
        if (m_fromValue) {
            m_state = KGLEntryDone;
            removeRunningEntry();
        }
        return true;
    }

    KGLStateTransactionEntry* running = m_target->runningEntryForKey(m_key);
    if (running && running != this) {
        // Waiting uses up no time: the start time is set further down, so a delay of 0.5 begins to
        // count only once the key is free.
        if (!m_replacesRunning)
            return false;
        // The step below can finish the running entry and take it off the target, so a reference
        // is held across both calls.
        KSmartPtr<KGLStateTransactionEntry> keepRunning(running);
        running->continueFromEntry(m_fromValue, m_value, m_continuesFromCurrent, m_curve, m_duration, m_delay);
        running->step();
        m_state = KGLEntryDone;
        return true;
    }
    m_target->addRunningEntry(this);

    double now = kglClockNow();
    if (m_startTime == 0)
        m_startTime = now;
    double elapsed = now - m_startTime;

    if (m_delay > 0.0f) {
        if (double(m_delay) > elapsed)
            return false;
        // The duration gets its own clock. With delay 0.5 and duration 1, the step that finds 0.5
        // elapsed writes nothing, and the next one starts at elapsed 0.
        m_delay = 0;
        m_startTime = 0;
        // The key is given up here, and the next step() writes the value by the untimed path,
        // which again waits for or replaces an entry that has taken the key meanwhile.
        if (m_duration == 0.0f)
            removeRunningEntry();
        return false;
    }

    // Worked out once, after the delay, from the value the target has by then. The offset counts
    // as time already spent: with duration 2 and offset 0.5 the first p is (0 + 0.5) / 2 = 0.25,
    // and 1.5 remains.
    if (m_continuesFromCurrent) {
        KSmartPtr<KObject> current = m_target->valueForKey(m_key);
        m_timeOffset = catchUpOffset(m_fromValue, current, m_value, m_duration);
        m_continuesFromCurrent = false;
    }

    if (m_duration > 0.0f) {
        float p = (float(elapsed) + m_timeOffset) / m_duration;
        m_progress = p;
        if (p >= 1.0f)
            return finish();
        KSmartPtr<KObject> between = interpolatedValue(m_fromValue, m_value, p);
        setTargetValue(between);
        return false;
    }
    // Reached when the duration is negative, or zero with a negative delay; the change then
    // completes at once.
    m_progress = 1.0f;
    return finish();
}

// A missing start value or an end value of another kind gives the end value at once; a start value
// of no supported kind is held until finish() writes the end. Numbers in between are floats, even
// if both ends are integers.
KSmartPtr<KObject> KGLStateTransactionEntry::interpolatedValue(KObject* from, KObject* to, float progress) const {
    if (!from)
        return KSmartPtr<KObject>(to);
    if (KNumber* a = kQueryClass<KNumber>(static_cast<MObject*>(from))) {
        KNumber* b = kQueryClass<KNumber>(static_cast<MObject*>(to));
        if (!b)
            return KSmartPtr<KObject>(to);
        return KNumber::numberWithFloat(m_curve.evaluate(a->floatValue(), b->floatValue(), progress));
    }
    if (KColor* a = kQueryClass<KColor>(static_cast<MObject*>(from))) {
        KColor* b = kQueryClass<KColor>(static_cast<MObject*>(to));
        if (!b)
            return KSmartPtr<KObject>(to);
        // Curves that overshoot (the ease) would carry a channel past its range; it stops at the
        // edge instead of wrapping round to the other end.
        auto channel = [&](uint8_t ca, uint8_t cb) {
            float v = m_curve.evaluate(float(ca), float(cb), progress);
            // The negated test also catches NaN, whose conversion to an integer is undefined.
            // Fractions are cut off, so 127.9 gives 127.
            if (!(v > 0.0f))
                return int32_t(0);
            if (v > 255.0f)
                return int32_t(255);
            return int32_t(v);
        };
        return KColor::colorWithRGBA(channel(a->red(), b->red()), channel(a->green(), b->green()),
                                     channel(a->blue(), b->blue()), channel(a->alpha(), b->alpha()));
    }
    if (MGLInterpolatable* box = kQueryClass<MGLInterpolatable>(static_cast<MObject*>(from)))
        return box->interpolateToValue(to, m_curve, progress);
    return KSmartPtr<KObject>(from);
}

// Finds how far along the current value already is, as a time for step() to add to the elapsed
// time; scale is the full duration. A missing value or a mix of kinds gives 0, which starts from
// the beginning.
float KGLStateTransactionEntry::catchUpOffset(KObject* from, KObject* current, KObject* to, float scale) const {
    if (!from || !current || !to)
        return 0.0f;
    KNumber* nf = kQueryClass<KNumber>(static_cast<MObject*>(from));
    KNumber* nc = kQueryClass<KNumber>(static_cast<MObject*>(current));
    KNumber* nt = kQueryClass<KNumber>(static_cast<MObject*>(to));
    if (nf || nc || nt) {
        if (!nf || !nc || !nt)
            return 0.0f;
        return float(m_curve.progressOfComponent(nf->floatValue(), nc->floatValue(), nt->floatValue(), scale));
    }
    KColor* cf = kQueryClass<KColor>(static_cast<MObject*>(from));
    KColor* cc = kQueryClass<KColor>(static_cast<MObject*>(current));
    KColor* ct = kQueryClass<KColor>(static_cast<MObject*>(to));
    if (cf || cc || ct) {
        if (!cf || !cc || !ct)
            return 0.0f;
        double f[4] = {double(cf->red()), double(cf->green()), double(cf->blue()), double(cf->alpha())};
        double c[4] = {double(cc->red()), double(cc->green()), double(cc->blue()), double(cc->alpha())};
        double t[4] = {double(ct->red()), double(ct->green()), double(ct->blue()), double(ct->alpha())};
        return kglvalues::interpolateProgress(f, c, t, 4, m_curve, scale);
    }
    // The current value is asked here, whereas interpolatedValue asks the start value.
    if (MGLInterpolatable* box = kQueryClass<MGLInterpolatable>(static_cast<MObject*>(current)))
        return box->progressBetweenValues(from, to, m_curve, scale);
    return 0.0f;
}
