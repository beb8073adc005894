// Something that opens relays to TCP ports of a remote computer: the synchronous VUNE client is
// one. The tunnel connector asks it for one relay per local connection.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KInputStream;
class KOutputStream;

K_CLASS_STATICS(MVLRelaySource);

class MVLRelaySource : public MObject {
    K_INTERFACE(MVLRelaySource, MObject)
public:
    // May block. 0 with the relay's streams in the out-parameters, else a negative code and the
    // out-parameters as they were.
    virtual KResult startRelay(uint16_t port, bool inPlace, KSmartPtr<KInputStream>* input,
                               KSmartPtr<KOutputStream>* output) = 0;
};
