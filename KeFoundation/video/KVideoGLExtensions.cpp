#include "video/KVideoGLExtensions.h"

#include <EGL/egl.h>
#include <GL/glx.h>

namespace {

using ImageTargetTexture = void (*)(uint32_t, void*);
using CreateImage = void* (*)(void*, void*, uint32_t, void*, const int32_t*);
using DestroyImage = uint32_t (*)(void*, void*);
using BindTexImage = void (*)(void*, unsigned long, int, const int*);  // NOLINT(google-runtime-int)
using ReleaseTexImage = void (*)(void*, unsigned long, int);           // NOLINT(google-runtime-int)

ImageTargetTexture gImageTargetTexture = nullptr;
CreateImage gCreateImage = nullptr;
DestroyImage gDestroyImage = nullptr;
BindTexImage gBindTexImage = nullptr;
ReleaseTexImage gReleaseTexImage = nullptr;

}  // namespace

bool loadVideoGLExtensions() {
    if (gImageTargetTexture && gCreateImage && gDestroyImage && gBindTexImage && gReleaseTexImage)
        return true;
    gImageTargetTexture = reinterpret_cast<ImageTargetTexture>(eglGetProcAddress("glEGLImageTargetTexture2DOES"));
    gCreateImage = reinterpret_cast<CreateImage>(eglGetProcAddress("eglCreateImageKHR"));
    gDestroyImage = reinterpret_cast<DestroyImage>(eglGetProcAddress("eglDestroyImageKHR"));
    gBindTexImage =
        reinterpret_cast<BindTexImage>(glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXBindTexImageEXT")));
    gReleaseTexImage =
        reinterpret_cast<ReleaseTexImage>(glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXReleaseTexImageEXT")));
    return gImageTargetTexture && gCreateImage && gDestroyImage && gBindTexImage && gReleaseTexImage;
}

void KVideoGL::glEGLImageTargetTexture2D(uint32_t target, void* image) { gImageTargetTexture(target, image); }

void* KVideoGL::eglCreateImage(void* display, void* context, uint32_t target, void* buffer, const int32_t* attributes) {
    return gCreateImage(display, context, target, buffer, attributes);
}

uint32_t KVideoGL::eglDestroyImage(void* display, void* image) { return gDestroyImage(display, image); }

void resetVideoGLExtensions() {
    gImageTargetTexture = nullptr;
    gCreateImage = nullptr;
    gDestroyImage = nullptr;
    gBindTexImage = nullptr;
    gReleaseTexImage = nullptr;
}
