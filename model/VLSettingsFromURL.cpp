#include "VLSettingsFromURL.h"

#include "core/KDictionary.h"
#include "core/KError.h"
#include "system/KLocalize.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "RFBServerSettings.h"

namespace {

const char* const kModule = "VLSettingsFromURL";

bool isEqualText(KString* string, const char* text) {
    return string && KString::stringsEqual(string, KSTR(text));
}

bool isEmpty(KString* string) { return !string || string->length() == 0; }

uint64_t find(KString* text, const char* target, bool backwards) {
    uint64_t options = backwards ? static_cast<uint64_t>(KStringBackwardsSearch) : 0;
    return text->rangeOfStringWithOptions(KSTR(target), options).location;
}

// A URL split into its parts. The user, password, host, query and fragment stay as written;
// only the path is percent-decoded.
struct URLParts {
    KSmartPtr<KString> scheme, host, query, path, user, password, fragment;
    KSmartPtr<KNumber> port;
};

KSmartPtr<KNumber> defaultPortForScheme(KString* scheme) {
    struct Row {
        const char* scheme;
        int32_t port;
    };
    static const Row rows[] = {{"http", 80}, {"ws", 80}, {"https", 443}, {"wss", 443},
                               {"vnc", 5900}, {"ssh", 22}, {"rdp", 3389}};
    for (const Row& row : rows)
        if (isEqualText(scheme, row.scheme))
            return KNumber::numberWithInt(row.port);
    return nullptr;
}

bool parseURL(KString* text, URLParts& parts) {
    if (!text)
        return false;
    uint64_t colon = find(text, ":", false);
    if (colon == KNotFound)
        return false;
    parts.scheme = text->substringToIndex(colon);
    KSmartPtr<KString> rest = text->substringFromIndex(colon + 1);
    uint64_t hash = find(rest, "#", true);
    if (hash != KNotFound) {
        parts.fragment = rest->substringFromIndex(hash + 1);
        rest = rest->substringToIndex(hash);
    }
    uint64_t question = find(rest, "?", true);
    if (question != KNotFound) {
        parts.query = rest->substringFromIndex(question + 1);
        rest = rest->substringToIndex(question);
    }
    if (rest->length() < 2 || rest->characterAtIndex(0) != '/' || rest->characterAtIndex(1) != '/')
        return false;
    KSmartPtr<KString> authority = rest->substringFromIndex(2);
    uint64_t slash = find(authority, "/", false);
    if (slash == KNotFound) {
        parts.path = KSTR("");
    } else {
        parts.path = authority->substringFromIndex(slash)->stringByRemovingPercentEscapes(KStringEncodingUTF8);
        if (!parts.path)
            return false;
        authority = authority->substringToIndex(slash);
    }
    uint64_t at = find(authority, "@", false);
    if (at != KNotFound) {
        KSmartPtr<KString> userInfo = authority->substringToIndex(at);
        authority = authority->substringFromIndex(at + 1);
        uint64_t separator = find(userInfo, ":", false);
        if (separator == KNotFound) {
            parts.user = userInfo;
        } else {
            parts.user = userInfo->substringToIndex(separator);
            parts.password = userInfo->substringFromIndex(separator + 1);
        }
    }
    KSmartPtr<KString> portText;
    if (authority->length() > 2 && authority->characterAtIndex(0) == '[') {
        uint64_t close = find(authority, "]", false);
        if (close == KNotFound)
            return false;
        parts.host = authority->substringToIndex(close + 1);
        if (close + 1 < authority->length() && authority->characterAtIndex(close + 1) == ':')
            portText = authority->substringFromIndex(close + 2);
    } else {
        uint64_t separator = find(authority, ":", true);
        if (separator == KNotFound) {
            parts.host = authority;
        } else {
            parts.host = authority->substringToIndex(separator);
            portText = authority->substringFromIndex(separator + 1);
        }
    }
    if (portText) {
        // Digits only and within the 16 bits of a TCP port: a longer number must not wrap
        // around to some other port.
        int64_t port = 0;
        for (uint64_t i = 0; i < portText->length(); ++i)
            if (portText->characterAtIndex(i) < '0' || portText->characterAtIndex(i) > '9')
                return false;
        if (portText->getLongValue(&port, 10) != 0 || port > 65535)
            return false;
        parts.port = KNumber::numberWithLongLong(port);
    } else {
        parts.port = defaultPortForScheme(parts.scheme);
    }
    return true;
}

// "name=value&..." with '+' as a space and percent escapes decoded; a later name wins.
void addParametersFromQuery(KString* query, KMutableDictionary* parameters) {
    if (isEmpty(query))
        return;
    KSmartPtr<KMutableArray> components = query->componentsSeparatedByString(KSTR("&"));
    for (uint64_t i = 0; i < components->count(); ++i) {
        KString* component = kQueryClass<KString>(components->objectPointerAtIndex(i));
        if (!component)
            continue;
        uint64_t equals = find(component, "=", false);
        if (equals == KNotFound)
            continue;
        KSmartPtr<KString> name = component->substringToIndex(equals)
                                      ->stringByReplacingOccurrencesOfString(KSTR("+"), KSTR(" "))
                                      ->stringByRemovingPercentEscapes(KStringEncodingUTF8);
        KSmartPtr<KString> value = component->substringFromIndex(equals + 1)
                                       ->stringByReplacingOccurrencesOfString(KSTR("+"), KSTR(" "))
                                       ->stringByRemovingPercentEscapes(KStringEncodingUTF8);
        if (name && value)
            parameters->setObjectForKey(value, name);
    }
}

// Property names whose values are secrets: a URL may carry passwords, access codes and tokens,
// and the properties are logged.
bool isSecretProperty(KString* name) {
    static const char* const words[] = {"password", "passphrase", "token", "accesscode", "secret", "ticket"};
    for (const char* word : words)
        if (name && name->rangeOfStringWithOptions(KSTR(word), KStringCaseInsensitiveSearch).location != KNotFound)
            return true;
    return false;
}

KSmartPtr<KMutableDictionary> propertiesForLog(KDictionary* properties) {
    KSmartPtr<KMutableDictionary> shown = KMutableDictionary::mutableDictionary();
    KSmartPtr<KMutableArray> keys = properties->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KObject* key = keys->objectPointerAtIndex(i);
        shown->setObjectForKey(isSecretProperty(kQueryClass<KString>(key)) ? KSTR("<hidden>")
                                                                             : properties->objectForKey(key),
                               key);
    }
    return shown;
}

