// The RemoteFX decoder over arbitrary messages, on the calling thread. Each input gets a new
// context, as a new session would, so that the header blocks it has seen are its own and a
// finding replays alone. Every call either fails or gives tiles that lie inside the surface and
// whose images are whole; the sanitizers check that no read leaves the message and no write
// leaves a tile or a coefficient buffer.
#include "FuzzQuiet.h"
#include "RDPRegistryKeys.h"
#include "RDPRemoteFX.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    static const bool singleThread =
        registry_set_dword(HKEY_LOCAL_MACHINE, "Software\\Velmora\\RemoteFX", "UseThreads", 0);
    (void)singleThread;
    RFX_CONTEXT* context = rfx_context_new(0);
    if (!context) {
        return 0;
    }
    RFX_MESSAGE* message = rfx_process_message(context, data, uint32_t(size));
    if (message) {
        uint32_t sum = 0;
        for (int i = 0; i < rfx_message_get_tile_count(message); i++) {
            const RFX_TILE* tile = rfx_message_get_tile(message, i);
            if (!tile || tile->x >= context->width || tile->y >= context->height) {
                std::abort();
            }
            for (size_t b = 0; b < RFX_TILE_PIXEL_BYTES; b++) {
                sum += tile->data[b];
            }
        }
        for (int i = 0; i < rfx_message_get_rect_count(message); i++) {
            sum += rfx_message_get_rect(message, i)->width;
        }
        if (sum == 0xFFFFFFFFu) {
            std::abort();
        }
    }
    rfx_release_message(context, message);
    rfx_context_free(context);
    return 0;
}
