// The pictures the codec benchmarks encode and decode, four bytes a pixel (the fourth opaque): a
// desktop (flat areas, a window with a title bar and text-like strokes) and a photo-like one
// (smooth gradients with a fixed-seed noise); and the baseline they are measured beside.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace codecbench {

inline std::vector<uint8_t> picture(bool photo, int width, int height) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    std::mt19937 rng(7);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint8_t* p = &px[(size_t(y) * width + x) * 4];
            if (photo) {
                const int n = int(rng() % 17) - 8;
                p[0] = uint8_t(std::min(255, std::max(0, (x * 255) / width + n)));
                p[1] = uint8_t(std::min(255, std::max(0, (y * 255) / height + n)));
                p[2] = uint8_t(std::min(255, std::max(0, ((x + y) * 127) / height + n)));
            } else {
                const bool window = x > 200 && x < 1400 && y > 100 && y < 900;
                const bool title = window && y < 130;
                const bool text = window && !title && (y % 20) < 12 && ((x / 4 + y / 3) % 5) == 0;
                const uint8_t v = title ? 0x30 : text ? 0x10 : window ? 0xF8 : 0x50;
                p[0] = v;
                p[1] = window ? v : 0x70;
                p[2] = window ? v : 0x20;
            }
            p[3] = 0xFF;
        }
    }
    return px;
}

// The baseline: copying a decoded 32-bit image of width x height once, in megapixels per second.
inline void memcpyBaseline(benchmark::State& state, int width, int height) {
    const size_t bytes = size_t(width) * height * 4;
    std::vector<uint8_t> src(bytes, 0x5A);
    std::vector<uint8_t> dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(width) * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace codecbench
