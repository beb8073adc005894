#include "net/KHostEndpoint.h"

#include "core/KString.h"

KHostEndpoint::KHostEndpoint(KString* host, int64_t port) : m_host(host), m_port(port) {}

KSmartPtr<KHostEndpoint> KHostEndpoint::endpointWithHost(KString* host, int64_t port) {
    return kNew<KHostEndpoint>(host, port);
}

bool KHostEndpoint::isEqual(KObject* other) {
    KHostEndpoint* endpoint = kQueryClass<KHostEndpoint>(other);
    return endpoint && KString::stringsEqual(m_host, endpoint->m_host) && m_port == endpoint->m_port;
}

uint64_t KHostEndpoint::hash() { return (m_host ? m_host->hash() : 0) ^ uint64_t(m_port); }

KSmartPtr<KString> KHostEndpoint::description() {
    return KString::stringWithUTF8Format("%K:%lld", static_cast<KObject*>(m_host.get()), (long long)m_port);
}
