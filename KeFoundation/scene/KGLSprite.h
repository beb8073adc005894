// The flat, rectangular scene object: a textured object drawn as a quad (its frame, key 16, also its bounding box)
// drawn with an alpha (key 17), hit-tested against its frame and, optionally, the alpha channel of
// a mask bitmap (key 20). The prepare pass publishes the world matrix (key 18) and the enclosing
// tree's origin (key 19) so that hit tests and point mappings on the main thread see the geometry
// that was drawn.
#pragma once

#include "scene/KGLTexturedObject.h"

#include "core/KIntSize.h"
#include "core/KPoint.h"
#include "core/KRect.h"

class KBitmap;

K_CLASS_STATICS(KGLSprite);

enum KGLSpriteKey : int32_t {
    KGLKeyFrame = 16,
    KGLKeyAlpha = 17,
    KGLKeyWorldTransform = 18,
    KGLKeyTreeOrigin = 19,
    KGLKeyHitMask = 20,
};

class KGLSprite : public KInherits<KGLTexturedObject, KGLSprite_statics::typeNameVal> {
public:
    KGLSprite();
    ~KGLSprite() override;
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The shared unit quad (kind 2) and the textured sprite effect (type 3).
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KGLLayoutState calculateContentSize() override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    // The textured quad, when the texture has its storage and the vertex buffer and effect are set.
    void render(KGLRenderInfo* info) override;
    // The frame's quad with the sprite's texture, effect, vertex buffer and alpha.
    void drawTexturedQuad(KGLRenderInfo* info);
    KGLBBox boundingBox() override;
    KGLBBox worldBoundingBox() override;
    bool hitWithTouch(KGLTouch* touch) override;
    bool hitWithMouseEvent(KGLMouseEvent* event) override;
    bool hitWithTabletEvent(KGLTabletEvent* event) override;
    bool hitWithHoverEvent(KGLHiLevelEvent* event) override;

    // Transactional, and as the caller sees it (pending changes first). setFrame only queues the
    // frame (layouters place children with it); updateFrameValue also asks for a layout and a new
    // content size when the size changes.
    void setFrame(const KRect& frame);
    virtual void updateFrameValue(const KRect& frame);
    KRect frame();
    virtual void setFrameNonatomic(const KRect& frame);
    const KRect& frameNonatomic() const { return m_frame; }
    void setAlpha(float alpha);
    // The alpha for the whole subtree: this sprite and every descendant take it.
    void setAlphaValue(float alpha);
    // Animated from the alpha as the caller sees it (or from `from`) to `to`, linearly; without
    // transactions the end value is set at once.
    void setAlphaAnimated(float to, float duration, float delay);
    void setAlphaAnimatedFrom(float from, float to, float duration, float delay);
    // The same animation, from this sprite's alpha, for the whole subtree.
    void animateAlpha(float to, float duration, float delay);
    float alpha();
    virtual void setAlphaNonatomic(float alpha) { m_alpha = alpha; }
    float alphaNonatomic() const { return m_alpha; }
    // Only RGBA32 and BGRA32 masks are kept; another format, or null, clears the mask.
    void setHitMask(KBitmap* mask);
    KSmartPtr<KBitmap> hitMask();

    // A new picture or GPU texture makes the content size stale.
    void setTextureNonatomic(KBitmap* bitmap) override;
    void setGLTextureNonatomic(KGLTexture* texture) override;
    // Of the GPU texture as the caller sees it.
    virtual KIntSize textureSizeInPixels();

    // Points in view coordinates (transaction-aware) and on the render side's stored fields.
    virtual bool containsPoint(KPoint point);
    virtual bool containsPointNonatomic(KPoint point);
    KPoint viewPointFromFramePoint(KPoint point);
    KPoint framePointFromViewPoint(KPoint point);
    // In texture pixels from the frame's top-left corner.
    KPoint localPointFromEvent(KPoint point);
    KRect transformedFrame() const;
    // The same from the frame, world matrix and tree origin as the caller sees them.
    KRect transformedFrameTransactionAware();

    const KMatrix& worldTransformNonatomic() const { return m_worldTransform; }
    KPoint treeOriginNonatomic() const { return m_treeOrigin; }
    KPoint viewportOriginNonatomic() const { return m_viewportOrigin; }

protected:
    // The quad of the frame through the effect: textured, or in a flat colour (alpha 1).
    void drawQuad(KGLRenderInfo* info, KGLEffect* effect, KGLTexture* texture, KGLVertexBuffer* buffer,
                  const KGLColorFloat* color);
    void renderPickingQuad(KGLRenderInfo* info);

private:
    struct HitGeometry {
        float alpha;
        bool alphaAnimating;
        KRect frame;
        KMatrix world;
        KPoint treeOrigin;
        bool hasChildren;
        float contentScale;
        float guiScale;
        KSmartPtr<KBitmap> mask;
    };
    static bool hitTest(const HitGeometry& geometry, KPoint point);
    KMatrix currentWorldTransform();
    KPoint currentTreeOrigin();

    KRect m_frame{0, 0, 0, 0};
    float m_alpha = 1.0f;
    KMatrix m_worldTransform;
    KPoint m_treeOrigin{0, 0};
    KPoint m_publishedTreeOrigin{0, 0};
    KPoint m_viewportOrigin{0, 0};
    KSmartPtr<KBitmap> m_hitMask;
};
