// A sink that takes typed samples: decoders, encoders, converters and outputs alike.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KMediaSample;
class KMediaType;

K_CLASS_STATICS(MMediaDest);

class MMediaDest : public MObject {
    K_INTERFACE(MMediaDest, MObject)
public:
    // 0 or more when the sink takes this type; samples are pushed only after that.
    virtual KResult setInputType(KMediaType* type) = 0;
    virtual KResult pushSample(KMediaSample* sample) = 0;
};
