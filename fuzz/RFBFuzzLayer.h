// What the RFB fuzz targets share: the frame-buffer layer they give their engine (a frame buffer
// that takes the server's format, and a frame that nobody shows), and the engine itself, reading
// the server's bytes from memory and writing its answers into memory.
#pragma once

#include "RFBClient.h"
#include "VNCRegistry.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KIntRect.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "imaging/KBitmapCanvas.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"

#include <cstddef>
#include <cstdint>

K_CLASS_STATICS(RFBFuzzLayer);

class RFBFuzzLayer : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, RFBFuzzLayer_statics::typeNameVal> {
public:
    RFBFuzzLayer() : m_framebuffer(RFBFramebuffer::framebufferWithFixedFormat(0)) {}
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_framebuffer; }
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }

private:
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

// An engine over `size` server bytes with a frame buffer of the given bitmap format. The first
// one made silences the log and registers the VNC classes.
struct RFBFuzzEngine {
    KSmartPtr<KDataInputStream> input;
    KSmartPtr<KMutableData> written;
    KSmartPtr<KDataOutputStream> output;
    KSmartPtr<RFBFuzzLayer> layer;
    KSmartPtr<RFBClient> client;

    RFBFuzzEngine(const void* bytes, size_t size, int32_t bitmapFormat) {
        static const bool once = [] {
            setLogSink([](int32_t, const char*, const void*, const char*) {});
            registerVNCClasses();
            return true;
        }();
        (void)once;
        input = KDataInputStream::inputStreamWithBytes(bytes, size);
        written = KMutableData::mutableData();
        output = KDataOutputStream::initWithData(written.get());
        layer = kNew<RFBFuzzLayer>();
        client = kNew<RFBClient>(bitmapFormat, 0, layer.get(), nullptr, nullptr);
        client->setStreams(input.get(), output.get());
        // Small enough that announced lengths stay within the fuzzer's memory per input.
        client->setMaximumMessageLength(1 << 20);
        // Large screens and resizes are reached, within the fuzzer's memory per input.
        client->setMaximumFramebufferSize(8192, 4096 * 4096);
    }
};
