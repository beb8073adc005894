// ClearCodec and the alpha codec over arbitrary messages: the first two bytes give the width and
// height of the command's rectangle (1 to 64), the third its place in a destination two pixels
// larger each way and whether red is in the high bits, the rest is the message. The same
// context serves every input, as a surface manager's does, so the bar and glyph caches filled by
// one input are used by the next; its sequence number is reset before each input. The
// sanitizers check that nothing is read outside the message, and a guard frame around the
// rectangle must stay unwritten.
#include "RDPClearCodec.h"
#include "RDPColor.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CLEAR_CONTEXT* context = clear_context_new(0);
    if (!context || size < 3 || size > 0xFFFFFF)
        return 0;
    const uint32_t width = 1 + data[0] % 64;
    const uint32_t height = 1 + data[1] % 64;
    const uint32_t x = data[2] & 1;
    const uint32_t y = (data[2] >> 1) & 1;
    const uint32_t format = (data[2] & 4) ? FORMAT_XBGR32 : FORMAT_XRGB32;
    const uint32_t stride = width + 2;
    constexpr uint32_t kGuard = 0xA5A5A5A5;
    std::vector<uint32_t> surface(size_t(stride) * (height + 2), kGuard);
    auto* base = reinterpret_cast<uint8_t*>(surface.data());
    clear_context_reset(context);
    clear_decompress(context, data + 3, static_cast<uint32_t>(size - 3), &base, format, stride * 4, x, y, width,
                     height);
    for (uint32_t j = 0; j < height + 2; ++j)
        for (uint32_t i = 0; i < stride; ++i)
            if ((j < y || j >= y + height || i < x || i >= x + width) && surface[size_t(j) * stride + i] != kGuard)
                std::abort();

    std::vector<uint8_t> alpha(size_t(stride) * (height + 2), 0x5A);
    alpha_decompress(data + 3, static_cast<uint32_t>(size - 3), alpha.data(), x, y, width, height, stride * 4,
                     FORMAT_ARGB32);
    for (uint32_t j = 0; j < height + 2; ++j)
        for (uint32_t i = 0; i < stride; ++i)
            if ((j < y || j >= y + height || i < x || i >= x + width) && alpha[size_t(j) * stride + i] != 0x5A)
                std::abort();
    return 0;
}
