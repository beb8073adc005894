#include "KNetIfaceListPosix.h"

#include "KInterfaceRecordsPosix.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

const char kModule[] = "KNetIfaceListPosix";

KSmartPtr<KSocketAddress> ipv4Address(const struct sockaddr& address) {
    return KSocketAddress::addressWithSockaddr(&address, sizeof(struct sockaddr_in), nullptr);
}

bool isTrue(KDictionary* interface, const char* key) {
    KNumber* number = kQueryClass<KNumber>(interface->objectForKey(KString::constantString(key)));
    return number && number->boolValue();
}

}  // namespace

KSmartPtr<KMutableArray> KNetIfaceListPosix::interfaces(bool includeAll) {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return result;
    knetif::InterfaceRecords records;
    if (!knetif::readInterfaceRecords(s, &records)) {
        logMessage(kModule, this, kLogInfo, "ioctl error");
        ::close(s);
        return nullptr;
    }
    int32_t created = 0;
    for (size_t i = 0; i < records.count; ++i) {
        const struct ifreq& record = records[i];
        char nameBytes[IFNAMSIZ + 1] = {};
        std::memcpy(nameBytes, record.ifr_name, IFNAMSIZ);
        KSmartPtr<KString> name = KString::stringWithUTF8String(nameBytes);
        if (!name)
            continue;

        KSmartPtr<KMutableDictionary> interface;
        for (uint64_t j = 0; j < result->count(); ++j) {
            KMutableDictionary* existing = kQueryClass<KMutableDictionary>(result->objectPointerAtIndex(j));
            if (existing && KObject::objectsEqual(existing->objectForKey(KSTR(KNetIfaceName)), name)) {
                interface = existing;
                break;
            }
        }
        if (!interface) {
            interface = KMutableDictionary::dictionary();
            interface->setObjectForKey(name, KSTR(KNetIfaceName));
            interface->setObjectForKey(friendlyName(name), KSTR(KNetIfaceFriendlyName));
            interface->setObjectForKey(KNumber::numberWithInt(created++), KSTR(KNetIfaceOrderIndex));
            result->addObject(interface);
        }

        KSmartPtr<KMutableArray> addresses = KMutableArray::array();
        const int family = record.ifr_addr.sa_family;
        if (family == AF_INET) {
            KSmartPtr<KSocketAddress> address = ipv4Address(record.ifr_addr);
            if (address) {
                addresses->addObject(address);
                interface->setObjectForKey(address, KSTR(KNetIfaceAddress));
            }
            struct ifreq query = knetif::requestFor(record);
            if (::ioctl(s, SIOCGIFFLAGS, &query) == 0) {
                const short flags = query.ifr_flags;
                if (flags & IFF_UP)
                    interface->setObjectForKey(KNumber::numberWithBool(true), KSTR(KNetIfaceUp));
                if (flags & IFF_LOOPBACK)
                    interface->setObjectForKey(KNumber::numberWithBool(true), KSTR(KNetIfaceLoopback));
                struct ifreq broadcast = knetif::requestFor(record);
                if ((flags & IFF_BROADCAST) && ::ioctl(s, SIOCGIFBRDADDR, &broadcast) == 0)
                    if (KSmartPtr<KSocketAddress> b = ipv4Address(broadcast.ifr_broadaddr))
                        interface->setObjectForKey(b, KSTR(KNetIfaceBroadcast));
            }
            struct ifreq netmask = knetif::requestFor(record);
            if (::ioctl(s, SIOCGIFNETMASK, &netmask) == 0) {
                // The kernel leaves the family of the mask unset.
                netmask.ifr_netmask.sa_family = AF_INET;
                if (KSmartPtr<KSocketAddress> m = ipv4Address(netmask.ifr_netmask))
                    interface->setObjectForKey(m, KSTR(KNetIfaceNetmask));
            }
        } else if (family == AF_INET6) {
            const struct sockaddr_in6* address6 = reinterpret_cast<const struct sockaddr_in6*>(&record.ifr_addr);
            if (KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithIPv6Bytes(address6->sin6_addr.s6_addr))
                addresses->addObject(address);
        } else if (family != 18) {
            logMessage(kModule, this, kLogDebug, "skipping family %d on %K", family, static_cast<KObject*>(name.get()));
        }
        if (addresses->count() > 0)
            interface->setObjectForKey(addresses, KSTR(KNetIfaceAddresses));
    }
    ::close(s);

    if (!includeAll) {
        for (uint64_t j = result->count(); j-- > 0;) {
            KDictionary* interface = kQueryClass<KDictionary>(result->objectPointerAtIndex(j));
            if (!interface || !isTrue(interface, KNetIfaceUp) || !interface->objectForKey(KSTR(KNetIfaceAddress)) ||
                isTrue(interface, KNetIfaceLoopback))
                result->removeObjectAtIndex(j);
        }
    }
    return result;
}

KSmartPtr<KString> KNetIfaceListPosix::primaryInterfaceName() { return nullptr; }
