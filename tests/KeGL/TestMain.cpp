// The GL tests draw with Mesa's software OpenGL on a private Xvfb display, in a QGuiApplication
// on that display (for the Qt contexts), with the library's classes registered as the program
// registers them. Shader caching is off, so that a shader that fails to compile fails every run.
#include "GLTestDisplay.h"
#include "KeFoundationRegistry.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

std::string gDisplayFailure;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    registerKeFoundationClasses();
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QGuiApplication> application;
    if (!listing) {
        server.reset(new XvfbServer());
        std::string why;
        if (!server->start(&why, "1024x768x24"))
            gDisplayFailure = why;
        if (gDisplayFailure.empty()) {
            setenv("DISPLAY", server->display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
            unsetenv("QT_QPA_PLATFORMTHEME");
            static int qtArgc = 1;
            static char name[] = "KeGLTests";
            static char* qtArgv[] = {name, nullptr};
            application.reset(new QGuiApplication(qtArgc, qtArgv));
        }
    }
    const int result = RUN_ALL_TESTS();
    application.reset();
    server.reset();
#ifdef __SANITIZE_ADDRESS__
    // Qt's X11 platform plug-in and Mesa's drivers are unloaded before the leak check runs, so
    // the checker can no longer tell whose their buffers are.
    std::fflush(nullptr);
    ::_exit(result);
#endif
    return result;
}
