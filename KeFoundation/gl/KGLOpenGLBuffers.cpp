/*
 * Manages OpenGL framebuffers with their depth and stencil storage, and vertex buffers with
 * optional indices. A framebuffer is created first and gets its render buffer storage when a
 * colour texture is attached, because the texture decides the size. A vertex buffer is created
 * with a layout, bound, has its attributes described to a program, and is then drawn; the draw
 * calls bind nothing themselves. Name 0 means that an object does not exist, and the methods
 * choose their path by it. The OpenGL work, including deletion in the destructors, needs the right
 * context current on the calling thread.
 */
#include "gl/KGLOpenGLBuffers.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLTexture.h"

#include "scene/KGLEffect.h"

#include "core/KDebug.h"

#include <atomic>

KGLOpenGLFrameBuffer::~KGLOpenGLFrameBuffer() { deleteResources(); }

// Only names are made here. Earlier names are overwritten without being deleted, so a caller whose
// names are still alive runs deleteResources first.
KResult KGLOpenGLFrameBuffer::createWithOptions(bool withDepth, bool withStencil) {
    m_withDepth = withDepth;
    m_withStencil = withStencil;
    glGenFramebuffers(1, &m_frameBufferName);
    m_depthRenderBuffer = 0;
    m_stencilRenderBuffer = 0;
    if (withDepth)
        glGenRenderbuffers(1, &m_depthRenderBuffer);
    if (withStencil)
        glGenRenderbuffers(1, &m_stencilRenderBuffer);
    // New render buffers have no storage yet: the next attach gives it, whatever the size.
    m_attachedWidth = 0;
    m_attachedHeight = 0;
    return 0;
}

KResult KGLOpenGLFrameBuffer::attachColorTexture(KGLTexture* texture) {
    KGLOpenGLTexture* glTexture = kQueryClass<KGLOpenGLTexture>(texture);
    if (!glTexture)
        return KResultInvalidArguments;
    // The caller's bindings are saved and put back at the end, so attaching does not disturb
    // rendering in progress.
    GLint previousFrameBuffer = -1;
    GLint previousRenderBuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFrameBuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBufferName);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture->textureName(), 0);
    const KIntSize size = glTexture->size();
    // Storage depends only on the size. Going from one 256x256 texture to another changes just the
    // colour attachment, since the framebuffer keeps its other attachments; a 512x256 texture
    // makes new storage.
    if (size.width != m_attachedWidth || size.height != m_attachedHeight) {
        // Both wanted: one packed depth-and-stencil buffer in the depth buffer's name, which both
        // attachments share.
        if (m_depthRenderBuffer && m_stencilRenderBuffer) {
            // Here the stencil name only selects this branch; it gets no storage of its own.
            glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(size.width), GLsizei(size.height));
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
        } else if (m_stencilRenderBuffer) {
            glBindRenderbuffer(GL_RENDERBUFFER, m_stencilRenderBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, GLsizei(size.width), GLsizei(size.height));
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencilRenderBuffer);
        } else if (m_depthRenderBuffer) {
            glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(size.width), GLsizei(size.height));
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFrameBuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previousRenderBuffer));
    // Remembered for the comparison in the next call; createWithOptions and deleteResources set it
    // back to 0.
    m_attachedWidth = size.width;
    m_attachedHeight = size.height;
    return 0;
}

// Completeness can only be asked of a bound framebuffer, hence the temporary binding. It depends
// on the attachments, so the answer is useful after attachColorTexture.
bool KGLOpenGLFrameBuffer::isComplete() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBufferName);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

// Makes new names instead of deleting the old ones: in a new context the old numbers could belong
// to other objects. createWithOptions must come first, because it clears the remembered size;
// otherwise a texture of unchanged size would leave the new render buffers without storage.
void KGLOpenGLFrameBuffer::onResetContext() {
    createWithOptions(m_withDepth, m_withStencil);
    if (KGLTexture* texture = colorTexture())
        attachColorTexture(texture);
}

