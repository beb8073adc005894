// The base of the trees a render manager draws: a scene object whose prepare pass walks its
// visible children (each child's world matrix becoming its children's parent matrix) and whose
// render pass draws the prepared objects in the same order.
#pragma once

#include "scene/KGLSceneObject.h"

#include "core/KRect.h"

K_CLASS_STATICS(KGLRenderTree);

class KGLRenderTree : public KInherits<KGLSceneObject, KGLRenderTree_statics::typeNameVal> {
public:
    // True when the tree needs another frame.
    virtual bool prepareTree(float frameInterval);
    virtual void renderTree();
    // A tree covers its whole view; whether an event lands on something is its objects' business.
    bool hitWithTouch(KGLTouch*) override { return true; }
    bool hitWithMouseEvent(KGLMouseEvent*) override { return true; }
    bool hitWithTabletEvent(KGLTabletEvent*) override { return true; }
    bool hitWithHoverEvent(KGLHiLevelEvent*) override { return true; }
    // Colour picking belongs to the trees that draw with picking colours; the base picks nothing.
    virtual bool useColorPickingNonatomic() { return false; }
    virtual bool pickObjectForEvent(KGLHiLevelEvent* event) { return false; }

    KMatrix projection;
    KRect viewport{0, 0, 0, 0};

protected:
    void prepareObject(KGLSceneObject* object, KGLPrepareInfo* info);
    void renderObject(KGLSceneObject* object, KGLRenderInfo* info);
};
