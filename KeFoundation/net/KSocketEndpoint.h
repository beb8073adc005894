// An address and a port: what sockets bind to, connect to, receive from and send to. Unix-domain
// endpoints carry the port -1. Compared, hashed and printed by value.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "net/KSocketAddress.h"

#include <cstdint>

class KData;
class KString;
class KURL;

K_CLASS_STATICS(KSocketEndpoint);

class KSocketEndpoint : public KInherits<KObject, KSocketEndpoint_statics::typeNameVal> {
public:
    KSocketEndpoint(KSocketAddress* address, int64_t port);

    // Null for a null address.
    static KSmartPtr<KSocketEndpoint> endpointWithAddress(KSocketAddress* address, int64_t port);
    static KSmartPtr<KSocketEndpoint> endpointWithIPv4(uint32_t networkOrder, int64_t port);
    static KSmartPtr<KSocketEndpoint> endpointWithIPv6(const uint8_t bytes[16], int64_t port);
    // Null when the text is not an address (KSocketAddress::addressWithString).
    static KSmartPtr<KSocketEndpoint> endpointWithString(KString* text, int64_t port);
    static KSmartPtr<KSocketEndpoint> endpointWithUnixPath(KString* path);
    // "ip://address:port" (port 0 when the URL names none; an IPv6 address in brackets) or
    // "unix:///path" (port -1); null for any other scheme or a host that is no address.
    static KSmartPtr<KSocketEndpoint> endpointWithURL(KURL* url);
    // From what accept, recvfrom and getsockname hand back; null when it cannot be decoded.
    static KSmartPtr<KSocketEndpoint> endpointWithSockaddr(const void* bytes, uint64_t length);
    static KSmartPtr<KSocketEndpoint> endpointWithSockaddrData(KData* data);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    // The path alone for Unix-domain endpoints, else "address:port" (IPv6 without brackets).
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

    // By address, then by port: -1, 0 or 1.
    int32_t compare(KSocketEndpoint* other);

    KSmartPtr<KSocketAddress> address();
    // The endpoint as an "ip" or "unix" URL that endpointWithURL reads back; null for an
    // address of family 0.
    KSmartPtr<KURL> url();
    int64_t port();
    void setPort(int32_t port);
    // Takes address and port from a system socket address. The address object is changed in
    // place when this endpoint is its only holder, so that a receiver polling datagrams into one
    // endpoint allocates nothing; an address that others hold is replaced instead of changed
    // under them.
    KResult updateFromSockaddr(const void* bytes, uint64_t length);
    KSmartPtr<KData> sockaddrData();
    KResult writeSockaddr(void* buffer, uint64_t capacity, uint64_t* length);

private:
    KSmartPtr<KSocketAddress> m_address;
    int64_t m_port;
};
