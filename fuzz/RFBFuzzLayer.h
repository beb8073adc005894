// The frame-buffer layer the RFB fuzz targets give their engine: a frame buffer that takes the
// server's format, and a frame that nobody shows.
#pragma once

#include "KBitmapCanvas.h"
#include "KIntRect.h"
#include "MVLPFrameBufferLayer.h"
#include "RFBFramebuffer.h"
#include "VLPLayer.h"

K_CLASS_STATICS(RFBFuzzLayer);

class RFBFuzzLayer : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, RFBFuzzLayer_statics::typeNameVal> {
public:
    RFBFuzzLayer() : m_framebuffer(RFBFramebuffer::framebufferWithFixedFormat(0)) {}
    KSmartPtr<KBitmapCanvas> frameBuffer() override { return KSmartPtr<KBitmapCanvas>(m_framebuffer.get()); }
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }

private:
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KIntRect m_frame{0, 0, 0, 0};
};
