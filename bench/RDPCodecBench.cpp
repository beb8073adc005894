// The bitmap codecs' decoders in megapixels per second on a 1920 x 1080 screen, as bitmap updates
// carry it: 64 x 64 tiles, each a compressed bitmap. Two pictures: a desktop (flat areas, window
// frames, text-like strokes) and a photo (smooth gradients with noise). The run-length streams
// come from a small greedy encoder here (the program only decodes them); the planar streams from
// the program's own encoder; NSCodec takes the whole picture as one message (as surface bits carry
// it) from the tests' small encoder, with 2 x 2 chroma subsampling and colour loss 3. Baselines in
// the same run: memcpy of the decoded output, and zlib inflate of the same picture deflated in
// tiles of the same size.
#include "NSCodecTestEncoder.h"
#include "RDPColor.h"
#include "RDPInterleaved.h"
#include "RDPNSCodec.h"
#include "RDPPlanar.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTile = 64;

// XRGB32 pictures.
std::vector<uint32_t> makePicture(bool photo) {
    std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
    std::mt19937 rng(42);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            uint32_t v;
            if (photo) {
                const int n = static_cast<int>(rng() % 9) - 4;
                auto ch = [&](int base) { return static_cast<uint32_t>(std::min(255, std::max(0, base + n))); };
                v = (ch((x * 255) / kWidth) << 16) | (ch((y * 255) / kHeight) << 8) | ch(((x + y) * 127) / kWidth);
            } else {
                v = 0x204A87;                                     // wallpaper
                if (x > 200 && x < 1400 && y > 100 && y < 900) {  // a window
                    v = 0xF0F0F0;
                    if (y < 130)
                        v = 0x3465A4;  // title bar
                    else if ((y % 18) > 4 && (y % 18) < 14 && ((x * 7 + y) % 11) < 4 && x < 1300)
                        v = 0x101010;  // text strokes
                }
                if (y > 1040)
                    v = 0x2E3436;  // panel
            }
            px[static_cast<size_t>(y) * kWidth + x] = v;
        }
    }
    return px;
}

// One tile in stream order (bottom row first) at n bytes per pixel.
std::vector<uint8_t> tilePixels(const std::vector<uint32_t>& pic, int tx, int ty, int w, int h, int n) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * n);
    for (int r = 0; r < h; r++) {
        const int y = ty + h - 1 - r;
        for (int x = 0; x < w; x++) {
            const uint32_t v = pic[static_cast<size_t>(y) * kWidth + tx + x];
            uint8_t* d = &out[(static_cast<size_t>(r) * w + x) * n];
            if (n == 2) {
                const uint32_t p = (((v >> 19) & 0x1F) << 11) | (((v >> 10) & 0x3F) << 5) | ((v >> 3) & 0x1F);
                d[0] = static_cast<uint8_t>(p);
                d[1] = static_cast<uint8_t>(p >> 8);
            } else {
                d[0] = static_cast<uint8_t>(v);
                d[1] = static_cast<uint8_t>(v >> 8);
                d[2] = static_cast<uint8_t>(v >> 16);
            }
        }
    }
    return out;
}

// A greedy run-length encoder: background runs (copies of the row above), colour runs and colour
// images, never two background runs in a row and no order across a row's end.
std::vector<uint8_t> rleEncode(const std::vector<uint8_t>& px, int w, int h, int n) {
    std::vector<uint8_t> out;
    auto pixel = [&](int x, int y) {
        uint32_t v = 0;
        std::memcpy(&v, &px[(static_cast<size_t>(y) * w + x) * n], static_cast<size_t>(n));
        return v;
    };
    auto header = [&](uint8_t regular, uint8_t mega, int run) {
        if (run < 32) {
            out.push_back(static_cast<uint8_t>(regular | run));
        } else if (run < 288) {
            out.push_back(regular);
            out.push_back(static_cast<uint8_t>(run - 32));
        } else {
            out.push_back(mega);
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(static_cast<uint8_t>(run >> 8));
        }
    };
    bool lastBg = false;
    for (int y = 0; y < h; y++) {
        int x = 0;
        while (x < w) {
            int bg = 0;
            if (y > 0 && !lastBg)
                while (x + bg < w && pixel(x + bg, y) == pixel(x + bg, y - 1))
                    bg++;
            if (bg >= 1) {
                header(0x00, 0xF0, bg);
                x += bg;
                lastBg = true;
                continue;
            }
            int run = 1;
            while (x + run < w && pixel(x + run, y) == pixel(x, y))
                run++;
            if (run >= 3) {
                header(0x60, 0xF3, run);
                const uint32_t v = pixel(x, y);
                out.insert(out.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + n);
                x += run;
                lastBg = false;
                continue;
            }
            // Colour image up to the next run of 3 or the next pixel equal to the one above.
            int len = 1;
            while (x + len < w) {
                const int p = x + len;
                if (y > 0 && pixel(p, y) == pixel(p, y - 1))
                    break;
                if (p + 2 < w && pixel(p, y) == pixel(p + 1, y) && pixel(p, y) == pixel(p + 2, y))
                    break;
                len++;
            }
            header(0x80, 0xF4, len);
            const uint8_t* s = &px[(static_cast<size_t>(y) * w + x) * n];
            out.insert(out.end(), s, s + static_cast<size_t>(len) * n);
            x += len;
            lastBg = false;
        }
    }
    return out;
}

