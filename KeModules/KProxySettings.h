// Where outgoing connections find their proxy. One settings object is current for the whole
// process; the start-up code or the preferences replace it, and every later connection attempt
// asks it for the proxy of its protocol or URL scheme.
#pragma once

#include "core/KObject.h"

class KArray;
class KMutableArray;
class KProxyInfo;
class KString;

K_CLASS_STATICS(KProxySettings);
K_CLASS_STATICS(KProxySettingsLinux);
K_CLASS_STATICS(KProxySettingsCustom);

class KProxySettings : public KInherits<KObject, KProxySettings_statics::typeNameVal> {
public:
    // Null when no proxy is set up.
    static KSmartPtr<KProxySettings> current();
    static void setCurrent(KProxySettings* settings);
    // The platform's settings, the class factory's "KProxySettings" (here the proxy environment
    // variables); null when none is registered.
    static KSmartPtr<KProxySettings> systemSettings();

    // "tcp" for plain socket connections; null when such connections go direct.
    virtual KSmartPtr<KProxyInfo> proxyForProtocol(KString* protocol) = 0;
    // A URL scheme ("https", "http", "wss", "ws" ...).
    virtual KSmartPtr<KProxyInfo> proxyForScheme(KString* scheme) = 0;

    // "socks5://user:pass@host:1080", "http://host:3128" or a bare "host:port" as the variables
    // hold them; null for anything else. SOCKS URLs give "socks" proxies, HTTP URLs "https"
    // (tunnelling) proxies.
    static KSmartPtr<KProxyInfo> proxyInfoFromURLText(const char* text);
};

// Reads https_proxy, http_proxy, socks_proxy and all_proxy (either case) when asked, so a
// change of the environment applies to the next connection.
class KProxySettingsLinux : public KInherits<KProxySettings, KProxySettingsLinux_statics::typeNameVal> {
public:
    KSmartPtr<KProxyInfo> proxyForProtocol(KString* protocol) override;
    KSmartPtr<KProxyInfo> proxyForScheme(KString* scheme) override;
};

// Proxies the user entered; the first one serves every protocol and scheme.
class KProxySettingsCustom : public KInherits<KProxySettings, KProxySettingsCustom_statics::typeNameVal> {
public:
    KProxySettingsCustom();
    void addProxyInfo(KProxyInfo* proxy);
    KSmartPtr<KProxyInfo> proxyForProtocol(KString* protocol) override;
    KSmartPtr<KProxyInfo> proxyForScheme(KString* scheme) override;

private:
    KSmartPtr<KMutableArray> m_proxies;
};
