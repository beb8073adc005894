/*
 * Wraps GL state calls in a table of plain functions, turns GL error codes into text, and works
 * out the area that the viewport and the scissor box leave drawable. The parts share no state.
 * kglDrawingClip asks the context current on the calling thread, so one has to be current.
 */
#include "gl/KGLOpenGLCalls.h"

#include <algorithm>

namespace {

void callLineWidth(float width) { glLineWidth(width); }
void callEnable(uint32_t capability) { glEnable(capability); }
void callDisable(uint32_t capability) { glDisable(capability); }
void callPolygonOffset(float factor, float units) { glPolygonOffset(factor, units); }

}  // namespace

const KGLFunctions* kglOpenGLFunctionTable() {
    // Filled by position, so the order must match the fields of KGLFunctions.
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

bool kglDrawingClip(const int32_t viewport[4], KIntRect* clip) {
    int64_t clipLeft = viewport[0], clipBottom = viewport[1];
    // Widened before the addition: 2147483647 plus 10 would overflow in 32 bits.
    int64_t clipRight = int64_t(viewport[0]) + viewport[2], clipTop = int64_t(viewport[1]) + viewport[3];
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        // A viewport from 0 to 800 and a box at 700, width 200, leave 700 to 800. Boxes that do
        // not meet end with a size of 0.
        clipLeft = std::max<int64_t>(clipLeft, box[0]);
        clipBottom = std::max<int64_t>(clipBottom, box[1]);
        clipRight = std::min<int64_t>(clipRight, int64_t(box[0]) + box[2]);
        clipTop = std::min<int64_t>(clipTop, int64_t(box[1]) + box[3]);
    }
    *clip = KIntRect{clipLeft, clipBottom, std::max<int64_t>(clipRight - clipLeft, 0),
                     std::max<int64_t>(clipTop - clipBottom, 0)};
    return scissor;
}
