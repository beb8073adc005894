// The kiosk layouts' form provider: one flat form for every entry, the VNC and RDP items together.
#pragma once

#include "forms/VLFormProvider.h"

K_CLASS_STATICS(VLKioskModel);

class VLKioskModel : public KInherits<VLFormProvider, VLKioskModel_statics::typeNameVal> {
public:
    bool acceptsModelKind(KString* kind, KDictionary* options) override;
    KSmartPtr<KMutableArray> buildFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings) override;

    // The switch and, when on, the tunnel's own settings in place of a stored tunnel server.
    static void addSSHTunnelSettingsItems(VLSettingsModel* settings, KMutableArray* form);
};
