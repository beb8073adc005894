/*
 * Holds the live profiles in m_profiles, one dictionary per name with shortcuts, modifiers and
 * params, and converts them to and from the form kept in the settings store. Loading turns stored
 * number dictionaries into VLShortcutMapping objects and then adds the built-in profiles that are
 * missing; saving converts them back and replaces the stored value as a whole. The setters change
 * the live profile first and write only when asked. A save ends in a change notice, which a mapper
 * under construction by the factory holds back until sharedInstanceInFactory sends it.
 */
#include "keyboard/VLKeyMapper.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "keyboard/VLShortcutMapping.h"
#include "system/KNotificationCenter.h"

// loadProfiles finds earlier profiles only under this text. With another key it would find none,
// fill in the five defaults and save those under the new key.
const char* const VLKeyMapper::kKeyMappingsKey = "keyMappings";
const char* const VLKeyMapper::kSettingsChangedName = "VLAppSettingsChanged";

namespace {

const char kModule[] = "KeyMapper";

// A name listed here must also be known to defaultProfileForName, or an empty dictionary would be
// stored as that profile.
struct DefaultProfile {
    const char* name;
    const char* logLine;
};

// Loading fills missing profiles in this order; resetting compares names in it.
const DefaultProfile kDefaultProfiles[] = {
    {"macVUNE", "setting default Mac (VUNE) profile."}, {"macSS", "setting default Mac (SS) profile."},
    {"winVUNE", "setting default Win (VUNE) profile."}, {"winRDP", "setting default Win (RDP) profile."},
    {"other", "setting default Other profile."},
};

// These four keys are used both in the live profiles and in the stored ones, so changing one also
// changes the stored format.
const char* const kShortcutsKey = "shortcuts";
const char* const kModifiersKey = "modifiers";
const char* const kParamsKey = "params";
const char* const kModeKey = "mode";

// The order is shared: dictionaryFromMapping lines its values up with it by index, and
// mappingFromDictionary passes the fields to the constructor in it. Moving one entry alone would
// swap fields without an error.
const char* const kFieldKeys[] = {"fromModifiers", "fromXKeysym", "toModifiers", "toXKeysym", "isEnabled"};

// Ctrl+key on this computer is Cmd+key on a Mac; Ctrl+Y (redo) is Cmd+Shift+Z there.
KSmartPtr<KMutableArray> macShortcuts() {
    KSmartPtr<KMutableArray> shortcuts = KMutableArray::array();
    // Keysyms of the Latin letters equal their ASCII codes: a, c, v, x and z keep their key, and
    // only the modifier changes from Ctrl to Cmd.
    for (uint16_t key : {0x61, 0x63, 0x76, 0x78, 0x7a})
        shortcuts->addObject(kNew<VLShortcutMapping>(kVLShortcutModifierCtrl, key, kVLShortcutModifierCmd, key, true));
    shortcuts->addObject(kNew<VLShortcutMapping>(kVLShortcutModifierCtrl, 0x79,
                                                 kVLShortcutModifierCmd | kVLShortcutModifierShift, 0x7a, true));
    return shortcuts;
}

// In each pair the first name is the local modifier and becomes the key, the second is the remote
// one and becomes the value. If a first name came twice, the later pair would win.
KSmartPtr<KMutableDictionary> modifierMap(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    KSmartPtr<KMutableDictionary> map = KMutableDictionary::mutableDictionary();
    for (const auto& pair : pairs)
        map->setObjectForKey(KString::stringWithUTF8String(pair.second), KString::stringWithUTF8String(pair.first));
    return map;
}

// Modifiers and params must be mutable dictionaries here: modifiersForProfile and paramsForProfile
// look for that class and treat anything else as missing.
KSmartPtr<KMutableDictionary> profile(KObject* shortcuts, KObject* modifiers, KObject* params) {
    KSmartPtr<KMutableDictionary> made = KMutableDictionary::mutableDictionary();
    made->setObjectForKey(shortcuts, KSTR(kShortcutsKey));
    made->setObjectForKey(modifiers, KSTR(kModifiersKey));
    made->setObjectForKey(params, KSTR(kParamsKey));
    return made;
}

KSmartPtr<KMutableDictionary> paramsWithMode(int32_t mode) {
    KSmartPtr<KMutableDictionary> params = KMutableDictionary::mutableDictionary();
    params->setObjectForKey(KNumber::numberWithInt(mode), KSTR(kModeKey));
    return params;
}

// A null name matches nothing, so defaultProfileForName and setDefaultProfile can take one.
bool isName(KString* name, const char* text) { return name && name->isEqual(KSTR(text)); }

// A mapping from its stored dictionary; null unless all five fields are numbers. The stored
// numbers are unsigned 32-bit; the mapping keeps their low 16 bits.
KSmartPtr<VLShortcutMapping> mappingFromDictionary(KDictionary* stored) {
    KSmartPtr<KNumber> fields[5];
    for (int i = 0; i < 5; ++i) {
        fields[i] = stored->objectOfClassForKey<KNumber>(KSTR(kFieldKeys[i]));
        if (!fields[i])
            return nullptr;
    }
    // A stored keysym of 0x01000416, for example, comes back as 0x0416.
    return kNew<VLShortcutMapping>(uint16_t(fields[0]->unsignedIntValue()), uint16_t(fields[1]->unsignedIntValue()),
                                   uint16_t(fields[2]->unsignedIntValue()), uint16_t(fields[3]->unsignedIntValue()),
                                   fields[4]->boolValue());
}

// A null source gives an empty dictionary, so a stored profile without modifiers or params still
// loads. The result is a new dictionary, so adding or replacing entries in the live profile leaves
// the stored one as it was.
KSmartPtr<KMutableDictionary> mutableDictionaryFrom(KDictionary* source) {
    KSmartPtr<KMutableDictionary> made = KMutableDictionary::mutableDictionary();
    if (source)
        made->addEntriesFromDictionary(source);
    return made;
}

}  // namespace

