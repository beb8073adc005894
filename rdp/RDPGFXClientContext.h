// The graphics client context of a session with the graphics pipeline: it keeps every server
// surface as a pixel buffer of its own (with an alpha plane for ARGB surfaces), decodes the
// surface commands into it with the surface's codecs (uncompressed, RemoteFX, ClearCodec,
// progressive, planar, AVC420, alpha), keeps the bitmap cache entries, and copies what changed
// of every surface mapped to the output into the GDI renderer's frame buffer, between the
// session's begin- and end-of-paint handlers, or into its RemoteApp window's own picture. AVC444
// pictures never enter a surface: they are decoded as video (RDPGFXVideoManager) and handed to
// the surface's window or to the session's video layer. Inside a frame the changes are collected and
// output once, at its end; nothing is output before the server's first reset.
//
// Every rectangle, point and length is checked against the surface, cache entry or data it
// touches: a command that does not fit is refused with 1359 and changes nothing.
//
// Everything runs on the session thread that delivers the channel's messages.
#pragma once

#include "RDPCodecs.h"
#include "RDPGFXRecords.h"
#include "RDPRegion16.h"

#include "core/KObject.h"

#include "connection/MVLPRenderer.h"
#include "connection/VLPLayer.h"

#include <memory>

#include <cstdint>
#include <vector>

class RDPGFXPlugin;
class RDPWindowList;
struct rdpGdi;
struct CLEAR_CONTEXT;

// A 32-bit pixel buffer with its optional alpha plane (one byte a pixel, scanline / 4 bytes a row).
// A surface's pixel bytes, which start zero. A large block comes straight from the system, which
// hands its pages out as they are first written: a surface never drawn into (one whose pictures
// go to a video layer) holds no memory.
class RDPGFXZeroedBytes {
public:
    RDPGFXZeroedBytes() = default;
    ~RDPGFXZeroedBytes() { release(); }
    RDPGFXZeroedBytes(const RDPGFXZeroedBytes&) = delete;
    RDPGFXZeroedBytes& operator=(const RDPGFXZeroedBytes&) = delete;
    RDPGFXZeroedBytes(RDPGFXZeroedBytes&& other) noexcept
        : m_bytes(other.m_bytes), m_size(other.m_size), m_mapped(other.m_mapped) {
        other.m_bytes = nullptr;
        other.m_size = 0;
    }
    RDPGFXZeroedBytes& operator=(RDPGFXZeroedBytes&& other) noexcept;

    // `size` zero bytes in place of the present ones; throws std::bad_alloc when there is no room.
    void assignZeroes(size_t size);
    uint8_t* data() { return m_bytes; }
    const uint8_t* data() const { return m_bytes; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint8_t& operator[](size_t at) { return m_bytes[at]; }
    const uint8_t& operator[](size_t at) const { return m_bytes[at]; }

private:
    void release();

    uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
};

struct RDPGFXPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t scanline = 0;  // 4 x (width + width mod 4)
    uint32_t format = 0;
    RDPGFXZeroedBytes data;
    std::vector<uint8_t> alpha;  // empty without an alpha plane
    bool hasAlpha() const { return !alpha.empty(); }
};

struct RDPGFXSurface : RDPGFXPixels {
    RDPGFXSurface();
    ~RDPGFXSurface();
    RDPGFXSurface(const RDPGFXSurface&) = delete;
    RDPGFXSurface& operator=(const RDPGFXSurface&) = delete;

    uint16_t surfaceId = 0;
    bool outputMapped = false;
    uint32_t outputOriginX = 0;
    uint32_t outputOriginY = 0;
    REGION16 invalid;
    // The surface's own codec set (on the session's context): each codec is made the first time
    // a command needs it, reset with the graphics and freed with the surface. Its AVC video
    // decoder object is the surface's RDPGFXVideoManager.
    rdpCodecs codecs;
};

using RDPGFXCacheEntry = RDPGFXPixels;

K_CLASS_STATICS(RDPGFXClientContext);

