// The viewer in a live session with a real TigerVNC Xvnc (tests/peers, 1920 x 1080, on
// 127.0.0.1), drawn with Mesa's software OpenGL on a private Xvfb of the same size:
//
// - Key to screen: a key pressed into the viewer's window (xdotool) travels to the server, where
//   a small X client of this program fills a rectangle on every key press; the time until the
//   viewer's window shows the new colour (read back with X grabs), beside the time until the
//   server's own screen shows it, from the same key press; the same for TigerVNC's viewer, run
//   as the baseline. Both viewers ask for 32-bit pixels and ZRLE, in every row below too; means,
//   medians and 95th percentiles are reported.
// - A live session's cost: the server animates an area of its screen (a moving picture or
//   scrolling text) at a rate it holds; the viewer's CPU time (this process, less the threads of
//   the benchmark) per frame its window showed, its proportional memory (PSS), the server's frame
//   rate and CPU time; the same for TigerVNC's viewer in its own process.
// - The full-screen session users meet: the program started as a user starts it and TigerVNC's
//   viewer, each its own process, in interleaved rounds over a full-screen terminal, a moving
//   picture and an idle screen, at 1920 x 1080 and at 3840 x 2160 (a server and a display of their
//   own): CPU, the bytes received and written to the X server, the picture's frames shown.
// - Start-up and an idle session: the program (opening a stored entry with that pixel format and
//   encoding), a floor program of the same toolkit and window kind, and TigerVNC's viewer, each
//   its own process (see below).
#include "AppRegistry.h"
#include "UIRegistry.h"
#include "VLQtViewer.h"
#include "VNCRegistry.h"
#include "XvfbServer.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "shell/VLAppEntry.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLQApplication.h"
#include "system/KQtRunLoop.h"

#include "KKeychainMemory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros last.
#include "ViewerBenchSupport.h"

extern char** environ;

namespace {

using namespace viewerbench;

const char* const kGeometry = "1920x1080";
const int kWidth = 1920, kHeight = 1080;
// The rectangle the key client fills, on the server's screen and (at 100%) in the viewer.
const int kProbeX = 100, kProbeY = 100;

// The X client on the server's display: a window that has the keyboard focus and fills its
// rectangle with the next colour on every key press.
class KeyClient {
public:
    explicit KeyClient(const std::string& name) {
        m_display = XOpenDisplay(name.c_str());
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 400, 300, 0, 0, 0);
        XSelectInput(m_display, m_window, KeyPressMask);
        XMapRaised(m_display, m_window);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        XSync(m_display, False);
        XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
        fill();
        m_thread = std::thread([this] { run(); });
    }
    ~KeyClient() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    KeyClient(const KeyClient&) = delete;
    KeyClient& operator=(const KeyClient&) = delete;

