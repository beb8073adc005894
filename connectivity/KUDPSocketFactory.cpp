#include "KUDPSocketFactory.h"

#include "KSocketKUDP.h"

KSmartPtr<KSocket> KUDPSocketFactory::createSocket(int32_t family) {
    KSmartPtr<KSocketKUDP> socket = KSocketKUDP::socketWithFamily(family);
    return KSmartPtr<KSocket>(socket.get());
}
