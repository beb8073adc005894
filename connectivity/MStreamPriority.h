// Output streams of a multichannel transport whose sending order can be weighted: a stream of
// priority 9 or more is drained before every stream of 8 or less.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(MStreamPriority);

class MStreamPriority : public MObject {
    K_INTERFACE(MStreamPriority, MObject)
public:
    virtual void setPriority(int32_t priority) = 0;
    virtual int32_t priority() = 0;
};
