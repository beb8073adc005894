/*
 * Makes the textures, frame buffers and programs of a state manager's back end and ties each one
 * to that manager. The creators ask the manager for a bare object, hand it the manager, and only
 * then run the virtual setup steps, so a back end's override can already reach its manager through
 * stateManager(). A null manager, or one that makes no object, ends in a null result. Frame
 * buffers are also entered in a list of the manager, which setStateManager and the destructor keep
 * in step with the object's life.
 */
#include "scene/KGLPlatformObject.h"

#include "scene/KGLFrameBuffer.h"
#include "scene/KGLStateManager.h"

KGLPlatformObject::KGLPlatformObject() = default;
KGLPlatformObject::~KGLPlatformObject() = default;

// Also takes null, which leaves the object without a manager; stateManager() then answers null.
void KGLPlatformObject::setStateManager(KGLStateManager* manager) { m_stateManager = manager; }

KSmartPtr<KGLTexture> KGLTexture::textureWithFilteringMode(KGLStateManager* manager, int32_t mode) {
    KSmartPtr<KGLTexture> made = manager ? manager->createTexture() : nullptr;
    if (made) {
        made->setStateManager(manager);
        made->setFilteringMode(mode);
    }
    return made;
}

// Any result of allocateWithSize other than 0 counts as a refusal, positive ones included. The
// base class answers KResultNotImplemented, so a back end that does not override it yields null
// here, and the smart pointer drops the texture just made.
KSmartPtr<KGLTexture> KGLTexture::textureWithSizeAndFilteringMode(KGLStateManager* manager, KIntSize size,
                                                                  int32_t mode) {
    KSmartPtr<KGLTexture> texture = textureWithFilteringMode(manager, mode);
    // A texture whose storage could not be made is not handed out: a frame buffer would attach it
    // and draw into nothing.
    if (!texture || texture->allocateWithSize(size) != 0)
        return nullptr;
    return texture;
}

KSmartPtr<KGLTexture> KGLTexture::texture(KGLStateManager* manager) { return textureWithFilteringMode(manager, 1); }

KSmartPtr<KGLTexture> KGLTexture::textureWithContent(KGLStateManager* manager, KBitmap* bitmap) {
    return textureWithContentAndFilteringMode(manager, bitmap, 1);
}

KSmartPtr<KGLTexture> KGLTexture::textureWithContentAndFilteringMode(KGLStateManager* manager, KBitmap* bitmap,
                                                                     int32_t mode) {
    // The filtering mode is set before the content, so an upload that reads filteringMode finds
    // the caller's value and not the default of 1.
    KSmartPtr<KGLTexture> made = textureWithFilteringMode(manager, mode);
    if (made)
        made->setContent(bitmap);
    return made;
}

KSmartPtr<KGLTexture> KGLTexture::textureWithSize(KGLStateManager* manager, KIntSize size) {
    return textureWithSizeAndFilteringMode(manager, size, 1);
}

KSmartPtr<KGLTexture> KGLTexture::textureWithInternalFormat(KGLStateManager* manager, int32_t format) {
    return textureWithInternalFormatAndFilteringMode(manager, format, 1);
}

KSmartPtr<KGLTexture> KGLTexture::textureWithInternalFormatAndFilteringMode(KGLStateManager* manager, int32_t format,
                                                                            int32_t mode) {
    KSmartPtr<KGLTexture> made = textureWithFilteringMode(manager, mode);
    if (made)
        made->setInternalFormat(format);
    return made;
}

KSmartPtr<KGLTexture> KGLTexture::textureWithCubeMapContent(KGLStateManager* manager, KBitmap* const faces[6]) {
    KSmartPtr<KGLTexture> made = textureWithFilteringMode(manager, 1);
    if (made)
        made->setCubeMapContent(faces);
    return made;
}

// The field is typed KObject, but setStateManager is its only writer and takes a KGLStateManager,
// which is what makes the static cast valid. A new writer must keep to that type.
KGLStateManager* KGLPlatformObject::stateManager() const { return static_cast<KGLStateManager*>(m_stateManager.get()); }

KGLFrameBuffer::~KGLFrameBuffer() {
    // The base part, which holds the manager, is destroyed after this body, so stateManager()
    // still works here.
    if (KGLStateManager* manager = stateManager())
        manager->unregisterFrameBuffer(this);
    m_texture = nullptr;
}

