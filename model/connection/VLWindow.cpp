#include "connection/VLWindow.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPVideoAlphaLayer.h"
#include "connection/MVLPVideoLayer.h"

VLWindow::VLWindow()
    : m_windowID(0),
      m_frame{0, 0, 0, 0},
      m_restoreFrame{0, 0, 0, 0},
      m_showState(VLWindowShowStateHidden),
      m_windowKind(0),
      m_ownsFrameBuffer(false),
      m_contentRect{0, 0, 0, 0},
      m_contentUpdateState(2),
      m_rendererFlag(false),
      m_layerRect{0, 0, 0, 0},
      m_frameBufferSize{0, 0},
      m_margins{0, 0, 0, 0},
      m_scale(1.0f),
      m_moveSizeInProgress(false),
      m_restorePending(false),
      m_needsUpdate(true) {}

VLWindow::~VLWindow() = default;

KSmartPtr<VLWindow> VLWindow::windowWithID(int32_t windowID, RFBFramebuffer* frameBuffer, VLPLayer* sharedSource,
                                           bool ownsFrameBuffer, bool videoAlpha, float scale) {
    KSmartPtr<VLWindow> window = kNew<VLWindow>();
    window->m_windowID = windowID;
    window->m_ownsFrameBuffer = ownsFrameBuffer;
    window->m_scale = scale;
    if (KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory()) {
        if (videoAlpha)
            window->m_layer = factory->videoAlphaLayerWithFramebuffer(frameBuffer);
        else if (ownsFrameBuffer)
            window->m_layer = factory->layerWithFramebuffer(frameBuffer);
        else
            window->m_layer = factory->sharedLayerWithFrameBufferLayer(sharedSource);
    }
    // A window's own picture stays reachable without a layer (a renderer that makes none).
    if (ownsFrameBuffer)
        window->m_ownFrameBuffer = frameBuffer;
    if (frameBuffer && frameBuffer->bitmap())
        window->m_frameBufferSize = frameBuffer->size();
    return window;
}

int32_t VLWindow::windowID() { return guarded(m_windowID); }

KSmartPtr<VLPLayer> VLWindow::layer() { return guarded(m_layer); }

KSmartPtr<KString> VLWindow::title() { return guarded(m_title); }

void VLWindow::setTitle(KString* title) { setGuarded(m_title, title); }

KIntRect VLWindow::frame() { return guarded(m_frame); }

void VLWindow::setFrame(KIntRect frame) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_frame = frame;
    // A restore waiting for the end of a move follows the window to where it was moved.
    if (m_showState == VLWindowShowStateNormal && m_restorePending) {
        m_restoreFrame.x = frame.x;
        m_restoreFrame.y = frame.y;
    }
}

KIntRect VLWindow::restoreFrame() { return guarded(m_restoreFrame); }

int32_t VLWindow::showState() { return guarded(m_showState); }

bool VLWindow::setShowState(int32_t state) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    bool restored = false;
    if (state == VLWindowShowStateNormal && m_showState == VLWindowShowStateMaximized) {
        if (m_moveSizeInProgress) {
            m_restorePending = true;
        } else {
            restored = true;
            if (m_restoreFrame.width > 0 && m_restoreFrame.height > 0)
                m_frame = m_restoreFrame;
        }
    }
    if (state == VLWindowShowStateHidden)
        m_needsUpdate = true;
    m_showState = state;
    return restored;
}

bool VLWindow::setMoveSizeInProgress(bool start) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_moveSizeInProgress = start;
    if (start || !m_restorePending) {
        if (m_showState == VLWindowShowStateNormal)
            m_restoreFrame = m_frame;
        return false;
    }
    // A saved frame above the desktop's top edge would put the title bar out of reach.
    if (m_restoreFrame.y < 0)
        return false;
    if (m_restoreFrame.width > 0 && m_restoreFrame.height > 0)
        m_frame = m_restoreFrame;
    m_restorePending = false;
    return true;
}

int32_t VLWindow::windowKind() { return guarded(m_windowKind); }

void VLWindow::setWindowKind(int32_t kind) { setGuarded(m_windowKind, kind); }

KSmartPtr<KBitmap> VLWindow::icon() { return guarded(m_icon); }

void VLWindow::setIcon(KBitmap* icon) { setGuarded(m_icon, icon); }

bool VLWindow::ownsFrameBuffer() { return guarded(m_ownsFrameBuffer); }

float VLWindow::scale() { return guarded(m_scale); }