// The mapping must not be null. The enabled flag is written as the number 1 or 0, because
// mappingFromDictionary rejects a mapping when one of its five fields is not a number.
KSmartPtr<KDictionary> VLKeyMapper::dictionaryFromMapping(VLShortcutMapping* mapping) {
    const uint32_t values[5] = {mapping->fromModifiers(), mapping->fromXKeysym(), mapping->toModifiers(),
                                mapping->toXKeysym(), mapping->isEnabled() ? 1u : 0u};
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    for (int i = 0; i < 5; ++i)
        stored->setObjectForKey(KNumber::numberWithUnsignedInt(values[i]), KSTR(kFieldKeys[i]));
    return stored;
}

// The class factory's mapper: an observer told of the defaults written while the factory still
// makes it would ask the factory for it and get nothing, so the news waits for sharedInstance.
VLKeyMapper::VLKeyMapper() : m_profiles(KMutableDictionary::mutableDictionary()), m_holdNotice(true) {
    // The hold is already set when loading starts, since loading saves when it had to fill in a
    // default. Lifting it afterwards leaves m_noticeHeld as it is, which tells
    // sharedInstanceInFactory that a notice is due.
    loadProfiles();
    m_holdNotice = false;
}

// Nothing is held back here: if loading fills in defaults, the notice is posted before this
// constructor returns.
VLKeyMapper::VLKeyMapper(KAppSettings* store, KNotificationCenter* center)
    : m_store(store), m_center(center), m_profiles(KMutableDictionary::mutableDictionary()) {
    loadProfiles();
}

KSmartPtr<VLKeyMapper> VLKeyMapper::sharedInstance() { return sharedInstanceInFactory(KClassFactory::shared()); }

