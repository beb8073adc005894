// The platform-independent part of an off-screen render target with one colour texture.
#pragma once

#include "scene/KGLPlatformObject.h"

K_CLASS_STATICS(KGLFrameBuffer);

class KGLFrameBuffer : public KInherits<KGLPlatformObject, KGLFrameBuffer_statics::typeNameVal> {
public:
    ~KGLFrameBuffer() override;
    // Asks the state manager for the back end's frame buffer; null when it has none.
    static KSmartPtr<KGLFrameBuffer> frameBufferWithOptions(KGLStateManager* manager, bool withDepth, bool withStencil);
    // Also enters the frame buffer in the state manager's list, so that context loss reaches it.
    void setStateManager(KGLStateManager* manager) override;
    virtual KResult createWithOptions(bool withDepth, bool withStencil) = 0;
    virtual KResult attachColorTexture(KGLTexture* texture) = 0;
    virtual KResult detachColorTexture(KGLTexture* texture) = 0;
    // A failed detach keeps the old texture and is answered at once.
    KResult attachTexture(KGLTexture* texture);
    KGLTexture* colorTexture() const { return m_texture.get(); }

private:
    KSmartPtr<KGLTexture> m_texture;
};
