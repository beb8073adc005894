// NSCodec decoding of a 1920 x 1080 picture, in megapixels per second, beside memcpy of the same
// output (the decoded 32-bit image). Two pictures: a desktop (flat areas, window frames and
// text-like strokes, where the planes are run-length coded) and a photo-like one (smooth
// gradients with noise, planes mostly raw), each with 2 x 2 chroma subsampling and colour loss 3
// as servers send them. The messages come from the tests' small encoder.
#include "CodecBenchPictures.h"
#include "NSCodecTestEncoder.h"
#include "RDPNSCodec.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<uint8_t> picture(bool photo) { return codecbench::picture(photo, kWidth, kHeight); }

const std::vector<uint8_t>& message(bool photo) {
    static const std::vector<uint8_t> desktop = nsctest::encode(picture(false).data(), kWidth, kHeight, {});
    static const std::vector<uint8_t> photoMsg = nsctest::encode(picture(true).data(), kWidth, kHeight, {});
    return photo ? photoMsg : desktop;
}

void decode(benchmark::State& state, bool photo) {
    const std::vector<uint8_t>& msg = message(photo);
    NSC_CONTEXT* context = nsc_context_new();
    for (auto _ : state) {
        const int result = nsc_decode_message(context, 32, kWidth, kHeight, msg.data(), uint32_t(msg.size()));
        if (result != 1) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(context->BitmapData);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["message_bytes"] = double(msg.size());
    nsc_context_free(context);
}

void BM_NSCodecDecodeDesktop(benchmark::State& state) { decode(state, false); }
void BM_NSCodecDecodePhoto(benchmark::State& state) { decode(state, true); }

// The baseline: copying the decoded image once.
void BM_MemcpyOutput(benchmark::State& state) { codecbench::memcpyBaseline(state, kWidth, kHeight); }

}  // namespace

BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NSCodecDecodeDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NSCodecDecodePhoto)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
