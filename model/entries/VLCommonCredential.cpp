#include "entries/VLCommonCredential.h"

#include "KKeychain.h"
#include "core/KLog.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLKeychainEntry.h"
#include "system/KLocalize.h"

namespace {

const char kUidKey[] = "uid";
const char kNameKey[] = "name";
const char kUsernameKey[] = "username";
const char kPasswordKey[] = "password";
const char kNotesKey[] = "notes";
const char kLabelPrefix[] = "Velmora Credentials: ";

const char* const kFileKeys[] = {kUidKey, kNameKey, kUsernameKey, kNotesKey};
const char* const kSecretKeys[] = {kPasswordKey};

const VLKeychainEntry::ExchangeKey kExchangeKeys[] = {
    {kUidKey, kUidKey, VLKeychainEntry::kReadOnly},
    {kNameKey, kNameKey, 0},
    {kUsernameKey, kUsernameKey, 0},
    {kNotesKey, kNotesKey, 0},
    {kPasswordKey, kPasswordKey, VLKeychainEntry::kWriteOnly},
};

bool isEmpty(KString* text) { return !text || text->length() == 0; }

}  // namespace

VLCommonCredential::VLCommonCredential(KKeychain* keychain) : VLCommonCredential(keychain, nullptr) {
    m_values->setObjectForKey(VLCommonSettings::newIdentifier(), KSTR(kUidKey));
}

VLCommonCredential::VLCommonCredential(KKeychain* keychain, KDictionary* values)
    : m_values(VLKeychainEntry::mutableValues(values)), m_keychain(keychain) {}

VLCommonCredential::~VLCommonCredential() {
    m_values = nullptr;
    m_keychain = nullptr;
}

KSmartPtr<VLCommonCredential> VLCommonCredential::initWithDictionary(KDictionary* dictionary, KKeychain* keychain) {
    KSmartPtr<VLCommonCredential> credential(new VLCommonCredential(keychain, dictionary));
    credential->loadFromKeychain();
    return credential;
}

bool VLCommonCredential::isEqual(KObject* other) {
    VLCommonCredential* credential = kQueryClass<VLCommonCredential>(static_cast<MObject*>(other));
    return credential && m_values->isEqual(credential->m_values);
}

KSmartPtr<KObject> VLCommonCredential::copy() { return initWithDictionary(m_values, m_keychain); }

KSmartPtr<KString> VLCommonCredential::description() {
    return VLKeychainEntry::describe(className(), this, m_values, kSecretKeys, 1);
}

KSmartPtr<KObject> VLCommonCredential::valueForKey(KString* key) { return m_values->objectForKey(key); }

KResult VLCommonCredential::setValueForKey(KObject* value, KString* key) {
    m_values->setValueForKey(value, key);
    return 0;
}

KSmartPtr<KString> VLCommonCredential::uid() { return m_values->stringForKey(KSTR(kUidKey)); }
KSmartPtr<KString> VLCommonCredential::name() { return m_values->stringForKey(KSTR(kNameKey)); }
KSmartPtr<KString> VLCommonCredential::username() { return m_values->stringForKey(KSTR(kUsernameKey)); }
KSmartPtr<KString> VLCommonCredential::password() { return m_values->stringForKey(KSTR(kPasswordKey)); }

void VLCommonCredential::setUid(KString* uid) {
    // A credential always has a uid (it names the keychain item and the file), and the
    // dictionary takes no null object: a null uid leaves the current one.
    if (uid)
        m_values->setObjectForKey(uid, KSTR(kUidKey));
}

KSmartPtr<KMutableDictionary> VLCommonCredential::persistentDictionary() {
    return VLKeychainEntry::copyKeys(m_values, kFileKeys, sizeof(kFileKeys) / sizeof(kFileKeys[0]));
}

KSmartPtr<KMutableDictionary> VLCommonCredential::exportDictionary() {
    return VLKeychainEntry::exportValues(m_values, kExchangeKeys, sizeof(kExchangeKeys) / sizeof(kExchangeKeys[0]));
}

