// The base of video sinks; its mutex is for the implementations, whose rendering side runs on
// another thread than the one that pushes samples.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "media/MVideoOut.h"

K_CLASS_STATICS(KVideoOut);

class KVideoOut : public KInheritsImplements1<KObject, MVideoOut, KVideoOut_statics::typeNameVal> {
public:
    KVideoOut() = default;

protected:
    KRecursiveMutex m_mutex;
};
