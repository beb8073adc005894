#include "KWakeOnLAN.h"

#include "core/KMutableData.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

namespace {

const int64_t kDiscardPort = 9;
const int kRepeats = 10;

}  // namespace

KSmartPtr<KWakeOnLAN> KWakeOnLAN::create() { return kNew<KWakeOnLAN>(); }

KSmartPtr<KMutableData> KWakeOnLAN::magicPacket(KData* mac) {
    KSmartPtr<KMutableData> packet = KMutableData::mutableData();
    for (int i = 0; i < 6; ++i)
        packet->appendByte(0xff);
    for (int i = 0; mac && i < 16; ++i)
        packet->appendData(mac);
    return packet;
}

KResult KWakeOnLAN::sendToMAC(KData* mac, KSocketAddress* destination) {
    KSmartPtr<KSocketEndpoint> target;
    if (destination &&
        (destination->family() == KSocketAddressFamilyIPv4 || destination->family() == KSocketAddressFamilyIPv6))
        target = KSocketEndpoint::endpointWithAddress(destination, kDiscardPort);
    if (!target)
        target = KSocketEndpoint::endpointWithString(KSTR("255.255.255.255"), kDiscardPort);

    KSmartPtr<KMutableData> packet = magicPacket(mac);
    KSmartPtr<KSocket> socket =
        KSocket::udpSocketBoundToEndpoint(KSocketEndpoint::endpointWithString(KSTR("0.0.0.0"), 0), false);
    if (!socket)
        return KResultFail;
    const KResult broadcast = socket->setBroadcast(true);
    if (broadcast != KResultOK)
        return broadcast;
    KResult result = KResultOK;
    for (int i = 0; i < kRepeats; ++i) {
        uint64_t sent = 0;
        result = socket->sendTo(packet->bytes(), packet->length(), &sent, target);
        KThread::sleepForTimeInterval(0.01);
    }
    socket->close();
    return result;
}
