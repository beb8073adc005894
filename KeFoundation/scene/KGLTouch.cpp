#include "scene/KGLTouch.h"

#include "scene/KGLClock.h"
#include "scene/KGLSceneObject.h"

#include <cmath>

KGLTouch::KGLTouch() = default;
KGLTouch::~KGLTouch() = default;

KSmartPtr<KGLTouch> KGLTouch::touchWithPhase(int32_t phase, KPoint location, float pressure, float maximumPressure) {
    KSmartPtr<KGLTouch> touch = kNew<KGLTouch>();
    touch->phase = phase;
    touch->location = location;
    touch->startLocation = location;
    // Stamped on the scene clock that the recognizers and the frame loop read (and tests
    // drive), not on the wall clock, so a touch's time compares with theirs.
    touch->timestamp = kglClockNow();
    touch->pressure = pressure;
    touch->maximumPressure = maximumPressure;
    return touch;
}

void KGLTouch::moveToLocation(KPoint where) {
    lastDelta = KPoint{where.x - location.x, where.y - location.y};
    location = where;
    distance += float(std::sqrt(lastDelta.x * lastDelta.x + lastDelta.y * lastDelta.y));
}

KGLSceneObject* KGLTouch::owner() const { return static_cast<KGLSceneObject*>(m_owner.get()); }

void KGLTouch::setOwner(KGLSceneObject* owner) { m_owner = owner; }
