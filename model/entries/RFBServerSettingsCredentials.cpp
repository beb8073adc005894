// The secrets of an entry: which keys they are, the keychain item that keeps them, and the
// operations that load, save and forget them.
#include "entries/RFBServerSettings.h"

#include "KKeychain.h"
#include "core/KLog.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <vector>

namespace {

const char* const kModule = "RFBServerSettings";

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

bool isEmpty(KString* string) { return !string || string->length() == 0; }

}  // namespace

std::vector<RFBServerSettings::CredentialField> RFBServerSettings::itemFieldsInUse(bool saving) {
    std::vector<CredentialField> fields;
    if (const ProtocolKeys* keys = protocolKeys())
        for (const CredentialField& field : keys->itemFields) {
            if (field.onlyWith && !boolForKey(KSTR(field.onlyWith)))
                continue;
            if (saving && !(field.storedWith ? boolForKey(KSTR(field.storedWith)) : needStoreAuth()))
                continue;
            fields.push_back(field);
        }
    return fields;
}

void RFBServerSettings::loadCredentialsInternal(KDictionary* credentials) {
    if (!credentials)
        return;
    for (const CredentialField& field : itemFieldsInUse(false))
        if (KSmartPtr<KString> value = credentials->stringForKey(KSTR(field.itemKey)))
            setValueForKey(value, KSTR(field.settingsKey));
}

void RFBServerSettings::saveCredentialsInternal(KMutableDictionary* credentials) {
    if (!credentials)
        return;
    for (const CredentialField& field : itemFieldsInUse(true))
        if (KSmartPtr<KString> value = stringForKey(KSTR(field.settingsKey)))
            credentials->setObjectForKey(value, KSTR(field.itemKey));
}

bool RFBServerSettings::needStoreAuth() { return false; }

void RFBServerSettings::setNeedStoreAuth(bool flag) {
    const ProtocolKeys* keys = protocolKeys();
    if (!keys)
        return;
    markCredentialsChanged();
    setBoolForKey(flag, KSTR(keys->needStoreAuthKey));
}

KSmartPtr<KArray> RFBServerSettings::credentialKeys() {
    // The private key's content is a secret like the others: it travels in the keychain item,
    // never in the per-device file.
    KSmartPtr<KMutableArray> keys = KMutableArray::array();
    keys->addObject(KSTR("ssh.tunnelPassword"));
    keys->addObject(KSTR("ssh.tunnelPublicKeyPassphrase"));
    keys->addObject(KSTR("ssh.tunnelPrivateKeyPathContent"));
    if (const ProtocolKeys* protocol = protocolKeys())
        for (const char* key : protocol->secretKeys)
            keys->addObject(KSTR(key));
    return keys;
}

void RFBServerSettings::clearAuthInfo() {
    const ProtocolKeys* keys = protocolKeys();
    if (!keys || keys->clearedKeys.count == 0)
        return;
    markCredentialsChanged();
    for (const char* key : keys->clearedKeys)
        setValueForKey(nullptr, KSTR(key));
}

void RFBServerSettings::clearUnstoredTunnelAuthInfo() {
    // The tunnel secret stays in memory for this session; marking the flag changed makes the
    // next save write the item without it.
    if (!sshTunnelNeedStoreAuth())
        setSSHTunnelNeedStoreAuth(false);
}

void RFBServerSettings::clearUnstoredAuthInfo() {
    clearUnstoredTunnelAuthInfo();
    if (!needStoreAuth())
        clearAuthInfo();
}

void RFBServerSettings::forgetCredentials() {
    clearAuthInfo();
    setSSHTunnelNeedStoreAuth(false);
}

KSmartPtr<KString> RFBServerSettings::credentialString(const char* key) {
    ensureCredentialsLoaded();
    return stringForKey(KSTR(key));
}

void RFBServerSettings::storeCredential(KString* value, const char* key) {
    markCredentialsChanged();
    storeDirect(value, key);
}

KSmartPtr<KString> RFBServerSettings::keychainItemName(KString* uid) {
    return KString::stringWithUTF8Format("server_%K", uid);
}

KSmartPtr<KString> RFBServerSettings::keychainItemLabel(KString* text) {
    return KString::stringWithUTF8Format("Velmora Computer: %K", text);
}

void RFBServerSettings::ensureCredentialsLoaded() {
    // Without a keychain the entry stays unloaded: the server storage sets the keychain after
    // reading an entry, and the first secret read after that must still find the item.
    if (m_credentialsLoaded || !m_keychain)
        return;
    // Set before loading: a protocol class that reads one of its secrets while taking them in
    // must not start a second load.
    m_credentialsLoaded = true;
    loadCredentials();
}

void RFBServerSettings::reloadCredentialsIfLoaded() {
    if (m_credentialsLoaded)
        loadCredentials();
}

