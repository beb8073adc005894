#include "scene/KGLLODObject.h"

#include "scene/KGLModel.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>
#include <cmath>

KGLLODObject::~KGLLODObject() {
    // The models' last reference goes on the render side, after the changes queued before.
    if (m_levels)
        if (KGLRenderManager* manager = renderManager())
            manager->releaseOnRenderSide(m_levels);
}

bool KGLLODObject::setValueForKey(KObject* value, int32_t key) {
    if (key == kKeyLevels) {
        setLevelsNonatomic(kQueryClass<KArray>(static_cast<MObject*>(value)));
        return true;
    }
    return KGLPolyObject::setValueForKey(value, key);
}

KSmartPtr<KObject> KGLLODObject::valueForKey(int32_t key) {
    if (key == kKeyLevels)
        return KSmartPtr<KObject>(m_levels.get());
    return KGLPolyObject::valueForKey(key);
}

void KGLLODObject::setLevels(KArray* levels) {
    setTransactional(levels, kKeyLevels);
    setVertexBuffer(levels && levels->count() > 0 ? kQueryClass<KGLModel>(levels->objectPointerAtIndex(0)) : nullptr);
}

KMatrix KGLLODObject::prepare(KGLPrepareInfo* info) {
    selectLevel(info);
    return KGLPolyObject::prepare(info);
}

uint64_t KGLLODObject::levelIndexForSize(const std::vector<float>& levelThresholds, float size) {
    uint64_t n = levelThresholds.size();
    if (n <= 1)
        return 0;
    uint64_t last = n - 1;
    for (uint64_t i = last; i >= 1; --i)
        if (levelThresholds[i] > size)
            return std::min(i + 1, last);
    return 0;
}

float KGLLODObject::projectedSize(const KMatrix& projection, const KMatrix& model, const KSize& viewport) {
    KMatrix pm, m;
    KMatrix::multiply(pm, projection, model);
    KMatrix::multiply(m, pm, transformNonatomic());
    // The box the object keeps (its model's, once a model with one is set), as the render side
    // sees it.
    KGLBBox b = KGLSceneObject::boundingBox();  // NOLINT(bugprone-parent-virtual-call)
    // The two diagonals of the box, from its minimum corner (x, y, z) to the far corner and from
    // (x + w, y, z) to (x, y + h, z + d); a corner built from other components would measure a
    // point that lies outside the box.
    KVector a = KVector::vectorWithComponents(float(b.x), float(b.y), float(b.z), 1);
    KVector c = KVector::vectorWithComponents(float(b.x + b.width), float(b.y + b.height), float(b.z + b.depth), 1);
    KVector p = KVector::vectorWithComponents(float(b.x + b.width), float(b.y), float(b.z), 1);
    KVector q = KVector::vectorWithComponents(float(b.x), float(b.y + b.height), float(b.z + b.depth), 1);
    m.projectVector(a, viewport);
    m.projectVector(c, viewport);
    m.projectVector(p, viewport);
    m.projectVector(q, viewport);
    float s =
        std::max(KVector::squaredLength3(KVector::subtract(c, a)), KVector::squaredLength3(KVector::subtract(q, p)));
    return float(std::sqrt(double(s)));
}

KSmartPtr<KObject> KGLLODObject::selectLevel(KGLPrepareInfo* info) {
    if (!m_levels || m_levels->count() == 0)
        return nullptr;
    const float size =
        projectedSize(info->projection, info->parentMatrix, KSize{info->viewport.width, info->viewport.height});
    std::vector<float> thresholds;
    for (uint64_t i = 0; i < m_levels->count(); ++i) {
        KGLModel* model = kQueryClass<KGLModel>(m_levels->objectPointerAtIndex(i));
        thresholds.push_back(model ? model->layout().lodThreshold : 0.0f);
    }
    KSmartPtr<KObject> chosen = m_levels->objectAtIndex(levelIndexForSize(thresholds, size));
    if (chosen.get() != modelNonatomic())
        setVertexBufferNonatomic(chosen);
    return chosen;
}
