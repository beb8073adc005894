/*
 * Draws server graphics commands into plain pixel buffers kept in the plugin's surface table, so
 * this class holds no surfaces itself. CreateSurface allocates a record and hands its raw pointer
 * to the table, the drawing commands look it up again by id, and DeleteSurface takes it out and
 * frees it. Results matter to the caller: a non-zero one stops the rest of the channel message, so
 * commands that are merely not drawn still answer success.
 */
#include "RDPGFXSurfaceStore.h"

#include "RDPGFXPlugin.h"

#include "core/KLog.h"
#include "core/KResult.h"
#include "entries/RFBSettings.h"

#include <cstring>

namespace {

const char kModule[] = "RDP.GFX";

// Right and bottom are exclusive, so on a 64 pixel wide surface right = 64 fits and 65 does not.
// Empty rectangles pass.
bool fits(const RDPGFXStoredSurface& s, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    return left <= right && top <= bottom && right <= s.width && bottom <= s.height;
}

}  // namespace

RDPGFXSurfaceStore::RDPGFXSurfaceStore(RDPGFXPlugin* plugin) : m_plugin(plugin) {}

RDPGFXSurfaceStore::~RDPGFXSurfaceStore() = default;

// The cast relies on the table holding only records made by CreateSurface. The pointer is borrowed
// and dangles once DeleteSurface runs for that id.
RDPGFXStoredSurface* RDPGFXSurfaceStore::surface(uint16_t id) {
    return static_cast<RDPGFXStoredSurface*>(m_plugin->surfaceData(id));
}

uint32_t RDPGFXSurfaceStore::CreateSurface(const RDPGFXCreateSurfacePDU* pdu) {
    // A surface past the bounds of a frame buffer could be neither allocated nor shown: the
    // session ends with its own code (carried up the channel as the PDU's result).
    if (!RFBSettings::isWithinDefaultFramebufferBounds(pdu->width, pdu->height)) {
        logMessage(kModule, this, kLogDebug, "surface %u of %ux%u too large, failing", unsigned(pdu->surfaceId),
                   unsigned(pdu->width), unsigned(pdu->height));
        return uint32_t(KResultRDPSurfaceTooLarge);
    }
    auto* made = new RDPGFXStoredSurface{pdu->surfaceId, pdu->width, pdu->height, pdu->pixelFormat, {}};
    // Widened to size_t before multiplying; 1920 x 1080 takes 8,294,400 bytes, all zero at first.
    made->pixels.assign(size_t(made->width) * made->height * 4, 0);
    if (m_plugin->setSurfaceData(pdu->surfaceId, made) != 0) {
        // The id is in use: the surface already there stays.
        logMessage(kModule, this, kLogDebug, "surface %u exists already", unsigned(pdu->surfaceId));
        delete made;
    }
    return kDynVCOk;
}

uint32_t RDPGFXSurfaceStore::DeleteSurface(const RDPGFXDeleteSurfacePDU* pdu) {
    // Fetched before the table entry is removed, as the pointer could not be found afterwards. For
    // an unknown id it is null and the delete does nothing.
    RDPGFXStoredSurface* gone = surface(pdu->surfaceId);
    m_plugin->setSurfaceData(pdu->surfaceId, nullptr);
    delete gone;
    return kDynVCOk;
}

uint32_t RDPGFXSurfaceStore::SurfaceCommand(const RDPGFXSurfaceCommand* cmd) {
    if (cmd->codecId != RDPGFX_CODECID_UNCOMPRESSED) {
        logMessage(kModule, this, kLogDebug, "SurfaceCommand %08X not drawn", unsigned(cmd->codecId));
        return kDynVCOk;
    }
    // The record's id has 32 bits but the table's has 16: without the range check, 0x10001 would
    // be cut to 1 and draw on surface 1.
    RDPGFXStoredSurface* s = cmd->surfaceId <= 0xFFFF ? surface(uint16_t(cmd->surfaceId)) : nullptr;
    if (!s || !fits(*s, cmd->left, cmd->top, cmd->right, cmd->bottom) ||
        uint64_t(cmd->length) < uint64_t(cmd->width) * cmd->height * 4)
        return kDynVCInternalError;
    const size_t rowBytes = size_t(cmd->width) * 4;
    // Source rows are packed, while destination rows are s->width pixels apart. With a surface
    // width of 100, left 10 and top 5, row y = 2 starts at byte (7 * 100 + 10) * 4 = 2840.
    for (uint32_t y = 0; y < cmd->height; ++y)
        if (rowBytes)
            std::memcpy(&s->pixels[(size_t(cmd->top + y) * s->width + cmd->left) * 4], cmd->data + y * rowBytes,
                        rowBytes);
    return kDynVCOk;
}

uint32_t RDPGFXSurfaceStore::SolidFill(const RDPGFXSolidFillPDU* pdu) {
    RDPGFXStoredSurface* s = surface(pdu->surfaceId);
    if (!s)
        return kDynVCInternalError;
    // All rectangles are checked before the first is filled, so a bad one late in the list leaves
    // the surface untouched.
    for (uint16_t i = 0; i < pdu->fillRectCount; ++i) {
        const RDPGFXRect16& r = pdu->fillRects[i];
        if (!fits(*s, r.left, r.top, r.right, r.bottom))
            return kDynVCInternalError;
    }
    for (uint16_t i = 0; i < pdu->fillRectCount; ++i) {
        const RDPGFXRect16& r = pdu->fillRects[i];
        for (uint32_t y = r.top; y < r.bottom; ++y)
            for (uint32_t x = r.left; x < r.right; ++x)
                std::memcpy(&s->pixels[(size_t(y) * s->width + x) * 4], pdu->fillPixel, 4);
    }
    return kDynVCOk;
}

uint32_t RDPGFXSurfaceStore::ResetGraphics(const RDPGFXResetGraphicsPDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::StartFrame(const RDPGFXStartFramePDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::EndFrame(const RDPGFXEndFramePDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::DeleteEncodingContext(const RDPGFXDeleteEncodingContextPDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::SurfaceToSurface(const RDPGFXSurfaceToSurfacePDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::SurfaceToCache(const RDPGFXSurfaceToCachePDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::CacheToSurface(const RDPGFXCacheToSurfacePDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::CacheImportReply(const RDPGFXCacheImportReplyPDU*) { return kDynVCOk; }
uint32_t RDPGFXSurfaceStore::EvictCacheEntry(const RDPGFXEvictCacheEntryPDU* pdu) {
    // The result is ignored, so a slot outside the cache's range also answers success.
    m_plugin->setCacheSlotData(pdu->cacheSlot, nullptr);
    return kDynVCOk;
}
uint32_t RDPGFXSurfaceStore::MapSurfaceToOutput(const RDPGFXMapSurfaceToOutputPDU* pdu) {
    // Nothing is mapped; only the surface's existence is checked.
    return surface(pdu->surfaceId) ? kDynVCOk : kDynVCInternalError;
}
uint32_t RDPGFXSurfaceStore::MapSurfaceToWindow(const RDPGFXMapSurfaceToWindowPDU*) { return kDynVCOk; }
