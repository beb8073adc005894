// One RD Gateway: the host that RDP connections are tunnelled through. Computer entries name it
// by its uid under "rdpTsg.UID". Its keys are those of the gateway settings that older RDP
// entries carried inside themselves ("rdp.tsgHost", ...), so migrating such an entry copies
// values key by key. Users read and write the keys through the settings model's accessors.
#pragma once

#include "entries/VLGatewaySettings.h"

K_CLASS_STATICS(RDGServerSettings);

class RDGServerSettings : public KInherits<VLGatewaySettings, RDGServerSettings_statics::typeNameVal> {
public:
    // A new gateway: a new uid, and the computer's own credentials for the gateway login.
    explicit RDGServerSettings(KKeychain* keychain);
    // A gateway read back from its entry file, its credentials read from the keychain.
    static KSmartPtr<RDGServerSettings> initWithDictionary(KDictionary* dictionary, KKeychain* keychain);

    static KSmartPtr<KString> keychainLabelPrefix();

    KSmartPtr<KObject> copy() override;
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KArray> validate() override;

    void saveCredentials() override;
    KSmartPtr<KMutableDictionary> exportDictionary() override;
    KResult importDictionary(KDictionary* dictionary) override;
    KSmartPtr<KString> contentUID() override;
    KSmartPtr<KString> displayTitle() override;

    // Nothing is read while the gateway uses the computer's credentials.
    void loadCredentials() override;

protected:
    const Layout& layout() const override;

private:
    RDGServerSettings(KKeychain* keychain, KDictionary* values);
};
