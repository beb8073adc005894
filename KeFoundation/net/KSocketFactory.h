// Where the connector gets its sockets when TCP is not what the caller wants (the reliable-UDP
// transport has its own sockets).
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KSocket;

K_CLASS_STATICS(KSocketFactory);

class KSocketFactory : public MObject {
    K_INTERFACE(KSocketFactory, MObject)
public:
    // A new, unconnected socket of the address family (KSocketAddressFamilyIPv4 ...), or null.
    virtual KSmartPtr<KSocket> createSocket(int32_t family) = 0;
};
