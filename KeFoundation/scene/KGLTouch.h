// One finger of a multi-touch sequence: where it is, where it began, how far it travelled, its
// phase (2 ended) and the scene object that took it.
#pragma once

#include "core/KObject.h"
#include "core/KPoint.h"

class KGLSceneObject;

K_CLASS_STATICS(KGLTouch);

enum KGLTouchPhase : int32_t { KGLTouchBegan = 0, KGLTouchMoved = 1, KGLTouchEnded = 2 };

class KGLTouch : public KInherits<KObject, KGLTouch_statics::typeNameVal> {
public:
    KGLTouch();
    ~KGLTouch() override;
    static KSmartPtr<KGLTouch> touchWithPhase(int32_t phase, KPoint location, float pressure = 0,
                                              float maximumPressure = 0);
    // Adds the length of the step to the travelled distance.
    void moveToLocation(KPoint location);

    KGLSceneObject* owner() const;
    void setOwner(KGLSceneObject* owner);

    KPoint location{0, 0};
    KPoint startLocation{0, 0};
    double timestamp = 0;
    float distance = 0;
    KPoint lastDelta{0, 0};
    int32_t phase = KGLTouchBegan;
    float pressure = 0;
    float maximumPressure = 0;

private:
    KSmartPtr<KObject> m_owner;
};
