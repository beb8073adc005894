// The program in an RDP session beside FreeRDP's xfreerdp (Debian's freerdp2-x11), the baseline,
// against the same server on 127.0.0.1: an xrdp session of the peer scripts (1024 x 768, TLS) or
// FreeRDP's shadow server over an Xvfb of that size (TLS, the screen shared without a logon).
// Each client is a process of its own (`velmora rdp://...` as a user starts it, xfreerdp with the
// same size and depth), on a private 1920 x 1080 Xvfb with openbox, one after the other in
// interleaved rounds (ours first in odd rounds, xfreerdp first in even ones).
//
// - Key to screen: a small X client on the server's display holds a window with the keyboard
//   focus that fills itself with the next colour on every key press. A key is typed through
//   XTEST (xdotool) into the client's window, which has the local keyboard focus; the time until
//   the client's window on the local screen shows the new colour (read back with X grabs), and
//   until the server's own screen shows it, from the same key press. Medians (`_p50_ms`) and
//   95th percentiles (`_p95_ms`) over all rounds, and `key_p50_difference_ms`, ours less
//   xfreerdp's.
// - Memory: each client's PSS (`_pss_MiB`) and anonymous memory (`_anonymous_MiB`: heap,
//   buffers, stacks) once its session showed the screen and then settled for 3 s, medians over
//   the rounds, and `pss_ratio`, ours over xfreerdp's; the anonymous memory again a second after
//   the keys (`_anonymous_after_keys_MiB`), for what a session's pictures leave behind. RDPVIEWERBENCH_SMAPS_DIR keeps
//   each client's /proc/PID/smaps of that moment there, for a breakdown by mapping, and RDPVIEWERBENCH_HEAPTRACK_DIR
//   records our program's allocations there with heaptrack. RDPVIEWERBENCH_PERF_DIR records call graphs of each client
//   and of its X server over the live part there. RDPVIEWERBENCH_PROGRAM names another build of the program
//   to run in place of this one.
//
// As root (xrdp-sesman), in a network namespace of its own with only loopback (the program scans
// for nearby computers once its window is up): the servers, the X servers and both clients.
#include "BenchAnimation.h"
#include "BenchPixels.h"
#include "BenchXrdp.h"
#include "PeersEnv.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef VELMORA_PROGRAM_DEFAULT
#error "the benchmark's target defines VELMORA_PROGRAM_DEFAULT, the program"
#endif

namespace {

const int kRemoteWidth = 1024, kRemoteHeight = 768;
// The key client's window on the server's screen; its middle is where both screens are read.
const int kProbeLeft = 64, kProbeTop = 64, kProbeWidth = 320, kProbeHeight = 240;
const int kKeysPerRound = 30;
// The live part: scrolling text on 800 x 560 of the server's screen at 25 frames a second, for
// 10 s. A lossy codec (H.264) shows the markers' and the key client's colours within this much
// in each channel.
const int kLiveWidth = 800, kLiveHeight = 560, kLiveRate = 25, kLiveSeconds = 10;
const int kTolerance = 40;

bool near(long pixel, long colour) {
    if (pixel < 0)
        return false;
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > kTolerance)
            return false;
    return true;
}

// The process of the X server of display `name` (":N"), found by its command line; 0 when none.
pid_t xServerPid(const std::string& name) {
    for (pid_t pid = 2; pid < 4194304; ++pid) {
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        if (!cmdline)
            continue;
        std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::vector<std::string> words;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\0', at);
            words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        if (words.size() > 1 && words[0].find("Xvfb") != std::string::npos && words[1] == name)
            return pid;
    }
    return 0;
}

using viewerbench::now;
using viewerbench::processCPUSeconds;

void sleepMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// A number after `field` at the start of a line of /proc/PID/FILE; 0 when there is none.
double procField(pid_t pid, const char* file, const char* field) {
    std::ifstream input("/proc/" + std::to_string(pid) + "/" + file);
    const size_t length = std::strlen(field);
    for (std::string line; std::getline(input, line);)
        if (line.compare(0, length, field) == 0)
            return std::atof(line.c_str() + length);
    return 0;
}

