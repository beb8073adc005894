// A layer that shows a frame buffer of its own; the decoders find the frame buffer through it.
#pragma once

#include "imaging/KBitmapCanvas.h"
#include "core/KObject.h"

K_CLASS_STATICS(MVLPFrameBufferLayer);

class MVLPFrameBufferLayer : public MObject {
    K_INTERFACE(MVLPFrameBufferLayer, MObject)
public:
    virtual KSmartPtr<KBitmapCanvas> frameBuffer() = 0;
};
