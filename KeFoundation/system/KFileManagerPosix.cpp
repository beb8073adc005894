#include "system/KFileManagerPosix.h"

#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KResultPosix.h"
#include "core/KString.h"
#include "system/KDirectoryEnumeratorPosix.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fts.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const char kModule[] = "FileManagerPosix";

// readlink's buffer: a longer target comes back cut to this length.
const size_t kLinkBufferSize = 4096;

// The UTF-8 form the system receives, or null for a path that is missing, empty or has no
// UTF-8 form.
const char* validPath(KString* path) {
    if (!path || path->length() == 0)
        return nullptr;
    return path->UTF8String();
}

const char* codeText(KResult code) { return resultDescription(code); }

bool isDotOrDotDot(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

KSmartPtr<KDate> dateFromSeconds(time_t seconds) { return KDate::dateWithTimeIntervalSince1970(double(seconds)); }

struct timeval timevalFromDate(KDate* date) {
    struct timeval value;
    if (!date) {
        gettimeofday(&value, nullptr);
        return value;
    }
    const double interval = date->timeIntervalSince1970();
    const double seconds = std::floor(interval);
    value.tv_sec = time_t(seconds);
    value.tv_usec = suseconds_t((interval - seconds) * 1e6);
    return value;
}

}  // namespace

KSmartPtr<KString> KFileManagerPosix::fileTypeForMode(uint32_t mode) {
    switch (mode & S_IFMT) {
    case S_IFIFO:
        return KSTR(kKFileManagerFileTypeFIFO);
    case S_IFCHR:
        return KSTR(kKFileManagerFileTypeCharacterSpecial);
    case S_IFDIR:
        return KSTR(kKFileManagerFileTypeDirectory);
    case S_IFBLK:
        return KSTR(kKFileManagerFileTypeBlockSpecial);
    case S_IFREG:
        return KSTR(kKFileManagerFileTypeRegular);
    case S_IFLNK:
        return KSTR(kKFileManagerFileTypeSymbolicLink);
    case S_IFSOCK:
        return KSTR(kKFileManagerFileTypeSocket);
    default:
        return KSTR(kKFileManagerFileTypeUnknown);
    }
}