// Clearing the names makes a second call harmless, including the one from the destructor.
void KGLOpenGLFrameBuffer::deleteResources() {
    if (m_frameBufferName)
        glDeleteFramebuffers(1, &m_frameBufferName);
    if (m_depthRenderBuffer)
        glDeleteRenderbuffers(1, &m_depthRenderBuffer);
    if (m_stencilRenderBuffer)
        glDeleteRenderbuffers(1, &m_stencilRenderBuffer);
    m_frameBufferName = 0;
    m_depthRenderBuffer = 0;
    m_stencilRenderBuffer = 0;
    m_attachedWidth = 0;
    m_attachedHeight = 0;
}

KGLOpenGLVertexBuffer::~KGLOpenGLVertexBuffer() { deleteResources(); }

uint32_t KGLOpenGLVertexBuffer::primitiveMode(int32_t kind) {
    switch (kind) {
    case 1:
        return GL_LINES;
    case 2:
        return GL_LINE_STRIP;
    case 3:
        return GL_LINE_LOOP;
    case 4:
        return GL_TRIANGLES;
    case 5:
        return GL_TRIANGLE_FAN;
    case 6:
        return GL_TRIANGLE_STRIP;
    // 0 and unknown kinds are drawn as points.
    default:
        return GL_POINTS;
    }
}

// Either array may be null; its buffer name then stays 0. The counts are kept regardless, and draw
// and reload use them. The new buffers are left bound.
KResult KGLOpenGLVertexBuffer::createWithLayout(const KGLVertexLayout& layout, const float* vertices,
                                                uint32_t vertexFloatCount, const uint32_t* indices,
                                                uint32_t indexCount) {
    m_layout = layout;
    m_hasLayout = true;
    m_vertexFloatCount = vertexFloatCount;
    m_indexCount = indexCount;
    // Discards errors left by earlier calls, so that the check at the end reports only this
    // upload.
    while (glGetError() != GL_NO_ERROR) {}
    m_vertexBufferName = 0;
    m_indexBufferName = 0;
    if (vertices) {
        glGenBuffers(1, &m_vertexBufferName);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBufferName);
        // Counts are in floats of 4 bytes: 100 floats take 400 bytes. The count is widened before
        // multiplying, so that the product is not computed in 32 bits.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexFloatCount) * 4, vertices,
                     layout.verticesChangeOften ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    }
    if (indices) {
        glGenBuffers(1, &m_indexBufferName);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBufferName);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount) * 4, indices,
                     layout.indicesChangeOften ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    }
    const GLenum error = glGetError();
    // The names are kept on failure, and deleteResources still frees them.
    if (error != GL_NO_ERROR) {
        debugPrint("Vertex buffer storage was refused: %s", kglErrorName(error));
        return KResultFail;
    }
    return 0;
}

void KGLOpenGLVertexBuffer::bind() {
    bindVertices();
    bindIndices();
}

// With name 0 this unbinds whatever array buffer was bound.
void KGLOpenGLVertexBuffer::bindVertices() { glBindBuffer(GL_ARRAY_BUFFER, m_vertexBufferName); }

void KGLOpenGLVertexBuffer::bindIndices() { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBufferName); }

namespace {
// One count for all vertex buffers and threads. Relaxed order is enough, because no other data
// depends on it.
std::atomic<uint64_t> gDrawCalls{0};
}  // namespace

uint64_t KGLOpenGLVertexBuffer::drawCallCount() { return gDrawCalls.load(std::memory_order_relaxed); }

// Uses the count given at creation even without an index buffer; it is then a number of vertices.
void KGLOpenGLVertexBuffer::draw(int32_t kind) { drawCount(kind, m_indexCount); }

