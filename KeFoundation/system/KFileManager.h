// The file-system service, reached through KFileManager::defaultManager. The base class does
// the whole-file operations on top of file handles; KFileManagerPosix provides the rest.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KData;
class KDictionary;
class KDirectoryEnumerator;
class KError;
class KFileHandle;
class KMutableArray;
class KMutableData;
class KMutableDictionary;
class KString;

// Keys of the attribute dictionaries; use them as KSTR(kKFileManagerFileSize) so that every
// user shares the one constant string.
extern const char kKFileManagerFileType[];                   // KString, one of the type names below
extern const char kKFileManagerFileSize[];                   // KNumber, bytes
extern const char kKFileManagerAccessDate[];                 // KDate, whole seconds
extern const char kKFileManagerAttributeModificationDate[];  // KDate of the last status change
extern const char kKFileManagerFileModificationDate[];       // KDate
extern const char kKFileOwnerAccountID[];                    // KNumber, user id
extern const char kKFileGroupOwnerAccountID[];               // KNumber, group id
extern const char kKFilePosixPermissions[];                  // KNumber, the whole mode word
extern const char kKFileManagerFileCreationDate[];           // accepted when setting, never produced
extern const char kKFileManagerBackupDate[];                 // KDate; carried by transfers, never produced

// Values under kKFileManagerFileType.
extern const char kKFileManagerFileTypeFIFO[];
extern const char kKFileManagerFileTypeCharacterSpecial[];
extern const char kKFileManagerFileTypeDirectory[];
extern const char kKFileManagerFileTypeBlockSpecial[];
extern const char kKFileManagerFileTypeRegular[];
extern const char kKFileManagerFileTypeSymbolicLink[];
extern const char kKFileManagerFileTypeSocket[];
extern const char kKFileManagerFileTypeUnknown[];

K_CLASS_STATICS(KFileManager);

class KFileManager : public KInherits<KObject, KFileManager_statics::typeNameVal> {
public:
    // The whole file, or null when it cannot be read completely.
    virtual KSmartPtr<KData> contentsAtPath(KString* path);
    // The whole file into `data` (a new zero-filled buffer of the file's size). A file's failure
    // to open leaves `data` untouched and answers the system's code; KResultFileTooLarge for files of 2 GiB or
    // more; -1 when fewer bytes arrived than the size promised (`data` keeps its full length).
    virtual KResult contentsAtPath(KString* path, KSmartPtr<KMutableData>& data);
    // Replaces the file with the data, or creates it (mode 0644 under the umask). The data goes
    // into a new file beside it that is renamed over the old one, so a failed write leaves the
    // old file as it was; an existing file keeps its permissions. Devices and pipes are written
    // in place, and a symbolic link is written through. -1 when the file cannot be created or
    // the data not written, the system's code when it cannot be synchronised, closed or renamed.
    // Null data truncates the file to empty and answers -1.
    virtual KResult createFileAtPath(KString* path, KData* data);
    // Mode 0777 under the umask, or the attributes' kKFilePosixPermissions. With intermediates
    // only the first directory created gets that mode, the deeper ones 0777; an existing
    // directory answers 0, a file in the way -1.
    virtual KResult createDirectoryAtPath(KString* path, bool withIntermediateDirectories, KDictionary* attributes) = 0;
    // Follows symbolic links.
    virtual bool fileExistsAtPath(KString* path, bool* isDirectory);
    // With traverseLink false a symbolic link describes itself; with true a dangling link does
    // not exist.
    virtual bool fileExistsAtPath(KString* path, bool traverseLink, bool* isDirectory) = 0;
    // Does not follow the link; false when the path cannot be examined.
    virtual bool isSymbolicLinkAtPath(KString* path);
    // The S_IFMT bits of the item itself (0x4000 directory, 0x8000 regular file, ...), plus 1
    // for a symbolic link (0xA001); 0 when nothing is there.
    virtual uint32_t fileTypeAtPath(KString* path);
    // The keys above for the item itself (a symbolic link describes itself); null, and the
    // error with the system's code when asked for, on failure.
    virtual KSmartPtr<KMutableDictionary> attributesOfItemAtPath(KString* path, KSmartPtr<KError>* error = nullptr) = 0;
    // Permissions, owner, group, access and modification dates; other keys are logged and
    // skipped. Every key is tried; the result is the last failure, or 0.
    virtual KResult setAttributesOfItemAtPath(KDictionary* attributes, KString* path);
    // A file, a symbolic link (never what it points to) or a whole tree; KResultFileNoSuchFile when nothing is
    // there.
    virtual KResult removeItemAtPath(KString* path) = 0;
    // The entry names (not paths) without "." and "..", in the order the system lists them;
    // null, and the error when asked for, when the directory cannot be read.
    virtual KSmartPtr<KMutableArray> contentsOfDirectoryAtPath(KString* path, KSmartPtr<KError>* error = nullptr) = 0;
    // One level of the directory, null when it cannot be opened.
    virtual KSmartPtr<KDirectoryEnumerator> enumeratorAtPath(KString* path);
    // Stores the enumerator and answers 0, or the system's code with `enumerator` untouched.
    virtual KResult enumeratorAtPath(KString* path, KSmartPtr<KDirectoryEnumerator>& enumerator) = 0;
    // Not carried out on this platform: KResultInvalidArguments for a missing path, KResultFail otherwise.
    virtual KResult copyItemAtPath(KString* source, KString* destination);
    // rename: within one file system only.
    virtual KResult moveItemAtPath(KString* source, KString* destination);
    // A new link at `path` that points to `destination`.
    virtual KResult createSymbolicLinkAtPath(KString* path, KString* destination);
    // The link's target as stored, at most 4096 bytes.
    virtual KResult destinationOfSymbolicLinkAtPath(KString* path, KSmartPtr<KString>& destination);
    virtual KResult setItemFlagAtPath(KString* path, bool flag);
    // The KFileHandle functions of the same names.
    virtual KResult openForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    virtual KResult openForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    virtual KResult openForAppendingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    // Slots of other platforms' sandbox bookmarks; each answers -1 here.
    virtual KResult reservedOperation1();
    virtual KResult reservedOperation2();
    virtual KResult reservedOperation3();
    virtual KResult reservedOperation4();

    // The names the stream layer uses for the operations above.
    KResult readFileAtPath(KString* path, KSmartPtr<KMutableData>& data) { return contentsAtPath(path, data); }
    KResult writeFileAtPath(KString* path, KData* data) { return createFileAtPath(path, data); }
    bool itemExistsAtPath(KString* path, bool followLinks, bool* isDirectory) {
        return fileExistsAtPath(path, followLinks, isDirectory);
    }
    KResult openEnumeratorAtPath(KString* path, KSmartPtr<KDirectoryEnumerator>& enumerator) {
        return enumeratorAtPath(path, enumerator);
    }
    KResult openFileForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
        return openForReadingAtPath(path, handle);
    }
    KResult openFileForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
        return openForWritingAtPath(path, handle);
    }
    KResult openFileForAppendingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
        return openForAppendingAtPath(path, handle);
    }

    // The process's shared file manager; null when no implementation is registered.
    static KSmartPtr<KFileManager> defaultManager();
};
