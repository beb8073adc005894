// One problem that validating a settings model found: the model, the settings key that is wrong,
// and the message the editor shows next to that key (a translated text, or a message identifier
// such as "errorServerPort" that the editor titles through its table).
#pragma once

#include "core/KObject.h"

class KString;
class VLSettingsModel;

K_CLASS_STATICS(VLSettingsModelValidateError);

class VLSettingsModelValidateError : public KInherits<KObject, VLSettingsModelValidateError_statics::typeNameVal> {
public:
    VLSettingsModelValidateError(VLSettingsModel* model, KString* key, KString* message);
    ~VLSettingsModelValidateError() override;

    KSmartPtr<VLSettingsModel> model();
    KSmartPtr<KString> key();
    KSmartPtr<KString> message();
    KSmartPtr<KString> description() override;

private:
    KSmartPtr<VLSettingsModel> m_model;
    KSmartPtr<KString> m_key;
    KSmartPtr<KString> m_message;
};
