#include "VLGLRendererHolder.h"

#include "VLGLRenderer.h"
#include "connection/VLPLayer.h"

#include "core/KMainThread.h"
#include "core/KThread.h"

#include <algorithm>

namespace {

bool isEmptyList(KArray* list) { return !list || list->count() == 0; }

VLGLRenderer* rendererAt(KArray* renderers, uint64_t index) {
    return kQueryClass<VLGLRenderer>(renderers->objectPointerAtIndex(index));
}

// Adds `item`, when there is one, to a list the holder's lock guards.
template <typename T>
void keep(KRecursiveMutex& mutex, std::vector<KSmartPtr<T>>& list, T* item) {
    KLocker<KRecursiveMutex> locker(mutex);
    if (item)
        list.emplace_back(item);
}

// Takes every entry of `item` out of such a list.
template <typename T>
void forget(KRecursiveMutex& mutex, std::vector<KSmartPtr<T>>& list, T* item) {
    KLocker<KRecursiveMutex> locker(mutex);
    list.erase(
        std::remove_if(list.begin(), list.end(), [item](const KSmartPtr<T>& kept) { return kept.get() == item; }),
        list.end());
}

}  // namespace

VLGLRendererHolder::VLGLRendererHolder() : m_renderers(KMutableArray::array()), m_layers(KMutableArray::array()) {}

VLGLRendererHolder::~VLGLRendererHolder() = default;

bool VLGLRendererHolder::isMerged() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_merged;
}

void VLGLRendererHolder::setIsMerged(bool merged) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_merged = merged;
}

// A copy: the caller reads it without the holder's lock while connection threads add and remove.
KSmartPtr<KArray> VLGLRendererHolder::renderers() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KArray::arrayWithArray(m_renderers);
}

VLGLRenderer* VLGLRendererHolder::newRenderer() {
    KSmartPtr<VLGLRenderer> renderer = kNew<VLGLRenderer>();
    m_renderers->addObject(renderer);
    // Announced once the holder's lock is let go: a handler (the viewer opening its window) may
    // take a connection's lock, which a connection thread holds while it calls the holder.
    m_unannounced.push_back(renderer);
    return renderer;
}

void VLGLRendererHolder::addRendererObserver(KSelector* observer) { keep(m_mutex, m_rendererObservers, observer); }

void VLGLRendererHolder::removeRendererObserver(KSelector* observer) { forget(m_mutex, m_rendererObservers, observer); }

void VLGLRendererHolder::announceChange() {
    // Never performed here: an observer may take locks that come before the holder's.
    std::vector<KSmartPtr<KSelector>> observers;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        observers = m_rendererObservers;
    }
    for (const KSmartPtr<KSelector>& observer : observers)
        performSelectorOnMainThread(observer, false);
}

void VLGLRendererHolder::addRendererAddedHandler(RendererHandler* handler) {
    keep(m_mutex, m_rendererAddedHandlers, handler);
}

void VLGLRendererHolder::removeRendererAddedHandler(RendererHandler* handler) {
    forget(m_mutex, m_rendererAddedHandlers, handler);
}

void VLGLRendererHolder::tellRendererAdded(const KSmartPtr<RendererHandler>& handler,
                                           const KSmartPtr<MVLPWindowedRenderer>& renderer) {
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        if (std::none_of(m_rendererAddedHandlers.begin(), m_rendererAddedHandlers.end(),
                         [&handler](const KSmartPtr<RendererHandler>& kept) { return kept.get() == handler.get(); }))
            return;
    }
    // Outside the lock (see newRenderer). Handlers are removed on this thread, so the handler is
    // still added while it runs, and its target still there.
    handler->perform(renderer);
}

void VLGLRendererHolder::announceNewRenderers() {
    std::vector<KSmartPtr<VLGLRenderer>> renderers;
    std::vector<KSmartPtr<RendererHandler>> handlers;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        renderers.swap(m_unannounced);
        handlers = m_rendererAddedHandlers;
    }
    for (const KSmartPtr<VLGLRenderer>& renderer : renderers) {
        KSmartPtr<MVLPWindowedRenderer> windowed(static_cast<MVLPWindowedRenderer*>(renderer.get()));
        for (const KSmartPtr<RendererHandler>& handler : handlers) {
            // The call is the holder's, not the handler's: it keeps the holder, never the
            // handler's target, and asks again on the main thread whether the handler is there.
            if (KThread::isMainThread())
                tellRendererAdded(handler, windowed);
            else
                performSelectorOnMainThread(kBind(this, &VLGLRendererHolder::tellRendererAdded, handler, windowed),
                                            false);
        }
    }
    if (!renderers.empty())
        announceChange();
}

