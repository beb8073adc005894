// Reads arbitrary bytes as one orders update through the core's parser into the session's caches:
// secondary orders fill the bitmap, glyph, brush and colour-table caches, alternate secondary
// orders create and select offscreen surfaces, and primary orders refer to all of them. The first
// byte picks the glyph cache revision and the session's colour depth. Stand-in graphics objects
// and drawing handlers read every byte that a resolved reference points at, so that a reference
// past an entry shows up under the address sanitizer.
#include "FuzzQuiet.h"
#include "RDPCache.h"
#include "RDPUpdateParser.h"
#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile uint32_t g_sink = 0;

void touch(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += bytes[i];
    g_sink = g_sink + sum;
}

struct FuzzBitmap : rdpBitmap {
    bool New(rdpContext*) override { return true; }
    bool Paint(rdpContext*) override {
        touch(data, length);
        return true;
    }
    bool Decompress(rdpContext*, const uint8_t* bytes, uint32_t w, uint32_t h, uint32_t depth, uint32_t n, bool,
                    uint32_t) override {
        touch(bytes, n);
        const uint64_t size = uint64_t(w) * h * ((depth + 7) / 8);
        if (size > (1u << 22))
            return false;
        std::free(data);
        data = static_cast<uint8_t*>(std::calloc(1, size ? size_t(size) : 1));
        length = uint32_t(size);
        width = w;
        height = h;
        bpp = depth;
        return data != nullptr;
    }
    bool SetSurface(rdpContext*, bool primary) override {
        g_sink = g_sink + (primary ? 1 : 2);
        return true;
    }
};

struct FuzzGlyph : rdpGlyph {
    bool Draw(rdpContext*, int32_t, int32_t) override {
        touch(aj, cb);
        return true;
    }
};

void touchBrush(const rdpBrush& brush, uint32_t sessionBpp) {
    if (brush.style != kRDPBrushStylePattern || !brush.data)
        return;
    // The renderer reads a one-bit pattern as 8 bytes and a colour one in the session's depth.
    touch(brush.data, brush.bpp < 2 ? 8 : 64 * ((sessionBpp + 7) / 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size == 0)
        return 0;
    static const uint32_t kDepths[4] = {8, 16, 24, 32};
    rdpSettings settings;
    settings.glyphCacheV2 = data[0] & 1;
    settings.colorDepth = kDepths[(data[0] >> 1) & 3];
    rdpUpdate update;
    rdpGraphics graphics;
    rdpCache cache;
    rdpContext context;
    context.settings = &settings;
    context.update = &update;
    context.graphics = &graphics;
    context.cache = &cache;
    graphics.context = &context;
    graphics.bitmapNew = [](rdpContext*) -> rdpBitmap* { return new FuzzBitmap; };
    graphics.glyphNew = [](rdpContext*) -> rdpGlyph* { return new FuzzGlyph; };
    caches_init(&cache, &settings, &context);
    caches_register_callbacks(&context);
    pointer_cache_register_callbacks(&update);
    const uint32_t depth = settings.colorDepth;
    cache.bitmap->MemBlt.append([](rdpContext*, const MEMBLT_ORDER* o) { touch(o->bitmap->data, o->bitmap->length); });
    cache.bitmap->Mem3Blt.append([depth](rdpContext*, const MEM3BLT_ORDER* o) {
        touch(o->bitmap->data, o->bitmap->length);
        touchBrush(o->brush, depth);
    });
    cache.brush->PatBlt.append([depth](rdpContext*, const PATBLT_ORDER* o) { touchBrush(o->brush, depth); });
    cache.brush->PolygonCB.append([depth](rdpContext*, const POLYGON_CB_ORDER* o) { touchBrush(o->brush, depth); });

    RDPUpdateParser parser(&context, nullptr);
    const size_t orders = size - 1;
    std::vector<uint8_t> pdu = {0x00, 0x00, 0x00, 0x00, uint8_t(orders), uint8_t(orders >> 8), 0x00, 0x00};
    pdu.insert(pdu.end(), data + 1, data + size);
    parser.processSlowPathUpdate(pdu.data(), pdu.size());
    caches_free(&cache);
    return 0;
}
