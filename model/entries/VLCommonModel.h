// The form providers of computer entries: an entry's formModel asks the class factory for the
// provider that builds forms of the requested model kind ("settingsModelKind.Desktop" for the
// settings editor, "settingsModelKind.Live" for the viewer's menu, and the mobile, kiosk and TV
// kinds). The providers live above the entries (model/forms) and register under this name.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KString.h"

class VLCommonSettings;

K_CLASS_STATICS(VLCommonModel);

class VLCommonModel : public KInherits<KObject, VLCommonModel_statics::typeNameVal> {
public:
    void* queryClass(const char* name) override;

    // Decided by the kind alone; the kinds of two providers never overlap.
    virtual bool acceptsModelKind(KString* kind, KDictionary* options) = 0;
    // A new form (the settings editor's item list) of the settings' values at this moment.
    virtual KSmartPtr<KMutableArray> buildFormModel(KString* kind, KDictionary* options,
                                                    VLCommonSettings* settings) = 0;

    // The form of the provider that accepts the kind; an empty form (logged) when none does.
    static KSmartPtr<KMutableArray> formForSettings(KString* kind, KDictionary* options, VLCommonSettings* settings);
    // A fresh provider each time; null when no registered provider accepts the kind.
    static KSmartPtr<VLCommonModel> modelForKind(KString* kind, KDictionary* options);
    // The forms of what can be changed while connected.
    static bool isLiveKind(KString* kind);

protected:
    VLCommonModel() = default;
};
