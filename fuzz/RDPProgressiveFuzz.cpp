// The progressive codec over arbitrary messages for one 200 x 130 surface (a grid of 4 x 3
// tiles). The same context and surface serve every input, as a session's do, so tiles made by
// one input are upgraded by the next. Every updated tile must lie in the grid and carry its
// pixels; the sanitizers check every read of the message and every write of the tile state.
#include "RDPColor.h"
#include "RDPProgressive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PROGRESSIVE_CONTEXT* context = [] {
        PROGRESSIVE_CONTEXT* c = progressive_context_new(false);
        if (c)
            progressive_create_surface_context(c, 7, 200, 130);
        return c;
    }();
    if (!context || size > 0xFFFFFF)
        return 0;
    const uint32_t format = (size & 1) ? FORMAT_XBGR32 : FORMAT_XRGB32;
    if (progressive_decompress(context, data, static_cast<uint32_t>(size), nullptr, format, 0, 0, 0, 0, 0, 7) == 1) {
        for (uint16_t i = 0; i < context->numTiles; ++i) {
            const PROGRESSIVE_TILE* t = context->tiles[i];
            if (!t->data || t->xIdx >= 4 || t->yIdx >= 3)
                std::abort();
            volatile uint8_t last = t->data[64 * 256 - 1];
            (void)last;
        }
    }
    return 0;
}
