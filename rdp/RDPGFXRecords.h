// The graphics pipeline's server PDUs as decoded records, and MRDPGFXClientContext, the interface
// through which the channel hands them, in arrival order, to the session's graphics client
// context. Every record has been checked against its PDU's length; each rectangle has
// left <= right and top <= bottom; cache slots lie between 1 and the cache's slot count.
// Arrays and bitmap data are borrowed for the call.
#pragma once

#include "core/KObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum RDPGFXCmdId : uint16_t {
    RDPGFX_CMDID_WIRETOSURFACE_1 = 1,
    RDPGFX_CMDID_WIRETOSURFACE_2 = 2,
    RDPGFX_CMDID_DELETEENCODINGCONTEXT = 3,
    RDPGFX_CMDID_SOLIDFILL = 4,
    RDPGFX_CMDID_SURFACETOSURFACE = 5,
    RDPGFX_CMDID_SURFACETOCACHE = 6,
    RDPGFX_CMDID_CACHETOSURFACE = 7,
    RDPGFX_CMDID_EVICTCACHEENTRY = 8,
    RDPGFX_CMDID_CREATESURFACE = 9,
    RDPGFX_CMDID_DELETESURFACE = 10,
    RDPGFX_CMDID_STARTFRAME = 11,
    RDPGFX_CMDID_ENDFRAME = 12,
    RDPGFX_CMDID_FRAMEACKNOWLEDGE = 13,
    RDPGFX_CMDID_RESETGRAPHICS = 14,
    RDPGFX_CMDID_MAPSURFACETOOUTPUT = 15,
    RDPGFX_CMDID_CACHEIMPORTOFFER = 16,
    RDPGFX_CMDID_CACHEIMPORTREPLY = 17,
    RDPGFX_CMDID_CAPSADVERTISE = 18,
    RDPGFX_CMDID_CAPSCONFIRM = 19,
    RDPGFX_CMDID_MAPSURFACETOWINDOW = 21,
};

enum RDPGFXCodecId : uint16_t {
    RDPGFX_CODECID_UNCOMPRESSED = 0,
    RDPGFX_CODECID_CAVIDEO = 3,
    RDPGFX_CODECID_CLEARCODEC = 8,
    RDPGFX_CODECID_CAPROGRESSIVE = 9,
    RDPGFX_CODECID_PLANAR = 10,
    RDPGFX_CODECID_AVC420 = 11,
    RDPGFX_CODECID_ALPHA = 12,
    RDPGFX_CODECID_CAPROGRESSIVE_V2 = 13,
    RDPGFX_CODECID_AVC444 = 14,
    RDPGFX_CODECID_AVC444V2 = 15,
};

enum : uint32_t {
    RDPGFX_CAPVERSION_8 = 0x00080004,
    RDPGFX_CAPVERSION_81 = 0x00080105,
    RDPGFX_CAPVERSION_10 = 0x000A0002,
    RDPGFX_CAPVERSION_102 = 0x000A0200,
    RDPGFX_CAPVERSION_103 = 0x000A0301,
    RDPGFX_CAPS_FLAG_THINCLIENT = 0x01,
    RDPGFX_CAPS_FLAG_SMALL_CACHE = 0x02,
    RDPGFX_CAPS_FLAG_AVC_DISABLED = 0x20,
};

constexpr uint8_t RDPGFX_PIXEL_FORMAT_XRGB_8888 = 0x20;
constexpr uint8_t RDPGFX_PIXEL_FORMAT_ARGB_8888 = 0x21;

// Right and bottom exclusive.
struct RDPGFXRect16 {
    uint16_t left;
    uint16_t top;
    uint16_t right;
    uint16_t bottom;
};

struct RDPGFXPoint16 {
    uint16_t x;
    uint16_t y;
};

struct RDPGFXMonitorDef {
    uint32_t left, top, right, bottom, flags;
};

struct RDPGFXQuantQuality {
    uint8_t qpVal;
    uint8_t qualityVal;
    uint8_t qp;  // qpVal bits 0-5
    uint8_t r;   // bit 6
    uint8_t p;   // bit 7
};

