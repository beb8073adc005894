/*
 * Uploads a small fixed picture into the first texture, for samples that have no image of their
 * own.
 */
#include "video/KMediaSampleEGLDRM.h"

#include "gl/KGLOpenGLCalls.h"

int32_t KMediaSampleEGLDRM::bindTextures(const uint32_t* textures, int32_t* count) {
    if (!textures || !count || *count < 1)
        return 0;
    static const uint8_t kPlaceholder[12] = {255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 255, 0};
    *count = 1;
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    // A row is 6 bytes; with an alignment of 4, GL would step 8 and read past the 12 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, kPlaceholder);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return 1;
}
