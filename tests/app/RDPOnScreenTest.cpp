// The program on screen against a real xrdp: `velmora rdp://127.0.0.1:PORT?...` (the peer's user
// and password in the entry's parameters) runs under an X server of its own with openbox; the
// self-signed certificate is accepted with the keyboard, as a user would. The screen of the
// program's X server then holds the remote X session's picture at 100 %, pixel for pixel at 32
// bits and within the depth's limits at 16; after the remote screen changes (a plain root window,
// a picture shown, a window with text opened, that window moved) the viewer follows within a
// second; the local pointer over the viewer moves the remote one to the same place, and the
// remote pointer's image (a cursor of the cursor font) becomes the local pointer's. Against
// FreeRDP's shadow server with network level authentication the program logs on (the server
// takes the NTLM messages without SPNEGO), shows the server's screen pixel for pixel and follows
// a changed picture within a second; with the graphics pipeline's H.264 a colour chart with ramps
// on its screen shows in its colours (95 % of the pixels within 8 levels).
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/ShadowPeer.h"
#include "../support/TestSkips.h"
#include "../support/WindowManager.h"
#include "../support/XrdpPeer.h"
#include "../support/XvfbServer.h"
#include "Sanitizers.h"

#include <pwd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After Qt and the tests' headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace {

const int kWidth = 800;
const int kHeight = 600;

// One screen's pixels as 0x00RRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

bool grabRoot(Display* display, Picture* picture) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes))
        return false;
    XImage* image =
        XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    picture->width = attributes.width;
    picture->height = attributes.height;
    picture->pixels.resize(size_t(picture->width) * picture->height);
    for (int y = 0; y < picture->height; y++)
        for (int x = 0; x < picture->width; x++)
            picture->pixels[size_t(y) * picture->width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

// Equal colours, or within the depth's steps at 16 bits (5-6-5).
bool sameColour(uint32_t a, uint32_t b, int depth) {
    if (depth != 16)
        return a == b;
    auto close = [](int x, int y, int step) { return std::abs(x - y) < step; };
    return close(int(a >> 16 & 0xFF), int(b >> 16 & 0xFF), 8) && close(int(a >> 8 & 0xFF), int(b >> 8 & 0xFF), 4) &&
           close(int(a & 0xFF), int(b & 0xFF), 8);
}

// Where the remote picture lies on the local screen: the first place whose sample points all
// match, then every pixel counted. The count of differing pixels, or -1 when no place matches.
int64_t differingPixels(const Picture& local, const Picture& remote, int depth, int* placeX, int* placeY) {
    std::vector<std::pair<int, int>> samples;
    for (int i = 0; i < 64; i++)
        samples.emplace_back((i * 97) % remote.width, (i * 61) % remote.height);
    for (int oy = 0; oy + remote.height <= local.height; oy++) {
        for (int ox = 0; ox + remote.width <= local.width; ox++) {
            bool match = true;
            for (const auto& s : samples) {
                if (!sameColour(local.at(ox + s.first, oy + s.second), remote.at(s.first, s.second), depth)) {
                    match = false;
                    break;
                }
            }
            if (!match)
                continue;
            int64_t differing = 0;
            for (int y = 0; y < remote.height; y++)
                for (int x = 0; x < remote.width; x++)
                    if (!sameColour(local.at(ox + x, oy + y), remote.at(x, y), depth))
                        differing++;
            *placeX = ox;
            *placeY = oy;
            return differing;
        }
    }
    return -1;
}

// A picture as a PPM file, for looking at a failure.
void writePicture(const Picture& picture, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    for (uint32_t p : picture.pixels) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        file.write(rgb, 3);
    }
}

std::string failurePath(const char* what, int depth) {
    return "/tmp/velmora-onscreen-" + std::to_string(getpid()) + "-" + std::to_string(depth) + "-" + what + ".ppm";
}

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

int run(const std::string& command) { return std::system(command.c_str()); }

