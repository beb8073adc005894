// The shaded object that has geometry: a model (key 12) whose vertex buffer its subclasses draw.
// The object's bounding box follows the model's. Where no model is set, the object can draw one of
// the state manager's shared buffers by kind (2 and 3: the unit quad).
#pragma once

#include "scene/KGLShadedObject.h"
#include "scene/MGLPolyModel.h"

K_CLASS_STATICS(KGLPolyObject);

enum KGLPolyObjectKey : int32_t {
    KGLKeyModel = 12,
};

class KGLPolyObject : public KInherits<KGLShadedObject, KGLPolyObject_statics::typeNameVal> {
public:
    KGLPolyObject();
    ~KGLPolyObject() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The box of the model as the caller sees it (pending changes first); empty without a model.
    KGLBBox boundingBox() override;
    // Transactional setter of key 12: a value that does not answer MGLPolyModel counts as null.
    virtual void setVertexBuffer(KObject* model);
    // Of the model as the caller sees it: vertices (float count / stride), triangles (indices / 3)
    // and the layout's kind; 0 without a model.
    virtual uint64_t vertexCount();
    virtual uint64_t triangleCount();
    int32_t vertexBufferKind();

    // Keeps the model, makes its vertex buffer and copies its box unless that is empty.
    void setVertexBufferNonatomic(KObject* model);
    KObject* modelNonatomic() const { return m_model.get(); }
    // The state manager's shared buffer of the kind, drawn while no model is set.
    void setVertexBufferKind(int32_t kind);

protected:
    // The buffer to draw: the model's, else the shared buffer of the kind; null when neither
    // exists. Render side.
    KGLVertexBuffer* drawableVertexBuffer();

private:
    MGLPolyModel* currentModel(KSmartPtr<KObject>& keep);

    KSmartPtr<KObject> m_model;
    MGLPolyModel* m_modelInterface = nullptr;
    int32_t m_sharedKind = 0;
    KSmartPtr<KGLVertexBuffer> m_sharedBuffer;
};
