/*
 * Builds a connection entry from a URL in two stages: the text is flattened into one dictionary of
 * properties, then the properties are read to choose the host or cloud computer and the connection
 * type. The second stage needs no URL, so a caller holding such a dictionary can start there. The
 * entry class applies its own parameters last, and only to an entry that was built. Failures
 * return null and leave their text in the caller's error; the flags tell a file transfer request
 * from a screen request.
 */
#include "entries/VLSettingsFromURL.h"

#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "entries/RFBServerSettings.h"
#include "system/KLocalize.h"

namespace {

const char* const kModule = "VLSettingsFromURL";

// A null string equals no text, so the result of a lookup for a missing property can be passed
// straight in.
bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

bool isEmpty(KString* string) { return !string || string->length() == 0; }

// Property names whose values are secrets: a URL may carry passwords, access codes and tokens,
// and the properties are logged; user names and domains are not printed either.
bool isSecretProperty(KString* name) {
    // Matched as a part of the name, in any letter case: "urlPassword" is caught by "password" and
    // "urlUser" by "user", while "type" matches nothing and is logged as it is.
    static const char* const words[] = {"password", "passphrase", "token", "accesscode",
                                        "secret",   "ticket",     "user",  "domain"};
    for (const char* word : words)
        if (name && name->rangeOfStringWithOptions(KSTR(word), KStringCaseInsensitiveSearch).location != KNotFound)
            return true;
    return false;
}

// Fills a new dictionary, because the caller still needs the real values after logging. A hidden
// property keeps its name, so the log shows that it was present.
KSmartPtr<KMutableDictionary> propertiesForLog(KDictionary* properties) {
    KSmartPtr<KMutableDictionary> shown = KMutableDictionary::mutableDictionary();
    KSmartPtr<KMutableArray> keys = properties->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KObject* key = keys->objectPointerAtIndex(i);
        shown->setObjectForKey(
            isSecretProperty(kQueryClass<KString>(key)) ? KSTR("<hidden>") : properties->objectForKey(key), key);
    }
    return shown;
}

// These schemes name the application, not a protocol, so the connection type has to come from the
// "type" parameter.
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

}  // namespace

KSmartPtr<KString> VLSettingsFromURL::webSiteHostSuffix() { return KSTR(".velmora.com"); }

KSmartPtr<RFBServerSettings> VLSettingsFromURL::settingsFromURL(KString* url, KSmartPtr<KError>* error, uint32_t* flags,
                                                                KKeychain* context) {
    KSmartPtr<KMutableDictionary> properties = propertiesFromURL(url);
    // Text that is no URL at all has no parts to read; it is reported as such, not as a missing host.
    if (!properties) {
        // The later stage, which otherwise resets the flags, is not reached on this path.
        if (flags)
            *flags = 0;
        fail(error, KSTR("Invalid URL"));
        return nullptr;
    }
    return settingsWithParametersFromProperties(properties, error, flags, context);
}

KSmartPtr<KMutableDictionary> VLSettingsFromURL::propertiesFromURL(KString* url) {
    KSmartPtr<KURL> parsed = KURL::URLWithString(url);
    if (!parsed)
        return nullptr;
    KSmartPtr<KMutableDictionary> properties = KMutableDictionary::mutableDictionary();
    // The fragment's parameters follow the query's, so a name in both takes the fragment's value.
    if (KSmartPtr<KDictionary> parameters = parsed->queryParameters())
        properties->addEntriesFromDictionary(parameters);
    if (parsed->scheme())
        properties->setObjectForKey(parsed->scheme(), KSTR("urlScheme"));
    // "vnc://?host=x" has an authority without a host: the "host" parameter is then the host.
    if (!isEmpty(parsed->host()))
        properties->setObjectForKey(parsed->host(), KSTR("urlHost"));
    if (parsed->user())
        properties->setObjectForKey(parsed->user(), KSTR("urlUser"));
    if (parsed->password())
        properties->setObjectForKey(parsed->password(), KSTR("urlPassword"));
    if (parsed->port())
        properties->setObjectForKey(parsed->port(), KSTR("urlPort"));
    if (parsed->path())
        properties->setObjectForKey(parsed->path(), KSTR("urlPath"));
    return properties;
}

KSmartPtr<RFBServerSettings> VLSettingsFromURL::settingsWithParametersFromProperties(KDictionary* properties,
                                                                                     KSmartPtr<KError>* error,
                                                                                     uint32_t* flags,
                                                                                     KKeychain* context) {
    // The parameters are applied to the finished entry, so they can act on what the type and host
    // have already set. On failure the error and flags are passed on unchanged.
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
    logMessage(kModule, nullptr, kLogDebug, "generating settings with properties:");
    logObjectDescription(kModule, nullptr, kLogDebug, propertiesForLog(properties));

    // The host in the URL's authority wins over a "host" parameter, which is read only when the
    // authority has none.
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
    // The suffix test comes first, so a host under either suffix names the computer itself and its
    // "machineuid" is not used. With the site suffix, "abc.velmora.com" gives the computer ID
    // "abc"; a host that is nothing but the suffix leaves an empty ID and fails.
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
        KSmartPtr<KNumber> port = properties->numberForKey(KSTR("urlPort"));
        // An empty path is passed as null, the same as a path that is missing.
        KSmartPtr<KString> path = properties->stringForKey(KSTR("urlPath"));
        gatewayURL = KURL::URLWithComponents(KSTR("https"), properties->stringForKey(KSTR("urlHost")), port,
                                             isEmpty(path) ? nullptr : path.get(), nullptr, nullptr, nullptr)
                         ->absoluteString();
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
        // File transfer has no connection type of its own: it is a VLP entry plus the flag, so a
        // caller that ignores the flags cannot tell the two apart.
        type = KSTR("connectionTypeVLP");
        *flags |= VLSettingsFromURLFlagFileTransfer;
    } else {
        fail(error, KString::stringWithFormat(klocalize("Unknown connection type '%K'", "URL error"), word.get()));
        return nullptr;
    }

    KSmartPtr<RFBServerSettings> settings;
    if (cloud) {
        // The computer ID serves as both of the text arguments here, as the host does for a direct
        // entry. Only the "machineuid" form has a gateway URL; for a suffix host the entry keeps
        // what its factory gave it.
        settings = RFBServerSettings::cloudSettingsWithConnectionType(type, computerID, computerID, context);
        if (gatewayURL)
            settings->setCloudGSURL(gatewayURL);
    } else {
        settings = RFBServerSettings::settingsWithConnectionType(type, host, host, context);
    }
    // Applies to cloud and direct entries alike, since the token does not depend on how the host
    // was found.
    KSmartPtr<KString> token = properties->stringForKey(KSTR("token"));
    if (token)
        settings->setCloudConnectToken(token);
    return settings;
}
