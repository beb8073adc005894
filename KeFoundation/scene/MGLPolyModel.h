// What a poly object needs of the model it draws: its box, its GPU vertex buffer (made on the
// render side with the object's state manager), its sizes and its vertex layout. The models of
// the GL back end implement it; a poly object takes any value that answers this interface.
#pragma once

#include "scene/KGLBBox.h"
#include "scene/KGLVertexBuffer.h"

#include "core/KObject.h"
#include "core/KResult.h"

class KGLStateManager;

K_CLASS_STATICS(MGLPolyModel);

class MGLPolyModel : public MObject {
    K_INTERFACE(MGLPolyModel, MObject)
public:
    virtual KGLBBox modelBoundingBox() = 0;
    // Makes the GPU buffer when there is none yet; 0 when the model has one afterwards.
    virtual KResult createVertexBuffer(KGLStateManager* manager) = 0;
    // Null before createVertexBuffer succeeded.
    virtual KGLVertexBuffer* modelVertexBuffer() = 0;
    // Floats of all vertices together, and indices.
    virtual uint64_t vertexFloatCount() = 0;
    virtual uint64_t indexCount() = 0;
    virtual KGLVertexLayout modelLayout() = 0;
};
