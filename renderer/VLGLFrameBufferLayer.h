// Layers over a protocol client's frame buffer. The client writes pixels on its own thread and
// unites what it wrote into the frame buffer's dirty rectangle; on the render thread the layer
// notices that the dirty area meets what it shows and lets its tiled sprite upload the touched
// tiles. A shared layer shows another frame-buffer layer's frame buffer (its source) with a
// source rectangle and frame of its own, and redraws only what it is told is stale.
//
// Lock order: the frame buffer's lock before the layer's (the VNC engine holds the frame
// buffer's lock while it resizes and places the layer), a shared layer's lock before its
// source's.
#pragma once

#include "VLGLLayer.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPSharedLayer.h"

class VLGLTiledSprite;

K_CLASS_STATICS(VLGLFrameBufferLayer);
K_CLASS_STATICS(VLGLSharedFrameBufferLayer);

class VLGLFrameBufferLayer
    : public KInheritsImplements1<VLGLLayer, MVLPFrameBufferLayer, VLGLFrameBufferLayer_statics::typeNameVal> {
public:
    explicit VLGLFrameBufferLayer(RFBFramebuffer* frameBuffer);
    ~VLGLFrameBufferLayer() override;
    static KSmartPtr<VLGLFrameBufferLayer> layerWithFramebuffer(RFBFramebuffer* frameBuffer);

    void invalidateRect(KIntRect rect) override;
    void invalidateRectNonatomic(KIntRect rect) override;
    KSmartPtr<KGLSprite> spriteWithRenderManager(KGLRenderManager* manager) override;
    KSmartPtr<KGLSprite> sprite() override;
    bool isReady() override;
    bool needsUpdate() override;
    void update(int32_t* flags) override;
    void setFilteringMode(int32_t mode) override;
    void setAlphaEnabled(bool enabled) override;
    void resetContent() override;
    KSmartPtr<RFBFramebuffer> frameBuffer() override;

    VLGLTiledSprite* tiledSprite() const { return m_sprite.get(); }

protected:
    virtual bool ownsFrameBuffer() const { return true; }
    // The sprite's upload and the geometry, with the layer's lock held.
    void applyUpdate(int32_t* flags, RFBFramebuffer* frameBuffer);
    KIntRect pendingDirtyRect() const { return m_pendingDirty; }
    bool m_redrawNeeded = false;

private:
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KSmartPtr<VLGLTiledSprite> m_sprite;
    KIntRect m_pendingDirty{0, 0, 0, 0};
};

class VLGLSharedFrameBufferLayer : public KInheritsImplements1<VLGLFrameBufferLayer, MVLPSharedLayer,
                                                               VLGLSharedFrameBufferLayer_statics::typeNameVal> {
public:
    explicit VLGLSharedFrameBufferLayer(VLGLFrameBufferLayer* source);
    ~VLGLSharedFrameBufferLayer() override;
    static KSmartPtr<VLGLSharedFrameBufferLayer> layerWithFrameBufferLayer(KObject* source);

    bool isReady() override;
    bool needsUpdate() override;
    void update(int32_t* flags) override;
    KSmartPtr<RFBFramebuffer> frameBuffer() override;
    void resetContent() override;
    void lockSource();
    void unlockSource();
    void lock() override { lockSource(); }
    void unlock() override { unlockSource(); }

protected:
    bool ownsFrameBuffer() const override { return false; }

private:
    KSmartPtr<VLGLFrameBufferLayer> m_source;
};
