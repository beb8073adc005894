// A RemoteApp session against the tests' scripted server (tests/peers/rdp_rail_peer.py) on the
// test display under openbox: the executed program's window is a top-level window with the
// remote title, icon and position (read back from the X server with xprop), moving it with
// xdotool and closing it reach the server, the server's delete takes it away, and its
// notification icon becomes a tray icon with its picture and tip. With the graphics pipeline, a
// surface mapped to the window is what the X server shows in it.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

#include "UITestEnvironment.h"
#include "VLQtRemoteAppWindows.h"

#include "../rdp/RDPTestSupport.h"
#include "../support/RDPScriptedServer.h"
#include "../support/TestSkips.h"

#include "RDPRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace rdptest;

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::string xprop(QWidget* window, const char* property) {
    return run("DISPLAY=" + testDisplay() + " xprop -id " + std::to_string(window->winId()) + " " + property + " 2>&1");
}

}  // namespace

TEST(VLQtRemoteAppWindows, TheRemoteProgramsWindowShowsMovesAndCloses) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 0},
                          {"step": "rail-window", "id": 5, "title": "Notes", "x": 140, "y": 150,
                           "width": 300, "height": 200},
                          {"step": "rail-icon", "id": 5, "size": 16, "big": true},
                          {"step": "rail-notify", "window": 5, "icon": 3, "tip": "Updates", "size": 16},
                          {"step": "wait-for", "prefix": "rail window-move", "timeout": 60},
                          {"step": "wait-for", "prefix": "rail syscommand", "timeout": 60},
                          {"step": "rail-window-delete", "id": 5},
                          {"step": "wait-for", "prefix": "never", "timeout": 90},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    setText(entry.get(), "rdp.remoteAppProgram", "||notes");
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    auto windows = std::make_unique<VLQtRemoteAppWindows>(rdp->remoteApp());
    ASSERT_EQ(rdp->start(), KResultOK);

    VLQtRemoteAppWindow* window = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            window = windows->windowWithId(5);
            return window && window->isVisible() && !window->windowIcon().isNull() && windows->trayIconWithId(3);
        },
        30000))
        << logOf(server);
    // The X server has the title, the icon and the place.
    ASSERT_TRUE(pumpUntil([&] { return xprop(window, "_NET_WM_NAME").find("\"Notes\"") != std::string::npos; }, 5000))
        << xprop(window, "_NET_WM_NAME");
    const std::string icon = xprop(window, "_NET_WM_ICON");
    EXPECT_NE(icon.find("Icon (16 x 16)"), std::string::npos) << icon.substr(0, 80);
    const QImage picture = window->windowIcon().pixmap(16, 16).toImage();
    // rail_icon_pixel(2, 3) = b 32, g 48, r 0x80.
    EXPECT_EQ(picture.pixel(2, 3) & 0xFFFFFF, 0x803020u);
    ASSERT_TRUE(pumpUntil([&] { return window->frameGeometry().topLeft() == QPoint(140, 150); }, 5000))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
    EXPECT_EQ(window->width(), 300);
    EXPECT_EQ(window->height(), 200);

    // The tray icon of the notification icon.
    QSystemTrayIcon* tray = windows->trayIconWithId(3);
    EXPECT_EQ(tray->toolTip().toStdString(), "Updates");
    EXPECT_FALSE(tray->icon().isNull());

    // Moved by the window manager: the server hears of the new place.
    run("DISPLAY=" + testDisplay() + " xdotool windowmove " + std::to_string(window->winId()) + " 260 220");
    bool moved = false;
    pumpUntil(
        [&] {
            moved = !server.lines("rail window-move").empty();
            return moved;
        },
        20000);
    ASSERT_TRUE(moved) << logOf(server);
    const std::string move = server.lines("rail window-move").back();
    EXPECT_EQ(RDPScriptedServer::field(move, "id"), "5");
    EXPECT_EQ(RDPScriptedServer::field(move, "right"),
              std::to_string(std::stoi(RDPScriptedServer::field(move, "left")) + 300));
    EXPECT_NE(RDPScriptedServer::field(move, "left"), "140");

    // Closed: the server is asked, and its delete order takes the window away.
    window->close();
    EXPECT_TRUE(pumpUntil([&] { return !server.lines("rail syscommand").empty(); }, 20000)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail syscommand")[0], "command"), "0xf060");
    EXPECT_TRUE(pumpUntil([&] { return windows->windowWithId(5) == nullptr; }, 20000)) << logOf(server);
    EXPECT_TRUE(server.lines("rail-error").empty()) << logOf(server);

    rdp->cancel();
    EXPECT_TRUE(pumpUntil([&] { return rdp->isFinished(); }, 20000));
    windows.reset();
}

namespace {

// The peer's planar picture (rdp_gfx_peer.py, pattern_pixel) as 0xRRGGBB.
uint32_t patternPixel(int x, int y) {
    return (uint32_t(x * 7) & 0xFF) << 16 | (uint32_t(y * 13) & 0xFF) << 8 | (uint32_t((x + y) * 3) & 0xFF);
}

}  // namespace

// With the graphics pipeline, a surface the server maps to a remote window is that window's
// picture: what the X server shows in the local window is the surface, pixel for pixel.
TEST(VLQtRemoteAppWindows, AMappedSurfaceIsTheWindowsPicture) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 0},
                          {"step": "rail-window", "id": 5, "title": "Notes", "x": 140, "y": 150,
                           "width": 200, "height": 120},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 200, "height": 120,
                           "map": false},
                          {"step": "gfx-map-window", "id": 7, "surface": 1, "window": 5, "width": 200,
                           "height": 120},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 1,
                           "rect": [0, 0, 200, 120], "pixel": "ff000000"},
                          {"step": "gfx-planar", "id": 7, "surface": 1, "frame": 2, "rect": [40, 30, 104, 94]},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 2, "timeout": 30},
                          {"step": "wait-for", "prefix": "never", "timeout": 90},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    setText(entry.get(), "rdp.remoteAppProgram", "||notes");
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    auto windows = std::make_unique<VLQtRemoteAppWindows>(rdp->remoteApp());
    ASSERT_EQ(rdp->start(), KResultOK);

    VLQtRemoteAppWindow* window = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            window = windows->windowWithId(5);
            return window && window->isVisible();
        },
        30000))
        << logOf(server);
    ASSERT_TRUE(pumpUntil([&] { return server.lines("gfx-frame-ack").size() >= 2; }, 30000)) << logOf(server);

    // What the X server shows in the window: blue, with the planar picture at 40, 30.
    int differing = -1;
    std::string first;
    pumpUntil(
        [&] {
            const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            if (shown.width() < 200 || shown.height() < 120)
                return false;
            differing = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 200; ++x) {
                    const bool inPicture = x >= 40 && x < 104 && y >= 30 && y < 94;
                    const uint32_t expected = inPicture ? patternPixel(x - 40, y - 30) : 0x0000FFu;
                    const uint32_t pixel = shown.pixel(x, y) & 0xFFFFFF;
                    if (pixel != expected && differing++ == 0) {
                        char text[96];
                        std::snprintf(text, sizeof text, "first at %d,%d: %06X, not %06X", x, y, unsigned(pixel),
                                      unsigned(expected));
                        first = text;
                    }
                }
            return differing == 0;
        },
        20000);
    EXPECT_EQ(differing, 0) << first;
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    EXPECT_TRUE(server.lines("rail-error").empty()) << logOf(server);

    rdp->cancel();
    EXPECT_TRUE(pumpUntil([&] { return rdp->isFinished(); }, 20000));
    windows.reset();
}
