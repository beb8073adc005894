/*
 * Opens a display connection of its own, picks a frame buffer config there and makes a GL context
 * and a GLX window over the given X window. The constructor passes createContext to startOpenGL as
 * a callback, and a failure ends up in m_createResult, which isValid reads before makeCurrent and
 * swapBuffers touch GLX. releaseContext undoes all of it and also runs at the start of
 * createContext, so creating again begins from nothing. The calls that create GLX objects run
 * under a temporary X error handler.
 */
#include "gl/KGLOpenGLX11Context.h"

#include "gl/KGLOpenGLCalls.h"

#include "core/KDebug.h"

namespace {

// Answers KResultFail whether or not the message was printed, so a caller can log and return in
// one statement.
int32_t fail(const char* message) {
    if (debugVerbose())
        debugPrint("%s", message);
    return KResultFail;
}

// The signature of glXCreateContextAttribsARB, an extension function whose address is asked for at
// run time.
typedef GLXContext (*CreateContextAttribs)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

}  // namespace

KGLOpenGLX11Context::KGLOpenGLX11Context(Window xWindow, const KGLDisplayParameters& info) : m_xWindow(xWindow) {
    // Any failure reads as the one failure code here.
    if (!startOpenGL(
            info, [this] { return createContext(); }, "x11"))
        m_createResult = KResultFail;
}

KGLOpenGLX11Context::~KGLOpenGLX11Context() { releaseContext(); }

// Stands in for Xlib's default handler, which would end the process on a protocol error. Xlib
// ignores the returned value.
int KGLOpenGLX11Context::logX11Error(Display*, XErrorEvent* event) {
    if (debugVerbose())
        debugPrint("X11 error: ec(%d) mc(%d) rc(%d)", int(event->error_code), int(event->minor_code),
                   int(event->request_code));
    return 0;
}

// With visuals everywhere and samples of 0, 4, 4 and 8 (the last three with sample buffers), the
// choice goes from index 0 to 1, stays there because 4 is not more than 4, and ends at 3. Ties
// therefore keep the earlier config, in the order GLX sorted them.
int KGLOpenGLX11Context::chooseConfig(const std::vector<ConfigInfo>& configs) {
    int chosen = -1;
    for (size_t i = 0; i < configs.size(); ++i) {
        if (!configs[i].hasVisual)
            continue;
        if (chosen < 0 || (configs[i].sampleBuffers != 0 && configs[i].samples > configs[size_t(chosen)].samples))
            chosen = int(i);
    }
    return chosen;
}

