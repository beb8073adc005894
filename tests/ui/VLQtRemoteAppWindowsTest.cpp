// A RemoteApp session against the tests' scripted server (tests/peers/rdp_rail_peer.py) on the
// test display under openbox: the executed program's window is a top-level window with the
// remote title, icon and position (read back from the X server with xprop), moving it with
// xdotool and closing it reach the server, the server's delete takes it away, and its
// notification icon becomes a tray icon with its picture and tip. With the graphics pipeline, a
// surface mapped to the window is what the X server shows in it, video included.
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
#include "connection/MVLPVideoLayer.h"
#include "media/KMediaSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// Hands the command to a shell and returns what it writes to standard output; a command that wants
// its error text kept has to redirect it itself. If the pipe can't be opened the result is an
// empty string, and the exit status is dropped, so callers judge by the text alone. The call
// blocks until the command closes its output, and no Qt events are handled meanwhile.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    // A read may return fewer bytes than the buffer holds, so the count n, not a terminating zero,
    // says how much to append. Zero means end of output or a read error and ends the loop.
    while ((n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// Asks the X server for one property of the window, so the answer shows what other X clients see
// and not what Qt has cached. Error text is merged into the result, which lets a failed lookup
// show up in the assertion messages that print it.
std::string xprop(QWidget* window, const char* property) {
    return run("DISPLAY=" + testDisplay() + " xprop -id " + std::to_string(window->winId()) + " " + property + " 2>&1");
}

}  // namespace

// The script and the test take turns here. The server announces window, icon and tray icon, then
// waits for the move and the close that the test causes, and sends its delete after both. Changing
// the order of the test's actions therefore means changing the script's steps too.
TEST(VLQtRemoteAppWindows, TheRemoteProgramsWindowShowsMovesAndCloses) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    // The static's initialiser runs on the first pass through this body, so repeating the test in
    // one process doesn't register the classes again. Each of the three tests has its own static,
    // so a run of the whole suite calls registerRDPClasses() once per test.
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    RDPScriptedServer server;
    // The delete of window 5 stands behind the two 60 second waits, so the window is there until
    // the move and the close have been reported. The wait for "never" then holds the session open,
    // which leaves ending it to the test's cancel(). Timeouts in the script are in seconds, those
    // given to pumpUntil in milliseconds.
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
    // A plain pointer to the same connection, with no share in its ownership: `connection` has to
    // stay in scope for as long as rdp is used, including the wait for the end of the session.
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    // There is no user to ask about the scripted server's certificate, so the callback accepts it.
    // It must be set before start(), since the question can come as soon as the session runs.
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    // Built before start(), so that it is already in place when the first window order arrives.
    auto windows = std::make_unique<VLQtRemoteAppWindows>(rdp->remoteApp());
    ASSERT_EQ(rdp->start(), KResultOK);

    VLQtRemoteAppWindow* window = nullptr;
    // The window, its icon and the tray icon come from separate script steps, so the wait asks for
    // all of them together. The lookup is repeated on each pass, which leaves `window` holding the
    // latest answer when the wait ends.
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
    // xprop prints a size heading for an icon, here expected to be the 16 x 16 of the rail-icon
    // step. The failure message is cut to 80 characters because the rest is a drawing of the
    // pixels.
    const std::string icon = xprop(window, "_NET_WM_ICON");
    EXPECT_NE(icon.find("Icon (16 x 16)"), std::string::npos) << icon.substr(0, 80);
    const QImage picture = window->windowIcon().pixmap(16, 16).toImage();
    // rail_icon_pixel(2, 3) = b 32, g 48, r 0x80.
    EXPECT_EQ(picture.pixel(2, 3) & 0xFFFFFF, 0x803020u);
    // The window manager places windows in its own time, so the position is polled.
    // frameGeometry() includes the decorations: it is the frame's corner that has to land on the
    // remote 140, 150.
    ASSERT_TRUE(pumpUntil([&] { return window->frameGeometry().topLeft() == QPoint(140, 150); }, 5000))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
    // width() and height() leave the frame out, so the remote size of 300 x 200 is compared with
    // the client area.
    EXPECT_EQ(window->width(), 300);
    EXPECT_EQ(window->height(), 200);

    // The tray icon of the notification icon.
    QSystemTrayIcon* tray = windows->trayIconWithId(3);
    EXPECT_EQ(tray->toolTip().toStdString(), "Updates");
    EXPECT_FALSE(tray->icon().isNull());

    // Moved by the window manager: the server hears of the new place.
    run("DISPLAY=" + testDisplay() + " xdotool windowmove " + std::to_string(window->winId()) + " 260 220");
    // The result is kept in a flag because the wait's own return value is not used; the assertion
    // after it reads the flag.
    bool moved = false;
    pumpUntil(
        [&] {
            moved = !server.lines("rail window-move").empty();
            return moved;
        },
        20000);
    ASSERT_TRUE(moved) << logOf(server);
    // One move may be reported in several steps, so the last report is the one that counts. The
    // assertion above guarantees that there is at least one.
    const std::string move = server.lines("rail window-move").back();
    EXPECT_EQ(RDPScriptedServer::field(move, "id"), "5");
    // The edges are sent as text. Right has to lie the unchanged width of 300 beyond left, so a
    // left of 260 needs a right of 560; a move that also resized the window would fail here.
    EXPECT_EQ(RDPScriptedServer::field(move, "right"),
              std::to_string(std::stoi(RDPScriptedServer::field(move, "left")) + 300));
    // The check is that left has changed from the scripted 140. It does not demand exactly 260.
    EXPECT_NE(RDPScriptedServer::field(move, "left"), "140");

    // Closed: the server is asked, and its delete order takes the window away.
    window->close();
    EXPECT_TRUE(pumpUntil([&] { return !server.lines("rail syscommand").empty(); }, 20000)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail syscommand")[0], "command"), "0xf060");
    // The lookup goes by id and not through `window`, because that pointer may no longer be valid
    // once the entry has gone.
    EXPECT_TRUE(pumpUntil([&] { return windows->windowWithId(5) == nullptr; }, 20000)) << logOf(server);
    EXPECT_TRUE(server.lines("rail-error").empty()) << logOf(server);

    // Cancelling does not end the session on the spot, so events are pumped until the connection
    // reports that it has finished. The windows are released after that, while `connection` still
    // holds the object whose remoteApp() they were built on.
    rdp->cancel();
    EXPECT_TRUE(pumpUntil([&] { return rdp->isFinished(); }, 20000));
    windows.reset();
}

namespace {

// The peer's planar picture (rdp_gfx_peer.py, pattern_pixel) as 0xRRGGBB.
uint32_t patternPixel(int x, int y) {
    // Each channel is a ramp cut to its low 8 bits, so red starts again at x = 37, where 37 * 7 =
    // 259 becomes 3. For x = 40, y = 30 the channels are 280 & 0xFF = 0x18, 390 & 0xFF = 0x86 and
    // 210 = 0xD2, giving 0x1886D2.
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
    // The surface is created unmapped and then tied to window 5. Frame 1 fills it with one colour;
    // frame 2 draws the planar picture over the part from 40, 30 up to but not including 104, 94,
    // which is 64 x 64. The fill has to come first, or it would cover the picture. Each frame is
    // acknowledged, hence the count of 2.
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
    // The surface steps of the script depend on the graphics pipeline, which the window test above
    // leaves unset.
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
    // An acknowledgement says that the frame was taken in, not that the X server already shows it.
    // That is why the pixel comparison below polls as well.
    ASSERT_TRUE(pumpUntil([&] { return server.lines("gfx-frame-ack").size() >= 2; }, 30000)) << logOf(server);

    // What the X server shows in the window: blue, with the planar picture at 40, 30.
    int differing = -1;
    // Describes the first mismatch of the latest scan that had one. It is printed when the
    // comparison fails, so text left from an earlier scan does no harm once a later scan matches.
    std::string first;
    pumpUntil(
        [&] {
            const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            // A grab that is null or still too small can't be indexed up to 200 x 120. `differing`
            // then keeps its value, and if no grab is ever large enough it stays at -1 and the
            // final check for 0 fails.
            if (shown.width() < 200 || shown.height() < 120)
                return false;
            differing = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 200; ++x) {
                    // The right and bottom edges are exclusive, as in the script's rect: column
                    // 103 belongs to the picture, column 104 to the background.
                    const bool inPicture = x >= 40 && x < 104 && y >= 30 && y < 94;
                    // The pattern counts from the picture's own corner, hence the subtraction.
                    // Window pixel 41, 31 is pattern pixel 1, 1 and must be 0x070D06; pixel 39, 30
                    // lies outside and must be plain blue.
                    const uint32_t expected = inPicture ? patternPixel(x - 40, y - 30) : 0x0000FFu;
                    const uint32_t pixel = shown.pixel(x, y) & 0xFFFFFF;
                    // The post-increment counts each mismatch and is zero just for the first, so
                    // the text is written once per scan while the count goes on. For equal pixels
                    // the && stops before the increment.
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

namespace {

// The peer's AVC picture (rdp_gfx_peer.py, avc_pixel) as r, g, b.
void avcPixel(int x, int y, int rgb[3]) {
    // Within 64 x 64 the largest values are 209, 229 and 186, so the masks change nothing there.
    // Red would first wrap at x = 79 and green at y = 72, so a larger test picture would bring
    // hard edges.
    rgb[0] = (x * 3 + 20) & 0xFF;
    rgb[1] = (y * 3 + 40) & 0xFF;
    rgb[2] = ((x + y) + 60) & 0xFF;
}

// The PSNR in dB of the top left w x h of what the X server shows in a window against the peer's
// AVC picture; -1 while the window shows less.
double shownPSNR(QWidget* window, int w, int h) {
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    // Guards the pixel reads below, and the negative result can't be mistaken for a poor match.
    if (shown.width() < w || shown.height() < h)
        return -1;
    double squared = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const int got[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            int expected[3];
            avcPixel(x, y, expected);
            for (int c = 0; c < 3; ++c)
                squared += double(got[c] - expected[c]) * (got[c] - expected[c]);
        }
    // The mean is taken over the three channels of each pixel; for 64 x 64 the sum is divided by
    // 12288.
    const double mse = squared / (3.0 * w * h);
    // An exact match has no error to divide by, so 99 is returned as a value above any threshold
    // used here. Otherwise a mean squared error of 6.5 gives 10 * log10(65025 / 6.5), about 40 dB.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

// AVC444 video on surfaces mapped to remote windows is what the X server shows in the windows
// (the peer's picture at 64 x 64 has no wrapping ramp that 4:2:0 coding would smear):
// in a window that existed before the video began, and in one the server makes while video runs,
// which gets a video layer (the first window keeps its picture's layer).
TEST(VLQtRemoteAppWindows, VideoOnAMappedSurfaceIsWhatTheWindowShows) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    RDPScriptedServer server;
    // Window 6 and its surface follow the acknowledgement of the first two frames, so the window
    // is created after video has begun on surface 1. Each gfx-avc444 step sends two frames,
    // numbered 1 and 2, then 3 and 4, which is why the second wait counts to 4. The two steps also
    // differ in "lc" and "v2", so both windows must show the same picture from differently coded
    // streams.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 0},
                          {"step": "rail-window", "id": 5, "title": "Player", "x": 140, "y": 150,
                           "width": 64, "height": 64},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64,
                           "map": false},
                          {"step": "gfx-map-window", "id": 7, "surface": 1, "window": 5, "width": 64,
                           "height": 64},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 1, "rect": [0, 0, 64, 64],
                           "lc": 0, "frames": 2},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 2, "timeout": 30},
                          {"step": "rail-window", "id": 6, "title": "Second", "x": 400, "y": 150,
                           "width": 64, "height": 64},
                          {"step": "gfx-create-surface", "id": 7, "surface": 2, "width": 64, "height": 64,
                           "map": false},
                          {"step": "gfx-map-window", "id": 7, "surface": 2, "window": 6, "width": 64,
                           "height": 64},
                          {"step": "gfx-avc444", "id": 7, "surface": 2, "frame": 3, "rect": [0, 0, 64, 64],
                           "lc": 1, "v2": true, "frames": 2},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 4, "timeout": 30},
                          {"step": "wait-for", "prefix": "never", "timeout": 90},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    setText(entry.get(), "rdp.remoteAppProgram", "||player");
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

    VLQtRemoteAppWindow* first = nullptr;
    VLQtRemoteAppWindow* second = nullptr;
    // The second window appears after the first video frames have been acknowledged, so this wait
    // covers the handshake, the pipeline setup and the start of the video.
    ASSERT_TRUE(pumpUntil(
        [&] {
            first = windows->windowWithId(5);
            second = windows->windowWithId(6);
            return first && first->isVisible() && second && second->isVisible();
        },
        40000))
        << logOf(server);
    ASSERT_TRUE(pumpUntil([&] { return server.lines("gfx-frame-ack").size() >= 4; }, 30000)) << logOf(server);
    // kQueryClass serves as a type test here: it yields null when the layer is not an
    // MVLPVideoLayer. The layers are checked after all four frames are acknowledged, when each
    // window has had its video.
    EXPECT_FALSE(kQueryClass<MVLPVideoLayer>(first->remoteWindow()->layer()));
    EXPECT_TRUE(kQueryClass<MVLPVideoLayer>(second->remoteWindow()->layer()));

    // Each window gets its own 20 seconds. The value starts at -1, so a window that never reaches
    // the full size fails the check below with that number in the message.
    for (VLQtRemoteAppWindow* window : {first, second}) {
        double psnr = -1;
        pumpUntil(
            [&] {
                psnr = shownPSNR(window, 64, 64);
                // Video coding loses a little, so a threshold takes the place of the exact
                // comparison used for the planar picture. 40 dB allows a root mean square error of
                // about 2.5 steps out of 255.
                return psnr >= 40.0;
            },
            20000);
        EXPECT_GE(psnr, 40.0) << "window " << window->remoteWindow()->windowID();
    }
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    EXPECT_TRUE(server.lines("rail-error").empty()) << logOf(server);

    rdp->cancel();
    EXPECT_TRUE(pumpUntil([&] { return rdp->isFinished(); }, 20000));
    windows.reset();
}

namespace {

// A 4 x 2 (or, with `odd`, 3 x 2) 4:2:0 picture in YV12 or NV12 with padded rows; the chroma of
// column pair c is (u0 + c, v0 + c).
KSmartPtr<KMediaSample> videoSample(int32_t format, bool odd, int64_t lengthCut) {
    // With three columns the second chroma pair covers column 2 alone, which is the case where a
    // reader that rounds the width down would lose the last column's colour.
    const int w = odd ? 3 : 4;
    const int h = 2;
    const int yPitch = 8;
    // Two luma rows of 8 bytes and 8 bytes of chroma make 24. Luma fills at most 4 bytes of a row;
    // the rest stays zero, so a reader that took the width for the pitch would pick up padding in
    // the second row.
    std::vector<uint8_t> bytes(size_t(2 * yPitch + 8), 0);
    const uint8_t lumas[2][4] = {{16, 80, 160, 235}, {235, 160, 80, 16}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes[size_t(y * yPitch + x)] = lumas[y][x];
    const int64_t chroma = 2 * yPitch;
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(format);
    type->setIntForKey(kKMediaTypeWidth, w);
    type->setIntForKey(kKMediaTypeHeight, h);
    type->setIntForKey(kKMediaTypeYOffset, 0);
    type->setIntForKey(kKMediaTypeYPitch, yPitch);
    // Pair 0 gets U 90 and V 200, pair 1 gets U 150 and V 80. Both layouts carry the same values,
    // which is what allows their pictures to be compared for equality.
    for (int c = 0; c < 2; ++c) {
        if (format == kKMediaTypeNV12) {
            bytes[size_t(chroma + 2 * c)] = uint8_t(90 + c * 60);
            bytes[size_t(chroma + 2 * c + 1)] = uint8_t(200 - c * 120);
        } else {
            bytes[size_t(chroma + c)] = uint8_t(90 + c * 60);
            bytes[size_t(chroma + 4 + c)] = uint8_t(200 - c * 120);
        }
    }
    // NV12 describes one plane of interleaved U and V at offset 16. The other branch describes two
    // planes, U at 16 and V at 20, so a reader has to go by the offsets and not by an assumed
    // order of planes.
    if (format == kKMediaTypeNV12) {
        type->setIntForKey(kKMediaTypeUVOffset, int32_t(chroma));
        type->setIntForKey(kKMediaTypeUVPitch, 4);
    } else {
        type->setIntForKey(kKMediaTypeUOffset, int32_t(chroma));
        type->setIntForKey(kKMediaTypeUPitch, 4);
        type->setIntForKey(kKMediaTypeVOffset, int32_t(chroma + 4));
        type->setIntForKey(kKMediaTypeVPitch, 4);
    }
    // The cut shortens just the stated length; the buffer is still filled to 24 bytes. The
    // subtraction is done in signed 64-bit arithmetic before the conversion to the unsigned
    // length.
    return KMediaSample::sampleWithBytes(type.get(), bytes.data(), uint64_t(int64_t(bytes.size()) - lengthCut), 0,
                                         nullptr, 0);
}

}  // namespace

// A window's video picture reads both decoder layouts alike, an odd last column included, and
// refuses what it cannot read whole.
TEST(VLQtRemoteAppWindows, VideoPicturesOfBothLayoutsConvertAlike) {
    for (bool odd : {false, true}) {
        // The temporary smart pointer lives until the end of the full statement, so the raw
        // pointer from get() is valid throughout the call.
        const QImage yv12 = VLQtRemoteAppWindows::imageOf(videoSample(kKMediaTypeYV12, odd, 0).get());
        const QImage nv12 = VLQtRemoteAppWindows::imageOf(videoSample(kKMediaTypeNV12, odd, 0).get());
        // Two null images compare equal, so without this check a converter that refused both
        // layouts would pass the comparison below.
        ASSERT_FALSE(yv12.isNull()) << odd;
        ASSERT_EQ(yv12.size(), QSize(odd ? 3 : 4, 2));
        EXPECT_EQ(yv12, nv12) << odd;
        // Black and white luma at the corners; the second pair has its own chroma.
        EXPECT_NE(yv12.pixel(0, 0), yv12.pixel(odd ? 2 : 3, 0));
        EXPECT_NE(yv12.pixel(0, 1) & 0xFFFFFF, yv12.pixel(2, 1) & 0xFFFFFF);
    }
    struct Case {
        const char* what;
        int32_t format;
        int64_t cut;
    };
    // The cuts follow from where the last V byte lies. In YV12 it is at 21, and 24 - 3 = 21 bytes
    // end just before it; in NV12 it is at 19, and 24 - 5 = 19 do the same. The third case has its
    // full length, so it is the format that must be refused.
    const Case refused[] = {
        {"YV12 without its last chroma byte", kKMediaTypeYV12, 3},
        {"NV12 without its last chroma byte", kKMediaTypeNV12, 5},
        {"another format", kKMediaType2VUY, 0},
    };
    for (const Case& c : refused)
        EXPECT_TRUE(VLQtRemoteAppWindows::imageOf(videoSample(c.format, false, c.cut).get()).isNull()) << c.what;
    // No sample at all has to give a null image too, like a sample that can't be read.
    EXPECT_TRUE(VLQtRemoteAppWindows::imageOf(nullptr).isNull());
}
