// The video tests draw with Mesa's software OpenGL on a private Xvfb display, in a
// QGuiApplication on that display, with the library's classes registered as the program
// registers them. Shader caching is off, so that a shader that fails to compile fails every run.
#include "KeFoundationRegistry.h"
#include "PrivateDisplay.h"

#include <QGuiApplication>

#include <cstdlib>

std::string gDisplayFailure;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    registerKeFoundationClasses();
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Qt's GLX integration, unless a test runs this program again on its EGL one (the program's
    // choice on Mesa).
    const char* integration = std::getenv("VELMORA_TEST_QT_GL_INTEGRATION");
    setenv("QT_XCB_GL_INTEGRATION", integration && *integration ? integration : "xcb_glx", 1);
    return runTestsOnPrivateDisplay<QGuiApplication>("KeVideoTests", "1024x768x24");
}
