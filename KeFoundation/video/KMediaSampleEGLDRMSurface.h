// One decoded VA surface as a picture for the renderer: synchronised, exported as DRM-PRIME
// buffers (one layer per plane) and imported as two EGL images on the renderer's display.
#pragma once

#include "video/KMediaSampleEGLDRM.h"
#include "video/KVALoader.h"

#include <memory>

K_CLASS_STATICS(KMediaSampleEGLDRMSurface);

// The decoding library's output frame; its first field is the VA surface.
struct KVideoFrameRecord {
    intptr_t surface;
    int64_t timeStamp;
};

class KMediaSampleEGLDRMSurface : public KInherits<KMediaSampleEGLDRM, KMediaSampleEGLDRMSurface_statics::typeNameVal> {
public:
    static constexpr uint32_t kMemoryTypeDRMPrime2 = 0x40000000;
    static constexpr uint32_t kExportFlags = 5;  // read only, separate layers

    KMediaSampleEGLDRMSurface() = default;
    ~KMediaSampleEGLDRMSurface() override;

    // Afterwards state() tells whether the picture's images are ready (0) or not (-1).
    void initWithSurface(int32_t width, int32_t height, void* eglDisplay, VADisplay vaDisplay,
                         const KVAFunctions* functions, VASurfaceID surface);
    void initWithFrame(int32_t width, int32_t height, void* eglDisplay, VADisplay vaDisplay,
                       const KVAFunctions* functions, const std::shared_ptr<KVideoFrameRecord>& frame);

    int32_t bindTextures(const uint32_t* textures, int32_t* count) override;

    const VADRMPRIMESurfaceDescriptor& descriptor() const { return m_descriptor; }
    void* image(int i) const { return m_images[i]; }

private:
    VADisplay m_vaDisplay = nullptr;
    const KVAFunctions* m_functions = nullptr;
    void* m_eglDisplay = nullptr;
    std::shared_ptr<KVideoFrameRecord> m_frame;
    void* m_images[2] = {nullptr, nullptr};
    int32_t m_width = 0;
    int32_t m_height = 0;
    VADRMPRIMESurfaceDescriptor m_descriptor{};
};
