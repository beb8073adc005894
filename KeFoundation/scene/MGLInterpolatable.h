// The interface of animatable value boxes: a transaction entry interpolates them and finds where
// a current value lies between two others without knowing their class.
#pragma once

#include "core/KObject.h"
#include "scene/KGLAnimationCurve.h"

K_CLASS_STATICS(MGLInterpolatable);

class MGLInterpolatable : public MObject {
    K_INTERFACE(MGLInterpolatable, MObject)
public:
    // The receiver is the start value; the answer is a new box of the receiver's class.
    virtual KSmartPtr<KObject> interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) = 0;
    // The receiver is a current value: scale times the fraction of the way from `from` to `to`,
    // the largest over the components.
    virtual float progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve, float scale) = 0;
};
