// A layer that shows a frame buffer of its own; the protocol clients find the frame buffer they
// draw into through it.
#pragma once

#include "connection/RFBFramebuffer.h"
#include "core/KObject.h"

K_CLASS_STATICS(MVLPFrameBufferLayer);

class MVLPFrameBufferLayer : public MObject {
    K_INTERFACE(MVLPFrameBufferLayer, MObject)
public:
    virtual KSmartPtr<RFBFramebuffer> frameBuffer() = 0;
};
