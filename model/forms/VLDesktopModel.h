// The desktop client's form provider: the settings editor's form of a VNC, RDP, SSH or VUNE entry
// or of a cloud computer, and the viewer's live form (the same, but for the VNC settings).
#pragma once

#include "forms/VLFormProvider.h"

class VLCloudSettings;

K_CLASS_STATICS(VLDesktopModel);

class VLDesktopModel : public KInherits<VLFormProvider, VLDesktopModel_statics::typeNameVal> {
public:
    bool acceptsModelKind(KString* kind, KDictionary* options) override;
    KSmartPtr<KMutableArray> buildFormModel(KString* kind, KDictionary* options, VLCommonSettings* settings) override;

    static KSmartPtr<KMutableArray> entryFormModel(KString* kind, VLCommonSettings* settings);
    static KSmartPtr<KMutableArray> cloudFormModel(KString* kind, VLCloudSettings* settings);

    static void addRDPSettingsItems(VLSettingsModel* settings, KMutableArray* form);
    static void addRDPPerformanceItems(VLSettingsModel* settings, KMutableArray* form);
    // Every header names the settings as its submodel.
    static void addVLPSections(VLSettingsModel* settings, KMutableArray* form);
};
