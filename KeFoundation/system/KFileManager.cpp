#include "system/KFileManager.h"

#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDebug.h"
#include "core/KFileHandle.h"
#include "core/KMutableData.h"
#include "core/KResultPosix.h"
#include "core/KString.h"
#include "system/KDirectoryEnumerator.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

const char kKFileManagerFileType[] = "kKFileManagerFileType";
const char kKFileManagerFileSize[] = "kKFileManagerFileSize";
const char kKFileManagerAccessDate[] = "kKFileManagerAccessDate";
const char kKFileManagerAttributeModificationDate[] = "kKFileManagerAttributeModificationDate";
const char kKFileManagerFileModificationDate[] = "kKFileManagerFileModificationDate";
const char kKFileOwnerAccountID[] = "kKFileOwnerAccountID";
const char kKFileGroupOwnerAccountID[] = "kKFileGroupOwnerAccountID";
const char kKFilePosixPermissions[] = "kKFilePosixPermissions";
const char kKFileManagerFileCreationDate[] = "kKFileManagerFileCreationDate";
const char kKFileManagerBackupDate[] = "kKFileManagerBackupDate";

const char kKFileManagerFileTypeFIFO[] = "kKFileManagerFileTypeFIFO";
const char kKFileManagerFileTypeCharacterSpecial[] = "kKFileManagerFileTypeCharacterSpecial";
const char kKFileManagerFileTypeDirectory[] = "kKFileManagerFileTypeDirectory";
const char kKFileManagerFileTypeBlockSpecial[] = "kKFileManagerFileTypeBlockSpecial";
const char kKFileManagerFileTypeRegular[] = "kKFileManagerFileTypeRegular";
const char kKFileManagerFileTypeSymbolicLink[] = "kKFileManagerFileTypeSymbolicLink";
const char kKFileManagerFileTypeSocket[] = "kKFileManagerFileTypeSocket";
const char kKFileManagerFileTypeUnknown[] = "kKFileManagerFileTypeUnknown";

namespace {

// Whole-file reads go through one read call and a 32-bit-sized buffer.
const uint64_t kLargestWholeFile = 0x7FFFFFFE;

// The temporary file's name must stay within NAME_MAX with its prefix and suffix around it.
const size_t kLongestNameInTemporary = 200;

KResult writeAll(KFileHandle* handle, const uint8_t* bytes, uint64_t length) {
    // A write may take fewer bytes than offered (signals, pipes, a file-size limit); only a
    // write that takes nothing at all ends the loop.
    while (length > 0) {
        int64_t written = 0;
        if (handle->writeBytes(bytes, length, &written) < 0 || written <= 0)
            return KResultFail;
        bytes += written;
        length -= uint64_t(written);
    }
    return KResultOK;
}

KResult writeInPlace(const char* path, KData* data) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return KResultFail;
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleWithDescriptor(fd, true);
    if (writeAll(handle, static_cast<const uint8_t*>(data->bytes()), data->length()) < 0)
        return KResultFail;
    return handle->closeFile() < 0 ? KResultFail : KResultOK;
}

// A fresh file in `directory`, made with O_EXCL so that nothing already there is reused, with
// mode 0644 under the umask like any new file.
int createTemporaryBeside(const std::string& directory, const std::string& name, std::string& temporary) {
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; attempt++) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%d.%x%lx", int(getpid()), unsigned(counter.fetch_add(1)),
                      long(now.tv_nsec));
        temporary = directory + "/." + name.substr(0, kLongestNameInTemporary) + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

KResult replaceAtomically(const std::string& path, const struct stat* existing, KData* data) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    std::string temporary;
    const int fd = createTemporaryBeside(directory, name, temporary);
    if (fd < 0)
        return KResultFail;
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleWithDescriptor(fd, true);
    if (existing) {
        // The replacement stands in for the old file: a key file that only its owner may read
        // must not become readable to everyone by being saved. Only root can give a file to
        // another owner; anyone else's save keeps them as the owner.
        if (existing->st_uid != geteuid() || existing->st_gid != getegid()) {
            const int ignored = ::fchown(fd, existing->st_uid, existing->st_gid);
            (void)ignored;
        }
        ::fchmod(fd, existing->st_mode & 0777);
    }

    KResult result = writeAll(handle, static_cast<const uint8_t*>(data->bytes()), data->length());
    if (result == KResultOK)
        result = handle->synchronizeFile();
    if (result == KResultOK)
        result = handle->closeFile();
    if (result == KResultOK && ::rename(temporary.c_str(), path.c_str()) != 0)
        result = resultFromLastErrno();
    if (result != KResultOK) {
        handle = nullptr;
        ::unlink(temporary.c_str());
        return result;
    }
    // The rename itself lives in the directory; without this a crash can bring back the old
    // file, or no file at all.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    return KResultOK;
}

}  // namespace

