// The cost of a recorded xrdp session's pictures in the client, beside the decoders alone.
//
// The benchmark starts xrdp (the peer script, TLS security layer, in a run directory of its own),
// connects with the core settings an RDP entry gives, and records every update PDU while the session's screen shows a
// desktop, a photo and a moved window in turn. It then replays the recording through the client's whole drawing path
// (the update parser, the software GDI with its caches, and the display wiring: each paint under the frame buffer's
// mutex, its changed rectangles made the frame buffer's dirty rectangle) and, as the baseline, runs only the bitmap
// decoders over the same bitmaps. CPU time per frame (end of paint) of both; the replay's ratio to the decoders is what
// the client adds. A third benchmark runs both in turn in each iteration and gives their ratio from
// the same moments of the machine's load.
#include "BenchXrdp.h"
#include "RDPBulk.h"
#include "RDPCache.h"
#include "RDPColor.h"
#include "RDPCoreRegistry.h"
#include "RDPDisplay.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "RDPGdiOrders.h"
#include "RDPInterleaved.h"
#include "RDPRegistry.h"
#include "RDPSettingsMapping.h"
#include "RDPUpdateParser.h"
#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"

#include "CodecBenchPictures.h"
#include "KKeychainMemory.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLRemoteConnector.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "entries/ModelEntriesRegistry.h"
#include "entries/RDPSettings.h"

#include <benchmark/benchmark.h>

#include <pwd.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

BenchXrdp gXrdp;

// What the recording holds: the session's settings and its update PDUs, in order.
struct RecordedUpdate {
    bool fastPath;
    std::vector<uint8_t> bytes;
};
rdpSettings gSettings;
std::vector<RecordedUpdate> gUpdates;

// A bitmap of a bitmap update, kept for the decoders' baseline.
struct RecordedBitmap {
    uint32_t width, height, bpp;
    bool compressed;
    std::vector<uint8_t> data;
};
std::vector<RecordedBitmap> gBitmaps;
int64_t gFrames = 0;

// The X display of the user's session, from the session log of the peer's start script.
std::string sessionDisplay() {
    std::ifstream log(gXrdp.runDirectory + "/xrdp/patterns/sessions.log");
    std::string line, display;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string time, word, name;
        if (fields >> time >> word >> name && word == "session")
            display = name;
    }
    return display;
}

bool writePPM(const std::string& path, const std::vector<uint8_t>& bgrx, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (size_t i = 0; i < bgrx.size(); i += 4) {
        const char rgb[3] = {char(bgrx[i + 2]), char(bgrx[i + 1]), char(bgrx[i])};
        out.write(rgb, 3);
    }
    return bool(out);
}

// Shows a picture on the session's root window, as the session's user.
void showOnSession(const std::string& display, const std::string& picture) {
    const struct passwd* account = getpwnam(gXrdp.user.c_str());
    if (!account)
        return;
    const std::string command = "DISPLAY=" + display + " XAUTHORITY='" + std::string(account->pw_dir) +
                                "/.Xauthority' display -window root '" + picture + "' >>'" + gXrdp.runDirectory +
                                "/display.log' 2>&1";
    // display's status is not its success: the picture stays up until the next one.
    if (std::system(command.c_str()) < 0)
        std::fprintf(stderr, "the session did not show %s\n", picture.c_str());
}

void pump(rdpInstance* instance, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !instance->shallDisconnect()) {
        bool worked = false;
        int32_t result = 0;
        if (rdp_check_fds(instance, &worked, &result) < 0)
            return;
        if (!worked)
            usleep(2000);
    }
}

