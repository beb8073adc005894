// The canvas's hot paths against the memory primitives they reduce to: a same-format rectangle
// copy against memcpy of the same rows, a fill against memset, the format conversions, and
// bilinear scaling (4K to 1080p, 1080p to a 290 x 290 thumbnail). items_per_second is pixels.
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int64_t kFrameWidth = 1920, kFrameHeight = 1080;
const int64_t kRectWidth = 1024, kRectHeight = 768;

KSmartPtr<KBitmap> frame(int32_t format, int64_t width = kFrameWidth, int64_t height = kFrameHeight) {
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(format);
    bitmap->resize(width, height);
    std::memset(bitmap->pixels(), 0x5a, size_t(bitmap->bufferLength()));
    return bitmap;
}

std::vector<uint8_t> sourceRows(int64_t bytesPerRow, int64_t rows) {
    std::vector<uint8_t> v(size_t(bytesPerRow * rows));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t(i * 131 + 7);
    return v;
}

void countPixels(benchmark::State& state, int64_t pixels, int64_t bytesPerPixel) {
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels * bytesPerPixel);
}

// ---- Same-format copy of a rectangle from a protocol buffer.

void BM_Baseline_MemcpyRows(benchmark::State& state) {
    KSmartPtr<KBitmap> bitmap = frame(KBitmapFormatRGBA32);
    std::vector<uint8_t> src = sourceRows(kRectWidth * 4, kRectHeight);
    // Row addresses are worked out once, as a plain copy loop would: the baseline is the
    // memory traffic alone.
    uint8_t* const top = bitmap->rowPointer(100) + 100 * 4;
    const int64_t stride = bitmap->rowPointer(101) - bitmap->rowPointer(100);
    for (auto _ : state) {
        for (int64_t i = 0; i < kRectHeight; ++i)
            std::memcpy(top + i * stride, src.data() + i * kRectWidth * 4, size_t(kRectWidth * 4));
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, 4);
}
BENCHMARK(BM_Baseline_MemcpyRows);

void BM_PutPixelsRGBA_SameFormat(benchmark::State& state) {
    KSmartPtr<KBitmap> bitmap = frame(KBitmapFormatRGBA32);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    std::vector<uint8_t> src = sourceRows(kRectWidth * 4, kRectHeight);
    for (auto _ : state) {
        canvas->putPixelsRGBA(src.data(), kRectWidth, kRectHeight, kRectWidth * 4, false, 100, 100);
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, 4);
}
BENCHMARK(BM_PutPixelsRGBA_SameFormat);

// ---- Copy inside the bitmap (CopyRect), against memmove of the same rows.

void BM_Baseline_MemmoveRowsInBitmap(benchmark::State& state) {
    KSmartPtr<KBitmap> bitmap = frame(KBitmapFormatBGRA32);
    for (auto _ : state) {
        for (int64_t i = kRectHeight - 1; i >= 0; --i)
            std::memmove(bitmap->rowPointer(120 + i) + 130 * 4, bitmap->rowPointer(100 + i) + 100 * 4,
                         size_t(kRectWidth * 4));
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, 4);
}
BENCHMARK(BM_Baseline_MemmoveRowsInBitmap);

void BM_CopyRect(benchmark::State& state) {
    KSmartPtr<KBitmap> bitmap = frame(KBitmapFormatBGRA32);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    for (auto _ : state) {
        canvas->copyRect(130, 120, KIntRect{100, 100, kRectWidth, kRectHeight});
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, 4);
}
BENCHMARK(BM_CopyRect);

// ---- Fills.

void BM_Baseline_MemsetRows(benchmark::State& state) {
    KSmartPtr<KBitmap> bitmap = frame(KBitmapFormatRGBA32);
    for (auto _ : state) {
        for (int64_t i = 0; i < kRectHeight; ++i)
            std::memset(bitmap->rowPointer(100 + i) + 100 * 4, 0x33, size_t(kRectWidth * 4));
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, 4);
}
BENCHMARK(BM_Baseline_MemsetRows);

void BM_FillRect(benchmark::State& state) {
    int32_t format = int32_t(state.range(0));
    KSmartPtr<KBitmap> bitmap = frame(format);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    for (auto _ : state) {
        canvas->fillRect(0xff3366cc, KIntRect{100, 100, kRectWidth, kRectHeight});
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, bitmap->bytesPerPixel());
    state.SetLabel(KBitmap::formatName(format));
}
BENCHMARK(BM_FillRect)->Arg(KBitmapFormatRGBA32)->Arg(KBitmapFormatBGRA32)->Arg(KBitmapFormatRGB565);

// ---- Conversions: source encoding into a bitmap of another layout.

enum Source { RGBA, BGRA, RGB565, RGB555, Bpp24, Bpp8, Bpp4 };
const char* kSourceNames[] = {"RGBA", "BGRA", "RGB565", "RGB555", "24bpp", "8bpp", "4bpp"};