KSmartPtr<RFBFramebuffer> VLWindow::frameBufferLocked() {
    if (MVLPFrameBufferLayer* layer = kQueryClass<MVLPFrameBufferLayer>(m_layer))
        return layer->frameBuffer();
    if (MVLPVideoAlphaLayer* layer = kQueryClass<MVLPVideoAlphaLayer>(m_layer))
        return layer->alphaFrameBuffer();
    return m_ownFrameBuffer;
}

KSmartPtr<RFBFramebuffer> VLWindow::frameBuffer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return frameBufferLocked();
}

KIntSize VLWindow::frameBufferSize() { return guarded(m_frameBufferSize); }

void VLWindow::setFrameBufferSize(KIntSize size) { setGuarded(m_frameBufferSize, size); }

bool VLWindow::usesAlpha() { return guarded(m_usesAlpha); }

void VLWindow::setUsesAlpha(bool usesAlpha) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (usesAlpha == m_usesAlpha)
        return;
    m_usesAlpha = usesAlpha;
    if (!m_layer)
        return;
    KLocker<KRecursiveMutex> layerLock(m_layer->lockObject());
    m_layer->setUsesAlphaNonatomic(usesAlpha);
}

VLWindowMargins VLWindow::margins() { return guarded(m_margins); }

void VLWindow::setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_margins = VLWindowMargins{left, top, right, bottom};
}

bool VLWindow::hasMargins() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_margins.left > 0 || m_margins.top > 0 || m_margins.right > 0 || m_margins.bottom > 0;
}

bool VLWindow::rendererFlag() { return guarded(m_rendererFlag); }

void VLWindow::setRendererFlag(bool flag) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (flag == m_rendererFlag)
        return;
    m_rendererFlag = flag;
    if (m_windowRenderer)
        m_windowRenderer->setRendererFlag(flag);
}

bool VLWindow::takeNeedsUpdate() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    bool needsUpdate = m_needsUpdate;
    m_needsUpdate = false;
    return needsUpdate;
}

void VLWindow::pushVideoSample(KArray* samples) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_windowRenderer) {
        m_pendingSamples = samples;
        return;
    }
    if (!kQueryClass<MVLPVideoLayer>(m_layer)) {
        KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory();
        KSmartPtr<VLPLayer> videoLayer =
            factory ? factory->videoAlphaLayerWithFramebuffer(frameBufferLocked()) : nullptr;
        if (!videoLayer || !kQueryClass<MVLPVideoLayer>(videoLayer))
            return;
        if (m_layer) {
            videoLayer->setFrame(m_layer->frame());
            m_windowRenderer->removeLayer(m_layer);
        }
        m_windowRenderer->addLayer(videoLayer);
        m_layer = videoLayer;
    }
    if (!samples)
        return;
    MVLPVideoLayer* videoLayer = kQueryClass<MVLPVideoLayer>(m_layer);
    // Every element goes to the layer: the layer itself takes only media samples and answers 0
    // for anything else, so the list needs no check of its own here.
    uint64_t count = samples->count();
    for (uint64_t i = 0; i < count; i++) {
        KSmartPtr<KObject> sample = samples->objectAtIndex(i);
        if (!sample)
            continue;
        if (videoLayer->pushSample(sample, m_layer->frame()) != 0)
            break;
    }
}

KSmartPtr<KArray> VLWindow::pendingSamples() { return guarded(m_pendingSamples); }

KSmartPtr<MVLPWindowRenderer> VLWindow::windowRenderer() { return guarded(m_windowRenderer); }

void VLWindow::setWindowRenderer(MVLPWindowRenderer* renderer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_windowRenderer = renderer;
    if (!renderer)
        return;
    renderer->setLayerRect(m_layerRect);
    if (m_layer)
        renderer->addLayer(m_layer);
    if (m_rendererFlag)
        renderer->setRendererFlag(true);
    if (m_ownsFrameBuffer)
        renderer->setOwnsFrameBuffer(true);
    // Only samples that waited for the renderer go to it. An attach alone leaves the layer as it
    // is: a window that never gets video keeps the layer it was made with instead of being
    // switched to a video layer for nothing.
    KSmartPtr<KArray> pending = m_pendingSamples;
    m_pendingSamples = nullptr;
    if (pending)
        pushVideoSample(pending);
}

void VLWindow::setContentRect(KIntRect rect) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_contentRect = rect;
    m_contentUpdateState = 2;
}

void VLWindow::setLayerRect(KIntRect rect) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_layerRect = rect;
    if (m_windowRenderer)
        m_windowRenderer->setLayerRect(rect);
}
