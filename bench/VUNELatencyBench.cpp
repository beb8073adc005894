// A changed picture's way to the viewer's pixels, over VUNE beside VNC, in the same run: the
// viewer (this process, the dispatcher's window, Mesa's software OpenGL on a private Xvfb)
// shows a 1280 x 720 session, whose whole screen the server paints in a new colour; the time
// from the change until the viewer's window shows it (read back with X grabs from a thread of
// its own), medians and 95th percentiles.
//
// - VUNE: the tests' VUNE peer (tests/peers/vune-peer.py, KVS over TCP on 127.0.0.1) sends one
//   KVS frame of the new colour; the time counts from the moment just before its send to the
//   socket, which the peer logs from the same monotonic clock.
// - VNC: the same viewer on the tests' TigerVNC server; an X client of this program fills a
//   window over the server's whole screen; the time counts from just before the fill.
#include "AppRegistry.h"
#include "UIRegistry.h"
#include "VLQtViewer.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"
#include "VUNETestEntry.h"
#include "XvfbServer.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/VLPSettings.h"
#include "shell/VLAppEntry.h"
#include "shell/VLQApplication.h"
#include "system/KQtRunLoop.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros last.
#include "ViewerBenchSupport.h"

namespace {

using namespace viewerbench;

const char* const kGeometry = "1280x720";
const int kWidth = 1280, kHeight = 720;
// Where the viewer's window is read: inside the remote picture, whatever the toolbar above it.
const int kProbeX = 200, kProbeY = 200;
const unsigned long kColours[] = {0xD02030, 0x20B040, 0x3050E0, 0xE0C020};

struct Stage {
    std::unique_ptr<XvfbServer> viewerDisplay;
    std::string viewerDisplayName;
    TigerVNCServer vnc;
    VUNEPeer vune;
    VUNEPeer::Options vuneOptions;
    std::string failure;
};

Stage* gStage = nullptr;

// Changes the server's picture to that colour (false when it cannot), and tells the monotonic
// time of the change afterwards (0 when it cannot be known).
struct Change {
    std::function<bool(unsigned long colour)> request;
    std::function<double()> changedAt;
};

// For each iteration: the next colour, the change, and the time until the viewer's window
// shows it. Reports milliseconds.
void measureChanges(benchmark::State& state, Display* viewerDisplay, unsigned long window, const Change& change) {
    std::vector<double> times;
    int64_t lost = 0;
    int count = 0;
    for (auto _ : state) {
        const unsigned long wanted = kColours[++count % 4];
        double seen = 0;
        const double before = now();
        // The change is asked for from the watching thread, so that the viewer's event loop runs
        // meanwhile as it would without the benchmark.
        bool asked = false, requested = false;
        watchUntil(
            [&] {
                if (!asked) {
                    asked = true;
                    requested = change.request(wanted);
                }
                if (seen == 0 && pixelAt(viewerDisplay, window, kProbeX, kProbeY) == long(wanted))
                    seen = now();
                return !requested || seen != 0;
            },
            5000);
        const double changed = requested ? change.changedAt() : 0;
        if (changed == 0 || seen == 0) {
            ++lost;
            state.SetIterationTime(now() - before);
            continue;
        }
        state.SetIterationTime(seen - changed);
        times.push_back((seen - changed) * 1000);
        pump(50);
    }
    state.counters["latency_ms"] = mean(times);
    state.counters["latency_p50_ms"] = percentile(times, 0.5);
    state.counters["latency_p95_ms"] = percentile(times, 0.95);
    state.counters["lost"] = double(lost);
}

// Waits until the window shows the first picture, then gives it its first colour.
bool settle(Display* viewerDisplay, unsigned long window, const Change& change) {
    if (!pumpUntil([&] { return pixelAt(viewerDisplay, window, kProbeX, kProbeY) >= 0; }, 20000))
        return false;
    if (!change.request(kColours[0]))
        return false;
    return pumpUntil([&] { return pixelAt(viewerDisplay, window, kProbeX, kProbeY) == long(kColours[0]); }, 20000);
}

// The monotonic send time of the peer's first fill logged from that offset of its log on, 0 when
// none comes within 5 s.
double loggedSend(const VUNEPeer& peer, size_t from) {
    const std::string key = "video-fill colour=";
    const double until = now() + 5;
    for (;;) {
        const std::string log = peer.logText();
        const size_t at = log.size() > from ? log.find(key, from) : std::string::npos;
        const size_t sent = at == std::string::npos ? at : log.find(" sent=", at);
        if (sent != std::string::npos && log.find('\n', sent) != std::string::npos)
            return std::atof(log.c_str() + sent + 6);
        if (now() > until)
            return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void BM_FrameToScreenVUNE(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    Display* viewerDisplay = XOpenDisplay(stage.viewerDisplayName.c_str());
    KSmartPtr<VLConnectionDispatcher> dispatcher;
    KSmartPtr<VLQtViewer> viewer;
    KSmartPtr<VLPSettings> entry = vunePasswordEntry("bench", stage.vune, stage.vuneOptions);
    if (!viewerDisplay || !entry || !openViewerSession(entry.get(), dispatcher, viewer)) {
        state.SkipWithError("no VUNE session, see the peer's log");
        if (viewerDisplay)
            XCloseDisplay(viewerDisplay);
        return;
    }
    const unsigned long window = viewer->windows().front()->winId();
    // The peer logs each send just after it: its line is read once the picture has been seen.
    int fills = 0;
    size_t logged = 0;
    Change change;
    change.request = [&](unsigned long colour) {
        logged = stage.vune.logText().size();
        ++fills;
        return stage.vune.fill(colour);
    };
    change.changedAt = [&] { return loggedSend(stage.vune, logged); };
    if (!settle(viewerDisplay, window, change)) {
        state.SkipWithError("the VUNE viewer showed no picture");
    } else {
        measureChanges(state, viewerDisplay, window, change);
        state.counters["fills"] = double(fills);
    }
    closeViewerSession(dispatcher, viewer);
    XCloseDisplay(viewerDisplay);
}
BENCHMARK(BM_FrameToScreenVUNE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// A window over the VNC server's whole screen that is filled in one colour on request.
class FillClient {
public:
    explicit FillClient(const std::string& name) {
        m_display = XOpenDisplay(name.c_str());
        if (!m_display)
            return;
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        attributes.background_pixel = 0;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, m_window);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        XSync(m_display, False);
    }
    ~FillClient() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    FillClient(const FillClient&) = delete;
    FillClient& operator=(const FillClient&) = delete;
    bool ready() const { return m_display != nullptr; }
    double fill(unsigned long colour) {
        const double at = now();
        XSetForeground(m_display, m_gc, colour);
        XFillRectangle(m_display, m_window, m_gc, 0, 0, kWidth, kHeight);
        XSync(m_display, False);
        return at;
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
    GC m_gc = nullptr;
};

void BM_FrameToScreenVNC(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    FillClient client(stage.vnc.display());
    Display* viewerDisplay = XOpenDisplay(stage.viewerDisplayName.c_str());
    KSmartPtr<VLConnectionDispatcher> dispatcher;
    KSmartPtr<VLQtViewer> viewer;
    if (!client.ready() || !viewerDisplay || !openVNCSession(stage.vnc.port(), dispatcher, viewer)) {
        state.SkipWithError("no VNC session, see the server's start.log");
        if (viewerDisplay)
            XCloseDisplay(viewerDisplay);
        return;
    }
    const unsigned long window = viewer->windows().front()->winId();
    double filled = 0;
    Change change;
    change.request = [&](unsigned long colour) {
        filled = client.fill(colour);
        return true;
    };
    change.changedAt = [&] { return filled; };
    if (!settle(viewerDisplay, window, change))
        state.SkipWithError("the VNC viewer showed no picture");
    else
        measureChanges(state, viewerDisplay, window, change);
    closeViewerSession(dispatcher, viewer);
    XCloseDisplay(viewerDisplay);
}
BENCHMARK(BM_FrameToScreenVNC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerVNCClasses();
    registerVUNEClasses();
    registerUIClasses();
    Stage stage;
    gStage = &stage;
    if (!startViewerDisplay("VUNELatencyBench", stage.viewerDisplay, stage.viewerDisplayName))
        return 1;
    KSmartPtr<VLQApplication> application = makeViewerApplication("VUNELatencyBench");
    stage.vuneOptions.videoSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    stage.vuneOptions.videoFills = true;
    if (!stage.vnc.start(kGeometry))
        stage.failure = "TigerVNC did not start, see " + stage.vnc.folder + "/start.log";
    else if (!stage.vune.start(stage.vuneOptions))
        stage.failure = stage.vune.failure();
    benchmark::RunSpecifiedBenchmarks();
    stage.vune.stop();
    stage.vnc.stop();
    pump(200);
    application = nullptr;
    return 0;
}
