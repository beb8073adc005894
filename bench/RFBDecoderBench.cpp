// Full-screen FramebufferUpdates (1920 x 1080, 32 bits per pixel) replayed from memory through
// the VNC decoders the way a session feeds them: an input buffer over the recorded bytes, the
// rectangle headers read one by one, each rectangle decoded into the framebuffer and added to its
// dirty area. Four screens stand for what servers send: a static desktop, scrolling text, a photo
// and noise. Each recording is made once, by small encoders here that choose sub-encodings the
// way a server does.
//
// Beside every decoder runs the work that bounds it, on the very same bytes: memcpy of the pixel
// bytes for Raw, plain zlib inflating every compressed chunk of the frame (in stream order, into
// a scratch area) for Zlib, ZRLE and Tight, and libjpeg-turbo decoding the same JPEG rectangles
// for Tight JPEG. ZRLE also runs beside its floor: the same inflate, then the whole frame stored
// once. ZRLE is also replayed as a live server cuts a changed screen (rectangles of at most
// 65,536 pixels, one zlib flush each), at 32 bits a pixel and at 16 (RGB565), the default depth,
// in both byte orders of the pixel format.
// Counters: MPix/s of screen and MB/s of wire bytes.
#include "RFBRecordedScreens.h"

namespace {

// With `sixteen`, the session's default depth: RGB565 on the wire and in the frame buffer; with
// `bigEndian`, pixels in the order a big-endian client asks for.
template <class Decoder>
void runDecoderIn(benchmark::State& state, Encoding encoding, int which, bool sixteen, bool bigEndian) {
    const Recording& rec = recording(encoding, which);
    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(0);
    fb->setInternalFormat(sixteen ? KBitmapFormatRGB565 : KBitmapFormatRGBA32);
    fb->setPhysicalSize(kWidth, kHeight);
    KSmartPtr<BenchLayer> layer = kNew<BenchLayer>(fb.get());
    KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(rec.wire.data(), rec.wire.size());
    // One input buffer for the run, as for a session: its scratch areas reach their size once.
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(stream.get());
    RFBPixelFormat format = sixteen ? format16() : format32();
    format.bigEndian = bigEndian;
    for (auto _ : state) {
        stream->setBytes(rec.wire.data(), rec.wire.size());
        // A fresh decoder each time: every recording starts its zlib streams anew.
        KSmartPtr<Decoder> decoder = kNew<Decoder>();
        decoder->setSourceAndLayer(source, layer);
        if (replayUpdate(source, decoder.get(), fb.get(), format) != 0 || stream->position() != rec.wire.size()) {
            state.SkipWithError("decode failed");
            break;
        }
        fb->clearDirtyRect();
        benchmark::ClobberMemory();
    }
    rateCounters(state, rec.wire.size());
}

template <class Decoder>
void runDecoderAt(benchmark::State& state, Encoding encoding, int which, bool sixteen) {
    runDecoderIn<Decoder>(state, encoding, which, sixteen, false);
}

template <class Decoder>
void runDecoder(benchmark::State& state, Encoding encoding, int which) {
    runDecoderAt<Decoder>(state, encoding, which, false);
}

// ---- The baselines.

void baselineMemcpy(benchmark::State& state, int which) {
    const Recording& rec = recording(raw, which);
    Bytes target(rec.pixelBytes.size(), 1);
    for (auto _ : state) {
        std::memcpy(target.data(), rec.pixelBytes.data(), rec.pixelBytes.size());
        benchmark::ClobberMemory();
    }
    rateCounters(state, rec.wire.size());
}

// With a frame-sized target, every pixel of the frame is also stored once after the inflate: the
// floor of a decoder that must write the whole screen, whatever its sub-encodings.
void inflateChunks(benchmark::State& state, const Recording& rec, Bytes* frame) {
    uint64_t largest = 0;
    for (const Chunk& c : rec.chunks)
        largest = std::max(largest, c.inflated);
    Bytes scratch(largest + 1, 1);
    for (auto _ : state) {
        z_stream streams[4];
        bool started[4] = {false, false, false, false};
        bool failed = false;
        for (const Chunk& c : rec.chunks) {
            z_stream& zs = streams[c.stream];
            if (!started[c.stream]) {
                std::memset(&zs, 0, sizeof zs);
                inflateInit(&zs);
                started[c.stream] = true;
            }
            zs.next_in = const_cast<Bytef*>(c.bytes.data());
            zs.avail_in = uInt(c.bytes.size());
            zs.next_out = scratch.data();
            zs.avail_out = uInt(scratch.size());
            const int z = inflate(&zs, Z_SYNC_FLUSH);
            failed =
                failed || (z != Z_OK && z != Z_STREAM_END) || uint64_t(scratch.size() - zs.avail_out) != c.inflated;
        }
        for (int i = 0; i < 4; ++i)
            if (started[i])
                inflateEnd(&streams[i]);
        if (failed) {
            state.SkipWithError("inflate failed");
            break;
        }
        if (frame)
            std::memset(frame->data(), 0x5a, frame->size());
        benchmark::ClobberMemory();
    }
}

void baselineInflateStoring(benchmark::State& state, Encoding encoding, int which, Bytes* frame) {
    const Recording& rec = recording(encoding, which);
    inflateChunks(state, rec, frame);
    rateCounters(state, rec.wire.size());
}

void baselineInflate(benchmark::State& state, Encoding encoding, int which) {
    baselineInflateStoring(state, encoding, which, nullptr);
}

void baselineInflateAndStore(benchmark::State& state, Encoding encoding, int which) {
    Bytes frame(size_t((encoding == zrle16Bands ? 2 : 4) * kWidth * kHeight), 1);
    baselineInflateStoring(state, encoding, which, &frame);
}

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegFailed(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

void baselineLibjpeg(benchmark::State& state, int which) {
    const Recording& rec = recording(tightJPEG, which);
    Bytes scratch(size_t(4 * kWidth * kTightBand));
    jpeg_decompress_struct d;
    JpegError error;
    d.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    jpeg_create_decompress(&d);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&d);
        state.SkipWithError("libjpeg failed");
        return;
    }
    for (auto _ : state) {
        for (const Jpeg& j : rec.jpegs) {
            jpeg_mem_src(&d, j.bytes.data(), (unsigned long)j.bytes.size());
            jpeg_read_header(&d, TRUE);
            d.out_color_space = JCS_EXT_RGBA;
            jpeg_start_decompress(&d);
            while (d.output_scanline < d.output_height) {
                JSAMPROW row = scratch.data() + size_t(4 * kWidth) * d.output_scanline;
                jpeg_read_scanlines(&d, &row, 1);
            }
            jpeg_finish_decompress(&d);
        }
        benchmark::ClobberMemory();
    }
    jpeg_destroy_decompress(&d);
    rateCounters(state, rec.wire.size());
}

