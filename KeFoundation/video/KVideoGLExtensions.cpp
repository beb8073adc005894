/*
 * Looks up EGL and GLX extension functions, keeps them in globals shared by the whole process, and
 * forwards calls from video pictures to them. The forwarders do not test the pointers, so a
 * successful load must come before the first picture.
 */
#include "video/KVideoGLExtensions.h"

#include <EGL/egl.h>
#include <GL/glx.h>

namespace {

using ImageTargetTexture = void (*)(uint32_t, void*);
using CreateImage = void* (*)(void*, void*, uint32_t, void*, const int32_t*);
using DestroyImage = uint32_t (*)(void*, void*);
using BindTexImage = void (*)(void*, unsigned long, int, const int*);  // NOLINT(google-runtime-int)
using ReleaseTexImage = void (*)(void*, unsigned long, int);           // NOLINT(google-runtime-int)

ImageTargetTexture glEGLImageTargetTexture2DOES = nullptr;
CreateImage eglCreateImageKHR = nullptr;
DestroyImage eglDestroyImageKHR = nullptr;
BindTexImage glXBindTexImageEXT = nullptr;
ReleaseTexImage glXReleaseTexImageEXT = nullptr;

}  // namespace

bool loadVideoGLExtensions() {
    // A partial result does not count as loaded: if one pointer is null, all five are looked up
    // again.
    if (glEGLImageTargetTexture2DOES && eglCreateImageKHR && eglDestroyImageKHR && glXBindTexImageEXT &&
        glXReleaseTexImageEXT)
        return true;
    glEGLImageTargetTexture2DOES =
        reinterpret_cast<ImageTargetTexture>(eglGetProcAddress("glEGLImageTargetTexture2DOES"));
    eglCreateImageKHR = reinterpret_cast<CreateImage>(eglGetProcAddress("eglCreateImageKHR"));
    eglDestroyImageKHR = reinterpret_cast<DestroyImage>(eglGetProcAddress("eglDestroyImageKHR"));
    // KVideoGL offers no call for the two GLX functions, yet a missing one fails the whole load,
    // and with it the decoder's initialise.
    glXBindTexImageEXT =
        reinterpret_cast<BindTexImage>(glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXBindTexImageEXT")));
    glXReleaseTexImageEXT =
        reinterpret_cast<ReleaseTexImage>(glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXReleaseTexImageEXT")));
    return glEGLImageTargetTexture2DOES && eglCreateImageKHR && eglDestroyImageKHR && glXBindTexImageEXT &&
           glXReleaseTexImageEXT;
}

void KVideoGL::glEGLImageTargetTexture2D(uint32_t target, void* image) { glEGLImageTargetTexture2DOES(target, image); }

void* KVideoGL::eglCreateImage(void* display, void* context, uint32_t target, void* buffer, const int32_t* attributes) {
    return eglCreateImageKHR(display, context, target, buffer, attributes);
}

uint32_t KVideoGL::eglDestroyImage(void* display, void* image) { return eglDestroyImageKHR(display, image); }

// Pictures that still hold images must be gone before this, because their destructor calls
// eglDestroyImage through these pointers.
void resetVideoGLExtensions() {
    glEGLImageTargetTexture2DOES = nullptr;
    eglCreateImageKHR = nullptr;
    eglDestroyImageKHR = nullptr;
    glXBindTexImageEXT = nullptr;
    glXReleaseTexImageEXT = nullptr;
}
