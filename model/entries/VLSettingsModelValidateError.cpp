#include "entries/VLSettingsModelValidateError.h"

#include "core/KArray.h"
#include "core/KString.h"
#include "entries/VLSettingsModel.h"

VLSettingsModelValidateError::VLSettingsModelValidateError(VLSettingsModel* model, KString* key, KString* message)
    : m_model(model), m_key(key), m_message(message) {}

VLSettingsModelValidateError::~VLSettingsModelValidateError() = default;

// Declared with the model, whose subclasses all report through it; lives here beside the class it makes.
void VLSettingsModel::addValidateError(KMutableArray* errors, VLSettingsModel* model, KString* key, KString* message) {
    // A null array is left alone.
    if (!errors)
        return;
    errors->addObject(kNew<VLSettingsModelValidateError>(model, key, message));
}

KSmartPtr<VLSettingsModel> VLSettingsModelValidateError::model() { return m_model; }
KSmartPtr<KString> VLSettingsModelValidateError::key() { return m_key; }
KSmartPtr<KString> VLSettingsModelValidateError::message() { return m_message; }

KSmartPtr<KString> VLSettingsModelValidateError::description() {
    // The model is left out: an entry's description is long and the key says where to look.
    return KString::stringWithUTF8Format("<VLSettingsModelValidateError %K: %K>", m_key.get(), m_message.get());
}