// Whether pointer image l (premultiplied ARGB, as the X server gives it) shows image r: laid
// over each other at their hot spots, every pixel of l has the opacity of its pixel of r (none
// outside r) and the wholly opaque ones its colour, within the depth's steps. The colours of
// partly transparent edge pixels are not compared. `why` says what differs.
bool sameCursor(const XFixesCursorImage* l, const XFixesCursorImage* r, int depth, std::string* why) {
    bool same = l && r && l->width > 0 && r->width > 0;
    std::ostringstream text;
    if (same) {
        text << "local " << l->width << "x" << l->height << " hot " << l->xhot << "," << l->yhot << ", remote "
             << r->width << "x" << r->height << " hot " << r->xhot << "," << r->yhot;
        const int dx = int(l->xhot) - int(r->xhot);
        const int dy = int(l->yhot) - int(r->yhot);
        auto pixel = [](const XFixesCursorImage* image, int x, int y) -> uint32_t {
            if (x < 0 || y < 0 || x >= int(image->width) || y >= int(image->height))
                return 0;
            return uint32_t(image->pixels[size_t(y) * image->width + size_t(x)] & 0xFFFFFFFFu);
        };
        int opaque = 0, remoteOpaque = 0;
        for (int y = 0; y < int(r->height); y++)
            for (int x = 0; x < int(r->width); x++)
                remoteOpaque += pixel(r, x, y) >> 24 == 0xFF ? 1 : 0;
        for (int y = 0; same && y < int(l->height); y++) {
            for (int x = 0; same && x < int(l->width); x++) {
                const uint32_t lp = pixel(l, x, y);
                const uint32_t rp = pixel(r, x - dx, y - dy);
                const int la = int(lp >> 24), ra = int(rp >> 24);
                if (std::abs(la - ra) > 2 || (ra == 0xFF && !sameColour(lp & 0xFFFFFF, rp & 0xFFFFFF, depth))) {
                    text << "; differs at " << x << "," << y << ": " << std::hex << lp << " against " << rp << std::dec;
                    same = false;
                }
                opaque += ra == 0xFF && la == 0xFF ? 1 : 0;
            }
        }
        // Every opaque remote pixel must have had its place in the local image.
        if (same && (remoteOpaque != opaque || opaque == 0)) {
            text << "; " << opaque << " of " << remoteOpaque << " opaque remote pixels shown";
            same = false;
        }
    } else {
        text << "no pointer image";
    }
    *why = text.str();
    return same;
}

class RDPOnScreenTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }
    void TearDown() override {
        if (m_remote)
            XCloseDisplay(m_remote);
        if (m_local)
            XCloseDisplay(m_local);
    }

    std::vector<std::string> environment(const std::string& display) const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C", "DISPLAY=" + display};
        for (const char* name :
             {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LIBGL_ALWAYS_SOFTWARE"})
            if (const char* value = getenv(name))
                entries.push_back(std::string(name) + "=" + value);
        return entries;
    }

    // The X display of the session xrdp opened for this connection, or reuses for it (the
    // latest in its session log: xrdp gives a user's connection the session it already has,
    // resized); "" until there is one.
    std::string sessionDisplay(std::string* picture) const {
        const std::vector<std::string> lines = linesOf(xrdpPeer().runDirectory + "/xrdp/patterns/sessions.log");
        for (size_t i = lines.size(); i > 0; i--) {
            std::istringstream fields(lines[i - 1]);
            std::string time, word, display, geometry, pictureWord, path;
            fields >> time >> word >> display >> geometry >> pictureWord >> path;
            if (word == "session") {
                *picture = path;
                return display;
            }
        }
        return std::string();
    }

    TemporaryDirectory m_folder;
    // Stopped after TearDown has closed the connections to them.
    XvfbServer m_xvfb;
    WindowManager m_manager;
    Display* m_local = nullptr;
    Display* m_remote = nullptr;
};

}  // namespace

