// The five OpenGL extension functions of the EGL image path, looked up once per process, and
// thin call-throughs for the video samples (valid only after the loader succeeded).
#pragma once

#include <cstdint>

// True when all five were found; a failed lookup is tried again on the next call.
bool loadVideoGLExtensions();
// For the tests: forgets the looked-up functions.
void resetVideoGLExtensions();

// In a class of their own: EGL 1.5 declares functions of the same names.
struct KVideoGL {
    static void glEGLImageTargetTexture2D(uint32_t target, void* image);
    static void* eglCreateImage(void* display, void* context, uint32_t target, void* buffer, const int32_t* attributes);
    static uint32_t eglDestroyImage(void* display, void* image);
    KVideoGL() = delete;
};
