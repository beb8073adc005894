// Streams over a medium with positions (files).
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(MStreamSeeking);

class MStreamSeeking : public MObject {
    K_INTERFACE(MStreamSeeking, MObject)
public:
    virtual KResult seek(uint64_t offset) = 0;
    virtual uint64_t position() = 0;
    // Moves to the end and answers the new position, which is the total length.
    virtual uint64_t seekToEnd() = 0;
};
