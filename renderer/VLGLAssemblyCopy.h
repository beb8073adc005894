// The one-to-one drawing of the screen's tiles that are not copied as they stand (16-bit ones):
// two assembly programs of a compatibility context that sample the tile as the copy effect does
// and take its alpha as 1. Mesa compiles no shading-language program for them, so a session that
// shows a 16-bit screen one to one never loads the compiler's built-in function library.
#pragma once

#include "scene/KGLPlatformObject.h"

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

    // Binds the programs, made on the first use; false where the current context has none
    // (OpenGL ES, a core profile, no assembly programs) or refused them: nothing is changed then.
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
    // Puts back the program and the texture unit that were in use.
    void end();

private:
    bool makePrograms();

    uint32_t m_vertexProgram = 0;
    uint32_t m_fragmentProgram = 0;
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
    // The corners of the tile being drawn: x, y, then the texture's s, t.
    float m_corners[6][4] = {};
};
