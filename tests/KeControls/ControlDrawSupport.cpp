/*
 * Makes the GL surface shared by the drawing tests on the first request and frees it in a global
 * environment's TearDown, which gtest runs once all the tests have ended.
 */
#include "ControlDrawSupport.h"

namespace controltest {

namespace {

std::unique_ptr<GLTestSurface>& shared() {
    static std::unique_ptr<GLTestSurface> surface;
    return surface;
}

class SharedSurfaceEnvironment : public ::testing::Environment {
public:
    void TearDown() override { shared().reset(); }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SharedSurfaceEnvironment);

}  // namespace

GLTestSurface* ControlDrawFixture::sharedSurface() {
    if (!shared())
        shared() = std::make_unique<GLTestSurface>(GLContextKind::EGL, kWidth, kHeight);
    return shared().get();
}

}  // namespace controltest
