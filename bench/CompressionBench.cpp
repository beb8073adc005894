// Inflating through KGUnZipStream against calling zlib's inflate directly on the same data, each
// into a 64 KiB buffer that is reused. The stream's cost over zlib is its 2048-byte source reads
// and the copies through its input buffer. Also the whole-buffer inflate of KZLibHelper against a
// direct inflate into one buffer of the final size.
#include "core/KData.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"
#include "streams/KGUnZipStream.h"
#include "streams/KGZipStream.h"
#include "streams/KZLibHelper.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint64_t kChunk = 65536;

// Text with repeats and some noise, as in the tests: about 3:1 with zlib.
std::string sampleBytes(size_t n) {
    static const char* words[] = {"remote ", "frame ", "buffer ", "pixel ", "cursor ", "session ", "\n"};
    std::string s;
    uint32_t x = 12345;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 5 == 0)
            s.push_back(char(x >> 24));
        else
            s += words[(x >> 16) % 7];
    }
    s.resize(n);
    return s;
}

struct Sample {
    std::string plain;
    std::string compressed[3];
};

const Sample& sample() {
    static const Sample s = [] {
        Sample made;
        made.plain = sampleBytes(8 << 20);
        for (int32_t format = 0; format < 3; ++format) {
            auto out = KMutableData::mutableData();
            auto deflater = kNew<KGZipStream>(format);
            deflater->setDestinationStream(KOutputStream::outputStreamToData(out.get()).get());
            deflater->setCompressionLevel(6);
            if (deflater->write(made.plain.data(), made.plain.size()) != KResultOK || deflater->finish() != KResultOK)
                std::abort();
            made.compressed[format] = out->byteString();
        }
        return made;
    }();
    return s;
}

void zlibDirect(benchmark::State& state) {
    const int32_t format = int32_t(state.range(0));
    const std::string& compressed = sample().compressed[format];
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state) {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        inflateInit2(&z, zlibWindowBitsForFormat(format));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        z.avail_in = uInt(compressed.size());
        uint64_t total = 0;
        int r;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(kChunk);
            r = inflate(&z, Z_NO_FLUSH);
            total += kChunk - z.avail_out;
        } while (r == Z_OK);
        inflateEnd(&z);
        if (r != Z_STREAM_END || total != sample().plain.size())
            state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample().plain.size()));
}

void throughStream(benchmark::State& state) {
    const int32_t format = int32_t(state.range(0));
    const std::string& compressed = sample().compressed[format];
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state) {
        auto source = KDataInputStream::inputStreamWithBytes(compressed.data(), compressed.size());
        auto stream = kNew<KGUnZipStream>(format);
        stream->setSourceStream(source.get());
        stream->resetWithLength(int64_t(compressed.size()));
        uint64_t total = 0;
        KResult r;
        for (;;) {
            uint64_t n = 0;
            r = stream->read(buffer.data(), kChunk, &n);
            if (r != KResultOK)
                break;
            total += n;
        }
        if (r != KResultEndOfStream || total != sample().plain.size())
            state.SkipWithError("stream failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample().plain.size()));
}

void zlibDirectWhole(benchmark::State& state) {
    const std::string& compressed = sample().compressed[1];
    std::vector<uint8_t> out(sample().plain.size());
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        if (uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(compressed.data()),
                       uLong(compressed.size())) != Z_OK)
            state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample().plain.size()));
}

void helperWhole(benchmark::State& state) {
    const std::string& compressed = sample().compressed[1];
    auto data = KData::dataWithBytes(compressed.data(), compressed.size());
    for (auto _ : state) {
        KZLibHelper helper;
        KSmartPtr<KMutableData> out = helper.decompressData(data.get(), KCompressionFormatZlib);
        if (!out || out->length() != sample().plain.size())
            state.SkipWithError("helper failed");
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample().plain.size()));
}

}  // namespace

// Argument: the format (0 raw deflate, 1 zlib, 2 gzip).
BENCHMARK(zlibDirect)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(throughStream)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(zlibDirectWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(helperWhole)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
