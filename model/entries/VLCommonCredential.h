// A named user name and password that many computer entries share: an entry names it by its
// uid under "commonCredentialUID". Uid, name, user name and notes go to the credential's file;
// the password (and again the user name) only to its keychain item.
#pragma once

#include "entries/VLSettingsModel.h"

class KKeychain;

K_CLASS_STATICS(VLCommonCredential);

class VLCommonCredential : public KInherits<VLSettingsModel, VLCommonCredential_statics::typeNameVal> {
public:
    // A new credential with a new uid and nothing else.
    explicit VLCommonCredential(KKeychain* keychain);
    ~VLCommonCredential() override;
    // A credential read back from its file, user name and password read from the keychain.
    static KSmartPtr<VLCommonCredential> initWithDictionary(KDictionary* dictionary, KKeychain* keychain);

    // Equal values; the keychain is not compared.
    bool isEqual(KObject* other) override;
    // The values again, with user name and password read again from the keychain.
    KSmartPtr<KObject> copy() override;
    // The password by key only.
    KSmartPtr<KString> description() override;

    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KArray> validate() override;

    KSmartPtr<KString> uid();
    KSmartPtr<KString> name();
    KSmartPtr<KString> username();
    KSmartPtr<KString> password();
    void setUid(KString* uid);

    // What the credential's file holds: uid, name, user name and notes.
    KSmartPtr<KMutableDictionary> persistentDictionary();
    // The control interface's listing: the file's keys, never the password (a secret may be set
    // through the interface but never read back through it).
    KSmartPtr<KMutableDictionary> exportDictionary();
    // Takes the dictionary's string values, the uid and the password included; keys it leaves
    // out keep their values. A null dictionary changes nothing.
    KResult updateFromDictionary(KDictionary* dictionary);

    static KSmartPtr<KString> keychainLabelPrefix();
    // Null while the credential has no uid.
    KSmartPtr<KString> keychainLabel();
    void loadFromKeychain();
    void saveToKeychain();
    void removeFromKeychain();
    // Forgets user name and password held in memory and reads them again from the keychain.
    void clearAuthInfo();

    KSmartPtr<KKeychain> keychain();
    // The values themselves, not a copy.
    KSmartPtr<KMutableDictionary> values();

private:
    VLCommonCredential(KKeychain* keychain, KDictionary* values);

    KSmartPtr<KMutableDictionary> m_values;
    KSmartPtr<KKeychain> m_keychain;
};
