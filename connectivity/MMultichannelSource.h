// The receiving side of a multichannel transport (see MMultichannelDest).
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KData;

K_CLASS_STATICS(MMultichannelSource);

class MMultichannelSource : public MObject {
    K_INTERFACE(MMultichannelSource, MObject)
public:
    // Never waits. Copies in-order stream bytes of one channel (the channel of the first bytes
    // waiting) into `buffer`: 0 with `length` > 0 and `channel` set, KResultNoData when none are
    // waiting, or the transport's failure code.
    virtual KResult readMessage(uint32_t* channel, void* buffer, uint64_t size, uint64_t* length) = 0;
    // Never waits. One whole message: 0 with its channel, flags (0) and bytes, KResultNoData when
    // no complete message is waiting. The data object may be reused by the next call: copy what
    // must outlive it.
    virtual KResult receiveMessage(uint32_t* channel, uint32_t* flags, KSmartPtr<KData>* data) = 0;
};
