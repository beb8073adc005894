// The session renderer as the class factory hands it to a protocol connection: it owns the
// session's renderers, one per viewer window, and decides which renderer shows which layer.
// Merged (the default), every layer goes into one renderer; not merged, every layer (one per
// remote display) gets a renderer of its own. Observers learn on the main thread when a renderer
// was made. One recursive mutex guards everything, held across the calls into the renderers.
//
// A connection thread makes renderers at any time while the session runs, so the renderer-added
// handlers are added and removed through the holder's calls, on the main thread. A handler's
// call is checked on the main thread, just before it runs: once removed, a handler is never
// called again, not even for a renderer announced before it was removed (its owner may be gone).
#pragma once

#include "connection/MVLPRenderer.h"
#include "connection/MVLPWindowedRenderer.h"

#include "core/KArray.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"

#include <vector>

class VLGLRenderer;

K_CLASS_STATICS(VLGLRendererHolder);

class VLGLRendererHolder : public KInheritsImplements1<KObject, MVLPRenderer, VLGLRendererHolder_statics::typeNameVal> {
public:
    using RendererHandler = KSelectorMethod<KSmartPtr<MVLPWindowedRenderer>>;

    VLGLRendererHolder();
    ~VLGLRendererHolder() override;
    KSmartPtr<KObject> copy() override { return nullptr; }
    KSmartPtr<KObject> mutableCopy() override { return nullptr; }

    bool isMerged() override;
    void setIsMerged(bool merged) override;
    KResult prepare() override;
    KSmartPtr<KGLContext> context() override;
    void addLayer(VLPLayer* layer) override;
    void removeLayer(VLPLayer* layer) override;
    void removeAllLayers() override;
    KSmartPtr<KArray> layers() override;
    KIntRect desktopRect() override;
    KIntRect setDesktopRect(KIntRect rect) override;

    KSmartPtr<KArray> renderers() override;
    // Performed on the main thread after a renderer was made or taken away.
    void addRendererObserver(KSelector* observer) override;
    void removeRendererObserver(KSelector* observer) override;

    // Told on the main thread of every renderer made from now on; added and removed on the main
    // thread. The holder keeps a reference to the handler, not to its target.
    void addRendererAddedHandler(RendererHandler* handler);
    void removeRendererAddedHandler(RendererHandler* handler);

    // Observers append; the holder owns the selectors. They run on the thread that called the
    // holder, with its lock held.
    std::vector<KSmartPtr<KSelector>> displayAddedHandlers;
    std::vector<KSmartPtr<RendererHandler>> rendererRemovedHandlers;

private:
    VLGLRenderer* currentOrNewRenderer();
    VLGLRenderer* rendererForLayer(VLPLayer* layer);
    VLGLRenderer* newRenderer();
    // Tells the renderer-added handlers of the renderers made since the last call; outside the lock.
    void announceNewRenderers();
    // On the main thread: the handler hears of the renderer if it is still added.
    void tellRendererAdded(const KSmartPtr<RendererHandler>& handler, const KSmartPtr<MVLPWindowedRenderer>& renderer);
    void layOut();
    void announceRemoval(VLGLRenderer* renderer);
    // Posts the renderer observers to the main thread.
    void announceChange();

    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableArray> m_renderers;
    std::vector<KSmartPtr<VLGLRenderer>> m_unannounced;
    KSmartPtr<KMutableArray> m_layers;
    std::vector<KSmartPtr<KSelector>> m_rendererObservers;
    std::vector<KSmartPtr<RendererHandler>> m_rendererAddedHandlers;
    KIntRect m_desktopRect{0, 0, 0, 0};
    bool m_merged = true;
};
