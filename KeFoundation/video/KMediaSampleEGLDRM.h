// The sample buffer of a picture whose bytes are not in memory: a hardware decoder's frame,
// bound to the renderer's textures as EGL images. The base class is the placeholder picture.
#pragma once

#include "media/KMediaSampleBuffer.h"

#include <cstdint>

K_CLASS_STATICS(KMediaSampleEGLDRM);

class KMediaSampleEGLDRM : public KInherits<KMediaSampleBuffer, KMediaSampleEGLDRM_statics::typeNameVal> {
public:
    KMediaSampleEGLDRM() = default;

    // Binds the picture to the given texture names and sets *count to the number used; the
    // answer is that number. The base binds a 2 x 2 RGB placeholder (red, green / green,
    // yellow) to the first name.
    virtual int32_t bindTextures(const uint32_t* textures, int32_t* count);
    virtual int32_t state() { return m_state; }

    bool usesExternalTexture() const { return m_usesExternalTexture; }
    KObject* owner() const { return m_owner; }
    void setOwner(KObject* owner) { m_owner = owner; }

protected:
    KSmartPtr<KObject> m_owner;
    int32_t m_state = -1;
    bool m_usesExternalTexture = false;
};
