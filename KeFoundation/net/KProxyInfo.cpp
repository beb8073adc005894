#include "net/KProxyInfo.h"

#include "core/KString.h"

KProxyInfo::KProxyInfo(KString* type, KString* host, int64_t port, KString* username, KString* password)
    : m_type(type), m_host(host), m_port(port), m_username(username), m_password(password) {}

bool KProxyInfo::isEqual(KObject* other) {
    KProxyInfo* proxy = kQueryClass<KProxyInfo>(other);
    if (!proxy)
        return false;
    return KString::stringsEqual(m_type, proxy->m_type) && KString::stringsEqual(m_host, proxy->m_host) &&
           KString::stringsEqual(m_username, proxy->m_username) &&
           KString::stringsEqual(m_password, proxy->m_password) && m_port == proxy->m_port;
}

KSmartPtr<KString> KProxyInfo::description() {
    const bool hasUser = m_username && m_username->length() > 0;
    const bool hasPassword = m_password && m_password->length() > 0;
    return KString::stringWithUTF8Format("<KProxyInfo: %K:%K:%d %s, %s>", static_cast<KObject*>(m_type.get()),
                                         static_cast<KObject*>(m_host.get()), static_cast<int32_t>(m_port),
                                         hasUser ? "has user" : "(null)", hasPassword ? "has pass" : "(null)");
}
