// RDPConnection: the display wiring (frame buffer, layers, paints, resizes) and the pointer.
#include "RDPConnection.h"

#include "RDPCache.h"
#include "RDPColor.h"
#include "rdpGraphics.h"
#include "rdpOrders.h"

#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPRenderer.h"
#include "core/KLog.h"

#include <vector>

namespace {

const char kModule[] = "RDPConnection";

// The layer shown when no renderer registered a layer factory (tests without GL): a plain frame.
K_CLASS_STATICS(RDPPlainLayer);
class RDPPlainLayer : public KInherits<VLPLayer, RDPPlainLayer_statics::typeNameVal> {
public:
    KIntRect frame() override {
        KLocker<KRecursiveMutex> lock(lockObject());
        return m_frame;
    }
    void setFrame(KIntRect frame) override {
        KLocker<KRecursiveMutex> lock(lockObject());
        m_frame = frame;
    }

private:
    KIntRect m_frame{0, 0, 0, 0};
};

}  // namespace

uint32_t RDPConnection::gdiFormatFlags(uint32_t colorDepth, int32_t preferredFormat) {
    // Up to 16 bits the frame buffer is 5-6-5 with red high, at 8 bits too: the renderer shows
    // no 5-6-5 format with blue high.
    if (colorDepth < 17)
        return 9;
    return preferredFormat == KBitmapFormatRGBA32 ? 35 : 33;
}

void RDPConnection::applyOrderSupport(rdpSettings* core, bool proxyMode) {
    const uint8_t e = proxyMode ? 0 : 1;
    const uint8_t cache = core->bitmapCacheEnabled ? 1 : 0;
    uint8_t* order = core->orderSupport;
    order[0] = 1;      // DstBlt
    order[1] = 1;      // PatBlt
    order[2] = 1;      // ScrBlt
    order[3] = cache;  // MemBlt
    order[4] = e;      // Mem3Blt
    order[7] = 0;      // DrawNineGrid
    order[8] = e;      // LineTo
    order[9] = 0;      // MultiDrawNineGrid
    order[10] = 1;
    order[11] = 0;  // SaveBitmap
    order[13] = cache && e ? 1 : 0;
    order[14] = 0;
    order[15] = 0;  // MultiDstBlt
    order[16] = 0;  // MultiPatBlt
    order[17] = 0;  // MultiScrBlt
    order[18] = e;  // MultiOpaqueRect
    order[19] = e;  // FastIndex
    order[20] = 0;  // PolygonSC
    order[21] = 0;  // PolygonCB
    order[22] = e;  // Polyline
    order[24] = e;  // FastGlyph
    order[25] = 0;  // EllipseSC
    order[26] = 0;  // EllipseCB
    order[27] = e;  // GlyphIndex
    if (!e)
        core->brushSupportLevel = 0;
}

KSmartPtr<RDPFrameSource> RDPConnection::makeFrameSource(rdpInstance* instance, uint32_t flags) {
    KSmartPtr<RDPGdiFrameSource> source = RDPGdiFrameSource::sourceForContext(instance->context(), flags);
    // A renderer that draws none of the server's bitmap updates would leave the screen black
    // and the first frame unreported: the session then runs without one.
    if (source && instance->update()->BitmapUpdate.empty()) {
        logMessage(kModule, this, kLogInfo, "the renderer draws no bitmap updates");
        source->detach();
        return nullptr;
    }
    return KSmartPtr<RDPFrameSource>(source.get());
}

KSmartPtr<RFBFramebuffer> RDPConnection::frameBuffer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_frameBuffer;
}

KSmartPtr<VLPLayer> RDPConnection::frameBufferLayer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_frameBufferLayer;
}

bool RDPConnection::isDisplayControlReady() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_displayControlReady;
}

bool RDPConnection::isResizePending() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_resizePending;
}