KSmartPtr<KGLFrameBuffer> KGLFrameBuffer::frameBufferWithOptions(KGLStateManager* manager, bool withDepth,
                                                                 bool withStencil) {
    if (!manager)
        return nullptr;
    KSmartPtr<KGLFrameBuffer> frameBuffer = manager->createFrameBuffer();
    if (!frameBuffer)
        return nullptr;
    // Must come before createWithOptions: it both gives the frame buffer its manager and registers
    // it there.
    frameBuffer->setStateManager(manager);
    frameBuffer->createWithOptions(withDepth, withStencil);
    return frameBuffer;
}

void KGLFrameBuffer::setStateManager(KGLStateManager* manager) {
    // A frame buffer given to another manager leaves the old one's list, which would otherwise
    // keep a pointer to it after it is gone and tell it of that context's loss.
    if (KGLStateManager* old = stateManager())
        old->unregisterFrameBuffer(this);
    // The old manager is left before this assignment, because afterwards stateManager() answers
    // the new one. Setting the same manager again takes the frame buffer out and registers it
    // anew; setting null leaves it in no list.
    KGLPlatformObject::setStateManager(manager);
    if (manager)
        manager->registerFrameBuffer(this);
}

// Swaps the colour texture, and null only detaches. If detaching answers -7, for example, that -7
// is returned and the old texture stays in m_texture; a result of 0 or more lets the swap go on.
// With no old texture and a null argument the answer is 0.
KResult KGLFrameBuffer::attachTexture(KGLTexture* texture) {
    KResult detached = 0;
    if (m_texture) {
        detached = detachColorTexture(m_texture);
        if (detached < 0)
            return detached;
    }
    // Stored before the attach result is known, so the next call detaches this texture first even
    // when attaching it failed.
    m_texture = texture;
    if (texture)
        return attachColorTexture(texture);
    return detached;
}

// --- programs

namespace {

// The common start of the program creators: the manager is set before any initialiser runs, and
// null tells them to skip theirs.
KSmartPtr<KGLProgram> newProgram(KGLStateManager* manager) {
    KSmartPtr<KGLProgram> program = manager ? manager->createProgram() : nullptr;
    if (program)
        program->setStateManager(manager);
    return program;
}

}  // namespace

KSmartPtr<KGLProgram> KGLProgram::programWithVertexAndFragmentSources(KGLStateManager* manager,
                                                                      const char* vertexSource,
                                                                      const char* fragmentSource) {
    KSmartPtr<KGLProgram> program = newProgram(manager);
    if (program)
        program->initWithVertexAndFragmentSources(vertexSource, fragmentSource);
    // A non-null program does not show that its code was accepted, since the initialiser's result
    // is dropped here and in the creators below; isLinked() is the separate question.
    return program;
}

KSmartPtr<KGLProgram> KGLProgram::programWithVertexAndFragmentData(KGLStateManager* manager, KData* vertexByteCode,
                                                                   KData* fragmentByteCode, KDictionary* defines) {
    KSmartPtr<KGLProgram> program = newProgram(manager);
    if (program)
        program->initWithVertexAndFragmentData(vertexByteCode, fragmentByteCode, defines);
    return program;
}

KSmartPtr<KGLProgram> KGLProgram::programWithSource(KGLStateManager* manager, const char* source) {
    KSmartPtr<KGLProgram> program = newProgram(manager);
    if (program)
        program->initWithSource(source);
    return program;
}

KSmartPtr<KGLProgram> KGLProgram::programWithVertexAndFragmentNames(KGLStateManager* manager, const char* vertexName,
                                                                    const char* fragmentName, KDictionary* defines) {
    KSmartPtr<KGLProgram> program = newProgram(manager);
    if (program)
        program->initWithVertexAndFragmentNames(vertexName, fragmentName, defines);
    return program;
}

// The library comes first in the initialiser's arguments too. In a back end without this form the
// base initialiser only answers KResultNotImplemented, and the caller still receives the program.
KSmartPtr<KGLProgram> KGLProgram::programWithVertexAndFragmentNamesInLibrary(KGLStateManager* manager, KData* library,
                                                                             const char* vertexName,
                                                                             const char* fragmentName,
                                                                             KDictionary* defines) {
    KSmartPtr<KGLProgram> program = newProgram(manager);
    if (program)
        program->initWithVertexAndFragmentNamesInLibrary(library, vertexName, fragmentName, defines);
    return program;
}
