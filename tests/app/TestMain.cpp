// The test binary starts the way the program does: every class is registered first, the
// protocol stacks in the program's order (the tests' recording stand-ins take the interfaces
// over), then an X server and the program's Qt application come up, so that windows are tested
// for real.
#include "AppTestDoubles.h"
#include "AppTestEnvironment.h"
#include "PrivateHome.h"
#include "RDPRegistry.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"
#include "XvfbServer.h"
#include "application/KAppSettings.h"
#include "core/KString.h"
#include "preferences/PreferencesRegistry.h"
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
// Full stacks of allocations, so that the leak suppressions can name the library that made them.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:suppressions=" VELMORA_APP_ASAN_SUPPRESSIONS;
}
extern "C" const char* __lsan_default_options() { return "suppressions=" VELMORA_APP_LSAN_SUPPRESSIONS; }

namespace {

std::string gDisplay;
VLQApplication* gApplication = nullptr;

}  // namespace

const std::string& testDisplay() { return gDisplay; }
VLQApplication* testApplication() { return gApplication; }
bool isCI() {
    const char* ci = getenv("CI");
    return ci && strcmp(ci, "true") == 0;
}

int main(int argc, char** argv) {
    // The dispatcher sets the server list up in the data folder below the home folder.
    testsupport::usePrivateHome("appTests");
    registerAppTestDoubles();
    registerVNCClasses();
    registerRDPClasses();
    registerVUNEClasses();
    // The application, with the preferences windows its settings controller opens and the master
    // password's guard.
    registerPreferencesClasses();
    // The settings live in the data folder below the private home, as the program's entry loads
    // them: without a file a save cannot write.
    KAppSettings::loadDefaultSettingsFromDirectory(
        VLAppDirectories::applicationSupportDirectory(kVLProductName, true).get());
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<XvfbServer> server(new XvfbServer());
    std::string why;
    if (!server->start(&why)) {
        fprintf(stderr, "appTests: %s; the window tests need it.\n", why.c_str());
        return 1;
    }
    gDisplay = server->display();
    setenv("DISPLAY", gDisplay.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    // No session bus here: without an address, D-Bus would start one by forking a helper from this
    // threaded process (a tray icon asks for the bus), and under the address checker that child can
    // wait forever on an allocator lock another thread held at the fork. An address that cannot be
    // reached fails at once, and Qt falls back to the X11 tray.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-tests-no-session-bus", 0);
    static int qtArgc = 3;
    static char name[] = "appTests", platform[] = "-platform", xcb[] = "xcb";
    static char* qtArgv[] = {name, platform, xcb, nullptr};
    KSmartPtr<VLQApplication> application = kNew<VLQApplicationLinux>(qtArgc, qtArgv);
    gApplication = application.get();
    // As in the program: closing the last window (a message box) does not end the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    registerAppResources();
    installQtRunLoopHooks();
    const int result = RUN_ALL_TESTS();
    gApplication = nullptr;
    application = nullptr;
    return result;
}
