/*
 * Turns an address into a host name with getnameinfo, blocking the calling thread; a missing
 * address, a failed conversion or a failed lookup all give null.
 */
#include "net/KSocketHostResolverPosix.h"

#include "core/KString.h"
#include "core/KStringEncoding.h"
#include "net/KSocketAddress.h"

#include <netdb.h>
#include <sys/socket.h>

KSmartPtr<KString> KSocketHostResolverPosix::resolve(KSocketAddress* address) {
    if (!address)
        return nullptr;
    struct sockaddr_storage storage = {};
    uint64_t length = 0;
    if (kFailed(address->writeSockaddr(0, &storage, sizeof(storage), &length)))
        return nullptr;
    char host[1025];
    // NI_NAMEREQD makes an unnamed address fail instead of coming back as digits.
    if (getnameinfo(reinterpret_cast<const struct sockaddr*>(&storage), static_cast<socklen_t>(length), host,
                    sizeof(host), nullptr, 0, NI_NAMEREQD) != 0)
        return nullptr;
    host[sizeof(host) - 1] = 0;
    KSmartPtr<KString> name = KString::stringWithCString(host, KStringEncodingUTF8);
    // ASCII is tried when the UTF-8 conversion gives no string.
    if (!name)
        name = KString::stringWithCString(host, KStringEncodingASCII);
    return name;
}