// ---- A live session's ZRLE, captured with bench/rfb-zrle-capture.py and named by
// RFBDECODERBENCH_CAPTURE: its updates replayed through the decoder beside zlib inflating the
// same rectangles alone.

struct Capture {
    Recording rec;
    RFBPixelFormat format;
    int64_t width = 0, height = 0;
    uint64_t updates = 0, pixels = 0;
    std::string failure;
};

Capture loadCapture(const char* path) {
    Capture c;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        c.failure = std::string("cannot read ") + path;
        return c;
    }
    Bytes bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    const size_t head = 8 + 4 + RFBPixelFormat::wireSize;
    if (bytes.size() < head || std::memcmp(bytes.data(), "VLZRLE1\n", 8) != 0) {
        c.failure = std::string(path) + " is not a capture of rfb-zrle-capture.py";
        return c;
    }
    const KByteReader header(bytes.data(), bytes.size());
    c.width = header.u16beAt(8);
    c.height = header.u16beAt(10);
    c.format = RFBPixelFormat::fromWire(&bytes[12]);
    c.rec.wire.assign(bytes.begin() + long(head), bytes.end());
    // The rectangles' payloads in stream order, each inflated once for its size.
    const Bytes& w = c.rec.wire;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    inflateInit(&zs);
    Bytes scratch(size_t(4 * c.width * c.height) + 65536);
    const KByteReader wire(w.data(), w.size());
    size_t at = 0;
    while (c.failure.empty() && at + 4 <= w.size()) {
        const uint32_t count = wire.u16beAt(at + 2);
        at += 4;
        ++c.updates;
        for (uint32_t i = 0; i < count && c.failure.empty(); ++i) {
            if (at + 16 > w.size()) {
                c.failure = "the capture ends inside a rectangle";
                break;
            }
            c.pixels += uint64_t(wire.u16beAt(at + 4)) * wire.u16beAt(at + 6);
            const uint64_t length = wire.u32beAt(at + 12);
            at += 16;
            if (at + length > w.size()) {
                c.failure = "the capture ends inside a rectangle";
                break;
            }
            Chunk chunk{0, Bytes(w.begin() + long(at), w.begin() + long(at + length)), 0};
            at += length;
            zs.next_in = chunk.bytes.data();
            zs.avail_in = uInt(chunk.bytes.size());
            zs.next_out = scratch.data();
            zs.avail_out = uInt(scratch.size());
            const int z = inflate(&zs, Z_SYNC_FLUSH);
            if ((z != Z_OK && z != Z_STREAM_END) || zs.avail_in != 0)
                c.failure = "the capture's zlib stream does not inflate";
            chunk.inflated = scratch.size() - zs.avail_out;
            c.rec.chunks.push_back(std::move(chunk));
        }
    }
    inflateEnd(&zs);
    if (c.failure.empty() && c.rec.chunks.empty())
        c.failure = "the capture holds no ZRLE rectangle";
    return c;
}

