/*
 * Turns text, raw bytes and system structures into address objects and answers questions about the
 * value they hold. Text goes through parseIPv4 or parseIPv6, and the resulting bytes go to the
 * KSocketAddressPosix factories; sockaddr input instead fills a fresh object through
 * setFromSockaddr. From then on m_family decides which of m_ipv4, m_ipv6 and m_path is meaningful.
 * IP values stay in network order and are converted only where numeric order or a prefix matters.
 * No method here takes a lock, so an address shared between threads must not be refilled while
 * another thread reads it.
 */
#include "net/KSocketAddress.h"

#include "core/KData.h"
#include "core/KString.h"
#include "net/KSocketAddressPosix.h"
#include "streams/KByteReader.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

// Folds a difference to -1, 0 or 1, since memcmp promises only the sign of its result while
// compare() promises those three values.
int32_t sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

KSocketAddress::KSocketAddress() : m_family(KSocketAddressFamilyNone), m_ipv4(0) {
    // ipv6Value() hands these bytes out whatever the family, so they must be defined even in an
    // IPv4 or Unix-domain address.
    std::memset(m_ipv6, 0, sizeof m_ipv6);
}

// ---------------------------------------------------------------------------------------------
// Constructors

KSmartPtr<KSocketAddress> KSocketAddress::addressWithString(KString* text) {
    uint32_t v4 = 0;
    if (parseIPv4(text, &v4) == 0)
        return KSocketAddressPosix::ipv4(v4);
    uint8_t v6[16];
    if (parseIPv6(text, v6) == 0)
        return KSocketAddressPosix::ipv6(v6);
    return nullptr;
}

KSmartPtr<KSocketAddress> KSocketAddress::addressWithIPv4(uint32_t networkOrder) {
    return KSocketAddressPosix::ipv4(networkOrder);
}

KSmartPtr<KSocketAddress> KSocketAddress::addressWithIPv6(uint64_t firstHalf, uint64_t secondHalf) {
    uint8_t bytes[16];
    // The halves are copied as they lie in memory, with no byte swap. On a little-endian machine
    // ::1 therefore needs a secondHalf of 0x0100000000000000, not 1.
    std::memcpy(bytes, &firstHalf, 8);
    std::memcpy(bytes + 8, &secondHalf, 8);
    return KSocketAddressPosix::ipv6(bytes);
}

KSmartPtr<KSocketAddress> KSocketAddress::addressWithIPv6Bytes(const uint8_t bytes[16]) {
    return KSocketAddressPosix::ipv6(bytes);
}

KSmartPtr<KSocketAddress> KSocketAddress::unixAddressWithPath(KString* path) {
    return KSocketAddressPosix::unixPath(path);
}

KSmartPtr<KSocketAddress> KSocketAddress::addressWithSockaddr(const void* bytes, uint64_t length, int64_t* port) {
    KSmartPtr<KSocketAddressPosix> address = kNew<KSocketAddressPosix>();
    // Filling a fresh object means that a failed decode is simply dropped, and the caller gets
    // null rather than an address of family 0. For a Unix-domain structure *port stays as the
    // caller left it.
    if (address->setFromSockaddr(bytes, length, port) != 0)
        return nullptr;
    return address;
}

KSmartPtr<KSocketAddress> KSocketAddress::addressWithData(KData* data, int64_t* port) {
    if (!data)
        return nullptr;
    return addressWithSockaddr(data->bytes(), data->length(), port);
}

KSmartPtr<KSocketAddress> KSocketAddress::anyIPv4Address() { return KSocketAddressPosix::ipv4(0); }

KSmartPtr<KSocketAddress> KSocketAddress::loopbackIPv4Address() { return addressWithString(KSTR("127.0.0.1")); }

KSmartPtr<KSocketAddress> KSocketAddress::anyIPv6Address() {
    const uint8_t bytes[16] = {};
    return KSocketAddressPosix::ipv6(bytes);
}

KSmartPtr<KSocketAddress> KSocketAddress::loopbackIPv6Address() {
    uint8_t bytes[16] = {};
    bytes[15] = 1;
    return KSocketAddressPosix::ipv6(bytes);
}

