// KVS frames of 1920 x 1080 decoded into a frame buffer, beside memcpy of the decoded picture in
// the same run: a desktop (flat tiles, text-like masks, repeats, a few DCT tiles) and a photo
// (every tile a fresh DCT tile with all 64 positions). Items are pixels: the rate reads as
// pixels per second.
#include "VLPKVSTestEncoder.h"
#include "display/VLPKVSDecoder.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

// KVSBenchLayer names KVSBenchLayer_statics in its base class list, so this line has to come
// before the class.
K_CLASS_STATICS(KVSBenchLayer);

namespace {

// In tiles of 8 x 8 this is 240 columns by 135 rows, 32,400 tiles. The frame builders round a
// partial last row up but not a partial last column, so the width has to stay a multiple of 8.
constexpr int kWidth = 1920, kHeight = 1080;

// A minimal layer for the decoder: it owns a frame buffer set to 32-bit BGRA and remembers the
// last frame rectangle it was given.
class KVSBenchLayer : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, KVSBenchLayer_statics::typeNameVal> {
public:
    KVSBenchLayer() : m_frameBuffer(RFBFramebuffer::framebufferWithFixedFormat(0)) {
        m_frameBuffer->setInternalFormat(KBitmapFormatBGRA32);
    }
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_frameBuffer; }
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }

private:
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

// Red stays within 28 to 228 and blue within 38 to 218, so neither can spill into a neighbouring
// byte when packed; green is masked to eight bits. Red takes the lowest byte.
uint32_t photoPixel(int x, int y) {
    const int r = 128 + int(100 * std::sin(x * 0.021)), g = (x * 7 + y * 3) & 0xFF,
              b = 128 + int(90 * std::cos(y * 0.017 + x * 0.005));
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

std::vector<uint8_t> photoFrame() {
    VLPKVSTestEncoder e;
    e.header(4, true);
    e.rect(0, 0, kWidth, kHeight);
    for (int ty = 0; ty < kHeight / 8 + (kHeight % 8 ? 1 : 0); ++ty)
        for (int tx = 0; tx < kWidth / 8; ++tx) {
            uint32_t tile[64];
            // Tiles are stored row by row: i = 10 is column 2 of row 1.
            for (int i = 0; i < 64; ++i)
                tile[i] = photoPixel(8 * tx + i % 8, 8 * ty + i / 8);
            int16_t block[192];
            VLPKVSTestEncoder::forwardDCT(tile, 4, block);
            e.dct(true, false, block, 1, 64);
        }
    e.end();
    return e.bytes();
}

std::vector<uint8_t> desktopFrame() {
    VLPKVSTestEncoder e;
    e.header(4, true);
    e.rect(0, 0, kWidth, kHeight);
    const uint8_t glyph[8] = {0x00, 0x3C, 0x42, 0x40, 0x40, 0x42, 0x3C, 0x00};
    // The values not listed are zero, and this one block serves all DCT tiles of the desktop.
    int16_t block[192] = {40, 12, -6, 3};
    for (int ty = 0; ty < kHeight / 8 + (kHeight % 8 ? 1 : 0); ++ty)
        for (int tx = 0; tx < kWidth / 8; ++tx) {
            // Since 7 and 20 share no factor, any 20 neighbouring tiles in a row take each value
            // of k once. Below the four single-colour rows that makes 9 repeats, 5 white, 4
            // two-colour and 2 DCT tiles out of 20. Column 0 has no left neighbour to repeat, so a
            // k below 9 becomes white there.
            const int k = (tx * 7 + ty * 13) % 20;
            if (ty < 4)
                e.colour(0x303030);
            else if (tx > 0 && k < 9)
                e.repeatLeft();
            else if (k < 14)
                e.white();
            else if (k < 18)
                e.twoColours(0xFFFFFF, 0x202020, glyph);
            else
                e.dct(true, false, block, 1, 8);
        }
    e.end();
    return e.bytes();
}

// The caller has already encoded the frame, so the loop times decoding alone, with the same bytes
// in each round. A non-zero result from decodeFrame() marks the benchmark as failed.
void decodeFrames(benchmark::State& state, const std::vector<uint8_t>& frame) {
    // An empty sink drops log messages, so that writing them does not count as decoding time. It
    // stays installed after this function returns.
    setLogSink([](int32_t, const char*, const void*, const char*) {});
    // Declared before the decoder, which is given a plain pointer to it, so the layer is destroyed
    // after the decoder's local reference is gone.
    KSmartPtr<KVSBenchLayer> layer = kNew<KVSBenchLayer>();
    KSmartPtr<VLPKVSDecoder> decoder = kNew<VLPKVSDecoder>();
    decoder->setFrameBufferLayer(layer.get());
    for (auto _ : state)
        if (decoder->decodeFrame(frame.data(), frame.size(), kWidth, kHeight) != 0)
            state.SkipWithError("frame does not decode");
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["frame_bytes"] = double(frame.size());
}

void BM_KVSDesktop(benchmark::State& state) { decodeFrames(state, desktopFrame()); }
void BM_KVSPhoto(benchmark::State& state) { decodeFrames(state, photoFrame()); }

// The baseline: copying the decoded picture once.
void BM_MemcpyOutput(benchmark::State& state) {
    // 1920 * 1080 * 4 = 8,294,400 bytes, the size of the picture at four bytes per pixel. Filling
    // both vectors here touches their memory before the timing starts.
    std::vector<uint8_t> source(size_t(kWidth) * kHeight * 4, 0x5A), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        // This makes the target's address known outside, and the clobber below then counts as a
        // read of it. Without the two, the compiler could drop a copy whose result is never used.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_KVSDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KVSPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
