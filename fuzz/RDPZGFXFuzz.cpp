// The graphics pipeline's bulk decompressor over arbitrary messages. One context serves every
// input, as a channel's does, so matches reach into the history earlier inputs left. A message
// either fails with no result or gives exactly the bytes it reports; the sanitizers check that
// nothing is read outside the message or written outside the history and output buffers.
#include "RDPZGFX.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ZGFX_CONTEXT* context = zgfx_context_new(false);
    if (!context || size > 0xFFFFFFFF)
        return 0;
    uint8_t* out = nullptr;
    uint32_t outSize = 0;
    const int rc = zgfx_decompress(context, data, static_cast<uint32_t>(size), &out, &outSize);
    if (rc == 1) {
        // Touch every byte so that a short result shows.
        unsigned sum = 0;
        for (uint32_t i = 0; i < outSize; ++i)
            sum += out[i];
        if (sum == 0xFFFFFFFFu)
            std::abort();
    } else if (out || outSize != 0) {
        std::abort();
    }
    zgfx_buffer_free(out);
    return 0;
}