// ---------------------------------------------------------------------------------------------
// Raw values

int32_t KSocketAddress::parseIPv4(KString* text, uint32_t* value) {
    const char* utf8 = KString::UTF8String(text);
    struct in_addr parsed;
    // inet_pton answers 0 for malformed text and -1 for an unsupported family, so only 1 counts as
    // success. *value is untouched on failure.
    if (!utf8 || inet_pton(AF_INET, utf8, &parsed) != 1)
        return KResultFail;
    if (value)
        *value = parsed.s_addr;
    return 0;
}

int32_t KSocketAddress::parseIPv6(KString* text, uint8_t value[16]) {
    const char* utf8 = KString::UTF8String(text);
    struct in6_addr parsed;
    if (!utf8 || inet_pton(AF_INET6, utf8, &parsed) != 1)
        return KResultFail;
    if (value)
        std::memcpy(value, &parsed, 16);
    return 0;
}

bool KSocketAddress::isMulticastIPv4(uint32_t networkOrder) {
    const uint32_t host = ntohl(networkOrder);
    return host >= 0xe0000100u && host <= 0xefffffffu;
}

bool KSocketAddress::isIPv4CompatibleBytes(const uint8_t bytes[16]) {
    for (int i = 0; i < 12; ++i)
        if (bytes[i])
            return false;
    return true;
}

bool KSocketAddress::isIPv4MappedBytes(const uint8_t bytes[16]) {
    for (int i = 0; i < 10; ++i)
        if (bytes[i])
            return false;
    return bytes[10] == 0xff && bytes[11] == 0xff;
}

// ---------------------------------------------------------------------------------------------
// KObject

bool KSocketAddress::isEqual(KObject* other) {
    KSocketAddress* address = kQueryClass<KSocketAddress>(other);
    if (!address || address->m_family != m_family)
        return false;
    switch (m_family) {
    case KSocketAddressFamilyIPv4:
        return m_ipv4 == address->m_ipv4;
    case KSocketAddressFamilyIPv6:
        return std::memcmp(m_ipv6, address->m_ipv6, 16) == 0;
    case KSocketAddressFamilyUnix:
        return KString::stringsEqual(m_path, address->m_path);
    default:
        return false;
    }
}

uint64_t KSocketAddress::hash() {
    switch (m_family) {
    case KSocketAddressFamilyIPv4:
        return m_ipv4;
    case KSocketAddressFamilyIPv6: {
        uint64_t value = 0;
        // Byte 0 ends up lowest: 2001:db8:: gives 0xb80d0120. Only the first eight bytes count, so
        // addresses in the same /64 network share a hash and isEqual() has to tell them apart.
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | m_ipv6[i];
        return value;
    }
    default:
        return 0;
    }
}

KSmartPtr<KString> KSocketAddress::description() {
    return KString::stringWithUTF8Format("<sa: %K>", static_cast<KObject*>(string().get()));
}

