// The application-settings controller: the preferences dialogs and the setters that store a
// setting, write the settings file and post "VLAppSettingsChanged".
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(VLAppSettingsController);

class VLAppSettingsController : public KInherits<KObject, VLAppSettingsController_statics::typeNameVal> {
public:
    // The class factory's shared instance, or null.
    static KSmartPtr<VLAppSettingsController> sharedController();

    virtual void showPreferences() = 0;
    virtual void showAdvancedPreferences() = 0;
    virtual void setBoolSetting(KString* key, bool value) = 0;
    virtual void setIntegerSetting(KString* key, int32_t value) = 0;
};