class RDPGFXClientContext
    : public KInheritsImplements1<KObject, MRDPGFXClientContext, RDPGFXClientContext_statics::typeNameVal> {
public:
    // The surfaces and cache entries live in the plugin's tables (the plugin is not retained);
    // the renderer is, until detach. `renderer` and `videoLayer` are where AVC444 pictures go
    // (see setVideoOutput); either may be null.
    RDPGFXClientContext(RDPGFXPlugin* plugin, rdpGdi* gdi, MVLPRenderer* renderer, VLPLayer* videoLayer);
    ~RDPGFXClientContext() override;
    RDPGFXClientContext(const RDPGFXClientContext&) = delete;
    RDPGFXClientContext& operator=(const RDPGFXClientContext&) = delete;

    // Lets go of the renderer (its session ends): surfaces are still kept, nothing is output.
    void detach();
    // RemoteApp: the session's remote windows, onto which MapSurfaceToWindow maps surfaces (not
    // retained: set after connecting, cleared before the list goes). Null: no windows.
    void setWindowList(RDPWindowList* windows);
    // Where AVC444 pictures go when no RemoteApp window takes them: the video layer, put into
    // the renderer (both retained) the first time a picture arrives. Without a layer they are
    // decoded and dropped.
    void setVideoOutput(MVLPRenderer* renderer, VLPLayer* videoLayer);

    // The pixel format of new surfaces and cache entries.
    static uint32_t surfaceFormat(const rdpGdi* gdi);
    static uint32_t scanlineOf(uint32_t width) { return 4 * (width + width % 4); }

    RDPGFXSurface* surface(uint32_t id);
    RDPGFXCacheEntry* cacheEntry(uint16_t slot);

    uint32_t ResetGraphics(const RDPGFXResetGraphicsPDU* pdu) override;
    uint32_t StartFrame(const RDPGFXStartFramePDU* pdu) override;
    uint32_t EndFrame(const RDPGFXEndFramePDU* pdu) override;
    uint32_t SurfaceCommand(const RDPGFXSurfaceCommand* cmd) override;
    uint32_t DeleteEncodingContext(const RDPGFXDeleteEncodingContextPDU* pdu) override;
    uint32_t CreateSurface(const RDPGFXCreateSurfacePDU* pdu) override;
    uint32_t DeleteSurface(const RDPGFXDeleteSurfacePDU* pdu) override;
    uint32_t SolidFill(const RDPGFXSolidFillPDU* pdu) override;
    uint32_t SurfaceToSurface(const RDPGFXSurfaceToSurfacePDU* pdu) override;
    uint32_t SurfaceToCache(const RDPGFXSurfaceToCachePDU* pdu) override;
    uint32_t CacheToSurface(const RDPGFXCacheToSurfacePDU* pdu) override;
    uint32_t CacheImportReply(const RDPGFXCacheImportReplyPDU* pdu) override;
    uint32_t EvictCacheEntry(const RDPGFXEvictCacheEntryPDU* pdu) override;
    uint32_t MapSurfaceToOutput(const RDPGFXMapSurfaceToOutputPDU* pdu) override;
    uint32_t MapSurfaceToWindow(const RDPGFXMapSurfaceToWindowPDU* pdu) override;
    bool IsVideoActive() override { return m_videoActive; }

private:
    // Unites the rectangle (right and bottom exclusive) into the surface's invalid region.
    static void invalidate(RDPGFXSurface* s, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
    // Outputs at once outside a frame; with `added` false only the end-of-paint handlers run.
    uint32_t updateTail(bool added = true);
    void outputAll();
    void outputSurface(RDPGFXSurface* s);
    void endPaintOnly();
    uint32_t tiledCommand(RDPGFXSurface* s, const RDPGFXSurfaceCommand* cmd, bool progressive);
    uint32_t videoCommand(RDPGFXSurface* s, const RDPGFXSurfaceCommand* cmd);
    // `frame`: where the pictures go on the desktop, for the session's video layer.
    bool deliverVideo(RDPGFXSurface* s, KArray* samples, bool ownFrameBuffer, const KIntRect& frame);
    // A surface mapped to a window goes into the window's own picture: true when it was drawn
    // there (or must wait for the window), false when the surface goes to the frame buffer.
    bool outputToWindow(RDPGFXSurface* s);
    // A surface that has just been mapped to a window, or whose window has just been made: the
    // window learns whether the surface has alpha, and the surface goes out.
    void outputMappedToWindow(RDPGFXSurface* s);

    RDPGFXPlugin* m_plugin;
    KSmartPtr<rdpGdi> m_gdi;           // until detach
    CLEAR_CONTEXT* m_clear = nullptr;  // shared by all surfaces
    RDPWindowList* m_windows = nullptr;
    // What the window list's observer reaches; cleared when this context lets go of the list.
    std::shared_ptr<RDPGFXClientContext*> m_self;
    KSmartPtr<MVLPRenderer> m_renderer;
    KSmartPtr<VLPLayer> m_videoLayer;
    bool m_videoActive = false;
    bool m_videoLayerAdded = false;
};
