// RemoteFX decoding of a 1920 x 1080 picture, in megapixels per second, on the calling thread
// and on the context's thread pool, beside memcpy of the same output (the decoded 32-bit
// image). Two pictures: a desktop (flat areas, window frames and text-like strokes, where most
// coefficients are zero) and a photo-like one (smooth gradients with noise), both with the
// usual quantisation and RLGR3. The messages come from the tests' small encoder.
#include "CodecBenchPictures.h"
#include "RDPRegistryKeys.h"
#include "RDPRemoteFX.h"
#include "RFXTestEncoder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<uint8_t> picture(bool photo) { return codecbench::picture(photo, kWidth, kHeight); }

const std::vector<uint8_t>& message(bool photo) {
    static const auto make = [](bool p) {
        rfxtest::Options options;
        options.rlgr3 = true;
        return rfxtest::encode(picture(p).data(), kWidth, kHeight, kWidth * 4, options);
    };
    static const std::vector<uint8_t> desktop = make(false);
    static const std::vector<uint8_t> photoMsg = make(true);
    return photo ? photoMsg : desktop;
}

void decode(benchmark::State& state, bool photo, bool threads) {
    const std::vector<uint8_t>& msg = message(photo);
    registry_clear();
    if (!threads) {
        registry_set_dword(HKEY_LOCAL_MACHINE, "Software\\Velmora\\RemoteFX", "UseThreads", 0);
    }
    RFX_CONTEXT* context = rfx_context_new(0);
    registry_clear();
    if (!context) {
        state.SkipWithError("no context");
        return;
    }
    for (auto _ : state) {
        RFX_MESSAGE* m = rfx_process_message(context, msg.data(), uint32_t(msg.size()));
        if (!m) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(m->tiles);
        benchmark::ClobberMemory();
        rfx_release_message(context, m);
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["message_bytes"] = double(msg.size());
    rfx_context_free(context);
}

void BM_RemoteFXDecodeDesktop(benchmark::State& state) { decode(state, false, false); }
void BM_RemoteFXDecodePhoto(benchmark::State& state) { decode(state, true, false); }
void BM_RemoteFXDecodeDesktopThreadPool(benchmark::State& state) { decode(state, false, true); }
void BM_RemoteFXDecodePhotoThreadPool(benchmark::State& state) { decode(state, true, true); }

// The baseline: copying the decoded image once.
void BM_MemcpyOutput(benchmark::State& state) { codecbench::memcpyBaseline(state, kWidth, kHeight); }

}  // namespace

BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteFXDecodeDesktop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFXDecodePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFXDecodeDesktopThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFXDecodePhotoThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
