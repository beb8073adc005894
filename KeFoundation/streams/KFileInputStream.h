// An input stream reading a file handle: the dispatcher's server connection opens files for
// reading this way. It keeps no state beyond the handle, which serialises its own operations.
#pragma once

#include "core/KInputStream.h"
#include "streams/MStreamSeeking.h"

class KFileHandle;
class KString;

K_CLASS_STATICS(KFileInputStream);

class KFileInputStream
    : public KInheritsImplements1<KInputStream, MStreamSeeking, KFileInputStream_statics::typeNameVal> {
public:
    KFileInputStream();
    ~KFileInputStream() override;

    // The handle's wait and read; -1 without a handle. At the end of a regular file the wait
    // answers 0 (the descriptor polls readable) and the read KResultEndOfStream.
    KResult waitForData(double timeout) override;
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    // Also closes the handle, which ends a wait in progress on it (KResultCancelled) from another thread.
    void cancel() override;
    // The handle, or null without one.
    KSmartPtr<MRunLoopSource> runLoopSource() override;

    // -1 for null.
    KResult setFileHandle(KFileHandle* handle);
    // Read-only; -1 when the file cannot be opened.
    KResult openAtPath(KString* path);
    KSmartPtr<KFileHandle> fileHandle();

    // Forwarded to the handle: 0 or -1; the offset, or -1 as an unsigned number.
    KResult seek(uint64_t offset) override;
    uint64_t position() override;
    uint64_t seekToEnd() override;

    // Null for a null handle or a file that cannot be opened.
    static KSmartPtr<KFileInputStream> inputStreamWithFileHandle(KFileHandle* handle);
    static KSmartPtr<KFileInputStream> inputStreamWithFileAtPath(KString* path);

private:
    KSmartPtr<KFileHandle> m_fileHandle;  // under m_mutex
};