KSmartPtr<VLKeyMapper> VLKeyMapper::sharedInstanceInFactory(KClassFactory* factory) {
    if (!factory)
        return nullptr;
    KSmartPtr<VLKeyMapper> mapper =
        kQueryClass<VLKeyMapper>(factory->sharedInstance(true, VLKeyMapper_statics::typeNameVal));
    if (mapper && mapper->m_noticeHeld) {
        // Cleared before posting, so that an observer asking for the mapper during the notice does
        // not set off a second one.
        mapper->m_noticeHeld = false;
        mapper->postSettingsChanged();
    }
    return mapper;
}

void VLKeyMapper::postSettingsChanged() {
    if (KSmartPtr<KNotificationCenter> notifications = center())
        notifications->postNotificationName(KSTR(kSettingsChangedName), KNull::null(), nullptr);
}

// The shared store is looked up at each call and not kept in m_store; center() does the same with
// the notification center.
KSmartPtr<KAppSettings> VLKeyMapper::store() { return m_store ? m_store : KAppSettings::defaultSettings(); }

KSmartPtr<KNotificationCenter> VLKeyMapper::center() {
    return m_center ? m_center : KNotificationCenter::defaultCenter();
}

// An entry that is not a mutable dictionary counts as missing, just like an unknown name;
// loadProfiles then puts the default in its place.
KSmartPtr<KMutableDictionary> VLKeyMapper::storedProfile(KString* name) {
    if (!name)
        return nullptr;
    return m_profiles->objectOfClassForKey<KMutableDictionary>(name);
}

KSmartPtr<KArray> VLKeyMapper::shortcutsForProfile(KString* name) {
    KSmartPtr<KMutableDictionary> stored = storedProfile(name);
    KSmartPtr<KArray> shortcuts = stored ? stored->objectOfClassForKey<KArray>(KSTR(kShortcutsKey)) : nullptr;
    if (shortcuts)
        return shortcuts;
    // This empty array is not tied to a profile. To give a profile its first shortcuts when it has
    // no array, pass one to setShortcutsForProfile.
    return KMutableArray::array();
}

KSmartPtr<KMutableDictionary> VLKeyMapper::modifiersForProfile(KString* name) {
    KSmartPtr<KMutableDictionary> stored = storedProfile(name);
    KSmartPtr<KMutableDictionary> modifiers =
        stored ? stored->objectOfClassForKey<KMutableDictionary>(KSTR(kModifiersKey)) : nullptr;
    // As with the shortcuts, the empty dictionary is not part of the profile until
    // setModifiersForProfile stores it.
    return modifiers ? modifiers : KMutableDictionary::mutableDictionary();
}

KSmartPtr<KMutableDictionary> VLKeyMapper::paramsForProfile(KString* name) {
    KSmartPtr<KMutableDictionary> stored = storedProfile(name);
    KSmartPtr<KMutableDictionary> params =
        stored ? stored->objectOfClassForKey<KMutableDictionary>(KSTR(kParamsKey)) : nullptr;
    if (!params)
        params = KMutableDictionary::mutableDictionary();
    // A missing mode is taken from the defaults and written into the params found, so this getter
    // can change the live profile, though not the store. Stored "macSS" params without a mode gain
    // mode 2; an unknown name has no default and stays without one.
    if (!params->objectForKey(KSTR(kModeKey))) {
        KSmartPtr<KObject> mode = defaultParams(name)->objectForKey(KSTR(kModeKey));
        if (mode)
            params->setObjectForKey(mode, KSTR(kModeKey));
    }
    return params;
}

// Gives 0, the smart mode, for an unknown name. A mode that is present but not a number also reads
// as 0, because paramsForProfile replaces only an absent one.
int32_t VLKeyMapper::modeForProfile(KString* name) {
    KSmartPtr<KNumber> mode = paramsForProfile(name)->objectOfClassForKey<KNumber>(KSTR(kModeKey));
    return mode ? mode->intValue() : 0;
}

