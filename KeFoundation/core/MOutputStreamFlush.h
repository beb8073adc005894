// Output streams that hold bytes back and can be told to push them down to the device.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

K_CLASS_STATICS(MOutputStreamFlush);

class MOutputStreamFlush : public MObject {
    K_INTERFACE(MOutputStreamFlush, MObject)
public:
    virtual KResult flush() = 0;
};
