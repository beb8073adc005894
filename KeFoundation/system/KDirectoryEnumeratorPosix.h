// The readdir-based directory enumerator that KFileManagerPosix hands out.
#pragma once

#include "core/KResult.h"
#include "system/KDirectoryEnumerator.h"

#include <dirent.h>

class KDictionary;
class KFileManager;
class KString;

K_CLASS_STATICS(KDirectoryEnumeratorPosix);

class KDirectoryEnumeratorPosix
    : public KInherits<KDirectoryEnumerator, KDirectoryEnumeratorPosix_statics::typeNameVal> {
public:
    explicit KDirectoryEnumeratorPosix(KFileManager* fileManager);
    ~KDirectoryEnumeratorPosix() override;

    // The system's code when the directory cannot be opened.
    KResult openDirectory(KString* path);

    KSmartPtr<KObject> nextObject() override;
    int64_t fileSize() override;
    KSmartPtr<KString> fileType() override;
    KSmartPtr<KDictionary> fileAttributes() override;

private:
    KSmartPtr<KString> currentPath();

    KSmartPtr<KString> m_directoryPath;
    KSmartPtr<KFileManager> m_fileManager;
    DIR* m_directory;
    struct dirent* m_entry;
    KSmartPtr<KString> m_name;
    KSmartPtr<KDictionary> m_attributes;
    int64_t m_size;  // -1: not read yet
};
