// The test binary starts the way the program does: every class is registered first (the viewer
// window and the main window's controllers, as ui/ registers them),
// then an X server and the program's Qt application come up, so that the viewer's windows are
// tested for real.
#include "PrivateHome.h"
#include "Sanitizers.h"
#include "UITestEnvironment.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"
#include "WindowManager.h"
#include "XvfbServer.h"
#include "application/KAppSettings.h"
#include "core/KString.h"
#include "mainwindow/MainWindowRegistry.h"
#include "mainwindow/VLWebEnginePage.h"
#include "shell/VLAppDirectories.h"
#include "shell/VLAppEntry.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLQApplication.h"
#include "system/KQtRunLoop.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Sanitizer builds: the X libraries' known reads go to the suppressions (options given in
// ASAN_OPTIONS still apply on top of these defaults).
extern "C" const char* __asan_default_options() { return "suppressions=" VELMORA_APP_ASAN_SUPPRESSIONS; }
extern "C" const char* __lsan_default_options() { return "suppressions=" VELMORA_APP_LSAN_SUPPRESSIONS; }
// The leak check of a sanitizer build, present only there. It runs before the Qt application
// goes: the application's end unloads Mesa's driver, whose buffers would then show as leaks of a
// module that can no longer be named (nor suppressed).
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

std::string gDisplay;
bool gWindowManager = false;

}  // namespace

const std::string& testDisplay() { return gDisplay; }
bool hasWindowManager() { return gWindowManager; }
bool isCI() {
    const char* ci = getenv("CI");
    return ci && strcmp(ci, "true") == 0;
}

int main(int argc, char** argv) {
    // The dispatcher sets the server list up in the data folder below the home folder.
    testsupport::usePrivateHome("uiTests");
    registerVNCClasses();
    registerVUNEClasses();
    // The main window's classes before any test runs, as the program's entry registers them: the
    // first session that shows asks for the shared main-window controller, and the factory keeps
    // whichever it made then for the rest of the run.
    registerMainWindowClasses();
    // The settings live in the data folder below the private home, as the program's entry loads
    // them: without a file a save cannot write, and the viewer's key mappings would fail to.
    KAppSettings::loadDefaultSettingsFromDirectory(
        VLAppDirectories::applicationSupportDirectory(kVLProductName, true).get());
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<XvfbServer> server(new XvfbServer());
    std::string why;
    // Room for a viewer window of the servers' screens at twice their size, less what fits.
    if (!server->start(&why, "1280x1024x24")) {
        fprintf(stderr, "uiTests: %s; the window tests need it.\n", why.c_str());
        return 1;
    }
    gDisplay = server->display();
    std::unique_ptr<WindowManager> manager(new WindowManager());
    gWindowManager = manager->start(gDisplay, &why);
    if (!gWindowManager) {
        fprintf(stderr, "uiTests: %s; the tests that need a window manager %s.\n", why.c_str(),
                isCI() ? "fail" : "skip");
    }
    setenv("DISPLAY", gDisplay.c_str(), 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // No session bus here: without an address, D-Bus would start one by forking a helper from this
    // threaded process (a tray icon asks for the bus), and under the address checker that child can
    // wait forever on an allocator lock another thread held at the fork. An address that cannot be
    // reached fails at once, and Qt falls back to the X11 tray.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-tests-no-session-bus", 0);
    unsetenv("QT_QPA_PLATFORM");
    // The program's entry registers its own URL scheme; without the entry, the tests do.
    vlRegisterCloudURLSchemes();
    static int qtArgc = 3;
    static char name[] = "uiTests", platform[] = "-platform", xcb[] = "xcb";
    static char* qtArgv[] = {name, platform, xcb, nullptr};
    KSmartPtr<VLQApplication> application = kNew<VLQApplicationLinux>(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    registerAppResources();
    installQtRunLoopHooks();
    const int result = RUN_ALL_TESTS();
    if (__lsan_do_leak_check) {
        testsupport::waitForThreadsToSettle();
        __lsan_do_leak_check();
    }
    application = nullptr;
    manager = nullptr;
    return result;
}
