// The common part of the entries that computers go through rather than connect to: SSH tunnel
// servers and RD Gateways. Computer entries name one by its uid, so that one server serves many
// computers and keeps its secrets once. The values live in the entry's own dictionary, the
// secrets in a keychain item of its own named by the class's label prefix and the uid.
#pragma once

#include "entries/VLKeychainEntry.h"
#include "entries/VLSettingsModel.h"

class KKeychain;

K_CLASS_STATICS(VLGatewaySettings);

class VLGatewaySettings : public KInherits<VLSettingsModel, VLGatewaySettings_statics::typeNameVal> {
public:
    ~VLGatewaySettings() override;

    // Same class and equal values; the keychain is not compared.
    bool isEqual(KObject* other) override;
    // The secrets by key only.
    KSmartPtr<KString> description() override;

    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;

    // What the entry file holds: the class's file keys, never a secret.
    virtual KSmartPtr<KMutableDictionary> persistentDictionary();
    // Drops the secrets held in memory and reads them again from the keychain item.
    virtual void reloadCredentials();
    // The layout's login: the user name as the item's account, the password as its data.
    virtual void saveCredentials();
    virtual void removeCredentials();
    // The control interface's form of the entry: short keys, and no secret.
    virtual KSmartPtr<KMutableDictionary> exportDictionary();
    // A partial update from the control interface's form: keys it leaves out keep their
    // values and the uid never changes. KResultInvalidArguments for a value that cannot be taken (nothing changes).
    // Partial because the export never carries the secrets: a form sent back as it was read
    // would otherwise wipe them. The interface marks the members a whole-item change removes
    // with the empty value, and computer entries keep finding the item by its uid.
    virtual KResult importDictionary(KDictionary* dictionary);
    virtual KSmartPtr<KString> uid();
    virtual void setUid(KString* uid);
    // The same on every device for the same server, and made of nothing secret.
    virtual KSmartPtr<KString> contentUID() = 0;
    virtual KSmartPtr<KString> displayTitle() = 0;

    KSmartPtr<KKeychain> keychain();
    // The keychain the secrets are saved to from now on; what is held in memory stays.
    void setKeychain(KKeychain* keychain);
    // Name of the keychain item; null while the entry has no uid.
    KSmartPtr<KString> keychainServiceName();
    // The values themselves, not a copy.
    KSmartPtr<KMutableDictionary> values();

protected:
    // What tells the two kinds of entry apart in the common operations.
    struct Layout {
        const char* uidKey;
        const char* labelPrefix;
        const char* const* fileKeys;
        size_t fileKeyCount;
        const char* const* secretKeys;
        size_t secretKeyCount;
        // The keys that the control interface's form exchanges as they stand.
        const VLKeychainEntry::ExchangeKey* exchangeKeys;
        size_t exchangeKeyCount;
        // The login that the keychain item keeps, unless the flag says the entry logs in with
        // the computer's credentials: nothing is kept or read then.
        const char* usernameKey;
        const char* passwordKey;
        const char* borrowedLoginKey;
    };

    // A mutable copy of the values, or empty values for null.
    VLGatewaySettings(KKeychain* keychain, KDictionary* values);

    virtual const Layout& layout() const = 0;
    virtual void loadCredentials();

    KSmartPtr<KKeychain> m_keychain;
    KSmartPtr<KMutableDictionary> m_values;
};

// The part of a kind of gateway entry that only its class tells apart: reading one back from its
// entry file, the copy, and the layout, which the class keeps as `kLayout`. The class makes this
// template a friend of its constructor from the values.
template <class Entry, const char* Name>
class VLGatewayEntry : public KInherits<VLGatewaySettings, Name> {
public:
    // An entry read back from its entry file, its secrets read from the keychain.
    static KSmartPtr<Entry> initWithDictionary(KDictionary* dictionary, KKeychain* keychain) {
        KSmartPtr<Entry> entry(new Entry(keychain, dictionary));
        entry->loadCredentials();
        return entry;
    }

    static KSmartPtr<KString> keychainLabelPrefix() { return KSTR(Entry::kLayout.labelPrefix); }

    KSmartPtr<KObject> copy() override { return initWithDictionary(this->m_values, this->m_keychain); }

protected:
    using KInherits<VLGatewaySettings, Name>::KInherits;

    const VLGatewaySettings::Layout& layout() const override { return Entry::kLayout; }
};
