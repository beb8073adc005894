// Turns a connection URL into a new, unsaved entry: the connection type from the scheme or the
// "type" parameter, the host or the cloud computer's identifier, and then the entry class's own
// query parameters.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KDictionary;
class KError;
class KKeychain;
class KMutableDictionary;
class KString;
class RFBServerSettings;

// Or-ed into the flags when the URL asks for Velmora's file service instead of a screen.
constexpr uint32_t VLSettingsFromURLFlagFileTransfer = 4;

K_CLASS_STATICS(VLSettingsFromURL);

class VLSettingsFromURL : public KInherits<KObject, VLSettingsFromURL_statics::typeNameVal> {
public:
    // Null with a new error (code -1, the text for the user) on failure. `error` and `flags` may
    // be null; flags is set to 0 first. The context is the keychain the new entry refers to.
    static KSmartPtr<RFBServerSettings> settingsFromURL(KString* url, KSmartPtr<KError>* error, uint32_t* flags,
                                                        KKeychain* context);
    // The URL's decoded query and fragment parameters, then "urlScheme", "urlHost", "urlUser",
    // "urlPassword", "urlPort" (a number; the scheme's default when the URL names none) and
    // "urlPath", each only when the URL has it. Null when the text is not a URL.
    static KSmartPtr<KMutableDictionary> propertiesFromURL(KString* url);
    static KSmartPtr<RFBServerSettings> settingsWithParametersFromProperties(KDictionary* properties,
                                                                             KSmartPtr<KError>* error, uint32_t* flags,
                                                                             KKeychain* context);
    static KSmartPtr<RFBServerSettings> settingsFromProperties(KDictionary* properties, KSmartPtr<KError>* error,
                                                               uint32_t* flags, KKeychain* context);

    // The host-name suffix of Velmora's web site: a host under it names a cloud computer too.
    static KSmartPtr<KString> webSiteHostSuffix();
};
