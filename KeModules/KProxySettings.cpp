/*
 * Finds the proxy for a connection, either from the environment variables or from a list filled by
 * the program. The Linux settings map a protocol or scheme to variable names, take the first one
 * that is set and parse its URL text into a KProxyInfo. The custom settings answer with the first
 * proxy added. One settings object can be installed for the whole process, and a mutex guards that
 * shared pointer. A null proxy stands for none found as well as for text that cannot be parsed.
 */
#include "KProxySettings.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KString.h"
#include "core/KStringCharacters.h"
#include "net/KProxyInfo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>

namespace {

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Use the reference with currentMutex held; the function itself does not lock.
KSmartPtr<KProxySettings>& currentSettings() {
    static KSmartPtr<KProxySettings> settings;
    return settings;
}

int hexValue(char c) { return hexDigitValue(uint8_t(c)); }

// User names and passwords in the variables are percent-encoded.
bool percentDecoded(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must be present and valid, so a trailing %4 or a %zz rejects the whole text.
        // With p%40ss the digits give 4 * 16 + 0 = 64, which is @, and the result is p@ss.
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
            return false;
        decoded += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    return true;
}

// Keeps an absent part apart from an empty one: bob@host gives a null password, bob:@host an empty
// one.
KSmartPtr<KString> textOrNull(const std::string& text, bool present) {
    return present ? KString::stringWithUTF8String(text.c_str()) : KSmartPtr<KString>();
}

// The first set variable of the names, lower case before upper case as the tools that read
// them do.
KSmartPtr<KProxyInfo> proxyFromVariables(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::string upper(name);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // For https_proxy and all_proxy the order is https_proxy, HTTPS_PROXY, all_proxy,
        // ALL_PROXY.
        for (const char* variable : {name, upper.c_str()}) {
            const char* value = std::getenv(variable);
            // An empty variable counts as unset. One that is set but cannot be parsed ends the
            // search with null, and later names are not tried.
            if (value && *value)
                return KProxySettings::proxyInfoFromURLText(value);
        }
    }
    return KSmartPtr<KProxyInfo>();
}

}  // namespace

KSmartPtr<KProxySettings> KProxySettings::current() {
    std::lock_guard<std::mutex> lock(currentMutex());
    // The returned pointer is copied before the lock is released, so a setCurrent on another
    // thread cannot free the object in between.
    return currentSettings();
}

void KProxySettings::setCurrent(KProxySettings* settings) {
    // Declared outside the locked block so that it outlives the lock. A destructor that called
    // current() under it would block on the non-recursive mutex.
    KSmartPtr<KProxySettings> previous;
    {
        std::lock_guard<std::mutex> lock(currentMutex());
        previous = currentSettings();
        currentSettings() = settings;
    }
    // The old settings die outside the lock.
}

// Makes the platform's settings but does not install them; that takes a call to setCurrent.
KSmartPtr<KProxySettings> KProxySettings::systemSettings() {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, KProxySettings_statics::typeNameVal, 0);
    return KSmartPtr<KProxySettings>(kQueryClass<KProxySettings>(made));
}

