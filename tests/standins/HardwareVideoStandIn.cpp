// libyami's decoder factory and the VA-API functions the hardware decoder loads, in one library
// that the tests open in place of the real ones. It answers as a working driver would (a display,
// surfaces, an export of two layers) and records every call, so the tests can follow the
// decoder's path without a GPU. Its export hands out descriptors of /dev/null, which EGL cannot
// import: that is the path where a driver's buffers do not fit the renderer's display. A test
// may have it take every unit and give no frame (standInYieldNothing), as a driver that decodes
// into nothing the renderer gets.
#include "video/KYamiH264Dec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

std::string gCalls;
int gDecodeCalls = 0;
int gFakeDisplay = 0;
bool gYieldNothing = false;
// Decoded units whose frame has not been taken yet: one frame for each.
int gReady = 0;

void record(const char* call) {
    if (!gCalls.empty())
        gCalls += ",";
    gCalls += call;
}

class StandInDecoder : public YamiDecoder {
public:
    int32_t start(YamiConfigBuffer* config) override {
        record(config && config->enableLowLatency && config->profile == VAProfileNone && config->size > 0
                   ? "start"
                   : "start(bad config)");
        return kYamiStatusSuccess;
    }
    void stop() override { record("stop"); }
    void flush() override { record("flush"); }
    // The first unit needs a surface taken first, as the library answers when its pool is full.
    int32_t decode(YamiDecodeBuffer* buffer) override {
        record("decode");
        if (gDecodeCalls++ == 0)
            return kYamiStatusNoSurface;
        ++gReady;
        return kYamiStatusSuccess;
    }
    std::shared_ptr<KVideoFrameRecord> getOutput() override {
        record("getOutput");
        if (gYieldNothing || gReady == 0)
            return nullptr;
        --gReady;
        return std::make_shared<KVideoFrameRecord>(KVideoFrameRecord{7, 2500000});
    }
    const YamiFormatInfo* getFormatInfo() override {
        static const YamiFormatInfo info{0x3231564E, 64, 48, 4};
        return &info;
    }
    void setNativeDisplay(YamiNativeDisplay* display) override {
        record(display && display->type == 4 && display->handle ? "setNativeDisplay" : "setNativeDisplay(bad)");
    }
};

}  // namespace

extern "C" {

const char* standInCalls() { return gCalls.c_str(); }
void standInReset() {
    gCalls.clear();
    gDecodeCalls = 0;
    gReady = 0;
}
void standInYieldNothing(int nothing) { gYieldNothing = nothing != 0; }

YamiDecoder* createVideoDecoder(const char* mime) {
    record(mime && std::strcmp(mime, "video/h264") == 0 ? "createVideoDecoder" : "createVideoDecoder(bad)");
    return new StandInDecoder();
}

VADisplay vaGetDisplayDRM(int fd) {
    record("vaGetDisplayDRM");
    return fd >= 0 ? &gFakeDisplay : nullptr;
}
VADisplay vaGetDisplay(void*) {
    record("vaGetDisplay");
    return &gFakeDisplay;
}
VAStatus vaInitialize(VADisplay, int* major, int* minor) {
    record("vaInitialize");
    *major = 1;
    *minor = 17;
    return VA_STATUS_SUCCESS;
}
VAStatus vaTerminate(VADisplay) {
    record("vaTerminate");
    return VA_STATUS_SUCCESS;
}
VAStatus vaCreateSurfaces(VADisplay, unsigned int format, unsigned int width, unsigned int height,
                          VASurfaceID* surfaces, unsigned int count, VASurfaceAttrib* attributes, unsigned int n) {
    const bool asked = format == VA_RT_FORMAT_YUV420 && width == 16 && height == 16 && count == 1 && n == 1 &&
                       attributes[0].type == VASurfaceAttribPixelFormat &&
                       attributes[0].value.value.i == int32_t(VA_FOURCC_NV12);
    record(asked ? "vaCreateSurfaces" : "vaCreateSurfaces(bad)");
    surfaces[0] = 5;
    return VA_STATUS_SUCCESS;
}
VAStatus vaDestroySurfaces(VADisplay, VASurfaceID*, int) {
    record("vaDestroySurfaces");
    return VA_STATUS_SUCCESS;
}
VAStatus vaSyncSurface(VADisplay, VASurfaceID) {
    record("vaSyncSurface");
    return VA_STATUS_SUCCESS;
}
VAStatus vaExportSurfaceHandle(VADisplay, VASurfaceID, uint32_t memoryType, uint32_t flags, void* out) {
    record(memoryType == 0x40000000 && flags == 5 ? "vaExportSurfaceHandle" : "vaExportSurfaceHandle(bad)");
    VADRMPRIMESurfaceDescriptor* d = static_cast<VADRMPRIMESurfaceDescriptor*>(out);
    d->num_objects = 1;
    d->objects[0].fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    d->objects[0].size = 16 * 16 * 3 / 2;
    d->num_layers = 2;
    d->layers[0].drm_format = 0x20203852;  // R8
    d->layers[1].drm_format = 0x38385247;  // GR88
    d->layers[1].offset[0] = 256;
    d->layers[0].pitch[0] = 16;
    d->layers[1].pitch[0] = 16;
    return VA_STATUS_SUCCESS;
}

// The decoder looks these up but never calls them here; va.h declares them with their real
// arguments, so they are defined under other names with the symbol names given to the assembler.
#define STAND_IN(name)                                                                                                 \
    VAStatus standIn_##name() __asm__(#name);                                                                          \
    VAStatus standIn_##name() {                                                                                        \
        record(#name);                                                                                                 \
        return VA_STATUS_SUCCESS;                                                                                      \
    }
STAND_IN(vaDeriveImage)
STAND_IN(vaMapBuffer)
STAND_IN(vaUnmapBuffer)
STAND_IN(vaDestroyImage)
STAND_IN(vaPutSurface)
STAND_IN(vaCreateImage)
STAND_IN(vaQueryImageFormats)
STAND_IN(vaAcquireBufferHandle)
STAND_IN(vaCreateSurfaceGLX)
STAND_IN(vaDestroySurfaceGLX)
// No vaCopySurfaceGLX: a libva-glx without it leaves the GLX group out and nothing else.
int vaMaxNumImageFormats(VADisplay) { return 4; }
}