bool isProductScheme(KString* scheme) {
    for (const char* own : {"velmora", "vudovazivived", "torvaneconnect", "torvaneconnect2"})
        if (isEqualText(scheme, own))
            return true;
    return false;
}

void fail(KSmartPtr<KError>* error, KString* text) {
    if (error)
        *error = KError::errorWithText(text);
}

} // namespace

KSmartPtr<KString> VLSettingsFromURL::webSiteHostSuffix() { return KSTR(".velmora.com"); }

KSmartPtr<RFBServerSettings> VLSettingsFromURL::settingsFromURL(KString* url, KSmartPtr<KError>* error,
                                                                uint32_t* flags, KKeychain* context) {
    KSmartPtr<KMutableDictionary> properties = propertiesFromURL(url);
    if (!properties) {
        if (flags)
            *flags = 0;
        fail(error, KSTR("Invalid URL"));
        return nullptr;
    }
    return settingsWithParametersFromProperties(properties, error, flags, context);
}

KSmartPtr<KMutableDictionary> VLSettingsFromURL::propertiesFromURL(KString* url) {
    URLParts parts;
    if (!parseURL(url, parts))
        return nullptr;
    KSmartPtr<KMutableDictionary> properties = KMutableDictionary::mutableDictionary();
    // The fragment's parameters follow the query's, so a name in both takes the fragment's value.
    addParametersFromQuery(parts.query, properties);
    addParametersFromQuery(parts.fragment, properties);
    if (parts.scheme)
        properties->setObjectForKey(parts.scheme, KSTR("urlScheme"));
    // "vnc://?host=x" has an authority without a host: the "host" parameter is then the host.
    if (!isEmpty(parts.host))
        properties->setObjectForKey(parts.host, KSTR("urlHost"));
    if (parts.user)
        properties->setObjectForKey(parts.user, KSTR("urlUser"));
    if (parts.password)
        properties->setObjectForKey(parts.password, KSTR("urlPassword"));
    if (parts.port)
        properties->setObjectForKey(parts.port, KSTR("urlPort"));
    if (parts.path)
        properties->setObjectForKey(parts.path, KSTR("urlPath"));
    return properties;
}

