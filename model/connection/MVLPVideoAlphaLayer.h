// A layer that shows decoded video over a frame buffer whose alpha cuts the video's shape.
#pragma once

#include "connection/RFBFramebuffer.h"
#include "core/KObject.h"

K_CLASS_STATICS(MVLPVideoAlphaLayer);

class MVLPVideoAlphaLayer : public MObject {
    K_INTERFACE(MVLPVideoAlphaLayer, MObject)
public:
    virtual KSmartPtr<RFBFramebuffer> alphaFrameBuffer() = 0;
};
