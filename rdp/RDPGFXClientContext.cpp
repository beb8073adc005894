#include "RDPGFXClientContext.h"

#include "RDPGFXVideoManager.h"
#include "RDPWindowList.h"

#include "RDPClearCodec.h"
#include "RDPColor.h"
#include "RDPGFXPlugin.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPH264.h"
#include "RDPPlanar.h"
#include "RDPProgressive.h"
#include "RDPRemoteFX.h"
#include "rdpInstance.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include "connection/MVLPVideoLayer.h"
#include "core/KLog.h"
#include "core/KResult.h"
#include "entries/RFBSettings.h"
#include "media/KMediaSample.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char kModule[] = "RDP.GFX";
constexpr uint32_t kTileSize = 64;
constexpr int kTileStep = 256;

bool fits(const RDPGFXPixels& p, uint64_t left, uint64_t top, uint64_t right, uint64_t bottom) {
    return left <= right && top <= bottom && right <= p.width && bottom <= p.height;
}

// Below this the allocator's own zeroed block is as good.
constexpr size_t kMappedBytes = 64 * 1024;

}  // namespace

RDPGFXZeroedBytes& RDPGFXZeroedBytes::operator=(RDPGFXZeroedBytes&& other) noexcept {
    if (this != &other) {
        release();
        m_bytes = other.m_bytes;
        m_size = other.m_size;
        m_mapped = other.m_mapped;
        other.m_bytes = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void RDPGFXZeroedBytes::assignZeroes(size_t size) {
    release();
    if (size == 0)
        return;
    void* bytes = nullptr;
    const bool mapped = size >= kMappedBytes;
    if (mapped) {
        bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (bytes == MAP_FAILED)
            bytes = nullptr;
    } else {
        bytes = std::calloc(size, 1);
    }
    if (!bytes)
        throw std::bad_alloc();
    m_bytes = static_cast<uint8_t*>(bytes);
    m_size = size;
    m_mapped = mapped;
}

void RDPGFXZeroedBytes::release() {
    if (m_bytes) {
        if (m_mapped)
            ::munmap(m_bytes, m_size);
        else
            std::free(m_bytes);
    }
    m_bytes = nullptr;
    m_size = 0;
    m_mapped = false;
}

namespace {

bool allocate(RDPGFXPixels* p, uint32_t width, uint32_t height, uint32_t format, bool alpha) {
    p->width = width;
    p->height = height;
    p->scanline = RDPGFXClientContext::scanlineOf(width);
    p->format = format;
    try {
        p->data.assignZeroes(size_t(p->scanline) * height);
        if (alpha)
            p->alpha.assign(size_t(p->scanline / 4) * height, 0xFF);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Copies h rows of w alpha bytes; rows are moved top first or bottom first so that a copy
// inside one plane gives what a copy through a temporary plane would.
void copyAlpha(RDPGFXPixels* dst, uint32_t xDst, uint32_t yDst, const RDPGFXPixels& src, uint32_t xSrc, uint32_t ySrc,
               uint32_t w, uint32_t h) {
    if (!dst->hasAlpha() || !src.hasAlpha() || w == 0)
        return;
    const size_t dstRow = dst->scanline / 4;
    const size_t srcRow = src.scanline / 4;
    const bool upward = &src == dst && yDst > ySrc;
    for (uint32_t i = 0; i < h; ++i) {
        const uint32_t y = upward ? h - 1 - i : i;
        std::memmove(&dst->alpha[(yDst + y) * dstRow + xDst], &src.alpha[(ySrc + y) * srcRow + xSrc], w);
    }
}

}  // namespace

RDPGFXSurface::RDPGFXSurface() {
    region16_init(&invalid);
    codecs_init(&codecs, nullptr);
}

RDPGFXSurface::~RDPGFXSurface() {
    region16_uninit(&invalid);
    codecs_free(&codecs);
}

RDPGFXClientContext::RDPGFXClientContext(RDPGFXPlugin* plugin, rdpGdi* gdi, MVLPRenderer* renderer,
                                         VLPLayer* videoLayer)
    : m_plugin(plugin), m_gdi(gdi), m_clear(clear_context_new(0)), m_renderer(renderer), m_videoLayer(videoLayer) {}

RDPGFXClientContext::~RDPGFXClientContext() {
    setWindowList(nullptr);
    clear_context_free(m_clear);
}

void RDPGFXClientContext::detach() {
    setWindowList(nullptr);
    m_gdi = nullptr;
}

void RDPGFXClientContext::setWindowList(RDPWindowList* windows) {
    if (m_self)
        *m_self = nullptr;
    m_self = nullptr;
    m_windows = windows;
    if (!windows)
        return;
    m_self = std::make_shared<RDPGFXClientContext*>(this);
    std::weak_ptr<RDPGFXClientContext*> self = m_self;
    // Windows made once video runs get a video layer (the query answers false once this context
    // has let the list go).
    windows->setVideoActiveQuery([self] {
        std::shared_ptr<RDPGFXClientContext*> held = self.lock();
        return held && *held && (*held)->IsVideoActive();
    });
    // A window made after its surface was mapped: the surface goes out into it.
    windows->addWindowMappedObserver([self](RDPWindowMapping* mapping) {
        std::shared_ptr<RDPGFXClientContext*> held = self.lock();
        if (!held || !*held)
            return;
        if (RDPGFXSurface* s = (*held)->surface(mapping->surfaceId))
            (*held)->outputMappedToWindow(s);
    });
}

void RDPGFXClientContext::setVideoOutput(MVLPRenderer* renderer, VLPLayer* videoLayer) {
    m_renderer = renderer;
    m_videoLayer = videoLayer;
    m_videoLayerAdded = false;
}

uint32_t RDPGFXClientContext::surfaceFormat(const rdpGdi* gdi) {
    return gdi && gdi->clrconv && gdi->clrconv->invert ? FORMAT_XBGR32 : FORMAT_XRGB32;
}

RDPGFXSurface* RDPGFXClientContext::surface(uint32_t id) {
    return id <= 0xFFFF ? static_cast<RDPGFXSurface*>(m_plugin->surfaceData(uint16_t(id))) : nullptr;
}

RDPGFXCacheEntry* RDPGFXClientContext::cacheEntry(uint16_t slot) {
    return static_cast<RDPGFXCacheEntry*>(m_plugin->cacheSlotData(slot));
}

void RDPGFXClientContext::invalidate(RDPGFXSurface* s, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    const RECTANGLE_16 r{uint16_t(left), uint16_t(top), uint16_t(right), uint16_t(bottom)};
    region16_union_rect(&s->invalid, &s->invalid, &r);
}

// ---- Output.

uint32_t RDPGFXClientContext::updateTail(bool added) {
    if (!m_gdi || m_gdi->inGfxFrame)
        return kDynVCOk;
    if (added)
        outputAll();
    else
        endPaintOnly();
    return kDynVCOk;
}

void RDPGFXClientContext::endPaintOnly() {
    if (m_gdi && m_gdi->context && m_gdi->context->update)
        m_gdi->context->update->EndPaint.call(m_gdi->context);
}

void RDPGFXClientContext::outputAll() {
    if (!m_gdi || !m_gdi->graphicsReset)
        return;
    for (uint16_t id : m_plugin->surfaceIds())
        if (RDPGFXSurface* s = surface(id); s && s->outputMapped)
            outputSurface(s);
}

void RDPGFXClientContext::outputSurface(RDPGFXSurface* s) {
    const RECTANGLE_16 bounds{0, 0, uint16_t(std::min<uint32_t>(s->width, 0xFFFF)),
                              uint16_t(std::min<uint32_t>(s->height, 0xFFFF))};
    region16_intersect_rect(&s->invalid, &s->invalid, &bounds);
    if (region16_is_empty(&s->invalid))
        return;
    if (outputToWindow(s))
        return;
    rdpGdi* gdi = m_gdi.get();
    rdpContext* context = gdi->context;
    const RECTANGLE_16 extents = *region16_extents(&s->invalid);
    region16_clear(&s->invalid);
    if (!gdi->primaryBuffer || !context || !context->update)
        return;
    // The part of the extents that lies on the frame buffer (a smaller reset can leave a surface
    // origin beyond it).
    const int64_t x = int64_t(s->outputOriginX) + extents.left;
    const int64_t y = int64_t(s->outputOriginY) + extents.top;
    const int64_t w = std::min<int64_t>(extents.right - extents.left, int64_t(gdi->width) - x);
    const int64_t h = std::min<int64_t>(extents.bottom - extents.top, int64_t(gdi->height) - y);
    context->update->BeginPaint.call(context);
    if (w > 0 && h > 0) {
        image_copy(gdi->primaryBuffer, gdi->format, gdi->bytesPerPixel * gdi->width, int(x), int(y), int(w), int(h),
                   s->data.data(), s->format, int(s->scanline), extents.left, extents.top, nullptr);
        // The frame buffer's drawing context records what the viewer must upload.
        if (gdi->primary && gdi->primary->hdc)
            gdi_invalidate_region(gdi->primary->hdc, int32_t(x), int32_t(y), int32_t(w), int32_t(h));
    }
    context->update->EndPaint.call(context);
}

bool RDPGFXClientContext::outputToWindow(RDPGFXSurface* s) {
    if (!m_windows)
        return false;
    KSmartPtr<RDPWindowMapping> mapping;
    KSmartPtr<RDPWindow> window = m_windows->windowForSurface(s->surfaceId, &mapping);
    if (!mapping)
        return false;
    // The window, or its own picture, is not there yet: the changes wait in the surface until
    // the window is made.
    VLWindow* local = window ? window->localWindow.get() : nullptr;
    if (local)
        local->setUsesAlpha(s->hasAlpha());
    KSmartPtr<RFBFramebuffer> frameBuffer = local ? local->frameBuffer() : nullptr;
    if (!frameBuffer || !m_gdi)
        return true;
    const RECTANGLE_16 extents = *region16_extents(&s->invalid);
    region16_clear(&s->invalid);
    KSmartPtr<VLPLayer> layer = local->layer();
    // The session's paint brackets the window's: the session's frame buffer is locked before a
    // window's, as when windows are made from the orders. The window's own size is set once its
    // frame buffer and layer are let go: the window takes its lock before the layer's.
    rdpContext* context = m_gdi->context;
    if (context && context->update)
        context->update->BeginPaint.call(context);
    bool resized = false;
    [&] {
        KLocker<KRecursiveMutex> frameLock(frameBuffer->mutex());
        std::unique_ptr<KLocker<KRecursiveMutex>> layerLock;
        if (layer)
            layerLock = std::make_unique<KLocker<KRecursiveMutex>>(layer->lockObject());
        KSmartPtr<KBitmap> bitmap = frameBuffer->bitmap();
        if (!bitmap)
            return;
        if (bitmap->size().width != int64_t(s->width) || bitmap->size().height != int64_t(s->height)) {
            if (bitmap->resizeWithBytesPerRow(s->width, s->height, int64_t(s->width) * 4) != KResultOK)
                return;
            frameBuffer->setPhysicalSize(s->width, s->height);
            resized = true;
        }
        bitmap->lock();
        const uint32_t w = uint32_t(extents.right - extents.left);
        const uint32_t h = uint32_t(extents.bottom - extents.top);
        uint8_t* pixels = bitmap->rowPointer(0);
        const int64_t step = bitmap->bytesPerRow();
        // In the window bitmap's own byte order: a bitmap kept as B, G, R, A would otherwise show
        // red and blue exchanged.
        const uint32_t format = bitmap->format() == KBitmapFormatRGBA32 ? FORMAT_ABGR32 : FORMAT_ARGB32;
        if (pixels && w && h) {
            image_copy(pixels, format, int(step), extents.left, extents.top, int(w), int(h), s->data.data(), s->format,
                       int(s->scanline), extents.left, extents.top, nullptr);
            // The window's picture carries the surface's alpha, opaque without one.
            for (uint32_t y = extents.top; y < extents.bottom; ++y) {
                uint8_t* row = pixels + int64_t(y) * step + int64_t(extents.left) * 4;
                const uint8_t* alpha =
                    s->hasAlpha() ? &s->alpha[size_t(y) * (s->scanline / 4) + extents.left] : nullptr;
                for (uint32_t x = 0; x < w; ++x)
                    row[4 * x + 3] = alpha ? alpha[x] : 0xFF;
            }
        }
        bitmap->unlock();
        const KIntRect dirty{extents.left, extents.top, int64_t(w), int64_t(h)};
        frameBuffer->setComplete(true);
        frameBuffer->addDirtyRect(dirty);
        if (layer)
            layer->invalidateRectNonatomic(dirty);
    }();
    // As for the frame buffer, the paint names what it drew, cut to the frame buffer's size.
    if (m_gdi->primary && m_gdi->primary->hdc) {
        const int64_t w = std::min<int64_t>(extents.right, m_gdi->width) - extents.left;
        const int64_t h = std::min<int64_t>(extents.bottom, m_gdi->height) - extents.top;
        if (w > 0 && h > 0)
            gdi_invalidate_region(m_gdi->primary->hdc, extents.left, extents.top, int32_t(w), int32_t(h));
    }
    if (context && context->update)
        context->update->EndPaint.call(context);
    if (resized)
        local->setFrameBufferSize(KIntSize{int64_t(s->width), int64_t(s->height)});
    return true;
}

void RDPGFXClientContext::outputMappedToWindow(RDPGFXSurface* s) {
    if (m_windows) {
        KSmartPtr<RDPWindow> window = m_windows->windowForSurface(s->surfaceId, nullptr);
        if (VLWindow* local = window ? window->localWindow.get() : nullptr)
            local->setUsesAlpha(s->hasAlpha());
    }
    outputSurface(s);
}

// ---- Frames and reset.

uint32_t RDPGFXClientContext::StartFrame(const RDPGFXStartFramePDU*) {
    if (m_gdi)
        m_gdi->inGfxFrame = 1;
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::EndFrame(const RDPGFXEndFramePDU*) {
    outputAll();
    if (m_gdi)
        m_gdi->inGfxFrame = 0;
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::ResetGraphics(const RDPGFXResetGraphicsPDU* pdu) {
    if (!m_gdi)
        return kDynVCOk;
    rdpContext* context = m_gdi->context;
    if (context && context->settings &&
        (pdu->width != context->settings->desktopWidth || pdu->height != context->settings->desktopHeight)) {
        context->settings->desktopWidth = pdu->width;
        context->settings->desktopHeight = pdu->height;
        if (context->update)
            context->update->DesktopResize.call(context);
    }
    for (uint16_t id : m_plugin->surfaceIds()) {
        RDPGFXSurface* s = surface(id);
        if (!s || !s->outputMapped)
            continue;
        if (!codecs_reset(&s->codecs, RDP_CODEC_ID_ALL, s->width, s->height))
            return kDynVCInternalError;
        region16_clear(&s->invalid);
    }
    // The session's own codecs follow the frame buffer's new size. The shared ClearCodec
    // context keeps its caches: the server resets them with a flag of its messages.
    if (!codecs_reset(m_gdi->codecs, RDP_CODEC_ID_ALL, uint32_t(m_gdi->width), uint32_t(m_gdi->height)))
        return kDynVCInternalError;
    m_gdi->graphicsReset = 1;
    return kDynVCOk;
}

// ---- Surfaces.

uint32_t RDPGFXClientContext::CreateSurface(const RDPGFXCreateSurfacePDU* pdu) {
    // A surface past the bounds of a frame buffer could be neither allocated nor shown: the
    // session ends with its own code (carried up the channel as the PDU's result).
    if (!RFBSettings::isWithinDefaultFramebufferBounds(pdu->width, pdu->height)) {
        logMessage(kModule, this, kLogDebug, "surface %u of %ux%u too large, failing", unsigned(pdu->surfaceId),
                   unsigned(pdu->width), unsigned(pdu->height));
        return uint32_t(KResultRDPSurfaceTooLarge);
    }
    auto* s = new RDPGFXSurface;
    s->surfaceId = pdu->surfaceId;
    codecs_init(&s->codecs, m_gdi ? m_gdi->context : nullptr);
    if (!allocate(s, pdu->width, pdu->height, surfaceFormat(m_gdi.get()),
                  pdu->pixelFormat == RDPGFX_PIXEL_FORMAT_ARGB_8888)) {
        logMessage(kModule, this, kLogDebug, "Can't create surface");
        delete s;
        return kDynVCInternalError;
    }
    if (m_plugin->setSurfaceData(pdu->surfaceId, s) != 0) {
        // The id is in use: the surface already there stays.
        logMessage(kModule, this, kLogDebug, "surface %u exists already", unsigned(pdu->surfaceId));
        delete s;
    }
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::DeleteSurface(const RDPGFXDeleteSurfacePDU* pdu) {
    RDPGFXSurface* gone = surface(pdu->surfaceId);
    m_plugin->setSurfaceData(pdu->surfaceId, nullptr);
    if (gone) {
        if (gone->codecs.progressive)
            progressive_delete_surface_context(gone->codecs.progressive, gone->surfaceId);
        codecs_free(&gone->codecs);
    }
    delete gone;
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::MapSurfaceToOutput(const RDPGFXMapSurfaceToOutputPDU* pdu) {
    RDPGFXSurface* s = surface(pdu->surfaceId);
    if (!s)
        return kDynVCInternalError;
    s->outputMapped = true;
    s->outputOriginX = pdu->outputOriginX;
    s->outputOriginY = pdu->outputOriginY;
    region16_clear(&s->invalid);
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::MapSurfaceToWindow(const RDPGFXMapSurfaceToWindowPDU* pdu) {
    if (!m_windows)
        return kDynVCOk;
    m_windows->addMapping(pdu->surfaceId, uint32_t(pdu->windowId), int32_t(pdu->mappedWidth),
                          int32_t(pdu->mappedHeight));
    if (RDPGFXSurface* s = surface(pdu->surfaceId)) {
        s->outputMapped = true;
        outputMappedToWindow(s);
    }
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::DeleteEncodingContext(const RDPGFXDeleteEncodingContextPDU*) { return kDynVCOk; }
uint32_t RDPGFXClientContext::CacheImportReply(const RDPGFXCacheImportReplyPDU*) { return kDynVCOk; }

// ---- Surface commands.

uint32_t RDPGFXClientContext::SurfaceCommand(const RDPGFXSurfaceCommand* cmd) {
    const uint32_t codec = cmd->codecId;
    if (codec == RDPGFX_CODECID_AVC444 || codec == RDPGFX_CODECID_AVC444V2) {
        m_videoActive = true;
        RDPGFXSurface* s = surface(cmd->surfaceId);
        return s ? videoCommand(s, cmd) : uint32_t(kDynVCInternalError);
    }
    if (codec == RDPGFX_CODECID_CAPROGRESSIVE_V2) {
        logMessage(kModule, this, kLogDebug, "SurfaceCommand %08X not implemented", unsigned(codec));
        return kDynVCOk;
    }
    const bool known = codec == RDPGFX_CODECID_UNCOMPRESSED || codec == RDPGFX_CODECID_CAVIDEO ||
                       codec == RDPGFX_CODECID_CLEARCODEC || codec == RDPGFX_CODECID_CAPROGRESSIVE ||
                       codec == RDPGFX_CODECID_PLANAR || codec == RDPGFX_CODECID_AVC420 ||
                       codec == RDPGFX_CODECID_ALPHA;
    if (!known) {
        logMessage(kModule, this, kLogDebug, "Invalid SurfaceCommand %08X", unsigned(codec));
        return kDynVCOk;
    }
    RDPGFXSurface* s = surface(cmd->surfaceId);
    if (!s)
        return kDynVCInternalError;
    if (codec == RDPGFX_CODECID_CAVIDEO || codec == RDPGFX_CODECID_CAPROGRESSIVE)
        return tiledCommand(s, cmd, codec == RDPGFX_CODECID_CAPROGRESSIVE);
    if (!fits(*s, cmd->left, cmd->top, cmd->right, cmd->bottom))
        return kDynVCInternalError;
    uint8_t* dst = s->data.data();
    switch (codec) {
    case RDPGFX_CODECID_UNCOMPRESSED:
        if (uint64_t(cmd->length) < uint64_t(cmd->width) * cmd->height * 4)
            return kDynVCInternalError;
        if (cmd->width && cmd->height)
            image_copy(dst, s->format, int(s->scanline), int(cmd->left), int(cmd->top), int(cmd->width),
                       int(cmd->height), cmd->data, FORMAT_XRGB32, int(cmd->width * 4), 0, 0, nullptr);
        break;
    case RDPGFX_CODECID_CLEARCODEC: {
        // Null only when its allocation failed at construction.
        if (!m_clear)
            return kDynVCInternalError;
        const int rc = clear_decompress(m_clear, cmd->data, cmd->length, &dst, s->format, s->scanline, cmd->left,
                                        cmd->top, cmd->width, cmd->height);
        if (rc < 0) {
            logMessage(kModule, this, kLogDebug, "clear_decompress failure: %d", rc);
            return kDynVCInternalError;
        }
        break;
    }
    case RDPGFX_CODECID_PLANAR: {
        if (!codecs_prepare(&s->codecs, RDP_CODEC_ID_PLANAR, s->width, s->height))
            return kDynVCInternalError;
        // In the surface's own order: a surface with red and blue exchanged would otherwise show
        // the picture with its colours swapped.
        const int rc = planar_decompress(s->codecs.planar, cmd->data, cmd->length, &dst, s->format, int(s->scanline),
                                         int(cmd->left), int(cmd->top), int(cmd->width), int(cmd->height), false);
        if (rc < 0) {
            logMessage(kModule, this, kLogDebug, "planar_decompress failure: %d", rc);
            return kDynVCInternalError;
        }
        break;
    }
    case RDPGFX_CODECID_AVC420: {
        if (!codecs_prepare(&s->codecs, RDP_CODEC_ID_AVC420, s->width, s->height))
            return kDynVCInternalError;
        if (!cmd->h264 || cmd->h264->streamCount < 1)
            return kDynVCInternalError;
        const RDPGFXH264Stream& stream = cmd->h264->streams[0];
        // The decoded picture covers the destination rectangle, its first pixel at the
        // rectangle's corner; the region rectangles are in surface coordinates and say which
        // parts of it are shown. Each is cut to the destination and converted from the
        // picture at its place there.
        std::vector<RECTANGLE_16> rects;      // in the surface
        std::vector<RECTANGLE_16> inPicture;  // the same, from the destination's corner
        for (const RDPGFXRect16& r : stream.regionRects) {
            const uint32_t left = std::max<uint32_t>(r.left, cmd->left);
            const uint32_t top = std::max<uint32_t>(r.top, cmd->top);
            const uint32_t right = std::min<uint32_t>(r.right, cmd->right);
            const uint32_t bottom = std::min<uint32_t>(r.bottom, cmd->bottom);
            if (left >= right || top >= bottom)
                continue;
            rects.push_back(RECTANGLE_16{uint16_t(left), uint16_t(top), uint16_t(right), uint16_t(bottom)});
            inPicture.push_back(RECTANGLE_16{uint16_t(left - cmd->left), uint16_t(top - cmd->top),
                                             uint16_t(right - cmd->left), uint16_t(bottom - cmd->top)});
        }
        uint8_t* corner = dst + size_t(cmd->top) * s->scanline + size_t(cmd->left) * 4;
        const int rc = avc420_decompress(s->codecs.h264, stream.data, stream.length, corner, FORMAT_XRGB32, s->scanline,
                                         cmd->width, cmd->height, inPicture.data(), uint32_t(inPicture.size()));
        if (rc < 0) {
            logMessage(kModule, this, kLogDebug, "avc420_decompress failure: %d, ignoring update.", rc);
            return kDynVCOk;
        }
        for (const RECTANGLE_16& r : rects) {
            // The decoder writes B, G, R, X; a surface in R, G, B, X order gets its pixels turned.
            if (s->format == FORMAT_XBGR32)
                for (uint32_t y = r.top; y < r.bottom; ++y)
                    for (uint8_t* p = dst + size_t(y) * s->scanline + size_t(r.left) * 4;
                         p < dst + size_t(y) * s->scanline + size_t(r.right) * 4; p += 4)
                        std::swap(p[0], p[2]);
            invalidate(s, r.left, r.top, r.right, r.bottom);
        }
        return updateTail();
    }
    case RDPGFX_CODECID_ALPHA: {
        if (!s->hasAlpha())
            return kDynVCOk;
        if (!codecs_prepare(&s->codecs, RDP_CODEC_ID_ALPHACODEC, s->width, s->height))
            return kDynVCInternalError;
        const int rc = alpha_decompress(cmd->data, cmd->length, s->alpha.data(), cmd->left, cmd->top, cmd->width,
                                        cmd->height, s->scanline, s->format);
        if (rc < 0) {
            logMessage(kModule, this, kLogDebug, "alpha_decompress failure: %d, ignoring update.", rc);
            return kDynVCOk;
        }
        break;
    }
    default:
        break;
    }
    invalidate(s, cmd->left, cmd->top, cmd->right, cmd->bottom);
    return updateTail();
}

// AVC444: the main picture decoded as video, never into the surface.
uint32_t RDPGFXClientContext::videoCommand(RDPGFXSurface* s, const RDPGFXSurfaceCommand* cmd) {
    if (!codecs_prepare(&s->codecs, RDP_CODEC_ID_AVC444, s->width, s->height) || !cmd->h264 ||
        cmd->h264->streamCount < 1)
        return kDynVCInternalError;
    MRDPGFXAnnexBDecoder* video = kQueryClass<MRDPGFXAnnexBDecoder>(s->codecs.videoDecoder.get());
    if (!video)
        return kDynVCInternalError;
    // Our own decoder object also draws for the renderer's GL context and asks for key frames.
    RDPGFXVideoManager* manager = kQueryClass<RDPGFXVideoManager>(s->codecs.videoDecoder.get());
    if (manager)
        manager->setRenderer(m_renderer.get());
    // Windows with pictures of their own want the pictures in memory; otherwise a video layer
    // shows them, at best from a hardware decoder.
    bool ownFrameBuffer = false;
    if (m_windows)
        for (const auto& entry : m_windows->windows())
            if (VLWindow* local = entry.second->localWindow.get()) {
                ownFrameBuffer = local->ownsFrameBuffer();
                break;
            }
    video->selectDecoder(!ownFrameBuffer);
    const RDPGFXH264Metadata& meta = *cmd->h264;
    const RDPGFXH264Stream& first = meta.streams[0];
    const int32_t w = int32_t(s->width);
    const int32_t h = int32_t(s->height);
    // The pictures of the stream are the size of the command's destination, which may be only
    // part of the surface.
    const int32_t pictureWidth = int32_t(cmd->width);
    const int32_t pictureHeight = int32_t(cmd->height);
    // The main picture's region rectangles (in the surface) name the parts of it that are shown:
    // only they change on the screen.
    if (meta.lc == 0 || meta.lc == 1) {
        std::vector<KIntRect> region;
        for (const RDPGFXRect16& r : first.regionRects) {
            const int64_t left = std::max<int64_t>(r.left, cmd->left);
            const int64_t top = std::max<int64_t>(r.top, cmd->top);
            const int64_t right = std::min<int64_t>(r.right, cmd->right);
            const int64_t bottom = std::min<int64_t>(r.bottom, cmd->bottom);
            if (left < right && top < bottom)
                region.push_back(KIntRect{left - cmd->left, top - cmd->top, right - left, bottom - top});
        }
        video->setNextPictureRegion(std::move(region));
    }
    int32_t rc = 0;
    switch (meta.lc) {
    case 0:
        rc = video->decodeAnnexB(first.data, first.length, pictureWidth, pictureHeight, false);
        if (rc == 0 && meta.streamCount > 1)
            rc = video->decodeAnnexB(meta.streams[1].data, meta.streams[1].length, pictureWidth, pictureHeight, true);
        break;
    case 1:
        rc = video->decodeAnnexB(first.data, first.length, pictureWidth, pictureHeight, false);
        break;
    case 2:
        rc = video->decodeAnnexB(first.data, first.length, pictureWidth, pictureHeight, true);
        break;
    default:
        logMessage(kModule, this, kLogDebug, "YUV444 internal consistency error");
        return kDynVCInternalError;
    }
    if (rc != 0) {
        logMessage(kModule, this, kLogDebug, "AVC444 decoding failed: %d", int(rc));
        return kDynVCInternalError;
    }
    // A decoder that starts afresh waits for a key frame: the server is asked to send the area
    // again.
    if (manager && manager->takeKeyFrameRequest() && m_gdi && m_gdi->context && m_gdi->context->instance) {
        const int32_t left = int32_t(s->outputOriginX) + int32_t(cmd->left);
        const int32_t top = int32_t(s->outputOriginY) + int32_t(cmd->top);
        m_gdi->context->instance->sendRefreshRect(left, top, left + pictureWidth - 1, top + pictureHeight - 1);
    }
    KSmartPtr<KMutableArray> samples = KMutableArray::array();
    while (KSmartPtr<KMediaSample> sample = video->nextDecodedSample())
        samples->addObject(sample.get());
    // On the desktop the pictures cover the destination where the surface is shown.
    const KIntRect frame{int64_t(s->outputOriginX) + cmd->left, int64_t(s->outputOriginY) + cmd->top, pictureWidth,
                         pictureHeight};
    if (samples->count() > 0 && !deliverVideo(s, samples.get(), ownFrameBuffer, frame))
        return kDynVCInternalError;
    if (m_gdi && m_gdi->context && m_gdi->context->update) {
        rdpContext* context = m_gdi->context;
        context->update->BeginPaint.call(context);
        if (m_gdi->primary && m_gdi->primary->hdc)
            gdi_invalidate_region(m_gdi->primary->hdc, 0, 0, w, h);
        context->update->EndPaint.call(context);
    }
    return kDynVCOk;
}

bool RDPGFXClientContext::deliverVideo(RDPGFXSurface* s, KArray* samples, bool ownFrameBuffer, const KIntRect& frame) {
    if (m_windows) {
        KSmartPtr<RDPWindowMapping> mapping;
        KSmartPtr<RDPWindow> window = m_windows->windowForSurface(s->surfaceId, &mapping);
        if (window && window->localWindow) {
            window->localWindow->pushVideoSample(samples);
            return true;
        }
        if (!ownFrameBuffer) {
            bool taken = false;
            for (const auto& entry : m_windows->windows())
                if (VLWindow* local = entry.second->localWindow.get()) {
                    local->pushVideoSample(samples);
                    taken = true;
                }
            if (taken)
                return true;
        }
    }
    MVLPVideoLayer* layer = kQueryClass<MVLPVideoLayer>(m_videoLayer);
    if (!layer) {
        // No layer shows video in this session: the pictures are dropped.
        logMessage(kModule, this, kLogDebug, "no video layer for %u decoded pictures", unsigned(samples->count()));
        return true;
    }
    if (!m_videoLayerAdded && m_renderer) {
        m_renderer->removeAllLayers();
        m_renderer->addLayer(m_videoLayer.get());
    }
    m_videoLayerAdded = true;
    for (uint64_t i = 0; i < samples->count(); ++i)
        if (layer->pushSample(samples->objectAtIndex(i).get(), frame) != 0)
            return false;
    return true;
}

// RemoteFX and progressive: the decoder's tiles, clipped to the message's rectangles moved by
// the command's position and to the surface.
uint32_t RDPGFXClientContext::tiledCommand(RDPGFXSurface* s, const RDPGFXSurfaceCommand* cmd, bool progressive) {
    std::vector<RECTANGLE_16> region;
    std::vector<std::pair<const uint8_t*, RDPGFXPoint16>> tiles;
    RFX_MESSAGE* message = nullptr;
    const RECTANGLE_16 bounds{0, 0, uint16_t(std::min<uint32_t>(s->width, 0xFFFF)),
                              uint16_t(std::min<uint32_t>(s->height, 0xFFFF))};
    auto addRect = [&](uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
        x += cmd->left;
        y += cmd->top;
        const RECTANGLE_16 r{uint16_t(std::min<uint64_t>(x, 0xFFFF)), uint16_t(std::min<uint64_t>(y, 0xFFFF)),
                             uint16_t(std::min<uint64_t>(x + w, 0xFFFF)), uint16_t(std::min<uint64_t>(y + h, 0xFFFF))};
        RECTANGLE_16 clipped;
        if (rectangles16_intersection(&r, &bounds, &clipped))
            region.push_back(clipped);
    };
    if (progressive) {
        if (!codecs_prepare(&s->codecs, RDP_CODEC_ID_PROGRESSIVE, s->width, s->height))
            return kDynVCInternalError;
        PROGRESSIVE_CONTEXT* decoder = s->codecs.progressive;
        progressive_create_surface_context(decoder, s->surfaceId, s->width, s->height);
        const int rc = progressive_decompress(decoder, cmd->data, cmd->length, s->data.data(), FORMAT_XRGB32,
                                              s->scanline, cmd->left, cmd->top, cmd->width, cmd->height, s->surfaceId);
        if (rc < 0) {
            logMessage(kModule, this, kLogDebug, "progressive_decompress failure: %d", rc);
            return kDynVCInternalError;
        }
        for (uint16_t i = 0; i < decoder->numRects && i < decoder->rects.size(); ++i) {
            const PROGRESSIVE_RECT& r = decoder->rects[i];
            addRect(r.x, r.y, r.width, r.height);
        }
        for (uint16_t i = 0; i < decoder->numTiles && i < decoder->tiles.size(); ++i)
            if (const PROGRESSIVE_TILE* t = decoder->tiles[i]; t && t->data)
                tiles.push_back({t->data, RDPGFXPoint16{uint16_t(t->x), uint16_t(t->y)}});
    } else {
        if (!codecs_prepare(&s->codecs, RDP_CODEC_ID_REMOTEFX, s->width, s->height))
            return kDynVCInternalError;
        message = rfx_process_message(s->codecs.rfx, cmd->data, cmd->length);
        if (!message) {
            logMessage(kModule, this, kLogDebug, "Failed to process RemoteFX message");
            return kDynVCInternalError;
        }
        for (int i = 0; i < rfx_message_get_rect_count(message); ++i) {
            const RFX_RECT* r = rfx_message_get_rect(message, i);
            addRect(r->x, r->y, r->width, r->height);
        }
        for (int i = 0; i < rfx_message_get_tile_count(message); ++i)
            if (const RFX_TILE* t = rfx_message_get_tile(message, i); t && t->data)
                tiles.push_back({t->data, RDPGFXPoint16{t->x, t->y}});
    }
    bool added = false;
    for (const auto& [pixels, at] : tiles) {
        const uint64_t tx = uint64_t(at.x) + cmd->left;
        const uint64_t ty = uint64_t(at.y) + cmd->top;
        const RECTANGLE_16 tile{uint16_t(std::min<uint64_t>(tx, 0xFFFF)), uint16_t(std::min<uint64_t>(ty, 0xFFFF)),
                                uint16_t(std::min<uint64_t>(tx + kTileSize, 0xFFFF)),
                                uint16_t(std::min<uint64_t>(ty + kTileSize, 0xFFFF))};
        for (const RECTANGLE_16& r : region) {
            RECTANGLE_16 part;
            if (!rectangles16_intersection(&tile, &r, &part) || rectangle16_is_empty(&part))
                continue;
            image_copy(s->data.data(), s->format, int(s->scanline), part.left, part.top, part.right - part.left,
                       part.bottom - part.top, pixels, FORMAT_XRGB32, kTileStep, int(part.left - tile.left),
                       int(part.top - tile.top), nullptr);
            invalidate(s, part.left, part.top, part.right, part.bottom);
            added = true;
        }
    }
    if (message)
        rfx_release_message(s->codecs.rfx, message);
    return updateTail(added);
}

// ---- Fills and copies.

uint32_t RDPGFXClientContext::SolidFill(const RDPGFXSolidFillPDU* pdu) {
    RDPGFXSurface* s = surface(pdu->surfaceId);
    if (!s)
        return kDynVCInternalError;
    for (uint16_t i = 0; i < pdu->fillRectCount; ++i) {
        const RDPGFXRect16& r = pdu->fillRects[i];
        if (!fits(*s, r.left, r.top, r.right, r.bottom))
            return kDynVCInternalError;
    }
    const uint8_t* p = pdu->fillPixel;  // B, G, R, XA
    const bool invert = s->format == FORMAT_XBGR32;
    const uint32_t color = invert ? uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]
                                  : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    for (uint16_t i = 0; i < pdu->fillRectCount; ++i) {
        const RDPGFXRect16& r = pdu->fillRects[i];
        image_fill(s->data.data(), s->format, int(s->scanline), r.left, r.top, r.right - r.left, r.bottom - r.top,
                   color);
        if (s->hasAlpha())
            for (uint32_t y = r.top; y < r.bottom; ++y)
                std::memset(&s->alpha[size_t(y) * (s->scanline / 4) + r.left], p[3], size_t(r.right - r.left));
        invalidate(s, r.left, r.top, r.right, r.bottom);
    }
    return updateTail(pdu->fillRectCount > 0);
}

uint32_t RDPGFXClientContext::SurfaceToSurface(const RDPGFXSurfaceToSurfacePDU* pdu) {
    RDPGFXSurface* src = surface(pdu->surfaceIdSrc);
    RDPGFXSurface* dst = surface(pdu->surfaceIdDest);
    if (!src || !dst)
        return kDynVCInternalError;
    const RDPGFXRect16& r = pdu->rectSrc;
    if (!fits(*src, r.left, r.top, r.right, r.bottom))
        return kDynVCInternalError;
    const uint32_t w = r.right - r.left;
    const uint32_t h = r.bottom - r.top;
    for (uint16_t i = 0; i < pdu->destPtsCount; ++i)
        if (!fits(*dst, pdu->destPts[i].x, pdu->destPts[i].y, uint64_t(pdu->destPts[i].x) + w,
                  uint64_t(pdu->destPts[i].y) + h))
            return kDynVCInternalError;
    for (uint16_t i = 0; i < pdu->destPtsCount; ++i) {
        const uint32_t x = pdu->destPts[i].x;
        const uint32_t y = pdu->destPts[i].y;
        if (w && h) {
            if (src == dst)
                image_copy_overlap(dst->data.data(), dst->format, int(dst->scanline), int(x), int(y), int(w), int(h),
                                   r.left, r.top);
            else
                image_copy(dst->data.data(), dst->format, int(dst->scanline), int(x), int(y), int(w), int(h),
                           src->data.data(), src->format, int(src->scanline), r.left, r.top, nullptr);
        }
        copyAlpha(dst, x, y, *src, r.left, r.top, w, h);
        invalidate(dst, x, y, x + w, y + h);
    }
    return updateTail(pdu->destPtsCount > 0);
}

uint32_t RDPGFXClientContext::SurfaceToCache(const RDPGFXSurfaceToCachePDU* pdu) {
    RDPGFXSurface* s = surface(pdu->surfaceId);
    if (!s)
        return kDynVCInternalError;
    const RDPGFXRect16& r = pdu->rectSrc;
    if (!fits(*s, r.left, r.top, r.right, r.bottom))
        return kDynVCInternalError;
    auto* entry = new RDPGFXCacheEntry;
    const uint32_t w = r.right - r.left;
    const uint32_t h = r.bottom - r.top;
    if (!allocate(entry, w, h, s->format, s->hasAlpha())) {
        delete entry;
        return kDynVCInternalError;
    }
    if (w && h)
        image_copy(entry->data.data(), entry->format, int(entry->scanline), 0, 0, int(w), int(h), s->data.data(),
                   s->format, int(s->scanline), r.left, r.top, nullptr);
    copyAlpha(entry, 0, 0, *s, r.left, r.top, w, h);
    RDPGFXCacheEntry* old = cacheEntry(pdu->cacheSlot);
    if (m_plugin->setCacheSlotData(pdu->cacheSlot, entry) != 0) {
        delete entry;  // a slot outside the cache
        return kDynVCOk;
    }
    delete old;
    return kDynVCOk;
}

uint32_t RDPGFXClientContext::CacheToSurface(const RDPGFXCacheToSurfacePDU* pdu) {
    RDPGFXCacheEntry* entry = cacheEntry(pdu->cacheSlot);
    RDPGFXSurface* s = surface(pdu->surfaceId);
    if (!entry || !s)
        return kDynVCInternalError;
    for (uint16_t i = 0; i < pdu->destPtsCount; ++i)
        if (!fits(*s, pdu->destPts[i].x, pdu->destPts[i].y, uint64_t(pdu->destPts[i].x) + entry->width,
                  uint64_t(pdu->destPts[i].y) + entry->height))
            return kDynVCInternalError;
    for (uint16_t i = 0; i < pdu->destPtsCount; ++i) {
        const uint32_t x = pdu->destPts[i].x;
        const uint32_t y = pdu->destPts[i].y;
        if (entry->width && entry->height)
            image_copy(s->data.data(), s->format, int(s->scanline), int(x), int(y), int(entry->width),
                       int(entry->height), entry->data.data(), entry->format, int(entry->scanline), 0, 0, nullptr);
        copyAlpha(s, x, y, *entry, 0, 0, entry->width, entry->height);
        invalidate(s, x, y, x + entry->width, y + entry->height);
    }
    return updateTail(pdu->destPtsCount > 0);
}

uint32_t RDPGFXClientContext::EvictCacheEntry(const RDPGFXEvictCacheEntryPDU* pdu) {
    RDPGFXCacheEntry* entry = cacheEntry(pdu->cacheSlot);
    if (entry) {
        m_plugin->setCacheSlotData(pdu->cacheSlot, nullptr);
        delete entry;
    }
    return kDynVCOk;
}
