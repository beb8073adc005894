// Feeds arbitrary bytes, as decompressed graphics pipeline PDUs, to the channel with the session's
// graphics client context behind it, over a 256 x 256 renderer: surfaces, fills, copies, the
// cache, every codec and the output into the frame buffer. Surfaces above 1024 x 1024 are refused
// by the harness so that a run stays within the fuzzer's memory limit. Nothing may read or write
// outside a surface, a cache entry, a PDU or the frame buffer.
#include "FuzzQuiet.h"
#include "RDPCache.h"
#include "RDPCodecs.h"
#include "RDPGFXClientContext.h"
#include "RDPGFXPlugin.h"
#include "RDPGFXVideoManager.h"
#include "RDPGdi.h"
#include "rdpInstance.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include <cstddef>
#include <cstdint>

namespace {

K_CLASS_STATICS(FuzzSurfaceChannel);

class FuzzSurfaceChannel
    : public KInheritsImplements1<KObject, VLWTSVirtualChannel, FuzzSurfaceChannel_statics::typeNameVal> {
public:
    int32_t Write(uint32_t, const uint8_t*) override { return 0; }
    int32_t Close() override { return 0; }
    uint32_t channelId() override { return 1; }
};

K_CLASS_STATICS(FuzzBoundedContext);

class FuzzBoundedContext : public KInherits<RDPGFXClientContext, FuzzBoundedContext_statics::typeNameVal> {
public:
    FuzzBoundedContext(RDPGFXPlugin* plugin, rdpGdi* gdi) : KInherits(plugin, gdi, nullptr, nullptr) {}
    uint32_t CreateSurface(const RDPGFXCreateSurfacePDU* pdu) override {
        if (pdu->width > 1024 || pdu->height > 1024)
            return 1359;
        return RDPGFXClientContext::CreateSurface(pdu);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    // AVC444 commands reach the surfaces' video decoder objects, as in a session.
    codecs_set_video_decoder_ops(RDPGFXVideoManager::codecOps());
    rdpSettings settings;
    settings.desktopWidth = 256;
    settings.desktopHeight = 256;
    settings.colorDepth = 32;
    rdpUpdate update;
    rdpContext context;
    context.settings = &settings;
    context.update = &update;
    rdpCache cache;
    caches_init(&cache, &settings, &context);
    context.cache = &cache;
    rdpGdi* gdi = rdpGdi::create(&context, GDI_FLAG_32BPP | GDI_FLAG_ALPHA);
    context.gdi = gdi;
    if (gdi) {
        KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
        KSmartPtr<FuzzBoundedContext> client = kNew<FuzzBoundedContext>(plugin.get(), gdi);
        plugin->setClientContext(client.get());
        KSmartPtr<FuzzSurfaceChannel> channel = kNew<FuzzSurfaceChannel>();
        KSmartPtr<RDPGFXListenerCallback> listener = kNew<RDPGFXListenerCallback>(plugin.get());
        KSmartPtr<VLWTSVirtualChannelCallback> callback;
        bool accept = true;
        listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback);
        callback->OnOpen();
        plugin->receivePDUs(static_cast<RDPGFXChannelCallback*>(callback.get()), data, size);
        callback->OnClose();
        plugin->Terminated();
        client->detach();
        plugin->setClientContext(nullptr);
        gdi->release();
    }
    caches_free(&cache);
    return 0;
}
