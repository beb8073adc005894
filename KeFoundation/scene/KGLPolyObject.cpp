#include "scene/KGLPolyObject.h"

#include "scene/KGLStateManager.h"
#include "scene/KGLVertexRepo.h"

KGLPolyObject::KGLPolyObject() = default;

KGLPolyObject::~KGLPolyObject() {
    // The model's GPU buffer goes on the render side, after the changes queued before.
    if (KGLRenderManager* manager = renderManager())
        manager->releaseOnRenderSide(m_model);
}

bool KGLPolyObject::setValueForKey(KObject* value, int32_t key) {
    if (key == KGLKeyModel) {
        setVertexBufferNonatomic(value);
        return true;
    }
    return KGLShadedObject::setValueForKey(value, key);
}

KSmartPtr<KObject> KGLPolyObject::valueForKey(int32_t key) {
    if (key == KGLKeyModel)
        return m_model;
    return KGLShadedObject::valueForKey(key);
}

void KGLPolyObject::setVertexBufferNonatomic(KObject* model) {
    MGLPolyModel* geometry = kQueryClass<MGLPolyModel>(static_cast<MObject*>(model));
    m_model = geometry ? model : nullptr;
    m_modelInterface = geometry;
    if (!geometry) {
        m_boundingBox.clear();
        return;
    }
    // Without a state manager yet the buffer is made when the object is first drawn.
    KGLRenderManager* manager = renderManager();
    if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
        geometry->createVertexBuffer(state);
    const KGLBBox box = geometry->modelBoundingBox();
    if (!box.isEmpty())
        m_boundingBox = box;
}

void KGLPolyObject::setVertexBuffer(KObject* model) { setTransactional(model, KGLKeyModel); }

MGLPolyModel* KGLPolyObject::currentModel(KSmartPtr<KObject>& keep) {
    keep = nullptr;
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLKeyModel);
        if (pending) {
            keep = pending;
            return kQueryClass<MGLPolyModel>(pending);
        }
        keep = m_model;
        return m_modelInterface;
    }
    keep = m_model;
    return m_modelInterface;
}

KGLBBox KGLPolyObject::boundingBox() {
    KSmartPtr<KObject> keep;
    MGLPolyModel* model = currentModel(keep);
    return model ? model->modelBoundingBox() : KGLBBox();
}

uint64_t KGLPolyObject::vertexCount() {
    KSmartPtr<KObject> keep;
    MGLPolyModel* model = currentModel(keep);
    if (!model)
        return 0;
    const KGLVertexLayout layout = model->modelLayout();
    // A layout without a stride describes no vertices.
    return layout.stride > 0 ? model->vertexFloatCount() / uint64_t(layout.stride) : 0;
}

uint64_t KGLPolyObject::triangleCount() {
    KSmartPtr<KObject> keep;
    MGLPolyModel* model = currentModel(keep);
    return model ? model->indexCount() / 3 : 0;
}

int32_t KGLPolyObject::vertexBufferKind() {
    KSmartPtr<KObject> keep;
    MGLPolyModel* model = currentModel(keep);
    return model ? model->modelLayout().kind : 0;
}

void KGLPolyObject::setVertexBufferKind(int32_t kind) {
    m_sharedKind = kind;
    m_sharedBuffer = nullptr;
    // Kinds past the shared quads (the cube, the sphere, models registered by their users) are
    // the vertex repository's models. The quads are drawn from the state manager's shared buffers
    // and never become the model: a model's box replaces the object's own, and a sprite keeps its
    // frame in that box, where culling reads it; the unit quad's box would take the frame's place.
    if (kind == 2 || kind == 3) {
        // The shared quad is drawn only without a model: one that has arrived gives way to it. A
        // model still queued is left alone, since callers that fall back to the quad while they
        // have no model must not undo one that is on its way.
        if (m_model)
            setVertexBuffer(nullptr);
        return;
    }
    KGLRenderManager* manager = renderManager();
    KGLVertexRepo* repository = manager ? manager->vertexRepository() : nullptr;
    // A kind without a model is queued as no model, so the previous one is not drawn on.
    KSmartPtr<KGLModel> model = repository ? repository->modelForKind(kind) : nullptr;
    setVertexBuffer(model);
}

void KGLPolyObject::setVertexBufferForModelKey(KGLModelKey* key) {
    KGLRenderManager* manager = renderManager();
    KGLVertexRepo* repository = manager ? manager->vertexRepository() : nullptr;
    if (!repository)
        return;
    KSmartPtr<KGLModel> model;
    {
        KLocker<KGLRenderManager> lock(*manager);
        model = repository->modelForKey(key);
    }
    setVertexBuffer(model);
}

KGLVertexBuffer* KGLPolyObject::drawableVertexBuffer() {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    if (m_modelInterface) {
        if (!m_modelInterface->modelVertexBuffer() && state)
            m_modelInterface->createVertexBuffer(state);
        return m_modelInterface->modelVertexBuffer();
    }
    if (!m_sharedBuffer && m_sharedKind != 0 && state)
        m_sharedBuffer = state->sharedVertexBufferForKind(m_sharedKind);
    return m_sharedBuffer.get();
}
