// The ARP query of Linux: SIOCGARP on every interface that is up and not loopback, first answer
// wins.
#pragma once

#include "KARPQuery.h"

K_CLASS_STATICS(KARPQueryLinux);

class KARPQueryLinux : public KInherits<KARPQuery, KARPQueryLinux_statics::typeNameVal> {
public:
    KResult macAddressForAddress(KSocketAddress* address, KSmartPtr<KData>* mac) override;
    // One try on one interface: 0 with the MAC address, or -1.
    KResult queryOnInterface(int descriptor, const char* interfaceName, KSocketAddress* address, KSmartPtr<KData>* mac);
};
