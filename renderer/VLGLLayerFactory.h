// Makes the renderer's layers for the protocol clients, which sit below the renderer: registered
// with the class factory for the layer factory's interface.
#pragma once

#include "connection/MVLPLayerFactory.h"

K_CLASS_STATICS(VLGLLayerFactory);

class VLGLLayerFactory : public KInheritsImplements1<KObject, MVLPLayerFactory, VLGLLayerFactory_statics::typeNameVal> {
public:
    KSmartPtr<VLPLayer> layerWithFramebuffer(RFBFramebuffer* frameBuffer) override;
    KSmartPtr<VLPLayer> sharedLayerWithFrameBufferLayer(VLPLayer* source) override;
    // Video over the frame buffer, which holds the alpha plane.
    KSmartPtr<VLPLayer> videoAlphaLayerWithFramebuffer(RFBFramebuffer* frameBuffer) override;
    KSmartPtr<VLPLayer> videoLayer() override;
};