KSmartPtr<VLShortcutMapping> VLKeyMapper::shortcutMappingsForProfile(KString* name, uint16_t modifiers,
                                                                     uint32_t keysym) {
    logMessage(kModule, this, kLogDebug, "profile: %K.", name);
    KSmartPtr<KArray> shortcuts = shortcutsForProfile(name);
    // The order of the array decides: when two mappings fit the same key, the earlier one is
    // returned. Elements of another class are skipped.
    for (uint64_t i = 0; i < shortcuts->count(); ++i) {
        VLShortcutMapping* mapping = kQueryClass<VLShortcutMapping>(shortcuts->objectPointerAtIndex(i));
        if (mapping && mapping->matchesKey(modifiers, keysym))
            return mapping;
    }
    return nullptr;
}

void VLKeyMapper::setShortcutsForProfile(KString* name, KArray* shortcuts, bool save) {
    KSmartPtr<KMutableDictionary> stored = storedProfile(name);
    if (stored && shortcuts) {
        // A mutable array is stored itself and not copied, so the caller's later edits to it
        // change the live profile as well.
        KSmartPtr<KArray> kept = kQueryClass<KMutableArray>(shortcuts) ? KSmartPtr<KArray>(shortcuts)
                                                                       : KMutableArray::arrayWithArray(shortcuts);
        stored->setObjectForKey(kept, KSTR(kShortcutsKey));
    }
    // The save runs even if nothing was stored above, for instance for an unknown name, and then
    // still writes the profiles and posts the notice.
    if (save)
        saveProfiles();
}

void VLKeyMapper::setModifiersForProfile(KString* name, KDictionary* modifiers, bool save) {
    KSmartPtr<KMutableDictionary> stored = storedProfile(name);
    if (stored && modifiers) {
        // The mutable copy is needed because modifiersForProfile does not recognise an immutable
        // dictionary and would answer with an empty one.
        KSmartPtr<KMutableDictionary> kept = kQueryClass<KMutableDictionary>(modifiers);
        stored->setObjectForKey(kept ? kept : mutableDictionaryFrom(modifiers), KSTR(kModifiersKey));
    }
    if (save)
        saveProfiles();
}

void VLKeyMapper::setParamsForProfile(KString* name, KDictionary* params, bool save) {
    KSmartPtr<KMutableDictionary> stored = storedProfile(name);
    if (stored && params) {
        KSmartPtr<KMutableDictionary> kept = kQueryClass<KMutableDictionary>(params);
        stored->setObjectForKey(kept ? kept : mutableDictionaryFrom(params), KSTR(kParamsKey));
    }
    if (save)
        saveProfiles();
}

// Works on the dictionary from paramsForProfile, which is either the stored one or a new one that
// setParamsForProfile then attaches. For an unknown name the change is made in a temporary
// dictionary and lost.
void VLKeyMapper::setModeForProfile(KString* name, int32_t mode, bool save) {
    KSmartPtr<KMutableDictionary> params = paramsForProfile(name);
    params->setObjectForKey(KNumber::numberWithInt(mode), KSTR(kModeKey));
    setParamsForProfile(name, params, save);
}

// The default profile is built anew for each call, so the result shares nothing with the live
// profiles and reading it does not reset them.
KSmartPtr<KArray> VLKeyMapper::defaultShortcuts(KString* name) {
    KSmartPtr<KArray> shortcuts = defaultProfileForName(name)->objectOfClassForKey<KArray>(KSTR(kShortcutsKey));
    return shortcuts ? KArray::arrayWithArray(shortcuts) : kNew<KArray>();
}

KSmartPtr<KDictionary> VLKeyMapper::defaultModifiers(KString* name) {
    KSmartPtr<KDictionary> modifiers =
        defaultProfileForName(name)->objectOfClassForKey<KDictionary>(KSTR(kModifiersKey));
    return modifiers ? kQueryClass<KDictionary>(modifiers->copy()) : kQueryClass<KDictionary>(kNew<KDictionary>());
}

