/*
 * Turns a decoded VA surface into textures without copying pixels through memory. Initialisation
 * waits for the surface, exports it as DMA buffers and imports two layers as EGL images;
 * bindTextures then attaches those images to the renderer's textures. The object owns the images,
 * the exported file descriptors and a share of the decoder's frame until it is destroyed.
 * loadVideoGLExtensions must have succeeded before, since creating, binding and destroying images
 * go through its pointers.
 */
#include "video/KMediaSampleEGLDRMSurface.h"

#include "core/KLog.h"
#include "gl/KGLOpenGLCalls.h"
#include "video/KVideoGLExtensions.h"

#include <EGL/egl.h>
#include <unistd.h>

#include <cstring>

namespace {

const char kModule[] = "EGLDRMSample";
const uint32_t kLinuxDmaBuf = 0x3270;

}  // namespace

KMediaSampleEGLDRMSurface::~KMediaSampleEGLDRMSurface() {
    // Images go first, then the descriptors they were made from, and the frame last, so the
    // decoder does not get the surface back while the images still refer to it.
    for (void*& image : m_images) {
        if (image) {
            KVideoGL::eglDestroyImage(m_eglDisplay, image);
            image = nullptr;
        }
    }
    // The driver filled num_objects; never more than the record holds.
    const uint32_t objects = m_descriptor.num_objects < 4 ? m_descriptor.num_objects : 4;
    for (uint32_t i = 0; i < objects; i++)
        if (m_descriptor.objects[i].fd >= 0)
            close(m_descriptor.objects[i].fd);
    m_frame.reset();
}

void KMediaSampleEGLDRMSurface::initWithFrame(int32_t width, int32_t height, void* eglDisplay, VADisplay vaDisplay,
                                              const KVAFunctions* functions,
                                              const std::shared_ptr<KVideoFrameRecord>& frame) {
    // Holding the frame keeps its surface out of the decoder's hands for as long as this picture
    // lives.
    m_frame = frame;
    initWithSurface(width, height, eglDisplay, vaDisplay, functions, frame ? VASurfaceID(frame->surface) : 0);
}

void KMediaSampleEGLDRMSurface::initWithSurface(int32_t width, int32_t height, void* eglDisplay, VADisplay vaDisplay,
                                                const KVAFunctions* functions, VASurfaceID surface) {
    // Stays -1 through each early return below; just the last line reports success. Run this once
    // per object, because the record of exported descriptors is overwritten without closing them.
    m_state = -1;
    m_width = width;
    m_height = height;
    m_eglDisplay = eglDisplay;
    m_vaDisplay = vaDisplay;
    m_functions = functions;
    memset(&m_descriptor, 0, sizeof(m_descriptor));
    if (!functions || !functions->vaSyncSurface || !functions->vaExportSurfaceHandle)
        return;
    // Decoding runs asynchronously; waiting here keeps an unfinished picture from being shown.
    VAStatus status = functions->vaSyncSurface(vaDisplay, surface);
    if (status != VA_STATUS_SUCCESS) {
        logMessage(kModule, nullptr, kLogDebug, "Can not sync va surface: %d", int(status));
        return;
    }
    status = functions->vaExportSurfaceHandle(vaDisplay, surface, kMemoryTypeDRMPrime2, kExportFlags, &m_descriptor);
    if (status != VA_STATUS_SUCCESS) {
        logMessage(kModule, nullptr, kLogDebug, "Can not export va surface to drm-prime: %d", int(status));
        // Zeroing resets num_objects, so the destructor closes nothing after a failed export; a
        // stray descriptor 0 would otherwise pass its test.
        memset(&m_descriptor, 0, sizeof(m_descriptor));
        return;
    }
    // The descriptor is kept on this failure, since the export succeeded and the destructor has to
    // close its files.
    if (m_descriptor.num_layers != 2) {
        logMessage(kModule, nullptr, kLogDebug, "Invalid drm-prime-desc layers count: %d",
                   int(m_descriptor.num_layers));
        return;
    }
    for (int i = 0; i < 2; i++) {
        const auto& layer = m_descriptor.layers[i];
        const uint32_t object = layer.object_index[0];
        // The driver's answer names the object: one outside the record is no picture.
        if (object >= 4 || object >= m_descriptor.num_objects)
            return;
        const uint64_t modifier = m_descriptor.objects[object].drm_format_modifier;
        // The second layer has half the size in both directions: a 1920 x 1080 picture gets a 960
        // x 540 one. The 64-bit modifier is split in two because attributes are 32 bits wide.
        const int32_t attributes[] = {0x3271,     int32_t(layer.drm_format),
                                      EGL_WIDTH,  i == 0 ? width : width / 2,
                                      EGL_HEIGHT, i == 0 ? height : height / 2,
                                      0x3272,     m_descriptor.objects[object].fd,
                                      0x3273,     int32_t(layer.offset[0]),
                                      0x3274,     int32_t(layer.pitch[0]),
                                      0x3443,     int32_t(uint32_t(modifier & 0xFFFFFFFFu)),
                                      0x3444,     int32_t(uint32_t(modifier >> 32)),
                                      EGL_NONE};
        m_images[i] = KVideoGL::eglCreateImage(eglDisplay, nullptr, kLinuxDmaBuf, nullptr, attributes);
        if (!m_images[i]) {
            logMessage(kModule, nullptr, kLogDebug, "Error of create eglimage for DMA handle: %d", int(eglGetError()));
            // If the second import fails, the first image stays in m_images for the destructor to
            // release.
            return;
        }
    }
    m_state = 0;
}

int32_t KMediaSampleEGLDRMSurface::bindTextures(const uint32_t* textures, int32_t* count) {
    if (!textures || !count)
        return 0;
    // Read before *count is overwritten, as it limits the loop: with one name offered, just
    // textures[0] is touched.
    const int32_t offered = *count;
    *count = 2;
    int32_t layers = int32_t(m_descriptor.num_layers < 2 ? m_descriptor.num_layers : 2);
    if (offered < layers)
        layers = offered;
    for (int32_t i = 0; i < layers; i++) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        if (m_images[i])
            KVideoGL::glEGLImageTargetTexture2D(GL_TEXTURE_2D, m_images[i]);
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            logMessage(kModule, nullptr, kLogDebug, "glError: %d", int(error));
    }
    return layers;
}
