// What the window and GL test binaries share: their main starts a private Xvfb display, runs a Qt
// application of the binary's kind on it, and says in gDisplayFailure whether the display is up.
#pragma once

#include "Sanitizers.h"
#include "TestSkips.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

// Set by the test main: empty when the display is up.
extern std::string gDisplayFailure;

#define REQUIRE_DISPLAY()                                                                                              \
    do {                                                                                                               \
        if (!gDisplayFailure.empty())                                                                                  \
            SKIP_OR_FAIL_IN_CI() << gDisplayFailure;                                                                   \
    } while (0)

// Runs the tests (already initialised) on a private display of the given screen ("WxHxD") in an
// application of type Application named `name`; listing the tests needs no display. Under
// AddressSanitizer the process ends without the leak check: Qt's X11 platform plug-in and Mesa's
// drivers are unloaded before it runs, so the checker can no longer tell whose their buffers are.
template <typename Application>
int runTestsOnPrivateDisplay(const char* name, const char* screen) {
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<Application> application;
    if (!::testing::GTEST_FLAG(list_tests)) {
        server.reset(new XvfbServer());
        std::string why;
        if (!server->start(&why, screen))
            gDisplayFailure = why;
        if (gDisplayFailure.empty()) {
            setenv("DISPLAY", server->display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("QT_QPA_PLATFORMTHEME");
            static int qtArgc = 1;
            static std::string qtName;
            qtName = name;
            static char* qtArgv[] = {&qtName[0], nullptr};
            application.reset(new Application(qtArgc, qtArgv));
        }
    }
    const int result = RUN_ALL_TESTS();
    application.reset();
    server.reset();
#if VELMORA_ASAN
    std::fflush(nullptr);
    ::_exit(result);
#endif
    return result;
}
