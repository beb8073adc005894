#include "connection/VLKeymap.h"

#include "connection/VLKeyTables.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The dictionaries of the constant tables, built once per process: every connection makes a
// keymap, and building them is most of a keymap's cost. They are frozen (immutable copies) and
// only read afterwards, so any thread may share them. A layout's dictionary is built the first
// time it is asked for: a session types through one or two of the thirty-five layouts, and all of
// them together hold about 2 MB of objects.
struct VLKeymapBuiltTables {
    std::mutex layoutsMutex;
    std::vector<KSmartPtr<KDictionary>> layouts;  // by table index, null until asked for
    KSmartPtr<KDictionary> commonShortcuts;
    KSmartPtr<KDictionary> windowsShortcuts;
    KSmartPtr<KDictionary> macShortcuts;
};

KSmartPtr<KDictionary> frozenKeymapDictionary(KDictionary* dictionary) {
    return kQueryClass<KDictionary>(dictionary->copy());
}

VLKeymapBuiltTables& builtKeymapTables() {
    static VLKeymapBuiltTables* const built = [] {
        auto* tables = new VLKeymapBuiltTables;
        size_t count = 0;
        for (const VLKeymapLayoutTable* layout = kVLKeymapLayoutTables; layout->name; layout++)
            count++;
        tables->layouts.resize(count);
        tables->commonShortcuts = frozenKeymapDictionary(VLKeymap::dictionaryWithTable(kVLKeymapCommonShortcuts).get());
        tables->windowsShortcuts =
            frozenKeymapDictionary(VLKeymap::dictionaryWithTable(kVLKeymapWindowsShortcuts).get());
        tables->macShortcuts = frozenKeymapDictionary(VLKeymap::dictionaryWithTable(kVLKeymapMacShortcuts).get());
        return tables;
    }();
    return *built;
}

// The frozen dictionary of the layout named `name`; null for a name no table has.
KSmartPtr<KDictionary> builtLayoutKeymap(const char* name) {
    VLKeymapBuiltTables& tables = builtKeymapTables();
    size_t index = 0;
    for (const VLKeymapLayoutTable* layout = kVLKeymapLayoutTables; layout->name; layout++, index++) {
        if (std::strcmp(layout->name, name) != 0)
            continue;
        std::lock_guard<std::mutex> lock(tables.layoutsMutex);
        if (!tables.layouts[index])
            tables.layouts[index] =
                frozenKeymapDictionary(VLKeymap::dictionaryWithTable(layout->entries, layout->base).get());
        return tables.layouts[index];
    }
    return nullptr;
}

}  // namespace

// Every table a keymap hands out is one of the shared frozen ones, which no keymap can change.
VLKeymap::VLKeymap() {
    const VLKeymapBuiltTables& tables = builtKeymapTables();
    m_commonShortcuts = tables.commonShortcuts;
    m_windowsShortcuts = tables.windowsShortcuts;
    m_macShortcuts = tables.macShortcuts;
}

VLKeymap::~VLKeymap() = default;

KSmartPtr<VLKeymap> VLKeymap::currentKeymap() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, VLKeymap_statics::typeNameVal, 0);
    return kQueryClass<VLKeymap>(object);
}

KSmartPtr<KDictionary> VLKeymap::dictionaryWithTable(const VLKeymapTableEntry* table) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    for (const VLKeymapTableEntry* entry = table; entry->name; entry++) {
        if (entry->name[0] == '\0')
            continue;
        KSmartPtr<KMutableArray> chord = KMutableArray::array();
        KSmartPtr<KMutableArray> chords;
        for (int32_t code : entry->codes) {
            if (code == 0)
                break;
            if (code == -1) {
                if (!chords)
                    chords = KMutableArray::array();
                chords->addObject(chord);
                chord = KMutableArray::array();
            } else if (code > 0) {
                chord->addObject(KNumber::numberWithInt(code));
            }
        }
        KSmartPtr<KArray> value;
        if (chords) {
            if (chord->count() > 0)
                chords->addObject(chord);
            value = chords;
        } else {
            value = chord;
        }
        dictionary->setObjectForKey(value, KString::stringWithUTF8String(entry->name));
    }
    return dictionary;
}

KSmartPtr<KDictionary> VLKeymap::dictionaryWithTable(const VLKeymapTableEntry* table, const VLKeymapTableEntry* base) {
    if (!base)
        return dictionaryWithTable(table);
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    dictionary->addEntriesFromDictionary(dictionaryWithTable(base).get());
    dictionary->addEntriesFromDictionary(dictionaryWithTable(table).get());
    return dictionary;
}

KSmartPtr<KDictionary> VLKeymap::layoutKeymap(KString* layoutName) {
    if (!layoutName)
        return nullptr;
    const char* name = layoutName->UTF8String();
    return name ? builtLayoutKeymap(name) : nullptr;
}

KSmartPtr<KArray> VLKeymap::layoutEntry(KString* layoutName, KString* name) {
    KSmartPtr<KDictionary> layout = layoutKeymap(layoutName);
    if (!layout)
        return nullptr;
    return kQueryClass<KArray>(layout->objectForKey(name));
}

KSmartPtr<KArray> VLKeymap::keysForName(KString* name, bool usesWindowsKeymap) {
    if (!name)
        return nullptr;
    KDictionary* platform = usesWindowsKeymap ? m_windowsShortcuts.get() : m_macShortcuts.get();
    if (KArray* keys = kQueryClass<KArray>(platform->objectForKey(name)))
        return keys;
    return kQueryClass<KArray>(m_commonShortcuts->objectForKey(name));
}

KSmartPtr<KArray> VLKeymap::keySequenceForName(KString* name, KString* layout, bool usesWindowsKeymap) {
    if (!name)
        return nullptr;
    if (KSmartPtr<KArray> keys = keysForName(name, usesWindowsKeymap))
        return keys;
    if (layout) {
        KSmartPtr<KString> key = layout->stringByReplacingOccurrencesOfString(KSTR("-"), KSTR("_"));
        KSmartPtr<KString> candidates[3];
        int count = 0;
        if (usesWindowsKeymap)
            candidates[count++] = key->stringByAppendingString(KSTR("_win"));
        candidates[count++] = key->stringByAppendingString(KSTR("_mac"));
        candidates[count++] = key;
        for (int i = 0; i < count; i++) {
            if (KSmartPtr<KArray> keys = layoutEntry(candidates[i], name))
                return keys;
        }
    }
    if (KSmartPtr<KArray> keys = layoutEntry(KSTR("en_US"), name))
        return keys;
    uint32_t keysym = 0;
    if (name->length() == 1 && keysymForCharacter(name->characterAtIndex(0), &keysym) == KResultOK)
        return KArray::arrayWithObject(KNumber::numberWithInt(static_cast<int32_t>(keysym)));
    return nullptr;
}

KSmartPtr<KArray> VLKeymap::keymapEntriesForString(KString* text, KString* layout, bool usesWindowsKeymap) {
    if (!text)
        return nullptr;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    uint64_t length = text->length();
    for (uint64_t i = 0; i < length; i++) {
        KSmartPtr<KString> character = text->substringWithRange(i, 1);
        if (KSmartPtr<KArray> keys = keySequenceForName(character, layout, usesWindowsKeymap))
            entries->addObject(keys);
    }
    if (entries->count() == 0)
        return nullptr;
    return entries;
}
