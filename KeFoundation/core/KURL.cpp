#include "core/KURL.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KHex.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <cstring>
#include <string>

namespace {

const char* const kModule = "KURL";

uint64_t find(KString* text, const char* target, bool backwards = false) {
    uint64_t options = backwards ? static_cast<uint64_t>(KStringBackwardsSearch) : 0;
    return text->rangeOfStringWithOptions(KSTR(target), options).location;
}

bool isEmpty(KString* string) { return !string || string->length() == 0; }

// "?query" and "#fragment", each only when there is one.
void appendURLQueryAndFragment(KMutableString* text, KString* query, KString* fragment) {
    if (!isEmpty(query)) {
        text->appendUTF8("?");
        text->appendString(query);
    }
    if (!isEmpty(fragment)) {
        text->appendUTF8("#");
        text->appendString(fragment);
    }
}

bool isAlpha(uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(uint16_t c) { return c >= '0' && c <= '9'; }

// A scheme is a letter followed by letters, digits, '+', '-' and '.'; text with anything else
// before its first ':' (a blank, a '/', a bracket) is not a URL, so it is refused rather than
// given a scheme no connection can use.
bool isValidScheme(KString* scheme) {
    if (scheme->length() == 0 || !isAlpha(scheme->characterAtIndex(0)))
        return false;
    for (uint64_t i = 1; i < scheme->length(); ++i) {
        uint16_t c = scheme->characterAtIndex(i);
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Inside brackets only an IPv6 address (hex digits, ':' and the dots of an embedded IPv4) or a
// zone suffix after '%'. Hosts go on to name resolution and into connection texts, so a bracket
// holding anything else, text after ']' that is not a port, or a stray bracket in a plain host
// refuses the URL instead of being carried along.
bool isValidBracketedHost(KString* host) {
    for (uint64_t i = 1; i + 1 < host->length(); ++i) {
        uint16_t c = host->characterAtIndex(i);
        if (c == '%')
            return i > 1;
        bool hex = isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != ':' && c != '.')
            return false;
    }
    return host->length() > 2;
}

// A path is stored decoded; on the way out everything that a path may not hold as it is
// (blanks, '%', '?', '#', non-ASCII text) is escaped again, so that the text parses back to
// the same path.
KSmartPtr<KString> encodedPath(KString* path) {
    static const char* const allowed = "-._~!$&'()*+,;=:@/";
    KSmartPtr<KMutableString> out = KMutableString::mutableString();
    std::string bytes = path->stdString(KStringEncodingUTF8);
    for (unsigned char c : bytes) {
        bool plain = isAlpha(c) || isDigit(c) || (c && std::strchr(allowed, c));
        if (plain) {
            out->appendCharacter(c);
        } else {
            out->appendCharacter('%');
            out->appendCharacter(uint16_t(hexDigit(c >> 4, true)));
            out->appendCharacter(uint16_t(hexDigit(c, true)));
        }
    }
    return out;
}

// Percent-decoding of a path: a '+' is a plus sign there, not a form-encoded blank.
KSmartPtr<KString> decodedPath(KString* raw) {
    return raw->stringByReplacingOccurrencesOfString(KSTR("+"), KSTR("%2B"))
        ->stringByRemovingPercentEscapes(KStringEncodingUTF8);
}

KSmartPtr<KString> formDecoded(KString* raw) {
    return raw->stringByReplacingOccurrencesOfString(KSTR("+"), KSTR(" "))
        ->stringByRemovingPercentEscapes(KStringEncodingUTF8);
}

}  // namespace

KSmartPtr<KURL> KURL::URLWithString(KString* text) {
    if (!text)
        return nullptr;
    uint64_t colon = find(text, ":");
    if (colon == KNotFound)
        return nullptr;
    KSmartPtr<KURL> url = kNew<KURL>();
    url->m_scheme = text->substringToIndex(colon);
    if (!isValidScheme(url->m_scheme))
        return nullptr;
    KSmartPtr<KString> rest = text->substringFromIndex(colon + 1);
    // The fragment starts at the first '#' and the query at the first '?' before it: a '?' or
    // '/' inside a query (a redirect target, say) belongs to the query.
    uint64_t hash = find(rest, "#");
    if (hash != KNotFound) {
        url->m_fragment = rest->substringFromIndex(hash + 1);
        rest = rest->substringToIndex(hash);
    }
    uint64_t question = find(rest, "?");
    if (question != KNotFound) {
        url->m_query = rest->substringFromIndex(question + 1);
        rest = rest->substringToIndex(question);
    }
    if (rest->length() == 0 || rest->characterAtIndex(0) != '/')
        return nullptr;
    if (rest->length() < 2 || rest->characterAtIndex(1) != '/') {
        logMessage(kModule, nullptr, kLogDebug, "notimpl");
        return nullptr;
    }
    KSmartPtr<KString> authority = rest->substringFromIndex(2);
    uint64_t slash = find(authority, "/");
    if (slash == KNotFound) {
        url->m_path = KSTR("");
    } else {
        url->m_path = decodedPath(authority->substringFromIndex(slash));
        if (!url->m_path)
            return nullptr;
        authority = authority->substringToIndex(slash);
    }
    // The host follows the last '@', as browsers read it: "a@b@c" must not make "b@c" a host.
    uint64_t at = find(authority, "@", true);
    if (at != KNotFound) {
        KSmartPtr<KString> userInfo = authority->substringToIndex(at);
        authority = authority->substringFromIndex(at + 1);
        uint64_t separator = find(userInfo, ":");
        if (separator == KNotFound) {
            url->m_user = userInfo;
        } else {
            url->m_user = userInfo->substringToIndex(separator);
            url->m_password = userInfo->substringFromIndex(separator + 1);
        }
    }
    KSmartPtr<KString> portText;
    if (authority->length() > 0 && authority->characterAtIndex(0) == '[') {
        uint64_t close = find(authority, "]");
        if (close == KNotFound)
            return nullptr;
        url->m_host = authority->substringToIndex(close + 1);
        if (!isValidBracketedHost(url->m_host))
            return nullptr;
        if (close + 1 < authority->length()) {
            if (authority->characterAtIndex(close + 1) != ':')
                return nullptr;
            portText = authority->substringFromIndex(close + 2);
        }
    } else {
        uint64_t separator = find(authority, ":", true);
        if (separator == KNotFound) {
            url->m_host = authority;
        } else {
            url->m_host = authority->substringToIndex(separator);
            portText = authority->substringFromIndex(separator + 1);
        }
        if (find(url->m_host, "[") != KNotFound || find(url->m_host, "]") != KNotFound)
            return nullptr;
    }
    // An empty port ("vnc://host:") is the scheme's default, as a URL without one.
    if (portText && portText->length() > 0) {
        // Digits only and within the 16 bits of a port: a longer number must not wrap around
        // to some other port when it is printed or connected to.
        if (portText->length() > 5)
            return nullptr;
        for (uint64_t i = 0; i < portText->length(); ++i)
            if (!isDigit(portText->characterAtIndex(i)))
                return nullptr;
        int64_t port = 0;
        if (portText->getLongValue(&port, 10) != 0 || port > 65535)
            return nullptr;
        url->m_port = KNumber::numberWithLongLong(port);
    } else {
        url->m_port = defaultPortForScheme(url->m_scheme);
    }
    return url;
}

KSmartPtr<KURL> KURL::URLWithComponents(KString* scheme, KString* host, KNumber* port, KString* path, KString* query,
                                        KString* user, KString* password) {
    KSmartPtr<KURL> url = kNew<KURL>();
    url->m_scheme = scheme;
    url->m_host = host;
    url->m_port = port;
    url->m_path = path;
    url->m_query = query;
    url->m_user = user;
    url->m_password = password;
    return url;
}

bool KURL::textNamesPort(KString* text) {
    if (!text)
        return false;
    const KRange schemeEnd = text->rangeOfString(KSTR("://"));
    if (schemeEnd.location == KNotFound)
        return false;
    const uint64_t start = schemeEnd.location + 3;
    const uint64_t length = text->length();
    uint64_t end = start;
    while (end < length) {
        const uint16_t unit = text->characterAtIndex(end);
        if (unit == '/' || unit == '?' || unit == '#')
            break;
        ++end;
    }
    // The host begins after the user information and, for an IPv6 literal, ends at its bracket.
    uint64_t hostStart = start;
    for (uint64_t i = start; i < end; ++i)
        if (text->characterAtIndex(i) == '@')
            hostStart = i + 1;
    for (uint64_t i = hostStart; i < end; ++i)
        if (text->characterAtIndex(i) == ']')
            hostStart = i + 1;
    for (uint64_t i = hostStart; i < end; ++i)
        if (text->characterAtIndex(i) == ':')
            return true;
    return false;
}

KSmartPtr<KNumber> KURL::defaultPortForScheme(KString* scheme) {
    struct Row {
        const char* scheme;
        int32_t port;
    };
    static const Row rows[] = {{"http", 80},  {"ws", 80},  {"https", 443}, {"wss", 443},
                               {"vnc", 5900}, {"ssh", 22}, {"rdp", 3389}};
    if (!scheme)
        return nullptr;
    for (const Row& row : rows)
        if (scheme->isEqual(KSTR(row.scheme)))
            return KNumber::numberWithInt(row.port);
    return nullptr;
}

KSmartPtr<KString> KURL::textWithPassword(bool hidePassword) {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    if (m_scheme)
        text->appendString(m_scheme);
    text->appendUTF8("://");
    if (m_user) {
        text->appendString(m_user);
        if (m_password) {
            text->appendUTF8(":");
            if (hidePassword)
                text->appendUTF8("<hidden>");
            else
                text->appendString(m_password);
        }
        text->appendUTF8("@");
    }
    if (m_host)
        text->appendString(m_host);
    if (m_port) {
        KSmartPtr<KNumber> standard = defaultPortForScheme(m_scheme);
        if (!standard || !standard->isEqual(m_port))
            text->appendUTF8Format(":%d", m_port->intValue());
    }
    if (!isEmpty(m_path))
        text->appendString(encodedPath(m_path));
    appendURLQueryAndFragment(text, m_query, m_fragment);
    return text;
}

KSmartPtr<KString> KURL::absoluteString() { return textWithPassword(false); }

KSmartPtr<KString> KURL::relativeString() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    if (!isEmpty(m_path))
        text->appendString(encodedPath(m_path));
    else
        text->appendUTF8("/");
    appendURLQueryAndFragment(text, m_query, m_fragment);
    return text;
}

KSmartPtr<KMutableDictionary> KURL::parametersFromQueryString(KString* text) {
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    if (isEmpty(text))
        return parameters;
    KSmartPtr<KMutableArray> components = text->componentsSeparatedByString(KSTR("&"));
    for (uint64_t i = 0; i < components->count(); ++i) {
        KString* component = kQueryClass<KString>(components->objectPointerAtIndex(i));
        if (!component)
            continue;
        uint64_t equals = find(component, "=");
        if (equals == KNotFound)
            continue;
        KSmartPtr<KString> name = formDecoded(component->substringToIndex(equals));
        KSmartPtr<KString> value = formDecoded(component->substringFromIndex(equals + 1));
        if (name && value)
            parameters->setObjectForKey(value, name);
    }
    return parameters;
}

KSmartPtr<KDictionary> KURL::queryParameters() {
    if (m_query) {
        KSmartPtr<KMutableDictionary> parameters = parametersFromQueryString(m_query);
        if (m_fragment)
            parameters->addEntriesFromDictionary(parametersFromQueryString(m_fragment));
        return parameters;
    }
    if (m_fragment)
        return parametersFromQueryString(m_fragment);
    return nullptr;
}

KSmartPtr<KString> KURL::queryStringWithParameters(KDictionary* parameters) {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    if (!parameters)
        return text;
    KSmartPtr<KMutableArray> keys = parameters->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KString* key = kQueryClass<KString>(keys->objectPointerAtIndex(i));
        if (!key)
            continue;
        if (text->length() > 0)
            text->appendUTF8("&");
        text->appendString(key->stringByAddingPercentEscapes(KStringEncodingUTF8));
        KString* value = kQueryClass<KString>(parameters->objectForKey(key));
        if (!value)
            continue;
        KSmartPtr<KString> encoded = value->stringByAddingPercentEscapes(KStringEncodingUTF8);
        if (encoded->length() > 0) {
            text->appendUTF8("=");
            text->appendString(encoded);
        }
    }
    return text;
}

bool KURL::isEqual(KObject* other) {
    KURL* url = kQueryClass<KURL>(other);
    return url && absoluteString()->isEqual(url->absoluteString());
}

// Hashed from the same text that equality compares: a URL made from parts (no port, no path)
// writes the same text as the parsed one (the default port, an empty path) while its fields
// differ, and equal URLs must hash alike to be found again in dictionaries and sets.
uint64_t KURL::hash() { return absoluteString()->hash(); }

// Descriptions reach the log: the password is never written out.
KSmartPtr<KString> KURL::description() {
    return KString::stringWithUTF8Format("<url: %K>", textWithPassword(true).get());
}

KSmartPtr<KObject> KURL::copy() { return URLWithString(absoluteString()); }