struct Tile {
    int w, h;
    std::vector<uint8_t> stream;
};

enum class Codec { Rle16, Rle24, Planar, Zlib };

std::vector<Tile> encodeScreen(const std::vector<uint32_t>& pic, Codec codec) {
    std::vector<Tile> tiles;
    rdp_planar_context* planar = planar_context_new(PLANAR_FORMAT_HEADER_RLE | PLANAR_FORMAT_HEADER_NA, kTile, kTile);
    for (int ty = 0; ty < kHeight; ty += kTile) {
        for (int tx = 0; tx < kWidth; tx += kTile) {
            const int w = std::min(kTile, kWidth - tx), h = std::min(kTile, kHeight - ty);
            Tile t{w, h, {}};
            if (codec == Codec::Rle16 || codec == Codec::Rle24) {
                const int n = codec == Codec::Rle16 ? 2 : 3;
                t.stream = rleEncode(tilePixels(pic, tx, ty, w, h, n), w, h, n);
            } else {
                std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
                for (int y = 0; y < h; y++)
                    std::memcpy(&rows[static_cast<size_t>(y) * w], &pic[static_cast<size_t>(ty + y) * kWidth + tx],
                                static_cast<size_t>(w) * 4);
                if (codec == Codec::Planar) {
                    uint32_t size = 0;
                    uint8_t* enc = planar_compress(planar, reinterpret_cast<const uint8_t*>(rows.data()), FORMAT_XRGB32,
                                                   w, h, w * 4, nullptr, &size);
                    t.stream.assign(enc, enc + size);
                    planar_buffer_free(enc);
                } else {
                    uLongf size = compressBound(static_cast<uLong>(rows.size() * 4));
                    t.stream.resize(size);
                    compress2(t.stream.data(), &size, reinterpret_cast<const Bytef*>(rows.data()),
                              static_cast<uLong>(rows.size() * 4), 6);
                    t.stream.resize(size);
                }
            }
            tiles.push_back(std::move(t));
        }
    }
    planar_context_free(planar);
    return tiles;
}

const std::vector<uint32_t>& picture(bool photo) {
    static const std::vector<uint32_t> desktop = makePicture(false);
    static const std::vector<uint32_t> photoPic = makePicture(true);
    return photo ? photoPic : desktop;
}

const std::vector<Tile>& screen(Codec codec, bool photo) {
    static std::vector<Tile> cache[4][2];
    std::vector<Tile>& t = cache[static_cast<int>(codec)][photo ? 1 : 0];
    if (t.empty())
        t = encodeScreen(picture(photo), codec);
    return t;
}

