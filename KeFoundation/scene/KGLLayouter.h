// A layouter places a scene object's children and computes its content size from them.
#pragma once

#include "scene/KGLLayoutState.h"

#include "core/KObject.h"

class KGLSceneObject;

K_CLASS_STATICS(KGLLayouter);

class KGLLayouter : public KInherits<KObject, KGLLayouter_statics::typeNameVal> {
public:
    virtual void layoutSubObjectsOfObject(KGLSceneObject* object) {}
    virtual KGLLayoutState calculateContentSizeForObject(KGLSceneObject* object) { return KGLLayoutState(); }
};