    bool ready() const { return m_display != nullptr; }
    static unsigned long colour(int count) {
        static const unsigned long kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
        return kColours[count % 4];
    }
    int presses() const { return m_presses; }

private:
    void fill() {
        XSetForeground(m_display, m_gc, colour(m_presses));
        XFillRectangle(m_display, m_window, m_gc, 0, 0, 400, 300);
        XSync(m_display, False);
    }
    void run() {
        while (!m_stop) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == KeyPress) {
                    ++m_presses;
                    fill();
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    GC m_gc = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_presses{0};
};

struct Stage {
    std::unique_ptr<XvfbServer> viewerDisplay;
    std::string viewerDisplayName;
    TigerVNCServer server;
    KSmartPtr<VLConnectionDispatcher> dispatcher;
    KSmartPtr<VLQtViewer> viewer;
    std::string failure;
};

Stage* gStage = nullptr;
// How long the program's EGL probe took in this process, its first GL work (main).
double gEGLProbeMs = 0, gEGLProbeAgainMs = 0;

// With a window, the key is sent to it; with 0, it is typed through XTEST into whatever has the
// keyboard.
pid_t spawnXdotool(const std::string& display, unsigned long window) {
    std::string displayVariable = "DISPLAY=" + display;
    std::vector<char*> envp = {&displayVariable[0], nullptr};
    std::string tool = "xdotool", key = "key", option = "--window", target = std::to_string(window), letter = "a";
    std::vector<char*> argv = {&tool[0], &key[0], &option[0], &target[0], &letter[0], nullptr};
    if (window == 0)
        argv = {&tool[0], &key[0], &letter[0], nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Presses a key for every iteration (into keyWindow, or through XTEST with 0) and times it until
// the server's screen and the viewer's pixel (of shownWindow, or the root window with 0) show the
// key client's next colour. Reports means, medians and 95th percentiles in milliseconds.
void measureKeyPresses(benchmark::State& state, KeyClient& client, const std::string& viewerDisplayName,
                       Display* viewerDisplay, Display* serverDisplay, unsigned long keyWindow,
                       unsigned long shownWindow) {
    std::vector<double> viewerTimes, serverTimes, differences;
    int64_t lost = 0;
    for (auto _ : state) {
        const long wanted = long(KeyClient::colour(client.presses() + 1));
        const double sent = now();
        const pid_t tool = spawnXdotool(viewerDisplayName, keyWindow);
        double serverSeen = 0, viewerSeen = 0;
        watchUntil(
            [&] {
                if (serverSeen == 0 && pixelAt(serverDisplay, 0, kProbeX, kProbeY) == wanted)
                    serverSeen = now();
                if (viewerSeen == 0 && pixelAt(viewerDisplay, shownWindow, kProbeX, kProbeY) == wanted)
                    viewerSeen = now();
                return serverSeen != 0 && viewerSeen != 0;
            },
            5000);
        if (tool > 0)
            ::waitpid(tool, nullptr, 0);
        if (serverSeen == 0 || viewerSeen == 0) {
            ++lost;
            state.SetIterationTime(5.0);
            pumpUntil(
                [&] {
                    return pixelAt(viewerDisplay, shownWindow, kProbeX, kProbeY) ==
                           long(KeyClient::colour(client.presses()));
                },
                5000);
            continue;
        }
        state.SetIterationTime(viewerSeen - sent);
        viewerTimes.push_back((viewerSeen - sent) * 1000);
        serverTimes.push_back((serverSeen - sent) * 1000);
        differences.push_back((viewerSeen - serverSeen) * 1000);
        pump(50);
    }
    state.counters["viewer_ms"] = mean(viewerTimes);
    state.counters["viewer_p50_ms"] = percentile(viewerTimes, 0.5);
    state.counters["viewer_p95_ms"] = percentile(viewerTimes, 0.95);
    state.counters["server_ms"] = mean(serverTimes);
    state.counters["server_p50_ms"] = percentile(serverTimes, 0.5);
    state.counters["server_p95_ms"] = percentile(serverTimes, 0.95);
    state.counters["viewer_minus_server_ms"] = mean(differences);
    state.counters["lost"] = double(lost);
}

void BM_KeyPressToScreen(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    const std::string serverDisplayName = stage.server.values["TIGERVNC_NONE_DISPLAY"];
    KeyClient client(serverDisplayName);
    Display* viewerDisplay = XOpenDisplay(stage.viewerDisplayName.c_str());
    Display* serverDisplay = XOpenDisplay(serverDisplayName.c_str());
    if (!client.ready() || !viewerDisplay || !serverDisplay ||
        !openVNCSession(stage.server.port(), stage.dispatcher, stage.viewer)) {
        state.SkipWithError("no session, see the server's start.log");
        return;
    }
    VLQtViewerWindow* window = stage.viewer->windows().front();
    window->requestActivate();
    pumpUntil([&] { return window->isActive(); }, 5000);
    const unsigned long windowId = window->winId();
    pumpUntil([&] { return pixelAt(viewerDisplay, windowId, kProbeX, kProbeY) == long(KeyClient::colour(0)); }, 20000);

    measureKeyPresses(state, client, stage.viewerDisplayName, viewerDisplay, serverDisplay, windowId, windowId);
    state.counters["partial_presents"] = double(window->partialPresents());
    closeViewerSession(stage.dispatcher, stage.viewer);
    XCloseDisplay(viewerDisplay);
    XCloseDisplay(serverDisplay);
}
BENCHMARK(BM_KeyPressToScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The baseline: TigerVNC's viewer (Debian's tigervnc-viewer), full screen on the same Xvfb against
// the same server, so that the root window's pixel is the desktop's. It grabs the keyboard, and
// the key reaches it through XTEST. Asked for what the viewer asks for: full colour (32 bits a
// pixel) and ZRLE first, with its automatic choice off.
void BM_KeyPressToScreenTigerVNC(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    const std::string serverDisplayName = stage.server.values["TIGERVNC_NONE_DISPLAY"];
    KeyClient client(serverDisplayName);
    Display* viewerDisplay = XOpenDisplay(stage.viewerDisplayName.c_str());
    Display* serverDisplay = XOpenDisplay(serverDisplayName.c_str());
    std::string program = "xtigervncviewer", fullScreen = "-FullScreen", security = "-SecurityTypes", none = "None",
                log = "-Log", quiet = "*:stderr:0", autoSelect = "-AutoSelect=0", fullColour = "-FullColor=1",
                encoding = "-PreferredEncoding", zrle = "ZRLE",
                address = "127.0.0.1::" + stage.server.values["TIGERVNC_NONE_PORT"];
    std::vector<char*> argv = {&program[0],    &fullScreen[0], &security[0], &none[0], &log[0],     &quiet[0],
                               &autoSelect[0], &fullColour[0], &encoding[0], &zrle[0], &address[0], nullptr};
    pid_t viewer = -1;
    if (!client.ready() || !viewerDisplay || !serverDisplay ||
        posix_spawnp(&viewer, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("xtigervncviewer (tigervnc-viewer) did not start");
        if (viewerDisplay)
            XCloseDisplay(viewerDisplay);
        if (serverDisplay)
            XCloseDisplay(serverDisplay);
        return;
    }
    const bool shown = pumpUntil(
        [&] { return pixelAt(viewerDisplay, 0, kProbeX, kProbeY) == long(KeyClient::colour(client.presses())); },
        20000);
    pump(1000);
    const auto stopViewer = [&] {
        ::kill(viewer, SIGTERM);
        ::waitpid(viewer, nullptr, 0);
        XCloseDisplay(viewerDisplay);
        XCloseDisplay(serverDisplay);
    };
    if (!shown) {
        stopViewer();
        state.SkipWithError("TigerVNC's viewer showed no picture");
        return;
    }
    measureKeyPresses(state, client, stage.viewerDisplayName, viewerDisplay, serverDisplay, 0, 0);
    stopViewer();
}
BENCHMARK(BM_KeyPressToScreenTigerVNC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// A number after `field` at the start of a line of /proc/PID/FILE; 0 when there is none.
double procField(pid_t pid, const char* file, const char* field) {
    std::ifstream input("/proc/" + std::to_string(pid) + "/" + file);
    const size_t length = std::strlen(field);
    for (std::string line; std::getline(input, line);)
        if (line.compare(0, length, field) == 0)
            return std::atof(line.c_str() + length);
    return 0;
}

// The anonymous memory of a process in two parts: the main heap (the small objects, the GL
// context, the tile textures), and the anonymous mappings of 1 MiB or more (the large buffers the
// allocator maps on their own: the window's back buffer, the frame buffer), in MiB.
struct AnonymousParts {
    double heapMiB = 0, largeBuffersMiB = 0;
};
AnonymousParts anonymousParts(pid_t pid) {
    AnonymousParts parts;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string name;
    unsigned long long start = 0, end = 0;
    for (std::string line; std::getline(smaps, line);) {
        char path[512] = "";
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %511s", &start, &end, path) >= 2) {
            name = path;
            continue;
        }
        if (line.rfind("Anonymous:", 0) != 0)
            continue;
        const double mebibytes = std::atof(line.c_str() + 10) / 1024;
        if (name == "[heap]")
            parts.heapMiB += mebibytes;
        else if (name.empty() && end - start >= (1ull << 20))
            parts.largeBuffersMiB += mebibytes;
    }
    return parts;
}

// For a breakdown of a PSS figure: VIEWERBENCH_SMAPS_DIR keeps the process's per-mapping figures,
// read at the same moment, as <program>-<kind><pid>.smaps there.
void keepMappings(pid_t pid, const std::string& command, const std::string& kind) {
    const char* folder = std::getenv("VIEWERBENCH_SMAPS_DIR");
    if (!folder || !folder[0])
        return;
    const std::string program = command.substr(command.rfind('/') + 1);
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream(std::string(folder) + "/" + program + "-" + kind + std::to_string(pid) + ".smaps") << smaps.rdbuf();
}

// Kilobytes of proportional set size of this process.
double pssKilobytes() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Pss:", 0) == 0)
            return std::atof(line.c_str() + 4);
    return 0;
}

double processCPUSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---- A live session's cost beside TigerVNC's: the server animates an area of its screen (a
// moving picture or scrolling text) at a rate it can hold, for kLiveSeconds; each viewer's CPU
// time over that while, the frames the server drew and those the viewer's screen showed (so the
// rate the server held for that viewer), and the CPU time per frame shown. Arguments: text (0: a
// moving picture, 1: scrolling text), the area's width and height, and the frames a second asked.

const double kLiveSeconds = 10;

struct LiveRun {
    double viewerCPU = 0, serverCPU = 0, seconds = 0;
    // Bytes the viewer wrote (its X connection's requests nearly all of them).
    double written = 0;
    int played = 0, late = 0, shown = 0;
};

void reportLive(benchmark::State& state, const LiveRun& run) {
    state.counters["server_fps"] = run.played / run.seconds;
    state.counters["server_late_frames"] = run.late;
    state.counters["shown_fps"] = run.shown / run.seconds;
    state.counters["viewer_cpu_pct"] = run.viewerCPU / run.seconds * 100;
    state.counters["viewer_cpu_ms_per_frame"] = run.shown > 0 ? run.viewerCPU * 1000 / run.shown : 0;
    state.counters["server_cpu_pct"] = run.serverCPU / run.seconds * 100;
    state.counters["viewer_written_KiB_per_frame"] = run.shown > 0 ? run.written / 1024 / run.shown : 0;
}

std::unique_ptr<ServerAnimation> makeAnimation(benchmark::State& state, Stage& stage) {
    auto animation =
        std::make_unique<ServerAnimation>(stage.server.values["TIGERVNC_NONE_DISPLAY"], int(state.range(0)),
                                          int(state.range(1)), int(state.range(2)), int(state.range(3)));
    if (animation->ready())
        animation->drawFirst();
    return animation;
}

void BM_LiveSession(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    std::unique_ptr<ServerAnimation> animation = makeAnimation(state, stage);
    Display* viewerDisplay = XOpenDisplay(stage.viewerDisplayName.c_str());
    if (!animation->ready() || !viewerDisplay || !openVNCSession(stage.server.port(), stage.dispatcher, stage.viewer)) {
        if (viewerDisplay)
            XCloseDisplay(viewerDisplay);
        state.SkipWithError("no session, see the server's start.log");
        return;
    }
    VLQtViewerWindow* window = stage.viewer->windows().front();
    const unsigned long windowId = window->winId();
    const bool shown = pumpUntil(
        [&] {
            return pixelAt(viewerDisplay, windowId, ServerAnimation::markerX(), ServerAnimation::markerY()) ==
                   ServerAnimation::markerColour(0);
        },
        20000);
    XCloseDisplay(viewerDisplay);
    if (!shown) {
        closeViewerSession(stage.dispatcher, stage.viewer);
        state.SkipWithError("the viewer did not show the server's area");
        return;
    }
    pump(500);
    for (auto _ : state) {
        LiveRun run;
        FrameCounter counter(stage.viewerDisplayName, windowId);
        const double viewerBefore = processCPUSeconds();
        const double serverBefore = stage.server.cpuSeconds();
        const double started = now();
        const uint64_t askedBefore = window->framesAsked(), partialBefore = window->partialPresents();
        const double writtenBefore = procField(::getpid(), "io", "wchar:");
        animation->start();
        pump(int(kLiveSeconds * 1000));
        animation->stop();
        // The last frame's way to the screen.
        pump(200);
        counter.stop();
        run.seconds = now() - started;
        run.viewerCPU = processCPUSeconds() - viewerBefore - animation->cpuSeconds() - counter.cpuSeconds();
        run.written = procField(::getpid(), "io", "wchar:") - writtenBefore;
        run.serverCPU = stage.server.cpuSeconds() - serverBefore;
        run.played = animation->frames();
        run.late = animation->late();
        run.shown = counter.shown();
        reportLive(state, run);
        state.counters["viewer_pss_MiB"] = pssKilobytes() / 1024;
        state.counters["frames_drawn"] = double(window->framesAsked() - askedBefore);
        state.counters["partial_presents"] = double(window->partialPresents() - partialBefore);
    }
    closeViewerSession(stage.dispatcher, stage.viewer);
}

// The baseline: TigerVNC's viewer full screen on the same Xvfb against the same server, asked for
// what the viewer asks for (as for the key presses); its own process's CPU time from /proc.
void BM_LiveSessionTigerVNC(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    std::unique_ptr<ServerAnimation> animation = makeAnimation(state, stage);
    Display* viewerDisplay = XOpenDisplay(stage.viewerDisplayName.c_str());
    std::string program = "xtigervncviewer", fullScreen = "-FullScreen", security = "-SecurityTypes", none = "None",
                log = "-Log", quiet = "*:stderr:0", autoSelect = "-AutoSelect=0", fullColour = "-FullColor=1",
                encoding = "-PreferredEncoding", zrle = "ZRLE",
                address = "127.0.0.1::" + stage.server.values["TIGERVNC_NONE_PORT"];
    std::vector<char*> argv = {&program[0],    &fullScreen[0], &security[0], &none[0], &log[0],     &quiet[0],
                               &autoSelect[0], &fullColour[0], &encoding[0], &zrle[0], &address[0], nullptr};
    pid_t viewer = -1;
    if (!animation->ready() || !viewerDisplay ||
        posix_spawnp(&viewer, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        if (viewerDisplay)
            XCloseDisplay(viewerDisplay);
        state.SkipWithError("xtigervncviewer (tigervnc-viewer) did not start");
        return;
    }
    const bool shown = pumpUntil(
        [&] {
            return pixelAt(viewerDisplay, 0, ServerAnimation::markerX(), ServerAnimation::markerY()) ==
                   ServerAnimation::markerColour(0);
        },
        20000);
    XCloseDisplay(viewerDisplay);
    const auto stopViewer = [&] {
        ::kill(viewer, SIGTERM);
        ::waitpid(viewer, nullptr, 0);
    };
    if (!shown) {
        stopViewer();
        state.SkipWithError("TigerVNC's viewer showed no picture");
        return;
    }
    pump(500);
    for (auto _ : state) {
        LiveRun run;
        FrameCounter counter(stage.viewerDisplayName, 0);
        const double viewerBefore = viewerbench::processCPUSeconds(viewer);
        const double writtenBefore = procField(viewer, "io", "wchar:");
        const double serverBefore = stage.server.cpuSeconds();
        const double started = now();
        animation->start();
        pump(int(kLiveSeconds * 1000));
        animation->stop();
        pump(200);
        counter.stop();
        run.seconds = now() - started;
        run.viewerCPU = viewerbench::processCPUSeconds(viewer) - viewerBefore;
        run.written = procField(viewer, "io", "wchar:") - writtenBefore;
        run.serverCPU = stage.server.cpuSeconds() - serverBefore;
        run.played = animation->frames();
        run.late = animation->late();
        run.shown = counter.shown();
        reportLive(state, run);
    }
    stopViewer();
}

// The moving picture on a 640 x 360 area at 25 frames a second and on most of the screen at 4
// (what the server holds under load), scrolling text on a terminal-sized area at 25, and one line
// of text written a frame there at 25 (a small change each frame).
void liveSessionArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"text", "width", "height", "fps"})
        ->Args({0, 640, 360, 25})
        ->Args({0, kWidth - 200, kHeight - 200, 4})
        ->Args({1, 1200, 900, 25})
        ->Args({2, 1200, 900, 25});
}
BENCHMARK(BM_LiveSession)->Apply(liveSessionArguments)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LiveSessionTigerVNC)->Apply(liveSessionArguments)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// ---- Start-up and the weight of a whole program: the program (`velmora URL`) and TigerVNC's
// viewer, each started as its own process on the viewer's display while the server's screen
// shows one solid colour. Times from the start of the process until its first top-level window
// is mapped, until a window of at least kSessionWindowMinimum on each side is mapped (the program
// may map a small progress panel before its session's window) and until a mapped window's centre
// shows the server's colour; then, once the session has settled, the process's PSS and thread
// count.

const unsigned long kStartColour = 0x20C040;
// Smaller windows (a progress panel) are not taken for the session's window.
const int kSessionWindowMinimum = 400;

// Fills the server's whole screen with kStartColour while it lives.
class SolidScreen {
public:
    explicit SolidScreen(const std::string& name, int width = kWidth, int height = kHeight) {
        m_display = XOpenDisplay(name.c_str());
        if (!m_display)
            return;
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        attributes.background_pixel = kStartColour;
        const Window window =
            XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, unsigned(width), unsigned(height), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, window);
        XSync(m_display, False);
    }
    ~SolidScreen() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    SolidScreen(const SolidScreen&) = delete;
    SolidScreen& operator=(const SolidScreen&) = delete;
    bool ready() const { return m_display != nullptr; }

private:
    Display* m_display = nullptr;
};

