// A video decoder that draws its pictures for one GL context: before use it is handed that
// context's adapter context (a KVideoAdapterContext of the OpenGL back end, which the context's
// adapterContext gives) and refuses one whose pictures it cannot hand over.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

K_CLASS_STATICS(MVideoAdapter);

class MVideoAdapter : public MObject {
    K_INTERFACE(MVideoAdapter, MObject)
public:
    virtual KResult setVideoAdapterContext(KObject* context) = 0;
};
