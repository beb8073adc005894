// The servers folder of a server storage, addressed by plain file names. This is the local kind
// (0): a folder on this machine, which never synchronises. Its four observer lists exist for the
// storage to register on; a local folder reports nothing through them.
//
// File names come from listings and from whatever else writes into the folder, so every name is
// checked to be one component inside the folder: empty names, "." and "..", and names holding
// "/" or NUL are refused. No locking: the owner serialises its calls.
#pragma once

#include "entries/KMulticastDelegate.h"

#include "core/KObject.h"
#include "core/KResult.h"

class KArray;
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

    int32_t kind() const { return kindLocal; }

    // Creates the folder, with missing parents, when it is not there.
    KResult setLocalPath(KString* path);
    KString* localPath() const { return m_path.get(); }
    // Names a listing leaves out.
    void setIgnoredNames(KArray* names);

    // A local folder has nothing to synchronise: the flag is kept and changes nothing else.
    bool syncEnabled() const { return m_syncEnabled; }
    void setSyncEnabled(bool enabled) { m_syncEnabled = enabled; }
    void stop() {}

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
    int32_t state() const { return 3; }

private:
    KSmartPtr<KString> pathForName(KString* name);

    KSmartPtr<KString> m_path;
    KSmartPtr<KArray> m_ignoredNames;
    bool m_syncEnabled = false;
};
