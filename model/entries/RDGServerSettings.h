// One RD Gateway: the host that RDP connections are tunnelled through. Computer entries name it
// by its uid under "rdpTsg.UID". Its keys are those of the gateway settings that older RDP
// entries carried inside themselves ("rdp.tsgHost", ...), so migrating such an entry copies
// values key by key. Users read and write the keys through the settings model's accessors.
#pragma once

#include "entries/VLGatewaySettings.h"

K_CLASS_STATICS(RDGServerSettings);

class RDGServerSettings : public VLGatewayEntry<RDGServerSettings, RDGServerSettings_statics::typeNameVal> {
public:
    // A new gateway: a new uid, and the computer's own credentials for the gateway login.
    explicit RDGServerSettings(KKeychain* keychain);

    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KArray> validate() override;

    KSmartPtr<KString> contentUID() override;
    KSmartPtr<KString> displayTitle() override;

private:
    friend class VLGatewayEntry<RDGServerSettings, RDGServerSettings_statics::typeNameVal>;
    RDGServerSettings(KKeychain* keychain, KDictionary* values);
    static const Layout kLayout;
};
