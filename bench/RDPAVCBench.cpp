// AVC420 decoding of a 1920 x 1080 stream of ffmpeg's moving test pattern (x264, baseline, 30
// pictures, made once at start-up) in megapixels per second: the graphics pipeline's path
// (decode, then the whole picture converted into a 32-bit surface) beside openh264 alone on the
// same access units (its pictures left in its planes). The ratio of the two is the pipeline's
// cost over the library. The conversion of one 1080p YUV 4:2:0 picture is measured alone as
// well, in its plain C form and as the pixel table has it, beside a memcpy of the picture's
// 32-bit output. AVC444's video path (the pipeline's video decoding over the registered software
// decoder, its pictures left as media samples) runs the same units beside them.
//
// The decoder alone beside ffmpeg's (`BM_OpenH264BesideFFmpeg`): a 1024 x 768 stream of the
// kind a session's server sends (CABAC, P pictures only, made once by ffmpeg with libx264)
// decoded by openh264 as the program decodes it (each access unit at once, its pictures left in
// its planes) and by ffmpeg's own decoder (the ffmpeg program, one thread, the pictures handed
// to its null output), in turn within each iteration; CPU milliseconds per picture of each
// (openh264's on this thread, ffmpeg's its process's less that of the same program decoding one
// picture, its start) and their ratio.
#include "H264TestStreams.h"
#include "RDPGFXVideoManager.h"
#include "RDPH264.h"
#include "RDPPrimitives.h"

#include "KeFoundationRegistry.h"
#include "media/KMediaSample.h"

#include <benchmark/benchmark.h>
#include <wels/codec_api.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <ctime>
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

// The session-like stream: 1024 x 768, CABAC, written to `path`, its access units in `list`.
constexpr int kSessionWidth = 1024;
constexpr int kSessionHeight = 768;
constexpr int kSessionPictures = 100;

struct SessionStream {
    h264test::StreamDirectory dir;
    std::string path;
    std::vector<std::string> units;
    SessionStream() {
        path = dir.file("session.h264");
        if (h264test::makeStream(path, kSessionWidth, kSessionHeight, kSessionPictures, "main", ":cabac=1:keyint=250"))
            units = h264test::splitAccessUnits(h264test::readFile(path));
    }
};

const SessionStream& sessionStream() {
    static SessionStream stream;
    return stream;
}

double threadCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The CPU seconds of the ffmpeg program decoding `path` (`frames` pictures, 0 for all) with one
// thread into its null output; a negative value when it failed.
double ffmpegDecodeSeconds(const std::string& path, int frames) {
    std::vector<std::string> words = {"ffmpeg", "-hide_banner", "-v", "error", "-nostdin", "-threads", "1", "-i", path};
    if (frames > 0)
        words.insert(words.end(), {"-frames:v", std::to_string(frames)});
    words.insert(words.end(), {"-f", "null", "-"});
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 + double(usage.ru_stime.tv_sec) +
           double(usage.ru_stime.tv_usec) / 1e6;
}

void BM_OpenH264BesideFFmpeg(benchmark::State& state) {
    const SessionStream& stream = sessionStream();
    if (stream.units.empty()) {
        state.SkipWithError("ffmpeg with libx264 is missing");
        return;
    }
    double openh264Seconds = 0, ffmpegSeconds = 0;
    int64_t openh264Pictures = 0, ffmpegPictures = 0;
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
        const double before = threadCPUSeconds();
        for (const std::string& unit : stream.units) {
            unsigned char* planes[3] = {nullptr, nullptr, nullptr};
            SBufferInfo info;
            std::memset(&info, 0, sizeof(info));
            if (decoder->DecodeFrameNoDelay(reinterpret_cast<const unsigned char*>(unit.data()), int(unit.size()),
                                            planes, &info) == dsErrorFree &&
                info.iBufferStatus == 1)
                openh264Pictures++;
        }
        openh264Seconds += threadCPUSeconds() - before;
        decoder->Uninitialize();
        WelsDestroyDecoder(decoder);
        const double all = ffmpegDecodeSeconds(stream.path, 0);
        const double start = ffmpegDecodeSeconds(stream.path, 1);
        if (all < 0 || start < 0) {
            state.SkipWithError("ffmpeg did not decode the stream");
            return;
        }
        ffmpegSeconds += std::max(all - start, 0.0);
        ffmpegPictures += kSessionPictures - 1;
    }
    const double openh264Ms = openh264Pictures > 0 ? openh264Seconds * 1000 / double(openh264Pictures) : 0;
    const double ffmpegMs = ffmpegPictures > 0 ? ffmpegSeconds * 1000 / double(ffmpegPictures) : 0;
    state.counters["openh264_cpu_ms_per_picture"] = openh264Ms;
    state.counters["ffmpeg_cpu_ms_per_picture"] = ffmpegMs;
    state.counters["ratio"] = ffmpegMs > 0 ? openh264Ms / ffmpegMs : 0;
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
    const pixel_ops* ops = pixel_ops_get();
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
BENCHMARK(BM_OpenH264BesideFFmpeg)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
