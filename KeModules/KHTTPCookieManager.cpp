#include "KHTTPCookieManager.h"

#include "KHTTPHeader.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain)
        return true;
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0)
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// The directory of the request's path, the default path of a cookie without one.
std::string defaultPath(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return "/";
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string utf8(KString* text) { return text ? text->UTF8String() : ""; }

}  // namespace

KHTTPCookie::KHTTPCookie(KDictionary* properties, KString* headerValue)
    : m_properties(properties), m_headerValue(headerValue) {}

KSmartPtr<KString> KHTTPCookie::description() {
    std::string names;
    KSmartPtr<KMutableArray> keys = m_properties ? m_properties->allKeys() : nullptr;
    for (uint64_t i = 0; keys && i < keys->count(); ++i) {
        KSmartPtr<KString> key = keys->stringAtIndex(i);
        if (!names.empty())
            names += ", ";
        names += utf8(key);
    }
    return KString::stringWithStdString("<KHTTPCookie " + names + ">", KStringEncodingUTF8);
}

KSmartPtr<KHTTPCookieManager> KHTTPCookieManager::sharedManager() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, KHTTPCookieManager_statics::typeNameVal);
    return KSmartPtr<KHTTPCookieManager>(kQueryClass<KHTTPCookieManager>(shared));
}

std::vector<const KHTTPCookieManager::Cookie*> KHTTPCookieManager::matching(const std::string& host,
                                                                            const std::string& path, bool secure) {
    std::vector<const Cookie*> found;
    for (const Cookie& cookie : m_cookies) {
        if (cookie.hostOnly ? host != cookie.domain : !domainMatches(host, cookie.domain))
            continue;
        if (!pathMatches(path.empty() ? "/" : path, cookie.path))
            continue;
        if (cookie.secure && !secure)
            continue;
        found.push_back(&cookie);
    }
    // Longer paths first, as clients send them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
    return found;
}

KSmartPtr<KHTTPCookie> KHTTPCookieManager::findCookie(KString* host, KString* path) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const std::vector<const Cookie*> found = matching(lowered(utf8(host)), utf8(path), true);
    if (found.empty())
        return nullptr;
    KSmartPtr<KMutableDictionary> properties = KMutableDictionary::dictionary();
    std::string header;
    for (const Cookie* cookie : found) {
        KSmartPtr<KString> name = KString::stringWithStdString(cookie->name, KStringEncodingUTF8);
        if (!properties->objectForKey(name))
            properties->setObjectForKey(KString::stringWithStdString(cookie->value, KStringEncodingUTF8), name);
        if (!header.empty())
            header += "; ";
        header += cookie->name + "=" + cookie->value;
    }
    return kNew<KHTTPCookie>(properties, KString::stringWithStdString(header, KStringEncodingUTF8));
}

std::string KHTTPCookieManager::cookieHeaderFor(KURL* url) {
    if (!url)
        return std::string();
    KLocker<KRecursiveMutex> lock(m_mutex);
    const bool secure = utf8(url->scheme().get()) == "https";
    std::string header;
    for (const Cookie* cookie : matching(lowered(utf8(url->host().get())), utf8(url->path().get()), secure)) {
        if (!header.empty())
            header += "; ";
        header += cookie->name + "=" + cookie->value;
    }
    return header;
}

void KHTTPCookieManager::storeCookiesFromHeader(KHTTPHeader* header, KURL* url) {
    if (!header || !url)
        return;
    const std::string host = lowered(utf8(url->host().get()));
    const std::string requestPath = utf8(url->path().get());
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (const auto& field : header->fields()) {
        if (!khttpEqualsIgnoringCase(field.first, "Set-Cookie"))
            continue;
        const std::string& text = field.second;
        size_t end = text.find(';');
        const std::string pair = text.substr(0, end);
        const size_t equals = pair.find('=');
        if (equals == std::string::npos)
            continue;
        Cookie cookie;
        cookie.name = KHTTPHeader::trimmedValue(pair.substr(0, equals));
        cookie.value = KHTTPHeader::trimmedValue(pair.substr(equals + 1));
        if (cookie.name.empty())
            continue;
        cookie.domain = host;
        cookie.path = defaultPath(requestPath);
        bool remove = false;
        bool refused = false;
        while (end != std::string::npos) {
            const size_t next = text.find(';', end + 1);
            const std::string attribute = KHTTPHeader::trimmedValue(
                text.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1));
            end = next;
            const size_t split = attribute.find('=');
            const std::string name = lowered(KHTTPHeader::trimmedValue(attribute.substr(0, split)));
            const std::string value =
                split == std::string::npos ? std::string() : KHTTPHeader::trimmedValue(attribute.substr(split + 1));
            if (name == "domain" && !value.empty()) {
                std::string domain = lowered(value[0] == '.' ? value.substr(1) : value);
                if (!domainMatches(host, domain))
                    refused = true;
                cookie.domain = domain;
                cookie.hostOnly = false;
            } else if (name == "path" && !value.empty() && value[0] == '/') {
                cookie.path = value;
            } else if (name == "secure") {
                cookie.secure = true;
            } else if (name == "max-age") {
                char* rest = nullptr;
                const long seconds = std::strtol(value.c_str(), &rest, 10);
                if (rest && *rest == '\0' && !value.empty() && seconds <= 0)
                    remove = true;
            }
        }
        if (refused)
            continue;
        m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(),
                                       [&cookie](const Cookie& other) {
                                           return other.name == cookie.name && other.domain == cookie.domain &&
                                                  other.path == cookie.path;
                                       }),
                        m_cookies.end());
        if (!remove)
            m_cookies.push_back(cookie);
    }
}

void KHTTPCookieManager::removeAllCookies() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cookies.clear();
}
