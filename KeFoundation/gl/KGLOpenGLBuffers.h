// The OpenGL frame buffer (an off-screen target with a texture as its colour buffer and an
// optional depth or stencil render buffer) and vertex buffer (array and element buffers, bound
// to a program's attributes through the vertex layout, and drawn).
#pragma once

#include "scene/KGLFrameBuffer.h"
#include "scene/KGLVertexBuffer.h"

#include <cstdint>

class KGLOpenGLProgram;
class KGLOpenGLTexture;

K_CLASS_STATICS(KGLOpenGLFrameBuffer);
K_CLASS_STATICS(KGLOpenGLVertexBuffer);

class KGLOpenGLFrameBuffer : public KInherits<KGLFrameBuffer, KGLOpenGLFrameBuffer_statics::typeNameVal> {
public:
    ~KGLOpenGLFrameBuffer() override;
    KResult createWithOptions(bool withDepth, bool withStencil) override;
    KResult attachColorTexture(KGLTexture* texture) override;
    KResult detachColorTexture(KGLTexture*) override { return 0; }
    // Whether GL calls the frame buffer complete (bound for the question, then the previous one
    // bound again).
    bool isComplete();
    void onLostContext() override { deleteResources(); }
    void onResetContext() override;
    void deleteResources() override;
    uint32_t frameBufferName() const { return m_frameBufferName; }
    uint32_t depthRenderBuffer() const { return m_depthRenderBuffer; }
    uint32_t stencilRenderBuffer() const { return m_stencilRenderBuffer; }

private:
    bool m_withDepth = false;
    bool m_withStencil = false;
    uint32_t m_frameBufferName = 0;
    uint32_t m_depthRenderBuffer = 0;
    uint32_t m_stencilRenderBuffer = 0;
    int64_t m_attachedWidth = 0;
    int64_t m_attachedHeight = 0;
};

class KGLOpenGLVertexBuffer : public KInherits<KGLVertexBuffer, KGLOpenGLVertexBuffer_statics::typeNameVal> {
public:
    ~KGLOpenGLVertexBuffer() override;
    // Both buffers stay bound. -1 when the driver refused the storage.
    KResult createWithLayout(const KGLVertexLayout& layout, const float* vertices, uint32_t vertexFloatCount,
                             const uint32_t* indices, uint32_t indexCount) override;
    void bind() override;
    void bindVertices() override;
    void bindIndices() override;
    // With indices, indexCount of them; without, indexCount vertices.
    void draw(int32_t kind) override;
    void drawCount(int32_t kind, uint32_t count) override;
    void drawCountFromOffset(int32_t kind, uint32_t count, uintptr_t byteOffset) override;
    KResult bindAttributesForProgram(KGLOpenGLProgram* program, int32_t offsetFloats);
    // -5 when the effect has no OpenGL program.
    KResult bindAttributesForEffect(KGLEffect* effect, int32_t offsetFloats) override;
    KResult bindForProgram(KGLProgram* program) override;
    void updateVertices(const float* values, uint32_t first, uint32_t count) override;
    void updateIndices(const uint32_t* values, uint32_t first, uint32_t count) override;
    // After a context loss: new buffers from the same amount of data; -1 for other counts.
    KResult reload(const float* vertices, uint32_t vertexFloatCount, const uint32_t* indices,
                   uint32_t indexCount) override;
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override;

    uint32_t vertexBufferName() const { return m_vertexBufferName; }
    uint32_t indexBufferName() const { return m_indexBufferName; }
    uint32_t indexCount() const { return m_indexCount; }
    static uint32_t primitiveMode(int32_t kind);
    // Draw calls issued by vertex buffers since the program started (diagnostics and benchmarks).
    static uint64_t drawCallCount();

private:
    bool m_hasLayout = false;
    uint32_t m_vertexFloatCount = 0;
    uint32_t m_indexCount = 0;
    uint32_t m_vertexBufferName = 0;
    uint32_t m_indexBufferName = 0;
};
