// One network address without a port: IPv4, IPv6 or a Unix-domain socket path. Value-like:
// compared, hashed and printed by value. KSocketAddressPosix is the only implementation and the
// one that converts to and from the system's socket-address structures.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KData;
class KString;

// Address families; the same numbers select the family of a new socket (KSocket.h).
enum : int32_t {
    KSocketAddressFamilyNone = 0,  // never set, or could not be decoded
    KSocketAddressFamilyIPv4 = 1,
    KSocketAddressFamilyIPv6 = 2,
    KSocketAddressFamilyUnix = 3,
};

K_CLASS_STATICS(KSocketAddress);

class KSocketAddress : public KInherits<KObject, KSocketAddress_statics::typeNameVal> {
public:
    // ---- Constructors. Each answers a KSocketAddressPosix, or null.

    // Dotted IPv4 or textual IPv6 as inet_pton takes them: no brackets, no zone, no host names.
    static KSmartPtr<KSocketAddress> addressWithString(KString* text);
    static KSmartPtr<KSocketAddress> addressWithIPv4(uint32_t networkOrder);
    // The sixteen bytes as two 64-bit halves in memory order.
    static KSmartPtr<KSocketAddress> addressWithIPv6(uint64_t firstHalf, uint64_t secondHalf);
    static KSmartPtr<KSocketAddress> addressWithIPv6Bytes(const uint8_t bytes[16]);
    // Never null; the path is retained, not copied.
    static KSmartPtr<KSocketAddress> unixAddressWithPath(KString* path);
    // `port` (may be null) receives the port of IPv4 and IPv6 structures in host order.
    static KSmartPtr<KSocketAddress> addressWithSockaddr(const void* bytes, uint64_t length, int64_t* port);
    static KSmartPtr<KSocketAddress> addressWithData(KData* data, int64_t* port);
    static KSmartPtr<KSocketAddress> anyIPv4Address();
    static KSmartPtr<KSocketAddress> loopbackIPv4Address();
    static KSmartPtr<KSocketAddress> anyIPv6Address();
    static KSmartPtr<KSocketAddress> loopbackIPv6Address();

    // ---- Parsing and classification of raw values.

    // 0 and the value (network order) when inet_pton takes the text, else -1. `value` may be null.
    static int32_t parseIPv4(KString* text, uint32_t* value);
    static int32_t parseIPv6(KString* text, uint8_t value[16]);
    // Multicast outside the link-local block 224.0.0.0/24.
    static bool isMulticastIPv4(uint32_t networkOrder);
    static bool isIPv4CompatibleBytes(const uint8_t bytes[16]);
    static bool isIPv4MappedBytes(const uint8_t bytes[16]);

    // ---- KObject.

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    // A new address of the same value (a Unix-domain copy shares the path); null for family 0.
    KSmartPtr<KObject> copy() override;

    // ---- Conversions to and from the system's structures.

    // 0 on success, -1 for a null or short buffer or an unknown family (then family 0).
    virtual KResult setFromSockaddr(const void* bytes, uint64_t length, int64_t* port) = 0;
    // Null when the address cannot be written (family 0, a path that does not fit).
    virtual KSmartPtr<KData> sockaddrData(int64_t port) = 0;
    // 0 with the structure's size in `length` (may be null); KResultOverflow when the capacity is too small
    // or a Unix-domain path does not fit, KResultInvalidArguments for an IP port outside 0 to 65535 or a path with a
    // NUL character, -1 for family 0.
    virtual KResult writeSockaddr(int64_t port, void* buffer, uint64_t capacity, uint64_t* length) = 0;

    // ---- Values.

    uint32_t ipv4Value();
    uint32_t ipv4HostOrder();
    // The stored bytes, whatever the family; valid while the address lives.
    const uint8_t* ipv6Value();
    int32_t family();
    // Dotted IPv4; IPv6 with four digits per group; the path itself; null for family 0.
    KSmartPtr<KString> string();
    KSmartPtr<KString> path();
    KSmartPtr<KObject> reservedObject();

    // -1, 0 or 1: by family number first, then by value.
    int32_t compare(KSocketAddress* other);
    bool isLoopback();
    bool isPrivate();
    // 0.0.0.0 only; the IPv6 address :: does not count.
    bool isAny();

    // ::ffff:a.b.c.d for an IPv4 address: 0, else -1.
    int32_t ipv4MappedBytes(uint8_t bytes[16]);
    // The IPv4 address inside an IPv4-mapped IPv6 address: 0, else -1.
    int32_t mappedIPv4(uint32_t* networkOrder);

protected:
    KSocketAddress();

    int32_t m_family;
    uint32_t m_ipv4;  // network order
    uint8_t m_ipv6[16];
    KSmartPtr<KString> m_path;
    KSmartPtr<KObject> m_reserved;  // nothing in the framework sets it
};
