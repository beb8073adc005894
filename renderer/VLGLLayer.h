// The drawing side of a session layer: the sprite that shows it in a renderer's scene, placed
// from the layer's frame relative to the holder's desktop rectangle (scene y grows upwards), and
// the per-frame questions the layer holder asks on the render thread.
#pragma once

#include "connection/VLPLayer.h"

#include "core/KRect.h"

class KBitmap;
class KGLRenderManager;
class KGLSprite;
class VLGLLayerHolder;
class VLGLShadowSprite;

K_CLASS_STATICS(VLGLLayer);

class VLGLLayer : public KInherits<VLPLayer, VLGLLayer_statics::typeNameVal> {
public:
    VLGLLayer();
    ~VLGLLayer() override;

    // Protocol side.
    KIntRect sourceRect() override;
    void setSourceRect(KIntRect rect) override;
    KIntRect frame() override;
    void setFrame(KIntRect frame) override;
    int32_t rotation() override;
    void setRotation(int32_t rotation) override;

    // Render side. The sprite is made on the first call, for that manager.
    virtual KSmartPtr<KGLSprite> spriteWithRenderManager(KGLRenderManager* manager) = 0;
    virtual KSmartPtr<KGLSprite> sprite() = 0;
    virtual bool isReady() = 0;
    // Latches whether the next update has work.
    virtual bool needsUpdate() = 0;
    // Applies pending geometry and content; `flags` is the renderer's layout-flags word.
    virtual void update(int32_t* flags);
    // 0 point sampling, 1 interpolated.
    virtual void setFilteringMode(int32_t mode) = 0;
    virtual void setAlphaEnabled(bool enabled) = 0;
    // Makes the whole content be uploaded again (after the GL context was replaced).
    virtual void resetContent() {}

    void setHolder(VLGLLayerHolder* holder);
    VLGLLayerHolder* holder();
    KGLRenderManager* renderManager() const { return m_renderManager; }

    // The sprite's frame for the layer's frame, relative to the holder's desktop rectangle.
    KRect spriteFrame();
    static KRect spriteFrameFor(const KIntRect& frame, const KIntRect& desktop);
    // Sets the sprite's transform for the rotation and its frame.
    void layoutSprite(KGLSprite* sprite);

    // The drop shadow under the sprite, made on first use with the layer's render manager; it
    // takes no events. The picture and the visible flag reach it only once it exists.
    KSmartPtr<VLGLShadowSprite> shadowSprite();
    void setShadowImage(KBitmap* image);
    void setShadowVisible(bool visible);

protected:
    void setRenderManagerOnce(KGLRenderManager* manager) { m_renderManager = manager; }
    bool sourceRectChanged() const { return m_sourceRectChanged; }
    bool frameChanged() const { return m_frameChanged; }
    void markGeometryChanged() { m_sourceRectChanged = m_frameChanged = true; }
    void clearSourceRectChanged() { m_sourceRectChanged = false; }
    void clearFrameChanged() { m_frameChanged = false; }
    KIntRect sourceRectNonatomic() const { return m_sourceRect; }

private:
    KGLRenderManager* m_renderManager = nullptr;
    VLGLLayerHolder* m_holder = nullptr;
    KIntRect m_sourceRect{0, 0, 0, 0};
    KIntRect m_frame{0, 0, 0, 0};
    int32_t m_rotation = 0;
    bool m_sourceRectChanged = false;
    bool m_frameChanged = false;
    KSmartPtr<VLGLShadowSprite> m_shadowSprite;
};
