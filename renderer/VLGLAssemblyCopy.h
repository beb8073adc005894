// The one-to-one drawing of the screen's tiles that are not copied as they stand (16-bit ones):
// an assembly vertex program of a compatibility context and the fixed texture environment, which
// sample the tile as the copy effect does and take its alpha as 1, without a program of the
// effects' to compile. There is no fragment program: Mesa's software rasteriser, given one
// beside the vertex program, keeps a pointer into memory it freed while taking the second
// program and reads it at the next draw (a crash at the first frames of a 16-bit session once
// that memory is reused). Mesa builds the fixed fragment stage through its own compiler.
#pragma once

#include "scene/KGLPlatformObject.h"

#include <cstddef>
#include <cstdint>

K_CLASS_STATICS(VLGLAssemblyCopy);

class VLGLAssemblyCopy : public KInherits<KGLPlatformObject, VLGLAssemblyCopy_statics::typeNameVal> {
public:
    ~VLGLAssemblyCopy() override;
    void setStateManager(KGLStateManager* manager) override;
    // A lost context took the programs with it; they are made again on the next use.
    void onLostContext() override;
    void onResetContext() override {}
    void deleteResources() override;

    // The texture environment values set while drawing.
    static constexpr size_t kEnvironmentCount = 7;

    // Binds the program, made on the first use, and sets the texture environment; false where
    // the current context has no assembly programs (OpenGL ES, a core profile) or refused the
    // program: nothing is changed then.
    bool begin();
    // One tile's texture over a cell given by its corners in clip space (the texture's first row
    // at the top); between begin and end.
    void drawTile(uint32_t textureName, float left, float bottom, float right, float top);
    // Waits for the tiles drawn so far and hands Mesa's software rasteriser a draw that covers no
    // pixel. It keeps what it recorded of a batch of draws (a copy of the whole drawing state for
    // every tile, about 64 KiB each) until it takes that batch up again, and it takes up the first
    // finished one when the next draw comes: an idle screen would otherwise hold its last frame's
    // record. Between begin and end.
    void releaseDrawRecord();
    // Puts back the program, the texture environment and the texture unit that were in use.
    void end();

private:
    bool makePrograms();

    uint32_t m_vertexProgram = 0;
    // 1 usable, 0 not, -1 not yet asked.
    int32_t m_usable = -1;
    int32_t m_previousProgram = 0;
    int32_t m_previousUnit = 0;
    int32_t m_previousClientUnit = 0;
    int32_t m_previousArrayBuffer = 0;
    int32_t m_previousVertexArray = 0;
    bool m_attributeZeroWasEnabled = false;
    bool m_vertexArrayWasEnabled = false;
    bool m_texCoordArrayWasEnabled = false;
    bool m_texturingWasEnabled = false;
    int32_t m_previousEnvironment[kEnvironmentCount] = {};
    float m_previousEnvironmentColor[4] = {};
    // The corners of the tile being drawn: x, y, then the texture's s, t.
    float m_corners[6][4] = {};
};
