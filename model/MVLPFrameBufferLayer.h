// A layer that shows a frame buffer of its own; the decoders find the frame buffer through it.
#pragma once

#include "KBitmapCanvas.h"
#include "KObject.h"

K_CLASS_STATICS(MVLPFrameBufferLayer);

class MVLPFrameBufferLayer : public MObject {
    K_INTERFACE(MVLPFrameBufferLayer, MObject)
public:
    virtual KSmartPtr<KBitmapCanvas> frameBuffer() = 0;
};
