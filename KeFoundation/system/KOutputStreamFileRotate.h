// An output stream into a file that never grows much beyond a limit: after the write that takes
// it past the limit the file becomes P.1, older copies move up one number (P.1 to P.2 ...), the
// copy beyond the kept count is deleted, and writing goes on in a new, empty P. The stream keeps
// the file open between writes; after any failure it lets go of it and the next write tries
// again, so a passing fault (a full disk, a removed directory) does not end logging.
#pragma once

#include "core/KOutputStream.h"

class KFileManager;
class KString;

K_CLASS_STATICS(KOutputStreamFileRotate);

class KOutputStreamFileRotate : public KInherits<KOutputStream, KOutputStreamFileRotate_statics::typeNameVal> {
public:
    // No path yet; a limit of 1 MiB and 5 kept files.
    KOutputStreamFileRotate();
    ~KOutputStreamFileRotate() override;

    // A new stream without a path, with the defaults above.
    static KSmartPtr<KOutputStreamFileRotate> init();

    // 0, or -1 when the file can be neither opened nor created (or a rotation it needs fails).
    KResult openWithPath(KString* path, int64_t maximumSize, int64_t keptFiles);

    // 0, or a negative code when the file cannot be opened or written or a rotation fails; a
    // write that finds no file to write to drops its bytes.
    KResult write(const void* bytes, uint64_t length) override;

    static constexpr int64_t kDefaultMaximumSize = 1048576;
    static constexpr int64_t kDefaultKeptFiles = 5;

private:
    KResult openFile();
    KResult rotateIfNeeded();
    KResult shiftFrom(int64_t number);
    KSmartPtr<KString> numberedPath(int64_t number);

    // All under the base's m_mutex.
    KSmartPtr<KString> m_path;
    int64_t m_maximumSize;
    int64_t m_keptFiles;
    KSmartPtr<KOutputStream> m_current;
    int64_t m_currentSize;
    KSmartPtr<KFileManager> m_fileManager;
};
