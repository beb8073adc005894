#include "net/KSocketAddressResolverPosix.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include <netdb.h>
#include <sys/socket.h>

namespace {

const char kModule[] = "KSocketAddressResolver";

// `logged` is the text the caller gave, which the log line shows.
struct addrinfo* lookUp(const char* name, KString* logged) {
    struct addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = 0;
    hints.ai_flags = AI_V4MAPPED | AI_ADDRCONFIG;
    struct addrinfo* list = nullptr;
    const int error = getaddrinfo(name, nullptr, &hints, &list);
    if (error != 0) {
        logMessage(kModule, nullptr, kLogDebug, "getaddrinfo %K error: %s", static_cast<KObject*>(logged),
                   gai_strerror(error));
        return nullptr;
    }
    return list;
}

KSmartPtr<KSocketAddress> addressOfEntry(const struct addrinfo* entry) {
    if (!entry->ai_addr || (entry->ai_family != AF_INET && entry->ai_family != AF_INET6))
        return nullptr;
    return KSocketAddress::addressWithSockaddr(entry->ai_addr, entry->ai_addrlen, nullptr);
}

}  // namespace

KSmartPtr<KArray> KSocketAddressResolverPosix::resolve(KString* host) {
    if (!host || host->length() == 0)
        return nullptr;
    KSmartPtr<KString> name = host;
    const uint64_t length = host->length();
    if (length > 2 && host->characterAtIndex(0) == '[' && host->characterAtIndex(length - 1) == ']')
        name = host->substringWithRange(1, length - 2);
    struct addrinfo* list = lookUp(name->UTF8String(), host);
    if (!list)
        return nullptr;
    KSmartPtr<KMutableArray> addresses = KMutableArray::array();
    for (const struct addrinfo* entry = list; entry; entry = entry->ai_next)
        if (KSmartPtr<KSocketAddress> address = addressOfEntry(entry))
            addresses->addObject(address);
    freeaddrinfo(list);
    if (addresses->count() == 0)
        return nullptr;
    return KSmartPtr<KArray>(addresses);
}

KSmartPtr<KSocketAddress> KSocketAddressResolver::resolveHostName(KString* host) {
    if (!host || host->length() == 0)
        return nullptr;
    struct addrinfo* list = lookUp(host->UTF8String(), host);
    if (!list)
        return nullptr;
    KSmartPtr<KSocketAddress> first;
    for (const struct addrinfo* entry = list; entry && !first; entry = entry->ai_next)
        first = addressOfEntry(entry);
    freeaddrinfo(list);
    return first;
}