// One H.264 metablock and the bitstream after it.
struct RDPGFXH264Stream {
    std::vector<RDPGFXRect16> regionRects;
    std::vector<RDPGFXQuantQuality> quantQualityVals;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

struct RDPGFXH264Metadata {
    RDPGFXH264Stream streams[2];
    uint32_t streamCount = 0;  // 1, or 2 for AVC444 with LC 0
    uint8_t lc = 0;            // AVC444 layout code
};

struct RDPGFXSurfaceCommand {
    uint32_t surfaceId;
    uint32_t codecId;
    uint32_t codecContextId;  // 0 for WireToSurface1
    uint32_t format;
    uint32_t left, top, right, bottom;  // 0 for WireToSurface2
    uint32_t width, height;
    uint32_t length;
    const uint8_t* data;
    const RDPGFXH264Metadata* h264;  // AVC codecs only
};

struct RDPGFXResetGraphicsPDU {
    uint32_t width, height, monitorCount;
    const RDPGFXMonitorDef* monitors;
};
struct RDPGFXStartFramePDU {
    uint32_t timestamp, frameId;
};
struct RDPGFXEndFramePDU {
    uint32_t frameId;
};
struct RDPGFXDeleteEncodingContextPDU {
    uint16_t surfaceId;
    uint32_t codecContextId;
};
struct RDPGFXCreateSurfacePDU {
    uint16_t surfaceId, width, height;
    uint8_t pixelFormat;
};
struct RDPGFXDeleteSurfacePDU {
    uint16_t surfaceId;
};
struct RDPGFXSolidFillPDU {
    uint16_t surfaceId;
    uint8_t fillPixel[4];  // B, G, R, XA
    uint16_t fillRectCount;
    const RDPGFXRect16* fillRects;
};
struct RDPGFXSurfaceToSurfacePDU {
    uint16_t surfaceIdSrc, surfaceIdDest;
    RDPGFXRect16 rectSrc;
    uint16_t destPtsCount;
    const RDPGFXPoint16* destPts;
};
struct RDPGFXSurfaceToCachePDU {
    uint16_t surfaceId;
    uint64_t cacheKey;
    uint16_t cacheSlot;
    RDPGFXRect16 rectSrc;
};
struct RDPGFXCacheToSurfacePDU {
    uint16_t cacheSlot, surfaceId, destPtsCount;
    const RDPGFXPoint16* destPts;
};
struct RDPGFXEvictCacheEntryPDU {
    uint16_t cacheSlot;
};
struct RDPGFXCacheImportReplyPDU {
    uint16_t importedEntriesCount;
    const uint16_t* cacheSlots;
};
struct RDPGFXMapSurfaceToOutputPDU {
    uint16_t surfaceId;
    uint32_t outputOriginX, outputOriginY;
};
struct RDPGFXMapSurfaceToWindowPDU {
    uint16_t surfaceId;
    uint64_t windowId;
    uint32_t mappedWidth, mappedHeight;
};

K_CLASS_STATICS(MRDPGFXClientContext);

// The session's graphics client context. Results are 0 on success; any other value stops the
// rest of the channel message and is logged.
class MRDPGFXClientContext : public MObject {
    K_INTERFACE(MRDPGFXClientContext, MObject)
public:
    virtual uint32_t ResetGraphics(const RDPGFXResetGraphicsPDU* pdu) = 0;
    virtual uint32_t StartFrame(const RDPGFXStartFramePDU* pdu) = 0;
    virtual uint32_t EndFrame(const RDPGFXEndFramePDU* pdu) = 0;
    virtual uint32_t SurfaceCommand(const RDPGFXSurfaceCommand* cmd) = 0;
    virtual uint32_t DeleteEncodingContext(const RDPGFXDeleteEncodingContextPDU* pdu) = 0;
    virtual uint32_t CreateSurface(const RDPGFXCreateSurfacePDU* pdu) = 0;
    virtual uint32_t DeleteSurface(const RDPGFXDeleteSurfacePDU* pdu) = 0;
    virtual uint32_t SolidFill(const RDPGFXSolidFillPDU* pdu) = 0;
    virtual uint32_t SurfaceToSurface(const RDPGFXSurfaceToSurfacePDU* pdu) = 0;
    virtual uint32_t SurfaceToCache(const RDPGFXSurfaceToCachePDU* pdu) = 0;
    virtual uint32_t CacheToSurface(const RDPGFXCacheToSurfacePDU* pdu) = 0;
    // Never called by the channel (the client offers no cache import).
    virtual uint32_t CacheImportOffer() { return 0; }
    virtual uint32_t CacheImportReply(const RDPGFXCacheImportReplyPDU* pdu) = 0;
    virtual uint32_t EvictCacheEntry(const RDPGFXEvictCacheEntryPDU* pdu) = 0;
    virtual uint32_t MapSurfaceToOutput(const RDPGFXMapSurfaceToOutputPDU* pdu) = 0;
    virtual uint32_t MapSurfaceToWindow(const RDPGFXMapSurfaceToWindowPDU* pdu) = 0;
    virtual bool IsVideoActive() = 0;
};
