// Draws rectangles through the back end the way sprites do: the built-in effects' programs, one
// vertex buffer of a four-vertex strip (position and texture coordinate), the state manager's
// cached blending and scissor, and an orthographic projection with the origin top left.
#pragma once

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"

#include <string>

// The context must be current from construction on, since the constructor already compiles
// programs and creates the buffer. All rectangles share one vertex buffer that is rewritten before
// each draw.
class GLQuadPainter {
public:
    GLQuadPainter(KGLContext* context, int width, int height) : m_width(width), m_height(height) {
        m_manager = kNew<KGLOpenGLStateManager>();
        m_manager->setContext(context);
        // Comes before the buffer setup, because a core profile accepts vertex attributes only
        // while a vertex array is bound.
        m_manager->bindVertexArrayIfNeeded();
        for (int type = 2; type <= 4; ++type) {
            std::string vertex;
            std::string fragment;
            kglOpenGLEffectSources(type, &vertex, &fragment);
            m_programs[type] = m_manager->createOpenGLProgram();
            m_programs[type]->compileAndLink(vertex.c_str(), fragment.c_str());
            // A program that fails to link does not stop the loop. The logs are collected, so
            // check failure() before drawing.
            if (!m_programs[type]->isLinked())
                m_failure += m_programs[type]->lastLog();
        }
        m_quad = m_manager->createOpenGLVertexBuffer();
        // Zeros only give the buffer its size of four vertices with five floats each; begin()
        // fills in the real values.
        const float vertices[20] = {};
        KGLVertexLayout layout = KGLVertexLayout::positionTexCoord();
        layout.verticesChangeOften = true;
        m_quad->createWithLayout(layout, vertices, 20, nullptr, 4);
        m_manager->setViewport(0, 0, width, height);
    }

    const std::string& failure() const { return m_failure; }
    KGLOpenGLStateManager* manager() const { return m_manager.get(); }

    void solid(float x, float y, float w, float h, const float color[4], int32_t blendMode) {
        KGLOpenGLProgram* program = m_programs[4].get();
        begin(program, x, y, w, h, blendMode);
        program->setUniformVector4(program->uniformLocation("u_color"), color);
        end(program);
    }

    void textured(KGLOpenGLTexture* texture, float x, float y, float w, float h, float alpha, bool premultiplied,
                  int32_t blendMode) {
        // Type 3 takes textures whose colour is already multiplied by alpha, type 2 those with
        // plain colour.
        KGLOpenGLProgram* program = m_programs[premultiplied ? 3 : 2].get();
        begin(program, x, y, w, h, blendMode);
        program->setUniformTexture(program->uniformLocation("u_map_0"), texture, 0);
        program->setUniformFloat(program->uniformLocation("u_alpha"), alpha);
        end(program);
    }

private:
    // Leaves the program in use and the quad bound, so the caller can set its own uniforms before
    // end() draws. OpenGL sets uniforms on the program in use, so use() has to come first.
    void begin(KGLOpenGLProgram* program, float x, float y, float w, float h, int32_t blendMode) {
        m_manager->setBlendMode(blendMode);
        // Strip order: top left, top right, bottom left, bottom right, each as x, y, z, u, v. The
        // texture's v grows downward together with y.
        const float vertices[20] = {x, y, 0, 0, 0, x + w, y, 0, 1, 0, x, y + h, 0, 0, 1, x + w, y + h, 0, 1, 1};
        m_quad->updateVertices(vertices, 0, 20);
        program->use();
        // Bottom is the height and top is 0, which turns the y axis over: at 200 by 100, the point
        // 0,0 goes to -1,1 and 200,100 goes to 1,-1.
        const KMatrix projection =
            KGLOpenGLStateManager::orthoMatrix(0, float(m_width), float(m_height), 0, -1.0f, 1.0f);
        program->setUniformMatrix4(program->uniformLocation("u_mvpMatrix"), projection.m);
        m_quad->bindVertices();
        m_quad->bindAttributesForProgram(program, 0);
    }
    void end(KGLOpenGLProgram* program) {
        m_quad->draw(6);
        program->unuse();
    }

    int m_width;
    int m_height;
    KSmartPtr<KGLOpenGLStateManager> m_manager;
    // Indexed by effect type. Only 2 to 4 are filled; 0 and 1 stay null.
    KSmartPtr<KGLOpenGLProgram> m_programs[5];
    KSmartPtr<KGLOpenGLVertexBuffer> m_quad;
    std::string m_failure;
};
