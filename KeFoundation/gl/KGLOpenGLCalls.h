// The OpenGL entry points of the back end. They are called through the system's dispatching
// libOpenGL, which sends each call to the context current on the calling thread, whichever of
// EGL, GLX or Qt made it; the scene graph's own table is filled from the same functions.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include "core/KIntRect.h"
#include "scene/KGLFunctions.h"

const KGLFunctions* kglOpenGLFunctionTable();
// GL takes offsets into the bound buffer in pointer arguments.
inline const void* kglBufferOffset(uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}
// The name of a GL error code ("GL_OUT_OF_MEMORY"), for the log.
const char* kglErrorName(GLenum error);
// The part of `viewport` (x, y, width, height, y up) that the scissor box of the current context
// leaves drawable, in `clip`; true when the scissor test is on.
bool kglDrawingClip(const int32_t viewport[4], KIntRect* clip);
