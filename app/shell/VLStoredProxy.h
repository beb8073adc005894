// The proxy choice as the settings and the keychain keep it: the type, address, port and user
// name in the application settings ("proxyType", "proxyHost", "proxyPort", "proxyUsername"), the
// password in the keychain under "proxyPassword", never in the settings file. Read by the
// dispatcher's start-up and by the preferences' proxy editor, which writes it. Main thread.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KAppSettings;
class KKeychain;
class KProxySettings;
class KString;

class VLStoredProxy {
public:
    // The stored proxy's password: the keychain's, or one an older version left in the settings
    // file, which then moves to the keychain. Null settings and keychain mean the shared ones.
    static KSmartPtr<KString> password(KAppSettings* settings = nullptr, KKeychain* keychain = nullptr);
    // Stores the password in the keychain; an empty or null one removes it. Without a keychain
    // only the removal succeeds.
    static KResult setPassword(KKeychain* keychain, KString* password);
    // The proxy settings the stored choice gives: the system's for type 1, the custom proxy for
    // 2 and 3, null otherwise.
    static KSmartPtr<KProxySettings> settings(KAppSettings* settings = nullptr, KKeychain* keychain = nullptr);
};
