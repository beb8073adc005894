// The TV layout's form provider: a flat entry form without groups or notes.
#pragma once

#include "forms/VLFormProvider.h"

K_CLASS_STATICS(VLTVModel);

class VLTVModel : public KInherits<VLFormProvider, VLTVModel_statics::typeNameVal> {
public:
    bool acceptsModelKind(KString* kind, KDictionary* options) override;
    KSmartPtr<KMutableArray> buildFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings) override;

    static void addRDPDesktopSection(KMutableArray* form, VLSettingsModel* settings);
};
