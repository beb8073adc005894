// The keyboard profiles of the process: for each profile name, the shortcut mappings, the map
// from local to remote modifiers and the keyboard mode. The dispatcher picks a profile per
// connection, the viewer changes its mode, the preferences editor edits and resets it.
//
// The profiles live in the application settings under "keyMappings"; loading completes the five
// built-in profiles, saving writes them all back and posts "VLAppSettingsChanged". The getters
// hand out the stored collections themselves, so a change to them changes the profile at once;
// only saveProfiles makes it last. Main thread only; no lock.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"

#include <cstdint>

class KAppSettings;
class KArray;
class KClassFactory;
class KDictionary;
class KMutableArray;
class KMutableDictionary;
class KNotificationCenter;
class KString;
class VLShortcutMapping;

K_CLASS_STATICS(VLKeyMapper);

// Keyboard modes of a profile's "params".
enum VLKeyboardMode : int32_t {
    kVLKeyboardModeSmart = 0,
    kVLKeyboardModeRaw = 1,
    kVLKeyboardModeRawAllShortcuts = 2,
};

class VLKeyMapper : public KInherits<KObject, VLKeyMapper_statics::typeNameVal> {
public:
    static const char* const kKeyMappingsKey;       // "keyMappings"
    static const char* const kSettingsChangedName;  // "VLAppSettingsChanged"

    // The shared settings store and notification center; the class factory's creator.
    VLKeyMapper();
    // Tests hand in a store and a center of their own; null takes the shared one.
    VLKeyMapper(KAppSettings* store, KNotificationCenter* center);

    // The class factory's key mapper, retained; null when none is registered.
    static KSmartPtr<VLKeyMapper> sharedInstance();
    // A mapping as the stored profiles keep it: "fromModifiers", "fromXKeysym", "toModifiers",
    // "toXKeysym", "isEnabled".
    static KSmartPtr<KDictionary> dictionaryFromMapping(VLShortcutMapping* mapping);
    // The same from the given factory (tests use one of their own).
    static KSmartPtr<VLKeyMapper> sharedInstanceInFactory(KClassFactory* factory);

    KSmartPtr<KArray> shortcutsForProfile(KString* name);
    KSmartPtr<KMutableDictionary> modifiersForProfile(KString* name);
    KSmartPtr<KMutableDictionary> paramsForProfile(KString* name);
    int32_t modeForProfile(KString* name);
    // The first enabled mapping of the profile for the modifiers held and the key; null if none.
    KSmartPtr<VLShortcutMapping> shortcutMappingsForProfile(KString* name, uint16_t modifiers, uint32_t keysym);

    // Store into the named profile (nothing for a null or unknown name), then save when asked.
    // An immutable collection is stored as a mutable copy, so that the getters can hand it out.
    void setShortcutsForProfile(KString* name, KArray* shortcuts, bool save);
    void setModifiersForProfile(KString* name, KDictionary* modifiers, bool save);
    void setParamsForProfile(KString* name, KDictionary* params, bool save);
    void setModeForProfile(KString* name, int32_t mode, bool save);

    KSmartPtr<KArray> defaultShortcuts(KString* name);
    KSmartPtr<KDictionary> defaultModifiers(KString* name);
    KSmartPtr<KDictionary> defaultParams(KString* name);
    // A new default profile of one of the five names; empty for any other name.
    KSmartPtr<KMutableDictionary> defaultProfileForName(KString* name);
    // The default of "winRDP" and "other": no shortcuts, no modifiers, mode 0.
    static KSmartPtr<KMutableDictionary> defaultProfileDictionary();
    void setDefaultProfile(KString* name);

    void saveProfiles();
    void loadProfiles();

    // The profiles by name; for the tests and the preferences editor's listing.
    KSmartPtr<KMutableDictionary> profiles() { return m_profiles; }

private:
    KSmartPtr<KMutableDictionary> storedProfile(KString* name);
    KSmartPtr<KAppSettings> store();
    KSmartPtr<KNotificationCenter> center();
    void postSettingsChanged();

    KSmartPtr<KAppSettings> m_store;
    KSmartPtr<KNotificationCenter> m_center;
    KSmartPtr<KMutableDictionary> m_profiles;
    // While the class factory makes this mapper, a save's "VLAppSettingsChanged" is held back;
    // sharedInstance posts it once the factory holds the mapper.
    bool m_holdNotice = false;
    bool m_noticeHeld = false;
};