// One field ("Pss:", "Threads:") of a /proc file of that process, as a number; 0 without it.
struct StartUp {
    double mappedMs = 0, sessionMappedMs = 0, firstFrameMs = 0, pssMiB = 0, privateMiB = 0, anonymousMiB = 0,
           threads = 0;
    // The program's own steps, in milliseconds from the exec (kStartUpSteps), read from its log;
    // negative where the log does not show the step.
    std::vector<double> stepMs;
    // Share of one core the process used while its session showed a still picture.
    double idlePercent = 0;
    bool ok = false;
};

// The program's start-up in the order it runs, each step named by the log line that ends it
// (info level, which the log file keeps): the process loaded, the EGL probe, the Qt application
// with the web engine and its scheme, the platform helper and the log file ("STARTING"); the
// keychain file, translations and settings defaults ("initializing."); the dispatcher's start,
// the server list and its storage ("start continued."); the main window, the scanners, the queued
// arguments and so the connection started, the updater and the clipboard observer ("event loop
// running."). The rest is the bench's own: the first window mapped, the session window mapped,
// its first frame.
const std::pair<const char*, const char*> kStartUpSteps[] = {{"step_qt_application_ms", "******** STARTING"},
                                                             {"step_settings_defaults_ms", "initializing."},
                                                             {"step_dispatcher_start_ms", "start continued."},
                                                             {"step_event_loop_ms", "event loop running."}};

// Milliseconds from `spawned` (wall clock, seconds since the epoch) of each of kStartUpSteps in
// the log of the program's last start in that home, which its own lines' local times give.
std::vector<double> startUpSteps(const std::string& home, double spawned) {
    std::vector<double> steps(std::size(kStartUpSteps), -1);
    std::ifstream log(home + "/.config/" + kVLProductName + "/logs/" + kVLProductName + ".log");
    bool inThisStart = false;
    for (std::string line; std::getline(log, line);) {
        // "[YYYY-MM-DD HH:MM:SS.mmm] text"
        struct tm fields {};
        int milliseconds = 0;
        if (line.size() < 26 || line[0] != '[' ||
            std::sscanf(line.c_str(), "[%d-%d-%d %d:%d:%d.%d]", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                        &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &milliseconds) != 7)
            continue;
        fields.tm_year -= 1900;
        fields.tm_mon -= 1;
        fields.tm_isdst = -1;
        const double at = (double(std::mktime(&fields)) + milliseconds / 1000.0 - spawned) * 1000;
        const std::string text = line.substr(26);
        if (text.rfind(kStartUpSteps[0].second, 0) == 0) {
            // A start of this run: its lines are the ones wanted (an earlier start's are older).
            inThisStart = at > -1000;
            if (inThisStart)
                std::fill(steps.begin(), steps.end(), -1);
        }
        if (!inThisStart)
            continue;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] < 0 && text.rfind(kStartUpSteps[i].second, 0) == 0)
                steps[i] = at;
    }
    return steps;
}

