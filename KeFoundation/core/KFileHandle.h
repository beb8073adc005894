// A file descriptor as an object. KFileHandlePosix is the implementation; the factories below
// make one. Each operation is one system call: nothing is buffered and nothing is retried.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KMutableData;
class KString;

K_CLASS_STATICS(KFileHandle);

class KFileHandle : public KInherits<KObject, KFileHandle_statics::typeNameVal> {
public:
    // Waits at most `timeout` seconds for input: 0 readable, KResultNoData nothing arrived in time,
    // KResultEndOfStream hang-up, KResultFail error, KResultCancelled the handle was closed meanwhile, KResultNotReady
    // it is not open.
    virtual KResult waitForData(double timeout) = 0;
    // One read of at most `size` bytes. `count` (may be null) receives what the system returned.
    // KResultEndOfStream at the end of the file, KResultFail when the handle is closed.
    virtual KResult readBytes(void* buffer, uint64_t size, int64_t* count) = 0;
    // One write; `count` (may be null) receives the bytes taken, possibly fewer than `length`.
    // -1 when the write fails or the handle is closed.
    virtual KResult writeBytes(const void* bytes, uint64_t length, int64_t* count) = 0;
    // The new offset, or -1.
    virtual int64_t seekToEndOfFile() = 0;
    // 0, or -1.
    virtual KResult seekToFileOffset(uint64_t offset) = 0;
    // The current offset, or -1 (also for pipes and terminals).
    virtual int64_t offsetInFile() = 0;
    // From the current offset to the end, with one read of at most 2147483647 bytes (a short
    // read gives shorter data); empty data at the end of the file; null when the handle cannot
    // seek or the read fails.
    virtual KSmartPtr<KMutableData> readDataToEndOfFile();
    // fsync; -1 when closed.
    virtual KResult synchronizeFile() = 0;
    // -1 when already closed; on a failing close the descriptor stays.
    virtual KResult closeFile() = 0;
    // -1 when closed.
    virtual int32_t fileDescriptor() = 0;

    // Factories. A handle made from a path closes its descriptor when it dies. The forms with
    // an out handle store the new handle there and answer 0; on failure they answer the
    // system's code and leave `handle` untouched.
    static KSmartPtr<KFileHandle> fileHandleForReadingAtPath(KString* path);
    static KResult openForReadingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    // Creates or truncates the file, mode 0644 (under the umask).
    static KSmartPtr<KFileHandle> fileHandleForWritingAtPath(KString* path);
    static KResult openForWritingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    // Every write goes to the end. The file must exist: it is not created.
    static KSmartPtr<KFileHandle> fileHandleForAppendingAtPath(KString* path);
    static KResult openForAppendingAtPath(KString* path, KSmartPtr<KFileHandle>& handle);
    static KSmartPtr<KFileHandle> fileHandleWithDescriptor(int32_t descriptor, bool closeOnRelease);
    // Always 0.
    static KResult openWithDescriptor(int32_t descriptor, KSmartPtr<KFileHandle>& handle, bool closeOnRelease);
    // Descriptors 0, 1 and 2, never closed by the handle.
    static KSmartPtr<KFileHandle> fileHandleWithStandardInput();
    static KSmartPtr<KFileHandle> fileHandleWithStandardOutput();
    static KSmartPtr<KFileHandle> fileHandleWithStandardError();
};