KSmartPtr<KData> KFileManager::contentsAtPath(KString* path) {
    KSmartPtr<KMutableData> data;
    if (contentsAtPath(path, data) < 0)
        return nullptr;
    return data;
}

KResult KFileManager::contentsAtPath(KString* path, KSmartPtr<KMutableData>& data) {
    KSmartPtr<KFileHandle> handle;
    KResult r = KFileHandle::openForReadingAtPath(path, handle);
    if (r < 0)
        return r;
    // A failing length query answers -1, which as unsigned is too large as well.
    const uint64_t size = uint64_t(handle->seekToEndOfFile());
    if (size > kLargestWholeFile)
        return KResultFileTooLarge;
    data = KMutableData::dataWithLength(size);
    // An empty file is empty data; a read of nothing would answer the end of the file and make
    // it look unreadable.
    if (size == 0)
        return KResultOK;
    r = handle->seekToFileOffset(0);
    if (r < 0)
        return r;
    int64_t count = 0;
    r = handle->readBytes(data->mutableBytes(), size, &count);
    if (r < 0)
        return r;
    if (uint64_t(count) < size) {
        if (debugVerbose())
            debugPrint("file read less bytes %lld than requested %lld", (long long)count, (long long)size);
        return KResultFail;
    }
    return r;
}

KResult KFileManager::createFileAtPath(KString* path, KData* data) {
    const char* systemPath = path ? path->UTF8String() : nullptr;
    if (!systemPath)
        return KResultFail;
    if (!data) {
        // Callers count on an empty file after a write of no data (keyed storage lists it).
        KFileHandle::fileHandleForWritingAtPath(path);
        return KResultFail;
    }
    struct stat target;
    if (::stat(systemPath, &target) != 0) {
        struct stat link;
        // A dangling link: writing through it creates its target, and there is nothing to lose.
        if (::lstat(systemPath, &link) == 0)
            return writeInPlace(systemPath, data);
        return replaceAtomically(systemPath, nullptr, data);
    }
    // Devices and pipes cannot be renamed over.
    if (!S_ISREG(target.st_mode))
        return writeInPlace(systemPath, data);
    // Through a symbolic link the file it points to is replaced, and the link stays.
    char* resolved = ::realpath(systemPath, nullptr);
    if (!resolved)
        return KResultFail;
    const std::string finalPath(resolved);
    std::free(resolved);
    return replaceAtomically(finalPath, &target, data);
}

bool KFileManager::fileExistsAtPath(KString* path, bool* isDirectory) {
    return fileExistsAtPath(path, true, isDirectory);
}

bool KFileManager::isSymbolicLinkAtPath(KString*) { return false; }

uint32_t KFileManager::fileTypeAtPath(KString*) { return 0; }

KResult KFileManager::setAttributesOfItemAtPath(KDictionary*, KString*) { return KResultFail; }

KSmartPtr<KDirectoryEnumerator> KFileManager::enumeratorAtPath(KString* path) {
    KSmartPtr<KDirectoryEnumerator> enumerator;
    if (enumeratorAtPath(path, enumerator) < 0)
        return nullptr;
    return enumerator;
}

KResult KFileManager::copyItemAtPath(KString*, KString*) { return KResultFail; }

KResult KFileManager::moveItemAtPath(KString*, KString*) { return KResultFail; }

KResult KFileManager::createSymbolicLinkAtPath(KString*, KString*) { return KResultFail; }

KResult KFileManager::destinationOfSymbolicLinkAtPath(KString*, KSmartPtr<KString>&) { return KResultNotImplemented; }

KResult KFileManager::setItemFlagAtPath(KString*, bool) { return KResultFail; }

KResult KFileManager::openForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return KFileHandle::openForReadingAtPath(path, handle);
}

KResult KFileManager::openForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return KFileHandle::openForWritingAtPath(path, handle);
}

KResult KFileManager::openForAppendingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return KFileHandle::openForAppendingAtPath(path, handle);
}

KResult KFileManager::reservedOperation1() { return KResultFail; }
KResult KFileManager::reservedOperation2() { return KResultFail; }
KResult KFileManager::reservedOperation3() { return KResultFail; }
KResult KFileManager::reservedOperation4() { return KResultFail; }

KSmartPtr<KFileManager> KFileManager::defaultManager() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, KFileManager_statics::typeNameVal);
    return kQueryClass<KFileManager>(shared);
}