KSmartPtr<RFBServerSettings> VLSettingsFromURL::settingsWithParametersFromProperties(KDictionary* properties,
                                                                                     KSmartPtr<KError>* error,
                                                                                     uint32_t* flags,
                                                                                     KKeychain* context) {
    KSmartPtr<RFBServerSettings> settings = settingsFromProperties(properties, error, flags, context);
    if (settings)
        settings->applyURLParameters(properties);
    return settings;
}

KSmartPtr<RFBServerSettings> VLSettingsFromURL::settingsFromProperties(KDictionary* properties,
                                                                       KSmartPtr<KError>* error, uint32_t* flags,
                                                                       KKeychain* context) {
    uint32_t ignoredFlags = 0;
    if (!flags)
        flags = &ignoredFlags;
    *flags = 0;
    if (!properties) {
        fail(error, KSTR("Host is not set"));
        return nullptr;
    }
    logMessage(kModule, nullptr, 3, "generating settings with properties:");
    logObjectDescription(kModule, nullptr, 3, propertiesForLog(properties));

    KSmartPtr<KString> host = properties->stringForKey(KSTR("urlHost"));
    if (!host)
        host = properties->stringForKey(KSTR("host"));
    if (!host) {
        fail(error, KSTR("Host is not set"));
        return nullptr;
    }

    bool cloud = false;
    KSmartPtr<KString> computerID;
    KSmartPtr<KString> gatewayURL;
    KSmartPtr<KString> cloudSuffix = RFBServerSettings::cloudHostSuffix();
    KSmartPtr<KString> siteSuffix = webSiteHostSuffix();
    KSmartPtr<KString> machineUID = properties->stringForKey(KSTR("machineuid"));
    if (host->hasSuffix(cloudSuffix) || host->hasSuffix(siteSuffix)) {
        KString* suffix = host->hasSuffix(cloudSuffix) ? cloudSuffix.get() : siteSuffix.get();
        computerID = host->stringByReplacingOccurrencesOfString(suffix, KSTR(""));
        if (isEmpty(computerID)) {
            fail(error, KSTR("Invalid Computer ID"));
            return nullptr;
        }
        cloud = true;
    } else if (!isEmpty(machineUID)) {
        computerID = machineUID;
        cloud = true;
        // The gateway is the URL's own host, always over https.
        KSmartPtr<KMutableString> url = KMutableString::mutableStringWithString(KSTR("https://"));
        KSmartPtr<KString> urlHost = properties->stringForKey(KSTR("urlHost"));
        if (urlHost)
            url->appendString(urlHost);
        KSmartPtr<KNumber> port = properties->numberForKey(KSTR("urlPort"));
        if (port && port->intValue() != 443)
            url->appendFormat(KSTR(":%d"), port->intValue());
        KSmartPtr<KString> path = properties->stringForKey(KSTR("urlPath"));
        if (!isEmpty(path))
            url->appendString(path);
        gatewayURL = url;
    }

    KSmartPtr<KString> word;
    KSmartPtr<KString> scheme = properties->stringForKey(KSTR("urlScheme"));
    if (scheme && !isProductScheme(scheme)) {
        word = isEqualText(scheme, "turbo") ? KSTR("rdp") : scheme;
    } else {
        word = properties->stringForKey(KSTR("type"));
        if (!word) {
            fail(error, KSTR("URL must contain 'type' parameter"));
            return nullptr;
        }
    }

    KSmartPtr<KString> type;
    if (isEqualText(word, "vnc")) {
        type = KSTR("connectionTypeVNC");
    } else if (isEqualText(word, "rdp")) {
        type = KSTR("connectionTypeRDP");
    } else if (isEqualText(word, "vlp") || isEqualText(word, "vune")) {
        type = KSTR("connectionTypeVLP");
    } else if (isEqualText(word, "vlp_ft") || isEqualText(word, "ft")) {
        type = KSTR("connectionTypeVLP");
        *flags |= VLSettingsFromURLFlagFileTransfer;
    } else {
        fail(error, KString::stringWithFormat(klocalize("Unknown connection type '%K'", "URL error"), word.get()));
        return nullptr;
    }

    KSmartPtr<RFBServerSettings> settings;
    if (cloud) {
        settings = RFBServerSettings::cloudSettingsWithConnectionType(type, computerID, computerID, context);
        if (gatewayURL)
            settings->setCloudGSURL(gatewayURL);
    } else {
        settings = RFBServerSettings::settingsWithConnectionType(type, host, host, context);
    }
    KSmartPtr<KString> token = properties->stringForKey(KSTR("token"));
    if (token)
        settings->setCloudConnectToken(token);
    return settings;
}
