// A file descriptor as an object. KFileHandlePosix is the implementation; the factories below
// make one. Each operation is one system call: nothing is buffered and nothing is retried.
#pragma once

#include "KObject.h"
#include "KResult.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KFileHandle);

class KFileHandle : public KInherits<KObject, KFileHandle_statics::typeNameVal> {
public:
    // One read of at most `size` bytes. `count` (may be null) receives what the system returned.
    // -103 at the end of the file, -1 when the handle is closed.
    virtual KResult readBytes(void* buffer, uint64_t size, int64_t* count) = 0;
    // One write; `count` (may be null) receives the bytes taken, possibly fewer than `length`.
    // -1 when the write fails or the handle is closed.
    virtual KResult writeBytes(const void* bytes, uint64_t length, int64_t* count) = 0;
    // The new offset, or -1.
    virtual int64_t seekToEndOfFile() = 0;
    // 0, or -1.
    virtual KResult seekToFileOffset(uint64_t offset) = 0;
    // fsync; -1 when closed.
    virtual KResult synchronizeFile() = 0;
    // -1 when already closed; on a failing close the descriptor stays.
    virtual KResult closeFile() = 0;
    // -1 when closed.
    virtual int32_t fileDescriptor() = 0;

    // Factories. A handle made from a path closes its descriptor when it dies.
    static KSmartPtr<KFileHandle> fileHandleForReadingAtPath(KString* path);
    // Stores the new handle in `handle` and answers 0; on failure the system's code and `handle`
    // untouched.
    static KResult openForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    // Creates or truncates the file, mode 0644 (under the umask).
    static KSmartPtr<KFileHandle> fileHandleForWritingAtPath(KString* path);
    static KResult openForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    static KSmartPtr<KFileHandle> fileHandleWithDescriptor(int32_t descriptor, bool closeOnRelease);
    // Descriptor 1, never closed by the handle.
    static KSmartPtr<KFileHandle> fileHandleWithStandardOutput();
};
