// What the viewer benchmarks share: the viewer's private Xvfb and the program's application
// started, the event loop pumped for a time or until a condition, a watch of the screen from a
// thread of its own, single pixels read back with X grabs, a thread's CPU time, percentiles, the
// TigerVNC server of the peer scripts and a viewer session over the dispatcher with its window
// shown. Only for benchmarks that run an application and a private Xvfb.
#pragma once

#include "BenchAnimation.h"
#include "BenchPixels.h"
#include "PeersEnv.h"
#include "VLQtViewer.h"
#include "XvfbServer.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "shell/VLAppEntry.h"
#include "shell/VLQApplication.h"
#include "system/KQtRunLoop.h"

#include <QApplication>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

#ifndef VELMORA_PEERS_DEFAULT
#error "the benchmark's target defines VELMORA_PEERS_DEFAULT, the peer scripts' folder"
#endif

namespace viewerbench {

// Starts the viewer's private 1920 x 1080 Xvfb into `display` and makes it this process's
// DISPLAY, drawn by Mesa's software rasteriser with its threads set as the program sets them.
// Says why on stderr, after `program`, when the display does not start.
inline bool startViewerDisplay(const char* program, std::unique_ptr<XvfbServer>& display, std::string& displayName) {
    display = std::make_unique<XvfbServer>();
    std::string why;
    if (!display->start(&why, "1920x1080x24")) {
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
        return false;
    }
    displayName = display->display();
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    limitSoftwareRasterizerThreads();
    return true;
}

// The program's application, named `program`, on Qt's XCB platform as the program runs it: open
// with no window shown, with the program's resources and the run loop's hooks. Once a process.
inline KSmartPtr<VLQApplication> makeViewerApplication(const char* program) {
    unsetenv("QT_QPA_PLATFORM");
    static std::string name = program;
    static int qtArgc = 3;
    static char platform[] = "-platform", xcb[] = "xcb";
    static char* qtArgv[] = {&name[0], platform, xcb, nullptr};
    KSmartPtr<VLQApplication> application = kNew<VLQApplicationLinux>(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    registerAppResources();
    installQtRunLoopHooks();
    return application;
}

// Runs the event loop for that long, sleeping while there is nothing to do: the CPU time of a
// session is the viewer's, not that of a loop polling for events.
inline void pump(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool pumpUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The TigerVNC server of the peer scripts, in a run folder of its own, of that geometry
// ("1920x1080").
struct TigerVNCServer {
    std::string folder;
    std::map<std::string, std::string> values;
    pid_t pid = 0;

    bool start(const std::string& geometry) {
        char pattern[] = "/tmp/velmora-viewerbench-XXXXXX";
        if (!::mkdtemp(pattern))
            return false;
        folder = pattern;
        const std::string command =
            "PEERS_GEOMETRY=" + geometry +
            " TIGERVNC_PROFILES=none TIGERVNC_PORT_BASE=" + std::to_string(21000 + ::getpid() % 500 * 8) +
            " timeout 120 " VELMORA_PEERS_DEFAULT "/start-vnc-tigervnc.sh '" + folder + "' >'" + folder +
            "/start.log' 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        values = readPeersEnv(folder);
        long recorded = 0;
        std::ifstream(folder + "/pids/tigervnc-none.pid") >> recorded;
        pid = pid_t(recorded);
        return pid > 0 && !values["TIGERVNC_NONE_PORT"].empty();
    }
    void stop() {
        if (folder.empty())
            return;
        std::system(("timeout 30 " VELMORA_PEERS_DEFAULT "/stop.sh '" + folder + "' >/dev/null 2>&1").c_str());
        std::system(("rm -rf '" + folder + "'").c_str());
        folder.clear();
    }
    int port() { return std::atoi(values["TIGERVNC_NONE_PORT"].c_str()); }
    std::string display() { return values["TIGERVNC_NONE_DISPLAY"]; }
    // User and system time of the server process, in seconds.
    double cpuSeconds() const { return std::max(processCPUSeconds(pid), 0.0); }
};

inline double mean(const std::vector<double>& samples) {
    double total = 0;
    for (double sample : samples)
        total += sample;
    return samples.empty() ? 0 : total / double(samples.size());
}

// Polls on a thread of its own while this one runs its event loop undisturbed: the viewer of
// this process draws as it would without a benchmark, like another viewer in its own process.
// The displays the poll reads are used by no other thread meanwhile.
inline bool watchUntil(const std::function<bool()>& done, int milliseconds) {
    QEventLoop loop;
    std::atomic<bool> met{false};
    std::thread watcher([&] {
        const double until = now() + milliseconds / 1000.0;
        while (!(met = done()) && now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    watcher.join();
    return met;
}

// Opens a session of that entry over a new dispatcher and waits for the viewer's window to be
// exposed, then lets the session settle for a second.
inline bool openViewerSession(RFBServerSettings* entry, KSmartPtr<VLConnectionDispatcher>& dispatcher,
                              KSmartPtr<VLQtViewer>& viewer) {
    dispatcher = kNew<VLConnectionDispatcher>();
    KSmartPtr<VLConnection> record = dispatcher->openConnection(entry, 0);
    if (!record)
        return false;
    if (!pumpUntil(
            [&] {
                VLQtViewer* shown = kQueryClass<VLQtViewer>(record->viewer());
                return shown && !shown->windows().empty() && shown->windows().front()->isExposed();
            },
            60000))
        return false;
    viewer = kQueryClass<VLQtViewer>(record->viewer());
    pump(1000);
    return true;
}

// An entry "bench" for 127.0.0.1:port with the pixel format and encoding both viewers of the VNC
// benchmarks are asked for (32 bits a pixel, ZRLE first, then what the viewer adds); null if the
// entry is no VNC entry.
inline KSmartPtr<RFBServerSettings> benchVNCEntry(int port) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("bench"), KSTR("127.0.0.1"), nullptr);
    entry->setPort(port);
    KSmartPtr<RFBSettings> vnc = kQueryClass<RFBSettings>(entry);
    if (!vnc)
        return nullptr;
    vnc->setPreferredBpp(KNumber::numberWithInt(32));
    KSmartPtr<KMutableArray> pair = KMutableArray::array();
    pair->addObject(KSTR("ZRLE"));
    pair->addObject(KNumber::numberWithBool(true).get());
    vnc->setPreferredEncodings(KMutableArray::arrayWithObject(pair));
    return entry;
}

// A VNC session to 127.0.0.1:port over benchVNCEntry.
inline bool openVNCSession(int port, KSmartPtr<VLConnectionDispatcher>& dispatcher, KSmartPtr<VLQtViewer>& viewer) {
    KSmartPtr<RFBServerSettings> entry = benchVNCEntry(port);
    return entry && openViewerSession(entry.get(), dispatcher, viewer);
}

inline void closeViewerSession(KSmartPtr<VLConnectionDispatcher>& dispatcher, KSmartPtr<VLQtViewer>& viewer) {
    if (viewer)
        viewer->close();
    viewer = nullptr;
    if (dispatcher)
        dispatcher->terminate();
    dispatcher = nullptr;
    pump(500);
}

}  // namespace viewerbench
