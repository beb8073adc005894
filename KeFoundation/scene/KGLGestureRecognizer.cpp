/*
 * Four state machines, for taps, pans, pinches and long presses, are stepped by handleTouches and
 * send their gesture events through deliver. Each keeps touches or start points between events, so
 * a step depends on the ones before it. A tap is judged when its last finger lifts. Pans and
 * pinches pass from Tracking to Recognized once movement exceeds a threshold, then report Began,
 * Changed and Ended. A long press is recognised in setValueForKey, when its timer animation
 * arrives, so its state can change between touch events. Translations have y flipped against touch
 * locations: a falling location.y gives a positive y.
 */
#include "scene/KGLGestureRecognizer.h"

#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLSceneObject.h"

#include "scene/KGLRenderManager.h"

#include "core/KDebug.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <cmath>

// Gesture times (tap durations, pan velocity samples, pinch speed) are only ever differences, so
// they come from the scene graph's clock, the monotonic one the animations run on, rather than
// the wall clock: a wall-clock step while a finger is down would give negative or huge speeds.

void KGLGestureRecognizer::deliver(KGLHiLevelEvent* event) {
    // Both references last until the handler returns. The view is otherwise known here only by a
    // bare pointer, so a handler that dropped its last owner would destroy it in the middle of its
    // own call. With no view the event goes nowhere.
    KSmartPtr<KGLHiLevelEvent> keep(event);
    if (m_view) {
        KSmartPtr<KGLSceneObject> view(m_view);
        view->handleHiLevelEvent(event);
    }
}

// Null answers false, which acquireTouches relies on when it tests pinch slots that are still
// empty.
bool KGLMultiTouchRecognizer::isTouchRelevant(KGLTouch* touch) const {
    if (!touch || touch->phase == KGLTouchEnded)
        return false;
    KGLSceneObject* owner = touch->owner();
    return !owner || owner == view();
}

// --- tap

KGLTapRecognizer::KGLTapRecognizer() : m_touches(KMutableArray::array()) {}

// The point (-14, -14) is the mark for "no first tap yet" that updateTapCount tests for; both
// places and the member's initial value must agree.
void KGLTapRecognizer::resetSequence() {
    tapCount = 0;
    m_firstTap = KPoint{-14.0, -14.0};
}

KPoint KGLTapRecognizer::centroid() const {
    float sx = 0, sy = 0;
    uint64_t n = m_touches->count();
    for (uint64_t i = 0; i < n; ++i) {
        KGLTouch* touch = kQueryClass<KGLTouch>(m_touches->objectPointerAtIndex(i));
        sx += float(touch->location.x);
        sy += float(touch->location.y);
    }
    if (n == 0)
        return KPoint{0, 0};
    return KPoint{double(sx / float(n)), double(sy / float(n))};
}

// Judges a finished group, so m_endTime must be set before the call. The count covers every touch
// seen since the group began, not the number down at one moment: two fingers that touch one after
// the other within a group count as two.
bool KGLTapRecognizer::shouldFail() const {
    if (m_endTime - m_beginTime > 0.3)
        return true;
    int64_t n = int64_t(m_touches->count());
    if (n < minimumTouchCount || n > maximumTouchCount)
        return true;
    for (uint64_t i = 0; i < m_touches->count(); ++i)
        if (kQueryClass<KGLTouch>(m_touches->objectPointerAtIndex(i))->distance > 20.0f)
            return true;
    return false;
}

// Distance is measured from the first tap of the sequence, not the previous one, so small offsets
// cannot add up to a long drift. With a first tap at (100, 100), a tap at (120, 115) is 25 away
// and makes the count 2; one at (130, 115) is about 33.5 away and starts a new sequence at 1.
KPoint KGLTapRecognizer::updateTapCount() {
    const KPoint c = centroid();
    const bool hasFirst = !(m_firstTap.x == -14.0 && m_firstTap.y == -14.0);
    if (hasFirst && std::hypot(c.x - m_firstTap.x, c.y - m_firstTap.y) <= 30.0) {
        ++tapCount;
    } else {
        m_firstTap = c;
        tapCount = 1;
    }
    return c;
}