bool RDPConnection::setUpDisplay(rdpInstance* instance) {
    rdpSettings* core = instance->settings();
    const uint32_t flags = gdiFormatFlags(core->colorDepth, m_bitmapFormat32);
    color_conv_free(m_colorConversion);
    m_colorConversion = color_conv_new(flags);
    m_frameBitmap = nullptr;
    m_frameSource = makeFrameSource(instance, flags);
    if (!m_frameSource) {
        logMessage(kModule, this, kLogWarn, "no GDI renderer for the session");
        return false;
    }
    m_frameBitmap = kNew<KBitmapRDPGDI>(m_frameSource.get());
    if (rdpContext* context = instance->context(); context && context->graphics)
        context->graphics->pointerCallbacks = static_cast<MRDPPointerCallbacks*>(this);
    if (m_frameBuffer) {
        logMessage(kModule, this, kLogDebug, "using existing FB");
    } else {
        m_frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(KBitmapFormatBGRA32);
        if (KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory()) {
            m_frameBufferLayer = factory->layerWithFramebuffer(m_frameBuffer.get());
            m_videoLayer = factory->videoLayer();
        }
        if (!m_frameBufferLayer)
            m_frameBufferLayer = kNew<RDPPlainLayer>();
    }
    const int64_t width = m_frameSource->frameWidth();
    const int64_t height = m_frameSource->frameHeight();
    const KIntRect desktop{0, 0, width, height};
    if (m_renderer)
        m_renderer->setDesktopRect(desktop);
    {
        // The renderer uploads under the frame buffer's mutex, then the layer's.
        KLocker<KRecursiveMutex> frameLock(m_frameBuffer->mutex());
        KLocker<KRecursiveMutex> layerLock(m_frameBufferLayer->lockObject());
        m_frameBuffer->setScale(1.0);
        m_frameBuffer->setBitmap(m_frameBitmap.get());
        m_frameBuffer->setPhysicalSize(width, height);
        m_frameBuffer->setComplete(false);
        m_frameBufferLayer->setFrame(desktop);
    }
    if (m_videoLayer) {
        KLocker<KRecursiveMutex> videoLock(m_videoLayer->lockObject());
        m_videoLayer->setFrame(desktop);
    }
    m_desktopSize = KIntSize{width, height};
    return true;
}

void RDPConnection::bindUpdateCallbacks(rdpInstance* instance) {
    rdpUpdate* update = instance->update();
    update->BeginPaint.append([this](rdpContext*) { onBeginPaint(); });
    update->EndPaint.append([this](rdpContext*) { onEndPaint(); });
    update->DesktopResize.append([this](rdpContext* context) {
        if (context && context->settings)
            onDesktopResize(int64_t(context->settings->desktopWidth), int64_t(context->settings->desktopHeight));
    });
    update->altsec.FrameMarker.append(
        [this](rdpContext*, const FRAME_MARKER_ORDER* marker) { onFrameMarker(marker ? marker->action : 0); });
    update->SurfaceFrameMarker.append(
        [this](rdpContext*, const SURFACE_FRAME_MARKER* marker) { onFrameMarker(marker ? marker->frameAction : 0); });

    // The pointer cache stores the server's shapes and shows them through pointerSet.
    pointer_cache_register_callbacks(update);
    rdpPointerUpdate& pointer = update->pointer;
    // The cache's position function drops the position; the session keeps it (see
    // onPointerPosition).
    pointer.PointerPosition = [this](rdpContext*, const POINTER_POSITION_UPDATE* u) { onPointerPosition(u); };
    // The cache installs nothing for large pointers, but the session advertises them (up to
    // 384 x 384) in its capabilities, so the server sends its bigger shapes in large pointer
    // updates: they go into the same cache, whose indexes the cached pointer updates name, and are
    // shown like the others.
    pointer.PointerLarge = [](rdpContext* context, const POINTER_LARGE_UPDATE* u) {
        if (u)
            pointer_cache_store_and_show(context, u->cacheIndex, RDPPointer::pointerOfLargeUpdate(*u));
    };
}

// ---- Paints.

// The GDI draws between begin and end of paint, on this thread, while the renderer uploads the
// frame buffer under the frame buffer's mutex on the main thread: a paint holds that mutex from
// its beginning to its end. The frame source, the frame buffer and its layer change only on this
// thread, so the paint reads them without the connection mutex, and takes the connection mutex
// only after letting the frame buffer's go: everywhere else the connection mutex comes first.
void RDPConnection::onBeginPaint() {
    if ((uint32_t(m_options) & kOptionProxyMode) || !m_frameSource || !m_frameBuffer)
        return;
    if (!m_paintLock) {
        m_paintLock = m_frameBuffer;
        m_paintLock->mutex().lock();
    }
    m_frameSource->resetInvalid();
}

void RDPConnection::endPaintLock() {
    if (KSmartPtr<RFBFramebuffer> locked = m_paintLock) {
        m_paintLock = nullptr;
        locked->mutex().unlock();
    }
}

