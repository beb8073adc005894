// Makes the session renderer's layers for code below the renderer. The renderer registers its
// implementation with the class factory under this interface's name.
#pragma once

#include "connection/RFBFramebuffer.h"
#include "core/KObject.h"

class VLPLayer;

K_CLASS_STATICS(MVLPLayerFactory);

class MVLPLayerFactory : public MObject {
    K_INTERFACE(MVLPLayerFactory, MObject)
public:
    // The registered factory, or null.
    static KSmartPtr<MVLPLayerFactory> sharedFactory();

    virtual KSmartPtr<VLPLayer> layerWithFramebuffer(RFBFramebuffer* frameBuffer) = 0;
    // A layer that shows another frame-buffer layer's content.
    virtual KSmartPtr<VLPLayer> sharedLayerWithFrameBufferLayer(VLPLayer* source) = 0;
    virtual KSmartPtr<VLPLayer> videoAlphaLayerWithFramebuffer(RFBFramebuffer* frameBuffer) = 0;
    // A layer that shows decoded video samples; null from a factory that makes none.
    virtual KSmartPtr<VLPLayer> videoLayer();
};
