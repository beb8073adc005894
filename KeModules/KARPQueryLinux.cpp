#include "KARPQueryLinux.h"

#include "KInterfaceRecordsPosix.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "net/KSocketAddress.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

const char kModule[] = "KARPQueryLinux";

}  // namespace

KResult KARPQueryLinux::macAddressForAddress(KSocketAddress* address, KSmartPtr<KData>* mac) {
    // The request holds an IPv4 socket address; anything else cannot be asked for.
    if (!address || !mac || address->family() != KSocketAddressFamilyIPv4)
        return KResultFail;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        logMessage(kModule, this, kLogDebug, "failed to create socket");
        return KResultFail;
    }
    knetif::InterfaceRecords records;
    if (!knetif::readInterfaceRecords(s, &records)) {
        logMessage(kModule, this, kLogInfo, "ioctl error");
        ::close(s);
        return KResultFail;
    }
    KResult result = KResultFail;
    for (size_t i = 0; i < records.count; ++i) {
        char name[IFNAMSIZ + 1] = {};
        std::memcpy(name, records[i].ifr_name, IFNAMSIZ);
        struct ifreq query = knetif::requestFor(records[i]);
        if (::ioctl(s, SIOCGIFFLAGS, &query) != 0 || !(query.ifr_flags & IFF_UP) || (query.ifr_flags & IFF_LOOPBACK))
            continue;
        logMessage(kModule, this, kLogDebug, "arp querying %s", name);
        result = queryOnInterface(s, name, address, mac);
        if (result == KResultOK)
            break;
    }
    ::close(s);
    return result;
}

KResult KARPQueryLinux::queryOnInterface(int descriptor, const char* interfaceName, KSocketAddress* address,
                                         KSmartPtr<KData>* mac) {
    struct arpreq request;
    std::memset(&request, 0, sizeof request);
    uint64_t length = 0;
    if (!address || address->writeSockaddr(0, &request.arp_pa, sizeof request.arp_pa, &length) != KResultOK) {
        logMessage(kModule, this, kLogDebug, "ARP query failed");
        return KResultFail;
    }
    request.arp_ha.sa_family = ARPHRD_ETHER;
    std::strncpy(request.arp_dev, interfaceName, sizeof request.arp_dev - 1);
    // An entry the kernel is still resolving (not complete) holds no hardware address yet.
    if (::ioctl(descriptor, SIOCGARP, &request) != 0 || !(request.arp_flags & ATF_COM)) {
        logMessage(kModule, this, kLogDebug, "ARP query failed");
        return KResultFail;
    }
    *mac = KData::dataWithBytes(request.arp_ha.sa_data, 6);
    return KResultOK;
}
