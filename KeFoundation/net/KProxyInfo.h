// One proxy setting, as the preferences and the process-wide proxy settings hand it to the HTTP
// and socket services. The description never shows the user name or the password.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KProxyInfo);

class KProxyInfo : public KInherits<KObject, KProxyInfo_statics::typeNameVal> {
public:
    // `type` is the proxy's kind ("socks", "https" ...): the scheme a proxy client must speak.
    KProxyInfo(KString* type, KString* host, int64_t port, KString* username, KString* password);

    // By type, host, user name, password (two nulls are equal) and port.
    bool isEqual(KObject* other) override;
    // "<KProxyInfo: type:host:port has user, has pass>", "(null)" for an absent or empty one.
    KSmartPtr<KString> description() override;

    KString* type() const { return m_type.get(); }
    KString* host() const { return m_host.get(); }
    int64_t port() const { return m_port; }
    KString* username() const { return m_username.get(); }
    KString* password() const { return m_password.get(); }

private:
    const KSmartPtr<KString> m_type;
    const KSmartPtr<KString> m_host;
    const int64_t m_port;
    const KSmartPtr<KString> m_username;
    const KSmartPtr<KString> m_password;
};
