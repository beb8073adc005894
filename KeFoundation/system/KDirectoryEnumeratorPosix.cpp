#include "system/KDirectoryEnumeratorPosix.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KResultPosix.h"
#include "core/KString.h"
#include "system/KFileManagerPosix.h"

#include <sys/stat.h>

KDirectoryEnumeratorPosix::KDirectoryEnumeratorPosix(KFileManager* fileManager)
    : m_fileManager(fileManager), m_directory(nullptr), m_entry(nullptr), m_size(-1) {}

KDirectoryEnumeratorPosix::~KDirectoryEnumeratorPosix() {
    if (m_directory && ::closedir(m_directory) != 0)
        logMessage("KDirectoryEnumeratorPosix", nullptr, kLogWarn, "closedir() error: %s.",
                   resultDescription(resultFromLastErrno()));
}

KResult KDirectoryEnumeratorPosix::openDirectory(KString* path) {
    const char* p = path ? path->UTF8String() : nullptr;
    if (!p)
        return KResultInvalidArguments;
    DIR* directory = ::opendir(p);
    if (!directory)
        return resultFromLastErrno();
    if (m_directory)
        ::closedir(m_directory);
    m_directory = directory;
    m_directoryPath = path;
    return KResultOK;
}

KSmartPtr<KObject> KDirectoryEnumeratorPosix::nextObject() {
    m_attributes = nullptr;
    m_name = nullptr;
    m_size = -1;
    m_entry = nullptr;
    if (!m_directory)
        return nullptr;
    while (struct dirent* entry = ::readdir(m_directory)) {
        // By name, not by the reported type: some file systems report none.
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // A name that is not UTF-8 has no KString; it is passed over rather than ending the
        // enumeration early.
        KSmartPtr<KString> text = KString::stringWithUTF8String(name);
        if (!text)
            continue;
        m_entry = entry;
        m_name = text;
        return text;
    }
    return nullptr;
}

KSmartPtr<KString> KDirectoryEnumeratorPosix::fileType() {
    if (!m_entry || m_entry->d_type == DT_UNKNOWN)
        return KSTR(kKFileManagerFileTypeUnknown);
    return KFileManagerPosix::fileTypeForMode(DTTOIF(m_entry->d_type));
}

KSmartPtr<KString> KDirectoryEnumeratorPosix::currentPath() {
    if (!m_name || !m_directoryPath)
        return nullptr;
    return m_directoryPath->stringByAppendingPathComponent(m_name);
}

int64_t KDirectoryEnumeratorPosix::fileSize() {
    if (m_size != -1)
        return m_size;
    KSmartPtr<KString> path = currentPath();
    const char* p = path ? path->UTF8String() : nullptr;
    struct stat info;
    if (!p || ::lstat(p, &info) != 0)
        return -1;
    m_size = int64_t(info.st_size);
    return m_size;
}

KSmartPtr<KDictionary> KDirectoryEnumeratorPosix::fileAttributes() {
    if (m_attributes)
        return m_attributes;
    KSmartPtr<KString> path = currentPath();
    if (!path || !m_fileManager)
        return nullptr;
    m_attributes = m_fileManager->attributesOfItemAtPath(path, nullptr);
    return m_attributes;
}
