// A system pipe as two file handles: what is written to the write handle is read from the read
// handle. Each handle closes its end when it is released.
#pragma once

#include "core/KObject.h"

class KFileHandle;

K_CLASS_STATICS(KPipe);

class KPipe : public KInherits<KObject, KPipe_statics::typeNameVal> {
public:
    virtual KSmartPtr<KFileHandle> readHandle() = 0;
    virtual KSmartPtr<KFileHandle> writeHandle() = 0;

    // A new pipe, or null when the system has no descriptors left.
    static KSmartPtr<KPipe> pipe();
};
