// The scene object through which a renderer shows its layers: it keeps the layer list (later
// layers drawn above earlier ones), attaches each layer's sprite as its child, holds the desktop
// rectangle the layers' frames are measured against, passes the renderer's per-frame questions
// and updates on to the layers, and derives the main display from the layers' display fields.
// Every setter queues a property change on the render manager, so protocol threads may call
// them; the change reaches the scene on the render thread at the next commit.
#pragma once

#include "core/KArray.h"
#include "core/KIntRect.h"
#include "scene/KGLSceneObject.h"

#include <functional>
#include <mutex>

class KBitmap;
class VLGLLayer;

K_CLASS_STATICS(VLGLLayerHolder);

enum VLGLLayerHolderKey : int32_t {
    VLGLLayerHolderKeyDesktopRect = 10,
    VLGLLayerHolderKeyLayers = 11,
    VLGLLayerHolderKeyAlphaEnabled = 12,
    VLGLLayerHolderKeyShadowImage = 13,
    VLGLLayerHolderKeyShadowsVisible = 14,
    VLGLLayerHolderKeyMainDisplayID = 15,
    VLGLLayerHolderKeyMainDisplayIndex = 16,
};

class VLGLLayerHolder : public KInherits<KGLSceneObject, VLGLLayerHolder_statics::typeNameVal> {
public:
    VLGLLayerHolder();
    ~VLGLLayerHolder() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // Takes the manager only, none of its scales.
    void setRenderManager(KGLRenderManager* manager) override;

    void addLayer(VLGLLayer* layer);
    void removeLayer(VLGLLayer* layer);
    void removeAllLayers();
    // The layer list (key 11) as the caller will see it (pending changes first), or null.
    KSmartPtr<KArray> valueForKey11();
    void setLayersNonatomic(KMutableArray* layers);

    void setDesktopRect(const KIntRect& rect);
    KIntRect desktopRect();
    void setAlphaEnabled(bool enabled);
    void setAlphaEnabledNonatomic(bool enabled);
    void setShadowsVisible(bool visible);
    // Every layer's shadow gets the picture and the visible flag, also layers added later.
    void setShadowsVisibleNonatomic(bool visible);
    void setShadowImage(KBitmap* image);
    void setShadowImageNonatomic(KBitmap* image);
    KBitmap* shadowImageNonatomic() const { return m_shadowImage.get(); }
    // Holds the layers' shadows, beneath every layer sprite; made at the first change of the list.
    KGLSceneObject* shadowContainer() const { return m_shadowContainer.get(); }
    bool shadowsVisibleNonatomic() const { return m_shadowsVisible; }

    int32_t mainDisplayID();
    int64_t mainDisplayIndex();
    void updateMainDisplay(KArray* layers);

    // Called, on the protocol's thread, when new content reached one of the layers: the one
    // who draws the frames learns that a frame is due without waiting for its next tick. The
    // handler is set on the main thread and must itself be safe to call from any thread.
    using ContentHandler = std::function<void()>;
    void setContentArrivedHandler(ContentHandler handler);
    void contentArrived();

    // Render thread.
    bool anyLayerNeedsUpdate();
    void updateLayers(int32_t* flags);
    void setFilteringMode(int32_t mode);
    bool allLayersReady();
    bool allLayersReadyNonatomic();
    void resetLayers();

private:
    KSmartPtr<KObject> pending(int32_t key);

    KSmartPtr<KMutableArray> m_layers;
    KIntRect m_desktopRect{0, 0, 0, 0};
    // The desktop rectangle last set, pending or applied. Layers read it while they hold their own
    // lock, so it has a lock of its own under which nothing else is taken, never the render
    // manager's (which the manager holds while it hands layers to the holder).
    std::mutex m_latestDesktopMutex;
    // Taken alone, with nothing else under it but the handler's own call.
    std::mutex m_contentHandlerMutex;
    ContentHandler m_contentHandler;
    KIntRect m_latestDesktopRect{0, 0, 0, 0};
    bool m_hasLatestDesktopRect = false;
    bool m_shadowsVisible = true;
    KSmartPtr<KBitmap> m_shadowImage;
    KSmartPtr<KGLSceneObject> m_shadowContainer;
    int32_t m_mainDisplayID = -1;
    int64_t m_mainDisplayIndex = INT64_MAX;
};
