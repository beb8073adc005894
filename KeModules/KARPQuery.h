// The MAC address of an IPv4 neighbour, from the system's ARP table. Only hosts this machine has
// talked to recently are there: nothing is sent to find one.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KSocketAddress;

K_CLASS_STATICS(KARPQuery);

class KARPQuery : public KInherits<KObject, KARPQuery_statics::typeNameVal> {
public:
    // The implementation registered for "KARPQuery", or null.
    static KSmartPtr<KARPQuery> create();

    // 0 with the 6-byte MAC address in `mac`, or -1.
    virtual KResult macAddressForAddress(KSocketAddress* address, KSmartPtr<KData>* mac) = 0;
};
