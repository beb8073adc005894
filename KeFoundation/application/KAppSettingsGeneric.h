// The settings store of this system: a mutable dictionary kept as a binary property list.
#pragma once

#include "application/KAppSettings.h"
#include "core/KRecursiveMutex.h"

class KMutableDictionary;

K_CLASS_STATICS(KAppSettingsGeneric);

// Any thread may read, write and save: the preference code saves on the main thread while
// other subsystems write from theirs.
class KAppSettingsGeneric : public KInherits<KAppSettings, KAppSettingsGeneric_statics::typeNameVal> {
public:
    KAppSettingsGeneric();
    ~KAppSettingsGeneric() override;

    // Remembers the path for save. A missing, unreadable or damaged file, or one whose top
    // level is not a dictionary, loads as an empty store: the application's defaults fill it.
    // Values set before the first load are replaced by the file's. Never fails.
    KResult loadFromFile(KString* path) override;
    KSmartPtr<KObject> objectForKey(KString* key) override;
    void setObjectForKey(KObject* object, KString* key) override;
    void removeObjectForKey(KString* key) override;
    // Encodes first and then replaces the file whole, through a temporary file beside it: a
    // save that fails (encoding, disk, permissions) answers its code and leaves both the old
    // file and the values in memory as they were. KResultInvalidArguments when no file was loaded yet.
    KResult save() override;

private:
    // Lock order: m_saveMutex before m_mutex. Saves run one at a time, so the file always ends
    // with the latest values encoded; m_mutex is held while encoding but never while writing,
    // so readers do not wait for the disk.
    KRecursiveMutex m_saveMutex;
    KRecursiveMutex m_mutex;
    KSmartPtr<KString> m_path;
    // Null until the first load or the first value set.
    KSmartPtr<KMutableDictionary> m_values;
};
