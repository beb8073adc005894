#include "entries/RDGServerSettings.h"

#include "crypto/KSHA.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLKeychainEntry.h"
#include "system/KLocalize.h"

namespace {

const char kUidKey[] = "rdpTsg.UID";
const char kHostKey[] = "rdp.tsgHost";
const char kPortKey[] = "rdp.tsgPort";
const char kDomainKey[] = "rdp.tsgDomain";
const char kBypassLocalKey[] = "rdp.tsgBypassLocal";
const char kUseSameCredentialsKey[] = "rdp.tsgUseSameCredentials";
const char kUsernameKey[] = "rdp.tsgUsername";
const char kPasswordKey[] = "rdp.tsgPassword";
const char kLabelPrefix[] = "Velmora RD Gateway: ";

const char* const kFileKeys[] = {kUidKey, kHostKey, kPortKey, kDomainKey, kBypassLocalKey, kUseSameCredentialsKey};
const char* const kSecretKeys[] = {kUsernameKey, kPasswordKey};

const VLKeychainEntry::ExchangeKey kExchangeKeys[] = {
    {"uid", kUidKey, VLKeychainEntry::kReadOnly},
    {"host", kHostKey, 0},
    {"port", kPortKey, 0},
    {"domain", kDomainKey, 0},
    {"bypass_local", kBypassLocalKey, 0},
    {"use_same_credentials", kUseSameCredentialsKey, 0},
    {"username", kUsernameKey, 0},
    {"password", kPasswordKey, VLKeychainEntry::kWriteOnly},
};

}  // namespace

RDGServerSettings::RDGServerSettings(KKeychain* keychain) : RDGServerSettings(keychain, nullptr) {
    m_values->setObjectForKey(VLCommonSettings::newIdentifier(), KSTR(kUidKey));
    m_values->setObjectForKey(KNumber::trueNumber(), KSTR(kUseSameCredentialsKey));
    m_values->setObjectForKey(KNumber::trueNumber(), KSTR(kBypassLocalKey));
}

RDGServerSettings::RDGServerSettings(KKeychain* keychain, KDictionary* values) : VLGatewayEntry(keychain, values) {}

const VLGatewaySettings::Layout RDGServerSettings::kLayout = {
    kUidKey,
    kLabelPrefix,
    kFileKeys,
    sizeof(kFileKeys) / sizeof(kFileKeys[0]),
    kSecretKeys,
    sizeof(kSecretKeys) / sizeof(kSecretKeys[0]),
    kExchangeKeys,
    sizeof(kExchangeKeys) / sizeof(kExchangeKeys[0]),
    kUsernameKey,
    kPasswordKey,
    // A gateway that logs in with the computer's credentials has none of its own to keep.
    kUseSameCredentialsKey,
};

KSmartPtr<KString> RDGServerSettings::contentUID() {
    // Every device derives the same identifier for the same gateway, and the identifier travels
    // with computer entries: it is made of the connection values, never of the password.
    KSmartPtr<KSHA> sha = KSHA::sha256();
    VLKeychainEntry::feedString(sha, valueForKey(KSTR(kHostKey)));
    VLKeychainEntry::feedNumber(sha, valueForKey(KSTR(kPortKey)));
    VLKeychainEntry::feedString(sha, valueForKey(KSTR(kUsernameKey)));
    VLKeychainEntry::feedString(sha, valueForKey(KSTR(kDomainKey)));
    const uint8_t flags[2] = {uint8_t(boolForKey(KSTR(kBypassLocalKey)) ? 1 : 0),
                              uint8_t(boolForKey(KSTR(kUseSameCredentialsKey)) ? 1 : 0)};
    sha->update(flags, sizeof(flags));
    return VLKeychainEntry::guidTextOfDigest(sha);
}

KSmartPtr<KString> RDGServerSettings::displayTitle() {
    KSmartPtr<KMutableString> title = KMutableString::mutableString();
    KSmartPtr<KString> user = stringForKey(KSTR(kUsernameKey));
    if (user && user->length() > 0)
        title->appendUTF8Format("%K@", user.get());
    title->appendString(stringForKey(KSTR(kHostKey)));
    if (KSmartPtr<KNumber> port = numberForKey(KSTR(kPortKey)))
        title->appendUTF8Format(":%d", port->intValue());
    return title;
}

KSmartPtr<KArray> RDGServerSettings::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    KSmartPtr<KString> host = stringForKey(KSTR(kHostKey));
    if (!host || host->length() == 0)
        VLSettingsModel::addValidateError(errors, this, KSTR(kHostKey),
                                          klocalize("Enter RD gateway host.", "RD gateway host not entered"));
    KSmartPtr<KNumber> port = numberForKey(KSTR(kPortKey));
    if (port && (port->longLongValue() < 1 || port->longLongValue() > 65535))
        VLSettingsModel::addValidateError(errors, this, KSTR(kPortKey),
                                          klocalize("Invalid port specified", "RD gateway bad port"));
    return errors;
}

KSmartPtr<KArray> RDGServerSettings::formModel(KString*, KObject*) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    VLSettingsModel::addSectionHeader(form, klocalize("RD gateway", "RD Gateway section"), 0, nullptr, nullptr);
    VLSettingsModel::addStringItem(form, KSTR(kHostKey), nullptr, klocalize("address", "address prompt"), false, false);
    // The editor looks the port's prompt up in its own title table.
    VLSettingsModel::addIntItem(form, KSTR(kPortKey), nullptr, KSTR("promptTSGPort"), false);
    VLSettingsModel::addBoolItem(form, KSTR(kUseSameCredentialsKey), nullptr, false);
    if (!boolForKey(KSTR(kUseSameCredentialsKey))) {
        VLSettingsModel::addStringItem(form, KSTR(kUsernameKey), nullptr, klocalize("username", "username prompt"),
                                       true, false);
        VLSettingsModel::addPasswordItem(form, KSTR(kPasswordKey), nullptr, klocalize("password", "password prompt"),
                                         false);
        VLSettingsModel::addStringItem(form, KSTR(kDomainKey), nullptr, klocalize("optional", "optional domain prompt"),
                                       false, false);
    }
    VLSettingsModel::addBoolItem(form, KSTR(kBypassLocalKey), nullptr, false);
    return form;
}
