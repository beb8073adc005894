#include "scene/KGLRenderersHolder.h"

#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"

KGLRenderersHolder::KGLRenderersHolder() : m_trees(KMutableArray::array()) {}

KGLRenderersHolder::~KGLRenderersHolder() {
    m_colorTable.clear();
    m_trees = nullptr;
}

bool KGLRenderersHolder::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLHolderKeyRenderStateReset:
        if (KGLRenderManager* manager = renderManager())
            manager->performRenderStateResetHandlers();
        break;
    case KGLHolderKeyPickingEvent:
        if (KGLHiLevelEvent* event = kQueryClass<KGLHiLevelEvent>(static_cast<MObject*>(value)))
            dispatchEventByColorPicking(event);
        break;
    case KGLHolderKeyRenderTrees: {
        KArray* wanted = kQueryClass<KArray>(static_cast<MObject*>(value));
        if (!wanted)
            break;
        KSmartPtr<KArray> keep(wanted);
        uint64_t n = wanted->count();
        uint64_t i = 0;
        while (i < n && i < m_trees->count()) {
            if (m_trees->objectPointerAtIndex(i) == wanted->objectPointerAtIndex(i)) {
                ++i;
                continue;
            }
            m_trees->removeObjectAtIndex(i);
        }
        if (i == n) {
            while (m_trees->count() > i)
                m_trees->removeObjectAtIndex(i);
        } else {
            for (uint64_t j = i; j < n; ++j)
                m_trees->addObject(wanted->objectPointerAtIndex(j));
        }
        break;
    }
    case KGLHolderKeyColorTableEntry: {
        KGLLookupColorTableEntry* entry = kQueryClass<KGLLookupColorTableEntry>(static_cast<MObject*>(value));
        if (!entry)
            break;
        if (entry->object)
            m_colorTable[entry->color] = entry->object;
        else
            m_colorTable.erase(entry->color);
        break;
    }
    default:
        break;
    }
    return true;
}

KSmartPtr<KObject> KGLRenderersHolder::valueForKey(int32_t key) {
    if (key == KGLHolderKeyRenderTrees)
        return KSmartPtr<KObject>(m_trees.get());
    return nullptr;
}

KSmartPtr<KArray> KGLRenderersHolder::renderTrees() {
    if (KGLRenderManager* manager = renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLHolderKeyRenderTrees);
        if (KArray* array = kQueryClass<KArray>(pending))
            return KSmartPtr<KArray>(array);
    }
    return KSmartPtr<KArray>(m_trees.get());
}

void KGLRenderersHolder::setColorTableEntry(uint32_t color, KGLSceneObject* object) {
    KSmartPtr<KGLLookupColorTableEntry> entry = kNew<KGLLookupColorTableEntry>();
    entry->color = color;
    entry->object = object;
    if (KGLRenderManager* manager = renderManager())
        manager->addPropertyTransaction(this, entry, KGLHolderKeyColorTableEntry);
    else
        setValueForKey(entry, KGLHolderKeyColorTableEntry);
}

void KGLRenderersHolder::removeColorTableEntry(uint32_t color) { setColorTableEntry(color, nullptr); }

KGLSceneObject* KGLRenderersHolder::objectForColor(uint32_t color) const {
    auto found = m_colorTable.find(color);
    return found == m_colorTable.end() ? nullptr : found->second;
}

void KGLRenderersHolder::dispatchEventByColorPicking(KGLHiLevelEvent* event) {
    bool anyPicked = false;
    KSmartPtr<KMutableArray> trees(m_trees.get());
    for (uint64_t i = trees->count(); i-- > 0;) {
        KGLRenderTree* tree = kQueryClass<KGLRenderTree>(trees->objectPointerAtIndex(i));
        if (!tree || !tree->useColorPickingNonatomic())
            continue;
        bool picked = tree->pickObjectForEvent(event);
        bool declined = event->passedOn;
        event->passedOn = false;
        if (picked && !declined)
            return;
        if (picked)
            anyPicked = true;
        else if (!declined)
            break;
    }
    if (!anyPicked)
        if (KGLRenderManager* manager = renderManager())
            manager->performHiLevelFallbackHandlers(event);
}
