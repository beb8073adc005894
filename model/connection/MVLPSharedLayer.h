// A layer that shows part of another frame-buffer layer's frame buffer; drawing into that frame
// buffer is done between lock and unlock, which take the source layer's lock.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(MVLPSharedLayer);

class MVLPSharedLayer : public MObject {
    K_INTERFACE(MVLPSharedLayer, MObject)
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
};