void RDPConnection::onEndPaint() {
    const bool proxyMode = (uint32_t(m_options) & kOptionProxyMode) != 0;
    KIntRect dirty{0, 0, 0, 0};
    bool unchanged = false;
    if (!proxyMode && m_frameSource && m_frameBuffer && m_frameBufferLayer) {
        std::vector<KIntRect> rects;
        m_frameSource->invalidRects(&rects);
        unchanged = rects.empty();
        if (!unchanged) {
            KLocker<KRecursiveMutex> frameLock(m_frameBuffer->mutex());
            KLocker<KRecursiveMutex> layerLock(m_frameBufferLayer->lockObject());
            for (const KIntRect& rect : rects)
                m_frameBuffer->addDirtyRect(rect);
            dirty = m_frameBuffer->dirtyRect();
            // The monitors' shared layers take nothing from the frame buffer's dirty rectangle:
            // each is told below, and the rectangle starts empty for the next paint.
            if (m_multimon)
                m_frameBuffer->clearDirtyRect();
        }
    }
    endPaintLock();
    // The layer learns at once that a picture is there to be drawn, so that the viewer draws it
    // now rather than at its next tick; outside both mutexes, since the layer queues the change
    // to the render manager, whose lock the render thread takes before the frame buffer's.
    if (!proxyMode && !unchanged && dirty.width > 0 && dirty.height > 0) {
        if (m_multimon) {
            KSmartPtr<MVLPRenderer> shown = renderer();
            KSmartPtr<KArray> layers = shown ? shown->layers() : nullptr;
            for (uint64_t i = 0; layers && i < layers->count(); ++i)
                if (VLPLayer* layer = kQueryClass<VLPLayer>(layers->objectPointerAtIndex(i)))
                    layer->invalidateRect(dirty);
        } else if (KSmartPtr<VLPLayer> layer = m_frameBufferLayer) {
            layer->invalidateRect(dirty);
        }
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_paintCount++;
    if (proxyMode || unchanged)
        return;
    if (m_firstFrameDone)
        return;
    if (!m_reconnecting && m_frameBuffer && progressObservers.count() > 0) {
        const KIntSize size = m_frameBuffer->size();
        const int64_t area = size.width * size.height;
        if (area > 0)
            performSelectorsWithObjectAndCode(progressObservers, this,
                                              int32_t(dirty.width * dirty.height * 100 / area));
    }
    m_firstFrameDone = true;
    if (m_frameBuffer)
        m_frameBuffer->setComplete(true);
    // Every attempt reports its first frame (the owner's viewer takes the cursor then). The first
    // session then waits until the owner has made its viewer and continues (continueWithInit); a
    // reconnected one has its viewer and goes on. Without an observer nobody would continue it.
    const bool waitForViewer = !m_reconnecting && framebufferObservers.count() > 0;
    m_firstFrameContinued = false;
    performSelectorsWithObject(framebufferObservers, this);
    if (m_reconnecting) {
        m_reconnecting = false;
        m_reconnect.sessionRestored();
        if (m_connector)
            m_connector->setReconnecting(false);
        performSelectorsWithObject(reconnectEndObservers, this);
    } else if (waitForViewer) {
        waitForAnswer(m_firstFrameContinued);
    }
}

void RDPConnection::onFrameMarker(uint32_t) {
    // Inside a paint: the frame source is this thread's (see onBeginPaint).
    if (m_frameSource)
        m_frameSource->frameMarker();
}

void RDPConnection::onDesktopResize(int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "swDesktopResize to %d:%d", int(width), int(height));
    m_desktopSize = KIntSize{width, height};
    const KIntRect desktop{0, 0, width, height};
    if (m_renderer)
        m_renderer->setDesktopRect(desktop);
    if (m_frameSource && m_frameBuffer && m_frameBufferLayer) {
        KLocker<KRecursiveMutex> frameLock(m_frameBuffer->mutex());
        KLocker<KRecursiveMutex> layerLock(m_frameBufferLayer->lockObject());
        if (!m_frameSource->resizeFrame(int32_t(width), int32_t(height)))
            logMessage(kModule, this, kLogWarn, "the frame buffer could not be resized to %d:%d", int(width),
                       int(height));
        if (m_videoLayer) {
            KLocker<KRecursiveMutex> videoLock(m_videoLayer->lockObject());
            m_videoLayer->setFrame(desktop);
        }
        m_frameBufferLayer->setFrame(desktop);
        m_frameBuffer->setPhysicalSize(width, height);
        const KIntSize size = m_frameBuffer->size();
        if (!(uint32_t(m_options) & kOptionProxyMode) && m_frameBitmap && m_frameBitmap->pixels())
            m_frameBuffer->fillRectWithPixel(0, 0, 0, size.width, size.height);
        m_frameBuffer->addDirtyRect(KIntRect{0, 0, size.width, size.height});
        m_frameBuffer->setScale(1.0);
    }
    sizeObservers.perform(static_cast<VLRemoteConnection*>(this), width, height);
}

