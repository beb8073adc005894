// What to type on a remote keyboard for a character or a named shortcut. The layout tables write
// every character as the keysyms of the US key positions that produce it on that layout, plus
// modifiers: on Mac layouts Option is Meta_L and Command Alt_L, on Windows layouts AltGr is
// Control_R with Alt_R. A key sequence is a KArray of KNumber keysyms (pressed in order, released
// in reverse) or a KArray of such arrays (chords typed one after the other, as for dead keys).
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"

#include <cstdint>

class KArray;
class KString;

K_CLASS_STATICS(VLKeymap);

// One row of a constant table: a name and up to ten codes. A code above 0 is a keysym, -1 closes
// a chord and starts the next, 0 ends the row. A row without a name ends the table.
struct VLKeymapTableEntry {
    const char* name;
    int32_t codes[10];
};

// A layout's rows; where it shares most of another layout's, `base` is that layout's table and
// `entries` holds only the rows that differ or are added (null when the layout stands alone).
struct VLKeymapLayoutTable {
    const char* name;
    const VLKeymapTableEntry* entries;
    const VLKeymapTableEntry* base;
};

// The layout tables in their order, ended by a row without a name (VLKeymapLayouts.cpp).
extern const VLKeymapLayoutTable kVLKeymapLayoutTables[];
extern const VLKeymapTableEntry kVLKeymapCommonShortcuts[];
extern const VLKeymapTableEntry kVLKeymapWindowsShortcuts[];
extern const VLKeymapTableEntry kVLKeymapMacShortcuts[];

class VLKeymap : public KInherits<KObject, VLKeymap_statics::typeNameVal> {
public:
    VLKeymap();
    ~VLKeymap() override;

    // The keymap the class factory makes; null when none is registered.
    static KSmartPtr<VLKeymap> currentKeymap();
    static KSmartPtr<KDictionary> dictionaryWithTable(const VLKeymapTableEntry* table);
    // The rows of `base` (may be null), then those of `table`, a later row replacing an earlier one.
    static KSmartPtr<KDictionary> dictionaryWithTable(const VLKeymapTableEntry* table, const VLKeymapTableEntry* base);

    // The remote platform's shortcut table, then the common one.
    KSmartPtr<KArray> keysForName(KString* name, bool usesWindowsKeymap);
    // Shortcuts, then the layout's tables ("de-DE" looks in "de_DE_win", "de_DE_mac", "de_DE"),
    // then "en_US", then the plain keysym of a one-character name.
    KSmartPtr<KArray> keySequenceForName(KString* name, KString* layout, bool usesWindowsKeymap);
    // One sequence per character that has one; null when none has.
    KSmartPtr<KArray> keymapEntriesForString(KString* text, KString* layout, bool usesWindowsKeymap);

    KSmartPtr<KDictionary> layoutKeymap(KString* layoutName);

private:
    KSmartPtr<KArray> layoutEntry(KString* layoutName, KString* name);

    // No dictionary of every layout per keymap: `layoutKeymap` hands out the process's shared
    // frozen table of the layout, built the first time any keymap asks for it (all thirty-five
    // together hold about 2 MB, and a session types through one or two).
    KSmartPtr<KDictionary> m_commonShortcuts;
    KSmartPtr<KDictionary> m_windowsShortcuts;
    KSmartPtr<KDictionary> m_macShortcuts;
};