void BM_Convert(benchmark::State& state) {
    Source source = Source(state.range(0));
    int32_t format = int32_t(state.range(1));
    KSmartPtr<KBitmap> bitmap = frame(format);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    int64_t rowBytes = source == RGB565 || source == RGB555 ? kRectWidth * 2
                       : source == Bpp24                    ? kRectWidth * 3
                       : source == Bpp8                     ? kRectWidth
                       : source == Bpp4                     ? kRectWidth / 2
                                                            : kRectWidth * 4;
    std::vector<uint8_t> src = sourceRows(rowBytes, kRectHeight);
    const uint8_t* s = src.data();
    for (auto _ : state) {
        switch (source) {
        case RGBA:
            canvas->putPixelsRGBA(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        case BGRA:
            canvas->putPixelsBGRA(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        case RGB565:
            canvas->putPixelsRGB565(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        case RGB555:
            canvas->putPixelsRGB555(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        case Bpp24:
            canvas->putPixels24bpp(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        case Bpp8:
            canvas->putPixels8bpp(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        case Bpp4:
            canvas->putPixels4bpp(s, kRectWidth, kRectHeight, rowBytes, false, 100, 100);
            break;
        }
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, bitmap->bytesPerPixel());
    state.SetLabel(std::string(kSourceNames[source]) + " -> " + KBitmap::formatName(format));
}
BENCHMARK(BM_Convert)
    ->Args({RGBA, KBitmapFormatBGRA32})
    ->Args({RGBA, KBitmapFormatRGB565})
    ->Args({RGBA, KBitmapFormatRGB555})
    ->Args({BGRA, KBitmapFormatRGBA32})
    ->Args({BGRA, KBitmapFormatRGB565})
    ->Args({RGB565, KBitmapFormatRGBA32})
    ->Args({RGB565, KBitmapFormatBGRA32})
    ->Args({RGB555, KBitmapFormatBGRA32})
    ->Args({RGB565, KBitmapFormatRGB565})
    ->Args({Bpp24, KBitmapFormatBGRA32})
    ->Args({Bpp8, KBitmapFormatBGRA32})
    ->Args({Bpp8, KBitmapFormatRGB565})
    ->Args({Bpp4, KBitmapFormatRGBA32});

void BM_ReadPixels(benchmark::State& state) {
    int32_t format = int32_t(state.range(0));
    KSmartPtr<KBitmap> bitmap = frame(format);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    std::vector<uint8_t> out(size_t(kRectWidth * 4 * kRectHeight));
    for (auto _ : state) {
        canvas->readPixelsBGRA(KIntRect{100, 100, kRectWidth, kRectHeight}, out.data(), kRectWidth * 4);
        benchmark::ClobberMemory();
    }
    countPixels(state, kRectWidth * kRectHeight, 4);
    state.SetLabel(std::string(KBitmap::formatName(format)) + " -> BGRA");
}
BENCHMARK(BM_ReadPixels)->Arg(KBitmapFormatRGB565)->Arg(KBitmapFormatRGB555)->Arg(KBitmapFormatRGBA32);

// ---- Scaling. The baseline is nearest-neighbour sampling of the same pixels: what a scaled
// draw costs when it does no filtering at all.

void nearest(KBitmap* from, KBitmap* to) {
    KIntSize s = from->size(), d = to->size();
    for (int64_t j = 0; j < d.height; ++j) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(from->rowPointer(j * s.height / d.height));
        uint32_t* out = reinterpret_cast<uint32_t*>(to->rowPointer(j));
        for (int64_t k = 0; k < d.width; ++k)
            out[k] = in[k * s.width / d.width];
    }
}

void BM_Baseline_NearestNeighbour(benchmark::State& state) {
    int64_t sw = state.range(0), sh = state.range(1), dw = state.range(2), dh = state.range(3);
    KSmartPtr<KBitmap> source = frame(KBitmapFormatRGBA32, sw, sh);
    KSmartPtr<KBitmap> target = frame(KBitmapFormatRGBA32, dw, dh);
    for (auto _ : state) {
        nearest(source, target);
        benchmark::ClobberMemory();
    }
    countPixels(state, dw * dh, 4);
}
BENCHMARK(BM_Baseline_NearestNeighbour)->Args({3840, 2160, 1920, 1080})->Args({1920, 1080, 290, 290});

void BM_ScaleBilinear(benchmark::State& state) {
    int64_t sw = state.range(0), sh = state.range(1), dw = state.range(2), dh = state.range(3);
    int32_t format = int32_t(state.range(4));
    KSmartPtr<KBitmap> source = frame(format, sw, sh);
    KSmartPtr<KBitmap> target = frame(format, dw, dh);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(target);
    for (auto _ : state) {
        canvas->drawBitmapInRect(source, KIntRect{0, 0, sw, sh}, KIntRect{0, 0, dw, dh});
        benchmark::ClobberMemory();
    }
    countPixels(state, dw * dh, target->bytesPerPixel());
    state.SetLabel(KBitmap::formatName(format));
}
BENCHMARK(BM_ScaleBilinear)
    ->Args({3840, 2160, 1920, 1080, KBitmapFormatRGBA32})
    ->Args({1920, 1080, 290, 290, KBitmapFormatRGBA32})
    ->Args({3840, 2160, 1920, 1080, KBitmapFormatRGB565})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
