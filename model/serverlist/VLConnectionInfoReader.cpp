#include "serverlist/VLConnectionInfoReader.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serialization/KPropertyListXMLReader.h"

KResult serverSettingsFromConnectionInfo(KString* name, KData* data, KKeychain* keychain,
                                         KSmartPtr<RFBServerSettings>* settings) {
    if (!settings)
        return KResultInvalidArguments;
    if (!data)
        return KResultFail;
    // A location file holds one URL in a few hundred bytes. These files come from anywhere (a
    // download opened with the program), and the XML reader builds the whole tree in memory, so
    // a huge one is refused before it is parsed.
    if (data->length() > kConnectionInfoMaxBytes)
        return KResultFail;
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
    if (port && port->intValue() > 0 && KURL::textNamesPort(text))
        entry->setPort(port->intValue());
    *settings = entry;
    return 0;
}
