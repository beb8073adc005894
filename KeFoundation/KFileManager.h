// The file-system service, reached through KFileManager::defaultManager. The base class does
// the whole-file operations on top of file handles; KFileManagerPosix provides the rest.
#pragma once

#include "KObject.h"
#include "KResult.h"

class KData;
class KMutableData;
class KString;

K_CLASS_STATICS(KFileManager);

class KFileManager : public KInherits<KObject, KFileManager_statics::typeNameVal> {
public:
    // The whole file, or null when it cannot be read completely.
    virtual KSmartPtr<KData> contentsAtPath(KString* path);
    // The whole file into `data` (a new zero-filled buffer of the file's size). A file's failure
    // to open leaves `data` untouched and answers the system's code; -508 for files of 2 GiB or
    // more; -1 when fewer bytes arrived than the size promised (`data` keeps its full length).
    virtual KResult contentsAtPath(KString* path, KSmartPtr<KMutableData>& data);
    // Creates or truncates the file (mode 0644) and writes the data. -1 when the file cannot be
    // opened, the data is null (the file is then left empty) or fewer bytes were written.
    virtual KResult createFileAtPath(KString* path, KData* data);
    // Follows symbolic links.
    virtual bool fileExistsAtPath(KString* path, bool* isDirectory);
    // With traverseLink false a symbolic link describes itself; with true a dangling link does
    // not exist.
    virtual bool fileExistsAtPath(KString* path, bool traverseLink, bool* isDirectory) = 0;

    // The process's shared file manager; null when no implementation is registered.
    static KSmartPtr<KFileManager> defaultManager();
};
