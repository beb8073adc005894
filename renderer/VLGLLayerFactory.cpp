#include "VLGLLayerFactory.h"

#include "VLGLFrameBufferLayer.h"
#include "VLGLVideoLayer.h"

KSmartPtr<VLPLayer> VLGLLayerFactory::layerWithFramebuffer(RFBFramebuffer* frameBuffer) {
    return VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
}

KSmartPtr<VLPLayer> VLGLLayerFactory::sharedLayerWithFrameBufferLayer(VLPLayer* source) {
    return VLGLSharedFrameBufferLayer::layerWithFrameBufferLayer(source);
}

KSmartPtr<VLPLayer> VLGLLayerFactory::videoAlphaLayerWithFramebuffer(RFBFramebuffer* frameBuffer) {
    return VLGLVideoAlphaLayer::layerWithAlphaFrameBuffer(frameBuffer);
}

KSmartPtr<VLPLayer> VLGLLayerFactory::videoLayer() { return VLGLVideoLayer::layer(); }
