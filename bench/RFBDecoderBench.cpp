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
// 65,536 pixels, one zlib flush each), at 32 bits a pixel and at 16 (RGB565), the default depth.
// Counters: MPix/s of screen and MB/s of wire bytes.
#include "RFBRecordedScreens.h"

namespace {

// With `sixteen`, the session's default depth: RGB565 on the wire and in the frame buffer.
template <class Decoder>
void runDecoderAt(benchmark::State& state, Encoding encoding, int which, bool sixteen) {
    const Recording& rec = recording(encoding, which);
    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(0);
    fb->setInternalFormat(sixteen ? KBitmapFormatRGB565 : KBitmapFormatRGBA32);
    fb->setPhysicalSize(kWidth, kHeight);
    KSmartPtr<BenchLayer> layer = kNew<BenchLayer>(fb.get());
    KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(rec.wire.data(), rec.wire.size());
    // One input buffer for the run, as for a session: its scratch areas reach their size once.
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(stream.get());
    const RFBPixelFormat format = sixteen ? format16() : format32();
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
void baselineInflateStoring(benchmark::State& state, Encoding encoding, int which, Bytes* frame) {
    const Recording& rec = recording(encoding, which);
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
