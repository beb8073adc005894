// The quality setting of a lossy image encoder.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(MImageEncoderQuality);

class MImageEncoderQuality : public MObject {
    K_INTERFACE(MImageEncoderQuality, MObject)
public:
    // 0 ... 1; stored as given.
    virtual void setQuality(float quality) = 0;
};
