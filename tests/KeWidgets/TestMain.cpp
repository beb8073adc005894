// The widget tests run in a QApplication on a private Xvfb display, with the library's classes
// registered as the program registers them.
#include "KeFoundationRegistry.h"
#include "WidgetTestDisplay.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

std::string gDisplayFailure;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    registerKeFoundationClasses();
    // Listing the tests needs no display.
    bool listing = ::testing::GTEST_FLAG(list_tests);
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QApplication> application;
    if (!listing) {
        server.reset(new XvfbServer());
        std::string why;
        if (!server->start(&why, "1280x800x24"))
            gDisplayFailure = why;
        if (gDisplayFailure.empty()) {
            setenv("DISPLAY", server->display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("QT_QPA_PLATFORMTHEME");
            static int qtArgc = 1;
            static char name[] = "KeWidgetsTests";
            static char* qtArgv[] = {name, nullptr};
            application.reset(new QApplication(qtArgc, qtArgv));
        }
    }
    int result = RUN_ALL_TESTS();
    application.reset();
    server.reset();
#ifdef __SANITIZE_ADDRESS__
    // Qt's X11 platform plug-in keeps a buffer to the end and is unloaded before the leak check
    // runs, so the checker can no longer tell whose it is: the widget tests end without it.
    std::fflush(nullptr);
    ::_exit(result);
#endif
    return result;
}
