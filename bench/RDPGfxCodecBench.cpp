// The graphics pipeline's codecs at 1920 x 1080, beside memcpy of the same picture: RemoteFX
// encoding and progressive decoding (every tile simple, the decoder's calling thread: it has no
// pool of its own; and upgrade passes, whose SRL and raw streams the simple tiles do not use) in megapixels per second
// (the desktop and photo pictures, RLGR3, on the calling thread and on the context's pool), and the lossless codecs:
// ClearCodec in megapixels per second (the desktop picture as residual runs in one message, and
// as bands of new bars, one message per 52 rows), and the bulk decompressor in megabytes of
// output per second (the desktop and photo pictures' bytes, compressed by a small greedy
// matcher into full 65,535-byte segments of one multipart message).
#include "ClearTestEncoder.h"
#include "CodecBenchPictures.h"
#include "ProgressiveTestEncoder.h"
#include "RDPClearCodec.h"
#include "RDPColor.h"
#include "RDPProgressive.h"
#include "RDPRegistryKeys.h"
#include "RDPRemoteFXEncoder.h"
#include "RDPZGFX.h"
#include "ZGFXTestWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

cleartest::Picture desktop() {
    const std::vector<uint8_t> bgrx = codecbench::picture(false, kWidth, kHeight);
    cleartest::Picture p{kWidth, kHeight, {}};
    p.px.resize(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < p.px.size(); ++i)
        p.px[i] = uint32_t(bgrx[4 * i]) | uint32_t(bgrx[4 * i + 1]) << 8 | uint32_t(bgrx[4 * i + 2]) << 16;
    return p;
}

struct ClearMessage {
    uint32_t y, height;
    std::vector<uint8_t> bytes;
};

const std::vector<ClearMessage>& clearMessages(bool bands) {
    static const auto make = [](bool b) {
        const cleartest::Picture p = desktop();
        std::vector<ClearMessage> out;
        if (!b) {
            out.push_back({0, kHeight, cleartest::message(0, 0, cleartest::residual(p), {}, {})});
            return out;
        }
        for (uint32_t y = 0; y < uint32_t(kHeight); y += 52) {
            const uint32_t h = std::min<uint32_t>(52, kHeight - y);
            cleartest::Picture strip{
                kWidth, h,
                std::vector<uint32_t>(p.px.begin() + size_t(y) * kWidth, p.px.begin() + size_t(y + h) * kWidth)};
            out.push_back(
                {y, h, cleartest::message(0, 0, {}, cleartest::band(strip, 0, kWidth - 1, 0, h - 1, 0x505050), {})});
        }
        return out;
    };
    static const std::vector<ClearMessage> residual = make(false);
    static const std::vector<ClearMessage> banded = make(true);
    return bands ? banded : residual;
}

