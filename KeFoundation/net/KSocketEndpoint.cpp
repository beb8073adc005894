#include "net/KSocketEndpoint.h"

#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "net/KSocketAddressPosix.h"

KSocketEndpoint::KSocketEndpoint(KSocketAddress* address, int64_t port) : m_address(address), m_port(port) {}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithAddress(KSocketAddress* address, int64_t port) {
    if (!address)
        return nullptr;
    return kNew<KSocketEndpoint>(address, port);
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithIPv4(uint32_t networkOrder, int64_t port) {
    return endpointWithAddress(KSocketAddress::addressWithIPv4(networkOrder), port);
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithIPv6(const uint8_t bytes[16], int64_t port) {
    return endpointWithAddress(KSocketAddress::addressWithIPv6Bytes(bytes), port);
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithString(KString* text, int64_t port) {
    return endpointWithAddress(KSocketAddress::addressWithString(text), port);
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithUnixPath(KString* path) {
    return endpointWithAddress(KSocketAddress::unixAddressWithPath(path), -1);
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithURL(KURL* url) {
    if (!url || !url->scheme())
        return nullptr;
    if (url->scheme()->isEqual(KSTR("ip"))) {
        KSmartPtr<KString> host = url->host();
        if (!host)
            return nullptr;
        // An IPv6 address stands in brackets in a URL but not in the address's own text.
        if (host->length() > 2 && host->characterAtIndex(0) == '[')
            host = host->substringWithRange(1, host->length() - 2);
        KSmartPtr<KNumber> port = url->port();
        return endpointWithString(host, port ? port->longLongValue() : 0);
    }
    if (url->scheme()->isEqual(KSTR("unix")))
        return endpointWithUnixPath(url->path());
    return nullptr;
}

KSmartPtr<KURL> KSocketEndpoint::url() {
    if (!m_address)
        return nullptr;
    switch (m_address->family()) {
    case KSocketAddressFamilyUnix:
        return KURL::URLWithComponents(KSTR("unix"), KSTR(""), nullptr, m_address->path(), nullptr, nullptr, nullptr);
    case KSocketAddressFamilyIPv4:
    case KSocketAddressFamilyIPv6: {
        KSmartPtr<KString> host = m_address->string();
        if (!host)
            return nullptr;
        // An IPv6 host stands in brackets, or its colons would read as the port's.
        if (m_address->family() == KSocketAddressFamilyIPv6)
            host = KString::stringWithUTF8Format("[%K]", host.get());
        return KURL::URLWithComponents(KSTR("ip"), host, KNumber::numberWithLongLong(m_port), nullptr, nullptr, nullptr,
                                       nullptr);
    }
    default:
        return nullptr;
    }
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithSockaddr(const void* bytes, uint64_t length) {
    int64_t port = -1;
    KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithSockaddr(bytes, length, &port);
    return endpointWithAddress(address, port);
}

KSmartPtr<KSocketEndpoint> KSocketEndpoint::endpointWithSockaddrData(KData* data) {
    if (!data)
        return nullptr;
    return endpointWithSockaddr(data->bytes(), data->length());
}

bool KSocketEndpoint::isEqual(KObject* other) {
    KSocketEndpoint* endpoint = kQueryClass<KSocketEndpoint>(other);
    return endpoint && m_address && m_address->isEqual(endpoint->m_address) && m_port == endpoint->m_port;
}

uint64_t KSocketEndpoint::hash() { return (m_address ? m_address->hash() : 0) ^ uint64_t(m_port); }

KSmartPtr<KString> KSocketEndpoint::description() {
    if (!m_address)
        return KString::stringWithUTF8Format("(null):%lld", (long long)m_port);
    if (m_address->family() == KSocketAddressFamilyUnix) {
        KSmartPtr<KString> path = m_address->path();
        return path ? path : KSTR("");
    }
    return KString::stringWithUTF8Format("%K:%lld", static_cast<KObject*>(m_address->string().get()),
                                         (long long)m_port);
}

KSmartPtr<KObject> KSocketEndpoint::copy() {
    KSmartPtr<KObject> address = m_address ? m_address->copy() : nullptr;
    return kNew<KSocketEndpoint>(kQueryClass<KSocketAddress>(address), m_port);
}

int32_t KSocketEndpoint::compare(KSocketEndpoint* other) {
    if (!other)
        return 1;
    int32_t order = m_address ? m_address->compare(other->m_address) : (other->m_address ? -1 : 0);
    if (order != 0)
        return order;
    return m_port < other->m_port ? -1 : (m_port > other->m_port ? 1 : 0);
}

KSmartPtr<KSocketAddress> KSocketEndpoint::address() { return m_address; }

int64_t KSocketEndpoint::port() { return m_port; }

void KSocketEndpoint::setPort(int32_t port) { m_port = port; }

KResult KSocketEndpoint::updateFromSockaddr(const void* bytes, uint64_t length) {
    int64_t port = -1;
    // Addresses are shared by value (copies, other endpoints): one held elsewhere is replaced,
    // never changed under its other holders.
    if (m_address && m_address->retainCount() == 1) {
        const KResult result = m_address->setFromSockaddr(bytes, length, &port);
        if (result == KResultOK)
            m_port = port;
        return result;
    }
    KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithSockaddr(bytes, length, &port);
    if (!address)
        return KResultFail;
    m_address = address;
    m_port = port;
    return KResultOK;
}

KSmartPtr<KData> KSocketEndpoint::sockaddrData() { return m_address ? m_address->sockaddrData(m_port) : nullptr; }

KResult KSocketEndpoint::writeSockaddr(void* buffer, uint64_t capacity, uint64_t* length) {
    return m_address ? m_address->writeSockaddr(m_port, buffer, capacity, length) : KResultFail;
}
