// Feeds arbitrary bytes to the graphics pipeline channel as a run of channel messages, each taken
// with a 2-byte little-endian length in front (the rest of the input when it says more). Bit 0
// of the first byte chooses whether the messages pass the bulk decompressor or reach the PDU
// parser as they are. A client context that stores and removes surfaces and cache entries sits
// behind the channel, and the channel is closed at the end. Nothing may read past a PDU.
#include "FuzzQuiet.h"
#include "RDPGFXPlugin.h"

#include <cstddef>
#include <cstdint>

namespace {

K_CLASS_STATICS(FuzzGfxChannel);

class FuzzGfxChannel : public KInheritsImplements1<KObject, VLWTSVirtualChannel, FuzzGfxChannel_statics::typeNameVal> {
public:
    int32_t Write(uint32_t, const uint8_t*) override { return 0; }
    int32_t Close() override { return 0; }
    uint32_t channelId() override { return 1; }
};

K_CLASS_STATICS(FuzzGfxContext);

class FuzzGfxContext : public KInheritsImplements1<KObject, MRDPGFXClientContext, FuzzGfxContext_statics::typeNameVal> {
public:
    explicit FuzzGfxContext(RDPGFXPlugin* plugin) : m_plugin(plugin) {}
    uint32_t ResetGraphics(const RDPGFXResetGraphicsPDU* p) override { return touch(p->monitors, p->monitorCount); }
    uint32_t StartFrame(const RDPGFXStartFramePDU*) override { return 0; }
    uint32_t EndFrame(const RDPGFXEndFramePDU*) override { return 0; }
    uint32_t SurfaceCommand(const RDPGFXSurfaceCommand* c) override {
        uint32_t sum = touch(c->data, c->length);
        if (c->h264)
            for (uint32_t i = 0; i < c->h264->streamCount; ++i)
                sum += touch(c->h264->streams[i].data, c->h264->streams[i].length);
        return sum & 0;
    }
    uint32_t DeleteEncodingContext(const RDPGFXDeleteEncodingContextPDU*) override { return 0; }
    uint32_t CreateSurface(const RDPGFXCreateSurfacePDU* p) override {
        m_plugin->setSurfaceData(p->surfaceId, this);
        return 0;
    }
    uint32_t DeleteSurface(const RDPGFXDeleteSurfacePDU* p) override {
        return m_plugin->setSurfaceData(p->surfaceId, nullptr);
    }
    uint32_t SolidFill(const RDPGFXSolidFillPDU* p) override { return touch(p->fillRects, p->fillRectCount); }
    uint32_t SurfaceToSurface(const RDPGFXSurfaceToSurfacePDU* p) override {
        return touch(p->destPts, p->destPtsCount);
    }
    uint32_t SurfaceToCache(const RDPGFXSurfaceToCachePDU* p) override {
        return m_plugin->setCacheSlotData(p->cacheSlot, this);
    }
    uint32_t CacheToSurface(const RDPGFXCacheToSurfacePDU* p) override { return touch(p->destPts, p->destPtsCount); }
    uint32_t CacheImportReply(const RDPGFXCacheImportReplyPDU* p) override {
        return touch(p->cacheSlots, p->importedEntriesCount);
    }
    uint32_t EvictCacheEntry(const RDPGFXEvictCacheEntryPDU* p) override {
        return m_plugin->setCacheSlotData(p->cacheSlot, nullptr);
    }
    uint32_t MapSurfaceToOutput(const RDPGFXMapSurfaceToOutputPDU*) override { return 0; }
    uint32_t MapSurfaceToWindow(const RDPGFXMapSurfaceToWindowPDU*) override { return 0; }
    bool IsVideoActive() override { return false; }

private:
    // Reads every byte of an array so that the sanitizer sees a borrowed array that is too short.
    template <typename T>
    static uint32_t touch(const T* items, size_t count) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(items);
        uint32_t sum = 0;
        for (size_t i = 0; i < count * sizeof(T); ++i)
            sum += bytes[i];
        return sum & 0;
    }
    RDPGFXPlugin* m_plugin;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size < 1)
        return 0;
    const bool raw = (data[0] & 1) != 0;
    KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
    KSmartPtr<FuzzGfxContext> context = kNew<FuzzGfxContext>(plugin.get());
    plugin->setClientContext(context.get());
    KSmartPtr<FuzzGfxChannel> channel = kNew<FuzzGfxChannel>();
    KSmartPtr<RDPGFXListenerCallback> listener = kNew<RDPGFXListenerCallback>(plugin.get());
    KSmartPtr<VLWTSVirtualChannelCallback> callback;
    bool accept = true;
    listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback);
    callback->OnOpen();
    auto* gfx = static_cast<RDPGFXChannelCallback*>(callback.get());
    size_t pos = 1;
    while (pos + 2 <= size) {
        size_t length = size_t(data[pos]) | size_t(data[pos + 1]) << 8;
        pos += 2;
        if (length > size - pos)
            length = size - pos;
        if (raw)
            plugin->receivePDUs(gfx, data + pos, length);
        else
            plugin->receiveMessage(gfx, data + pos, length);
        pos += length;
    }
    callback->OnClose();
    plugin->Terminated();
    plugin->setClientContext(nullptr);
    return 0;
}
