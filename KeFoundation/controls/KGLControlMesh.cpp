/*
 * Keeps vertices and indices in CPU vectors and brings a GPU buffer up to date only when a draw
 * asks for it. The setters just record what changed: m_dirty means the contents can be rewritten
 * in place, m_resized means the buffer must be made anew. draw() gets the buffer from
 * bufferForStateManager, which acts on both flags and clears them.
 */
#include "controls/KGLControlMesh.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLStateManager.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KMatrix.h"

#include <utility>

KGLControlMesh::KGLControlMesh(const KGLVertexLayout& layout, std::vector<float> vertices,
                               std::vector<uint32_t> indices)
    : m_layout(layout), m_vertices(std::move(vertices)), m_indices(std::move(indices)) {}

void KGLControlMesh::setVertices(const std::vector<float>& vertices) {
    // Only a different count forces a new buffer. The flag is not cleared here, so going back to
    // the old count before a draw still rebuilds.
    if (vertices.size() != m_vertices.size())
        m_resized = true;
    m_vertices = vertices;
    m_dirty = true;
}

void KGLControlMesh::setIndices(const std::vector<uint32_t>& indices) {
    // Even an equal count needs a new buffer, because the in-place update rewrites vertices only.
    m_indices = indices;
    m_resized = true;
}

void KGLControlMesh::setVertex(size_t index, float x, float y, float u, float v) {
    const size_t stride = size_t(m_layout.stride);
    // The stride counts floats: with 5 per vertex and 20 stored, index 3 needs 20 and passes,
    // while index 4 needs 25 and is ignored. The writes below need a stride of at least 5.
    if ((index + 1) * stride > m_vertices.size())
        return;
    float* vertex = &m_vertices[index * stride];
    vertex[0] = x;
    vertex[1] = y;
    vertex[2] = 0;
    vertex[3] = u;
    vertex[4] = v;
    m_dirty = true;
}

void KGLControlMesh::releaseBufferOnRenderSide(KGLRenderManager* manager) {
    if (manager && m_buffer)
        manager->releaseOnRenderSide(m_buffer);
    m_buffer = nullptr;
    m_bufferOwner = nullptr;
}

KGLVertexBuffer* KGLControlMesh::bufferForStateManager(KGLStateManager* manager) {
    KGLOpenGLStateManager* openGL = kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(manager));
    if (!openGL || m_vertices.empty() || m_indices.empty())
        return nullptr;
    // A buffer is used only with the state manager it was made for; another one drops it and gets
    // its own below.
    if (m_bufferOwner != manager)
        m_buffer = nullptr;
    KGLOpenGLVertexBuffer* buffer = kQueryClass<KGLOpenGLVertexBuffer>(static_cast<MObject*>(m_buffer.get()));
    if (!buffer || m_resized) {
        KSmartPtr<KGLOpenGLVertexBuffer> made = openGL->createOpenGLVertexBuffer();
        openGL->bindVertexArrayIfNeeded();
        if (!made || made->createWithLayout(m_layout, m_vertices.data(), uint32_t(m_vertices.size()), m_indices.data(),
                                            uint32_t(m_indices.size())) != 0) {
            // With no buffer kept, the next draw tries again.
            m_buffer = nullptr;
            return nullptr;
        }
        m_buffer = made.get();
        m_bufferOwner = manager;
        m_resized = false;
        m_dirty = false;
        return m_buffer.get();
    }
    if (m_dirty) {
        buffer->updateVertices(m_vertices.data(), 0, uint32_t(m_vertices.size()));
        m_dirty = false;
    }
    return buffer;
}

bool KGLControlMesh::draw(KGLStateManager* manager, KGLEffect* effect, KGLTexture* texture, const KMatrix& mvp,
                          float alpha, float pixelWidth, float pixelHeight) {
    if (!manager || !effect || !texture || !texture->hasStorage())
        return false;
    KGLProgram* program = effect->program();
    if (!program || !program->isLinked())
        return false;
    // Fetched before the effect is put in use, so a failure here returns with no effect to undo.
    KGLVertexBuffer* buffer = bufferForStateManager(manager);
    if (!buffer)
        return false;
    effect->use();
    effect->setMVPMatrix(mvp);
    effect->setAlpha(alpha);
    effect->setPixelSize(pixelWidth, pixelHeight);
    effect->setTexture(texture, 0);
    const bool drawn = buffer->bindForProgram(program) == 0;
    if (drawn)
        buffer->draw(4);
    effect->unuse();
    return drawn;
}
