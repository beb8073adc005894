// The video sprite of OpenGL contexts: hardware frames bound as EGL images, converted to RGB in
// the fragment shader, and pictures in memory (three planes or NV12) converted to RGB on the CPU
// once as they arrive and uploaded to one RGBA texture, which the fragment shader only samples:
// a software rasteriser draws that many times faster than a shader that converts every pixel of
// every frame. A picture that names the parts that changed since the one before it
// (KMediaSample::changedRects) has only those converted and uploaded. Studio-range BT.601 unless the picture's type
// names its matrix and range.
#pragma once

#include "gl/KGLOpenGLTexture.h"
#include "scene/KGLDamageRegion.h"
#include "scene/KGLVertexBuffer.h"
#include "video/KGLVideoSprite.h"
#include "video/KMediaSampleEGLDRM.h"

#include <mutex>
#include <string>
#include <vector>

K_CLASS_STATICS(KEGLDRMVideoSprite);

class KEGLDRMVideoSprite : public KInherits<KGLVideoSprite, KEGLDRMVideoSprite_statics::typeNameVal> {
public:
    static constexpr int32_t kEffectType = 14;

    KEGLDRMVideoSprite() = default;
    ~KEGLDRMVideoSprite() override;

    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    KIntSize textureSizeInPixels() override { return KIntSize{m_videoWidth, m_videoHeight}; }
    bool canDrawWithContext(KGLContext* context) override;
    void setProgramType(int32_t type) override;
    void setSampleNonatomic(KMediaSample* sample) override;

    bool hasUndrawnPicture() override;
    bool predictDamage(std::vector<KIntRect>* region) override;
    bool takeDrawnDamage(std::vector<KIntRect>* region) override;

    // The window's pixels (the viewport's, y up) that a part of the picture covers drawn with
    // `mvp` into `viewport`, a filtered picture's neighbours among them; false for a drawing that
    // is not flat in the window.
    static bool windowRectOfPart(const KIntRect& part, KIntSize picture, const KMatrix& mvp, const int32_t viewport[4],
                                 KIntRect* out);

    int32_t programType() const { return m_programType; }
    uint32_t frameTextureTarget() const { return m_frameTextureTarget; }
    // The RGBA texture of the last picture in memory.
    KGLOpenGLTexture* pictureTexture() const { return m_pictureTexture.get(); }

    // The program type of pictures in memory: their RGBA texture sampled as it is.
    static constexpr int32_t kPictureProgram = 6;
    // The sources of a program type (0-6); false for any other.
    static bool programSources(int32_t type, std::string* vertex, std::string* fragment);

    // The shaders' YUV to RGB step, rgb = matrix x (yuv - offset) on samples of 0 to 1: the
    // matrix by columns, the offset's fourth value unused.
    struct YUVConversion {
        float matrix[9];
        float offset[4];
    };
    // The conversion of the pictures of `type`: its matrix and range attributes, studio-range
    // BT.601 where it has none.
    static YUVConversion conversionForType(KMediaType* type);
    const YUVConversion& conversion() const { return m_conversion; }

private:
    void bindFrame(KMediaSample* sample);
    void uploadPlanes(KMediaSample* sample);
    // The picture's model-view-projection matrix, which the effect now uses.
    KMatrix placeAndUse(KGLEffect* effect);
    void setConversionUniforms(KGLProgram* program);
    void draw(KGLEffect* effect);
    // Copies the picture's texture upright and pixel for pixel into the bound frame buffer where
    // `mvp` places it, cut to the viewport and the scissor box; false where it cannot (the
    // drawing is scaled, turned or off the pixel grid, or the context has no frame buffer
    // copies), and the picture is then drawn.
    bool copyPicture(const KMatrix& mvp, const int32_t viewport[4]);

    // 1 where the context copies between frame buffers, 0 where not, -1 not yet asked.
    int32_t m_copiesFrameBuffers = -1;

    int32_t m_programType = -1;
    KSmartPtr<KMediaSampleEGLDRM> m_currentFrame;
    uint32_t m_frameTextureTarget = 0;
    uint32_t m_frameTextures[2] = {0, 0};
    int64_t m_videoWidth = 0;
    int64_t m_videoHeight = 0;
    int32_t m_oneTextureMapUniform = -1;
    int32_t m_twoTextureMapUniforms[2] = {-1, -1};
    KSmartPtr<KGLOpenGLTexture> m_pictureTexture;
    KSmartPtr<KGLVertexBuffer> m_quad;
    KPoint m_viewportOrigin{0, 0};
    // Records what the last upload changed of the picture, in its pixels.
    void noteUploaded(const std::vector<KIntRect>& parts, bool whole);

    // The last picture in memory, B, G, R, A, as its texture holds it, and the conversion that
    // made it.
    std::vector<uint32_t> m_pictureScratch;
    YUVConversion m_conversion = conversionForType(nullptr);
    YUVConversion m_uploadedConversion = conversionForType(nullptr);
    // Carries the uploads not yet drawn into the drawn damage, for a drawing with `mvp`.
    void noteDrawn(const KMatrix& mvp, bool intoWindow);

    // What uploads changed of the picture since it was last drawn (all of it, or these parts),
    // where the last drawing put the picture in the window, and what the drawings since the last
    // takeDrawnDamage changed there; the uploads come from the thread that hands over pictures
    // where the manager does not render, hence the lock.
    std::mutex m_damageMutex;
    bool m_undrawn = false;
    bool m_uploadedWhole = false;
    std::vector<KIntRect> m_uploadedParts;
    KGLDamageDrawing m_lastDrawing;
    bool m_drawnWhole = false;
    std::vector<KIntRect> m_drawnDamage;
};
