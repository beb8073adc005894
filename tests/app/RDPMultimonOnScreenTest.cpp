// The program on two monitors against the tests' scripted RDP server: a stored entry with "Use
// all monitors for the remote session" opened by `velmora rdp://stored?byName=...` on an X
// display of two Xinerama heads (Xephyr in an Xvfb, with openbox). The server is given both
// monitors, and each head shows its half of the remote desktop full screen, pixel for pixel: the
// left half red over green, the right half blue over yellow.
#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/RDPScriptedServer.h"
#include "../support/TestSkips.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const char kMultimonDataFolder[] = "/.config/Torvane Vantor Quellink";
// Each head; the scripted server draws pictures of this size in one go.
const int kMultimonHeadWidth = 640;
const int kMultimonHeadHeight = 480;

// The pixels of the display's root window that differ from `expected(x, y)` in the rectangle,
// counted; -1 when the root cannot be read.
template <class Expected>
int64_t multimonDifferingPixels(Display* display, int left, int top, int width, int height, Expected expected,
                                std::string* first) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int64_t differing = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const uint32_t shown = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
            const uint32_t wanted = expected(left + x, top + y);
            if (shown != wanted && differing++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X, not %06X", left + x, top + y, unsigned(shown),
                              unsigned(wanted));
                *first = text;
            }
        }
    XDestroyImage(image);
    return differing;
}

uint32_t multimonRemoteColour(int x, int y) {
    if (x < kMultimonHeadWidth)
        return y < kMultimonHeadHeight / 2 ? 0xFF0000 : 0x00FF00;
    return y < kMultimonHeadHeight / 2 ? 0x0000FF : 0xFFFF00;
}

int multimonMakeFolders(const std::string& path) { return std::system(("mkdir -p '" + path + "'").c_str()); }

}  // namespace

TEST(RDPMultimonOnScreen, EachMonitorShowsItsHalfOfTheRemoteDesktopFullScreen) {
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.valid());
    XvfbServer host;
    XvfbServer heads;
    WindowManager manager;
    std::string why;
    ASSERT_TRUE(host.start(&why, "1300x520x24")) << why;
    if (!heads.startXineramaHeads(&why, host.display(), {"640x480", "640x480"}))
        SKIP_OR_FAIL_IN_CI() << why;
    ASSERT_TRUE(manager.start(heads.display(), &why)) << why;

    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1280, "height": 480},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 30},
                          {"step": "dvc-create", "id": 5, "name": "Microsoft::Windows::RDS::DisplayControl"},
                          {"step": "wait-for", "prefix": "dvc-create-response", "timeout": 30},
                          {"step": "dvc-data", "id": 5, "hex": "0500000014000000040000000020000000200000"},
                          {"step": "wait-for", "prefix": "disp-layout", "timeout": 30},
                          {"step": "bitmap", "x": 0, "width": 640, "height": 480, "color": "#ff0000",
                           "bottom-color": "#00ff00"},
                          {"step": "bitmap", "x": 640, "width": 640, "height": 480, "color": "#0000ff",
                           "bottom-color": "#ffff00"},
                          {"step": "wait", "seconds": 90}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    // The stored entry, as the program's storage reads it (the credentials in the file move to
    // the keychain at the next save).
    const std::string home = folder.path("home");
    ASSERT_EQ(multimonMakeFolders(home + kMultimonDataFolder + "/servers"), 0);
    // Private, as the program asks of its runtime folder: else it uses the shared one in /tmp.
    ASSERT_EQ(mkdir(folder.path("run").c_str(), 0700), 0);
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("Monitors"), KSTR("127.0.0.1"), nullptr);
    ASSERT_TRUE(entry);
    if (!entry->serverUid())
        entry->setServerUid(KSTR("7B0E4C52-3D1A-4F7E-9A51-2C6B8E1D0F33"));
    entry->setIntForKey(server.port(), KSTR("rdp.port"));
    entry->setValueForKey(KSTR("tester"), KSTR("rdp.username"));
    // Every value in the one file: the storage reads the device's values from it too, and the
    // multi-monitor switch, which is not written to a file, for this run of the program.
    KSmartPtr<KMutableDictionary> values = entry->allProperties();
    values->setObjectForKey(KSTR("tester"), KSTR("rdp.username"));
    values->setObjectForKey(KSTR("secret"), KSTR("rdp.password"));
    values->setObjectForKey(KNumber::numberWithBool(true), KSTR("rdp.useMultimon"));
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(values);
    ASSERT_TRUE(data);
    const std::string file =
        home + kMultimonDataFolder + "/servers/" + KString::UTF8String(entry->serverUid()) + ".vlserver";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(static_cast<const char*>(data->bytes()), std::streamsize(data->length()));
        ASSERT_TRUE(out.good());
    }

    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + home,
                                            "XDG_RUNTIME_DIR=" + folder.path("run"), "LANG=C",
                                            "DISPLAY=" + heads.display()};
    for (const std::string& variable : childSanitizerEnvironment())
        environment.push_back(variable);
    if (const char* software = getenv("LIBGL_ALWAYS_SOFTWARE"))
        environment.push_back(std::string("LIBGL_ALWAYS_SOFTWARE=") + software);
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug", "rdp://stored?byName=Monitors"},
                       environment, folder.path("velmora.log"));

    const std::string shot = "/tmp/velmora-multimon-" + std::to_string(getpid()) + ".png";
    Display* local = XOpenDisplay(heads.display().c_str());
    ASSERT_NE(local, nullptr);
    // Each head: its half of the remote desktop, below the edge where the toolbar's handle lies.
    std::string first[2];
    int64_t differing[2] = {-1, -1};
    // The server's self-signed certificate is accepted with the keyboard (the question's default
    // button), as a user would.
    const std::string accept = "DISPLAY=" + heads.display() + " xdotool key Return >/dev/null 2>&1";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; std::chrono::steady_clock::now() < deadline && program.running(); round++) {
        if (server.lines("client-info").empty() && round % 4 == 0)
            std::system(accept.c_str());
        for (int head = 0; head < 2; head++)
            differing[head] = multimonDifferingPixels(local, head * kMultimonHeadWidth, 40, kMultimonHeadWidth,
                                                      kMultimonHeadHeight - 40, multimonRemoteColour, &first[head]);
        if (differing[0] == 0 && differing[1] == 0)
            break;
        // What the heads show while the session runs, for a failure.
        if (round == 40)
            std::system(("DISPLAY=" + heads.display() + " import -window root '" + shot + "' >/dev/null 2>&1").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    XCloseDisplay(local);
    if (differing[0] == 0 && differing[1] == 0)
        unlink(shot.c_str());
    const std::string log = program.output();
    EXPECT_EQ(differing[0], 0) << "left head: " << first[0] << ", the screen in " << shot << "\n"
                               << logOf(server) << log.substr(0, 30000);
    EXPECT_EQ(differing[1], 0) << "right head: " << first[1];
    // The server was given both monitors, at connect and in the layout.
    EXPECT_EQ(server.lines("client-monitor").size(), 2u) << logOf(server);
    const std::vector<std::string> monitors = server.lines("disp-monitor");
    ASSERT_EQ(monitors.size(), 2u) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(monitors[0], "flags"), "1");
    EXPECT_EQ(RDPScriptedServer::field(monitors[1], "left"), std::to_string(kMultimonHeadWidth));
}
