#include "core/KFileOutputStream.h"

#include "core/KFileHandle.h"

KFileOutputStream::KFileOutputStream() = default;

KFileOutputStream::~KFileOutputStream() = default;

KResult KFileOutputStream::write(const void* bytes, uint64_t length) {
    KSmartPtr<KFileHandle> handle = fileHandle();
    if (!handle)
        return KResultFail;
    int64_t written = 0;
    KResult r = handle->writeBytes(bytes, length, &written);
    if (r < 0)
        return r;
    if (written < 0 || uint64_t(written) < length)
        return KResultEndOfStream;
    return KResultOK;
}

KResult KFileOutputStream::flush() {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? handle->synchronizeFile() : KResultFail;
}

KResult KFileOutputStream::setFileHandle(KFileHandle* handle) {
    if (!handle)
        return KResultFail;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_fileHandle = handle;
    return KResultOK;
}

KResult KFileOutputStream::openAtPath(KString* path) {
    return setFileHandle(KFileHandle::fileHandleForWritingAtPath(path));
}

KSmartPtr<KFileHandle> KFileOutputStream::fileHandle() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_fileHandle;
}

KResult KFileOutputStream::seek(uint64_t offset) {
    if (int64_t(offset) < 0)
        return KResultFail;
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? handle->seekToFileOffset(offset) : KResultFail;
}

uint64_t KFileOutputStream::position() {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? uint64_t(handle->offsetInFile()) : uint64_t(-1);
}

uint64_t KFileOutputStream::seekToEnd() {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? uint64_t(handle->seekToEndOfFile()) : uint64_t(-1);
}

KSmartPtr<KFileOutputStream> KFileOutputStream::outputStreamWithFileHandle(KFileHandle* handle) {
    if (!handle)
        return nullptr;
    KSmartPtr<KFileOutputStream> stream = kNew<KFileOutputStream>();
    stream->setFileHandle(handle);
    return stream;
}

KSmartPtr<KFileOutputStream> KFileOutputStream::standardOutputStream() {
    return outputStreamWithFileHandle(KFileHandle::fileHandleWithStandardOutput());
}
