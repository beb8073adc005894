// A run-loop source backed by a file descriptor (file handles, sockets, wait handles); the
// loop's readiness poll watches the descriptor itself.
#pragma once

#include "core/MRunLoopSource.h"

#include <cstdint>

K_CLASS_STATICS(MRunLoopSourceNative);

class MRunLoopSourceNative : public MRunLoopSource {
    K_INTERFACE(MRunLoopSourceNative, MRunLoopSource)
public:
    // -1 when the source has no open descriptor.
    virtual int32_t nativeHandle() = 0;
};
