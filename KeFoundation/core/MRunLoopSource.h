// Anything a run loop can watch. The two kinds below say how: by descriptor or by asking.
#pragma once

#include "core/KObject.h"

#include <cstdint>

// Event bits that sources report and run-loop handlers receive.
enum : uint32_t {
    KRunLoopEventRead = 1,
    KRunLoopEventWrite = 2,
    KRunLoopEventError = 4,  // error or hang-up
    KRunLoopEventEndOfStream = 8,
};

K_CLASS_STATICS(MRunLoopSource);

class MRunLoopSource : public MObject {
    K_INTERFACE(MRunLoopSource, MObject)
};
