// The render-side home of a render manager's trees (key 3) and of its colour-picking table
// (key 4); key 1 runs the manager's render-state reset handlers in order with the frame's other
// changes, key 2 dispatches a high-level event by colour picking.
#pragma once

#include "scene/KGLObject.h"

#include "core/KArray.h"

#include <unordered_map>

class KGLSceneObject;
class KGLHiLevelEvent;

K_CLASS_STATICS(KGLRenderersHolder);
K_CLASS_STATICS(KGLLookupColorTableEntry);

enum KGLRenderersHolderKey : int32_t {
    KGLHolderKeyRenderStateReset = 1,
    KGLHolderKeyPickingEvent = 2,
    KGLHolderKeyRenderTrees = 3,
    KGLHolderKeyColorTableEntry = 4,
};

// One mapping of a colour number to an object (null removes the number).
class KGLLookupColorTableEntry : public KInherits<KObject, KGLLookupColorTableEntry_statics::typeNameVal> {
public:
    uint32_t color = 0;
    KGLSceneObject* object = nullptr;
};

class KGLRenderersHolder : public KInherits<KGLObject, KGLRenderersHolder_statics::typeNameVal> {
public:
    KGLRenderersHolder();
    ~KGLRenderersHolder() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;

    KSmartPtr<KArray> renderTrees();
    KMutableArray* renderTreesNonatomic() const { return m_trees.get(); }
    void setColorTableEntry(uint32_t color, KGLSceneObject* object);
    void removeColorTableEntry(uint32_t color);
    // The object for a colour number, not retained, or null.
    KGLSceneObject* objectForColor(uint32_t color) const;
    size_t colorTableCount() const { return m_colorTable.size(); }
    void dispatchEventByColorPicking(KGLHiLevelEvent* event);

private:
    KSmartPtr<KMutableArray> m_trees;
    // Objects are not retained: an object gives its numbers back before it goes away.
    std::unordered_map<uint32_t, KGLSceneObject*> m_colorTable;
};
