// AVC420 decoding of a 1920 x 1080 stream of ffmpeg's moving test pattern (x264, baseline, 30
// pictures, made once at start-up) in megapixels per second: the graphics pipeline's path
// (decode, then the whole picture converted into a 32-bit surface) beside openh264 alone on the
// same access units (its pictures left in its planes). The ratio of the two is the pipeline's
// cost over the library.
#include "H264TestStreams.h"
#include "RDPH264.h"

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

}  // namespace

BENCHMARK(BM_OpenH264Alone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AVC420Decode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
