// The application-settings controller: the setters that store one setting, write the settings
// file at once and post "VLAppSettingsChanged", the operations that open the preferences dialog
// (on one of its list tabs if wanted) and the advanced settings dialog, and the observer that
// turns a change made outside the program into "VLAppSettingsChanged". One instance, made by the
// class factory at start-up; main thread.
//
// The dialogs live in ui/preferences, above the application: its registration
// (registerPreferencesClasses) hands their openers over with setPreferencesWindows.
#pragma once

#include "core/KObject.h"
#include "core/MCancellable.h"

#include <cstdint>

class KNotification;
class KString;

K_CLASS_STATICS(VLAppSettingsController);

class VLAppSettingsController
    : public KInheritsImplements1<KObject, MCancellable, VLAppSettingsController_statics::typeNameVal> {
public:
    VLAppSettingsController();
    ~VLAppSettingsController() override;

    // The class factory's creator: a new controller, observing from its construction.
    static KObject* create();
    // The class factory's shared instance, or null.
    static KSmartPtr<VLAppSettingsController> sharedController();

    // Store, write the file and post, also when the value is the stored one.
    virtual void setBoolSetting(KString* key, bool value);
    virtual void setIntegerSetting(KString* key, int32_t value);

    // Open the preferences dialog, or activate and raise the open one; the list forms make their
    // tab current before they return.
    virtual void showPreferences();
    virtual void showSSHTunnelsPreferences();
    virtual void showRDGatewaysPreferences();
    virtual void showCredentialsPreferences();
    // Opens the advanced settings dialog, or activates and raises the open one.
    virtual void showAdvancedPreferences();

    // What the show operations call; an opener left null opens nothing.
    struct PreferencesWindows {
        void (*showPreferences)() = nullptr;
        void (*showSSHTunnels)() = nullptr;
        void (*showRDGateways)() = nullptr;
        void (*showCredentials)() = nullptr;
        void (*showAdvanced)() = nullptr;
    };
    static void setPreferencesWindows(const PreferencesWindows& windows);

    // Detaches the controller from the notification center.
    void cancel() override;

    // "VLAppSettingsChanged".
    void appSettingsChanged(KNotification* notification);
    // A settings store that changes outside the program: told again as "VLAppSettingsChanged".
    void appSettingsChangedExternally(KNotification* notification);

private:
    void postSettingsChanged();
};
