// The setters store, write the settings file and post "VLAppSettingsChanged"; the preferences
// dialog opens (or is raised); the advanced settings dialog is not there yet.
#pragma once

#include "shell/VLAppSettingsController.h"

K_CLASS_STATICS(VLAppSettingsControllerStandIn);

class VLAppSettingsControllerStandIn
    : public KInherits<VLAppSettingsController, VLAppSettingsControllerStandIn_statics::typeNameVal> {
public:
    void showPreferences() override;
    void showAdvancedPreferences() override;
    void setBoolSetting(KString* key, bool value) override;
    void setIntegerSetting(KString* key, int32_t value) override;

private:
    void settingsChanged();
};
