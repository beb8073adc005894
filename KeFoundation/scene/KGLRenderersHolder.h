// The render-side home of a render manager's trees (key 3) and of its colour-picking table
// (key 4); key 1 runs the manager's render-state reset handlers in order with the frame's other
// changes, key 2 dispatches a high-level event by colour picking.
#pragma once

#include "scene/KGLObject.h"

#include "core/KArray.h"

#include <map>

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

// One mapping of a run of colour numbers to an object (null removes the numbers).
class KGLLookupColorTableEntry : public KInherits<KObject, KGLLookupColorTableEntry_statics::typeNameVal> {
public:
    uint32_t color = 0;
    uint32_t count = 1;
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
    // The same for the run of count numbers from the first, as one change.
    void setColorTableEntries(uint32_t first, uint32_t count, KGLSceneObject* object);
    void removeColorTableEntries(uint32_t first, uint32_t count);
    // The object for a colour number, not retained, or null.
    KGLSceneObject* objectForColor(uint32_t color) const;
    // Numbers mapped.
    size_t colorTableCount() const;
    void dispatchEventByColorPicking(KGLHiLevelEvent* event);

private:
    KSmartPtr<KMutableArray> m_trees;
    void mapColors(uint32_t first, uint32_t count, KGLSceneObject* object);

    struct ColorRun {
        uint32_t count;
        // Not retained: an object gives its numbers back before it goes away.
        KGLSceneObject* object;
    };
    // Runs by first number, never overlapping: objects are handed numbers in runs, up to every
    // one of the 16777214 at once, and a run costs one entry however long it is (a table of
    // single numbers would hold one entry for each).
    std::map<uint32_t, ColorRun> m_colorTable;
};
