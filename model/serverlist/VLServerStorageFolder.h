// The servers folder of a server storage, addressed by plain file names. The local kind (0) is a
// folder on this machine, which never synchronises and reports nothing through its observer
// lists. The cloud kind (3) is the mirror folder of a cloud file storage: it reads and lists the
// mirror like a local folder, sends writes and removals through the cloud storage, and passes the
// cloud storage's reports on to its observer lists (on the main thread, where the cloud storage
// reports).
//
// File names come from listings and from whatever else writes into the folder, so every name is
// checked to be one component inside the folder: empty names, "." and "..", and names holding
// "/" or NUL are refused. No locking: the owner serialises its calls.
#pragma once

#include "entries/KMulticastDelegate.h"

#include "core/KObject.h"
#include "core/KResult.h"

class KArray;
class KCloudFileStorage;
class KData;
class KDate;
class KMutableArray;
class KString;

K_CLASS_STATICS(VLServerStorageFolder);

class VLServerStorageFolder : public KInherits<KObject, VLServerStorageFolder_statics::typeNameVal> {
public:
    // The kinds of servers folder: a plain local folder and one synchronised with the cloud.
    enum { kindLocal = 0, kindCloud = 3 };

    VLServerStorageFolder();
    ~VLServerStorageFolder() override;

    // A folder of the kind: for the cloud kind, one over a new cloud file storage, or a local
    // folder when no cloud file storage can be made.
    static KSmartPtr<VLServerStorageFolder> folderOfKind(int32_t kind);

    int32_t kind() const { return m_cloud ? kindCloud : kindLocal; }
    // The cloud file storage of the cloud kind, else null.
    KCloudFileStorage* cloudStorage() const { return m_cloud.get(); }

    // Creates the folder, with missing parents, when it is not there.
    KResult setLocalPath(KString* path);
    KString* localPath() const { return m_path.get(); }
    // Names a listing leaves out.
    void setIgnoredNames(KArray* names);

    // A local folder has nothing to synchronise: the flag is kept and changes nothing else.
    // The cloud kind switches its cloud storage's synchronisation.
    bool syncEnabled() const;
    void setSyncEnabled(bool enabled);
    // Ends the cloud storage's background work.
    void stop();

    // True for a name that is one component inside the folder.
    static bool isSafeFileName(KString* name);

    // The names of the regular files in the folder (the folder "." only), the ignored names
    // left out; the error's code when the folder cannot be listed.
    KResult contentsOfFolder(KString* folder, KSmartPtr<KMutableArray>& names);
    // Null when there is no such file, it cannot be read or the name is unsafe.
    KSmartPtr<KData> dataForName(KString* name);
    // Replaces the file atomically; KResultInvalidArguments for an unsafe name or null data.
    KResult setDataForName(KData* data, KString* name);
    // 0 when there is no such file; never removes a directory.
    KResult removeName(KString* name);
    KSmartPtr<KDate> modificationDateForName(KString* name);

    // Observer lists: (folder, result, text), (folder, name) twice, (folder, name), (folder, state).
    KMulticastDelegate<VLServerStorageFolder*, KResult, KString*> errorObservers;
    KMulticastDelegate<VLServerStorageFolder*, KString*> fileAddedObservers;
    KMulticastDelegate<VLServerStorageFolder*, KString*> fileUpdatedObservers;
    KMulticastDelegate<VLServerStorageFolder*, KString*> fileRemovedObservers;
    KMulticastDelegate<VLServerStorageFolder*, int32_t> stateChangedObservers;
    // The state the folder is in: 3 once it is in step, which a local folder always is.
    int32_t state() const;

private:
    KSmartPtr<KString> pathForName(KString* name);
    void attachCloud(KCloudFileStorage* cloud);
    void cloudFileAdded(KCloudFileStorage* storage, KString* path);
    void cloudFileChanged(KCloudFileStorage* storage, KString* path);
    void cloudFileRemoved(KCloudFileStorage* storage, KString* path);
    void cloudFailed(KCloudFileStorage* storage, KResult code, KString* text);
    void cloudStateChanged(KCloudFileStorage* storage);

    KSmartPtr<KCloudFileStorage> m_cloud;

    KSmartPtr<KString> m_path;
    KSmartPtr<KArray> m_ignoredNames;
    bool m_syncEnabled = false;
};