void setCounters(benchmark::State& state, const std::vector<Tile>& tiles) {
    size_t bytes = 0;
    for (const Tile& t : tiles)
        bytes += t.stream.size();
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["stream_KB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_InterleavedDecode(benchmark::State& state, Codec codec, bool photo) {
    const std::vector<Tile>& tiles = screen(codec, photo);
    const int bpp = codec == Codec::Rle16 ? 16 : 24;
    std::vector<uint8_t> out(static_cast<size_t>(kTile) * kTile * 4);
    for (auto _ : state) {
        for (const Tile& t : tiles) {
            if (!bitmap_decompress(t.stream.data(), out.data(), t.w, t.h, static_cast<uint32_t>(t.stream.size()), bpp,
                                   bpp, false)) {
                state.SkipWithError("decode failed");
                return;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, tiles);
}

void BM_PlanarDecode(benchmark::State& state, bool photo) {
    const std::vector<Tile>& tiles = screen(Codec::Planar, photo);
    rdp_planar_context* c = planar_context_new(0, kTile, kTile);
    std::vector<uint8_t> out(static_cast<size_t>(kTile) * kTile * 4);
    for (auto _ : state) {
        for (const Tile& t : tiles) {
            uint8_t* p = out.data();
            if (planar_decompress(c, t.stream.data(), static_cast<uint32_t>(t.stream.size()), &p, FORMAT_XRGB32,
                                  t.w * 4, 0, 0, t.w, t.h, true) != 1) {
                state.SkipWithError("decode failed");
                break;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    planar_context_free(c);
    setCounters(state, tiles);
}

void BM_PlanarBitmapDecode(benchmark::State& state, bool photo) {
    const std::vector<Tile>& tiles = screen(Codec::Planar, photo);
    std::vector<uint8_t> out(static_cast<size_t>(kTile) * kTile * 4);
    for (auto _ : state) {
        for (const Tile& t : tiles) {
            if (!bitmap_decompress(t.stream.data(), out.data(), t.w, t.h, static_cast<uint32_t>(t.stream.size()), 32,
                                   32, false)) {
                state.SkipWithError("decode failed");
                return;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, tiles);
}

// The picture as one NSCodec message; the encoder takes BGRA bytes.
const std::vector<uint8_t>& nscMessage(bool photo) {
    static std::vector<uint8_t> messages[2];
    std::vector<uint8_t>& m = messages[photo ? 1 : 0];
    if (m.empty()) {
        const std::vector<uint32_t>& pic = picture(photo);
        std::vector<uint8_t> bgra(pic.size() * 4);
        for (size_t i = 0; i < pic.size(); i++) {
            bgra[i * 4] = static_cast<uint8_t>(pic[i]);
            bgra[i * 4 + 1] = static_cast<uint8_t>(pic[i] >> 8);
            bgra[i * 4 + 2] = static_cast<uint8_t>(pic[i] >> 16);
            bgra[i * 4 + 3] = 0xFF;
        }
        m = nsctest::encode(bgra.data(), kWidth, kHeight, nsctest::Options{});
    }
    return m;
}

void BM_NSCodecDecode(benchmark::State& state, bool photo) {
    const std::vector<uint8_t>& msg = nscMessage(photo);
    NSC_CONTEXT* context = nsc_context_new();
    for (auto _ : state) {
        if (nsc_decode_message(context, 32, kWidth, kHeight, msg.data(), static_cast<uint32_t>(msg.size())) != 1) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(context->BitmapData);
        benchmark::ClobberMemory();
    }
    nsc_context_free(context);
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["stream_KB"] = static_cast<double>(msg.size()) / 1024.0;
}

// Baselines: the decoded output copied tile by tile, and zlib inflate of the same tiles.
void BM_MemcpyOutput(benchmark::State& state, int bytesPerPixel) {
    const std::vector<uint32_t>& pic = picture(false);
    std::vector<uint8_t> src(reinterpret_cast<const uint8_t*>(pic.data()),
                             reinterpret_cast<const uint8_t*>(pic.data()) + pic.size() * 4);
    std::vector<uint8_t> out(static_cast<size_t>(kTile) * kTile * 4);
    const size_t tileBytes = static_cast<size_t>(kTile) * kTile * bytesPerPixel;
    const size_t tiles = (static_cast<size_t>(kWidth) * kHeight * bytesPerPixel) / tileBytes;
    for (auto _ : state) {
        for (size_t i = 0; i < tiles; i++) {
            std::memcpy(out.data(), src.data() + (i * tileBytes) % (src.size() - tileBytes), tileBytes);
            benchmark::ClobberMemory();
        }
    }
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ZlibInflate(benchmark::State& state, bool photo) {
    const std::vector<Tile>& tiles = screen(Codec::Zlib, photo);
    std::vector<uint8_t> out(static_cast<size_t>(kTile) * kTile * 4);
    for (auto _ : state) {
        for (const Tile& t : tiles) {
            uLongf size = static_cast<uLongf>(out.size());
            if (uncompress(out.data(), &size, t.stream.data(), static_cast<uLong>(t.stream.size())) != Z_OK) {
                state.SkipWithError("inflate failed");
                return;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, tiles);
}

BENCHMARK_CAPTURE(BM_InterleavedDecode, rle16_desktop, Codec::Rle16, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InterleavedDecode, rle16_photo, Codec::Rle16, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InterleavedDecode, rle24_desktop, Codec::Rle24, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InterleavedDecode, rle24_photo, Codec::Rle24, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanarDecode, desktop, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanarDecode, photo, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanarBitmapDecode, desktop, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanarBitmapDecode, photo, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NSCodecDecode, desktop, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NSCodecDecode, photo, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyOutput, bytes32, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyOutput, bytes16, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, desktop, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, photo, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