KResult VLCommonCredential::updateFromDictionary(KDictionary* dictionary) {
    if (!dictionary)
        return 0;
    // Every text is taken, the uid too: a new uid names the keychain item and the file that
    // the next save writes.
    KDictionaryIterator iterator(dictionary, true);
    KSmartPtr<KObject> value;
    while (KSmartPtr<KObject> key = iterator.nextKeyWithValue(value)) {
        KString* name = kQueryClass<KString>(key);
        if (name && kQueryClass<KString>(value))
            setValueForKey(value, name);
    }
    return 0;
}

KSmartPtr<KString> VLCommonCredential::keychainLabelPrefix() { return KSTR(kLabelPrefix); }

KSmartPtr<KString> VLCommonCredential::keychainLabel() { return VLKeychainEntry::serviceName(kLabelPrefix, uid()); }

void VLCommonCredential::loadFromKeychain() {
    KSmartPtr<KString> account;
    KSmartPtr<KData> data;
    if (!VLKeychainEntry::readItem(m_keychain, keychainLabel(), account, data))
        return;
    if (account)
        setValueForKey(account, KSTR(kUsernameKey));
    if (KSmartPtr<KString> text = VLKeychainEntry::textOfData(data))
        setValueForKey(text, KSTR(kPasswordKey));
}

void VLCommonCredential::saveToKeychain() {
    KSmartPtr<KString> account = stringForKey(KSTR(kUsernameKey));
    KSmartPtr<KData> data = VLKeychainEntry::dataOfText(password());
    if (VLKeychainEntry::writeItem(m_keychain, keychainLabel(), account, data) < 0)
        logMessage("VLCommonCred", nullptr, kLogDebug, "failed to save credential to keychain");
}

void VLCommonCredential::removeFromKeychain() { VLKeychainEntry::deleteItem(m_keychain, keychainLabel()); }

void VLCommonCredential::clearAuthInfo() {
    setValueForKey(nullptr, KSTR(kUsernameKey));
    setValueForKey(nullptr, KSTR(kPasswordKey));
    loadFromKeychain();
}

KSmartPtr<KKeychain> VLCommonCredential::keychain() { return m_keychain; }
KSmartPtr<KMutableDictionary> VLCommonCredential::values() { return m_values; }

KSmartPtr<KArray> VLCommonCredential::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    if (isEmpty(name()))
        VLSettingsModel::addValidateError(errors, this, KSTR(kNameKey), klocalize("Enter name.", "name is required"));
    if (isEmpty(password()))
        VLSettingsModel::addValidateError(errors, this, KSTR(kPasswordKey),
                                          klocalize("Enter password.", "password is required"));
    return errors;
}

KSmartPtr<KArray> VLCommonCredential::formModel(KString*, KObject*) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    VLSettingsModel::addSectionHeader(form, klocalize("Credentials", "Credential section"), 0, nullptr, nullptr);
    VLSettingsModel::addStringItem(form, KSTR(kNameKey), klocalize("Display name", "Credential display name"),
                                   klocalize("name", "name prompt"), false, false);
    VLSettingsModel::addStringItem(form, KSTR(kUsernameKey), klocalize("Username", "Credential username"),
                                   klocalize("optional", "Username prompt"), false, false);
    VLSettingsModel::addPasswordItem(form, KSTR(kPasswordKey), klocalize("Password", "Credential password"),
                                     klocalize("Enter password.", "Password prompt"), false);
    VLSettingsModel::addHintItem(form, klocalize("For a Windows domain, enter the username in the form "
                                                 "domain\\username. For a VUNE access code, enter it in the "
                                                 "password field.",
                                                 "Credential hint"));
    VLSettingsModel::addSectionHeader(form, klocalize("Notes", "notes section"), 0, nullptr, nullptr);
    VLSettingsModel::addMultilineItem(form, KSTR(kNotesKey), klocalize("Notes", "Credential notes"),
                                      klocalize("optional", "Notes prompt"), false, false);
    return form;
}
