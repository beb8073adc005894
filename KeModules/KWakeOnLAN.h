// The Wake-on-LAN magic packet, sent over UDP to port 9: 6 bytes 0xFF, then the MAC address 16
// times.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KMutableData;
class KSocketAddress;

K_CLASS_STATICS(KWakeOnLAN);

class KWakeOnLAN : public KInherits<KObject, KWakeOnLAN_statics::typeNameVal> {
public:
    static KSmartPtr<KWakeOnLAN> create();

    KSmartPtr<KMutableData> magicPacket(KData* mac);
    // Ten packets, 10 ms apart, to the address (IPv4 or IPv6) or, without one, to the limited
    // broadcast 255.255.255.255; the result of the last send, or of the broadcast switch when it
    // fails (then nothing is sent).
    KResult sendToMAC(KData* mac, KSocketAddress* destination);
};