void clear(benchmark::State& state, bool bands) {
    const std::vector<ClearMessage>& messages = clearMessages(bands);
    CLEAR_CONTEXT* context = clear_context_new(0);
    std::vector<uint8_t> surface(size_t(kWidth) * kHeight * 4);
    uint8_t* base = surface.data();
    for (auto _ : state) {
        for (const ClearMessage& m : messages) {
            clear_context_reset(context);
            if (clear_decompress(context, m.bytes.data(), uint32_t(m.bytes.size()), &base, FORMAT_XRGB32, kWidth * 4, 0,
                                 m.y, kWidth, m.height) != 1) {
                state.SkipWithError("decode failed");
                break;
            }
        }
        benchmark::DoNotOptimize(base);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    clear_context_free(context);
}

void BM_ClearCodecResidual(benchmark::State& state) { clear(state, false); }
void BM_ClearCodecBands(benchmark::State& state) { clear(state, true); }
void BM_MemcpyOutput(benchmark::State& state) { codecbench::memcpyBaseline(state, kWidth, kHeight); }

// A greedy matcher: the pixel before, the pixel above, else a literal.
std::vector<uint8_t> zgfxMessage(const std::vector<uint8_t>& data) {
    std::vector<std::vector<uint8_t>> segments;
    const size_t stride = size_t(kWidth) * 4;
    for (size_t start = 0; start < data.size(); start += ZGFX_SEGMENT_MAX_OUTPUT) {
        const size_t end = std::min(data.size(), start + ZGFX_SEGMENT_MAX_OUTPUT);
        zgfxtest::SegmentWriter w;
        size_t i = start;
        while (i < end) {
            size_t best = 0, distance = 0;
            for (size_t d : {size_t(4), stride}) {
                if (i < d)
                    continue;
                size_t n = 0;
                while (i + n < end && data[i + n] == data[i + n - d])
                    ++n;
                if (n > best) {
                    best = n;
                    distance = d;
                }
            }
            if (best >= 3) {
                w.match(uint32_t(distance), uint32_t(best));
                i += best;
            } else {
                w.literal(data[i++]);
            }
        }
        segments.push_back(w.segment());
    }
    return zgfxtest::multipart(segments, uint32_t(data.size()));
}

void zgfx(benchmark::State& state, bool photo) {
    const std::vector<uint8_t> data = codecbench::picture(photo, kWidth, kHeight);
    const std::vector<uint8_t> message = zgfxMessage(data);
    ZGFX_CONTEXT* context = zgfx_context_new(false);
    for (auto _ : state) {
        uint8_t* out = nullptr;
        uint32_t size = 0;
        if (zgfx_decompress(context, message.data(), uint32_t(message.size()), &out, &size) != 1 ||
            size != data.size()) {
            state.SkipWithError("decompression failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        zgfx_buffer_free(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(data.size()) / double(message.size());
    zgfx_context_free(context);
}

void BM_ZGFXDesktop(benchmark::State& state) { zgfx(state, false); }
void BM_ZGFXPhoto(benchmark::State& state) { zgfx(state, true); }

// The baseline of the decompressor: copying its output once into a new buffer.
void BM_MemcpyZGFXOutput(benchmark::State& state) {
    const std::vector<uint8_t> src(size_t(kWidth) * kHeight * 4, 0x5A);
    for (auto _ : state) {
        std::vector<uint8_t> dst(src.size());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void rfxEncode(benchmark::State& state, bool photo, bool threads) {
    const std::vector<uint8_t> picture = codecbench::picture(photo, kWidth, kHeight);
    registry_clear();
    if (!threads)
        registry_set_dword(HKEY_LOCAL_MACHINE, "Software\\Velmora\\RemoteFX", "UseThreads", 0);
    RFX_CONTEXT* context = rfx_context_new(1);
    registry_clear();
    rfx_context_reset(context, kWidth, kHeight);
    context->rlgrMode = RLGR3;
    const RFX_RECT all{0, 0, kWidth, kHeight};
    size_t bytes = 0;
    for (auto _ : state) {
        RFX_MESSAGE* m = rfx_encode_message(context, &all, 1, picture.data(), kWidth, kHeight, kWidth * 4);
        if (!m) {
            state.SkipWithError("encode failed");
            break;
        }
        bytes = m->tilesDataSize;
        rfx_release_message(context, m);
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tile_bytes"] = double(bytes);
    rfx_context_free(context);
}

std::vector<uint8_t> progressiveMessage(bool photo) {
    // The picture widened to whole tiles by repeating its last row.
    const std::vector<uint8_t> px = codecbench::picture(photo, kWidth, kHeight);
    const int rows = (kHeight + 63) / 64 * 64;
    std::vector<uint8_t> padded(size_t(kWidth) * rows * 4);
    for (int y = 0; y < rows; ++y)
        std::memcpy(&padded[size_t(y) * kWidth * 4], &px[size_t(std::min(y, kHeight - 1)) * kWidth * 4], kWidth * 4);
    const progtest::Quant quant = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};
    progtest::Region region;
    region.rects = {{0, 0, kWidth, kHeight}};
    region.quants = {quant};
    for (int ty = 0; ty < rows / 64; ++ty)
        for (int tx = 0; tx < kWidth / 64; ++tx) {
            const auto parts =
                progtest::encodeTile(&padded[(size_t(ty) * 64 * kWidth + size_t(tx) * 64) * 4], kWidth * 4, quant);
            const progtest::Bytes tile = progtest::firstTile(uint16_t(tx), uint16_t(ty), 0xFF, parts);
            region.tiles.insert(region.tiles.end(), tile.begin(), tile.end());
        }
    return progtest::regionBlock(region);
}

void progressive(benchmark::State& state, bool photo) {
    const std::vector<uint8_t> message = progressiveMessage(photo);
    PROGRESSIVE_CONTEXT* context = progressive_context_new(false);
    progressive_create_surface_context(context, 0, kWidth, kHeight);
    for (auto _ : state) {
        if (progressive_decompress(context, message.data(), uint32_t(message.size()), nullptr, FORMAT_XRGB32, 0, 0, 0,
                                   0, 0, 0) != 1) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["message_bytes"] = double(message.size());
    progressive_context_free(context);
}

// Upgrade passes over the whole screen: every tile's first pass codes only zeros at four bit
// planes above the quantisation, so the upgrade to two planes above codes every coefficient
// (20 % of them non-zero, of 2 bits) in the SRL stream and LL3 in the raw one. Each iteration
// sets the first pass up again untimed and times the upgrade.
void progressiveUpgrade(benchmark::State& state) {
    const int rows = (kHeight + 63) / 64;
    const int columns = kWidth / 64;
    const progtest::Quant quant = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};
    const progtest::Quant plus4 = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, plus2 = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    progtest::Region first;
    first.rects = {{0, 0, kWidth, kHeight}};
    first.quants = {quant};
    first.progQuants = {{plus4, plus4, plus4}, {plus2, plus2, plus2}};
    progtest::Region upgrade = first;
    const std::vector<int16_t> zeros(4096, 0);
    const progtest::Bytes zeroPart = progtest::rlgr1(zeros);
    std::mt19937 rng(5);
    size_t upgradeBytes = 0;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            const progtest::Bytes tile =
                progtest::firstTile(uint16_t(tx), uint16_t(ty), 0, {zeroPart, zeroPart, zeroPart});
            first.tiles.insert(first.tiles.end(), tile.begin(), tile.end());
            std::array<progtest::Bytes, 3> srl, raw;
            for (int c = 0; c < 3; ++c) {
                std::vector<int> values(4015);
                for (int& v : values)
                    v = (rng() % 5 == 0) ? int(rng() % 7) - 3 : 0;
                srl[size_t(c)] = progtest::srlEncode(values, 2);
                raw[size_t(c)].resize(81 * 2 / 8 + 1);
                for (uint8_t& b : raw[size_t(c)])
                    b = uint8_t(rng());
                raw[size_t(c)].back() &= 0xFC;  // 162 bits: the last byte's low bits are padding
            }
            const progtest::Bytes up = progtest::upgradeTile(uint16_t(tx), uint16_t(ty), 1, srl, raw);
            upgrade.tiles.insert(upgrade.tiles.end(), up.begin(), up.end());
            upgradeBytes += up.size();
        }
    const std::vector<uint8_t> firstMessage = progtest::regionBlock(first);
    const std::vector<uint8_t> upgradeMessage = progtest::regionBlock(upgrade);
    PROGRESSIVE_CONTEXT* context = progressive_context_new(false);
    progressive_create_surface_context(context, 0, kWidth, kHeight);
    auto decode = [&](const std::vector<uint8_t>& m) {
        return progressive_decompress(context, m.data(), uint32_t(m.size()), nullptr, FORMAT_XRGB32, 0, 0, 0, 0, 0, 0);
    };
    for (auto _ : state) {
        state.PauseTiming();
        const int firstResult = decode(firstMessage);
        state.ResumeTiming();
        if (firstResult != 1 || decode(upgradeMessage) != 1) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["upgrade_bytes"] = double(upgradeBytes);
    progressive_context_free(context);
}

void BM_ProgressiveDesktop(benchmark::State& state) { progressive(state, false); }
void BM_ProgressivePhoto(benchmark::State& state) { progressive(state, true); }

void BM_RemoteFXEncodeDesktop(benchmark::State& state) { rfxEncode(state, false, false); }
void BM_RemoteFXEncodePhoto(benchmark::State& state) { rfxEncode(state, true, false); }
void BM_RemoteFXEncodeDesktopThreadPool(benchmark::State& state) { rfxEncode(state, false, true); }
void BM_RemoteFXEncodePhotoThreadPool(benchmark::State& state) { rfxEncode(state, true, true); }

}  // namespace

BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearCodecResidual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearCodecBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyZGFXOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZGFXDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZGFXPhoto)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RemoteFXEncodeDesktop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFXEncodePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFXEncodeDesktopThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFXEncodePhotoThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_ProgressiveDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressivePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(progressiveUpgrade)->Name("BM_ProgressiveUpgrade")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