bool KFileManagerPosix::fileExistsAtPath(KString* path, bool traverseLink, bool* isDirectory) {
    const char* p = path ? path->UTF8String() : nullptr;
    if (!p)
        return false;
    struct stat info;
    if ((traverseLink ? ::stat(p, &info) : ::lstat(p, &info)) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool KFileManagerPosix::isSymbolicLinkAtPath(KString* path) {
    const char* p = validPath(path);
    if (!p) {
        logMessage(kModule, nullptr, kLogDebug, "path invalid!");
        return false;
    }
    struct stat info;
    if (::lstat(p, &info) != 0) {
        logMessage(kModule, nullptr, kLogDebug, "lstat() error: %s.", codeText(resultFromLastErrno()));
        return false;
    }
    return S_ISLNK(info.st_mode);
}

uint32_t KFileManagerPosix::fileTypeAtPath(KString* path) {
    const char* p = validPath(path);
    struct stat info;
    if (!p || ::lstat(p, &info) != 0)
        return 0;
    const uint32_t type = info.st_mode & S_IFMT;
    return S_ISLNK(info.st_mode) ? type + 1 : type;
}

KSmartPtr<KMutableDictionary> KFileManagerPosix::attributesOfItemAtPath(KString* path, KSmartPtr<KError>* error) {
    const char* p = path ? path->UTF8String() : nullptr;
    struct stat info;
    const KResult code = !p ? KResultInvalidArguments : (::lstat(p, &info) != 0 ? resultFromLastErrno() : KResultOK);
    if (code != KResultOK) {
        if (error)
            *error = KError::errorWithCode(code, nullptr);
        return nullptr;
    }
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
    attributes->setObjectForKey(fileTypeForMode(info.st_mode), KSTR(kKFileManagerFileType));
    attributes->setObjectForKey(KNumber::numberWithLong(long(info.st_size)), KSTR(kKFileManagerFileSize));
    if (KSmartPtr<KDate> date = dateFromSeconds(info.st_atim.tv_sec))
        attributes->setObjectForKey(date, KSTR(kKFileManagerAccessDate));
    if (KSmartPtr<KDate> date = dateFromSeconds(info.st_ctim.tv_sec))
        attributes->setObjectForKey(date, KSTR(kKFileManagerAttributeModificationDate));
    if (KSmartPtr<KDate> date = dateFromSeconds(info.st_mtim.tv_sec))
        attributes->setObjectForKey(date, KSTR(kKFileManagerFileModificationDate));
    attributes->setObjectForKey(KNumber::numberWithUnsignedInt(info.st_uid), KSTR(kKFileOwnerAccountID));
    attributes->setObjectForKey(KNumber::numberWithUnsignedInt(info.st_gid), KSTR(kKFileGroupOwnerAccountID));
    attributes->setObjectForKey(KNumber::numberWithUnsignedInt(info.st_mode), KSTR(kKFilePosixPermissions));
    return attributes;
}

KResult KFileManagerPosix::setAttributesOfItemAtPath(KDictionary* attributes, KString* path) {
    const char* p = path ? path->UTF8String() : nullptr;
    if (!attributes || !p)
        return KResultFail;
    KResult result = KResultOK;
    bool haveTimes = false;
    KSmartPtr<KDate> accessDate;
    KSmartPtr<KDate> modificationDate;

    KDictionaryIterator keys(attributes, true);
    KSmartPtr<KObject> value;
    while (KSmartPtr<KObject> keyObject = keys.nextKeyWithValue(value)) {
        KString* key = kQueryClass<KString>(keyObject);
        KNumber* number = kQueryClass<KNumber>(value);
        KDate* date = kQueryClass<KDate>(value);
        if (!key) {
            KSmartPtr<KString> text = keyObject->description();
            logMessage(kModule, nullptr, kLogWarn, "setAttributesOfItemAtPath: unknown attribute: [%s].",
                       text ? text->UTF8String() : "");
            continue;
        }
        const bool isPermissions = key->isEqual(KSTR(kKFilePosixPermissions));
        const bool isOwner = key->isEqual(KSTR(kKFileOwnerAccountID));
        const bool isGroup = key->isEqual(KSTR(kKFileGroupOwnerAccountID));
        const bool isAccess = key->isEqual(KSTR(kKFileManagerAccessDate));
        const bool isModification = key->isEqual(KSTR(kKFileManagerFileModificationDate));
        if (isPermissions || isOwner || isGroup) {
            // A number of any other kind would be read as 0: root as owner, or no permissions.
            if (!number) {
                result = KResultInvalidArguments;
                continue;
            }
            int status;
            if (isPermissions)
                status = ::chmod(p, number->unsignedIntValue());
            else if (isOwner)
                status = ::chown(p, number->unsignedIntValue(), gid_t(-1));
            else
                status = ::chown(p, uid_t(-1), number->unsignedIntValue());
            if (status != 0)
                result = resultFromLastErrno();
        } else if (isAccess || isModification) {
            if (!date) {
                result = KResultInvalidArguments;
                continue;
            }
            (isAccess ? accessDate : modificationDate) = date;
            haveTimes = true;
        } else if (key->isEqual(KSTR(kKFileManagerFileCreationDate)) ||
                   key->isEqual(KSTR(kKFileManagerAttributeModificationDate))) {
            // The system keeps no creation date and sets the status-change time itself.
        } else {
            logMessage(kModule, nullptr, kLogWarn, "setAttributesOfItemAtPath: unknown attribute: [%s].",
                       key->UTF8String());
        }
    }
    if (haveTimes) {
        struct timeval times[2] = {timevalFromDate(accessDate), timevalFromDate(modificationDate)};
        if (::utimes(p, times) != 0)
            result = resultFromLastErrno();
    }
    return result;
}

KResult KFileManagerPosix::createDirectoryAtPath(KString* path, bool withIntermediateDirectories,
                                                 KDictionary* attributes) {
    KSmartPtr<KMutableArray> components = path ? path->pathComponents() : nullptr;
    if (!components || components->count() == 0 || !path->UTF8String())
        return KResultInvalidArguments;
    mode_t mode = 0777;
    if (attributes) {
        if (KSmartPtr<KNumber> permissions = attributes->numberForKey(KSTR(kKFilePosixPermissions)))
            mode = mode_t(permissions->intValue());
    }

    if (!withIntermediateDirectories) {
        if (::mkdir(path->UTF8String(), mode) != 0) {
            const KResult code = resultFromLastErrno();
            logMessage(kModule, nullptr, kLogWarn, "mkdir(%s) 1 error: %s.", path->UTF8String(), codeText(code));
            return code;
        }
        return KResultOK;
    }

    const uint64_t count = components->count();
    KSmartPtr<KString> current = kQueryClass<KString>(components->objectPointerAtIndex(0));
    uint64_t next = 1;
    bool isDirectory = false;
    while (next < count) {
        if (!fileExistsAtPath(current, true, &isDirectory))
            break;
        if (!isDirectory)
            return KResultFail;
        current = current->stringByAppendingPathComponent(kQueryClass<KString>(components->objectPointerAtIndex(next)));
        next++;
    }
    if (fileExistsAtPath(current, true, &isDirectory) && isDirectory)
        return KResultOK;
    if (::mkdir(current->UTF8String(), mode) != 0) {
        const KResult code = resultFromLastErrno();
        logMessage(kModule, nullptr, kLogWarn, "mkdir(%s) 1 error: %s.", current->UTF8String(), codeText(code));
        return code;
    }
    for (; next < count; next++) {
        current = current->stringByAppendingPathComponent(kQueryClass<KString>(components->objectPointerAtIndex(next)));
        if (::mkdir(current->UTF8String(), 0777) != 0) {
            const KResult code = resultFromLastErrno();
            logMessage(kModule, nullptr, kLogWarn, "mkdir(%s) 2 error: %s.", current->UTF8String(), codeText(code));
            return code;
        }
    }
    return KResultOK;
}

KResult KFileManagerPosix::removeItemAtPath(KString* path) {
    const char* p = validPath(path);
    if (!p) {
        logMessage(kModule, nullptr, kLogDebug, "path invalid!");
        return KResultInvalidArguments;
    }
    if (!fileExistsAtPath(path, true, nullptr)) {
        logMessage(kModule, nullptr, kLogDebug, "item not found.");
        return KResultFileNoSuchFile;
    }
    // A link to a directory is not a directory here: removing it removes the link.
    struct stat info;
    if (::lstat(p, &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (::remove(p) != 0) {
            const KResult code = resultFromLastErrno();
            logMessage(kModule, nullptr, kLogWarn, "remove() error: %s.", codeText(code));
            return code;
        }
        return KResultOK;
    }

    // Physical: no symbolic link is followed, so the walk never leaves the tree. No chdir: the
    // working directory belongs to every thread of the process, not to this walk.
    std::string root(p);
    char* roots[] = {&root[0], nullptr};
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk)
        return resultFromLastErrno();
    KResult result = KResultOK;
    errno = 0;
    while (FTSENT* entry = ::fts_read(walk)) {
        switch (entry->fts_info) {
        case FTS_D:
            break;
        case FTS_DP: {
            const int status = ::rmdir(entry->fts_accpath);
            if (status != 0) {
                const KResult code = resultFromLastErrno();
                logMessage(kModule, nullptr, kLogDebug, "failed to remove dir %d", status);
                ::fts_close(walk);
                return code;
            }
            break;
        }
        case FTS_F:
        case FTS_SL:
        case FTS_SLNONE:
        // Devices, pipes and sockets are names like any other: left behind, they would keep
        // their directory, and so the whole tree, from being removed.
        case FTS_DEFAULT: {
            const int status = ::unlink(entry->fts_accpath);
            if (status != 0) {
                const KResult code = resultFromLastErrno();
                logMessage(kModule, nullptr, kLogDebug, "failed to unlink %d", status);
                ::fts_close(walk);
                return code;
            }
            break;
        }
        case FTS_DNR:
            logMessage(kModule, nullptr, kLogDebug, "dnr");
            result = KResultNoPermission;
            break;
        default:
            logMessage(kModule, nullptr, kLogDebug, "err");
            result = KResultFail;
            break;
        }
        errno = 0;
    }
    if (errno != 0)
        result = resultFromLastErrno();
    ::fts_close(walk);
    return result;
}

KSmartPtr<KMutableArray> KFileManagerPosix::contentsOfDirectoryAtPath(KString* path, KSmartPtr<KError>* error) {
    const char* p = path ? path->UTF8String() : nullptr;
    DIR* directory = p ? ::opendir(p) : nullptr;
    if (!directory) {
        const int failure = p ? errno : EINVAL;
        logMessage(kModule, nullptr, kLogDebug, "opendir err %d", failure);
        KResult code = p ? resultFromErrno(failure) : KResultInvalidArguments;
        if (code == KResultOK)
            code = KResultFail;
        if (error)
            *error = KError::errorWithCode(code, nullptr);
        return nullptr;
    }
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    KResult failure = KResultOK;
    for (;;) {
        errno = 0;
        struct dirent* entry = ::readdir(directory);
        if (!entry) {
            // The end and a failure look alike but for errno; a listing cut short must not pass
            // for the whole directory.
            if (errno != 0)
                failure = resultFromLastErrno();
            break;
        }
        // By name: file systems that report no entry types would otherwise list "." and "..",
        // and a caller that descends into every directory it is given would never stop.
        if (isDotOrDotDot(entry->d_name))
            continue;
        // A name that is not UTF-8 has no KString; it cannot be given, and it is not a failure
        // of the listing.
        if (KSmartPtr<KString> name = KString::stringWithUTF8String(entry->d_name))
            names->addObject(name);
    }
    if (::closedir(directory) != 0)
        logMessage(kModule, nullptr, kLogWarn, "closedir() error: %s.", codeText(resultFromLastErrno()));
    if (failure != KResultOK) {
        if (error)
            *error = KError::errorWithCode(failure, nullptr);
        return nullptr;
    }
    return names;
}

KResult KFileManagerPosix::enumeratorAtPath(KString* path, KSmartPtr<KDirectoryEnumerator>& enumerator) {
    KSmartPtr<KDirectoryEnumeratorPosix> opened = kNew<KDirectoryEnumeratorPosix>(this);
    const KResult result = opened->openDirectory(path);
    if (result < 0)
        return result;
    enumerator = opened;
    return KResultOK;
}

KResult KFileManagerPosix::copyItemAtPath(KString* source, KString* destination) {
    if (!validPath(source)) {
        logMessage(kModule, nullptr, kLogDebug, "sourcePath invalid!");
        return KResultInvalidArguments;
    }
    if (!validPath(destination)) {
        logMessage(kModule, nullptr, kLogDebug, "destinationPath invalid!");
        return KResultInvalidArguments;
    }
    return KResultFail;
}

KResult KFileManagerPosix::moveItemAtPath(KString* source, KString* destination) {
    const char* from = validPath(source);
    if (!from) {
        logMessage(kModule, nullptr, kLogDebug, "sourcePath invalid!");
        return KResultInvalidArguments;
    }
    const char* to = validPath(destination);
    if (!to) {
        logMessage(kModule, nullptr, kLogDebug, "destinationPath invalid!");
        return KResultInvalidArguments;
    }
    if (::rename(from, to) != 0) {
        const KResult code = resultFromLastErrno();
        logMessage(kModule, nullptr, kLogWarn, "rename() error: %s.", codeText(code));
        return code;
    }
    return KResultOK;
}

KResult KFileManagerPosix::createSymbolicLinkAtPath(KString* path, KString* destination) {
    const char* link = validPath(path);
    if (!link) {
        logMessage(kModule, nullptr, kLogDebug, "path invalid!");
        return KResultInvalidArguments;
    }
    const char* target = validPath(destination);
    if (!target) {
        logMessage(kModule, nullptr, kLogInfo, "linkToPath invalid!");
        return KResultInvalidArguments;
    }
    if (::symlink(target, link) != 0) {
        const KResult code = resultFromLastErrno();
        logMessage(kModule, nullptr, kLogWarn, "symlink() error: %s.", codeText(code));
        return code;
    }
    return KResultOK;
}

KResult KFileManagerPosix::destinationOfSymbolicLinkAtPath(KString* path, KSmartPtr<KString>& destination) {
    const char* link = validPath(path);
    if (!link) {
        logMessage(kModule, nullptr, kLogDebug, "path invalid!");
        return KResultFail;
    }
    char buffer[kLinkBufferSize];
    const ssize_t length = ::readlink(link, buffer, sizeof buffer);
    if (length < 0) {
        const KResult code = resultFromLastErrno();
        logMessage(kModule, nullptr, kLogWarn, "readlink() error: %s.", codeText(code));
        return code;
    }
    KSmartPtr<KString> target = KString::stringWithBytes(buffer, uint64_t(length), KStringEncodingUTF8);
    // A target that is not UTF-8 has no KString to give.
    if (!target)
        return KResultFail;
    destination = target;
    return KResultOK;
}

KResult KFileManagerPosix::setItemFlagAtPath(KString*, bool) { return KResultOK; }
