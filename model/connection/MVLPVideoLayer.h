// A layer that takes decoded video samples.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"

K_CLASS_STATICS(MVLPVideoLayer);

class MVLPVideoLayer : public MObject {
    K_INTERFACE(MVLPVideoLayer, MObject)
public:
    // One decoded sample with the layer's frame; non-zero asks the caller to stop handing in the
    // rest of its samples.
    virtual int32_t pushSample(KObject* sample, KIntRect frame) = 0;
};