// Draws from the current bindings, so bind and the attribute setup must come first. `count` means
// indices with an index buffer, vertices without; either way drawing starts at the first one.
void KGLOpenGLVertexBuffer::drawCount(int32_t kind, uint32_t count) {
    gDrawCalls.fetch_add(1, std::memory_order_relaxed);
    if (m_indexBufferName)
        glDrawElements(primitiveMode(kind), GLsizei(count), GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(primitiveMode(kind), 0, GLsizei(count));
}

void KGLOpenGLVertexBuffer::drawCountFromOffset(int32_t kind, uint32_t count, uintptr_t byteOffset) {
    gDrawCalls.fetch_add(1, std::memory_order_relaxed);
    // A nonzero offset draws by index even if this object has no indices, and then reads the index
    // buffer currently bound. The offset is in bytes: skipping 6 indices takes 24.
    if (byteOffset != 0 || m_indexBufferName)
        glDrawElements(primitiveMode(kind), GLsizei(count), GL_UNSIGNED_INT, kglBufferOffset(byteOffset));
    else
        glDrawArrays(primitiveMode(kind), 0, GLsizei(count));
}

// Attributes lie one after another within a group, and groups follow each other with groupSkip
// floats between them. With components 3 and 2, a skip of 1 and two groups, the byte offsets are 0
// and 12, then 24 and 36. `offsetFloats` shifts them all: 10 adds 40 bytes.
KResult KGLOpenGLVertexBuffer::bindAttributesForProgram(KGLOpenGLProgram* program, int32_t offsetFloats) {
    if (!program)
        return KResultInvalidArguments;
    int32_t offset = offsetFloats;
    // A program names the attributes of three groups (suffixes _0 to _2): a further group has no
    // attribute to bind to.
    for (int32_t group = 0; group < m_layout.groupCount && group < 3; ++group) {
        for (int32_t attribute = 0; attribute < KGLAttributeCount; ++attribute) {
            const int32_t components = m_layout.components[attribute];
            // An attribute with no components is absent from the layout and takes no room in the
            // offsets.
            if (components == 0)
                continue;
            program->bindVertexAttribute(attribute, group, components, m_layout.stride, uintptr_t(offset) * 4);
            offset += components;
        }
        offset += m_layout.groupSkip;
    }
    return 0;
}

// A null effect ends as KResultInvalidArguments.
KResult KGLOpenGLVertexBuffer::bindAttributesForEffect(KGLEffect* effect, int32_t offsetFloats) {
    return bindAttributesForProgram(effect ? kQueryClass<KGLOpenGLProgram>(effect->program()) : nullptr, offsetFloats);
}

KResult KGLOpenGLVertexBuffer::bindForProgram(KGLProgram* program) {
    KGLOpenGLProgram* openGLProgram = kQueryClass<KGLOpenGLProgram>(program);
    if (!openGLProgram || !m_vertexBufferName)
        return KResultInvalidArguments;
    // Binding comes first because OpenGL ties an attribute pointer to the array buffer bound when
    // it is set.
    bind();
    return bindAttributesForProgram(openGLProgram, 0);
}

// `first` and `count` are in floats, not vertices: 8 and 4 replace bytes 32 to 47. The range must
// lie within the storage made at creation; OpenGL refuses a larger one with an error that is not
// checked here. The buffer stays bound.
void KGLOpenGLVertexBuffer::updateVertices(const float* values, uint32_t first, uint32_t count) {
    if (!m_vertexBufferName || !values)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBufferName);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first) * 4, GLsizeiptr(count) * 4, values);
}

// As updateVertices, but counted in 32-bit indices.
void KGLOpenGLVertexBuffer::updateIndices(const uint32_t* values, uint32_t first, uint32_t count) {
    if (!m_indexBufferName || !values)
        return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBufferName);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(first) * 4, GLsizeiptr(count) * 4, values);
}

// Both counts must equal those given at creation, so a failed check leaves the object unchanged.
// The stored layout is passed by reference and merely assigned to itself.
KResult KGLOpenGLVertexBuffer::reload(const float* vertices, uint32_t vertexFloatCount, const uint32_t* indices,
                                      uint32_t indexCount) {
    if (!m_hasLayout || vertexFloatCount != m_vertexFloatCount || indexCount != m_indexCount)
        return KResultFail;
    return createWithLayout(m_layout, vertices, vertexFloatCount, indices, indexCount);
}

// The layout and counts survive, so reload can build the buffers again afterwards.
void KGLOpenGLVertexBuffer::deleteResources() {
    if (m_vertexBufferName)
        glDeleteBuffers(1, &m_vertexBufferName);
    if (m_indexBufferName)
        glDeleteBuffers(1, &m_indexBufferName);
    m_vertexBufferName = 0;
    m_indexBufferName = 0;
}