int32_t KGLTapRecognizer::handleTouches(KGLMultiTouchEvent* event) {
    double now = kglClockNow();
    if (state != KGLRecognizerTracking) {
        m_beginTime = now;
        // m_endTime still belongs to the previous group here, so this measures the pause between
        // taps: 0.2 s continues the sequence, 0.4 s restarts it. In mode 1 a completed sequence is
        // cleared here, not on delivery, so tapCount stays readable until the next touch.
        if (now - m_endTime > 0.3 || state == KGLRecognizerFailed ||
            (state == KGLRecognizerRecognized && reportMode == 1))
            resetSequence();
        m_touches->removeAllObjects();
        state = KGLRecognizerTracking;
    }
    for (uint64_t i = 0; i < event->count(); ++i) {
        KGLTouch* touch = event->touchAtIndex(i);
        if (touch && !m_touches->containsObject(touch))
            m_touches->addObject(touch);
    }
    if (!event->allTouchesEnded())
        return state;
    m_endTime = now;
    if (shouldFail()) {
        state = KGLRecognizerFailed;
        return state;
    }
    const KPoint c = updateTapCount();
    int64_t touches = int64_t(m_touches->count());
    // Each tap is reported as a single one; tapCount only decides when the sequence starts over.
    if (reportMode == 0) {
        state = KGLRecognizerRecognized;
        deliver(KGLTapEvent::eventWithLocation(touches, 1, c));
        if (tapCount == requiredTapCount)
            resetSequence();
        return state;
    }
    if (reportMode == 1) {
        if (tapCount == requiredTapCount) {
            state = KGLRecognizerRecognized;
            deliver(KGLTapEvent::eventWithLocation(touches, requiredTapCount, c));
            return state;
        }
        // Possible, unlike Failed or Recognized, lets the next group keep tapCount, so an
        // unfinished sequence can go on.
        state = KGLRecognizerPossible;
        return state;
    }
    return state;
}

// --- pan

