// A GL context made on GLX for an X window: its own X display connection, the best
// double-buffered 8-bit RGBA config with depth and stencil, and a GLX window.
#pragma once

#include "gl/KGLLinuxContext.h"

#include <GL/glx.h>

#include <vector>

K_CLASS_STATICS(KGLOpenGLX11Context);

class KGLOpenGLX11Context : public KInherits<KGLLinuxContext, KGLOpenGLX11Context_statics::typeNameVal> {
public:
    // Guarded by a recursive mutex of this context's own.
    void lock() override { m_contextMutex.lock(); }
    void unlock() override { m_contextMutex.unlock(); }
    // The second and third integers of the record ask for a context version when the server
    // can create one by attributes.
    KGLOpenGLX11Context(Window xWindow, const KGLDisplayParameters& info);
    ~KGLOpenGLX11Context() override;

    void releaseContext() override;
    int32_t swapBuffers() override;
    bool makeCurrent() override;
    void doneCurrent() override;
    bool isValid() override;

    // What the config choice sees of one config.
    struct ConfigInfo {
        bool hasVisual;
        int sampleBuffers;
        int samples;
    };
    // The first config with a visual, replaced by a later one with sample buffers and more
    // samples; -1 when none has a visual.
    static int chooseConfig(const std::vector<ConfigInfo>& configs);
    static int logX11Error(Display* display, XErrorEvent* event);

private:
    KRecursiveMutex m_contextMutex;
    int32_t createContext();

    Window m_xWindow;
    Display* m_display = nullptr;
    GLXContext m_context = nullptr;
    GLXWindow m_glxWindow = 0;
};
