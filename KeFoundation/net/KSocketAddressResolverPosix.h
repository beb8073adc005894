// The address resolver over getaddrinfo.
#pragma once

#include "net/KSocketAddressResolver.h"

K_CLASS_STATICS(KSocketAddressResolverPosix);

class KSocketAddressResolverPosix
    : public KInherits<KSocketAddressResolver, KSocketAddressResolverPosix_statics::typeNameVal> {
public:
    KSocketAddressResolverPosix() = default;

    // IPv4 and IPv6 stream addresses in the system's order, duplicates kept: the order in which
    // the connector tries them. "[...]" is looked up without its brackets; "" gives null
    // without a lookup.
    KSmartPtr<KArray> resolve(KString* host) override;
};