bool record() {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RFBServerSettings> server = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), keychain.get());
    server->setPort(gXrdp.port);
    auto* entry = kQueryClass<RDPSettings>(server);
    if (!entry)
        return false;
    KSmartPtr<VLRemoteConnector> connector =
        VLRemoteConnector::connectorWithSettings(server.get(), nullptr, nullptr, 0);
    if (!connector || connector->openConnection(false) != KResultOK)
        return false;
    KSmartPtr<rdpInstance> instance = kNew<rdpInstance>();
    instance->contextNew(128);
    rdpSettings* core = instance->settings();
    RDPDesktopSize size;
    size.width = kWidth;
    size.height = kHeight;
    RDPSettingsMapping::applyCoreSettings(entry, nullptr, 0, size, core);
    core->serverHostname = "127.0.0.1";
    core->serverPort = uint32_t(gXrdp.port);
    core->username = gXrdp.user;
    core->password = gXrdp.password;
    core->autoLogonEnabled = true;
    core->nlaSecurity = false;
    core->ignoreCertificate = true;
    core->desktopWidth = kWidth;
    core->desktopHeight = kHeight;
    core->colorDepth = 32;
    instance->setUpdateRecorder([](bool fastPath, const uint8_t* data, size_t length) {
        gUpdates.push_back(RecordedUpdate{fastPath, std::vector<uint8_t>(data, data + length)});
    });
    if (instance->connect(connector.get(), 30) != KResultOK)
        return false;
    pump(instance.get(), 3.0);
    const std::string display = sessionDisplay();
    if (!display.empty()) {
        const std::vector<uint8_t> desktop = codecbench::picture(false, kWidth, kHeight);
        const std::vector<uint8_t> photo = codecbench::picture(true, kWidth, kHeight);
        // The desktop's window moved 160 pixels to the right and 80 down.
        std::vector<uint8_t> moved(desktop.size(), 0x50);
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) {
                const int sx = x - 160;
                const int sy = y - 80;
                if (sx >= 0 && sy >= 0)
                    std::memcpy(&moved[(size_t(y) * kWidth + x) * 4], &desktop[(size_t(sy) * kWidth + sx) * 4], 4);
            }
        const std::string pictures[3] = {gXrdp.runDirectory + "/desktop.ppm", gXrdp.runDirectory + "/photo.ppm",
                                         gXrdp.runDirectory + "/moved.ppm"};
        writePPM(pictures[0], desktop, kWidth, kHeight);
        writePPM(pictures[1], photo, kWidth, kHeight);
        writePPM(pictures[2], moved, kWidth, kHeight);
        for (int round = 0; round < 6; round++) {
            showOnSession(display, pictures[round % 3]);
            pump(instance.get(), 1.5);
        }
    }
    gSettings = *core;
    instance->disconnect(true);
    return !gUpdates.empty();
}

// The client's drawing path over one context, as a session's post-connect wires it.
struct ReplayPath {
    rdpSettings settings = gSettings;
    rdpUpdate update;
    rdpGraphics graphics;
    rdpCache cache;
    rdpContext context;
    rdp_mppc_dec bulk = {};
    bool bulkReady = false;
    KSmartPtr<RDPGdiFrameSource> source;
    KSmartPtr<RFBFramebuffer> frameBuffer;
    KSmartPtr<KBitmapRDPGDI> bitmap;
    bool painting = false;
    int64_t frames = 0;

    ReplayPath() {
        context.settings = &settings;
        context.update = &update;
        context.graphics = &graphics;
        context.cache = &cache;
        caches_init(&cache, &settings, &context);
        source = RDPGdiFrameSource::sourceForContext(&context, GDI_FLAG_ALPHA | GDI_FLAG_32BPP);
        if (cache.bitmap->MemBlt.empty()) {
            cache.brush->PatBlt.append([](rdpContext* c, const PATBLT_ORDER* o) { gdi_on_pat_blt(c, o); });
            cache.bitmap->MemBlt.append([](rdpContext* c, const MEMBLT_ORDER* o) { gdi_on_mem_blt(c, o); });
            cache.bitmap->Mem3Blt.append([](rdpContext* c, const MEM3BLT_ORDER* o) { gdi_on_mem3_blt(c, o); });
        }
        if (update.primary.MemBlt.empty())
            caches_register_callbacks(&context);
        frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(KBitmapFormatBGRA32);
        if (source) {
            bitmap = kNew<KBitmapRDPGDI>(source.get());
            frameBuffer->setBitmap(bitmap.get());
            frameBuffer->setPhysicalSize(source->frameWidth(), source->frameHeight());
        }
        update.BeginPaint.append([this](rdpContext*) {
            if (!painting) {
                frameBuffer->mutex().lock();
                painting = true;
            }
            source->resetInvalid();
        });
        update.EndPaint.append([this](rdpContext*) {
            std::vector<KIntRect> rects;
            source->invalidRects(&rects);
            for (const KIntRect& rect : rects)
                frameBuffer->addDirtyRect(rect);
            if (painting) {
                painting = false;
                frameBuffer->mutex().unlock();
            }
            frames++;
        });
        if (settings.compressionEnabled)
            bulkReady = mppc_dec_init(&bulk);
    }
    ~ReplayPath() {
        frameBuffer->setBitmap(nullptr);
        bitmap = nullptr;
        caches_free(&cache);
        context.cache = nullptr;
        if (source)
            source->detach();
        context.gdi = nullptr;
        if (bulkReady)
            mppc_dec_uninit(&bulk);
    }
    bool ready() const { return source != nullptr; }
    bool replay() {
        RDPUpdateParser parser(&context, bulkReady ? &bulk : nullptr);
        for (const RecordedUpdate& pdu : gUpdates) {
            const int32_t parsed = pdu.fastPath ? parser.processFastPathUpdates(pdu.bytes.data(), pdu.bytes.size())
                                                : parser.processSlowPathUpdate(pdu.bytes.data(), pdu.bytes.size());
            if (parsed < 0)
                return false;
        }
        return true;
    }
};

