// The application's preferences: one dictionary of property-list values, kept in the file
// "appsettings.plist" of the application's data directory. The store knows no keys and no
// defaults; the application writes every missing default at start-up, after loading.
//
// Code anywhere asks for the shared store (defaultSettings), reads with the typed accessors,
// which turn a missing value or one of another class into 0, false or null, changes values
// and calls save when the change should outlive the process. Nothing is saved by itself.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KData;
class KString;

K_CLASS_STATICS(KAppSettings);
// A program may put a synchronised store in place of the local one by registering this name;
// this system registers none.
K_CLASS_STATICS(KCloudAppSettings);

// The settings file's name inside the application's data directory.
extern const char kKAppSettingsFileName[];

class KAppSettings : public KInherits<KObject, KAppSettings_statics::typeNameVal> {
public:
    // Takes the file's values as the store's; the base store has no file and answers -1.
    virtual KResult loadFromFile(KString* path);
    // True when a value of any class is stored under the key.
    virtual bool hasKey(KString* key);
    // The stored value, or null.
    virtual KSmartPtr<KObject> objectForKey(KString* key) = 0;
    // In memory only. A null object removes the key. The value is stored as given, not
    // copied: a container handed to the store must not change afterwards.
    virtual void setObjectForKey(KObject* object, KString* key) = 0;
    // An object is set, null removes the key.
    virtual void setValueForKey(KObject* object, KString* key);
    virtual void removeObjectForKey(KString* key) = 0;
    // Writes every value to the file given to loadFromFile.
    virtual KResult save() = 0;

    // The names other parts of the program use for the operations above.
    KResult synchronize() { return save(); }
    bool hasObjectForKey(KString* key) { return hasKey(key); }

    // The shared store, held by the class factory: a registered "KCloudAppSettings" when
    // there is one, else the "KAppSettings" implementation; null when neither exists.
    static KSmartPtr<KAppSettings> defaultSettings();
    static KSmartPtr<KAppSettings> sharedInstance();
    // Start-up: loads the shared store from the settings file in the application's data
    // directory, whichever directory the application shell chose for the program.
    static KResult loadDefaultSettingsFromDirectory(KString* dataDirectory);

    // ---- Typed accessors over any store; a null store reads as empty and ignores writes.

    static bool boolForKey(KAppSettings* store, KString* key);
    static int32_t intForKey(KAppSettings* store, KString* key);
    static int64_t int64ForKey(KAppSettings* store, KString* key);
    static double doubleForKey(KAppSettings* store, KString* key);
    static KSmartPtr<KString> stringForKey(KAppSettings* store, KString* key);
    static KSmartPtr<KData> dataForKey(KAppSettings* store, KString* key);
    static void setBoolForKey(KAppSettings* store, bool value, KString* key);
    static void setIntForKey(KAppSettings* store, int32_t value, KString* key);
    static void setInt64ForKey(KAppSettings* store, int64_t value, KString* key);
    static void setDoubleForKey(KAppSettings* store, double value, KString* key);

    // The same on this store, as most callers write them.
    bool boolForKey(KString* key) { return boolForKey(this, key); }
    int32_t intForKey(KString* key) { return intForKey(this, key); }
    int64_t int64ForKey(KString* key) { return int64ForKey(this, key); }
    double doubleForKey(KString* key) { return doubleForKey(this, key); }
    KSmartPtr<KString> stringForKey(KString* key);
    KSmartPtr<KData> dataForKey(KString* key);
    void setBoolForKey(bool value, KString* key) { setBoolForKey(this, value, key); }
    void setIntForKey(int32_t value, KString* key) { setIntForKey(this, value, key); }
    void setInt64ForKey(int64_t value, KString* key) { setInt64ForKey(this, value, key); }
    void setDoubleForKey(double value, KString* key) { setDoubleForKey(this, value, key); }
};
