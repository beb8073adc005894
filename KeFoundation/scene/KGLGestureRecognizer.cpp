#include "scene/KGLGestureRecognizer.h"

#include "scene/KGLClock.h"
#include "scene/KGLEvent.h"
#include "scene/KGLSceneObject.h"

#include "core/KLog.h"

#include <cmath>

void KGLGestureRecognizer::deliver(KGLHiLevelEvent* event) {
    KSmartPtr<KGLHiLevelEvent> keep(event);
    if (m_view) {
        KSmartPtr<KGLSceneObject> view(m_view);
        view->handleHiLevelEvent(event);
    }
}

bool KGLMultiTouchRecognizer::isTouchRelevant(KGLTouch* touch) const {
    if (!touch || touch->phase == KGLTouchEnded)
        return false;
    KGLSceneObject* owner = touch->owner();
    return !owner || owner == view();
}

// --- tap

KGLTapRecognizer::KGLTapRecognizer() : m_touches(KMutableArray::array()) {}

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

int32_t KGLTapRecognizer::handleTouches(KGLMultiTouchEvent* event) {
    double now = kglClockNow();
    if (state != KGLRecognizerTracking) {
        m_beginTime = now;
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
    KPoint c = centroid();
    bool hasFirst = !(m_firstTap.x == -14.0 && m_firstTap.y == -14.0);
    if (hasFirst && std::hypot(c.x - m_firstTap.x, c.y - m_firstTap.y) <= 30.0) {
        ++tapCount;
    } else {
        m_firstTap = c;
        tapCount = 1;
    }
    int64_t touches = int64_t(m_touches->count());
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
        state = KGLRecognizerPossible;
        return state;
    }
    return state;
}

// --- pan

double KGLPanRecognizer::vectorLength(KPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool KGLPanRecognizer::isSameDirection(KPoint a, KPoint b) {
    double la = vectorLength(a), lb = vectorLength(b);
    if (la == 0 || lb == 0)
        return true;
    return (a.x * b.x + a.y * b.y) / (la * lb) > 0.6426;
}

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
                    logMessage("KGLPanRecognizer", this, 3, "PAN VECTOR TWISTED!!1");
                    *vector = KPoint{0, 0};
                    *relevant = k;
                    return false;
                }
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
        if (int64_t(k) < minimumTouchCount || int64_t(k) > maximumTouchCount || !lead) {
            KPoint where = m_startPoints.empty() ? KPoint{0, 0} : m_startPoints[0];
            deliverPan(KGLEventEnded, where, m_lastTranslation, KPoint{0, 0});
            state = KGLRecognizerPossible;
            return state;
        }
        KPoint l = lead->location;
        double now = kglClockNow();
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
        if (ended)
            state = KGLRecognizerPossible;
        return state;
    }
}
