// The AVC420 and AVC444 paths over arbitrary commands: the first byte gives the AVC444 op (or
// AVC420 for 3 and above), the second the number of rectangles (up to 4) for the main and the
// auxiliary picture, then the rectangles (left, top, right, bottom, 16 bits each), then the
// main stream's length (16 bits), the main stream and the auxiliary stream. The surface and the
// context are 64 x 64; the sanitizers check that no rectangle reads or writes outside the
// planes or the surface. One context serves every input, as a surface's does.
#include "RDPH264.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static H264_CONTEXT* context = [] {
        H264_CONTEXT* c = h264_context_new(false);
        h264_context_reset(c, 64, 64);
        return c;
    }();
    if (!context || size < 4)
        return 0;
    const uint8_t op = data[0];
    const uint32_t count = data[1] % 5;
    size_t at = 2;
    std::vector<RECTANGLE_16> rects(count ? count : 1);
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 8)
            return 0;
        uint16_t v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = uint16_t(data[at + 2 * k] | data[at + 2 * k + 1] << 8);
        rects[i] = {v[0], v[1], v[2], v[3]};
        at += 8;
    }
    if (size - at < 2)
        return 0;
    size_t mainSize = size_t(data[at] | data[at + 1] << 8);
    at += 2;
    mainSize = mainSize < size - at ? mainSize : size - at;
    std::vector<uint8_t> main(data + at, data + at + mainSize);
    std::vector<uint8_t> aux(data + at + mainSize, data + size);
    main.push_back(0);
    aux.push_back(0);
    std::vector<uint8_t> surface(64 * 64 * 4);
    if (op >= 3)
        avc420_decompress(context, main.data(), uint32_t(mainSize), surface.data(), 0, 256, 64, 64, rects.data(),
                          count);
    else
        avc444_decompress(context, op, rects.data(), count, main.data(), uint32_t(mainSize), rects.data(), count,
                          aux.data(), uint32_t(aux.size() - 1), surface.data(), 0, 256, 64, 64);
    return 0;
}
