#include "core/KFileHandle.h"

#include "core/KFileHandlePosix.h"
#include "core/KMutableData.h"
#include "core/KResultPosix.h"
#include "core/KString.h"

#include <algorithm>
#include <fcntl.h>

namespace {

KResult openPath(KString* path, int flags, KSmartPtr<KFileHandle>& handle) {
    // A string that has no UTF-8 form names no file.
    const char* systemPath = path ? path->UTF8String() : nullptr;
    if (!systemPath)
        return KResultInvalidArguments;
    int fd = ::open(systemPath, flags, 0644);
    if (fd < 0)
        return resultFromLastErrno();
    handle = KFileHandle::fileHandleWithDescriptor(fd, true);
    return KResultOK;
}

// The handle openPath makes, null when it fails.
KSmartPtr<KFileHandle> openedPathOrNull(KString* path, int flags) {
    KSmartPtr<KFileHandle> handle;
    openPath(path, flags, handle);
    return handle;
}

const int kReadFlags = O_RDONLY;
const int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC;
const int kAppendFlags = O_WRONLY | O_APPEND;

// One read call, and a 32-bit signed length for the callers that keep sizes in an int.
const uint64_t kLargestSingleRead = 2147483647;

}  // namespace

KSmartPtr<KMutableData> KFileHandle::readDataToEndOfFile() {
    const int64_t start = offsetInFile();
    if (start < 0)
        return nullptr;
    const int64_t end = seekToEndOfFile();
    if (end < 0 || seekToFileOffset(uint64_t(start)) < 0)
        return nullptr;
    // A handle positioned at or beyond the end has nothing left; a read would answer the end of
    // the file, which is not a failure here.
    if (end <= start)
        return KMutableData::mutableData();
    // Only what the one read can deliver: a file far larger than that must not cost its whole
    // size in memory.
    const uint64_t wanted = std::min(uint64_t(end - start), kLargestSingleRead);
    KSmartPtr<KMutableData> data = KMutableData::dataWithLength(wanted);
    int64_t count = 0;
    if (readBytes(data->mutableBytes(), wanted, &count) != KResultOK)
        return nullptr;
    data->setLength(uint64_t(count));
    return data;
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleForReadingAtPath(KString* path) {
    return openedPathOrNull(path, kReadFlags);
}

KResult KFileHandle::openForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return openPath(path, kReadFlags, handle);
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleForWritingAtPath(KString* path) {
    return openedPathOrNull(path, kWriteFlags);
}

KResult KFileHandle::openForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return openPath(path, kWriteFlags, handle);
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleForAppendingAtPath(KString* path) {
    return openedPathOrNull(path, kAppendFlags);
}

KResult KFileHandle::openForAppendingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return openPath(path, kAppendFlags, handle);
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleWithDescriptor(int32_t descriptor, bool closeOnRelease) {
    return kNew<KFileHandlePosix>(descriptor, closeOnRelease);
}

KResult KFileHandle::openWithDescriptor(int32_t descriptor, KSmartPtr<KFileHandle>& handle, bool closeOnRelease) {
    handle = fileHandleWithDescriptor(descriptor, closeOnRelease);
    return KResultOK;
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleWithStandardInput() { return fileHandleWithDescriptor(0, false); }

KSmartPtr<KFileHandle> KFileHandle::fileHandleWithStandardOutput() { return fileHandleWithDescriptor(1, false); }

KSmartPtr<KFileHandle> KFileHandle::fileHandleWithStandardError() { return fileHandleWithDescriptor(2, false); }