bool nearColour(long pixel, unsigned long colour) {
    if (pixel < 0)
        return false;
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

// Starts the program with that command line and environment, times its first window, lets the
// session settle and reads its weight (and, for idleSeconds above 0, its CPU time over that
// long once settled), then ends it.
StartUp startAndMeasure(const std::string& displayName, std::vector<std::string> command,
                        std::vector<std::string> environment, double idleSeconds = 0) {
    StartUp result;
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return result;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::vector<char*> argv, envp;
    for (std::string& each : command)
        argv.push_back(&each[0]);
    argv.push_back(nullptr);
    for (std::string& each : environment)
        envp.push_back(&each[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const double started = now();
    const double spawnedWall =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        XCloseDisplay(display);
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::vector<Window> mapped;
    const double until = started + 30;
    while (now() < until && result.firstFrameMs == 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                const double at = (now() - started) * 1000;
                if (result.mappedMs == 0)
                    result.mappedMs = at;
                XWindowAttributes attributes;
                if (result.sessionMappedMs == 0 && XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                    attributes.width >= kSessionWindowMinimum && attributes.height >= kSessionWindowMinimum)
                    result.sessionMappedMs = at;
                mapped.push_back(event.xmap.window);
            }
        }
        for (Window window : mapped) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
                continue;
            if (nearColour(
                    pixelAt(display, 0, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2),
                    kStartColour)) {
                result.firstFrameMs = (now() - started) * 1000;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XCloseDisplay(display);
    if (result.firstFrameMs > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (const std::string& each : environment)
            if (each.rfind("HOME=", 0) == 0)
                result.stepMs = startUpSteps(each.substr(5), spawnedWall);
        result.pssMiB = procField(pid, "smaps_rollup", "Pss:") / 1024;
        // What the process alone holds: unlike PSS, it does not move with other programs sharing
        // the same libraries meanwhile.
        result.privateMiB =
            (procField(pid, "smaps_rollup", "Private_Clean:") + procField(pid, "smaps_rollup", "Private_Dirty:")) /
            1024;
        // The process's own anonymous memory (heap, mapped buffers, stacks): unlike its private
        // library pages, it does not fall when other programs map the same libraries.
        result.anonymousMiB = procField(pid, "smaps_rollup", "Anonymous:") / 1024;
        result.threads = procField(pid, "status", "Threads:");
        result.ok = true;
        keepMappings(pid, command[0], "");
        if (idleSeconds > 0) {
            const double cpuBefore = viewerbench::processCPUSeconds(pid), wallBefore = now();
            std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
            const double cpuAfter = viewerbench::processCPUSeconds(pid), wallAfter = now();
            result.ok = cpuBefore >= 0 && cpuAfter >= 0;
            result.idlePercent = (cpuAfter - cpuBefore) / (wallAfter - wallBefore) * 100;
        }
    }
    ::kill(pid, SIGTERM);
    for (int tries = 0; tries < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return result;
}

// The medians of a series of starts, each counter's name after `prefix`.
class StartUpSeries {
public:
    void add(const StartUp& each) {
        mappedTimes.push_back(each.mappedMs);
        sessionMappedTimes.push_back(each.sessionMappedMs);
        firstFrames.push_back(each.firstFrameMs);
        pss.push_back(each.pssMiB);
        privateMemory.push_back(each.privateMiB);
        anonymous.push_back(each.anonymousMiB);
        threads.push_back(each.threads);
        for (size_t i = 0; i < each.stepMs.size() && i < steps.size(); ++i)
            if (each.stepMs[i] >= 0)
                steps[i].push_back(each.stepMs[i]);
    }
    void report(benchmark::State& state, const std::string& prefix) const {
        // The program's steps where its log shows them (a viewer of another kind writes none).
        for (size_t i = 0; i < steps.size(); ++i)
            if (!steps[i].empty())
                state.counters[prefix + kStartUpSteps[i].first] = percentile(steps[i], 0.5);
        state.counters[prefix + "mapped_p50_ms"] = percentile(mappedTimes, 0.5);
        state.counters[prefix + "session_window_mapped_p50_ms"] = percentile(sessionMappedTimes, 0.5);
        state.counters[prefix + "first_frame_p50_ms"] = percentile(firstFrames, 0.5);
        state.counters[prefix + "pss_p50_MiB"] = percentile(pss, 0.5);
        state.counters[prefix + "private_p50_MiB"] = percentile(privateMemory, 0.5);
        state.counters[prefix + "anonymous_p50_MiB"] = percentile(anonymous, 0.5);
        state.counters[prefix + "threads"] = percentile(threads, 0.5);
    }
    double sessionMappedMedian() const { return percentile(sessionMappedTimes, 0.5); }
    double firstFrameMedian() const { return percentile(firstFrames, 0.5); }

private:
    std::vector<double> mappedTimes, sessionMappedTimes, firstFrames, pss, privateMemory, anonymous, threads;
    std::vector<std::vector<double>> steps = std::vector<std::vector<double>>(std::size(kStartUpSteps));
};

void reportStartUps(benchmark::State& state, const std::function<StartUp()>& start) {
    StartUpSeries series;
    for (auto _ : state) {
        const StartUp each = start();
        if (!each.ok) {
            state.SkipWithError("the program showed no session, see its command line");
            return;
        }
        state.SetIterationTime(each.firstFrameMs / 1000);
        series.add(each);
    }
    series.report(state, "");
}

// Two programs started in turn, one start of each per iteration, so that a change in the
// machine's load between them falls on both alike: the medians of each, the second's counters
// named "other_", and the ratios of the first's session window and first frame to the second's.
void reportInterleavedStartUps(benchmark::State& state, const std::function<StartUp()>& start,
                               const std::function<StartUp()>& other) {
    StartUpSeries series, otherSeries;
    bool otherFirst = false;
    for (auto _ : state) {
        // Each goes first in every other round: neither is always the one after a settled peer.
        StartUp each, others;
        if (otherFirst) {
            others = other();
            each = start();
        } else {
            each = start();
            others = other();
        }
        otherFirst = !otherFirst;
        if (!each.ok || !others.ok) {
            state.SkipWithError("a program showed no session, see its command line");
            return;
        }
        state.SetIterationTime(each.firstFrameMs / 1000);
        series.add(each);
        otherSeries.add(others);
    }
    series.report(state, "");
    otherSeries.report(state, "other_");
    state.counters["session_window_mapped_ratio"] = series.sessionMappedMedian() / otherSeries.sessionMappedMedian();
    state.counters["first_frame_ratio"] = series.firstFrameMedian() / otherSeries.firstFrameMedian();
}

// The program's own environment: a home of its own, so that no earlier settings or history
// change what it does at start. Mesa's shader cache is either off (every start compiles its
// shaders, as the first start on a machine does) or kept in that home (as users have it).
std::vector<std::string> programEnvironment(const std::string& display, const std::string& home, bool shaderCache) {
    std::vector<std::string> environment = {
        "DISPLAY=" + display, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
        // A single-instance socket of its own: a copy of the
        // program already running elsewhere takes no part.
        "XDG_RUNTIME_DIR=" + home + "/runtime", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    if (!shaderCache)
        environment.push_back("MESA_SHADER_CACHE_DISABLE=true");
    // A user's locale: with a UTF-8 one Xlib reads the locale's Compose table when a program opens
    // its input method (TigerVNC's viewer maps its window about 14 ms later for it), which the C
    // locale of an empty environment skips. The benchmark's own UTF-8 locale, else C.UTF-8.
    const char* locale = std::getenv("LANG");
    environment.push_back(
        std::string("LANG=") +
        (locale && (std::strstr(locale, "UTF-8") || std::strstr(locale, "utf8")) ? locale : "C.UTF-8"));
    if (const char* path = std::getenv("PATH"))
        environment.push_back(std::string("PATH=") + path);
    // For a breakdown of the heap: VIEWERBENCH_HEAPTRACK_DIR records every start's allocations
    // there (raw heaptrack data, heaptrack.<pid>; its times are then not the program's).
    if (const char* folder = std::getenv("VIEWERBENCH_HEAPTRACK_DIR"); folder && folder[0]) {
        environment.push_back("LD_PRELOAD=/usr/lib/heaptrack/libheaptrack_preload.so");
        environment.push_back(std::string("DUMP_HEAPTRACK_OUTPUT=") + folder + "/heaptrack.$$");
    }
    return environment;
}

// The URL that opens the entry "bench" (benchVNCEntry: 32 bits a pixel, ZRLE first), stored in the
// program's data folder in that home unless an earlier row stored it there; empty on failure.
std::string storedBenchURL(const std::string& home, int port) {
    const std::string folder = home + "/.config/" + kVLProductName;
    const std::string url = "vnc://stored?byName=bench";
    if (::access((folder + "/servers").c_str(), F_OK) == 0)
        return url;
    std::system(("mkdir -p -m 700 '" + folder + "'").c_str());
    KSmartPtr<RFBServerSettings> entry = benchVNCEntry(port);
    if (!entry)
        return std::string();
    // The entry has no secrets: a keychain in memory stands in for the program's.
    KSmartPtr<VLServerStorage> storage = kNew<VLServerStorage>();
    storage->openWithNames(KString::stringWithUTF8String(folder.c_str()), VLServerStorageNames::defaultNames().get(),
                           kNew<KKeychainMemory>().get(), nullptr);
    storage->setSyncMethod(VLServerStorage::syncMethodLocal, false);
    return storage->saveServer(KMutableArray::array(), entry) ? url : std::string();
}

void BM_StartUp(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    SolidScreen screen(stage.server.values["TIGERVNC_NONE_DISPLAY"]);
    const bool shaderCache = state.range(0) != 0;
    const std::string home = stage.server.folder + (shaderCache ? "/home-cached" : "/home");
    std::system(("mkdir -p -m 700 '" + home + "/runtime'").c_str());
    const std::string url = storedBenchURL(home, stage.server.port());
    if (url.empty()) {
        state.SkipWithError("the benchmark's entry could not be stored in the program's home");
        return;
    }
    std::vector<std::string> environment = programEnvironment(stage.viewerDisplayName, home, shaderCache);
    // Another number of rasteriser threads in place of the program's choice, for comparison;
    // -1: one a core, as Mesa starts it unless told otherwise.
    if (state.range(1) != 0)
        environment.push_back("LP_NUM_THREADS=" + std::to_string(state.range(1) > 0 ? long(state.range(1))
                                                                                    : ::sysconf(_SC_NPROCESSORS_ONLN)));
    // VIEWERBENCH_PROGRAM_ENV: more of the program's environment ("NAME=value" words), to try
    // a setting beside the rows without it.
    if (const char* more = std::getenv("VIEWERBENCH_PROGRAM_ENV")) {
        std::istringstream words(more);
        for (std::string word; words >> word;)
            environment.push_back(word);
    }
    // other_build 1: the program VIEWERBENCH_OTHER_PROGRAM names (an earlier build, say) in
    // place of this one, to compare two builds in the same run; 2: both, started in turn.
    std::string program = VELMORA_PROGRAM_DEFAULT, otherProgram;
    if (state.range(2) != 0) {
        const char* other = std::getenv("VIEWERBENCH_OTHER_PROGRAM");
        if (!other || !other[0]) {
            state.SkipWithError("VIEWERBENCH_OTHER_PROGRAM names no other build of the program");
            return;
        }
        (state.range(2) == 2 ? otherProgram : program) = other;
    }
    const auto start = [&] { return startAndMeasure(stage.viewerDisplayName, {program, url}, environment); };
    // One start before the timed ones: it fills the cache, when there is one, and the system's
    // file cache, which the first start of a run would otherwise pay for alone.
    start();
    if (otherProgram.empty()) {
        reportStartUps(state, start);
    } else {
        const auto other = [&] { return startAndMeasure(stage.viewerDisplayName, {otherProgram, url}, environment); };
        other();
        reportInterleavedStartUps(state, start, other);
    }
    // The first of the program's steps, which the floor does not take, timed in this process.
    state.counters["egl_probe_ms"] = gEGLProbeMs;
    state.counters["egl_probe_again_ms"] = gEGLProbeAgainMs;
}
// shader_cache 0: Mesa's shader cache off; 1: on, filled by an earlier start. rasterizer_threads
// 0: as the program chooses; N: that many; -1: one a core (Mesa's own choice). other_build: above
// (2: nine rounds of the two builds in turn).
BENCHMARK(BM_StartUp)
    ->ArgNames({"shader_cache", "rasterizer_threads", "other_build"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 4, 0})
    ->Args({1, -1, 0})
    ->Args({1, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_StartUp)
    ->ArgNames({"shader_cache", "rasterizer_threads", "other_build"})
    ->Args({1, 0, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// The floor of the program's start-up: ViewerBenchStartFloor, a Qt program with one window of the
// viewer's kind that draws the server's colour in its first frame, timed the same way, with Qt
// alone or (webengine 1) also linking Qt WebEngine as the program does; Mesa's shader cache off or
// on as for the program's rows; the window cleared to the colour or (picture 1) showing a desktop
// of that colour held in memory through a texture and one shader program.
void BM_StartUpFloor(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    const bool webEngine = state.range(0) != 0, shaderCache = state.range(1) != 0, picture = state.range(2) != 0;
    const std::string home =
        stage.server.folder + "/home-floor" + (webEngine ? "-webengine" : "") + (shaderCache ? "-cached" : "");
    std::system(("mkdir -p -m 700 '" + home + "/runtime'").c_str());
    const std::vector<std::string> environment = programEnvironment(stage.viewerDisplayName, home, shaderCache);
    const auto start = [&] {
        std::vector<std::string> command = {webEngine ? VELMORA_START_FLOOR_WEBENGINE_DEFAULT
                                                      : VELMORA_START_FLOOR_DEFAULT};
        if (picture)
            command.emplace_back("--picture");
        return startAndMeasure(stage.viewerDisplayName, command, environment);
    };
    start();
    reportStartUps(state, start);
}
BENCHMARK(BM_StartUpFloor)
    ->ArgNames({"webengine", "shader_cache", "picture"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// TigerVNC's viewer on the server's one colour, with a home of its own named `homeName`;
// `idleSeconds` as for startAndMeasure. Asked for what the program's entry asks for (as for the
// key presses), and to leave the server's desktop at its size, as the program does: its window,
// smaller than the screen, would otherwise make the server resize its desktop to fit it.
StartUp startTigerVNC(Stage& stage, const std::string& homeName, double idleSeconds) {
    const std::string home = stage.server.folder + "/" + homeName;
    std::system(("mkdir -p -m 700 '" + home + "/runtime'").c_str());
    const std::string address = "127.0.0.1::" + stage.server.values["TIGERVNC_NONE_PORT"];
    return startAndMeasure(
        stage.viewerDisplayName,
        {"xtigervncviewer", "-AutoSelect=0", "-FullColor=1", "-PreferredEncoding", "ZRLE", "-RemoteResize=0", address},
        programEnvironment(stage.viewerDisplayName, home, false), idleSeconds);
}

void BM_StartUpTigerVNC(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    SolidScreen screen(stage.server.values["TIGERVNC_NONE_DISPLAY"]);
    const auto start = [&] { return startTigerVNC(stage, "home-tigervnc", 0); };
    start();
    reportStartUps(state, start);
}
BENCHMARK(BM_StartUpTigerVNC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- An idle session: the program and TigerVNC's viewer, each started as above on a server
// whose screen shows one still colour, left to settle for 3 s, then their CPU time over the next
// kIdleSeconds read from /proc: the share of one core a session costs while nothing changes.

const double kIdleSeconds = 5;

void reportIdle(benchmark::State& state, const std::function<StartUp()>& start) {
    std::vector<double> shares;
    for (auto _ : state) {
        const StartUp each = start();
        if (!each.ok) {
            state.SkipWithError("the program showed no session, see its command line");
            return;
        }
        shares.push_back(each.idlePercent);
    }
    state.counters["idle_cpu_p50_percent"] = percentile(shares, 0.5);
    state.counters["idle_cpu_max_percent"] = *std::max_element(shares.begin(), shares.end());
}

void BM_IdleSession(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    SolidScreen screen(stage.server.values["TIGERVNC_NONE_DISPLAY"]);
    const std::string home = stage.server.folder + "/home-idle";
    std::system(("mkdir -p -m 700 '" + home + "/runtime'").c_str());
    const std::string url = storedBenchURL(home, stage.server.port());
    if (url.empty()) {
        state.SkipWithError("the benchmark's entry could not be stored in the program's home");
        return;
    }
    const std::vector<std::string> environment = programEnvironment(stage.viewerDisplayName, home, true);
    reportIdle(state, [&] {
        return startAndMeasure(stage.viewerDisplayName, {VELMORA_PROGRAM_DEFAULT, url}, environment, kIdleSeconds);
    });
}
BENCHMARK(BM_IdleSession)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_IdleSessionTigerVNC(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    SolidScreen screen(stage.server.values["TIGERVNC_NONE_DISPLAY"]);
    reportIdle(state, [&] { return startTigerVNC(stage, "home-tigervnc-idle", kIdleSeconds); });
}
BENCHMARK(BM_IdleSessionTigerVNC)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// ---- The full-screen session users meet: the program started as a user starts it (`velmora
// vnc://127.0.0.1:PORT`, its defaults) or on the stored entry that asks for 32 bits a pixel and
// ZRLE first, and TigerVNC's viewer at its defaults or asked for the same, each a process of its
// own on the viewer's display, in interleaved rounds against the same server, whose screen shows a
// full-screen terminal (xterm) scrolling at 300 lines a second, a moving picture on a fifth of the
// screen at 30 frames a second, or nothing changing. For each viewer, medians over the rounds: its
// share of one core; the bytes it received a second (what the server's TCP connection to it sent);
// the bytes it wrote a second and per frame the server drew (/proc's wchar: the
// requests of its X connection are nearly all of it); and the ratio of the two viewers' CPU.
// Arguments: scene (0 terminal, 1 moving picture, 2 idle), encoding (0 defaults, 1 32 bits a pixel
// and ZRLE), other_build (1: the program VIEWERBENCH_OTHER_PROGRAM names in place of this one),
// uhd (1: the 3840 x 2160 server and display).

const double kFullScreenSeconds = 8;

// A process on the server's display while it lives.
class ServerProcess {
public:
    ServerProcess(const std::string& display, std::vector<std::string> command) {
        std::string variable = "DISPLAY=" + display;
        std::vector<char*> argv, envp = {&variable[0]};
        std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        envp.push_back(&path[0]);
        envp.push_back(nullptr);
        for (std::string& each : command)
            argv.push_back(&each[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ServerProcess() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

// A full-screen xterm (6 x 13 pixel cells: 320 x 83 of them at 1920 x 1080) fed 300 lines a second
// at a rate held against the clock, lines as a program's output has them: words of many lengths
// drawn from a long list (always the same sequence), lines of any length up to the screen's
// width, some indented, some empty, so that no two screens repeat each other.
std::unique_ptr<ServerProcess> startScrollingTerminal(const std::string& display, int width, int height) {
    const int columns = width / 6, rows = height / 13;
    const std::string feeder =
        "use Time::HiRes qw(time sleep); $| = 1; srand(89); my $due = time; my $n = 0;"
        "my @w = split(/ /, 'the of and to in is for on that with as it by at from this be are or an was not "
        "buffer socket window frame pixel update request server client thread render texture decoder encoder "
        "connection session keyboard pointer clipboard display monitor resolution 0x7f3a21c0 /usr/lib/x86_64 "
        "ERROR WARN INFO DEBUG [OK] compiling linking main.cpp renderer.o libvelmora.so -O2 -Wall 1080p 3840 "
        "2160 1920 ms/frame 42.7% {} () [] <> == != += -> :: && || printf(\"%d\\n\") std::vector<uint8_t> "
        "KGLTiledSprite RFBFramebuffer timestamp=1735689600 Mon Jan 1 00:00:00 UTC kernel: usb 3-1: new');"
        "while (1) { $n++; my $l = int(rand(" +
        std::to_string(columns) +
        ")); my $t = (rand() < 0.2 ? ' ' x int(rand(12)) : '') . sprintf('%6d ', $n);"
        "if (rand() < 0.05) { $t = '' } else { while (length($t) < $l) { $t .= $w[int(rand(@w))] . ' ' } }"
        "print substr($t, 0, " +
        std::to_string(columns - 1) +
        "), \"\\n\";"
        "$due += 1 / 300; my $left = $due - time; sleep($left) if $left > 0; }";
    return std::make_unique<ServerProcess>(
        display, std::vector<std::string>{"xterm", "-fn", "fixed", "-geometry",
                                          std::to_string(columns) + "x" + std::to_string(rows) + "+0+0", "-b", "0",
                                          "-bw", "0", "+sb", "-e", "perl", "-e", feeder});
}

// Bytes the server sent so far on its established connections from `port` (their TCP
// bytes_acked, as ss reads them): with one viewer connected, what that viewer received.
double serverBytesSent(int port) {
    const std::string command = "ss -tinH state established '( sport = :" + std::to_string(port) + " )' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double bytes = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        if (const char* at = std::strstr(line, "bytes_acked:"))
            bytes += std::atof(at + std::strlen("bytes_acked:"));
    ::pclose(pipe);
    return bytes;
}

// The process of the X server that serves `displayName` (an Xvfb started with it as its first
// argument), or -1.
pid_t xServerPid(const std::string& displayName) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        std::ifstream file(entry.path() / "cmdline");
        std::string program, first;
        std::getline(file, program, '\0');
        std::getline(file, first, '\0');
        if (first == displayName && program.size() >= 4 && program.compare(program.size() - 4, 4, "Xvfb") == 0)
            return pid_t(std::atol(name.c_str()));
    }
    return -1;
}

// Counts the pictures a screen shows: a column of pixels (x, from y over height rows) read every
// millisecond from a thread of its own; each read that differs from the one before is a new
// picture. For the terminal, a column through its text, where every scroll changes some row.
class ChangeCounter {
public:
    ChangeCounter(const std::string& displayName, int x, int y, int height) {
        m_thread = std::thread([this, displayName, x, y, height] {
            Display* display = XOpenDisplay(displayName.c_str());
            if (!display)
                return;
            std::vector<unsigned long> last, now;
            while (!m_stop) {
                now.clear();
                if (XImage* image =
                        XGetImage(display, DefaultRootWindow(display), x, y, 1, unsigned(height), AllPlanes, ZPixmap)) {
                    for (int row = 0; row < height; ++row)
                        now.push_back(XGetPixel(image, 0, row) & 0xFFFFFFu);
                    XDestroyImage(image);
                }
                if (!last.empty() && now != last)
                    ++m_shown;
                last.swap(now);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            XCloseDisplay(display);
        });
    }
    ~ChangeCounter() { stop(); }
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int shown() const { return m_shown; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_shown{0};
};

// The viewers' cores: both viewers run on the same ones (their threads inherit them), the last
// four the benchmark may use, so that neither gets more of a loaded machine than the other.
void pinToViewerCores(pid_t pid) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 6)
        return;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && taken < 4; --cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    ::sched_setaffinity(pid, sizeof chosen, &chosen);
}

struct FullScreenRun {
    double cpuShare = 0, readPerSecond = 0, writtenPerSecond = 0, writtenPerFrame = 0;
    // The viewer's X server's share of a core (in cpuShare too), the pictures its screen showed a
    // second (every scene), and the viewer's PSS once it showed the still colour and settled.
    double xServerShare = 0, picturesPerSecond = 0, pssMiB = 0, anonymousMiB = 0;
    // That anonymous memory's main heap and large buffers (anonymousParts), and its threads.
    double heapMiB = 0, largeBuffersMiB = 0, threads = 0;
    // The moving picture's frames a second the server drew and the viewer's screen showed.
    double serverFPS = 0, shownFPS = 0;
    bool ok = false;
};

// Where the viewer's screen shows the desktop's point (0, 0), found from the picture's first
// marker (16 x 16 pixels of markerColour(0) at the area's top left) in the screen's top left
// corner; false when it is not shown there.
bool findDesktopOrigin(const std::string& displayName, int& dx, int& dy) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    const int size = 400;
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, size, size, AllPlanes, ZPixmap);
    bool found = false;
    const long red = ServerAnimation::markerColour(0);
    const auto isRed = [&](int x, int y) {
        const long pixel = long(XGetPixel(image, x, y) & 0xFFFFFFu);
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((red >> shift) & 0xFF)) > 48)
                return false;
        return true;
    };
    for (int y = 0; image && !found && y + 16 < size; ++y)
        for (int x = 0; !found && x + 16 < size; ++x)
            if (isRed(x, y) && isRed(x + 15, y) && isRed(x, y + 15) && isRed(x + 15, y + 15)) {
                dx = x - ServerAnimation::kLeft;
                dy = y - ServerAnimation::kTop;
                found = true;
            }
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return found;
}

// Where a full-screen round runs: the viewer's display and the server, both of that size.
struct FullScreenPlace {
    std::string viewerDisplayName;
    TigerVNCServer* server = nullptr;
    int width = kWidth, height = kHeight;
};

// The 3840 x 2160 place, started with its first row and stopped at the end.
struct FourKStage {
    std::unique_ptr<XvfbServer> viewerDisplay;
    TigerVNCServer server;
    std::string failure;
    bool started = false;
};
FourKStage* gFourK = nullptr;
const int kFourKWidth = 3840, kFourKHeight = 2160;

// Starts the viewer (a full command line), waits for its window to show the server's still
// colour, then starts the scene, measures it over kFullScreenSeconds and ends both.
FullScreenRun runFullScreen(const FullScreenPlace& place, std::vector<std::string> command,
                            std::vector<std::string> environment, int scene) {
    FullScreenRun result;
    TigerVNCServer& server = *place.server;
    std::vector<char*> argv, envp;
    for (std::string& each : command)
        argv.push_back(&each[0]);
    argv.push_back(nullptr);
    for (std::string& each : environment)
        envp.push_back(&each[0]);
    envp.push_back(nullptr);
    Display* display = XOpenDisplay(place.viewerDisplayName.c_str());
    if (!display)
        return result;
    std::unique_ptr<SolidScreen> still = std::make_unique<SolidScreen>(server.display(), place.width, place.height);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (spawned)
        pinToViewerCores(pid);
    // The session is up once the middle of the viewer's screen shows the server's colour, in as
    // many colours as the viewer chose (TigerVNC's, left to choose, may start with 256).
    const auto nearEnough = [](long pixel) {
        if (pixel < 0)
            return false;
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((kStartColour >> shift) & 0xFF)) > 48)
                return false;
        return true;
    };
    bool shown = false;
    for (const double until = now() + 30; spawned && !shown && now() < until;) {
        shown = nearEnough(pixelAt(display, 0, place.width / 2, place.height / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    if (shown) {
        // The weight of the session showing the still picture, settled as for BM_StartUp.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        result.pssMiB = procField(pid, "smaps_rollup", "Pss:") / 1024;
        result.anonymousMiB = procField(pid, "smaps_rollup", "Anonymous:") / 1024;
        const AnonymousParts parts = anonymousParts(pid);
        result.heapMiB = parts.heapMiB;
        result.largeBuffersMiB = parts.largeBuffersMiB;
        result.threads = procField(pid, "status", "Threads:");
        keepMappings(pid, command[0], "session-");
        still.reset();
        std::unique_ptr<ServerProcess> terminal;
        std::unique_ptr<ServerAnimation> picture;
        if (scene == 0)
            terminal = startScrollingTerminal(server.display(), place.width, place.height);
        if (scene == 1) {
            // A fifth of the screen's area, of the screen's shape (858 x 483 at 1920 x 1080).
            picture = std::make_unique<ServerAnimation>(server.display(), 0, place.width * 858 / 1920,
                                                        place.height * 483 / 1080, 30);
            if (picture->ready())
                picture->drawFirst();
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // The picture's marker, counted on the viewer's screen where it shows the desktop (ours
        // below its toolbar).
        int dx = 0, dy = 0;
        const bool placed = picture && picture->ready() && findDesktopOrigin(place.viewerDisplayName, dx, dy);
        const pid_t xServer = xServerPid(place.viewerDisplayName);
        const double xServerBefore = xServer > 0 ? viewerbench::processCPUSeconds(xServer) : 0;
        const double cpuBefore = viewerbench::processCPUSeconds(pid), started = now();
        const double readBefore = serverBytesSent(server.port()), writtenBefore = procField(pid, "io", "wchar:");
        std::unique_ptr<FrameCounter> counter;
        if (placed) {
            counter = std::make_unique<FrameCounter>(place.viewerDisplayName, 0, dx, dy, 48);
            picture->start();
        }
        // Every picture the screen shows, through the terminal's text (its line numbers' column,
        // below any toolbar) or the moving picture's middle.
        const ChangeCounter pictures(place.viewerDisplayName, scene == 1 ? place.width * 858 / 1920 / 2 : 27,
                                     place.height / 8, place.height * 3 / 4);
        std::this_thread::sleep_for(std::chrono::duration<double>(kFullScreenSeconds));
        if (picture)
            picture->stop();
        if (counter)
            counter->stop();
        const double seconds = now() - started, viewerCPU = viewerbench::processCPUSeconds(pid) - cpuBefore;
        const double xServerCPU = xServer > 0 ? viewerbench::processCPUSeconds(xServer) - xServerBefore : 0;
        const double cpu = viewerCPU + xServerCPU;
        result.xServerShare = xServerCPU / seconds;
        result.picturesPerSecond = pictures.shown() / seconds;
        const double read = serverBytesSent(server.port()) - readBefore,
                     written = procField(pid, "io", "wchar:") - writtenBefore;
        if (picture && counter) {
            result.serverFPS = picture->frames() / seconds;
            result.shownFPS = counter->shown() / seconds;
        }
        result.ok = cpuBefore >= 0 && xServer > 0 && (scene != 0 || (terminal && terminal->running())) &&
                    (scene != 1 || (picture && picture->ready() && counter));
        result.cpuShare = cpu / seconds;
        result.readPerSecond = read / seconds;
        result.writtenPerSecond = written / seconds;
        // Per frame the server drew: the picture's frames; the terminal's 300 lines a second are
        // counted as 30 frames a second, the rate a terminal's jump scroll shows them at about.
        const double frames = scene == 1 && picture ? double(picture->frames()) : scene == 0 ? seconds * 30 : 0;
        result.writtenPerFrame = frames > 0 ? written / frames : 0;
    }
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        for (int tries = 0; tries < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    return result;
}

// The PSS and the anonymous memory of the program started with no session (its main window), once
// its first large window is mapped and 3 s have passed; 0 when none was mapped within 30 s.
struct MainWindowWeight {
    double pssMiB = 0, anonymousMiB = 0;
};
MainWindowWeight idleMainWindowWeight(const std::string& displayName, std::string program,
                                      std::vector<std::string> environment) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return {};
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::vector<char*> argv = {&program[0], nullptr}, envp;
    for (std::string& each : environment)
        envp.push_back(&each[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    bool mapped = false;
    for (const double until = now() + 30; spawned && !mapped && now() < until;) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XWindowAttributes attributes;
            mapped = event.type == MapNotify && !event.xmap.override_redirect &&
                     XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                     attributes.width >= kSessionWindowMinimum && attributes.height >= kSessionWindowMinimum;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    MainWindowWeight weight;
    if (mapped) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        weight.pssMiB = procField(pid, "smaps_rollup", "Pss:") / 1024;
        weight.anonymousMiB = procField(pid, "smaps_rollup", "Anonymous:") / 1024;
        keepMappings(pid, program, "main-window-");
    }
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        for (int tries = 0; tries < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    return weight;
}

void BM_FullScreenSession(benchmark::State& state) {
    Stage& stage = *gStage;
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    const int scene = int(state.range(0));
    const bool asked = state.range(1) != 0;
    const bool fourK = state.range(3) != 0;
    FullScreenPlace place{stage.viewerDisplayName, &stage.server, kWidth, kHeight};
    if (fourK) {
        FourKStage& big = *gFourK;
        if (!big.started) {
            big.started = true;
            big.viewerDisplay = std::make_unique<XvfbServer>();
            std::string why;
            if (!big.viewerDisplay->start(&why, "3840x2160x24"))
                big.failure = "the 3840 x 2160 Xvfb did not start: " + why;
            else if (!big.server.start(std::to_string(kFourKWidth) + "x" + std::to_string(kFourKHeight)))
                big.failure = "TigerVNC did not start at 3840 x 2160, see " + big.server.folder + "/start.log";
        }
        if (!big.failure.empty()) {
            state.SkipWithError(big.failure.c_str());
            return;
        }
        place = FullScreenPlace{big.viewerDisplay->display(), &big.server, kFourKWidth, kFourKHeight};
    }
    std::string program = VELMORA_PROGRAM_DEFAULT;
    if (state.range(2) != 0) {
        const char* other = std::getenv("VIEWERBENCH_OTHER_PROGRAM");
        if (!other || !other[0]) {
            state.SkipWithError("VIEWERBENCH_OTHER_PROGRAM names no other build of the program");
            return;
        }
        program = other;
    }
    const std::string home = place.server->folder + "/home-fullscreen" + (asked ? "-zrle" : "");
    const std::string tigerHome = place.server->folder + "/home-fullscreen-tigervnc";
    std::system(("mkdir -p -m 700 '" + home + "/runtime' '" + tigerHome + "/runtime'").c_str());
    const std::string url =
        asked ? storedBenchURL(home, place.server->port()) : "vnc://127.0.0.1:" + std::to_string(place.server->port());
    if (url.empty()) {
        state.SkipWithError("the benchmark's entry could not be stored in the program's home");
        return;
    }
    const std::vector<std::string> environment = programEnvironment(place.viewerDisplayName, home, true);
    std::vector<std::string> tiger = {"xtigervncviewer", "-RemoteResize=0"};
    if (asked)
        tiger.insert(tiger.end(), {"-AutoSelect=0", "-FullColor=1", "-PreferredEncoding", "ZRLE"});
    tiger.push_back("127.0.0.1::" + place.server->values["TIGERVNC_NONE_PORT"]);
    std::vector<double> cpu[2], read[2], written[2], perFrame[2], serverFPS[2], shownFPS[2], xServer[2], pictures[2],
        pss[2], anonymous[2], heap[2], largeBuffers[2], threads[2];
    for (auto _ : state) {
        // Ours first in odd rounds, TigerVNC's first in even ones.
        const int round = int(cpu[0].size());
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn + round) % 2;
            const FullScreenRun run =
                which == 0
                    ? runFullScreen(place, {program, url}, environment, scene)
                    : runFullScreen(place, tiger, programEnvironment(place.viewerDisplayName, tigerHome, false), scene);
            if (!run.ok) {
                state.SkipWithError(which == 0 ? "the program showed no session or the scene did not start"
                                               : "TigerVNC's viewer showed no session or the scene did not start");
                return;
            }
            cpu[which].push_back(run.cpuShare);
            read[which].push_back(run.readPerSecond);
            written[which].push_back(run.writtenPerSecond);
            perFrame[which].push_back(run.writtenPerFrame);
            serverFPS[which].push_back(run.serverFPS);
            shownFPS[which].push_back(run.shownFPS);
            xServer[which].push_back(run.xServerShare);
            pictures[which].push_back(run.picturesPerSecond);
            pss[which].push_back(run.pssMiB);
            anonymous[which].push_back(run.anonymousMiB);
            heap[which].push_back(run.heapMiB);
            largeBuffers[which].push_back(run.largeBuffersMiB);
            threads[which].push_back(run.threads);
        }
    }
    // The floor of a session's weight (idle rows of this program): the floor program (Qt, the web
    // engine and GL) showing a desktop of the server's size, held in memory at 16 bits a pixel as
    // the session at defaults holds it, through one texture of that size, in a window of the
    // viewer's size. What it grows from 1920 x 1080 to 3840 x 2160 is what any GL program showing
    // that picture pays: the picture, its texture and the window's own buffers.
    std::vector<double> floorPSS, floorAnonymous;
    if (scene == 2 && state.range(2) == 0) {
        const std::string floorHome = place.server->folder + "/home-fullscreen-floor";
        std::system(("mkdir -p -m 700 '" + floorHome + "/runtime'").c_str());
        const std::string desktop = std::to_string(place.width) + "x" + std::to_string(place.height);
        for (int round = 0; round < 3; ++round) {
            const FullScreenRun run = runFullScreen(
                place, {VELMORA_START_FLOOR_WEBENGINE_DEFAULT, "--picture", "--depth", "16", "--desktop", desktop},
                programEnvironment(place.viewerDisplayName, floorHome, true), scene);
            if (!run.ok) {
                state.SkipWithError("the floor program showed no picture");
                return;
            }
            floorPSS.push_back(run.pssMiB);
            floorAnonymous.push_back(run.anonymousMiB);
        }
    }
    // The same program's main window alone, idle, beside which the session's weight is read.
    MainWindowWeight mainWindow;
    if (scene == 2 && !fourK)
        mainWindow = idleMainWindowWeight(place.viewerDisplayName, program, environment);
    const char* names[2] = {"velmora", "tigervnc"};
    for (int which = 0; which < 2; ++which) {
        const std::string name = names[which];
        state.counters[name + "_cpu_core"] = percentile(cpu[which], 0.5);
        state.counters[name + "_received_MiB_s"] = percentile(read[which], 0.5) / (1024 * 1024);
        state.counters[name + "_written_MiB_s"] = percentile(written[which], 0.5) / (1024 * 1024);
        if (scene != 2)
            state.counters[name + "_written_KiB_frame"] = percentile(perFrame[which], 0.5) / 1024;
        if (scene == 1) {
            state.counters[name + "_server_fps"] = percentile(serverFPS[which], 0.5);
            state.counters[name + "_shown_fps"] = percentile(shownFPS[which], 0.5);
        }
        state.counters[name + "_xserver_cpu_core"] = percentile(xServer[which], 0.5);
        state.counters[name + "_pictures_shown_s"] = percentile(pictures[which], 0.5);
        // Per remote pixel, what the 3840 x 2160 session holds beyond the 1920 x 1080 one of the
        // same row (its row ran first): in PSS, and in anonymous memory, which the libraries that
        // other programs on the machine map meanwhile do not move.
        const std::string row = std::to_string(scene) + "/" + std::to_string(state.range(1)) + "/" +
                                std::to_string(state.range(2)) + "/" + name;
        const std::pair<const char*, std::vector<double>*> kinds[] = {
            {"pss", pss}, {"anonymous", anonymous}, {"heap", heap}, {"large_buffers", largeBuffers}};
        for (const auto& [kind, figures] : kinds) {
            const double weight = percentile(figures[which], 0.5);
            state.counters[name + "_" + kind + "_MiB"] = weight;
            static std::map<std::string, double> fullHDWeights;
            const std::string key = row + "/" + kind;
            if (!fourK)
                fullHDWeights[key] = weight;
            else if (fullHDWeights.count(key))
                state.counters[name + "_" + kind + "_B_per_remote_pixel"] =
                    (weight - fullHDWeights[key]) * 1024 * 1024 /
                    (double(kFourKWidth) * kFourKHeight - double(kWidth) * kHeight);
        }
    }
    if (!floorPSS.empty()) {
        static std::map<std::string, double> floorFullHD;
        for (const auto& [kind, figures] :
             {std::pair<const char*, std::vector<double>*>{"pss", &floorPSS}, {"anonymous", &floorAnonymous}}) {
            const double weight = percentile(*figures, 0.5);
            state.counters[std::string("floor_") + kind + "_MiB"] = weight;
            if (!fourK)
                floorFullHD[kind] = weight;
            else if (floorFullHD.count(kind))
                state.counters[std::string("floor_") + kind + "_B_per_remote_pixel"] =
                    (weight - floorFullHD[kind]) * 1024 * 1024 /
                    (double(kFourKWidth) * kFourKHeight - double(kWidth) * kHeight);
        }
    }
    if (scene == 2)
        for (int which = 0; which < 2; ++which)
            state.counters[std::string(names[which]) + "_threads"] = percentile(threads[which], 0.5);
    if (mainWindow.pssMiB > 0) {
        state.counters["velmora_main_window_pss_MiB"] = mainWindow.pssMiB;
        state.counters["velmora_pss_above_main_window_MiB"] = percentile(pss[0], 0.5) - mainWindow.pssMiB;
        state.counters["velmora_main_window_anonymous_MiB"] = mainWindow.anonymousMiB;
        state.counters["velmora_anonymous_above_main_window_MiB"] =
            percentile(anonymous[0], 0.5) - mainWindow.anonymousMiB;
    }
    const double baseline = percentile(cpu[1], 0.5);
    state.counters["cpu_ratio"] = baseline > 0 ? percentile(cpu[0], 0.5) / baseline : 0;
}
BENCHMARK(BM_FullScreenSession)
    ->ArgNames({"scene", "encoding", "other_build", "uhd"})
    ->Args({0, 0, 0, 0})
    ->Args({0, 1, 0, 0})
    ->Args({1, 0, 0, 0})
    ->Args({1, 1, 0, 0})
    ->Args({2, 0, 0, 0})
    ->Args({2, 0, 1, 0})
    ->Args({0, 0, 1, 0})
    ->Args({0, 1, 1, 0})
    ->Args({1, 0, 1, 0})
    ->Args({0, 0, 0, 1})
    ->Args({0, 1, 0, 1})
    ->Args({1, 0, 0, 1})
    ->Args({1, 1, 0, 1})
    ->Args({2, 0, 0, 1})
    ->Args({2, 0, 1, 1})
    ->Args({0, 0, 1, 1})
    ->Args({0, 1, 1, 1})
    ->Args({1, 0, 1, 1})
    ->Args({1, 1, 1, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The program it starts scans for nearby computers once its window is up: the whole benchmark
    // (its X server, the VNC server, both viewers) runs in a network namespace of its own with
    // only loopback, so that scan never reaches the machine's networks. Before any thread exists.
    if (::unshare(CLONE_NEWNET) != 0 || std::system("ip link set lo up") != 0) {
        fprintf(stderr, "ViewerBench: no network namespace of its own (needs root): %s\n", std::strerror(errno));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    registerVNCClasses();
    registerUIClasses();
    Stage stage;
    gStage = &stage;
    if (!startViewerDisplay("ViewerBench", stage.viewerDisplay, stage.viewerDisplayName))
        return 1;
    // Qt's GL integration as the program chooses it (EGL on Mesa), so that frames reach the
    // window the way they reach a user's.
    // The probe is also the program's first start-up step: timed here, the first GL work of this
    // process as it is of the program's.
    const double probeStarted = now();
    const VLEGLProbe probe = probeEGLIntegration();
    gEGLProbeMs = (now() - probeStarted) * 1000;
    // Again, the driver's libraries now loaded, as Qt's own EGL set-up finds them after the probe:
    // what the probe adds to a start beyond loading what Qt would load anyway.
    const double againStarted = now();
    probeEGLIntegration();
    gEGLProbeAgainMs = (now() - againStarted) * 1000;
    if (const char* integration = std::getenv("QT_XCB_GL_INTEGRATION"); !integration || !integration[0]) {
        if (probe.status == 0 && !probe.vendorIsNVIDIA && probe.canMakeContext)
            setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
    }
    KSmartPtr<VLQApplication> application = makeViewerApplication("ViewerBench");
    if (!stage.server.start(kGeometry))
        stage.failure = "TigerVNC did not start, see " + stage.server.folder + "/start.log";
    FourKStage fourK;
    gFourK = &fourK;
    benchmark::RunSpecifiedBenchmarks();
    fourK.server.stop();
    stage.server.stop();
    pump(200);
    application = nullptr;
    return 0;
}