TEST_P(RDPOnScreenTest, TheViewerShowsTheRemoteScreenAndFollowsIt) {
    const int depth = GetParam();
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    for (const char* tool : {"/usr/bin/xsetroot", "/usr/bin/xdotool", "/usr/bin/display", "/usr/bin/xmessage"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    XvfbServer& xvfb = m_xvfb;
    std::string why;
    ASSERT_TRUE(xvfb.start(&why, "1280x1024x24")) << why;
    ASSERT_TRUE(m_manager.start(xvfb.display(), &why)) << why;
    m_local = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(m_local, nullptr);
    // The local pointer stays away from the viewer: the program draws the remote pointer there.
    XWarpPointer(m_local, None, DefaultRootWindow(m_local), 0, 0, 0, 0, 1279, 1023);
    XFlush(m_local);

    const std::string user = peer.value("PEER_USER");
    const struct passwd* account = getpwnam(user.c_str());
    ASSERT_NE(account, nullptr) << "no account " << user;
    const std::string authority = std::string(account->pw_dir) + "/.Xauthority";

    const std::string url = "rdp://127.0.0.1:" + std::to_string(peer.port("XRDP_TLS_PORT")) + "?rdpUsername=" + user +
                            "&rdpPassword=" + peer.value("PEER_PASSWORD") +
                            "&rdpDesktopWidth=" + std::to_string(kWidth) +
                            "&rdpDesktopHeight=" + std::to_string(kHeight) + "&bpp=" + std::to_string(depth);
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug", url}, environment(xvfb.display()),
                       m_folder.path("velmora.log"));

    // Until the picture shows: the certificate question is answered with the keyboard (the
    // dialog's default button accepts it), the remote session's display found, both screens
    // compared.
    const std::string keys = "DISPLAY=" + xvfb.display() + " xdotool key Return >/dev/null 2>&1";
    std::string remoteDisplay, picturePath;
    Picture local, remote;
    int64_t differing = -1;
    int x = 0, y = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int round = 0;
    while (std::chrono::steady_clock::now() < deadline && program.running()) {
        if (round % 4 == 0)
            run(keys);
        if (!m_remote) {
            remoteDisplay = sessionDisplay(&picturePath);
            if (!remoteDisplay.empty()) {
                setenv("XAUTHORITY", authority.c_str(), 1);
                m_remote = XOpenDisplay(remoteDisplay.c_str());
                unsetenv("XAUTHORITY");
            }
        }
        if (m_remote && grabRoot(m_remote, &remote) && grabRoot(m_local, &local)) {
            differing = differingPixels(local, remote, depth, &x, &y);
            if (differing == 0)
                break;
        }
        round++;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_FALSE(remoteDisplay.empty()) << "xrdp opened no session\n" << program.output().substr(0, 20000);
    ASSERT_NE(m_remote, nullptr) << "cannot open the session's display " << remoteDisplay << " with " << authority;
    ASSERT_EQ(remote.width, kWidth);
    // The session's picture has many colours: a match is not one of two plain screens.
    std::vector<uint32_t> colours = remote.pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 8) << "a plain remote picture";
    if (differing != 0) {
        writePicture(local, failurePath("viewer", depth));
        writePicture(remote, failurePath("remote", depth));
        std::ofstream(failurePath("log", depth) + ".txt") << program.output();
    }
    ASSERT_GE(differing, 0) << "the remote picture is nowhere on the viewer's screen";
    EXPECT_EQ(differing, 0) << "pixels differ from the remote screen, viewer at " << x << "," << y;

    // The remote screen changes; each time the viewer follows within a second of the change.
    const std::string remoteEnv = "DISPLAY=" + remoteDisplay + " XAUTHORITY=" + authority;
#if VELMORA_TSAN
    // The thread checker slows every access several times over: there the test checks the
    // drawing's locking, and the second is the plain build's.
    const double limit = 10.0;
#else
    const double limit = 1.0;
#endif
    // Until the remote screen differs from `before` (bounded), then until the viewer shows it:
    // both screens grabbed afresh each round. The seconds from the change to the match, or -1.
    auto follow = [&](const Picture& before, const char* what) -> double {
        const auto asked = std::chrono::steady_clock::now();
        while (grabRoot(m_remote, &remote) && remote.pixels == before.pixels) {
            if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(10))
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto changed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - changed < std::chrono::seconds(5)) {
            int fx = 0, fy = 0;
            if (grabRoot(m_remote, &remote) && grabRoot(m_local, &local) &&
                differingPixels(local, remote, depth, &fx, &fy) == 0)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - changed).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        writePicture(local, failurePath(what, depth));
        writePicture(remote, failurePath((std::string(what) + "-remote").c_str(), depth));
        return -1;
    };
    struct Change {
        const char* what;
        std::string command;  // on the remote display
    };
    const std::string messagePidPath = m_folder.path("message.pid");
    const std::vector<Change> changes = {
        {"plain", " xsetroot -solid '#3366cc'"},
        // display's status is not its success: the change itself is waited for.
        {"picture", " display -window root '" + picturePath + "' >/dev/null 2>&1 || true"},
        {"text", " sh -c \"xmessage -geometry +120+90 -bg white -fg black "
                 "'Velmora follows the remote screen' >/dev/null 2>&1 & echo \\$! >'" +
                     messagePidPath + "'\""},
        {"moved", " sh -c 'xdotool windowmove $(timeout 10 xdotool search --sync --onlyvisible --class Xmessage "
                  "| head -n 1) 360 260'"},
    };
    for (const Change& change : changes) {
        const Picture before = remote;
        ASSERT_EQ(run(remoteEnv + change.command), 0) << change.what;
        const double followed = follow(before, change.what);
        EXPECT_GE(followed, 0) << "the viewer did not follow the remote change: " << change.what;
        if (followed >= 0)
            std::printf("the viewer followed the remote change (%s) in %.3f s at %d bits\n", change.what, followed,
                        depth);
        EXPECT_LE(followed, limit) << change.what;
    }

    // The local pointer over the viewer puts the remote pointer at the same place of its screen.
    const int pointerX = 200, pointerY = 150;
    XWarpPointer(m_local, None, DefaultRootWindow(m_local), 0, 0, 0, 0, x + pointerX, y + pointerY);
    XFlush(m_local);
    // Asked until it is there; the bound only ends a hang.
    bool placed = false;
    int remoteX = -1, remoteY = -1;
    const auto placedBy = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!placed && std::chrono::steady_clock::now() < placedBy) {
        Window rootWindow = 0, child = 0;
        int wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(m_remote, DefaultRootWindow(m_remote), &rootWindow, &child, &remoteX, &remoteY, &wx, &wy, &mask);
        placed = remoteX == pointerX && remoteY == pointerY;
        if (!placed)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(placed) << "the remote pointer is at " << remoteX << "," << remoteY;

    // The remote pointer's image changes to the cursor font's hand; the local pointer over the
    // viewer takes it. The reference is the same cursor shown by the local X server, on a small
    // window of the test's own away from the viewer (the remote server gives no pointer image).
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(m_local, &eventBase, &errorBase));
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.cursor = XCreateFontCursor(m_local, XC_hand2);
    const Window probe = XCreateWindow(m_local, DefaultRootWindow(m_local), 1220, 964, 60, 60, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
    XMapRaised(m_local, probe);
    XSync(m_local, False);
    XFixesCursorImage* reference = nullptr;
    const auto referenceBy = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < referenceBy) {
        XWarpPointer(m_local, None, probe, 0, 0, 0, 0, 30, 30);
        XSync(m_local, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (reference)
            XFree(reference);
        reference = XFixesGetCursorImage(m_local);
        if (reference && reference->width > 0)
            break;
    }
    XDestroyWindow(m_local, probe);
    XFreeCursor(m_local, attributes.cursor);
    XSync(m_local, False);
    ASSERT_NE(reference, nullptr);
    XWarpPointer(m_local, None, DefaultRootWindow(m_local), 0, 0, 0, 0, x + pointerX, y + pointerY);
    XFlush(m_local);
    ASSERT_EQ(run(remoteEnv + " xsetroot -cursor_name hand2"), 0);
    why.clear();
    bool sameImage = false;
    const auto sameBy = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!sameImage && std::chrono::steady_clock::now() < sameBy) {
        XFixesCursorImage* shown = XFixesGetCursorImage(m_local);
        sameImage = shown && sameCursor(shown, reference, depth, &why);
        if (shown)
            XFree(shown);
        if (!sameImage)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XFree(reference);
    EXPECT_TRUE(sameImage) << why;

    // The session's picture and pointer come back for the tests after this one.
    const std::string messagePid = firstLineOf("cat '" + messagePidPath + "' 2>/dev/null");
    if (!messagePid.empty())
        run("kill " + messagePid + " >/dev/null 2>&1");
    run(remoteEnv + " xsetroot -cursor_name X_cursor");
    run(remoteEnv + " display -window root '" + picturePath + "' >/dev/null 2>&1");
}

