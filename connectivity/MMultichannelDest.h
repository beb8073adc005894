// The sending side of a transport that carries several independent byte channels and whole
// messages over one connection (a KUDP socket, the VUNE multichannel writer).
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KOutputStream;

K_CLASS_STATICS(MMultichannelDest);

class MMultichannelDest : public MObject {
    K_INTERFACE(MMultichannelDest, MObject)
public:
    // The byte stream of one channel, made on first use and the same object afterwards. Its
    // bytes arrive in order and once. The stream may also offer MOutputStreamBufferInfo,
    // MOutputStreamFlush and MStreamPriority. Null when the transport cannot send yet.
    virtual KSmartPtr<KOutputStream> outputStreamForChannel(uint32_t channel) = 0;
    // Queues one whole message on the channel; the peer reads it whole or not at all (a message
    // may be dropped under loss, never cut). `timeSpan` (seconds) is a hint that transports may
    // ignore. 0, or a negative code when the transport cannot take it.
    virtual KResult sendMessage(uint32_t channel, const void* bytes, uint64_t length, double timeSpan) = 0;
};
