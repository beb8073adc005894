// Reads arbitrary bytes as a stream of slow-path updates, each a 16-bit little-endian length and
// the update's body (orders, bitmap or palette update), through the core's parser into the
// software renderer with its caches on a 1024 x 768 frame buffer. The first byte picks the
// session's colour depth and the glyph cache revision. The stream ends at the first update the
// parser or a cache finds malformed, as a session would.
#include "FuzzQuiet.h"
#include "RDPCache.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiOrders.h"
#include "RDPUpdateParser.h"
#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include <cstddef>
#include <cstdint>

namespace {

// The renderer binds the caches' handlers itself once it does; until then the target binds them
// in the renderer's order.
void bindCaches(rdpContext* context) {
    rdpCache* cache = context->cache;
    if (cache->bitmap->MemBlt.empty()) {
        cache->brush->PatBlt.append([](rdpContext* c, const PATBLT_ORDER* o) { gdi_on_pat_blt(c, o); });
        cache->bitmap->MemBlt.append([](rdpContext* c, const MEMBLT_ORDER* o) { gdi_on_mem_blt(c, o); });
        cache->bitmap->Mem3Blt.append([](rdpContext* c, const MEM3BLT_ORDER* o) { gdi_on_mem3_blt(c, o); });
    }
    if (context->update->primary.MemBlt.empty()) {
        caches_register_callbacks(context);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size == 0)
        return 0;
    static const uint32_t kDepths[4] = {8, 16, 24, 32};
    rdpSettings settings;
    settings.desktopWidth = 1024;
    settings.desktopHeight = 768;
    settings.colorDepth = kDepths[(data[0] >> 1) & 3];
    settings.glyphCacheV2 = data[0] & 1;
    rdpUpdate update;
    rdpGraphics graphics;
    rdpCache cache;
    rdpContext context;
    context.settings = &settings;
    context.update = &update;
    context.graphics = &graphics;
    context.cache = &cache;
    caches_init(&cache, &settings, &context);
    const uint32_t flags =
        settings.colorDepth > 16 ? GDI_FLAG_ALPHA | GDI_FLAG_32BPP : (settings.colorDepth == 8 ? 0x0B : 0x09);
    rdpGdi* gdi = rdpGdi::create(&context, flags);
    if (!gdi) {
        caches_free(&cache);
        return 0;
    }
    context.gdi = gdi;
    bindCaches(&context);

    RDPUpdateParser parser(&context, nullptr);
    size_t position = 1;
    while (position + 2 <= size) {
        const size_t length = size_t(data[position]) | (size_t(data[position + 1]) << 8);
        position += 2;
        if (length > size - position)
            break;
        if (parser.processSlowPathUpdate(data + position, length) < 0)
            break;
        position += length;
    }
    // The caches' surfaces go before the renderer they draw into.
    caches_free(&cache);
    context.gdi = nullptr;
    gdi->release();
    return 0;
}
