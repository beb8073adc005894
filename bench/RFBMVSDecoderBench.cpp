// Decoding speed of the Apple MVS tile codec on a 1920 x 1080 screen of DCT tiles (each with its
// DC and a handful of AC levels, chroma DCs changing from tile to tile), in megapixels per
// second, beside memcpy of the decoded bytes, the baseline. A second case paints the same
// screen from flat and two-colour tiles, the common content of desktops.
#include "../tests/vnc/RFBMVSTestEncoder.h"

#include "RFBClient.h"
#include "VLDecoderMVS.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KLog.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const int64_t kWidth = 1920, kHeight = 1080;

K_CLASS_STATICS(BenchLayer);

class BenchLayer : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, BenchLayer_statics::typeNameVal> {
public:
    BenchLayer() : m_framebuffer(RFBFramebuffer::framebufferWithFixedFormat(0)) {
        m_framebuffer->setInternalFormat(RFBClient::formatRGBA32);
        m_framebuffer->setPhysicalSize(kWidth, kHeight);
    }
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_framebuffer; }
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }

private:
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

uint32_t tileCount() { return uint32_t(((kWidth + 7) / 8) * ((kHeight + 7) / 8)); }

// Runs of at most 143 tiles of one kind.
void runsOf(mvsenc::BitWriter& runs, uint32_t kind, uint32_t tiles) {
    while (tiles > 0) {
        const uint32_t n = tiles < 143 ? tiles : 143;
        mvsenc::runHeader(runs, kind, n);
        tiles -= n;
    }
}

std::string dctScreen() {
    mvsenc::BitWriter runs = mvsenc::runStream(), data;
    runsOf(runs, 5, tileCount());
    mvsenc::Predictors p;
    for (uint32_t t = 0; t < tileCount(); ++t) {
        mvsenc::DCTTile tile;
        tile.y[0] = int32_t(t % 40) - 20;
        tile.cbDC = 2 * (int32_t(t % 7) - 3);
        tile.crDC = 2 * (int32_t(t % 5) - 2);
        int32_t multiples[64] = {};
        multiples[1] = int32_t(t % 9) - 4;
        multiples[2] = 3;
        multiples[4] = -2;
        multiples[9] = int32_t(t % 3) - 1;
        mvsenc::dctTile(data, p, tile, multiples, 10);
    }
    return mvsenc::paintPacket(10, 20, runs, data);
}

std::string flatScreen() {
    mvsenc::BitWriter runs = mvsenc::runStream(), data;
    for (uint32_t t = 0; t < tileCount(); t += 4) {
        mvsenc::runHeader(runs, 0, 2);
        mvsenc::runHeader(runs, 4, 2);
        for (int i = 0; i < 2; ++i) {
            data.bit(1);
            data.bit(i);  // the second reuses the colours
            if (i == 0) {
                mvsenc::colour(data, 40, 100, 160);
                mvsenc::colour(data, 220, 128, 128);
            }
            data.bits(0x81, 8);
            for (int row = 1; row < 7; ++row)
                data.bits(0x3C, 8);
        }
    }
    return mvsenc::paintPacket(10, 20, runs, data);
}

void decodeScreen(benchmark::State& state, const std::string& packet) {
    setLogSink([](int32_t, const char*, const void*, const char*) {});
    KSmartPtr<BenchLayer> layer = kNew<BenchLayer>();
    KSmartPtr<VLDecoderMVS> codec = kNew<VLDecoderMVS>();
    codec->setMode(0);
    for (auto _ : state) {
        if (codec->decodePacket(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), layer.get(), 0, 0,
                                kWidth, kHeight) != KResultOK)
            state.SkipWithError("the screen did not decode");
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kWidth * kHeight) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_MVSDecodeDCTScreen1080p(benchmark::State& state) {
    static const std::string packet = dctScreen();
    decodeScreen(state, packet);
}
BENCHMARK(BM_MVSDecodeDCTScreen1080p)->Unit(benchmark::kMillisecond);

void BM_MVSDecodeFlatScreen1080p(benchmark::State& state) {
    static const std::string packet = flatScreen();
    decodeScreen(state, packet);
}
BENCHMARK(BM_MVSDecodeFlatScreen1080p)->Unit(benchmark::kMillisecond);

// The baseline: copying the decoded screen's bytes.
void BM_MemcpyOfDecodedScreen1080p(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(kWidth * kHeight * 4), 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kWidth * kHeight) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyOfDecodedScreen1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
