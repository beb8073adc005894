// The socket address over the system's sockaddr_in, sockaddr_in6 and sockaddr_un.
#pragma once

#include "net/KSocketAddress.h"

K_CLASS_STATICS(KSocketAddressPosix);

class KSocketAddressPosix : public KInherits<KSocketAddress, KSocketAddressPosix_statics::typeNameVal> {
public:
    // The object starts in family 0, so writeSockaddr fails until a factory or setFromSockaddr has
    // given it a value.
    KSocketAddressPosix() = default;

    static KSmartPtr<KSocketAddressPosix> ipv4(uint32_t networkOrder);
    static KSmartPtr<KSocketAddressPosix> ipv6(const uint8_t bytes[16]);
    static KSmartPtr<KSocketAddressPosix> unixPath(KString* path);

    // Can be called on an address that already has a value, which a successful call replaces.
    KResult setFromSockaddr(const void* bytes, uint64_t length, int64_t* port) override;
    KSmartPtr<KData> sockaddrData(int64_t port) override;
    KResult writeSockaddr(int64_t port, void* buffer, uint64_t capacity, uint64_t* length) override;
};
