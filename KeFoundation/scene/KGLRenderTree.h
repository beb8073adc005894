// The root of one drawing pass: a sprite that owns a projection (key 21), clears its target
// (keys 22 and 27), and prepares and renders the scene objects below it, straight into the current
// target (optionally scissored to its frame, key 23) or into a frame buffer of its own (key 24)
// whose texture it then draws as its own quad. A tree is also the unit of colour picking (key 26):
// a picking pass draws only the shaded objects that have a second effect, each in its colour.
#pragma once

#include "scene/KGLSprite.h"

#include "core/KRect.h"
#include "core/KSelector.h"

#include <vector>

class KColor;
class KGLColorPickingCache;
class KGLFrameBuffer;
struct KVector;

K_CLASS_STATICS(KGLRenderTree);
K_CLASS_STATICS(KGLColorPickingCache);

enum KGLRenderTreeKey : int32_t {
    KGLKeyProjection = 21,
    KGLKeyClearColor = 22,
    KGLKeyClipsToFrame = 23,
    KGLKeyOwnFrameBuffer = 24,
    KGLKeyRenderScale = 25,
    KGLKeyUseColorPicking = 26,
    KGLKeyClearFlags = 27,
    KGLKeyColorPickingCapture = 28,
};

// One picking picture: RGBA bytes in the order the back end reads them (rows bottom-up for
// OpenGL), width × height × 4 of them.
class KGLColorPickingCache : public KInherits<KObject, KGLColorPickingCache_statics::typeNameVal> {
public:
    KGLColorPickingCache(int64_t width, int64_t height);
    int64_t width() const { return m_width; }
    int64_t height() const { return m_height; }
    uint8_t* pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    size_t length() const { return m_pixels.size(); }

private:
    int64_t m_width;
    int64_t m_height;
    std::vector<uint8_t> m_pixels;
};

class KGLRenderTree : public KInherits<KGLSprite, KGLRenderTree_statics::typeNameVal> {
public:
    // Performed with the tree and the picture after every capture.
    typedef KSelectorMethod<KGLRenderTree*, KGLColorPickingCache*> PickingObserver;

    KGLRenderTree();
    ~KGLRenderTree() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // Keeps the manager and takes its content scale only.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    // With automatic projection on, the projection follows the frame.
    void setFrameNonatomic(const KRect& frame) override;
    // A tree covers its whole view; whether an event lands on something is its objects' business.
    bool hitWithTouch(KGLTouch*) override { return true; }
    bool hitWithMouseEvent(KGLMouseEvent*) override { return true; }
    bool hitWithTabletEvent(KGLTabletEvent*) override { return true; }
    bool hitWithHoverEvent(KGLHiLevelEvent*) override { return true; }

    // True when the tree needs another frame.
    virtual bool prepareTree(float frameInterval);
    virtual void renderTree();
    virtual KResult ensureFrameBuffer();
    virtual void prepareSubObjects(KGLPrepareInfo* info);
    virtual void renderSubObjects(KGLRenderInfo* info);
    virtual void renderSubObject(KGLSceneObject* object, KGLRenderInfo* info);
    virtual bool drawsIntoOwnFrameBuffer(bool picking);
    virtual KRect frameInPixels();
    virtual bool useColorPicking();
    virtual bool useColorPickingNonatomic() { return m_useColorPicking; }
    // The overlay's frame-rate label, made on first use when `create` is set; trees without one
    // answer null.
    virtual KGLSceneObject* frameRateLabel(bool create) { return nullptr; }
    // Shows a measured frame rate on the overlay's frame-rate label.
    virtual void showFrameRate(float rate) {}
    // The overlay follows the pointer: every mouse and tablet event hands its location here.
    virtual void setPointerLocation(KPoint location) {}

    // Colour picking: the object under the event's location gets the event (true); nothing there
    // passes the event on as the scene object's default handling does (false).
    virtual bool pickObjectForEvent(KGLHiLevelEvent* event);
    // Draws the whole picking picture and hands it to the observers.
    void captureColorPicking();
    void requestColorPickingCapture();
    void addPickingObserver(PickingObserver* observer);

