// An output stream writing a file handle: log files, standard output, property-list files.
#pragma once

#include "core/KOutputStream.h"
#include "core/MOutputStreamFlush.h"

class KFileHandle;
class KString;

K_CLASS_STATICS(KFileOutputStream);

class KFileOutputStream
    : public KInheritsImplements1<KOutputStream, MOutputStreamFlush, KFileOutputStream_statics::typeNameVal> {
public:
    KFileOutputStream();
    ~KFileOutputStream() override;

    // One write on the handle: its code on failure, KResultEndOfStream when it took fewer bytes, KResultFail without a
    // handle. Neither the cancelled flag nor the time-out is consulted.
    KResult write(const void* bytes, uint64_t length) override;
    // fsync of the handle.
    KResult flush() override;

    // -1 for null.
    KResult setFileHandle(KFileHandle* handle);
    // Creates or truncates the file, mode 0644; -1 when that fails.
    KResult openAtPath(KString* path);
    KSmartPtr<KFileHandle> fileHandle();

    // Forwarded to the handle. An offset that is negative as a signed value is refused with
    // KResultFail; without a handle seek answers KResultFail and the other two -1.
    KResult seek(uint64_t offset);
    uint64_t position();
    // Moves to the end and answers the new offset, the file's length.
    uint64_t seekToEnd();

    // Null for a null handle.
    static KSmartPtr<KFileOutputStream> outputStreamWithFileHandle(KFileHandle* handle);
    // Descriptor 1; the stream never closes it.
    static KSmartPtr<KFileOutputStream> standardOutputStream();

private:
    KSmartPtr<KFileHandle> m_fileHandle;  // under m_mutex
};
