// A mesh's GPU buffers and how its vertices are laid out: the number of float components of each
// of the eleven vertex attributes (in the order position, normal, texture coordinate, global
// coordinate, global texture coordinate, diffuse, specular, ambient and the three border colours),
// repeated for each group of a line vertex. The back end supplies the buffers.
#pragma once

#include "scene/KGLPlatformObject.h"

#include <cstdint>

K_CLASS_STATICS(KGLVertexBuffer);

struct KGLVertexLayout {
    int32_t components[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Floats from one vertex to the next.
    int32_t stride = 0;
    int32_t groupCount = 1;
    // Floats skipped after each group.
    int32_t groupSkip = 0;
    int32_t kind = 0;
    // Primitive kind: 1 lines, 2 line strip, 3 line loop, 4 triangles, 5 fan, 6 strip, else points.
    int32_t primitive = 4;
    bool verticesChangeOften = false;
    bool indicesChangeOften = false;
    // Read only by level-of-detail objects, in screen units; 0 in every layout built here.
    float lodThreshold = 0.0f;

    // Every field cleared, then the kind (1 for initDefault) and one attribute group; callers
    // then set the stride and the counts they need.
    void init(int32_t newKind) {
        *this = KGLVertexLayout();
        kind = newKind;
    }
    void initDefault() { init(1); }
    // Float offset of an attribute (0 to 10) within a vertex of the first group.
    int32_t offsetOfAttribute(int attribute) const {
        int32_t offset = 0;
        for (int i = 0; i < attribute && i < 11; ++i)
            offset += components[i];
        return offset;
    }

    // Position (3 floats) and texture coordinate (2): the quad of sprites.
    static KGLVertexLayout positionTexCoord() {
        KGLVertexLayout layout;
        layout.components[0] = 3;
        layout.components[2] = 2;
        layout.stride = 5;
        return layout;
    }
};

class KGLEffect;
class KGLProgram;
class KGLStateManager;

class KGLVertexBuffer : public KInherits<KGLPlatformObject, KGLVertexBuffer_statics::typeNameVal> {
public:
    // Binds the buffers and points the program's attributes at them; -7 where the back end
    // draws nothing.
    virtual KResult bindForProgram(KGLProgram* program) { return KResultNotImplemented; }
    // Points the attributes of the effect's program at the bound vertex buffer, each group of the
    // layout after the other from the float offset on; -7 where the back end draws nothing.
    virtual KResult bindAttributesForEffect(KGLEffect* effect, int32_t offsetFloats) { return KResultNotImplemented; }
    // Bind both buffers, the vertex buffer alone or the index buffer alone.
    virtual void bind() {}
    virtual void bindVertices() {}
    virtual void bindIndices() {}
    // Draws the bound buffers as the primitive kind (the layout's numbering): all of them, the
    // first `count` indices (or vertices without indices), or `count` indices from a byte offset.
    virtual void draw(int32_t kind) {}
    virtual void drawCount(int32_t kind, uint32_t count) {}
    virtual void drawCountFromOffset(int32_t kind, uint32_t count, uintptr_t byteOffset) {}
    // A model's data into new GPU buffers described by the layout; -7 where the back end has none.
    virtual KResult createWithLayout(const KGLVertexLayout& layout, const float* vertices, uint32_t vertexFloatCount,
                                     const uint32_t* indices, uint32_t indexCount) {
        return KResultNotImplemented;
    }
    // The same amount of data again, after the GPU copy was lost.
    virtual KResult reload(const float* vertices, uint32_t vertexFloatCount, const uint32_t* indices,
                           uint32_t indexCount) {
        return KResultNotImplemented;
    }
    const KGLVertexLayout& layout() const { return m_layout; }

    // A loaded buffer made by the state manager: null without a manager, where the back end
    // makes no buffers, or when the driver refused the storage.
    static KSmartPtr<KGLVertexBuffer> vertexBufferWithData(KGLStateManager* manager, const KGLVertexLayout* layout,
                                                           const float* vertices, uint32_t vertexFloatCount,
                                                           const uint32_t* indices, uint32_t indexCount);
    // Rewrites `count` floats of the vertex data from float `first` on.
    virtual void updateVertices(const float* values, uint32_t first, uint32_t count) {}
    // Rewrites `count` indices from index `first` on.
    virtual void updateIndices(const uint32_t* values, uint32_t first, uint32_t count) {}

protected:
    KGLVertexLayout m_layout;
};
