/*
 * Converts address objects to and from the bytes of the system's socket structures.
 * setFromSockaddr decodes a buffer into m_family and the matching value member, and writeSockaddr
 * does the reverse; sockaddrData wraps writeSockaddr with a buffer of its own. The factories set
 * the same members directly. Caller buffers are accessed through memcpy or as plain characters, so
 * they need no particular alignment. The port is never stored: it passes through as an argument in
 * host order.
 */
#include "net/KSocketAddressPosix.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KString.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

const char kModule[] = "KSocketAddressPosix";

// The path field holds 108 bytes; one stays for the terminating zero.
const uint64_t kLongestUnixPath = sizeof(((struct sockaddr_un*)nullptr)->sun_path) - 1;

}  // namespace

KSmartPtr<KSocketAddressPosix> KSocketAddressPosix::ipv4(uint32_t networkOrder) {
    KSmartPtr<KSocketAddressPosix> address = kNew<KSocketAddressPosix>();
    address->m_family = KSocketAddressFamilyIPv4;
    address->m_ipv4 = networkOrder;
    return address;
}

KSmartPtr<KSocketAddressPosix> KSocketAddressPosix::ipv6(const uint8_t bytes[16]) {
    KSmartPtr<KSocketAddressPosix> address = kNew<KSocketAddressPosix>();
    address->m_family = KSocketAddressFamilyIPv6;
    std::memcpy(address->m_ipv6, bytes, 16);
    return address;
}

KSmartPtr<KSocketAddressPosix> KSocketAddressPosix::unixPath(KString* path) {
    KSmartPtr<KSocketAddressPosix> address = kNew<KSocketAddressPosix>();
    address->m_family = KSocketAddressFamilyUnix;
    // A null path is accepted here, and writeSockaddr treats it like an empty one.
    address->m_path = path;
    return address;
}

KResult KSocketAddressPosix::setFromSockaddr(const void* bytes, uint64_t length, int64_t* port) {
    // Every structure is read only as far as the given length reaches: the bytes come from the
    // system but also from callers that decode stored or received data.
    if (!bytes || length < sizeof(sa_family_t))
        return KResultFail;
    sa_family_t family;
    std::memcpy(&family, bytes, sizeof family);
    switch (family) {
    case AF_INET: {
        // A short buffer fails before any member is touched, so the object keeps its earlier
        // value; an unknown family, by contrast, resets m_family.
        if (length < sizeof(struct sockaddr_in))
            return KResultFail;
        struct sockaddr_in in;
        std::memcpy(&in, bytes, sizeof in);
        m_family = KSocketAddressFamilyIPv4;
        m_ipv4 = in.sin_addr.s_addr;
        // An object can be decoded into again, so a path from an earlier Unix-domain value must
        // not linger.
        m_path = nullptr;
        if (port)
            *port = ntohs(in.sin_port);
        return KResultOK;
    }
    case AF_INET6: {
        if (length < sizeof(struct sockaddr_in6))
            return KResultFail;
        struct sockaddr_in6 in6;
        std::memcpy(&in6, bytes, sizeof in6);
        m_family = KSocketAddressFamilyIPv6;
        // The flow label and scope id have no member to go to; writeSockaddr puts zeros in their
        // place.
        std::memcpy(m_ipv6, &in6.sin6_addr, 16);
        m_path = nullptr;
        if (port)
            *port = ntohs(in6.sin6_port);
        return KResultOK;
    }
    case AF_UNIX: {
        const uint64_t offset = offsetof(struct sockaddr_un, sun_path);
        // The path starts at offset 2 on Linux, so a length of 2 covers the family alone, as for
        // an unnamed socket. This check also keeps the unsigned subtraction below from wrapping.
        if (length < 3) {
            m_family = KSocketAddressFamilyUnix;
            m_path = KSTR("");
            return KResultOK;
        }
        uint64_t available = length - offset;
        if (available > sizeof(((struct sockaddr_un*)nullptr)->sun_path))
            available = sizeof(((struct sockaddr_un*)nullptr)->sun_path);
        const char* text = static_cast<const char*>(bytes) + offset;
        // The terminator may be missing when the path fills the field, so the search is bounded by
        // available. A length of 128 gives 126, which is cut to 108; the path /tmp/a followed by a
        // zero then yields a count of 6.
        const void* end = std::memchr(text, 0, available);
        const uint64_t count = end ? uint64_t(static_cast<const char*>(end) - text) : available;
        KSmartPtr<KString> path = KString::stringWithBytes(text, count, KStringEncodingUTF8);
        if (!path) {
            m_family = KSocketAddressFamilyNone;
            return KResultFail;
        }
        m_family = KSocketAddressFamilyUnix;
        m_path = path;
        return KResultOK;
    }
    default:
        logMessage(kModule, this, kLogWarn, "unknown address family");
        m_family = KSocketAddressFamilyNone;
        return KResultFail;
    }
}