double KGLPanRecognizer::vectorLength(KPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Compares the cosine of the angle between the vectors with 0.6426, roughly 50 degrees. (10, 0)
// and (10, 10) give 0.707 and agree; (10, 0) and (5, 10) give 0.447 and do not. A finger that has
// not moved agrees with any direction, which also avoids a division by zero.
bool KGLPanRecognizer::isSameDirection(KPoint a, KPoint b) {
    double la = vectorLength(a), lb = vectorLength(b);
    if (la == 0 || lb == 0)
        return true;
    return (a.x * b.x + a.y * b.y) / (la * lb) > 0.6426;
}

// Pairs the k-th relevant touch with m_startPoints[k]. A touch with no entry yet only records its
// start and adds no movement, so the first call after the list is cleared yields a zero vector and
// leaves location untouched.
bool KGLPanRecognizer::collectPanVector(KGLMultiTouchEvent* event, KPoint* location, KPoint* vector,
                                        uint64_t* relevant) {
    KPoint v{0, 0}, lead{0, 0};
    uint64_t k = 0;
    for (uint64_t i = 0; i < event->count(); ++i) {
        KGLTouch* touch = event->touchAtIndex(i);
        if (!isTouchRelevant(touch))
            continue;
        if (m_startPoints.size() <= k) {
            m_startPoints.push_back(touch->location);
        } else {
            KPoint start = m_startPoints[k];
            KPoint d{touch->location.x - start.x, start.y - touch->location.y};
            if (k == 0) {
                *location = touch->location;
                lead = d;
                v = d;
            } else {
                if (!isSameDirection(d, lead)) {
                    logMessage("KGLPanRecognizer", this, kLogDebug, "PAN VECTOR TWISTED!!1");
                    *vector = KPoint{0, 0};
                    *relevant = k;
                    return false;
                }
                // Takes the larger movement on each axis, keeping its sign, so the result can mix
                // fingers. From (14, 3) and (12, 8) comes (14, 8), about 16.1 long: enough to
                // begin a pan although neither finger moved 15 by itself.
                if (std::fabs(d.x) > std::fabs(v.x))
                    v.x = d.x;
                if (std::fabs(d.y) > std::fabs(v.y))
                    v.y = d.y;
            }
        }
        ++k;
    }
    *relevant = k;
    if (int64_t(k) < minimumTouchCount || int64_t(k) > maximumTouchCount) {
        *vector = KPoint{0, 0};
        return false;
    }
    *vector = v;
    return true;
}

void KGLPanRecognizer::deliverPan(int32_t panState, KPoint location, KPoint translation, KPoint velocity) {
    deliver(KGLPanEvent::eventWithState(panState, int64_t(m_startPoints.size()), location, translation, velocity));
}

int32_t KGLPanRecognizer::handleTouches(KGLMultiTouchEvent* event) {
    bool ended = event->allTouchesEnded();
    KPoint location{0, 0}, vector{0, 0};
    uint64_t relevant = 0;
    switch (state) {
    case KGLRecognizerPossible:
        if (ended)
            return state;
        m_startPoints.clear();
        state = collectPanVector(event, &location, &vector, &relevant) ? KGLRecognizerTracking : KGLRecognizerFailed;
        m_previousTranslation = vector;
        return state;
    case KGLRecognizerTracking:
        if (ended) {
            state = KGLRecognizerPossible;
            return state;
        }
        if (!collectPanVector(event, &location, &vector, &relevant)) {
            state = KGLRecognizerFailed;
            return state;
        }
        // Began carries no translation, and later translations count from this location, so the
        // content does not jump by the distance spent on recognition.
        if (vectorLength(vector) > 15.0) {
            m_lastSampleTime = kglClockNow();
            m_beganLocation = location;
            m_velocity = KPoint{0, 0};
            deliverPan(KGLEventBegan, location, KPoint{0, 0}, KPoint{0, 0});
            state = KGLRecognizerRecognized;
        }
        return state;
    case KGLRecognizerRecognized: {
        if (ended) {
            // An event without touches has no first touch: the pan ends where it was last seen.
            KGLTouch* first = event->touchAtIndex(0);
            KPoint where =
                first ? first->location
                      : KPoint{m_beganLocation.x + m_lastTranslation.x, m_beganLocation.y - m_lastTranslation.y};
            deliverPan(KGLEventEnded, where, m_lastTranslation, KPoint{0, 0});
            state = KGLRecognizerPossible;
            return state;
        }
        uint64_t k = 0;
        KGLTouch* lead = nullptr;
        for (uint64_t i = 0; i < event->count(); ++i) {
            KGLTouch* touch = event->touchAtIndex(i);
            if (isTouchRelevant(touch)) {
                if (!lead)
                    lead = touch;
                ++k;
            }
        }
        // Possible, not Failed, is the next state: if fingers are still down, the next event can
        // start a new pan with them.
        if (int64_t(k) < minimumTouchCount || int64_t(k) > maximumTouchCount || !lead) {
            KPoint where = m_startPoints.empty() ? KPoint{0, 0} : m_startPoints[0];
            deliverPan(KGLEventEnded, where, m_lastTranslation, KPoint{0, 0});
            state = KGLRecognizerPossible;
            return state;
        }
        KPoint l = lead->location;
        double now = kglClockNow();
        // Velocity is sampled at most about once per 1/60 s, and events in between repeat the last
        // value. The movement is cut to whole units first: going from 10 to 14.6 in 0.02 s gives 4
        // / 0.02 = 200, not 230.
        if (now - m_lastSampleTime > 1.0 / 60.0 && !m_startPoints.empty()) {
            double elapsed = now - m_lastSampleTime;
            KPoint t{l.x - m_startPoints[0].x, m_startPoints[0].y - l.y};
            m_velocity = KPoint{double(int64_t(t.x - m_previousTranslation.x)) / elapsed,
                                double(int64_t(t.y - m_previousTranslation.y)) / elapsed};
            m_previousTranslation = t;
            m_lastSampleTime = now;
        }
        KPoint translation{l.x - m_beganLocation.x, m_beganLocation.y - l.y};
        m_lastTranslation = translation;
        deliverPan(KGLEventChanged, l, translation, m_velocity);
        return state;
    }
    default:
        // A failed pan stays failed until all touches have ended, so it cannot start again halfway
        // through the same contact.
        if (ended)
            state = KGLRecognizerPossible;
        return state;
    }
}

// --- pinch

bool KGLPinchRecognizer::acquireTouches(KGLMultiTouchEvent* event, KPoint* centre, double* distance) {
    // Frees a slot whose touch has ended or now belongs to another object; the loop below may then
    // fill it with another finger, but never with the one in the other slot.
    if (!isTouchRelevant(m_touchA))
        m_touchA = nullptr;
    if (!isTouchRelevant(m_touchB))
        m_touchB = nullptr;
    for (uint64_t i = 0; i < event->count() && !(m_touchA && m_touchB); ++i) {
        KGLTouch* touch = event->touchAtIndex(i);
        if (!isTouchRelevant(touch))
            continue;
        if (!m_touchA) {
            if (touch != m_touchB.get())
                m_touchA = touch;
        } else if (!m_touchB && touch != m_touchA.get()) {
            m_touchB = touch;
        }
    }
    if (m_touchA && m_touchB) {
        KPoint a = m_touchA->location, b = m_touchB->location;
        *centre = KPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
        *distance = std::hypot(a.x - b.x, a.y - b.y);
        // Remembered for the Ended events, which are sent when there may be no pair left to
        // measure.
        m_lastCentre = *centre;
        m_lastDistance = *distance;
        return true;
    }
    *centre = KPoint{0, 0};
    *distance = 0;
    return false;
}

// Signed perpendicular distance of p from the line through the two starting points. For starts (0,
// 0) and (100, 0) the coefficients are 0, 100, 0 and the length 100, so a centre at (50, 12) gives
// 12. Sliding along the line gives 0.
double KGLPinchRecognizer::deflection(KPoint p) const {
    // Two touches that began at one point draw no line: nothing can drift from it.
    if (m_lineLength == 0)
        return 0;
    return (m_lineA * p.x + m_lineB * p.y + m_lineC) / m_lineLength;
}

// One pinch step drives two gestures: the zoom goes out first, then a pan that follows the centre
// with a touch count of 1 and no velocity.
void KGLPinchRecognizer::deliverPair(int32_t eventState, KPoint centre, float scaleNow, float velocity,
                                     KPoint translation) {
    deliver(KGLZoomEvent::eventWithState(eventState, 2, centre, scaleNow, velocity));
    deliver(KGLPanEvent::eventWithState(eventState, 1, centre, translation, KPoint{0, 0}));
}

int32_t KGLPinchRecognizer::handleTouches(KGLMultiTouchEvent* event) {
    bool ended = event->allTouchesEnded();
    KPoint centre{0, 0};
    double distance = 0;
    switch (state) {
    case KGLRecognizerPossible:
        if (ended)
            return state;
        // A new gesture must not inherit a finger from the last pair, so both slots are emptied
        // before the search.
        m_touchA = nullptr;
        m_touchB = nullptr;
        if (acquireTouches(event, &centre, &distance)) {
            m_initialDistance = distance;
            KPoint a = m_touchA->location, b = m_touchB->location;
            // Coefficients of A*x + B*y + C = 0 through both starting points; they stay fixed
            // while deflection is tested.
            m_lineA = a.y - b.y;
            m_lineB = b.x - a.x;
            m_lineC = b.y * a.x - a.y * b.x;
            m_lineLength = std::sqrt(m_lineA * m_lineA + m_lineB * m_lineB);
            state = KGLRecognizerTracking;
        }
        return state;
    case KGLRecognizerTracking: {
        if (ended) {
            state = KGLRecognizerPossible;
            return state;
        }
        if (!acquireTouches(event, &centre, &distance)) {
            state = KGLRecognizerFailed;
            return state;
        }
        double d = deflection(centre);
        debugPrintTimestamped(KString::constantString("PINCH DEFLECTION is %f"), d);
        // Fingers that travel together across their starting line are not pinching. This is tested
        // only before recognition; afterwards the centre may move freely.
        if (std::fabs(d) > 20.0) {
            debugPrintTimestamped(KString::constantString("PINCH DEFLECTION FAIL"));
            state = KGLRecognizerFailed;
            return state;
        }
        // Scale is relative to the distance at recognition, so it starts at 1: starting 100 apart
        // and recognised at 125, fingers 250 apart give 2.0.
        if (std::fabs(distance - m_initialDistance) > 20.0) {
            m_recognizedDistance = distance;
            m_scale = 1;
            m_lastEventTime = kglClockNow();
            deliverPair(KGLEventBegan, centre, 1.0f, 0.0f, KPoint{0, 0});
            m_recognizedCentre = centre;
            debugPrintTimestamped(KString::constantString("PINCH STRIIKE!"));
            state = KGLRecognizerRecognized;
        }
        return state;
    }
    case KGLRecognizerRecognized: {
        // A failed acquireTouches zeroes centre, and when ended is true it is not called at all,
        // so the final events use the last centre stored.
        if (ended || !acquireTouches(event, &centre, &distance)) {
            deliverPair(KGLEventEnded, m_lastCentre, float(m_scale), 0.0f,
                        KPoint{m_lastCentre.x - m_recognizedCentre.x, m_recognizedCentre.y - m_lastCentre.y});
            state = KGLRecognizerPossible;
            return state;
        }
        double now = kglClockNow();
        double elapsed = now - m_lastEventTime;
        // Two events at the same instant have no speed between them.
        double velocity = elapsed > 0 ? std::fabs(m_initialDistance - distance) / elapsed : 0.0;
        m_lastEventTime = now;
        // Fingers that met at recognition give no distance to scale against.
        m_scale = m_recognizedDistance > 0 ? distance / m_recognizedDistance : 1.0;
        deliverPair(KGLEventChanged, centre, float(m_scale), float(velocity),
                    KPoint{centre.x - m_recognizedCentre.x, m_recognizedCentre.y - centre.y});
        return state;
    }
    default:
        if (ended)
            state = KGLRecognizerPossible;
        return state;
    }
}

// --- long press

KGLLongPressRecognizer::KGLLongPressRecognizer()
    : m_touches(KMutableArray::array()), m_pressTouches(KMutableArray::array()) {}

// Clears the touch lists and the armed flag only; the state and a running timer animation are left
// to the caller.
void KGLLongPressRecognizer::reset() {
    m_timerArmed = false;
    m_touches->removeAllObjects();
    m_pressTouches->removeAllObjects();
}

// Without a render manager no animation runs, so this timer will not recognise the press.
void KGLLongPressRecognizer::armTimer() {
    KGLRenderManager* manager = renderManager();
    if (!manager)
        return;
    manager->addAnimatedPropertyTransaction(this, KNumber::numberWithFloat(0.0f), KNumber::numberWithFloat(1.0f), 1,
                                            false, 0.7f, 0.0f, false);
}

void KGLLongPressRecognizer::revertTimer() { revertAnimationForKey(1); }

// With no touches left it answers the last computed centre, so an Ended event sent after the
// fingers lift still carries a useful position.
KPoint KGLLongPressRecognizer::centroid() {
    uint64_t n = m_touches->count();
    if (n == 0)
        return m_centroid;
    float sx = 0, sy = 0;
    for (uint64_t i = 0; i < n; ++i) {
        KGLTouch* touch = kQueryClass<KGLTouch>(m_touches->objectPointerAtIndex(i));
        sx += float(touch->location.x);
        sy += float(touch->location.y);
    }
    m_centroid = KPoint{double(sx / float(n)), double(sy / float(n))};
    m_centroidTouchCount = int64_t(n);
    return m_centroid;
}

// Ended touches are taken out of m_touches before this runs, so a finger of the press counts as
// lifted by its phase or by its absence there.
bool KGLLongPressRecognizer::pressBroken() const {
    for (uint64_t i = 0; i < m_pressTouches->count(); ++i) {
        KGLTouch* touch = kQueryClass<KGLTouch>(m_pressTouches->objectPointerAtIndex(i));
        if (touch->phase == KGLTouchEnded || !m_touches->containsObject(touch))
            return true;
    }
    return false;
}

bool KGLLongPressRecognizer::movedTooFar() const {
    if (pressBroken())
        return true;
    for (uint64_t i = 0; i < m_pressTouches->count(); ++i)
        if (kQueryClass<KGLTouch>(m_pressTouches->objectPointerAtIndex(i))->distance > 20.0f)
            return true;
    return false;
}

void KGLLongPressRecognizer::deliverPress(int32_t eventState) {
    int64_t n = int64_t(m_touches->count());
    KPoint where = centroid();
    deliver(KGLLongPressEvent::eventWithState(eventState, n, where));
}

// Receives the timer's values. One such as 0.5 is accepted but does nothing; only 1 or more
// recognises the press and sends Began, using the touches left by the last event.
bool KGLLongPressRecognizer::setValueForKey(KObject* value, int32_t key) {
    if (key != 1)
        return false;
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    if (number && number->floatValue() >= 1.0f) {
        state = KGLRecognizerRecognized;
        deliverPress(KGLEventBegan);
    }
    return true;
}

int32_t KGLLongPressRecognizer::handleTouches(KGLMultiTouchEvent* event) {
    // Keeps the recognizer alive for the whole step, since a handler reached through deliverPress
    // could release it while members are still in use.
    KSmartPtr<KGLLongPressRecognizer> self(this);
    // Failed restarts as well as Possible, without waiting for all fingers to lift. Any earlier
    // timer is reverted so that it cannot complete for the new press.
    if (state == KGLRecognizerPossible || state == KGLRecognizerFailed) {
        state = KGLRecognizerTracking;
        m_timerArmed = false;
        m_touches->removeAllObjects();
        revertTimer();
    }
    for (uint64_t i = 0; i < event->count(); ++i) {
        KGLTouch* touch = event->touchAtIndex(i);
        if (touch && !m_touches->containsObject(touch))
            m_touches->addObject(touch);
    }
    // Runs backwards because a removal shifts the later entries down; a forward loop would skip
    // the one after it.
    for (uint64_t i = m_touches->count(); i-- > 0;)
        if (kQueryClass<KGLTouch>(m_touches->objectPointerAtIndex(i))->phase == KGLTouchEnded)
            m_touches->removeObjectAtIndex(i);
    int64_t n = int64_t(m_touches->count());
    if (n > maximumTouchCount) {
        state = KGLRecognizerFailed;
        revertTimer();
        deliverPress(KGLEventEnded);
        return state;
    }
    if (state == KGLRecognizerTracking) {
        if (n < minimumTouchCount) {
            revertTimer();
            state = KGLRecognizerFailed;
            return state;
        }
        if (m_timerArmed) {
            if (movedTooFar()) {
                revertTimer();
                state = KGLRecognizerFailed;
                return state;
            }
        } else {
            m_timerArmed = true;
            // Fixes which fingers make up the press: pressBroken and movedTooFar look at these.
            m_pressTouches = KMutableArray::arrayWithArray(m_touches);
            armTimer();
        }
    }
    if (state == KGLRecognizerRecognized) {
        m_timerArmed = false;
        // Once recognised, the press may move any distance; only lifting one of its fingers ends
        // it here.
        if (pressBroken()) {
            state = KGLRecognizerFailed;
            deliverPress(KGLEventEnded);
            return state;
        }
        deliverPress(KGLEventChanged);
    }
    if (event->allTouchesEnded()) {
        reset();
        state = KGLRecognizerPossible;
        return state;
    }
    return state;
}
