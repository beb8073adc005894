// A plain graphics client context: it keeps each server surface as a 32-bit pixel buffer and
// draws uncompressed surface commands and solid fills into it. Every other command is accepted
// and left undrawn. Commands for a surface that does not exist, or whose rectangles or data do
// not fit the surface, are refused with 1359 and change nothing.
#pragma once

#include "RDPGFXRecords.h"

#include "core/KObject.h"

#include <cstdint>
#include <vector>

class RDPGFXPlugin;

// One surface: width x height pixels, 4 bytes each (B, G, R, X), rows packed.
struct RDPGFXStoredSurface {
    uint16_t id;
    uint32_t width;
    uint32_t height;
    uint8_t pixelFormat;
    std::vector<uint8_t> pixels;
};

K_CLASS_STATICS(RDPGFXSurfaceStore);

class RDPGFXSurfaceStore
    : public KInheritsImplements1<KObject, MRDPGFXClientContext, RDPGFXSurfaceStore_statics::typeNameVal> {
public:
    // The surfaces live in the plugin's surface table; the plugin is not retained.
    explicit RDPGFXSurfaceStore(RDPGFXPlugin* plugin);
    ~RDPGFXSurfaceStore() override;
    RDPGFXSurfaceStore(const RDPGFXSurfaceStore&) = delete;
    RDPGFXSurfaceStore& operator=(const RDPGFXSurfaceStore&) = delete;

    RDPGFXStoredSurface* surface(uint16_t id);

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
    bool IsVideoActive() override { return false; }

private:
    RDPGFXPlugin* m_plugin;
};
