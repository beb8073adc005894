/*
 * Keeps the ordered list of render trees and the map from colour numbers to scene objects, and
 * offers an event to the trees that pick by colour. The setters of the colour table build an entry
 * and queue it with the render manager, or apply it at once when there is none; either way the
 * change goes through setValueForKey and ends in mapColors. Lookups in the table and the event
 * dispatch see the applied state, while renderTrees prefers a list that is still queued.
 */
#include "scene/KGLRenderersHolder.h"

#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"

KGLRenderersHolder::KGLRenderersHolder() : m_trees(KMutableArray::array()) {}

KGLRenderersHolder::~KGLRenderersHolder() {
    m_colorTable.clear();
    m_trees = nullptr;
}

// Answers true for unknown keys and for values of the wrong class too, so the result does not tell
// a caller that anything changed.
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
        // With A, B, C held and A, C, D wanted, A stays, B is removed, C slides into place 1 and
        // matches, and D is appended after the loop. The index moves on only at a match, because a
        // removal brings the next tree to the same place.
        uint64_t i = 0;
        // Removed by place, not by object: a tree listed twice keeps the place it is still wanted in.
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
        mapColors(entry->color, entry->count, entry->object);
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
    setColorTableEntries(color, 1, object);
}

void KGLRenderersHolder::removeColorTableEntry(uint32_t color) { setColorTableEntries(color, 1, nullptr); }

void KGLRenderersHolder::setColorTableEntries(uint32_t first, uint32_t count, KGLSceneObject* object) {
    if (count == 0)
        return;
    KSmartPtr<KGLLookupColorTableEntry> entry = kNew<KGLLookupColorTableEntry>();
    entry->color = first;
    entry->count = count;
    entry->object = object;
    if (KGLRenderManager* manager = renderManager())
        manager->addPropertyTransaction(this, entry, KGLHolderKeyColorTableEntry);
    else
        setValueForKey(entry, KGLHolderKeyColorTableEntry);
}

void KGLRenderersHolder::removeColorTableEntries(uint32_t first, uint32_t count) {
    setColorTableEntries(first, count, nullptr);
}

// With 10 to 19 mapped to A, mapping 13 and 14 to B cuts A's run into 10 to 12 and 15 to 19, then
// stores 13 to 14 for B. A null object stops after the cutting, which leaves the numbers unmapped.
void KGLRenderersHolder::mapColors(uint32_t first, uint32_t count, KGLSceneObject* object) {
    if (count == 0)
        return;
    // In 64 bits, because a run that includes the highest 32-bit number would otherwise wrap to an
    // end of 0.
    const uint64_t end = uint64_t(first) + count;
    // Cut the runs that overlap [first, end) down to their parts outside it.
    auto at = m_colorTable.upper_bound(first);
    // A run that starts at or before first may still reach into the range, so the walk begins one
    // entry early.
    if (at != m_colorTable.begin())
        --at;
    while (at != m_colorTable.end() && at->first < end) {
        const uint64_t runStart = at->first;
        const uint64_t runEnd = runStart + at->second.count;
        if (runEnd <= first) {
            ++at;
            continue;
        }
        const ColorRun run = at->second;
        at = m_colorTable.erase(at);
        if (runStart < first)
            m_colorTable[uint32_t(runStart)] = ColorRun{uint32_t(first - runStart), run.object};
        // The right-hand remainder starts at end, so continuing from it ends the loop.
        if (runEnd > end)
            at = m_colorTable.emplace(uint32_t(end), ColorRun{uint32_t(runEnd - end), run.object}).first;
    }
    if (object)
        m_colorTable[first] = ColorRun{count, object};
}

size_t KGLRenderersHolder::colorTableCount() const {
    size_t total = 0;
    for (const auto& run : m_colorTable)
        total += run.second.count;
    return total;
}

// Only the last run starting at or before the colour can hold it. With runs 13 to 14 and 15 to 19,
// number 14 finds the first; 20 lands on the second and fails the length check.
KGLSceneObject* KGLRenderersHolder::objectForColor(uint32_t color) const {
    auto at = m_colorTable.upper_bound(color);
    if (at == m_colorTable.begin())
        return nullptr;
    --at;
    return uint64_t(color) < uint64_t(at->first) + at->second.count ? at->second.object : nullptr;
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
        // The flag is cleared after each tree, so one tree's refusal is not read as the next
        // one's.
        event->passedOn = false;
        if (picked && !declined)
            return;
        // A picked object that declined lets the trees before this one try, but still rules out
        // the fallback handlers below.
        if (picked)
            anyPicked = true;
        else if (!declined)
            break;
    }
    if (!anyPicked)
        if (KGLRenderManager* manager = renderManager())
            manager->performHiLevelFallbackHandlers(event);
}
