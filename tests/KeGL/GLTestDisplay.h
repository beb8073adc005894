// What the GL tests share: the display the test main started, an X window of a given size made
// and mapped with a bounded wait, a context of each kind on it (EGL, GLX, Qt), and the pictures
// that tests compare.
#pragma once

#include "PrivateDisplay.h"

#include "gl/KGLLinuxContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class GLContextKind { EGL, GLX, Qt };

const char* contextKindName(GLContextKind kind);

// The kinds that tests run with, and their names in the tests' names.
#define kEveryContextKind ::testing::Values(GLContextKind::EGL, GLContextKind::GLX, GLContextKind::Qt)
inline std::string contextKindTestName(const ::testing::TestParamInfo<GLContextKind>& param) {
    return contextKindName(param.param);
}

// One window and a context on it, made current; everything is let go by the destructor.
class GLTestSurface {
public:
    GLTestSurface(GLContextKind kind, int width, int height);
    ~GLTestSurface();
    // Empty when the context is valid and current.
    const std::string& failure() const { return m_failure; }
    KGLLinuxContext* context() const { return m_context.get(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The test's own X connection and the window (for EGL and GLX the connection the context
    // draws through).
    struct _XDisplay* nativeDisplay() const;
    unsigned long nativeWindow() const;
    // Destroys the window under the context (what a lost surface looks like).
    void destroyWindow();
    // The window's pixels as the X server holds them, RGBA, top row first (after swapBuffers).
    bool grabWindow(std::vector<uint32_t>* pixels);

private:
    struct Native;
    GLContextKind m_kind;
    int m_width;
    int m_height;
    std::unique_ptr<Native> m_native;
    KSmartPtr<KGLLinuxContext> m_context;
    std::string m_failure;
};

// RGBA bytes packed little-endian (red in the low byte).
inline uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// glReadPixels of the current frame buffer, flipped to top row first.
std::vector<uint32_t> readFrameBuffer(int width, int height);

// The first pixel where the two differ, as "x,y: got 0x..., wanted 0x..."; empty when equal.
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted, int width,
                            uint32_t ignoreMask = 0);
