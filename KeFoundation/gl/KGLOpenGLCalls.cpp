#include "gl/KGLOpenGLCalls.h"

namespace {

void callLineWidth(float width) { glLineWidth(width); }
void callEnable(uint32_t capability) { glEnable(capability); }
void callDisable(uint32_t capability) { glDisable(capability); }
void callPolygonOffset(float factor, float units) { glPolygonOffset(factor, units); }

}  // namespace

const KGLFunctions* kglOpenGLFunctionTable() {
    static const KGLFunctions table = {callLineWidth, callEnable, callDisable, callPolygonOffset};
    return &table;
}

const char* kglErrorName(GLenum error) {
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "GL error";
    }
}
