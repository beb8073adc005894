// Decoding one 1920 x 1080 frame at 32 bits per pixel from memory with the Raw, Hextile, ZRLE and
// Tight decoders, beside a plain memcpy of the frame's pixel bytes (the floor that any decoder
// writing the whole screen pays). Rates are in pixels per second (MPix/s in the counters).
// The frame is a desktop-like mix: flat areas, blocks of colour, small text-like specks and a
// gradient; each encoding comes from a small encoder here, as plainly as the wire layout reads.
#include "KBitmapCanvas.h"
#include "KDataInputStream.h"
#include "MVLPFrameBufferLayer.h"
#include "RFBDecoderHextile.h"
#include "RFBDecoderRaw.h"
#include "RFBDecoderTight.h"
#include "RFBDecoderZRLE.h"
#include "RFBFramebuffer.h"
#include "RFBNetworkSource.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

K_CLASS_STATICS(BenchLayer);

class BenchLayer : public KInheritsImplements1<KObject, MVLPFrameBufferLayer, BenchLayer_statics::typeNameVal> {
public:
    explicit BenchLayer(RFBFramebuffer* fb) : m_fb(fb) {}
    KSmartPtr<KBitmapCanvas> frameBuffer() override { return KSmartPtr<KBitmapCanvas>(m_fb.get()); }

private:
    KSmartPtr<RFBFramebuffer> m_fb;
};

namespace {

typedef std::vector<uint8_t> Bytes;

const int64_t kWidth = 1920;
const int64_t kHeight = 1080;

RFBPixelFormat format32() {
    RFBPixelFormat f;
    f.bitsPerPixel = 32;
    f.depth = 24;
    f.trueColour = 1;
    f.redMax = f.greenMax = f.blueMax = 255;
    f.redShift = 0;
    f.greenShift = 8;
    f.blueShift = 16;
    return f;
}

uint32_t pixelAt(int64_t x, int64_t y) {
    if (y < 40)
        return 0x303030;
    if (x < 300)
        return 0xE0E0E0;
    if (y > 900)
        return uint32_t(x * 255 / kWidth) | uint32_t(y & 255) << 8 | 0x400000;
    const uint32_t h = uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u);
    if ((x / 7 + y / 11) % 5 == 0 && h % 3 == 0)
        return 0x101010;
    return (x / 160 + y / 90) % 2 ? 0xFFFFFF : 0x2050A0;
}

std::vector<uint32_t> frame() {
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight));
    for (int64_t y = 0; y < kHeight; ++y)
        for (int64_t x = 0; x < kWidth; ++x)
            pixels[size_t(y * kWidth + x)] = pixelAt(x, y);
    return pixels;
}

void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

Bytes deflateAll(const Bytes& in) {
    z_stream s;
    std::memset(&s, 0, sizeof s);
    deflateInit(&s, 6);
    Bytes out(in.size() + in.size() / 100 + 1024);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = uInt(in.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_SYNC_FLUSH);
    out.resize(out.size() - s.avail_out);
    deflateEnd(&s);
    return out;
}

