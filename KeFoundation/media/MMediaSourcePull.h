// A source whose output is pulled, one sample at a time.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KResult.h"

class KMediaSample;
class KMediaType;

K_CLASS_STATICS(MMediaSourcePull);

class MMediaSourcePull : public MObject {
    K_INTERFACE(MMediaSourcePull, MObject)
public:
    // The pending output, cleared by the call; null when there is none.
    virtual KSmartPtr<KMediaSample> pullSample() = 0;
    virtual KSmartPtr<KArray> supportedOutputTypes() = 0;
    virtual KSmartPtr<KMediaType> outputType() = 0;
    virtual KResult setOutputType(KMediaType* type) = 0;

    // The name the channel code uses for outputType.
    KSmartPtr<KMediaType> outputMediaType() { return outputType(); }
};
