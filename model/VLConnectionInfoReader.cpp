#include "VLConnectionInfoReader.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serialization/KPropertyListXMLReader.h"

namespace {

// Whether the URL's authority itself names a port: the parsed URL answers the scheme's default
// port when it does not, and that default is another protocol's for any scheme but "vnc".
bool namesPort(KString* text) {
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

}  // namespace

KResult serverSettingsFromConnectionInfo(KString* name, KData* data, KKeychain* keychain,
                                         KSmartPtr<RFBServerSettings>* settings) {
    if (!settings)
        return KResultInvalidArguments;
    if (!data)
        return KResultFail;
    if (data->length() > kConnectionInfoMaxBytes)
        return KResultFileTooLarge;
    KSmartPtr<KObject> root = KPropertyListXMLReader::propertyListWithXMLData(data);
    KDictionary* info = kQueryClass<KDictionary>(root);
    if (!info)
        return KResultFail;
    KSmartPtr<KString> text = info->stringForKey(KSTR("URL"));
    if (!text)
        return KResultFail;
    KSmartPtr<KURL> url = KURL::URLWithString(text);
    KSmartPtr<KString> host = url ? url->host() : nullptr;
    if (!host || host->length() == 0)
        return KResultFail;
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), name, host, keychain);
    KSmartPtr<KNumber> port = url->port();
    if (port && port->intValue() > 0 && namesPort(text))
        entry->setPort(port->intValue());
    *settings = entry;
    return 0;
}