INSTANTIATE_TEST_SUITE_P(Depths, RDPOnScreenTest, ::testing::Values(32, 16),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "bpp";
                         });

// The program against FreeRDP's shadow server: the user's name and password in the URL, the
// certificate accepted with the keyboard, the server's screen (its Xvfb, read directly) on the
// viewer's screen, then a changed picture there followed within a second.
class RDPShadowOnScreenTest : public RDPOnScreenTest {};

TEST_P(RDPShadowOnScreenTest, TheViewerLogsOnWithNetworkLevelAuthenticationAndShowsTheScreen) {
    const int depth = GetParam();
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/display", "/usr/bin/convert"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    std::string why;
    ASSERT_TRUE(m_xvfb.start(&why, "1280x1024x24")) << why;
    ASSERT_TRUE(m_manager.start(m_xvfb.display(), &why)) << why;
    m_local = XOpenDisplay(m_xvfb.display().c_str());
    ASSERT_NE(m_local, nullptr);
    XWarpPointer(m_local, None, DefaultRootWindow(m_local), 0, 0, 0, 0, 1279, 1023);
    XFlush(m_local);
    m_remote = XOpenDisplay(peer.display().c_str());
    ASSERT_NE(m_remote, nullptr) << "cannot open the shadow server's display " << peer.display();

    const std::string url = "rdp://127.0.0.1:" + std::to_string(peer.port("SHADOW_NLA_PORT")) +
                            "?rdpUsername=" + peer.value("PEER_USER") + "&rdpPassword=" + peer.value("PEER_PASSWORD") +
                            "&rdpDesktopWidth=" + std::to_string(kWidth) +
                            "&rdpDesktopHeight=" + std::to_string(kHeight) + "&bpp=" + std::to_string(depth);
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug", url}, environment(m_xvfb.display()),
                       m_folder.path("velmora.log"));
    const std::string keys = "DISPLAY=" + m_xvfb.display() + " xdotool key Return >/dev/null 2>&1";
    Picture local, remote;
    int64_t differing = -1;
    int x = 0, y = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (int round = 0; std::chrono::steady_clock::now() < deadline && program.running(); round++) {
        if (round % 4 == 0)
            run(keys);
        if (grabRoot(m_remote, &remote) && grabRoot(m_local, &local)) {
            differing = differingPixels(local, remote, depth, &x, &y);
            if (differing == 0)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // The server's picture has many colours: a match is not one of two plain screens.
    std::vector<uint32_t> colours = remote.pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 8) << "a plain remote picture";
    if (differing != 0) {
        writePicture(local, failurePath("shadow-viewer", depth));
        writePicture(remote, failurePath("shadow-remote", depth));
        std::ofstream(failurePath("shadow-log", depth) + ".txt") << program.output();
    }
    ASSERT_GE(differing, 0) << "the server's picture is nowhere on the viewer's screen\n"
                            << program.output().substr(0, 20000);
    EXPECT_EQ(differing, 0) << "pixels differ from the server's screen, viewer at " << x << "," << y;
    EXPECT_NE(program.output().find("connecting again with NTLM messages outside SPNEGO"), std::string::npos);

#if VELMORA_TSAN
    const double limit = 10.0;
#else
    const double limit = 1.0;
#endif
    const std::string negated = m_folder.path("negated.ppm");
    ASSERT_EQ(run("convert '" + peer.value("SHADOW_PATTERN") + "' -negate '" + negated + "'"), 0);
    const Picture before = remote;
    run("DISPLAY=" + peer.display() + " display -window root '" + negated + "' >/dev/null 2>&1");
    const auto asked = std::chrono::steady_clock::now();
    while (grabRoot(m_remote, &remote) && remote.pixels == before.pixels &&
           std::chrono::steady_clock::now() - asked < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto changed = std::chrono::steady_clock::now();
    double followed = -1;
    while (std::chrono::steady_clock::now() - changed < std::chrono::seconds(5)) {
        int fx = 0, fy = 0;
        if (grabRoot(m_remote, &remote) && grabRoot(m_local, &local) &&
            differingPixels(local, remote, depth, &fx, &fy) == 0) {
            followed = std::chrono::duration<double>(std::chrono::steady_clock::now() - changed).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run("DISPLAY=" + peer.display() + " display -window root '" + peer.value("SHADOW_PATTERN") + "' >/dev/null 2>&1");
    if (followed < 0) {
        writePicture(local, failurePath("shadow-changed-viewer", depth));
        writePicture(remote, failurePath("shadow-changed-remote", depth));
        std::ofstream(failurePath("shadow-log", depth) + ".txt") << program.output();
    }
    EXPECT_GE(followed, 0) << "the viewer did not follow the server's changed picture";
    EXPECT_LE(followed, limit);
    std::printf("the viewer followed the shadow server's changed picture in %.3f s\n", followed);
}

INSTANTIATE_TEST_SUITE_P(Shadow, RDPShadowOnScreenTest, ::testing::Values(32),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "bpp";
                         });

namespace {

// Whether every channel of two colours lies within `levels` of the other's.
bool closeColour(uint32_t a, uint32_t b, int levels) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > levels)
            return false;
    return true;
}

// The share of the remote picture's pixels that the local screen shows within `levels`, at the
// place where the most of a few hundred sample points lie within that (a chart of wide bars
// also matches in part a little beside its place); -1 when no place holds half of them.
double shareWithin(const Picture& local, const Picture& remote, int levels, int* placeX, int* placeY) {
    std::vector<std::pair<int, int>> samples;
    for (int i = 0; i < 256; i++)
        samples.emplace_back((i * 97 + 13) % remote.width, (i * 61 + 7) % remote.height);
    size_t fewest = samples.size() / 2 + 1;
    for (int oy = 0; oy + remote.height <= local.height; oy++) {
        for (int ox = 0; ox + remote.width <= local.width; ox++) {
            size_t missed = 0;
            for (size_t i = 0; i < samples.size() && missed < fewest; ++i)
                if (!closeColour(local.at(ox + samples[i].first, oy + samples[i].second),
                                 remote.at(samples[i].first, samples[i].second), levels))
                    ++missed;
            if (missed < fewest) {
                fewest = missed;
                *placeX = ox;
                *placeY = oy;
            }
        }
    }
    if (fewest > samples.size() / 2)
        return -1;
    int64_t close = 0;
    for (int y = 0; y < remote.height; y++)
        for (int x = 0; x < remote.width; x++)
            close += closeColour(local.at(*placeX + x, *placeY + y), remote.at(x, y), levels) ? 1 : 0;
    return double(close) / (double(remote.width) * remote.height);
}

}  // namespace