// An unknown name gives an empty dictionary and not null; paramsForProfile relies on this and
// calls straight through the result.
KSmartPtr<KDictionary> VLKeyMapper::defaultParams(KString* name) {
    KSmartPtr<KDictionary> params = defaultProfileForName(name)->objectOfClassForKey<KDictionary>(KSTR(kParamsKey));
    return params ? kQueryClass<KDictionary>(params->copy()) : kQueryClass<KDictionary>(kNew<KDictionary>());
}

// Builds new collections at each call, so that "winRDP" and "other" do not share one array or
// dictionary and an edit to one leaves the other alone.
KSmartPtr<KMutableDictionary> VLKeyMapper::defaultProfileDictionary() {
    return profile(KMutableArray::array(), KMutableDictionary::mutableDictionary(), paramsWithMode(0));
}

KSmartPtr<KMutableDictionary> VLKeyMapper::defaultProfileForName(KString* name) {
    if (isName(name, "macVUNE"))
        return profile(macShortcuts(),
                       modifierMap({{"modifier_win", "modifier_cmd"},
                                    {"modifier_win_right", "modifier_null"},
                                    {"modifier_alt_right", "modifier_null"},
                                    {"modifier_ctrl_right", "modifier_null"}}),
                       paramsWithMode(kVLKeyboardModeSmart));
    // Same shortcuts as "macVUNE", but both win keys become cmd, the right alt and ctrl keys have
    // no entry, and the mode is 2 instead of 0.
    if (isName(name, "macSS"))
        return profile(macShortcuts(),
                       modifierMap({{"modifier_win", "modifier_cmd"}, {"modifier_win_right", "modifier_cmd"}}),
                       paramsWithMode(kVLKeyboardModeRawAllShortcuts));
    if (isName(name, "winVUNE"))
        return profile(KMutableArray::array(),
                       modifierMap({{"modifier_win_right", "modifier_null"},
                                    {"modifier_alt_right", "modifier_null"},
                                    {"modifier_ctrl_right", "modifier_null"}}),
                       paramsWithMode(kVLKeyboardModeSmart));
    if (isName(name, "winRDP") || isName(name, "other"))
        return defaultProfileDictionary();
    logMessage(kModule, this, kLogDebug, "unsupported profile [%K].", name);
    return KMutableDictionary::mutableDictionary();
}

// Replaces the whole profile, so collections handed out earlier by the getters no longer belong to
// it and must be fetched again. A name outside the five changes no profile, but the save and its
// notice still follow.
void VLKeyMapper::setDefaultProfile(KString* name) {
    for (const DefaultProfile& entry : kDefaultProfiles) {
        if (isName(name, entry.name)) {
            logMessage(kModule, this, kLogDebug, "%s", entry.logLine);
            m_profiles->setObjectForKey(defaultProfileForName(name), name);
            break;
        }
    }
    saveProfiles();
}

