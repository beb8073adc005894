// The phone and tablet layouts' form provider: the entry form, the cloud form with one submodel
// item per connection, and the live form with the viewer's actions.
#pragma once

#include "forms/VLFormProvider.h"

class VLCloudSettings;

K_CLASS_STATICS(VLMobileModel);

class VLMobileModel : public KInherits<VLFormProvider, VLMobileModel_statics::typeNameVal> {
public:
    bool acceptsModelKind(KString* kind, KDictionary* options) override;
    KSmartPtr<KMutableArray> buildFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings) override;

    static KSmartPtr<KMutableArray> entryFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings);
    static KSmartPtr<KMutableArray> cloudFormModel(KDictionary* options, VLCloudSettings* settings);
    static KSmartPtr<KMutableArray> liveFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings);
    static void addRDPDesktopSection(KMutableArray* form, VLSettingsModel* settings);
};
