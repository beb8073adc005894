// RDP entries opened through the dispatcher against the tests' scripted server on the test
// display under openbox. A RemoteApp entry (tests/peers/rdp_rail_peer.py): the viewer shows the
// remote program's window, with its title on the X server, and keeps the desktop window hidden;
// closing the program's window asks the server, whose delete order takes the window away, and
// the session's end closes the viewer. An autofit entry (tests/peers/rdp_dvc_peer.py): resizing
// the viewer's window asks the server for a desktop of the window's size through display
// control.
#include "UITestEnvironment.h"
#include "VLQtRemoteAppWindows.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"

#include "../rdp/RDPTestSupport.h"
#include "../support/RDPScriptedServer.h"
#include "../support/TestSkips.h"

#include "RDPRegistry.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLServerConnection.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// The X windows of the test display titled `title`, one id a line.
std::string windowsTitled(const std::string& title) {
    return run("DISPLAY=" + testDisplay() + " xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
}

// The init dialog's certificate question, answered with Accept.
void acceptCertificate(VLConnection* record) {
    VLInitDialogController* controller = record->initDialogController();
    if (!controller || controller->formName() != "rdpCertificate" || !controller->qtDialog())
        return;
    QDialog* dialog = controller->qtDialog()->dialog();
    if (!dialog || !dialog->isVisible())
        return;
    if (QPushButton* accept = dialog->findChild<QPushButton*>(QStringLiteral("initDialogAction")))
        accept->click();
}

}  // namespace

TEST(VLQtViewerRemoteApp, ARemoteAppEntryShowsTheProgramsWindowInPlaceOfTheDesktop) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 30},
                          {"step": "rail-exec-result", "result": 0},
                          {"step": "rail-window", "id": 7, "title": "Ledger", "x": 120, "y": 130,
                           "width": 320, "height": 240},
                          {"step": "wait-for", "prefix": "rail syscommand", "timeout": 90},
                          {"step": "rail-window-delete", "id": 7},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    setText(entry.get(), "rdp.remoteAppProgram", "||ledger");

    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    KSmartPtr<VLConnection> record = dispatcher->openConnection(entry.get(), 0);
    ASSERT_TRUE(record);
    VLQtViewer* viewer = nullptr;
    VLQtRemoteAppWindow* window = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            acceptCertificate(record.get());
            viewer = kQueryClass<VLQtViewer>(record->viewer());
            window = viewer && viewer->remoteAppWindows() ? viewer->remoteAppWindows()->windowWithId(7) : nullptr;
            return window && window->isVisible();
        },
        40000))
        << "viewer " << (viewer != nullptr) << " windows " << (viewer && viewer->remoteAppWindows()) << " state "
        << (record->serverConnection() ? int(record->serverConnection()->state()) : -1) << "\n"
        << logOf(server);
    KSmartPtr<VLQtViewer> keep(viewer);

    // The X server has a window with the remote title; the desktop window is not shown.
    std::string found;
    ASSERT_TRUE(pumpUntil(
        [&] {
            found = windowsTitled("Ledger");
            return !found.empty();
        },
        10000))
        << run("DISPLAY=" + testDisplay() + " xdotool search --onlyvisible --name . getwindowname %@ 2>&1");
    EXPECT_NE(found.find(std::to_string(window->winId())), std::string::npos) << found;
    EXPECT_NE(run("DISPLAY=" + testDisplay() + " xprop -id " + std::to_string(window->winId()) + " _NET_WM_NAME")
                  .find("\"Ledger\""),
              std::string::npos);
    for (VLQtViewerFrame* frame : viewer->frames())
        EXPECT_FALSE(frame->isVisible());

    // Closed by the user: the server is asked to close it, its delete order takes the window away,
    // and the end of the session closes the viewer and the record.
    window->close();
    EXPECT_TRUE(pumpUntil([&] { return !server.lines("rail syscommand").empty(); }, 20000)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail syscommand")[0], "command"), "0xf060");
    EXPECT_TRUE(pumpUntil([&] { return windowsTitled("Ledger").empty(); }, 20000)) << logOf(server);
    EXPECT_TRUE(pumpUntil([&] { return dispatcher->connections()->count() == 0; }, 30000))
        << "the record outlived the session";
    EXPECT_TRUE(server.lines("rail-error").empty()) << logOf(server);

    keep = nullptr;
    record = nullptr;
    dispatcher->terminate();
    dispatcher = nullptr;
    pumpUntil([] { return false; }, 200);
}

TEST(VLQtViewerAutofit, ResizingTheViewerAsksTheServerForADesktopOfItsSize) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    // Display control's capabilities: up to 2 monitors, area factors 0x1000 and 0x2000.
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 30},
                          {"step": "dvc-create", "id": 5, "name": "Microsoft::Windows::RDS::DisplayControl"},
                          {"step": "wait-for", "prefix": "dvc-create-response", "timeout": 30},
                          {"step": "dvc-data", "id": 5, "hex": "0500000014000000020000000010000000200000"},
                          {"step": "wait-for", "prefix": "never", "timeout": 90},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileAutofit");
    entry->setBoolForKey(false, KSTR("rdp.useMultimon"));

    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    KSmartPtr<VLConnection> record = dispatcher->openConnection(entry.get(), 0);
    ASSERT_TRUE(record);
    VLQtViewer* viewer = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            acceptCertificate(record.get());
            viewer = kQueryClass<VLQtViewer>(record->viewer());
            return viewer && !viewer->frames().empty() && viewer->frames().front()->isVisible();
        },
        40000))
        << logOf(server);
    KSmartPtr<VLQtViewer> keep(viewer);
    VLQtViewerFrame* frame = viewer->frames().front();
    ASSERT_TRUE(server.waitForLine("dvc-create-response", 30)) << logOf(server);
    // The window takes the desktop's size with the first picture; the resizes come after that.
    ASSERT_TRUE(pumpUntil(
        [&] {
            VLServerConnection* connection = record->serverConnection();
            return connection && connection->state() == kVLServerConnectionFramebufferFetched;
        },
        30000))
        << logOf(server);
    pumpUntil([] { return false; }, 500);

    // Once display control is ready the session takes the window's size; every resize after
    // that asks for a desktop of the new size (its width made even, as display control wants).
    for (const QSize grow : {QSize(120, 60), QSize(-200, 40)}) {
        frame->resize(frame->size() + grow);
        VLQtViewerWindow* area = frame->session();
        int64_t width = 0, height = 0;
        std::string last;
        EXPECT_TRUE(pumpUntil(
            [&] {
                const double ratio = area->devicePixelRatio();
                width = std::lround(area->width() * ratio) & ~int64_t(1);
                height = std::lround(area->height() * ratio);
                const std::vector<std::string> layouts = server.lines("disp-layout");
                last = layouts.empty() ? std::string() : layouts.back();
                return !last.empty() && RDPScriptedServer::field(last, "width") == std::to_string(width) &&
                       RDPScriptedServer::field(last, "height") == std::to_string(height);
            },
            20000))
            << "asked for " << width << "x" << height << ", the server last got: " << last << "\n"
            << logOf(server);
        EXPECT_EQ(RDPScriptedServer::field(last, "monitors"), "1");
    }
    EXPECT_TRUE(server.lines("dvc-error").empty()) << logOf(server);

    keep = nullptr;
    dispatcher->terminate();
    record = nullptr;
    dispatcher = nullptr;
    pumpUntil([] { return false; }, 200);
}