KSmartPtr<KData> KSocketAddressPosix::sockaddrData(int64_t port) {
    struct sockaddr_storage storage;
    uint64_t length = 0;
    // sockaddr_storage has room for each structure written here, and length limits the data to the
    // bytes that writeSockaddr filled.
    if (writeSockaddr(port, &storage, sizeof storage, &length) != 0)
        return nullptr;
    return KData::dataWithBytes(&storage, length);
}

KResult KSocketAddressPosix::writeSockaddr(int64_t port, void* buffer, uint64_t capacity, uint64_t* length) {
    uint64_t size = 0;
    switch (m_family) {
    case KSocketAddressFamilyIPv4:
    case KSocketAddressFamilyIPv6:
        size = m_family == KSocketAddressFamilyIPv4 ? sizeof(struct sockaddr_in) : sizeof(struct sockaddr_in6);
        // The capacity is checked before the port, so a call wrong in both gets KResultOverflow.
        // Neither buffer nor length is written on failure.
        if (capacity < size || !buffer)
            return KResultOverflow;
        // A port that does not fit 16 bits would silently reach another service.
        if (port < 0 || port > 65535)
            return KResultInvalidArguments;
        if (m_family == KSocketAddressFamilyIPv4) {
            struct sockaddr_in in;
            std::memset(&in, 0, sizeof in);
            in.sin_family = AF_INET;
            in.sin_port = htons(uint16_t(port));
            in.sin_addr.s_addr = m_ipv4;
            std::memcpy(buffer, &in, sizeof in);
        } else {
            struct sockaddr_in6 in6;
            std::memset(&in6, 0, sizeof in6);
            in6.sin6_family = AF_INET6;
            in6.sin6_port = htons(uint16_t(port));
            std::memcpy(&in6.sin6_addr, m_ipv6, 16);
            std::memcpy(buffer, &in6, sizeof in6);
        }
        break;
    case KSocketAddressFamilyUnix: {
        size = sizeof(struct sockaddr_un);
        if (capacity < size || !buffer)
            return KResultOverflow;
        // A path cut to fit, or cut by a NUL inside it, would name another socket, so neither
        // is written.
        const uint64_t units = m_path ? m_path->length() : 0;
        // strlen below stops at the first NUL, so such a character has to be found in the string
        // itself.
        for (uint64_t i = 0; i < units; ++i)
            if (m_path->characterAtIndex(i) == 0)
                return KResultInvalidArguments;
        const char* utf8 = units ? KString::UTF8String(m_path) : "";
        if (!utf8)
            return KResultInvalidArguments;
        const uint64_t count = std::strlen(utf8);
        // The limit counts UTF-8 bytes, not characters: sixty two-byte letters make 120 and fail,
        // while 107 bytes just fit and leave a zero from the memset as terminator.
        if (count > kLongestUnixPath)
            return KResultOverflow;
        struct sockaddr_un un;
        std::memset(&un, 0, sizeof un);
        un.sun_family = AF_UNIX;
        std::memcpy(un.sun_path, utf8, count);
        std::memcpy(buffer, &un, sizeof un);
        break;
    }
    default:
        return KResultFail;
    }
    if (length)
        *length = size;
    return KResultOK;
}
