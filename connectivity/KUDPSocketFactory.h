// Hands KUDP sockets to a connector that would otherwise make TCP ones.
#pragma once

#include "net/KSocketFactory.h"

K_CLASS_STATICS(KUDPSocketFactory);

class KUDPSocketFactory : public KInheritsImplements1<KObject, KSocketFactory, KUDPSocketFactory_statics::typeNameVal> {
public:
    // A new, idle KSocketKUDP over a new UDP socket of the family (KSocketAddressFamilyIPv4 or
    // KSocketAddressFamilyIPv6); null when no UDP socket can be made.
    KSmartPtr<KSocket> createSocket(int32_t family) override;
};
