// Streams that sit on a socket, however many layers up: code that holds only a stream finds the
// socket under it (its peer, keep-alive settings, descriptor) through this.
#pragma once

#include "core/KObject.h"

class KSocket;

K_CLASS_STATICS(MStreamSocketInfo);

class MStreamSocketInfo : public MObject {
    K_INTERFACE(MStreamSocketInfo, MObject)
public:
    // Retained; null when the stream has no socket (any more).
    virtual KSmartPtr<KSocket> socket() = 0;
};