// Collects the recording's bitmaps and frame count with one replay.
bool collectBitmaps() {
    ReplayPath path;
    if (!path.ready())
        return false;
    path.update.BitmapUpdate.append([](const BITMAP_UPDATE* update) {
        for (uint32_t i = 0; update && i < update->number; i++) {
            const BITMAP_DATA& r = update->rectangles[i];
            gBitmaps.push_back(
                RecordedBitmap{r.width, r.height, r.bitsPerPixel, r.compressed != 0,
                               std::vector<uint8_t>(r.bitmapDataStream, r.bitmapDataStream + r.bitmapLength)});
        }
    });
    const bool replayed = path.replay();
    gFrames = path.frames;
    return replayed && gFrames > 0;
}

void BM_ReplayThroughTheClient(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        // A session makes its renderer and caches once: that is not a frame's cost.
        state.PauseTiming();
        auto path = std::make_unique<ReplayPath>();
        // A session's frame buffer has been written long before most of its frames; its pages are
        // touched here, as the decoders' output buffer is by their first round.
        if (path->bitmap && path->bitmap->pixels() && path->bitmap->bufferLength() > 0)
            std::memset(path->bitmap->pixels(), 0, size_t(path->bitmap->bufferLength()));
        state.ResumeTiming();
        if (!path->ready() || !path->replay()) {
            state.SkipWithError("the recording did not replay");
            return;
        }
        frames += path->frames;
        state.PauseTiming();
        path.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(gFrames);
    state.counters["CPU/frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The decoders alone over every recorded bitmap, into one output buffer.
void decodeAll(std::vector<uint8_t>* out) {
    for (const RecordedBitmap& b : gBitmaps) {
        const size_t bytes = size_t(b.width) * b.height * ((b.bpp + 7) / 8);
        if (out->size() < bytes)
            out->resize(bytes);
        if (b.compressed)
            bitmap_decompress(b.data.data(), out->data(), int(b.width), int(b.height), uint32_t(b.data.size()),
                              int(b.bpp), int(b.bpp), false);
        else if (b.data.size() >= bytes)
            image_flip_bpp(b.data.data(), out->data(), int(b.width), int(b.height), int(b.bpp));
        benchmark::DoNotOptimize(out->data());
    }
}

void BM_DecodersAlone(benchmark::State& state) {
    std::vector<uint8_t> out;
    int64_t frames = 0;
    for (auto _ : state) {
        decodeAll(&out);
        frames += gFrames;
    }
    state.counters["bitmaps"] = double(gBitmaps.size());
    state.counters["CPU/frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both in turn in every iteration, each timed in this thread's CPU time: on a shared machine
// whose load changes between two benchmarks, their ratio holds where the two figures above
// may not. "ratio" is the replay's CPU time over the decoders'.
void BM_ReplayBesideDecoders(benchmark::State& state) {
    std::vector<uint8_t> out;
    double decoders = 0, replay = 0;
    for (auto _ : state) {
        auto path = std::make_unique<ReplayPath>();
        if (path->bitmap && path->bitmap->pixels() && path->bitmap->bufferLength() > 0)
            std::memset(path->bitmap->pixels(), 0, size_t(path->bitmap->bufferLength()));
        const double start = threadSeconds();
        decodeAll(&out);
        const double decoded = threadSeconds();
        if (!path->ready() || !path->replay()) {
            state.SkipWithError("the recording did not replay");
            return;
        }
        const double replayed = threadSeconds();
        decoders += decoded - start;
        replay += replayed - decoded;
    }
    const double frames = double(gFrames) * double(state.iterations());
    state.counters["decoders CPU/frame"] = frames > 0 ? decoders / frames : 0;
    state.counters["replay CPU/frame"] = frames > 0 ? replay / frames : 0;
    state.counters["ratio"] = decoders > 0 ? replay / decoders : 0;
}

BENCHMARK(BM_DecodersAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayThroughTheClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayBesideDecoders)->Unit(benchmark::kMillisecond);

void quiet(int32_t, const char*, const void*, const char*) {}

}  // namespace

int main(int argc, char** argv) {
    registerModelEntriesClasses();
    registerRDPClasses();
    setLogSink(quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (::geteuid() != 0 || !gXrdp.start("velmora-rdpreplay-", 23000, 24000)) {
        std::fprintf(stderr, "xrdp did not start (needs root), see %s/start.log\n", gXrdp.runDirectory.c_str());
        gXrdp.stop(true);
        return 1;
    }
    const bool recorded = record();
    if (!recorded)
        std::fprintf(stderr, "see %s\n", gXrdp.runDirectory.c_str());
    if (!recorded && std::getenv("VELMORA_KEEP_PEERS"))
        return 1;
    gXrdp.stop(!recorded);
    if (!recorded || !collectBitmaps()) {
        std::fprintf(stderr, "no session was recorded (%zu updates)\n", gUpdates.size());
        return 1;
    }
    std::fprintf(stderr, "recorded %zu update PDUs, %lld frames, %zu bitmaps\n", gUpdates.size(),
                 static_cast<long long>(gFrames), gBitmaps.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