VLGLRenderer* VLGLRendererHolder::currentOrNewRenderer() {
    if (m_merged)
        return m_renderers->count() > 0 ? rendererAt(m_renderers, 0) : newRenderer();
    if (VLGLRenderer* empty = rendererForLayer(nullptr))
        return empty;
    return newRenderer();
}

VLGLRenderer* VLGLRendererHolder::rendererForLayer(VLPLayer* layer) {
    for (uint64_t i = 0; i < m_renderers->count(); ++i) {
        VLGLRenderer* renderer = rendererAt(m_renderers, i);
        KSmartPtr<KArray> shown = renderer->layers();
        if (!layer ? isEmptyList(shown) : (shown && shown->containsObject(layer)))
            return renderer;
    }
    return nullptr;
}

KResult VLGLRendererHolder::prepare() {
    KResult result = 0;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        // Displays kept apart make their renderers as they come: the renderers already there
        // take the next ones, without an empty one (a window of its own) beside them.
        if (!m_merged && m_renderers->count() > 0)
            result = KResultOK;
        else
            result = currentOrNewRenderer() ? KResultOK : KResultFail;
    }
    announceNewRenderers();
    return result;
}

KSmartPtr<KGLContext> VLGLRendererHolder::context() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (m_merged)
        return m_renderers->count() > 0 ? rendererAt(m_renderers, 0)->context() : nullptr;
    VLGLRenderer* empty = rendererForLayer(nullptr);
    return empty ? empty->context() : nullptr;
}

void VLGLRendererHolder::addLayer(VLPLayer* layer) {
    if (!layer)
        return;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        m_layers->addObject(layer);
        currentOrNewRenderer()->addLayer(layer);
        layOut();
        if (!m_merged || m_layers->count() == 1)
            for (const KSmartPtr<KSelector>& handler : displayAddedHandlers)
                handler->perform();
    }
    announceNewRenderers();
}

void VLGLRendererHolder::announceRemoval(VLGLRenderer* renderer) {
    KSmartPtr<MVLPWindowedRenderer> windowed(static_cast<MVLPWindowedRenderer*>(renderer));
    for (const KSmartPtr<RendererHandler>& handler : rendererRemovedHandlers)
        handler->perform(windowed);
    announceChange();
}

void VLGLRendererHolder::removeLayer(VLPLayer* layer) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (m_renderers->count() == 0 || m_layers->count() == 0)
        return;
    if (m_merged) {
        rendererAt(m_renderers, 0)->removeLayer(layer);
        while (m_renderers->count() > 1) {
            KSmartPtr<VLGLRenderer> surplus = rendererAt(m_renderers, 1);
            surplus->removeAllLayers();
            announceRemoval(surplus);
            m_renderers->removeObjectAtIndex(1);
        }
    } else if (VLGLRenderer* renderer = rendererForLayer(layer)) {
        KSmartPtr<VLGLRenderer> kept(renderer);
        renderer->removeLayer(layer);
        if (isEmptyList(renderer->layers()) && m_renderers->count() >= 2) {
            announceRemoval(renderer);
            m_renderers->removeObject(renderer);
        }
    }
    m_layers->removeObject(layer);
}

void VLGLRendererHolder::removeAllLayers() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    KSmartPtr<KArray> snapshot = KArray::arrayWithArray(m_layers);
    for (uint64_t i = 0; i < snapshot->count(); ++i)
        if (VLPLayer* layer = kQueryClass<VLPLayer>(snapshot->objectPointerAtIndex(i)))
            removeLayer(layer);
}

// A copy, as for renderers.
KSmartPtr<KArray> VLGLRendererHolder::layers() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KArray::arrayWithArray(m_layers);
}

KIntRect VLGLRendererHolder::desktopRect() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_desktopRect;
}

KIntRect VLGLRendererHolder::setDesktopRect(KIntRect rect) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_desktopRect = rect;
    layOut();
    return rect;
}

void VLGLRendererHolder::layOut() {
    if (m_renderers->count() == 0 || m_layers->count() == 0)
        return;
    if (m_merged) {
        rendererAt(m_renderers, 0)->setDesktopRect(m_desktopRect);
        return;
    }
    for (uint64_t i = 0; i < m_layers->count(); ++i)
        if (VLPLayer* layer = kQueryClass<VLPLayer>(m_layers->objectPointerAtIndex(i)))
            if (VLGLRenderer* renderer = rendererForLayer(layer))
                renderer->setDesktopRect(layer->frame());
}
