// The vertices a control computes for itself (bars, grids of patches, mosaics): kept on the CPU
// side, where layout code writes them, and put into a GPU vertex buffer of the render manager's
// back end when first drawn, then updated in place whenever they changed.
#pragma once

#include "scene/KGLVertexBuffer.h"

#include "core/KObject.h"

#include <cstdint>
#include <vector>

class KGLEffect;
class KGLRenderManager;
class KGLStateManager;
class KGLTexture;
struct KMatrix;

class KGLControlMesh {
public:
    KGLControlMesh(const KGLVertexLayout& layout, std::vector<float> vertices, std::vector<uint32_t> indices);

    const KGLVertexLayout& layout() const { return m_layout; }
    const std::vector<float>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    // Replaces the vertices (the GPU copy follows at the next draw); a new count makes a new buffer.
    void setVertices(const std::vector<float>& vertices);
    void setIndices(const std::vector<uint32_t>& indices);
    void setVertex(size_t index, float x, float y, float u, float v);

    // The GPU buffer, made or updated; null where the back end draws nothing.
    KGLVertexBuffer* bufferForStateManager(KGLStateManager* manager);
    // Draws the mesh's triangles with the effect and texture; false when nothing could be drawn.
    bool draw(KGLStateManager* manager, KGLEffect* effect, KGLTexture* texture, const KMatrix& mvp, float alpha,
              float pixelWidth, float pixelHeight);
    void releaseBuffer() { m_buffer = nullptr; }
    // For the owner's destructor: the GPU buffer goes on the render side, after the changes queued
    // before it and with the context current, as the models of other objects do; a manager that
    // is stopped or runs without transactions lets it go at once.
    void releaseBufferOnRenderSide(KGLRenderManager* manager);
    // The GPU buffer made for the last draw, if any.
    KGLVertexBuffer* buffer() const { return m_buffer.get(); }

private:
    KGLVertexLayout m_layout;
    std::vector<float> m_vertices;
    std::vector<uint32_t> m_indices;
    KSmartPtr<KGLVertexBuffer> m_buffer;
    KGLStateManager* m_bufferOwner = nullptr;
    bool m_dirty = true;
    bool m_resized = true;
};
