// The Linux GL contexts: the operations every context of this platform answers (make current,
// swap, validity, version and two capabilities), and the helpers that read what the driver says.
// The concrete contexts sit on EGL, GLX or Qt's QOpenGLContext.
#pragma once

#include "scene/KGLContext.h"

#include "core/KIntRect.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "scene/KGLDamageRegion.h"

#include <functional>
#include <string>

K_CLASS_STATICS(KGLLinuxContext);

class KGLLinuxContext : public KInherits<KGLContext, KGLLinuxContext_statics::typeNameVal> {
public:
    KGLLinuxContext();
    ~KGLLinuxContext() override;

    // Recursive: a thread that holds the lock may take it again.
    virtual void lock() { m_baseMutex.lock(); }
    virtual void unlock() { m_baseMutex.unlock(); }
    virtual void releaseContext() {}
    // 0 when the back buffer was presented; negative when the context or its surface is gone.
    virtual int32_t swapBuffers() { return KResultFail; }
    // Presents only that part of the back buffer (window pixels, origin at the bottom left) and
    // keeps the back buffer as it is; where the context cannot, the whole back buffer is swapped.
    // For a caller that redraws the whole back buffer every frame and knows what changed.
    virtual int32_t presentRect(int32_t x, int32_t y, int32_t width, int32_t height) {
        (void)x;
        (void)y;
        (void)width;
        (void)height;
        return swapBuffers();
    }
    // The same for several parts at once (each at its place; the rest of the window stays); by
    // default their bounds are presented.
    virtual int32_t presentRects(const KIntRect* rects, size_t count) {
        KIntRect bounds{0, 0, 0, 0};
        for (size_t i = 0; i < count; ++i)
            if (rects[i].width > 0 && rects[i].height > 0)
                bounds = bounds.width > 0 ? KIntRect::unionRect(bounds, rects[i]) : rects[i];
        if (bounds.width <= 0)
            return count == 0 ? presentRect(0, 0, 0, 0) : 0;
        return presentRect(int32_t(bounds.x), int32_t(bounds.y), int32_t(bounds.width), int32_t(bounds.height));
    }
    // Moves the window's pixels in order (window pixels, origin at the bottom left), then presents
    // the parts as presentRects. Negative when the moves could not be made (nothing is presented
    // then): the caller draws the whole frame and swaps. Only where movesWindowPixels is true.
    virtual int32_t presentMovesAndRects(const KGLDamageMove* moves, size_t moveCount, const KIntRect* rects,
                                         size_t count) {
        return moveCount == 0 ? presentRects(rects, count) : int32_t(KResultFail);
    }
    virtual bool movesWindowPixels() { return false; }
    // Whether presentRect presents the part alone.
    virtual bool presentsPartially() { return false; }
    virtual bool makeCurrent() { return false; }
    virtual void doneCurrent() {}
    virtual bool isValid() { return false; }
    virtual int32_t recreateContext() { return 0; }
    // Major and minor of GL_VERSION on the current context; 0, 0 when not valid.
    void glVersion(int32_t* major, int32_t* minor);
    bool hasFramebufferTexture2D() { return isValid() && m_hasFramebufferTexture2D; }
    bool hasCreateShader() { return isValid() && m_hasCreateShader; }
    int32_t createResult() const { return m_createResult; }
    // The display parameters this context was made with (the GL version it asked for among
    // them), its own copy. contextInfo, which the scene graph reads and changes, starts reset
    // (the OpenGL back end) and is its owner's to set (setContextInfo).
    const KGLDisplayParameters& parameters() const { return m_parameters; }

    // "4.6 (Compatibility Profile) Mesa" gives 4, 6; "OpenGL ES 3.2 Mesa" gives 0, 2 (a part that
    // does not start with digits counts 0); a text without a dot gives 0, 0.
    static void parseVersion(const char* version, int32_t* major, int32_t* minor);
    // Whether `name` stands in the blank-separated list as a whole word.
    static bool listHasWord(const char* list, const char* name);

protected:
    // What each OpenGL context's constructor does: keeps a copy of the display parameters and
    // what `create` gives; on a failure it releases what was made and, when debugging is verbose,
    // says which `kind` of context did not start. False on a failure.
    bool startOpenGL(const KGLDisplayParameters& info, const std::function<int32_t()>& create, const char* kind);

    KGLDisplayParameters m_parameters;
    bool m_hasFramebufferTexture2D = false;
    bool m_hasCreateShader = false;
    int32_t m_createResult = 0;

private:
    KRecursiveMutex m_baseMutex;
};