void bigEndian32(Bytes& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

Bytes encodeRaw(const std::vector<uint32_t>& p) {
    Bytes out;
    for (uint32_t v : p)
        put32(out, v);
    return out;
}

// Solid tiles as a background, others raw.
Bytes encodeHextile(const std::vector<uint32_t>& p) {
    Bytes out;
    for (int64_t ty = 0; ty < kHeight; ty += 16)
        for (int64_t tx = 0; tx < kWidth; tx += 16) {
            const int64_t tw = std::min<int64_t>(16, kWidth - tx), th = std::min<int64_t>(16, kHeight - ty);
            const uint32_t first = p[size_t(ty * kWidth + tx)];
            bool solid = true;
            for (int64_t y = ty; y < ty + th && solid; ++y)
                for (int64_t x = tx; x < tx + tw; ++x)
                    solid = solid && p[size_t(y * kWidth + x)] == first;
            if (solid) {
                out.push_back(2);
                put32(out, first);
            } else {
                out.push_back(1);
                for (int64_t y = ty; y < ty + th; ++y)
                    for (int64_t x = tx; x < tx + tw; ++x)
                        put32(out, p[size_t(y * kWidth + x)]);
            }
        }
    return out;
}

// Solid tiles, and plain run-length tiles for the rest.
Bytes encodeZRLE(const std::vector<uint32_t>& p) {
    Bytes tiles;
    for (int64_t ty = 0; ty < kHeight; ty += 64)
        for (int64_t tx = 0; tx < kWidth; tx += 64) {
            const int64_t tw = std::min<int64_t>(64, kWidth - tx), th = std::min<int64_t>(64, kHeight - ty);
            std::vector<uint32_t> t;
            for (int64_t y = ty; y < ty + th; ++y)
                for (int64_t x = tx; x < tx + tw; ++x)
                    t.push_back(p[size_t(y * kWidth + x)]);
            tiles.push_back(128);
            for (size_t i = 0; i < t.size();) {
                size_t e = i + 1;
                while (e < t.size() && t[e] == t[i])
                    ++e;
                tiles.insert(tiles.end(), {uint8_t(t[i]), uint8_t(t[i] >> 8), uint8_t(t[i] >> 16)});
                uint64_t rest = e - i - 1;
                for (; rest >= 255; rest -= 255)
                    tiles.push_back(255);
                tiles.push_back(uint8_t(rest));
                i = e;
            }
        }
    Bytes z = deflateAll(tiles);
    Bytes out;
    bigEndian32(out, uint32_t(z.size()));
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// Basic compression with the copy filter, one rectangle per band of 64 rows (as servers split
// a frame), each with its compact length.
Bytes encodeTightBand(const std::vector<uint32_t>& p, int64_t y0, int64_t rows, z_stream& s) {
    Bytes data;
    for (int64_t y = y0; y < y0 + rows; ++y)
        for (int64_t x = 0; x < kWidth; ++x) {
            const uint32_t v = p[size_t(y * kWidth + x)];
            data.insert(data.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
        }
    Bytes z(data.size() + 1024);
    s.next_in = data.data();
    s.avail_in = uInt(data.size());
    s.next_out = z.data();
    s.avail_out = uInt(z.size());
    deflate(&s, Z_SYNC_FLUSH);
    z.resize(z.size() - s.avail_out);
    Bytes out = {0x00};
    const uint64_t n = z.size();
    out.push_back(uint8_t((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
    if (n > 0x7F) {
        out.push_back(uint8_t(((n >> 7) & 0x7F) | (n > 0x3FFF ? 0x80 : 0)));
        if (n > 0x3FFF)
            out.push_back(uint8_t(n >> 14));
    }
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

const int64_t kTightBand = 64;

Bytes encodeTight(const std::vector<uint32_t>& p) {
    z_stream s;
    std::memset(&s, 0, sizeof s);
    deflateInit(&s, 6);
    Bytes out;
    for (int64_t y = 0; y < kHeight; y += kTightBand) {
        Bytes band = encodeTightBand(p, y, std::min(kTightBand, kHeight - y), s);
        out.insert(out.end(), band.begin(), band.end());
    }
    deflateEnd(&s);
    return out;
}

struct Fixture {
    KSmartPtr<RFBFramebuffer> framebuffer = kNew<RFBFramebuffer>(0);
    KSmartPtr<BenchLayer> layer;
    Fixture() {
        framebuffer->setInternalFormat(KBitmapFormatRGBA32);
        framebuffer->setPhysicalSize(kWidth, kHeight);
        layer = kNew<BenchLayer>(framebuffer.get());
    }
};

template <class Decoder>
void runDecoder(benchmark::State& state, const Bytes& wire, bool tightBands) {
    Fixture fixture;
    const RFBPixelFormat format = format32();
    for (auto _ : state) {
        KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(wire.data(), wire.size());
        KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(stream.get());
        // A fresh decoder each time: the zlib encodings start a new stream with every frame.
        KSmartPtr<Decoder> decoder = kNew<Decoder>();
        decoder->setSourceAndLayer(source, fixture.layer);
        if (tightBands) {
            for (int64_t y = 0; y < kHeight; y += kTightBand)
                if (decoder->decode(format, 0, y, kWidth, std::min(kTightBand, kHeight - y)) != 0)
                    state.SkipWithError("decode failed");
        } else if (decoder->decode(format, 0, 0, kWidth, kHeight) != 0) {
            state.SkipWithError("decode failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["MPix/s"] =
        benchmark::Counter(double(kWidth * kHeight) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["wireBytes"] = double(wire.size());
}

void BM_Memcpy(benchmark::State& state) {
    const Bytes raw = encodeRaw(frame());
    Bytes target(raw.size());
    for (auto _ : state) {
        std::memcpy(target.data(), raw.data(), raw.size());
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kWidth * kHeight) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Memcpy);

void BM_Raw(benchmark::State& state) { runDecoder<RFBDecoderRaw>(state, encodeRaw(frame()), false); }
BENCHMARK(BM_Raw);

void BM_Hextile(benchmark::State& state) { runDecoder<RFBDecoderHextile>(state, encodeHextile(frame()), false); }
BENCHMARK(BM_Hextile);

void BM_ZRLE(benchmark::State& state) { runDecoder<RFBDecoderZRLE>(state, encodeZRLE(frame()), false); }
BENCHMARK(BM_ZRLE);

void BM_Tight(benchmark::State& state) { runDecoder<RFBDecoderTight>(state, encodeTight(frame()), true); }
BENCHMARK(BM_Tight);

} // namespace

BENCHMARK_MAIN();
