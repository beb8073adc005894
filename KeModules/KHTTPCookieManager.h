// The process-wide cookie store of the HTTP client: what "Set-Cookie" answers leave, sent back
// in "Cookie" to the host (or, with a Domain attribute, the domain) and below the path they
// named. A Domain attribute that does not cover the answering host is refused, so one server
// cannot set cookies for another. Cookies live for the process; Max-Age 0 or less removes one.
// Thread-safe.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <string>
#include <vector>

class KDictionary;
class KHTTPHeader;
class KMutableDictionary;
class KString;
class KURL;

K_CLASS_STATICS(KHTTPCookie);
K_CLASS_STATICS(KHTTPCookieManager);

// The cookies that apply to one host and path, as one object.
class KHTTPCookie : public KInherits<KObject, KHTTPCookie_statics::typeNameVal> {
public:
    explicit KHTTPCookie(KDictionary* properties, KString* headerValue);

    // The cookies' values by name.
    KSmartPtr<KDictionary> properties() { return m_properties; }
    // "name=value; name=value", as the "Cookie" field carries them.
    KSmartPtr<KString> headerValue() { return m_headerValue; }
    // Values are secrets (sessions): the description names the cookies only.
    KSmartPtr<KString> description() override;

private:
    KSmartPtr<KDictionary> m_properties;
    KSmartPtr<KString> m_headerValue;
};

class KHTTPCookieManager : public KInherits<KObject, KHTTPCookieManager_statics::typeNameVal> {
public:
    // The class factory's shared instance; null once the factory has ended.
    static KSmartPtr<KHTTPCookieManager> sharedManager();

    // Null when no cookie applies.
    KSmartPtr<KHTTPCookie> findCookie(KString* host, KString* path);
    // Keeps the "Set-Cookie" fields of an answer from that URL.
    void storeCookiesFromHeader(KHTTPHeader* header, KURL* url);
    // The "Cookie" value for a request to that URL, or an empty text.
    std::string cookieHeaderFor(KURL* url);
    void removeAllCookies();

private:
    struct Cookie {
        std::string name;
        std::string value;
        // Lower case; with `hostOnly` only that host, else it and its subdomains.
        std::string domain;
        bool hostOnly = true;
        std::string path;
        bool secure = false;
    };
    std::vector<const Cookie*> matching(const std::string& host, const std::string& path, bool secure);

    KRecursiveMutex m_mutex;
    std::vector<Cookie> m_cookies;
};