KSmartPtr<KObject> KSocketAddress::copy() {
    switch (m_family) {
    case KSocketAddressFamilyIPv4:
        return KSocketAddressPosix::ipv4(m_ipv4);
    case KSocketAddressFamilyIPv6:
        return KSocketAddressPosix::ipv6(m_ipv6);
    case KSocketAddressFamilyUnix:
        return KSocketAddressPosix::unixPath(m_path);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Values

uint32_t KSocketAddress::ipv4Value() { return m_family == KSocketAddressFamilyIPv4 ? m_ipv4 : 0; }

uint32_t KSocketAddress::ipv4HostOrder() { return ntohl(ipv4Value()); }

const uint8_t* KSocketAddress::ipv6Value() { return m_ipv6; }

int32_t KSocketAddress::family() { return m_family; }

KSmartPtr<KString> KSocketAddress::string() {
    switch (m_family) {
    case KSocketAddressFamilyIPv4: {
        // m_ipv4 is in network order, so its bytes in memory already stand in printing order on
        // any machine.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&m_ipv4);
        return KString::stringWithUTF8Format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    }
    case KSocketAddressFamilyUnix:
        return m_path;
    case KSocketAddressFamilyIPv6:
        break;
    default:
        return nullptr;
    }

    // Every group keeps its four digits and only a run that some non-zero group follows is
    // compressed: logs and stored entries have always shown IPv6 addresses this way.
    uint16_t groups[8];
    bool allZero = true;
    const KByteReader address(m_ipv6);
    for (int i = 0; i < 8; ++i) {
        groups[i] = address.u16beAt(uint64_t(2 * i));
        allZero = allZero && groups[i] == 0;
    }
    if (allZero)
        return KSTR("::");

    int bestStart = -1;
    int bestLength = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && groups[end] == 0)
            ++end;
        // A run reaching the last group has end == 8 and is passed over, so fe80:: prints all
        // eight groups. The strict comparison keeps the first of equal runs: 2001:db8:0:0:1:0:0:1
        // has runs of two at groups 2 and 5 and becomes 2001:0db8::0001:0000:0000:0001. A lone
        // zero group is compressed as well.
        if (end < 8 && end - i > bestLength) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end;
    }

    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    auto appendGroups = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Colons go only between groups of the same call, so the text around :: gets no third
            // colon. An empty range adds nothing: ::1 has its run in groups 0 to 6 and yields
            // ::0001.
            if (i > from)
                text->appendUTF8(":");
            text->appendUTF8Format("%02x%02x", m_ipv6[2 * i], m_ipv6[2 * i + 1]);
        }
    };
    if (bestStart < 0) {
        appendGroups(0, 8);
    } else {
        appendGroups(0, bestStart);
        text->appendUTF8("::");
        appendGroups(bestStart + bestLength, 8);
    }
    return text;
}

KSmartPtr<KString> KSocketAddress::path() { return m_path; }

KSmartPtr<KObject> KSocketAddress::reservedObject() { return m_reserved; }

int32_t KSocketAddress::compare(KSocketAddress* other) {
    if (!other)
        return 1;
    if (m_family != other->m_family)
        return m_family > other->m_family ? 1 : -1;
    switch (m_family) {
    case KSocketAddressFamilyIPv4: {
        const uint32_t mine = ntohl(m_ipv4);
        const uint32_t theirs = ntohl(other->m_ipv4);
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    case KSocketAddressFamilyIPv6:
        return sign(std::memcmp(m_ipv6, other->m_ipv6, 16));
    case KSocketAddressFamilyUnix:
        return sign(KString::compareStrings(m_path, other->m_path, 0));
    default:
        return 0;
    }
}

bool KSocketAddress::isLoopback() {
    if (m_family == KSocketAddressFamilyIPv4)
        return ntohl(m_ipv4) == 0x7f000001u;
    if (m_family == KSocketAddressFamilyIPv6) {
        static const uint8_t loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return std::memcmp(m_ipv6, loopback, 16) == 0;
    }
    return false;
}

bool KSocketAddress::isPrivate() {
    if (m_family == KSocketAddressFamilyIPv4) {
        const uint32_t host = ntohl(m_ipv4);
        return (host >> 24) == 10 || (host >> 20) == 0xac1 || (host >> 16) == 0xc0a8;
    }
    if (m_family == KSocketAddressFamilyIPv6)
        return m_ipv6[0] == 0xfd;
    return false;
}

bool KSocketAddress::isAny() { return m_family == KSocketAddressFamilyIPv4 && m_ipv4 == 0; }

int32_t KSocketAddress::ipv4MappedBytes(uint8_t bytes[16]) {
    if (m_family != KSocketAddressFamilyIPv4)
        return KResultFail;
    std::memset(bytes, 0, 10);
    bytes[10] = 0xff;
    bytes[11] = 0xff;
    std::memcpy(bytes + 12, &m_ipv4, 4);
    return 0;
}

int32_t KSocketAddress::mappedIPv4(uint32_t* networkOrder) {
    // m_ipv6 can still hold the bytes of an earlier IPv6 value after setFromSockaddr has moved the
    // object to another family, so the family is tested first.
    if (m_family != KSocketAddressFamilyIPv6 || !isIPv4MappedBytes(m_ipv6))
        return KResultFail;
    if (networkOrder)
        std::memcpy(networkOrder, m_ipv6 + 12, 4);
    return 0;
}