// ---- Client-side resize.

void RDPConnection::displayControlReady() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "enabling RDP resize");
    m_displayControlReady = true;
    RDPSettings* entry = entrySettings();
    KSmartPtr<KString> profile = entry ? entry->stringForKey(KSTR("rdp.desktopSizeProfile")) : nullptr;
    if (entry && RDPSettingsMapping::isAutofitProfile(profile.get())) {
        entry->setBoolForKey(true, KSTR("isViewResizeable"));
        performSelectorsWithObject(settingsObservers, this);
    }
    if (m_waker)
        m_waker->signal();
}

bool RDPConnection::isViewResizeSupported() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    RDPSettings* entry = entrySettings();
    KSmartPtr<KString> profile = entry ? entry->stringForKey(KSTR("rdp.desktopSizeProfile")) : nullptr;
    return m_displayControlReady && RDPSettingsMapping::isAutofitProfile(profile.get());
}

void RDPConnection::proposeViewSize(int64_t width, int64_t height) {
    logMessage(kModule, this, kLogDebug, "proposed size %d:%d", int(width), int(height));
}

void RDPConnection::setViewSize(int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    RDPSettings* entry = entrySettings();
    if (!entry || (width == m_viewWidth && height == m_viewHeight) || entry->boolForKey(KSTR("rdp.useMultimon")))
        return;
    m_viewWidth = width;
    m_viewHeight = height;
    KSmartPtr<KString> profile = entry->stringForKey(KSTR("rdp.desktopSizeProfile"));
    if (RDPSettingsMapping::isAutofitProfile(profile.get())) {
        m_resizePending = true;
        if (m_waker)
            m_waker->signal();
    }
}

void RDPConnection::processPendingResize() {
    if (!m_resizePending || !entrySettings())
        return;
    const RDPDesktopSize size = desktopSizeAndScale();
    if (!m_displayControlReady) {
        logMessage(kModule, this, kLogDebug, "no disp connected and can't autoreconnect");
        return;
    }
    sendMonitorLayout(size.width, size.height, size.desktopScaleFactor, size.deviceScaleFactor);
    m_cursorScale = size.desktopScaleFactor == 0 ? 1.0 : size.desktopScaleFactor / 100.0;
    if (m_cursorImage && cursorImageObservers.count() > 0)
        cursorImageObservers.perform(static_cast<VLRemoteConnection*>(this), m_cursorImage.get(), m_cursorHotspot.x,
                                     m_cursorHotspot.y, m_cursorScale);
    m_resizePending = false;
}

void RDPConnection::sendMonitorLayout(int64_t width, int64_t height, double desktopScale, double deviceScale) {
    if (m_multimon) {
        // Every local monitor, as the owner's display configuration has them now.
        KSmartPtr<VLDisplayConfig> config = requestDisplayConfiguration();
        const RDPMonitorLayout monitors =
            RDPMonitorLayout::ofConfiguration(config.get(), uint32_t(desktopScale), uint32_t(deviceScale));
        if (m_cancelled || monitors.empty()) {
            logMessage(kModule, this, kLogDebug, "no display configuration: no monitor layout sent");
            return;
        }
        showMonitorLayers(monitors);
        logMessage(kModule, this, kLogDebug, "sending dcml of %d monitors, desktop %d:%d.", int(monitors.layout.size()),
                   int(monitors.desktop.width), int(monitors.desktop.height));
        std::vector<RDPDispMonitor> layout = monitors.layout;
        if (!m_dispPlugin || m_dispPlugin->sendMonitorLayout(layout.size(), layout.data()) != 0)
            logMessage(kModule, this, kLogInfo, "monitor layout not sent");
        return;
    }
    logMessage(kModule, this, kLogDebug, "sending dcml %d:%d scale: desktop %d, device %d.", int(width), int(height),
               int(desktopScale), int(deviceScale));
    if (!m_dispPlugin)
        return;
    RDPDispMonitor monitor{1,
                           0,
                           0,
                           uint32_t(width),
                           uint32_t(height),
                           uint32_t(width),
                           uint32_t(height),
                           0,
                           uint32_t(desktopScale),
                           uint32_t(deviceScale)};
    if (m_dispPlugin->sendMonitorLayout(1, &monitor) != 0)
        logMessage(kModule, this, kLogInfo, "monitor layout not sent");
}