KSmartPtr<KDictionary> RFBServerSettings::loadKeychainCredentials(KString* uid) {
    if (!m_keychain || !uid)
        return nullptr;
    KSmartPtr<KData> data = m_keychain->dataForService(uid);
    if (!data)
        data = m_keychain->dataForAccount(keychainItemName(uid));
    if (!data)
        return nullptr;
    KSmartPtr<KObject> decoded = KPropertyList::propertyListWithData(data);
    if (!decoded) {
        logMessage(kModule, this, kLogDebug, "failed to decrypt data to plist for keychain uid %K", uid);
        return nullptr;
    }
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(decoded));
}

void RFBServerSettings::loadCredentials() {
    if (!m_keychain)
        return;
    KSmartPtr<KDictionary> credentials = loadKeychainCredentials(m_values->stringForKey(KSTR("serverUid")));
    if (!credentials)
        return;
    loadCredentialsInternal(credentials);
    // The key file's content was once kept in the device file; it is kept in the item whatever
    // the store flag says, so that moving it here loses nothing.
    KSmartPtr<KData> privateKey = credentials->objectOfClassForKey<KData>(KSTR("ssh.tunnelPrivateKeyPathContent"));
    if (privateKey)
        m_values->setObjectForKey(privateKey, KSTR("ssh.tunnelPrivateKeyPathContent"));
    if (!boolForKey(KSTR("ssh.useTunnel")) || !sshTunnelNeedStoreAuth())
        return;
    KSmartPtr<KString> authType = stringForKey(KSTR("ssh.tunnelAuthType"));
    KSmartPtr<KString> password = credentials->stringForKey(KSTR("sshPassword"));
    KSmartPtr<KString> passphrase = credentials->stringForKey(KSTR("sshPassphrase"));
    if (isEqualText(authType, "ssh.tunnelAuthType.passwordOrInteractive") && password)
        setSSHTunnelPassword(password);
    else if (isEqualText(authType, "ssh.tunnelAuthType.publickey") && passphrase)
        setSSHTunnelPublicKeyPassphrase(passphrase);
}

void RFBServerSettings::fillCredentialsDictionary(KMutableDictionary* credentials) {
    if (!credentials)
        return;
    saveCredentialsInternal(credentials);
    if (boolForKey(KSTR("ssh.useTunnel")) && sshTunnelNeedStoreAuth()) {
        if (isEqualText(stringForKey(KSTR("ssh.tunnelAuthType")), "ssh.tunnelAuthType.passwordOrInteractive")) {
            KSmartPtr<KString> password = stringForKey(KSTR("ssh.tunnelPassword"));
            if (password)
                credentials->setObjectForKey(password, KSTR("sshPassword"));
        } else {
            KSmartPtr<KString> passphrase = stringForKey(KSTR("ssh.tunnelPublicKeyPassphrase"));
            if (passphrase)
                credentials->setObjectForKey(passphrase, KSTR("sshPassphrase"));
        }
    }
    KSmartPtr<KData> privateKey = dataForKey(KSTR("ssh.tunnelPrivateKeyPathContent"));
    if (privateKey)
        credentials->setObjectForKey(privateKey, KSTR("ssh.tunnelPrivateKeyPathContent"));
}

void RFBServerSettings::saveKeychainCredentials() {
    // Nothing changed since the item was written, or there is nowhere to write it.
    if (!m_credentialsChanged || !m_keychain)
        return;
    KSmartPtr<KMutableDictionary> credentials = KMutableDictionary::mutableDictionary();
    fillCredentialsDictionary(credentials);
    if (credentials->count() == 0) {
        removeKeychainItem();
        return;
    }
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(credentials);
    if (!data) {
        // A protocol class put in a value a property list cannot hold; the old item stays.
        logMessage(kModule, this, kLogWarn, "credentials of %K could not be encoded; keychain item left unchanged",
                   m_values->stringForKey(KSTR("serverUid")).get());
        return;
    }
    KSmartPtr<KString> text = address();
    if (isEmpty(text))
        text = stringForKey(KSTR("agent.machineUID"));
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
    attributes->setValueForKey(authUsername(), KSTR("account"));
    attributes->setValueForKey(isEmpty(text) ? nullptr : keychainItemLabel(text).get(), KSTR("label"));
    m_keychain->setItemForService(m_values->stringForKey(KSTR("serverUid")), attributes, data);
}

void RFBServerSettings::removeKeychainItem() {
    KSmartPtr<KString> uid = m_values->stringForKey(KSTR("serverUid"));
    logMessage(kModule, this, kLogDebug, "removing keychain info for item %K", uid.get());
    if (!m_keychain || !uid)
        return;
    m_keychain->deleteItemForService(uid);
    m_keychain->deleteItemForAccount(keychainItemName(uid));
}