const Capture& capture() {
    static const Capture c = loadCapture(std::getenv("RFBDECODERBENCH_CAPTURE"));
    return c;
}

void captureCounters(benchmark::State& state, const Capture& c) {
    state.counters["MPix/s"] =
        benchmark::Counter(double(c.pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] =
        benchmark::Counter(double(c.rec.wire.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["updates"] = double(c.updates);
}

void runCapture(benchmark::State& state) {
    const Capture& c = capture();
    if (!c.failure.empty()) {
        state.SkipWithError(c.failure.c_str());
        return;
    }
    const RFBPixelFormat& f = c.format;
    int32_t layout = f.bitsPerPixel == 16 ? (f.greenMax == 63 ? KBitmapFormatRGB565 : KBitmapFormatRGB555)
                                          : (f.redShift == 16 ? KBitmapFormatBGRA32 : KBitmapFormatRGBA32);
    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(0);
    fb->setInternalFormat(layout);
    fb->setPhysicalSize(c.width, c.height);
    KSmartPtr<BenchLayer> layer = kNew<BenchLayer>(fb.get());
    const Bytes& wire = c.rec.wire;
    KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(wire.data(), wire.size());
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(stream.get());
    for (auto _ : state) {
        stream->setBytes(wire.data(), wire.size());
        KSmartPtr<RFBDecoderZRLE> decoder = kNew<RFBDecoderZRLE>();
        decoder->setSourceAndLayer(source, layer);
        bool failed = false;
        for (uint64_t u = 0; u < c.updates && !failed; ++u)
            failed = replayUpdate(source, decoder.get(), fb.get(), f) != 0;
        if (failed || stream->position() != wire.size()) {
            state.SkipWithError("decode failed");
            break;
        }
        fb->clearDirtyRect();
        benchmark::ClobberMemory();
    }
    captureCounters(state, c);
}

void captureInflate(benchmark::State& state) {
    const Capture& c = capture();
    if (!c.failure.empty()) {
        state.SkipWithError(c.failure.c_str());
        return;
    }
    inflateChunks(state, c.rec, nullptr);
    captureCounters(state, c);
}

// Each decoder beside its baseline, screen by screen.
void registerAll() {
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_Raw" + n).c_str(), runDecoder<RFBDecoderRaw>, raw, c);
        benchmark::RegisterBenchmark(("BM_RawBaselineMemcpy" + n).c_str(), baselineMemcpy, c);
    }
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_Zlib" + n).c_str(), runDecoder<RFBDecoderZlib>, zlib, c);
        benchmark::RegisterBenchmark(("BM_ZlibBaselineInflate" + n).c_str(), baselineInflate, zlib, c);
    }
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_ZRLE" + n).c_str(), runDecoder<RFBDecoderZRLE>, zrle, c);
        benchmark::RegisterBenchmark(("BM_ZRLEBaselineInflate" + n).c_str(), baselineInflate, zrle, c);
        benchmark::RegisterBenchmark(("BM_ZRLEFloorInflateAndStore" + n).c_str(), baselineInflateAndStore, zrle, c);
    }
    // ZRLE as a live server sends it: rectangles of at most 65,536 pixels, one flush each, at 32
    // bits a pixel and at the default 16 (RGB565 words into an RGB565 frame buffer).
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_ZRLEBands" + n).c_str(), runDecoderAt<RFBDecoderZRLE>, zrleBands, c, false);
        benchmark::RegisterBenchmark(("BM_ZRLEBandsBaselineInflate" + n).c_str(), baselineInflate, zrleBands, c);
        benchmark::RegisterBenchmark(("BM_ZRLE16Bands" + n).c_str(), runDecoderAt<RFBDecoderZRLE>, zrle16Bands, c,
                                     true);
        benchmark::RegisterBenchmark(("BM_ZRLE16BandsBaselineInflate" + n).c_str(), baselineInflate, zrle16Bands, c);
        benchmark::RegisterBenchmark(("BM_ZRLE16BandsFloorInflateAndStore" + n).c_str(), baselineInflateAndStore,
                                     zrle16Bands, c);
    }
    // The same bands for a client that asked for big-endian pixels: every CPIXEL is read in that
    // order, none goes into the frame buffer as it stands.
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_ZRLEBandsBigEndian" + n).c_str(), runDecoderIn<RFBDecoderZRLE>, zrleBandsBE,
                                     c, false, true);
        benchmark::RegisterBenchmark(("BM_ZRLE16BandsBigEndian" + n).c_str(), runDecoderIn<RFBDecoderZRLE>,
                                     zrle16BandsBE, c, true, true);
    }
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_Tight" + n).c_str(), runDecoder<RFBDecoderTight>, tight, c);
        benchmark::RegisterBenchmark(("BM_TightBaselineInflate" + n).c_str(), baselineInflate, tight, c);
    }
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_TightJPEG" + n).c_str(), runDecoder<RFBDecoderTight>, tightJPEG, c);
        benchmark::RegisterBenchmark(("BM_TightJPEGBaselineLibjpeg" + n).c_str(), baselineLibjpeg, c);
    }
    for (int c = 0; c < 4; ++c) {
        const std::string n = std::string("/") + kContentNames[c];
        benchmark::RegisterBenchmark(("BM_Hextile" + n).c_str(), runDecoder<RFBDecoderHextile>, hextile, c);
    }
    if (std::getenv("RFBDECODERBENCH_CAPTURE")) {
        benchmark::RegisterBenchmark("BM_ZRLECapture", runCapture);
        benchmark::RegisterBenchmark("BM_ZRLECaptureBaselineInflate", captureInflate);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerVNCClasses();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
