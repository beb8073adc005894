/*
 * Adds ticks to the slider by rounding positions in the range 0 to 1 to multiples of 1 / (count -
 * 1). Drags and releases pass through moveKnobTo and releaseKnobAt, which set the snapped flag and
 * hand the adjusted position to the base slider; knobOriginForPosition later reads that flag to
 * place the knob. The plain accessors work on queued values, the Nonatomic ones on the stored
 * members. Below two ticks there is no step, so callers check the count before dividing by it.
 */
#include "controls/KGLDiscreteSlider.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"

#include <algorithm>
#include <cmath>

namespace {

// Needs a count of at least 2, since 1 would divide by zero; five ticks give 0.25.
float stepOf(int32_t count) { return 1.0f / float(count - 1); }

// The position of tick k, clamped to the ticks.
float positionOfTick(int32_t tick, int32_t count) {
    // With five ticks, tick 7 becomes 4 and gives 1.0, and tick -1 becomes 0 and gives 0.0.
    const double clamped = std::min(std::max(double(tick), 0.0), double(count - 1));
    return float(clamped) / float(count - 1);
}

}  // namespace

KGLDiscreteSlider::KGLDiscreteSlider() = default;

KGLDiscreteSlider::~KGLDiscreteSlider() = default;

bool KGLDiscreteSlider::setValueForKey(KObject* value, int32_t key) {
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    switch (key) {
    case KGLKeyTickCount:
        // A value that is not a number stores 0, which turns tick selection off until a count of 2
        // or more is set.
        setTickCountNonatomic(number ? number->intValue() : 0);
        return true;
    case KGLKeyKnobSnapped:
        m_knobSnapped = number && number->boolValue();
        return true;
    default:
        return KGLSlider::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLDiscreteSlider::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyTickCount:
        return KNumber::numberWithInt(m_tickCount);
    case KGLKeyKnobSnapped:
        return KNumber::numberWithBool(m_knobSnapped);
    default:
        return KGLSlider::valueForKey(key);
    }
}

void KGLDiscreteSlider::setTickCount(int32_t count) {
    kglQueueValue(this, KNumber::numberWithInt(count), KGLKeyTickCount);
}
int32_t KGLDiscreteSlider::tickCount() { return int32_t(kglPendingDouble(this, KGLKeyTickCount, m_tickCount)); }
void KGLDiscreteSlider::setKnobSnapped(bool snapped) {
    kglQueueValue(this, KNumber::numberWithBool(snapped), KGLKeyKnobSnapped);
}
bool KGLDiscreteSlider::isKnobSnapped() { return kglPendingBool(this, KGLKeyKnobSnapped); }

int32_t KGLDiscreteSlider::tickIndexOfPosition(float position, int32_t count) {
    if (count < 2)
        return 0;
    // With five ticks, 0.6 / 0.25 = 2.4 gives tick 2 and 0.625 / 0.25 = 2.5 gives tick 3. The
    // result is not clamped, so the position should lie in 0 to 1.
    return int32_t(std::round(position / stepOf(count)));
}

int32_t KGLDiscreteSlider::selectedTick() { return tickIndexOfPosition(position(), tickCount()); }

int32_t KGLDiscreteSlider::selectedTickNonatomic() const { return tickIndexOfPosition(m_position, m_tickCount); }

void KGLDiscreteSlider::setSelectedTick(int32_t tick) {
    const int32_t count = tickCount();
    if (count >= 2)
        setPosition(positionOfTick(tick, count));
}

void KGLDiscreteSlider::setSelectedTickNonatomic(int32_t tick) {
    if (m_tickCount >= 2)
        setPositionNonatomic(positionOfTick(tick, m_tickCount));
}

void KGLDiscreteSlider::selectFirstTick() {
    if (tickCount() >= 2)
        setPosition(0.0f);
}

void KGLDiscreteSlider::selectLastTick() {
    if (tickCount() >= 2)
        setPosition(1.0f);
}

void KGLDiscreteSlider::moveKnobTo(float position) {
    const int32_t count = tickCount();
    if (count < 2)
        return;
    float p = position;
    if (snapsWhileDragging) {
        setKnobSnapped(true);
        // For five ticks a drag to 0.6 passes on 0.5, so the base slider receives tick positions
        // only.
        p = float(tickIndexOfPosition(p, count)) * stepOf(count);
    } else {
        // Lets the knob follow the free position during the drag, as knobOriginForPosition then
        // uses the base placement.
        setKnobSnapped(false);
    }
    KGLSlider::moveKnobTo(p);
}

void KGLDiscreteSlider::releaseKnobAt(float position) {
    const int32_t count = tickCount();
    if (count < 2)
        return;
    // Set whatever snapsWhileDragging says, so a free drag also ends on a tick.
    setKnobSnapped(true);
    KGLSlider::releaseKnobAt(float(tickIndexOfPosition(position, count)) * stepOf(count));
}

KPoint KGLDiscreteSlider::knobOriginForPosition(const KSize& knobSize, float fraction) {
    if (!m_knobSnapped)
        return KGLSlider::knobOriginForPosition(knobSize, fraction);
    if (vertical)
        return KPoint{0, 0};
    // Below two ticks no tick can be stood on: the slider's own placement.
    if (m_tickCount < 2)
        return KGLSlider::knobOriginForPosition(knobSize, fraction);
    const float step = stepOf(m_tickCount);
    const float s = contentScaleNonatomic();
    const int32_t k = tickIndexOfPosition(fraction, m_tickCount);
    const double width = frameNonatomic().width;
    // Rounds in device pixels, then goes back to points. With width 111, knob 10, scale 2, five
    // ticks and tick 1, this is 101 * 2 * 0.25 = 50.5, rounded to 51 pixels, or 25.5 points. The
    // knob's width is taken off first so that the last tick keeps it inside the frame.
    const double pixels = std::round(double(k) * (width - knobSize.width) * double(s) * double(step));
    return KPoint{double(float(pixels) / s), 0};
}
