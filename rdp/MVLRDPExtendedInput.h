// Touch contacts of an RDP session (the multitouch input channel). Each call names the
// caller's own contact id and a position in desktop pixels and returns the contact id used on
// the wire, or -1 when the contact cannot be taken (table full, unknown id). Any thread.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(MVLRDPExtendedInput);

class MVLRDPExtendedInput : public MObject {
    K_INTERFACE(MVLRDPExtendedInput, MObject)
public:
    virtual int32_t touchBegin(int32_t externalId, int32_t x, int32_t y) = 0;
    virtual int32_t touchUpdate(int32_t externalId, int32_t x, int32_t y) = 0;
    virtual int32_t touchEnd(int32_t externalId, int32_t x, int32_t y) = 0;
};