KSmartPtr<KProxyInfo> KProxySettings::proxyInfoFromURLText(const char* text) {
    if (!text)
        return KSmartPtr<KProxyInfo>();
    std::string rest(text);
    // Text without a scheme, such as host:3128, is read as an http proxy.
    std::string scheme = "http";
    const size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string::npos) {
        scheme = rest.substr(0, schemeEnd);
        for (char& c : scheme)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        rest = rest.substr(schemeEnd + 3);
    }
    const char* type = nullptr;
    // Several schemes share a type: http and https both become "https", the three socks forms
    // "socks". Other schemes are refused.
    if (scheme == "socks" || scheme == "socks5" || scheme == "socks5h")
        type = "socks";
    else if (scheme == "http" || scheme == "https")
        type = "https";
    else
        return KSmartPtr<KProxyInfo>();
    const size_t pathStart = rest.find('/');
    if (pathStart != std::string::npos)
        rest = rest.substr(0, pathStart);

    std::string user, password;
    bool hasUser = false, hasPassword = false;
    // The last @ ends the user part, so an unencoded @ in a password stays in the password.
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // The first colon ends the user name, so the password may contain more of them. Without a
        // colon, substr takes the whole text as the user name.
        const size_t colon = userInfo.find(':');
        if (!percentDecoded(userInfo.substr(0, colon), user))
            return KSmartPtr<KProxyInfo>();
        hasUser = !user.empty();
        if (colon != std::string::npos) {
            if (!percentDecoded(userInfo.substr(colon + 1), password))
                return KSmartPtr<KProxyInfo>();
            hasPassword = true;
        }
    }

    std::string host;
    std::string portText;
    // An IPv6 address needs the brackets, as its own colons would otherwise be taken for the port
    // separator. [::1]:8080 gives host ::1 and port 8080; after the bracket a colon or the end
    // must follow.
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return KSmartPtr<KProxyInfo>();
        host = rest.substr(1, close - 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':')
                return KSmartPtr<KProxyInfo>();
            portText = rest.substr(close + 2);
        }
    } else {
        const size_t colon = rest.rfind(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos)
            portText = rest.substr(colon + 1);
    }
    if (host.empty())
        return KSmartPtr<KProxyInfo>();
    int64_t port = strcmp(type, "socks") == 0 ? 1080 : 80;
    // A missing port and a bare colon, as in host:, both keep the default.
    if (!portText.empty()) {
        port = 0;
        for (char c : portText) {
            // Testing the value before the next digit is added keeps long input from overflowing.
            // With 1234567 the port is 123456 when the 7 comes, so the text is refused; 123456
            // itself fails the range check after the loop.
            if (c < '0' || c > '9' || port > 65535)
                return KSmartPtr<KProxyInfo>();
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return KSmartPtr<KProxyInfo>();
    }
    return kNew<KProxyInfo>(KString::stringWithUTF8String(type), KString::stringWithUTF8String(host.c_str()), port,
                            textOrNull(user, hasUser), textOrNull(password, hasPassword));
}

KSmartPtr<KProxyInfo> KProxySettingsLinux::proxyForProtocol(KString* protocol) {
    // Protocols other than tcp get no proxy.
    if (!protocol || !protocol->isEqual(KSTR("tcp")))
        return KSmartPtr<KProxyInfo>();
    return proxyFromVariables({"socks_proxy", "all_proxy"});
}

KSmartPtr<KProxyInfo> KProxySettingsLinux::proxyForScheme(KString* scheme) {
    if (!scheme)
        return KSmartPtr<KProxyInfo>();
    if (scheme->isEqual(KSTR("https")) || scheme->isEqual(KSTR("wss")))
        return proxyFromVariables({"https_proxy", "all_proxy"});
    if (scheme->isEqual(KSTR("http")) || scheme->isEqual(KSTR("ws")))
        return proxyFromVariables({"http_proxy", "all_proxy"});
    // Schemes that are neither web nor web socket ones use the socks variables, as plain tcp does.
    return proxyFromVariables({"socks_proxy", "all_proxy"});
}

KProxySettingsCustom::KProxySettingsCustom() : m_proxies(KMutableArray::array()) {}

void KProxySettingsCustom::addProxyInfo(KProxyInfo* proxy) {
    if (proxy)
        m_proxies->addObject(proxy);
}

// The protocol is ignored: the first proxy added serves for each of them, and null is the answer
// while the list is empty.
KSmartPtr<KProxyInfo> KProxySettingsCustom::proxyForProtocol(KString*) {
    if (!m_proxies->count())
        return KSmartPtr<KProxyInfo>();
    return KSmartPtr<KProxyInfo>(kQueryClass<KProxyInfo>(m_proxies->objectAtIndex(0)));
}

KSmartPtr<KProxyInfo> KProxySettingsCustom::proxyForScheme(KString* scheme) { return proxyForProtocol(scheme); }
