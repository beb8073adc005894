// AVC420 decoding of a 1920 x 1080 stream of ffmpeg's moving test pattern (x264, baseline, 30
// pictures, made once at start-up) in megapixels per second: the graphics pipeline's path
// (decode, then the whole picture converted into a 32-bit surface) beside openh264 alone on the
// same access units (its pictures left in its planes). The ratio of the two is the pipeline's
// cost over the library. The conversion of one 1080p YUV 4:2:0 picture is measured alone as
// well, in its plain C form and as the pixel table has it, beside a memcpy of the picture's
// 32-bit output. AVC444's video path (the pipeline's video decoding over the registered software
// decoder, its pictures left as media samples) runs the same units beside them.
#include "H264TestStreams.h"
#include "RDPGFXVideoManager.h"
#include "RDPH264.h"
#include "RDPPrimitives.h"

#include "KeFoundationRegistry.h"
#include "media/KMediaSample.h"

#include <benchmark/benchmark.h>
#include <wels/codec_api.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const std::vector<std::string>* units() {
    static h264test::StreamDirectory dir;
    static std::vector<std::string> list;
    static bool made = false;
    if (!made) {
        made = true;
        const std::string path = dir.file("1080p.h264");
        if (h264test::makeStream(path, kWidth, kHeight, 30, "baseline"))
            list = h264test::splitAccessUnits(h264test::readFile(path));
    }
    return list.empty() ? nullptr : &list;
}

void setRate(benchmark::State& state, int64_t pictures) {
    state.counters["MP/s"] = benchmark::Counter(double(pictures) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

void BM_AVC420Decode(benchmark::State& state) {
    const std::vector<std::string>* list = units();
    if (!list) {
        state.SkipWithError("ffmpeg with libx264 is missing");
        return;
    }
    std::vector<uint8_t> surface(size_t(kWidth) * kHeight * 4);
    const RECTANGLE_16 all{0, 0, kWidth, kHeight};
    int64_t pictures = 0;
    for (auto _ : state) {
        H264_CONTEXT* c = h264_context_new(false);
        h264_context_reset(c, kWidth, kHeight);
        for (const std::string& unit : *list) {
            if (avc420_decompress(c, reinterpret_cast<const uint8_t*>(unit.data()), uint32_t(unit.size()),
                                  surface.data(), 0, kWidth * 4, kWidth, kHeight, &all, 1) == 1)
                pictures++;
        }
        h264_context_free(c);
        benchmark::ClobberMemory();
    }
    setRate(state, pictures);
}

void BM_AVC444VideoDecode(benchmark::State& state) {
    const std::vector<std::string>* list = units();
    if (!list) {
        state.SkipWithError("ffmpeg with libx264 is missing");
        return;
    }
    static const bool registered = [] {
        registerKeFoundationClasses();
        return true;
    }();
    (void)registered;
    int64_t pictures = 0;
    for (auto _ : state) {
        KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
        if (video->selectDecoder(false) != 0) {
            state.SkipWithError("no software video decoder");
            return;
        }
        for (const std::string& unit : *list) {
            video->decodeAnnexB(reinterpret_cast<const uint8_t*>(unit.data()), uint32_t(unit.size()), kWidth, kHeight,
                                false);
            while (KSmartPtr<KMediaSample> sample = video->nextDecodedSample())
                pictures++;
        }
    }
    setRate(state, pictures);
}

void BM_OpenH264Alone(benchmark::State& state) {
    const std::vector<std::string>* list = units();
    if (!list) {
        state.SkipWithError("ffmpeg with libx264 is missing");
        return;
    }
    int64_t pictures = 0;
    for (auto _ : state) {
        ISVCDecoder* decoder = nullptr;
        if (WelsCreateDecoder(&decoder) != 0 || !decoder) {
            state.SkipWithError("WelsCreateDecoder failed");
            return;
        }
        SDecodingParam params;
        std::memset(&params, 0, sizeof(params));
        params.sVideoProperty.size = sizeof(params.sVideoProperty);
        params.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
        int traceLevel = WELS_LOG_ERROR;
        decoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &traceLevel);
        decoder->Initialize(&params);
        for (const std::string& unit : *list) {
            unsigned char* planes[3] = {nullptr, nullptr, nullptr};
            SBufferInfo info;
            std::memset(&info, 0, sizeof(info));
            if (decoder->DecodeFrame2(reinterpret_cast<const unsigned char*>(unit.data()), int(unit.size()), planes,
                                      &info) == dsErrorFree &&
                info.iBufferStatus == 1)
                pictures++;
        }
        decoder->Uninitialize();
        WelsDestroyDecoder(decoder);
    }
    setRate(state, pictures);
}

struct Yuv420Picture {
    std::vector<uint8_t> planes[3];
    uint32_t steps[3] = {kWidth, kWidth / 2, kWidth / 2};
    std::vector<uint8_t> out = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
    Yuv420Picture() {
        uint32_t seed = 7;
        for (int p = 0; p < 3; ++p) {
            planes[p].resize(size_t(steps[p]) * (p == 0 ? kHeight : kHeight / 2));
            for (uint8_t& byte : planes[p]) {
                seed = seed * 1103515245u + 12345u;
                byte = uint8_t(seed >> 16);
            }
        }
    }
};

template <bool kTable>
void BM_Yuv420ToBgrx(benchmark::State& state) {
    Yuv420Picture pic;
    const uint8_t* src[3] = {pic.planes[0].data(), pic.planes[1].data(), pic.planes[2].data()};
    const rdp_size size{kWidth, kHeight};
    const rdp_pixel_ops* ops = pixel_ops_get();
    int64_t pictures = 0;
    for (auto _ : state) {
        if (kTable)
            ops->yuv420_to_bgrx(src, pic.steps, pic.out.data(), kWidth * 4, &size);
        else
            pixel_ops_yuv420_to_bgrx_generic(src, pic.steps, pic.out.data(), kWidth * 4, &size);
        benchmark::ClobberMemory();
        pictures++;
    }
    setRate(state, pictures);
}

void BM_Yuv420MemcpyBaseline(benchmark::State& state) {
    Yuv420Picture pic;
    std::vector<uint8_t> copy(pic.out.size());
    int64_t pictures = 0;
    for (auto _ : state) {
        std::memcpy(copy.data(), pic.out.data(), copy.size());
        benchmark::ClobberMemory();
        pictures++;
    }
    setRate(state, pictures);
}

}  // namespace

BENCHMARK(BM_Yuv420MemcpyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Yuv420ToBgrx, false)->Name("BM_Yuv420ToBgrxPlain")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Yuv420ToBgrx, true)->Name("BM_Yuv420ToBgrxTable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenH264Alone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AVC420Decode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AVC444VideoDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
