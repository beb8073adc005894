// Output streams that queue what is written in a bounded buffer in front of a slower stream;
// a producer asks how much room is left before it queues something it must not block on.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(MDestStreamBuffer);

class MDestStreamBuffer : public MObject {
    K_INTERFACE(MDestStreamBuffer, MObject)
public:
    virtual uint64_t capacity() = 0;
    virtual uint64_t freeSpace() = 0;
};