// The graphics pipeline with H.264: the shadow server sends its screen as AVC444v2, whose main
// 4:2:0 picture the viewer shows through its video layer. A colour chart and gradients on the
// server's screen must come out in their colours: at least 95 % of the pixels within 8 levels
// (4:2:0 loses colour only along the chart's sharp colour edges), and still so after the
// server's picture held still for a while; the server's own picture after it, and then a part of
// the chart over that picture, changed alone, beside the rest of it.
TEST_P(RDPShadowOnScreenTest, H264PicturesShowTheServersColours) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/display", "/usr/bin/convert"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    std::string why;
    ASSERT_TRUE(m_xvfb.start(&why, "1280x1024x24")) << why;
    ASSERT_TRUE(m_manager.start(m_xvfb.display(), &why)) << why;
    m_local = XOpenDisplay(m_xvfb.display().c_str());
    ASSERT_NE(m_local, nullptr);
    XWarpPointer(m_local, None, DefaultRootWindow(m_local), 0, 0, 0, 0, 1279, 1023);
    XFlush(m_local);
    m_remote = XOpenDisplay(peer.display().c_str());
    ASSERT_NE(m_remote, nullptr) << "cannot open the shadow server's display " << peer.display();
    Picture remote, local;
    ASSERT_TRUE(grabRoot(m_remote, &remote));

    // Bars of full and mixed colours above ramps across the hues and the greys, at the size of
    // the server's screen.
    const std::string chart = m_folder.path("chart.png");
    const std::string w = std::to_string(remote.width), h = std::to_string(remote.height);
    const std::string bar = std::to_string(remote.width / 8) + "x" + std::to_string(remote.height / 3);
    const std::string mixed = std::to_string(remote.width / 8) + "x" + std::to_string(remote.height / 6);
    const std::string ramp = std::to_string(remote.height / 6) + "x" + w;
    std::string bars = "\\( -size " + bar, mixes = "\\( -size " + mixed;
    for (const char* colour : {"ff0000", "00ff00", "0000ff", "00ffff", "ff00ff", "ffff00", "ffffff", "000000"})
        bars += std::string(" xc:'#") + colour + "'";
    for (const char* colour : {"804020", "2080c0", "40a040", "c06080", "808080", "e0c090", "303060", "a0a0ff"})
        mixes += std::string(" xc:'#") + colour + "'";
    std::string ramps;
    for (const char* pair : {"ff0000-0000ff", "000000-ffffff", "00ff00-ff00ff", "ffff00-00c0ff"})
        ramps += " \\( -size " + ramp + " gradient:'#" + std::string(pair).replace(6, 1, "-#") + "' -rotate 90 \\)";
    ASSERT_EQ(run("convert " + bars + " +append \\) " + mixes + " +append \\)" + ramps + " -append -extent " + w + "x" +
                  h + " +repage -depth 8 PNG24:'" + chart + "'"),
              0);
    run("DISPLAY=" + peer.display() + " display -window root '" + chart + "' >/dev/null 2>&1");
    struct Restore {
        std::string command;
        ~Restore() { std::system(command.c_str()); }
    } restore{"DISPLAY=" + peer.display() + " display -window root '" + peer.value("SHADOW_PATTERN") +
              "' >/dev/null 2>&1"};
    ASSERT_TRUE(grabRoot(m_remote, &remote));

    const std::string url = "rdp://127.0.0.1:" + std::to_string(peer.port("SHADOW_TLS_PORT")) +
                            "?rdpUsername=" + peer.value("PEER_USER") + "&rdpPassword=" + peer.value("PEER_PASSWORD") +
                            "&egfx=1";
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug", url}, environment(m_xvfb.display()),
                       m_folder.path("velmora.log"));
    const std::string keys = "DISPLAY=" + m_xvfb.display() + " xdotool key Return >/dev/null 2>&1";
    double share = -1;
    int x = 0, y = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (int round = 0; std::chrono::steady_clock::now() < deadline && program.running(); round++) {
        if (round % 4 == 0 && program.output().find("video layer") == std::string::npos)
            run(keys);
        if (grabRoot(m_local, &local))
            share = shareWithin(local, remote, 8, &x, &y);
        if (share >= 0.95)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::printf("%.1f %% of the chart's pixels within 8 levels, viewer at %d,%d\n", share * 100, x, y);
    if (share < 0.95) {
        writePicture(local, failurePath("h264-viewer", 32));
        writePicture(remote, failurePath("h264-remote", 32));
        std::ofstream(failurePath("h264-log", 32) + ".txt") << program.output();
    }
    ASSERT_GE(share, 0.95) << "the viewer does not show the chart in its colours\n"
                           << program.output().substr(0, 20000);

    // A still screen: the pictures that follow the first keep its colours.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(grabRoot(m_local, &local));
    share = shareWithin(local, remote, 8, &x, &y);
    std::printf("%.1f %% within 8 levels three seconds later\n", share * 100);
    if (share < 0.95)
        writePicture(local, failurePath("h264-later-viewer", 32));
    EXPECT_GE(share, 0.95) << "the picture changed after it was shown";

    // The server's own picture, with its two-way gradient, in place of the chart: the pictures
    // that follow show it as well.
    run("DISPLAY=" + peer.display() + " display -window root '" + peer.value("SHADOW_PATTERN") + "' >/dev/null 2>&1");
    Picture pattern;
    ASSERT_TRUE(grabRoot(m_remote, &pattern));
    ASSERT_NE(pattern.pixels, remote.pixels);
    const auto changed = std::chrono::steady_clock::now();
    share = -1;
    while (std::chrono::steady_clock::now() - changed < std::chrono::seconds(10) && share < 0.95) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (grabRoot(m_local, &local))
            share = shareWithin(local, pattern, 8, &x, &y);
    }
    std::printf("%.1f %% of the server's own picture within 8 levels\n", share * 100);
    if (share < 0.95) {
        writePicture(local, failurePath("h264-pattern-viewer", 32));
        writePicture(pattern, failurePath("h264-pattern-remote", 32));
    }
    EXPECT_GE(share, 0.95) << "the viewer does not show the server's own picture in its colours";

    // A part of the chart over the server's picture: the server sends that part alone as
    // changed, and the viewer shows it there beside the rest of the picture as it was.
    const int patchX = remote.width / 4, patchY = remote.height / 4;
    const int patchWidth = remote.width / 3, patchHeight = remote.height / 4;
    const std::string patched = m_folder.path("patched.png");
    const std::string at = "+" + std::to_string(patchX) + "+" + std::to_string(patchY);
    ASSERT_EQ(run("convert '" + peer.value("SHADOW_PATTERN") + "' \\( '" + chart + "' -crop " +
                  std::to_string(patchWidth) + "x" + std::to_string(patchHeight) + at + " +repage \\) -geometry " + at +
                  " -composite -depth 8 PNG24:'" + patched + "'"),
              0);
    run("DISPLAY=" + peer.display() + " display -window root '" + patched + "' >/dev/null 2>&1");
    Picture withPatch;
    ASSERT_TRUE(grabRoot(m_remote, &withPatch));
    ASSERT_NE(withPatch.pixels, pattern.pixels);
    // The share of the patch's pixels within 8 levels where the whole picture lies.
    const auto patchShare = [&]() {
        int64_t close = 0;
        for (int py = patchY; py < patchY + patchHeight; py++)
            for (int px = patchX; px < patchX + patchWidth; px++)
                close += closeColour(local.at(x + px, y + py), withPatch.at(px, py), 8) ? 1 : 0;
        return double(close) / (double(patchWidth) * patchHeight);
    };
    const auto patchedAt = std::chrono::steady_clock::now();
    double inPatch = -1;
    share = -1;
    while (std::chrono::steady_clock::now() - patchedAt < std::chrono::seconds(10) &&
           (share < 0.95 || inPatch < 0.95)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (grabRoot(m_local, &local) && (share = shareWithin(local, withPatch, 8, &x, &y)) >= 0)
            inPatch = patchShare();
    }
    std::printf("%.1f %% of the patched picture and %.1f %% of its patch within 8 levels\n", share * 100,
                inPatch * 100);
    if (share < 0.95 || inPatch < 0.95) {
        writePicture(local, failurePath("h264-patch-viewer", 32));
        writePicture(withPatch, failurePath("h264-patch-remote", 32));
    }
    EXPECT_GE(share, 0.95) << "the viewer does not show the rest of the picture beside the patch";
    EXPECT_GE(inPatch, 0.95) << "the viewer does not show the changed part";
    EXPECT_TRUE(program.running());
}
