// Layers that show decoded video pictures instead of a frame buffer. The layer never looks inside
// a sample: it hands each one to a video sprite chosen for the GL context when the layer is first
// attached (before that, the 20 newest wait in a queue). The video-alpha layer adds an alpha
// plane that the protocol code keeps in a frame buffer and hands it to the sprite when the sprite
// draws one.
//
// Lock order: the render manager's lock before the layer's (sprite creation, and every sample
// once the layer is attached).
#pragma once

#include "VLGLLayer.h"
#include "connection/MVLPVideoAlphaLayer.h"
#include "connection/MVLPVideoLayer.h"

#include "core/KArray.h"

class KGLVideoSprite;
class KMediaSample;

K_CLASS_STATICS(VLGLVideoLayer);
K_CLASS_STATICS(VLGLVideoAlphaLayer);

class VLGLVideoLayer : public KInheritsImplements1<VLGLLayer, MVLPVideoLayer, VLGLVideoLayer_statics::typeNameVal> {
public:
    VLGLVideoLayer();
    ~VLGLVideoLayer() override;
    static KSmartPtr<VLGLVideoLayer> layer();

    KSmartPtr<KGLSprite> spriteWithRenderManager(KGLRenderManager* manager) override;
    KSmartPtr<KGLSprite> sprite() override;
    // Once a sample has arrived.
    bool isReady() override;
    // Also while a picture waits to be drawn by a renderer that takes the sprite's damage.
    bool needsUpdate() override;
    // Whether nothing but the pictures changed since the last update (not where the layer lies).
    bool onlyPicturesChanged();
    void update(int32_t* flags) override;
    // Video is drawn as its sprite chooses.
    void setFilteringMode(int32_t) override {}
    // The sprite's alpha-plane flag.
    void setAlphaEnabled(bool enabled) override;
    void resetContent() override;

    // One decoded picture and the part of it to show (any thread); always 0.
    virtual int32_t pushSample(KMediaSample* sample, KIntRect rect);
    // MVLPVideoLayer: objects that are not media samples are passed over.
    int32_t pushSample(KObject* sample, KIntRect rect) override;

    KGLVideoSprite* videoSprite() const { return m_sprite.get(); }
    // Samples that wait for the first attachment, oldest first (for tests).
    uint64_t queuedSampleCount();

protected:
    KSmartPtr<KGLVideoSprite> m_sprite;

private:
    KSmartPtr<KMutableArray> m_queue;
    bool m_sampleReceived = false;
    // A sample came with another rectangle than the one before it.
    bool m_placeChanged = false;
};

class VLGLVideoAlphaLayer
    : public KInheritsImplements1<VLGLVideoLayer, MVLPVideoAlphaLayer, VLGLVideoAlphaLayer_statics::typeNameVal> {
public:
    explicit VLGLVideoAlphaLayer(RFBFramebuffer* alphaFrameBuffer);
    ~VLGLVideoAlphaLayer() override;
    static KSmartPtr<VLGLVideoAlphaLayer> layerWithAlphaFrameBuffer(RFBFramebuffer* alphaFrameBuffer);

    bool needsUpdate() override;
    void update(int32_t* flags) override;
    // MVLPVideoAlphaLayer: the frame buffer that holds the alpha plane; its writer records what it
    // changed in the frame buffer's dirty rectangle.
    KSmartPtr<RFBFramebuffer> alphaFrameBuffer() override;

private:
    bool m_redrawNeeded = false;
    KSmartPtr<RFBFramebuffer> m_alphaFrameBuffer;
};
