// Files kept in a local folder (the mirror) that stays in step with a folder of a cloud
// service. Users read and write by paths relative to the mirror (no leading "/") and learn from
// the listener lists when the synchronisation added, changed or removed a file, when it stopped
// on an error and when its state may have changed. The one implementation is the Dropbox-style
// storage (KCloudFileStorageDropbox), registered under "KCloudFileStorage".
//
// Main thread, except `state` and `cancelRequests`, which lock and may be called from anywhere.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <vector>

class KArray;
class KCloudFileStorage;
class KData;
class KError;
class KString;

enum KCloudFileStorageState : int32_t {
    KCloudFileStorageStateDisabled = 0,
    KCloudFileStorageStateOffline = 1,
    KCloudFileStorageStateSyncing = 2,
    KCloudFileStorageStateSynced = 3,
};

enum KCloudFileStorageType : int32_t {
    KCloudFileStorageTypeLocal = 0,
    KCloudFileStorageTypeDropbox = 2,
    KCloudFileStorageTypeCloud = 3,
};

// (storage, relative path).
typedef KSelectorMethod<KCloudFileStorage*, KString*> KCloudFileStoragePathListener;
// (storage, code, message).
typedef KSelectorMethod<KCloudFileStorage*, KResult, KString*> KCloudFileStorageErrorListener;
// (storage); the listener reads `state`.
typedef KSelectorMethod<KCloudFileStorage*> KCloudFileStorageStateListener;

K_CLASS_STATICS(KCloudFileStorage);

class KCloudFileStorage : public KInherits<KObject, KCloudFileStorage_statics::typeNameVal> {
public:
    // The first registered implementation that accepts the type; null when none does.
    static KSmartPtr<KCloudFileStorage> createStorage(int32_t type);

    virtual bool setType(int32_t type) = 0;
    virtual int32_t type() = 0;
    virtual bool isAvailable() = 0;
    // Starts or stops the synchronisation; the token, when given, authorises its calls.
    virtual void setSyncEnabled(bool enabled, KString* token) = 0;
    virtual bool isSyncEnabled() = 0;
    // Names in the mirror's top folder that are never uploaded as new local items.
    virtual void setIgnoredNames(KArray* names) = 0;
    // 0 when the folder exists or was made, -1 when the path is not a folder.
    virtual KResult setLocalPath(KString* path) = 0;
    virtual bool fileExistsAtPath(KString* path) = 0;
    // 0 also when the file already held these bytes (then nothing is written or queued).
    virtual KResult writeData(KData* data, KString* path) = 0;
    virtual KSmartPtr<KData> contentsAtPath(KString* path) = 0;
    virtual KSmartPtr<KArray> contentsOfDirectoryAtPath(KString* path, KSmartPtr<KError>* error) = 0;
    virtual KResult removeItemAtPath(KString* path) = 0;
    virtual int32_t state() = 0;
    virtual void cancelRequests() = 0;
    virtual void setContextObjects(KObject* first, KObject* second) = 0;

    // Removes every listener whose target is `target`.
    void removeListenersWithTarget(const KObject* target);

    std::vector<KSmartPtr<KCloudFileStoragePathListener>> fileAddedListeners;
    std::vector<KSmartPtr<KCloudFileStoragePathListener>> fileChangedListeners;
    std::vector<KSmartPtr<KCloudFileStoragePathListener>> fileRemovedListeners;
    std::vector<KSmartPtr<KCloudFileStorageErrorListener>> errorListeners;
    std::vector<KSmartPtr<KCloudFileStorageStateListener>> stateListeners;

protected:
    void performPathListeners(const std::vector<KSmartPtr<KCloudFileStoragePathListener>>& listeners, KString* path);
    void performStateListeners();
    void performErrorListeners(KResult code, KString* message);

    KRecursiveMutex m_lock;
};