KSmartPtr<VLDisplayConfig> RDPConnection::requestDisplayConfiguration() {
    if (m_monitorLayoutRequestObservers.count() > 0) {
        m_sizeAnswered = false;
        m_monitorLayoutRequestObservers.perform(static_cast<VLRemoteConnection*>(this));
        waitForAnswer(m_sizeAnswered);
    }
    if (m_cancelled)
        return nullptr;
    return KSmartPtr<VLDisplayConfig>(kQueryClass<VLDisplayConfig>(m_displayConfiguration.get()));
}

void RDPConnection::showMonitorLayers(const RDPMonitorLayout& monitors) {
    if (!m_renderer || !m_frameBufferLayer)
        return;
    KSmartPtr<KArray> layers = m_renderer->layers();
    if (monitors.parts == m_monitorParts && layers && layers->count() > 0)
        return;
    m_renderer->removeAllLayers();
    m_monitorParts.clear();
    KSmartPtr<MVLPLayerFactory> factory = monitors.empty() ? nullptr : MVLPLayerFactory::sharedFactory();
    std::vector<KSmartPtr<VLPLayer>> made;
    for (size_t i = 0; factory && i < monitors.parts.size(); ++i) {
        KSmartPtr<VLPLayer> layer = factory->sharedLayerWithFrameBufferLayer(m_frameBufferLayer.get());
        if (!layer) {
            made.clear();
            break;
        }
        KLocker<KRecursiveMutex> layerLock(layer->lockObject());
        layer->setSourceRect(monitors.parts[i]);
        layer->setFrame(monitors.parts[i]);
        layer->setDisplayID(monitors.displayIDs[i]);
        layer->setDisplayIndex(int64_t(i));
        made.push_back(layer);
    }
    if (made.empty()) {
        // No monitors (or no layers to show them apart): the whole desktop in one layer.
        logMessage(kModule, this, kLogDebug, "showing the desktop in one layer");
        m_renderer->addLayer(m_frameBufferLayer.get());
        return;
    }
    m_monitorParts = monitors.parts;
    for (const KSmartPtr<VLPLayer>& layer : made)
        m_renderer->addLayer(layer.get());
}

void RDPConnection::prepareMonitors(rdpSettings* core) {
    if (m_renderer)
        m_renderer->setIsMerged(false);
    KSmartPtr<VLDisplayConfig> config = requestDisplayConfiguration();
    const RDPMonitorLayout monitors = RDPMonitorLayout::ofConfiguration(config.get(), 0, 0);
    core->monitors = monitors.monitors;
    if (monitors.empty())
        return;
    // The server's desktop covers every monitor from the start.
    core->desktopWidth = uint32_t(monitors.desktop.width);
    core->desktopHeight = uint32_t(monitors.desktop.height);
    logMessage(kModule, this, kLogDebug, "%d monitors, desktop %d:%d", int(monitors.monitors.size()),
               int(monitors.desktop.width), int(monitors.desktop.height));
}

// ---- Pointer.

// The server sends a position when it moved the pointer itself (an application warped it): it
// becomes the session's pointer position and goes to the cursor-position observers, as the VNC
// and VUNE sessions report theirs, rather than being dropped.
void RDPConnection::onPointerPosition(const POINTER_POSITION_UPDATE* update) {
    if (!update)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_pointerPosition = KIntPoint{int64_t(update->xPos), int64_t(update->yPos)};
    cursorPositionObservers.perform(static_cast<VLRemoteConnection*>(this), m_pointerPosition.x, m_pointerPosition.y);
}

// The pointer the cache shows, from a colour, new, large or cached pointer update. The cursor
// image and hot spot are read by the owner's threads under the connection mutex, so they are
// replaced under it.
void RDPConnection::pointerSet(rdpPointer* pointer) {
    RDPPointerShape shape;
    if (!pointer || !RDPPointer::shapeOfPointer(*pointer, &shape)) {
        logMessage(kModule, this, kLogInfo, "pointer shape refused");
        return;
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KBitmap> image = RDPPointer::imageOfShape(shape, m_colorConversion, m_bitmapFormat32);
    if (!image) {
        logMessage(kModule, this, kLogInfo, "pointer shape could not be converted");
        return;
    }
    m_cursorImage = image;
    m_cursorHotspot = KIntPoint{int64_t(shape.hotSpotX), int64_t(shape.hotSpotY)};
    if (cursorImageObservers.count() > 0)
        cursorImageObservers.perform(static_cast<VLRemoteConnection*>(this), image.get(), m_cursorHotspot.x,
                                     m_cursorHotspot.y, m_cursorScale);
}