// Answers 0 on success. A return part way leaves what was already made in the members, where the
// next releaseContext finds and frees it.
int32_t KGLOpenGLX11Context::createContext() {
    releaseContext();
    if (!m_xWindow)
        return KResultFail;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return KResultFail;
    int major = 0;
    int minor = 0;
    if (!glXQueryVersion(m_display, &major, &minor))
        return fail("Invalid glx query.");
    // The config, context and window calls used below came with GLX 1.3, so 1.2 is refused while
    // 1.3 and 1.4 pass.
    if (major < 1 || (major == 1 && minor < 3))
        return fail("Invalid glx version.");
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_X_VISUAL_TYPE,
                              GLX_TRUE_COLOR,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_ALPHA_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              24,
                              GLX_STENCIL_SIZE,
                              8,
                              GLX_DOUBLEBUFFER,
                              True,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(m_display, DefaultScreen(m_display), attributes, &count);
    if (!configs)
        return fail("glXChooseFBConfig returned null. (invalid display or screen)");
    std::vector<ConfigInfo> infos;
    for (int i = 0; i < count; ++i) {
        ConfigInfo info = {false, 0, 0};
        // Only the presence of a visual matters; the description is a fresh allocation for each
        // config and is freed at once.
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(m_display, configs[i])) {
            info.hasVisual = true;
            XFree(visual);
        }
        glXGetFBConfigAttrib(m_display, configs[i], GLX_SAMPLE_BUFFERS, &info.sampleBuffers);
        glXGetFBConfigAttrib(m_display, configs[i], GLX_SAMPLES, &info.samples);
        infos.push_back(info);
    }
    const int chosen = chooseConfig(infos);
    if (chosen < 0) {
        XFree(configs);
        return fail("can not find best config for glx.");
    }
    // The handle is copied out first: XFree releases the array, not the configs it lists.
    GLXFBConfig config = configs[chosen];
    XFree(configs);

    auto createAttribs = reinterpret_cast<CreateContextAttribs>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    // An address alone proves little, since GLX may hand one out for a function the server does
    // not support; the extension list has to name it too.
    const char* extensions = glXQueryExtensionsString(m_display, DefaultScreen(m_display));
    // Version 0 is no version: the server's default context is asked for below.
    if (createAttribs && listHasWord(extensions, "GLX_ARB_create_context") && m_parameters.majorVersion > 0) {
        const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, m_parameters.majorVersion,
                                         GLX_CONTEXT_MINOR_VERSION_ARB, m_parameters.minorVersion, None};
        // The handler is process-wide and errors arrive late, so XSync brings them in while ours
        // is installed, and only then is the previous one put back. A refused version leaves
        // m_context null and leads to the default context below.
        XErrorHandler previous = XSetErrorHandler(logX11Error);
        m_context = createAttribs(m_display, config, nullptr, True, contextAttributes);
        XSync(m_display, False);
        XSetErrorHandler(previous);
    }
    if (!m_context) {
        if (m_parameters.majorVersion > 0 && debugVerbose())
            debugPrint("Can not create selected glx context.");
        XErrorHandler previous = XSetErrorHandler(logX11Error);
        m_context = glXCreateNewContext(m_display, config, GLX_RGBA_TYPE, nullptr, True);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        if (!m_context)
            return fail("Can not create default glx context.");
    }
    XErrorHandler previous = XSetErrorHandler(logX11Error);
    m_glxWindow = glXCreateWindow(m_display, config, m_xWindow, nullptr);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    if (!m_glxWindow)
        return fail("Can not create glx window.");
    m_hasFramebufferTexture2D =
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glFramebufferTexture2D")) != nullptr;
    m_hasCreateShader = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glCreateShader")) != nullptr;
    return 0;
}

// The context is unbound first, because GLX puts off destroying one that is still current. The
// connection closes last, as the window and the context are destroyed through it. Null members are
// skipped, so a half-made or already released context may be released again.
void KGLOpenGLX11Context::releaseContext() {
    doneCurrent();
    if (m_display) {
        if (m_glxWindow)
            glXDestroyWindow(m_display, m_glxWindow);
        if (m_context)
            glXDestroyContext(m_display, m_context);
        XCloseDisplay(m_display);
    }
    m_glxWindow = 0;
    m_context = nullptr;
    m_display = nullptr;
    m_hasFramebufferTexture2D = false;
    m_hasCreateShader = false;
    // A released context reads as a failed one; creating it anew sets the result again.
    m_createResult = KResultFail;
}

bool KGLOpenGLX11Context::isValid() {
    return m_createResult == 0 && m_xWindow && m_display && m_context && m_glxWindow;
}

bool KGLOpenGLX11Context::makeCurrent() {
    if (!isValid())
        return false;
    return glXMakeContextCurrent(m_display, m_glxWindow, m_glxWindow, m_context) == True;
}

// Acts on the calling thread's binding only. Without a display it does nothing, which lets
// releaseContext call it before anything was created.
void KGLOpenGLX11Context::doneCurrent() {
    if (m_display)
        glXMakeContextCurrent(m_display, None, None, nullptr);
}

// glFlush works on whichever context is current, while the swap names the window, so this context
// has to be current when it is called.
int32_t KGLOpenGLX11Context::swapBuffers() {
    if (!isValid())
        return KResultFail;
    glFlush();
    glXSwapBuffers(m_display, m_glxWindow);
    return 0;
}
