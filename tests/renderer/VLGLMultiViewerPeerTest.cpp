// A real TigerVNC Xvnc draws into one multi-viewer tile through the VNC client: the zoomed tile
// shows the server's screen pixel for pixel in the middle of the view and follows its changes.
#include "MultiViewerTestScene.h"

#include "../vnc/JoinableConnection.h"
#include "../vnc/RFBConnectionTestRenderer.h"
#include "../vnc/VNCPeers.h"

#include "RFBClient.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include "PrivateDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// The root window of the display, RGBA words (red in the low byte), top row first.
bool grabServerRoot(const std::string& display, int64_t* width, int64_t* height, std::vector<uint32_t>* out) {
    // Returns false without touching the outputs when the display can't be opened. A failed
    // XGetImage also returns false, but width and height are already written by then.
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    *width = DisplayWidth(x, DefaultScreen(x));
    *height = DisplayHeight(x, DefaultScreen(x));
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, unsigned(*width), unsigned(*height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(x);
        return false;
    }
    out->resize(size_t(*width * *height));
    for (int64_t y = 0; y < *height; ++y)
        for (int64_t px = 0; px < *width; ++px) {
            // Takes red from bits 16 to 23, so the server's visual must keep its pixels as
            // 0xRRGGBB. Pixel 0x3366cc becomes the word 0xffcc6633, red in the low byte.
            const unsigned long pixel = XGetPixel(image, int(px), int(y));
            (*out)[size_t(y * *width + px)] = rgba(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), 255);
        }
    XDestroyImage(image);
    XCloseDisplay(x);
    return true;
}

// Runs the command through the shell with DISPLAY set for it alone and its output discarded. The
// result is the raw std::system status, 0 on success.
int onServer(const std::string& display, const std::string& command) {
    return std::system(("DISPLAY='" + display + "' " + command + " >/dev/null 2>&1").c_str());
}

}  // namespace

TEST(VLGLMultiViewerPeers, AZoomedTileShowsTheServersScreen) {
    REQUIRE_DISPLAY();
    SKIP_WITHOUT_VNC_PEERS();
    const std::string serverDisplay = vncPeers().value("TIGERVNC_NONE_DISPLAY");
    const int port = vncPeers().port("TIGERVNC_NONE_PORT");
    int64_t serverWidth = 0, serverHeight = 0;
    std::vector<uint32_t> server;
    ASSERT_TRUE(grabServerRoot(serverDisplay, &serverWidth, &serverHeight, &server)) << serverDisplay;
    // A view larger than the screen by an even margin: the picture is drawn at 1.0 on whole pixels.
    const int viewWidth = int(serverWidth) + 100, viewHeight = int(serverHeight) + 60;
    // With the margins added, the server's screen may be at most 924 x 708.
    ASSERT_LE(viewWidth, 1024);
    ASSERT_LE(viewHeight, 768);
    MultiViewerTestScene window(viewWidth, viewHeight);
    ASSERT_EQ(window.surface.failure(), "");
    window.scene->setFootersShown(false);
    window.scene->setItemCount(2);
    window.settle();

    KSmartPtr<JoinableConnection> connection = kNew<JoinableConnection>();
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", port);
    // 32 bits a pixel and the lossless ZRLE encoding keep colours exact, which the pixel
    // comparison below depends on.
    settings->setPreferredBpp(KNumber::numberWithInt(32));
    settings->setSecurityType(1);
    KSmartPtr<KMutableArray> pair = KMutableArray::array();
    pair->addObject(KString::stringWithUTF8String("ZRLE").get());
    pair->addObject(KNumber::numberWithBool(true).get());
    settings->setPreferredEncodings(KMutableArray::arrayWithObject(pair));
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = settings;
    args->flags = VLRemoteConnectionOptionNoConnectionReporter;
    args->viewerAutoCloseTimeout = -1;
    ASSERT_EQ(connection->initWithInitArgs(args), KResultOK);
    KSmartPtr<MVLPRenderer> tileRenderer = window.scene->rendererAtIndex(1);
    connection->setRenderer(tileRenderer.get());
    // Observing before start() means "established" can't be missed.
    recorder->observe(connection);
    ASSERT_EQ(connection->start(), KResultOK);
    // A failed ASSERT returns from the test at once, so a destructor ends the connection. Declared
    // last, it runs first: the thread is cancelled and joined while the recorder, the tile's
    // renderer and the window still exist.
    struct Stop {
        JoinableConnection* connection;
        ~Stop() {
            connection->cancel();
            connection->joinThread();
        }
    } stop{connection.get()};
    ASSERT_TRUE(recorder->waitFor("established", 20)) << testing::PrintToString(recorder->lines());

    // With nothing selected the move counts from the page's first tile, and left from there wraps
    // to the last: tile 1, the one the connection draws into.
    window.scene->moveSelection(VLGLMultiViewerDirectionLeft, false);
    ASSERT_EQ(window.scene->selectedIndex(), 1);
    window.scene->toggleZoom();
    window.settle();
    ASSERT_TRUE(window.pager()->isInZoomedState());

    // The picture arrives asynchronously, so both screens are grabbed again on each pass until
    // they match or 20 seconds are over. A timeout is recorded without ending the test.
    auto showsServer = [&](const char* what) {
        // Stays "no grab" if no pass gets both pictures; otherwise it ends as the last pass's
        // first mismatch.
        std::string difference = "no grab";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<uint32_t> shown;
            if (grabServerRoot(serverDisplay, &serverWidth, &serverHeight, &server)) {
                window.frames(1, 0.02);
                window.show();
                if (window.surface.grabWindow(&shown)) {
                    difference.clear();
                    for (int64_t y = 0; y < serverHeight && difference.empty(); ++y)
                        for (int64_t x = 0; x < serverWidth && difference.empty(); ++x) {
                            // Half of the 100 and 60 point margins: server pixel 0,0 is looked up
                            // at 50,30 in the view. The mask drops alpha. viewWidth is fixed, so
                            // the server must keep its size.
                            const uint32_t got = shown[size_t((y + 30) * viewWidth + x + 50)] & 0xFFFFFFu;
                            const uint32_t wanted = server[size_t(y * serverWidth + x)] & 0xFFFFFFu;
                            if (got != wanted) {
                                char line[96];
                                // The words print blue first: a #3366cc background reads as
                                // cc6633.
                                std::snprintf(line, sizeof line, "%lld,%lld: got %06x, wanted %06x", (long long)x,
                                              (long long)y, got, wanted);
                                difference = line;
                            }
                        }
                    if (difference.empty())
                        return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << what << ": " << difference;
    };
    showsServer("first picture");
    ASSERT_EQ(onServer(serverDisplay, "xsetroot -solid '#3366cc'"), 0);
    showsServer("new background");
    // The first background with red and blue exchanged, so neither a stale picture nor swapped
    // channels can match.
    ASSERT_EQ(onServer(serverDisplay, "xsetroot -solid '#cc6633'"), 0);
    showsServer("second background");
}