// Builds the complete value from m_profiles and puts it in place of the old one, so a profile
// absent from m_profiles also disappears from the store.
void VLKeyMapper::saveProfiles() {
    logMessage(kModule, this, kLogDebug, "saving profiles.");
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    KSmartPtr<KMutableArray> names = m_profiles->allKeys();
    for (uint64_t i = 0; i < names->count(); ++i) {
        KString* name = kQueryClass<KString>(names->objectPointerAtIndex(i));
        if (!name)
            continue;
        KSmartPtr<KDictionary> entry = m_profiles->objectOfClassForKey<KDictionary>(name);
        if (!entry)
            continue;
        // The mapping objects are written as dictionaries of numbers, the form that loadProfiles
        // reads back. Elements of another class are left out.
        KSmartPtr<KMutableArray> shortcuts = KMutableArray::array();
        KSmartPtr<KArray> mappings = entry->objectOfClassForKey<KArray>(KSTR(kShortcutsKey));
        for (uint64_t j = 0; mappings && j < mappings->count(); ++j)
            if (VLShortcutMapping* mapping = kQueryClass<VLShortcutMapping>(mappings->objectPointerAtIndex(j)))
                shortcuts->addObject(dictionaryFromMapping(mapping));
        // The store keeps what it is given: the maps are copied, so that later edits of the live
        // profile do not reach the store unsaved.
        KSmartPtr<KMutableDictionary> written = KMutableDictionary::mutableDictionary();
        written->setObjectForKey(shortcuts, KSTR(kShortcutsKey));
        KSmartPtr<KDictionary> modifiers = entry->objectOfClassForKey<KDictionary>(KSTR(kModifiersKey));
        if (modifiers)
            written->setObjectForKey(modifiers->copy(), KSTR(kModifiersKey));
        KSmartPtr<KDictionary> params = entry->objectOfClassForKey<KDictionary>(KSTR(kParamsKey));
        if (params)
            written->setObjectForKey(params->copy(), KSTR(kParamsKey));
        stored->setObjectForKey(written, name);
    }
    // Without a store nothing is written, and a failed write is only logged; in both cases the
    // live profiles stay and the notice below still goes out.
    if (KSmartPtr<KAppSettings> settings = store()) {
        settings->setObjectForKey(stored, KSTR(kKeyMappingsKey));
        KResult result = settings->synchronize();
        if (result < 0)
            logMessage(kModule, this, kLogWarn, "can not write the key mappings: %d.", int(result));
    }
    // Several saves during the hold set the same flag and so end in a single notice.
    if (m_holdNotice)
        m_noticeHeld = true;
    else
        postSettingsChanged();
}

// Does not empty m_profiles first: a stored profile replaces the live one of the same name,
// unsaved edits included, while live profiles absent from the store stay. Stored names beyond the
// built-in five are loaded too.
void VLKeyMapper::loadProfiles() {
    KSmartPtr<KAppSettings> settings = store();
    KSmartPtr<KDictionary> stored =
        settings ? kQueryClass<KDictionary>(settings->objectForKey(KSTR(kKeyMappingsKey))) : nullptr;
    if (stored) {
        logMessage(kModule, this, kLogDebug, "loading profiles.");
        KSmartPtr<KMutableArray> names = stored->allKeys();
        for (uint64_t i = 0; i < names->count(); ++i) {
            KString* name = kQueryClass<KString>(names->objectPointerAtIndex(i));
            KSmartPtr<KDictionary> entry = name ? stored->objectOfClassForKey<KDictionary>(name) : nullptr;
            if (!entry)
                continue;
            KSmartPtr<KArray> mappings = entry->objectOfClassForKey<KArray>(KSTR(kShortcutsKey));
            KSmartPtr<KMutableArray> shortcuts = KMutableArray::array();
            for (uint64_t j = 0; mappings && j < mappings->count(); ++j) {
                KDictionary* fields = kQueryClass<KDictionary>(mappings->objectPointerAtIndex(j));
                // A mapping with a missing or non-numeric field is dropped and the others are
                // kept; the next save writes the profile without it.
                KSmartPtr<VLShortcutMapping> mapping = fields ? mappingFromDictionary(fields) : nullptr;
                if (mapping)
                    shortcuts->addObject(mapping);
            }
            m_profiles->setObjectForKey(
                profile(shortcuts, mutableDictionaryFrom(entry->objectOfClassForKey<KDictionary>(KSTR(kModifiersKey))),
                        mutableDictionaryFrom(entry->objectOfClassForKey<KDictionary>(KSTR(kParamsKey)))),
                name);
        }
    }
    // Runs after the stored profiles are in, so that a default never replaces one of them. If the
    // store holds only "macSS" and "other", three defaults are added and one save writes all five;
    // if none is missing, there is no write and no notice.
    bool filled = false;
    for (const DefaultProfile& entry : kDefaultProfiles) {
        KSmartPtr<KString> name = KSTR(entry.name);
        if (storedProfile(name))
            continue;
        logMessage(kModule, this, kLogDebug, "%s", entry.logLine);
        m_profiles->setObjectForKey(defaultProfileForName(name), name);
        filled = true;
    }
    if (filled)
        saveProfiles();
}
