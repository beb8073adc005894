// An object with several levels of detail, most detailed first, that shows the level suiting its
// projected size on screen. Each level has a threshold in screen units; the models and their
// vertex buffers come with the GL back end, so the levels are held as plain objects here.
#pragma once

#include "scene/KGLSceneObject.h"

#include <vector>

K_CLASS_STATICS(KGLLODObject);

class KGLLODObject : public KInherits<KGLSceneObject, KGLLODObject_statics::typeNameVal> {
public:
    static constexpr int32_t kKeyLevels = 13;

    ~KGLLODObject() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setLevels(KArray* levels, const std::vector<float>& thresholds);
    void setLevelsNonatomic(KArray* levels) { m_levels = levels; }
    std::vector<float> thresholds;

    // The level for a projected size: the first level from the last down to 1 whose threshold is
    // above the size decides, and the choice is the level after it, never past the last; 0 when
    // none is above.
    static uint64_t levelIndexForSize(const std::vector<float>& thresholds, float size);
    // The projected size of the bounding box for the pass's matrices and viewport.
    float projectedSize(const KMatrix& projection, const KMatrix& model, const KSize& viewport);
    // Chooses the level for the pass and answers it (retained), or null without levels.
    KSmartPtr<KObject> selectLevel(KGLPrepareInfo* info);
    KObject* selectedLevel() const { return m_selected.get(); }

private:
    KSmartPtr<KArray> m_levels;
    KSmartPtr<KObject> m_selected;
};
