// The POSIX file handle, also a native run-loop source (the loop watches its descriptor).
#pragma once

#include "core/KFileHandle.h"
#include "core/KRecursiveMutex.h"
#include "core/MRunLoopSourceNative.h"

K_CLASS_STATICS(KFileHandlePosix);

class KFileHandlePosix
    : public KInheritsImplements1<KFileHandle, MRunLoopSourceNative, KFileHandlePosix_statics::typeNameVal> {
public:
    KFileHandlePosix(int32_t descriptor, bool closeOnRelease);
    ~KFileHandlePosix() override;

    // Releases the mutex while it polls, in slices of at most half a second, so that a close
    // from another thread ends the wait within one slice.
    KResult waitForData(double timeout) override;
    KResult readBytes(void* buffer, uint64_t size, int64_t* count) override;
    KResult writeBytes(const void* bytes, uint64_t length, int64_t* count) override;
    int64_t seekToEndOfFile() override;
    KResult seekToFileOffset(uint64_t offset) override;
    int64_t offsetInFile() override;
    KResult synchronizeFile() override;
    KResult closeFile() override;
    int32_t fileDescriptor() override;

    int32_t nativeHandle() override;

private:
    // Guards m_descriptor in every operation.
    KRecursiveMutex m_mutex;
    bool m_closeOnRelease;
    int32_t m_descriptor;
};
