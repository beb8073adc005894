/*
 * Makes file handles from a path or from an existing descriptor. Both path families go through
 * openPath; one form reports the result code, the other drops it and leaves only a null handle to
 * show failure. The factories all end in fileHandleWithDescriptor, which creates a
 * KFileHandlePosix.
 */
#include "KFileHandle.h"

#include "KFileHandlePosix.h"
#include "KResultPosix.h"
#include "KString.h"

#include <fcntl.h>

namespace {

KResult openPath(KString* path, int flags, KSmartPtr<KFileHandle>& handle) {
    if (!path)
        return KResultInvalidArguments;
    int fd = ::open(path->UTF8String(), flags, 0644);
    if (fd < 0)
        return resultFromLastErrno();
    // Assigned only after a successful open, so a failure leaves the caller's handle as it was.
    handle = KFileHandle::fileHandleWithDescriptor(fd, true);
    return KResultOK;
}

const int kReadFlags = O_RDONLY;
// O_TRUNC empties an existing file at the open, before anything is written.
const int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC;

} // namespace

KSmartPtr<KFileHandle> KFileHandle::fileHandleForReadingAtPath(KString* path) {
    KSmartPtr<KFileHandle> handle;
    openPath(path, kReadFlags, handle);
    return handle;
}

KResult KFileHandle::openForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return openPath(path, kReadFlags, handle);
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleForWritingAtPath(KString* path) {
    KSmartPtr<KFileHandle> handle;
    openPath(path, kWriteFlags, handle);
    return handle;
}

KResult KFileHandle::openForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle) {
    return openPath(path, kWriteFlags, handle);
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleWithDescriptor(int32_t descriptor, bool closeOnRelease) {
    return kNew<KFileHandlePosix>(descriptor, closeOnRelease);
}

KSmartPtr<KFileHandle> KFileHandle::fileHandleWithStandardOutput() {
    return fileHandleWithDescriptor(1, false);
}