    // Transactional setters and transaction-aware getters of the keys.
    void setProjectionMatrix(const KMatrix& matrix);
    void setPerspectiveProjection(float fieldOfView, float aspect, float front, float back);
    void setFrustumProjection(float left, float right, float bottom, float top, float front, float back);
    void setOrthoProjection(float left, float right, float bottom, float top, float front, float back);
    void setProjectionRect(const KRect& rect);
    KMatrix projectionMatrix();
    // Stored premultiplied.
    void setClearColor(KColor* color);
    KSmartPtr<KColor> clearColor();
    void setClipsToFrame(bool clips);
    bool clipsToFrame();
    void setOwnFrameBuffer(bool own);
    bool ownFrameBuffer();
    void setRenderScale(float scale);
    float renderScale();
    void setUseColorPicking(bool use);
    void setClearFlags(int32_t flags);
    int32_t clearFlags();

    void setRenderScaleNonatomic(float scale);
    void setUsesDepthBufferNonatomic(bool uses);
    void setUsesStencilBufferNonatomic(bool uses);
    bool usesDepthBuffer() const { return m_usesDepthBuffer; }
    bool usesStencilBuffer() const { return m_usesStencilBuffer; }
    void setDepthWriteNonatomic(bool write) { m_depthWrite = write; }
    bool depthWriteNonatomic() const { return m_depthWrite; }
    void setCullingEnabledNonatomic(bool enabled) { m_cullingEnabled = enabled; }
    bool cullingEnabledNonatomic() const { return m_cullingEnabled; }
    void setAutomaticProjectionNonatomic(bool automatic) { m_automaticProjection = automatic; }
    KGLFrameBuffer* frameBufferNonatomic() const { return m_frameBuffer.get(); }
    bool frameBufferNeedsUpdate() const { return m_frameBufferNeedsUpdate; }
    const float* clearColorNonatomic() const { return m_clearColor; }
    int32_t clearFlagsNonatomic() const { return m_clearFlags; }
    bool clipsToFrameNonatomic() const { return m_clipsToFrame; }

    // Frustum culling (on when culling is enabled): a box wholly outside one plane is culled; an
    // empty box never is.
    void updateFrustumPlanes();
    bool boxIntersectsFrustum(const KGLBBox& box) const;
    // projection × model × v.
    void projectVector(KVector& v, const KMatrix& model);

    // In the back end's form, and as KMatrix builds it (the frustum planes come from it).
    KMatrix projection;
    KMatrix genericProjection;

protected:
    void prepareObject(KGLSceneObject* object, KGLPrepareInfo* info);
    // The pass's viewport: the frame when drawing into the own frame buffer, else the window's
    // bounds (the notifier renderer's key 36; the frame when there is none).
    KRect passViewport(bool picking);
    KSmartPtr<KGLPrepareInfo> passRecord(float frameInterval, bool picking);
    // Prepares and draws the picking picture into the current target.
    void runPickingPass();

private:
    void projectionFromValue(KObject* value, KMatrix& backEnd, KMatrix& generic);
    int32_t displayMode();

    KSmartPtr<KGLFrameBuffer> m_frameBuffer;
    float m_clearColor[4] = {0.2f, 0.3f, 0.5f, 1.0f};
    int32_t m_clearFlags = 3;
    bool m_usesDepthBuffer = false;
    bool m_depthWrite = false;
    bool m_usesStencilBuffer = false;
    bool m_useColorPicking = false;
    float m_frustum[6][4] = {};
    bool m_cullingEnabled = false;
    bool m_frameBufferNeedsUpdate = true;
    bool m_clipsToFrame = false;
    bool m_automaticProjection = true;
    bool m_ownFrameBuffer = false;
    float m_renderScale = 1.0f;
    std::vector<KSmartPtr<PickingObserver>> m_pickingObservers;
};
