// An object with several levels of detail: models, most detailed first, of which it shows the one
// that suits its projected size on screen. A level's threshold, in screen units, is its model's
// layout threshold (lodThreshold).
#pragma once

#include "scene/KGLPolyObject.h"

#include <vector>

K_CLASS_STATICS(KGLLODObject);

class KGLLODObject : public KInherits<KGLPolyObject, KGLLODObject_statics::typeNameVal> {
public:
    static constexpr int32_t kKeyLevels = 13;

    ~KGLLODObject() override;
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // Chooses the level for the pass, then the object's own steps.
    KMatrix prepare(KGLPrepareInfo* info) override;

    // Transactional: the levels, and their first model as the object's model.
    void setLevels(KArray* levels);
    void setLevelsNonatomic(KArray* levels) { m_levels = levels; }
    KArray* levelsNonatomic() const { return m_levels.get(); }
    // The level for a projected size: the first level from the last down to 1 whose threshold is
    // above the size decides, and the choice is the level after it, never past the last; 0 when
    // none is above.
    static uint64_t levelIndexForSize(const std::vector<float>& thresholds, float size);
    // The projected size of the bounding box for the pass's matrices and viewport.
    float projectedSize(const KMatrix& projection, const KMatrix& model, const KSize& viewport);
    // Makes the level for the pass's projected size the object's model (its vertex buffer made
    // through the state manager) and answers it; null without levels.
    KSmartPtr<KObject> selectLevel(KGLPrepareInfo* info);

private:
    KSmartPtr<KArray> m_levels;
};
