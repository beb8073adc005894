// Filter streams (encrypting, compressing) that wrap another stream: code that holds only the
// top of a stack follows this down to the stream underneath, and finally to the socket stream.
#pragma once

#include "core/KObject.h"
#include "core/KStream.h"

K_CLASS_STATICS(MSubstreamInfo);

class MSubstreamInfo : public MObject {
    K_INTERFACE(MSubstreamInfo, MObject)
public:
    // The wrapped stream, retained.
    virtual KSmartPtr<KStream> substream() = 0;
};
