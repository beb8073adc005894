// A video decoder that draws its pictures for one GL context: it is handed that context's
// adapter context before use and refuses one whose pictures it cannot hand over.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "gl/KVideoAdapterContext.h"

K_CLASS_STATICS(MVideoAdapter);

class MVideoAdapter : public MObject {
    K_INTERFACE(MVideoAdapter, MObject)
public:
    virtual KResult setVideoAdapterContext(KVideoAdapterContext* context) = 0;
};