Display* openWithAuthority(const std::string& name, const std::string& authority) {
    if (!authority.empty())
        setenv("XAUTHORITY", authority.c_str(), 1);
    Display* display = XOpenDisplay(name.c_str());
    unsetenv("XAUTHORITY");
    return display;
}

// The X client on the server's display: a window that has the keyboard focus and fills itself
// with the next colour on every key press, from a thread of its own.
class KeyClient {
public:
    KeyClient(const std::string& name, const std::string& authority) {
        m_display = openWithAuthority(name, authority);
        if (!m_display)
            return;
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        m_window =
            XCreateWindow(m_display, DefaultRootWindow(m_display), kProbeLeft, kProbeTop, kProbeWidth, kProbeHeight, 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XSelectInput(m_display, m_window, KeyPressMask);
        XMapRaised(m_display, m_window);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        XSync(m_display, False);
        focus();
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
    static long colour(int count) {
        static const long kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
        return kColours[count % 4];
    }
    int presses() const { return m_presses; }
    // Takes the keyboard focus again (a reconnected session may have moved it) and redraws.
    void refresh() { m_refresh = true; }

private:
    void focus() {
        XRaiseWindow(m_display, m_window);
        XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
    }
    void fill() {
        XSetForeground(m_display, m_gc, static_cast<unsigned long>(colour(m_presses)));
        XFillRectangle(m_display, m_window, m_gc, 0, 0, kProbeWidth, kProbeHeight);
        XSync(m_display, False);
    }
    void run() {
        while (!m_stop) {
            if (m_refresh.exchange(false)) {
                focus();
                fill();
            }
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
    std::atomic<bool> m_stop{false}, m_refresh{false};
    std::atomic<int> m_presses{0};
};

// A child process with its output sent to a file, ended (TERM, then KILL) with its owner.
class Child {
public:
    Child(std::vector<std::string> command, std::vector<std::string> environment, const std::string& log) {
        std::vector<char*> argv, envp;
        for (std::string& each : command)
            argv.push_back(&each[0]);
        argv.push_back(nullptr);
        for (std::string& each : environment)
            envp.push_back(&each[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int tries = 0; tries < 100 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++tries)
            sleepMs(50);
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return m_pid; }
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

int run(const std::string& command) { return std::system(command.c_str()); }

// The servers and the clients' display, for the whole run.
struct Stage {
    XvfbServer localDisplay;
    WindowManager manager;
    std::string local;
    BenchXrdp xrdp;
    std::string xrdpFailure;
    std::string shadowFolder;
    std::map<std::string, std::string> shadow;
    std::string shadowFailure;
    std::string folder;
};
Stage* gStage = nullptr;

// The X display of the xrdp session of the peer's user (the latest in its session log) and the
// authority file to open it with; empty until xrdp opened one.
std::string xrdpSessionDisplay(const Stage& stage, std::string* authority) {
    std::ifstream log(stage.xrdp.runDirectory + "/xrdp/patterns/sessions.log");
    std::string display;
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        std::string time, word, name;
        fields >> time >> word >> name;
        if (word == "session")
            display = name;
    }
    if (const struct passwd* account = getpwnam(stage.xrdp.user.c_str()))
        *authority = std::string(account->pw_dir) + "/.Xauthority";
    return display;
}

// Where the key client's window lies on the local screen: the top left of the first block of
// its colour as large as the window (its left and upper neighbours of another colour); false
// when the screen does not show it. A lossy codec blurs the block's edges: each point is looked
// at kEdge pixels inside the block, its neighbours kEdge pixels outside, so the place found may
// lie that far out.
bool findProbe(Display* display, long colour, int* x, int* y) {
    const int kEdge = 2;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &attributes))
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    const auto is = [&](int px, int py) { return near(long(XGetPixel(image, px, py) & 0xFFFFFFu), colour); };
    const int left = kEdge, top = kEdge, right = kProbeWidth - 1 - kEdge, bottom = kProbeHeight - 1 - kEdge;
    bool found = false;
    for (int py = 0; !found && py + kProbeHeight <= attributes.height; ++py)
        for (int px = 0; !found && px + kProbeWidth <= attributes.width; ++px)
            if (is(px + left, py + top) && (px < kEdge + 1 || !is(px - kEdge - 1, py + top)) &&
                (py < kEdge + 1 || !is(px + left, py - kEdge - 1)) && is(px + right, py + bottom) &&
                is(px + right, py + top) && is(px + left, py + bottom)) {
                *x = px;
                *y = py;
                found = true;
            }
    XDestroyImage(image);
    return found;
}

struct ClientRun {
    std::vector<double> clientTimes, serverTimes;
    double pssMiB = 0, anonymousMiB = 0, anonymousAfterKeysMiB = 0;
    // The live part: the client's and its X server's CPU seconds, the frames its screen showed and
    // those the server drew.
    double clientCPU = 0, xCPU = 0;
    int shown = 0, drawn = 0;
    int lost = 0;
    std::string failure;
};

// The environment of a client: a home of its own (no earlier settings, certificates or history),
// a single-instance socket of its own, the local display.
std::vector<std::string> clientEnvironment(const std::string& display, const std::string& home) {
    run("mkdir -p -m 700 '" + home + "/runtime'");
    std::vector<std::string> environment = {"DISPLAY=" + display,
                                            "HOME=" + home,
                                            "XDG_CONFIG_HOME=" + home + "/.config",
                                            "XDG_DATA_HOME=" + home + "/.local/share",
                                            "XDG_CACHE_HOME=" + home + "/.cache",
                                            "XDG_RUNTIME_DIR=" + home + "/runtime",
                                            "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
                                            "LANG=C"};
    if (const char* path = std::getenv("PATH"))
        environment.push_back(std::string("PATH=") + path);
    return environment;
}

// One client's round: started, shown (its certificate question, for ours, answered with the
// keyboard as a user does), settled and weighed, then kKeysPerRound keys typed into it.
// `server` opens the server's display (null until there is one: xrdp's session exists once the
// first client logged on).
ClientRun runClient(Stage& stage, bool ours, bool gfx, int port, const std::string& user, const std::string& password,
                    const std::function<Display*()>& server, std::unique_ptr<KeyClient>& keys,
                    std::string* serverDisplayName, std::string* serverAuthority) {
    ClientRun result;
    const std::string name = ours ? "velmora" : "xfreerdp";
    const std::string home = stage.folder + "/home-" + name;
    const std::string size = std::to_string(kRemoteWidth) + "x" + std::to_string(kRemoteHeight);
    std::vector<std::string> command;
    if (ours) {
        std::string url = "rdp://127.0.0.1:" + std::to_string(port) +
                          "?rdpDesktopWidth=" + std::to_string(kRemoteWidth) +
                          "&rdpDesktopHeight=" + std::to_string(kRemoteHeight) + "&bpp=32";
        if (gfx)
            url += "&egfx=1";
        if (!user.empty())
            url += "&rdpUsername=" + user + "&rdpPassword=" + password;
        // RDPVIEWERBENCH_PROGRAM: another build of the program (an earlier one, say) in place
        // of this one, to compare two builds beside the same baseline.
        const char* other = std::getenv("RDPVIEWERBENCH_PROGRAM");
        command = {other && other[0] ? other : VELMORA_PROGRAM_DEFAULT, url};
    } else {
        command = {"xfreerdp",      "/v:127.0.0.1:" + std::to_string(port),
                   "/size:" + size, "/bpp:32",
                   "/cert:ignore",  "/log-level:ERROR"};
        if (!user.empty())
            command.insert(command.end(), {"/u:" + user, "/p:" + password});
        if (gfx)
            command.push_back("/gfx:AVC444");
    }
    Display* local = XOpenDisplay(stage.local.c_str());
    if (!local) {
        result.failure = "the local display does not open";
        return result;
    }
    std::vector<std::string> environment = clientEnvironment(stage.local, home);
    // For a breakdown of our heap: RDPVIEWERBENCH_HEAPTRACK_DIR records the program's allocations
    // there (raw heaptrack data, heaptrack.<pid>; its times are then not the program's).
    if (const char* folder = std::getenv("RDPVIEWERBENCH_HEAPTRACK_DIR"); ours && folder && folder[0]) {
        environment.push_back("LD_PRELOAD=/usr/lib/heaptrack/libheaptrack_preload.so");
        environment.push_back(std::string("DUMP_HEAPTRACK_OUTPUT=") + folder + "/heaptrack.$$");
    }
    Child client(command, environment, stage.folder + "/" + name + ".log");
    // Shown once the local screen holds the key client's window.
    Display* remote = nullptr;
    int x = 0, y = 0;
    bool shown = false;
    const double shownBy = now() + 60;
    for (int round = 0; now() < shownBy && client.running(); ++round) {
        if (ours && round % 8 == 4)
            run("DISPLAY=" + stage.local + " xdotool key Return >/dev/null 2>&1");
        if (!remote && (remote = server()) != nullptr && !keys) {
            keys = std::make_unique<KeyClient>(*serverDisplayName, *serverAuthority);
            if (!keys->ready()) {
                result.failure = "the key client does not open the server's display";
                break;
            }
        }
        if (keys && findProbe(local, KeyClient::colour(keys->presses()), &x, &y)) {
            shown = true;
            break;
        }
        sleepMs(250);
    }
    if (!shown) {
        if (result.failure.empty()) {
            char colours[96] = "";
            if (keys && remote)
                std::snprintf(colours, sizeof colours, " (the server's screen shows %06lx, %06lx wanted)",
                              pixelAt(remote, 0, kProbeLeft + kProbeWidth / 2, kProbeTop + kProbeHeight / 2),
                              KeyClient::colour(keys->presses()));
            result.failure = name + " showed no session" + colours + ", see " + stage.folder + "/" + name +
                             ".log and " + name + "-screen.png";
            run("xwd -root -silent -display " + stage.local + " | convert xwd:- '" + stage.folder + "/" + name +
                "-screen.png' 2>/dev/null");
        }
        if (remote)
            XCloseDisplay(remote);
        XCloseDisplay(local);
        return result;
    }
    // The session settles, then the client is weighed.
    sleepMs(3000);
    result.pssMiB = procField(client.pid(), "smaps_rollup", "Pss:") / 1024;
    result.anonymousMiB = procField(client.pid(), "smaps_rollup", "Anonymous:") / 1024;
    if (const char* folder = std::getenv("RDPVIEWERBENCH_SMAPS_DIR"); folder && folder[0]) {
        std::ifstream smaps("/proc/" + std::to_string(client.pid()) + "/smaps");
        std::ofstream(std::string(folder) + "/" + name + "-" + std::to_string(client.pid()) + ".smaps")
            << smaps.rdbuf();
    }
    // The client's window takes the local keyboard (a click, as a user gives it), the pointer
    // leaves it, the key client takes the server's keyboard again.
    const int probeX = x + kProbeWidth / 2, probeY = y + kProbeHeight / 2;
    run("DISPLAY=" + stage.local + " xdotool mousemove " + std::to_string(probeX) + " " + std::to_string(probeY) +
        " click 1 sleep 0.3 mousemove 1919 1079 >/dev/null 2>&1");
    keys->refresh();
    sleepMs(500);
    const int remoteX = kProbeLeft + kProbeWidth / 2, remoteY = kProbeTop + kProbeHeight / 2;
    for (int key = 0; key < kKeysPerRound; ++key) {
        // Both screens show the key client's present colour first.
        const long present = KeyClient::colour(keys->presses());
        for (const double until = now() + 5; now() < until;) {
            if (near(pixelAt(local, 0, probeX, probeY), present) && pixelAt(remote, 0, remoteX, remoteY) == present)
                break;
            sleepMs(5);
        }
        const long wanted = KeyClient::colour(keys->presses() + 1);
        const double sent = now();
        std::string display = "DISPLAY=" + stage.local;
        std::vector<char*> envp = {&display[0], nullptr};
        std::string tool = "xdotool", verb = "key", letter = "a";
        std::vector<char*> argv = {&tool[0], &verb[0], &letter[0], nullptr};
        pid_t typing = -1;
        posix_spawnp(&typing, "xdotool", nullptr, nullptr, argv.data(), envp.data());
        double serverSeen = 0, clientSeen = 0;
        while ((serverSeen == 0 || clientSeen == 0) && now() < sent + 5) {
            if (serverSeen == 0 && pixelAt(remote, 0, remoteX, remoteY) == wanted)
                serverSeen = now();
            if (clientSeen == 0 && near(pixelAt(local, 0, probeX, probeY), wanted))
                clientSeen = now();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (typing > 0)
            ::waitpid(typing, nullptr, 0);
        if (serverSeen == 0 || clientSeen == 0) {
            ++result.lost;
            continue;
        }
        result.clientTimes.push_back((clientSeen - sent) * 1000);
        result.serverTimes.push_back((serverSeen - sent) * 1000);
        sleepMs(50);
    }
    // What the keys' pictures left behind.
    sleepMs(1000);
    result.anonymousAfterKeysMiB = procField(client.pid(), "smaps_rollup", "Anonymous:") / 1024;
    // The live part, once the client's screen shows its first frame: the desktop's top left lies
    // where the key client's window lies less its place on the server's screen.
    if (!serverAuthority->empty())
        setenv("XAUTHORITY", serverAuthority->c_str(), 1);
    auto animation =
        std::make_unique<viewerbench::ServerAnimation>(*serverDisplayName, 1, kLiveWidth, kLiveHeight, kLiveRate);
    unsetenv("XAUTHORITY");
    if (!animation->ready()) {
        result.failure = "the animation does not open the server's display";
    } else {
        animation->drawFirst();
        const int dx = x - kProbeLeft, dy = y - kProbeTop;
        const int markerX = viewerbench::ServerAnimation::markerX() + dx,
                  markerY = viewerbench::ServerAnimation::markerY() + dy;
        const long first = viewerbench::ServerAnimation::markerColour(0);
        for (const double until = now() + 10; now() < until && !near(pixelAt(local, 0, markerX, markerY), first);)
            sleepMs(20);
        const pid_t xServer = xServerPid(stage.local);
        viewerbench::FrameCounter counter(stage.local, 0, dx, dy, kTolerance);
        const double clientBefore = processCPUSeconds(client.pid()), xBefore = processCPUSeconds(xServer);
        // RDPVIEWERBENCH_PERF_DIR: call graphs of the client and of its X server over the live
        // part (perf record; the CPU times of such a run are then not the clients' alone).
        std::vector<pid_t> profilers;
        if (const char* folder = std::getenv("RDPVIEWERBENCH_PERF_DIR"); folder && folder[0])
            for (const pid_t profiled : {client.pid(), xServer}) {
                const std::string output = std::string(folder) + "/" + name + "-" +
                                           (profiled == xServer ? "x" : "client") + "-" + std::to_string(client.pid()) +
                                           ".perf";
                std::vector<std::string> words = {"perf", "record", "-q",  "-e", "cpu-clock",
                                                  "-g",   "-F",     "499", "-o", output};
                words.insert(words.end(),
                             {"-p", std::to_string(profiled), "--", "sleep", std::to_string(kLiveSeconds)});
                std::vector<char*> argv;
                for (std::string& word : words)
                    argv.push_back(&word[0]);
                argv.push_back(nullptr);
                pid_t profiler = -1;
                if (posix_spawnp(&profiler, "perf", nullptr, nullptr, argv.data(), environ) == 0)
                    profilers.push_back(profiler);
            }
        animation->start();
        sleepMs(kLiveSeconds * 1000);
        animation->stop();
        for (const pid_t profiler : profilers)
            ::waitpid(profiler, nullptr, 0);
        result.clientCPU = processCPUSeconds(client.pid()) - clientBefore;
        result.xCPU = processCPUSeconds(xServer) - xBefore;
        counter.stop();
        result.shown = counter.shown();
        result.drawn = animation->frames();
    }
    // The key client's window shows again, filled anew for the next round.
    animation.reset();
    keys->refresh();
    XCloseDisplay(remote);
    XCloseDisplay(local);
    return result;
}

// Interleaved rounds of both clients against one server (0 xrdp, 1 the shadow server), with the
// graphics pipeline and H.264 (`gfx` 1) or without.
void BM_RDPBesideXfreerdp(benchmark::State& state) {
    Stage& stage = *gStage;
    const bool shadow = state.range(0) != 0, gfx = state.range(1) != 0;
    const std::string& failure = shadow ? stage.shadowFailure : stage.xrdpFailure;
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    int port = 0;
    std::string user, password, serverName, authority;
    if (shadow) {
        // The screen is shared without a logon; the server still takes the clients' names.
        port = std::atoi(stage.shadow["SHADOW_TLS_PORT"].c_str());
        serverName = stage.shadow["SHADOW_DISPLAY"];
        user = stage.shadow["PEER_USER"];
        password = stage.shadow["PEER_PASSWORD"];
    } else {
        port = stage.xrdp.port;
        user = stage.xrdp.user;
        password = stage.xrdp.password;
    }
    const std::function<Display*()> server = [&]() -> Display* {
        if (!shadow)
            serverName = xrdpSessionDisplay(stage, &authority);
        return serverName.empty() ? nullptr : openWithAuthority(serverName, authority);
    };
    std::unique_ptr<KeyClient> keys;
    std::vector<double> times[2], serverTimes[2], pss[2], anonymous[2], anonymousAfterKeys[2];
    std::vector<double> cpuCore[2], clientCore[2], xCore[2], shownFps[2], serverFps[2], cpuPerFrame[2];
    int lost[2] = {0, 0};
    for (auto _ : state) {
        const int round = int(pss[0].size());
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn + round) % 2;
            ClientRun each =
                runClient(stage, which == 0, gfx, port, user, password, server, keys, &serverName, &authority);
            if (!each.failure.empty()) {
                state.SkipWithError(each.failure.c_str());
                return;
            }
            times[which].insert(times[which].end(), each.clientTimes.begin(), each.clientTimes.end());
            serverTimes[which].insert(serverTimes[which].end(), each.serverTimes.begin(), each.serverTimes.end());
            pss[which].push_back(each.pssMiB);
            anonymous[which].push_back(each.anonymousMiB);
            anonymousAfterKeys[which].push_back(each.anonymousAfterKeysMiB);
            lost[which] += each.lost;
            cpuCore[which].push_back((each.clientCPU + each.xCPU) / kLiveSeconds);
            clientCore[which].push_back(each.clientCPU / kLiveSeconds);
            xCore[which].push_back(each.xCPU / kLiveSeconds);
            shownFps[which].push_back(double(each.shown) / kLiveSeconds);
            serverFps[which].push_back(double(each.drawn) / kLiveSeconds);
            cpuPerFrame[which].push_back(each.shown > 0 ? (each.clientCPU + each.xCPU) * 1000 / each.shown : 0);
            // xrdp keeps the session for the next client.
            sleepMs(1000);
        }
    }
    const char* names[2] = {"velmora", "xfreerdp"};
    for (int which = 0; which < 2; ++which) {
        const std::string name = names[which];
        state.counters[name + "_key_p50_ms"] = percentile(times[which], 0.5);
        state.counters[name + "_key_p95_ms"] = percentile(times[which], 0.95);
        state.counters[name + "_server_p50_ms"] = percentile(serverTimes[which], 0.5);
        state.counters[name + "_pss_MiB"] = percentile(pss[which], 0.5);
        state.counters[name + "_anonymous_MiB"] = percentile(anonymous[which], 0.5);
        state.counters[name + "_anonymous_after_keys_MiB"] = percentile(anonymousAfterKeys[which], 0.5);
        state.counters[name + "_lost"] = lost[which];
        state.counters[name + "_cpu_core"] = percentile(cpuCore[which], 0.5);
        state.counters[name + "_client_cpu_core"] = percentile(clientCore[which], 0.5);
        state.counters[name + "_x_cpu_core"] = percentile(xCore[which], 0.5);
        state.counters[name + "_shown_fps"] = percentile(shownFps[which], 0.5);
        state.counters[name + "_server_fps"] = percentile(serverFps[which], 0.5);
        state.counters[name + "_cpu_ms_per_frame"] = percentile(cpuPerFrame[which], 0.5);
    }
    state.counters["key_p50_difference_ms"] = percentile(times[0], 0.5) - percentile(times[1], 0.5);
    const double baseline = percentile(pss[1], 0.5);
    state.counters["pss_ratio"] = baseline > 0 ? percentile(pss[0], 0.5) / baseline : 0;
    const double cpuBaseline = percentile(cpuCore[1], 0.5);
    state.counters["cpu_ratio"] = cpuBaseline > 0 ? percentile(cpuCore[0], 0.5) / cpuBaseline : 0;
}
BENCHMARK(BM_RDPBesideXfreerdp)
    ->ArgNames({"shadow", "gfx"})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists: a network namespace of its own with only loopback.
    if (::unshare(CLONE_NEWNET) != 0 || std::system("ip link set lo up") != 0) {
        std::fprintf(stderr, "RDPViewerBench: no network namespace of its own (needs root): %s\n",
                     std::strerror(errno));
        return 1;
    }
    // The key client reads its display on a thread of its own.
    XInitThreads();
    benchmark::Initialize(&argc, argv);
    Stage stage;
    gStage = &stage;
    char pattern[] = "/tmp/velmora-rdpviewerbench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    stage.folder = pattern;
    std::string why;
    if (!stage.localDisplay.start(&why, "1920x1080x24") || !stage.manager.start(stage.localDisplay.display(), &why)) {
        std::fprintf(stderr, "RDPViewerBench: %s\n", why.c_str());
        return 1;
    }
    stage.local = stage.localDisplay.display();
    if (!stage.xrdp.start("velmora-rdpviewerbench-xrdp-", 27989, 27350))
        stage.xrdpFailure = "xrdp did not start, see " + stage.xrdp.runDirectory + "/start.log";
    stage.shadowFolder = stage.folder + "/shadow";
    run("mkdir -p '" + stage.shadowFolder + "'");
    if (run("PEERS_GEOMETRY=" + std::to_string(kRemoteWidth) + "x" + std::to_string(kRemoteHeight) +
            " SHADOW_PROFILES=tls SHADOW_PORT_BASE=" + std::to_string(28089 + getpid() % 500 * 2) + " timeout 120 " +
            VELMORA_PEERS_DEFAULT + "/start-rdp-shadow.sh '" + stage.shadowFolder + "' >'" + stage.shadowFolder +
            "/start.log' 2>&1") != 0 ||
        (stage.shadow = readPeersEnv(stage.shadowFolder))["SHADOW_TLS_PORT"].empty())
        stage.shadowFailure = "the shadow server did not start, see " + stage.shadowFolder + "/start.log";
    benchmark::RunSpecifiedBenchmarks();
    run(std::string(VELMORA_PEERS_DEFAULT) + "/stop.sh '" + stage.shadowFolder + "' >/dev/null 2>&1");
    stage.xrdp.stop();
    stage.manager.stop();
    stage.localDisplay.stop();
    if (!std::getenv("VELMORA_KEEP_PEERS"))
        run("rm -rf '" + stage.folder + "'");
    return 0;
}
