/*
 * Reads a file by forwarding the stream calls to a KFileHandle. The forwarding methods take their
 * own reference to the handle under m_mutex and use it with the lock released, so a slow read does
 * not keep cancel from reaching the handle. A handle has to be set first, by setFileHandle,
 * openAtPath or a factory; the factories give null instead of a stream without one.
 */
#include "streams/KFileInputStream.h"

#include "core/KFileHandle.h"

KFileInputStream::KFileInputStream() = default;

KFileInputStream::~KFileInputStream() = default;

// The reference returned is counted, so the handle outlives its use by the caller even if
// setFileHandle replaces it meanwhile.
KSmartPtr<KFileHandle> KFileInputStream::fileHandle() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_fileHandle;
}

KResult KFileInputStream::waitForData(double timeout) {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? handle->waitForData(timeout) : KResultFail;
}

KResult KFileInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KSmartPtr<KFileHandle> handle = fileHandle();
    if (!handle)
        return KResultFail;
    int64_t count = 0;
    const KResult r = handle->readBytes(buffer, capacity, &count);
    // On failure *length keeps its old value. A negative count becomes 0, since the cast would
    // turn it into a huge length.
    if (r >= 0 && length)
        *length = count > 0 ? uint64_t(count) : 0;
    return r;
}

void KFileInputStream::cancel() {
    KInputStream::cancel();
    // Closed outside our lock: the handle takes its own, and a wait on it must be able to end.
    KSmartPtr<KFileHandle> handle = fileHandle();
    if (handle)
        handle->closeFile();
}

KSmartPtr<MRunLoopSource> KFileInputStream::runLoopSource() {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return KSmartPtr<MRunLoopSource>(kQueryClass<MRunLoopSource>(handle.get()));
}

KResult KFileInputStream::setFileHandle(KFileHandle* handle) {
    if (!handle)
        return KResultFail;
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Replaces the handle without closing the earlier one; a call already working on that one
    // finishes on it.
    m_fileHandle = handle;
    return KResultOK;
}

KResult KFileInputStream::openAtPath(KString* path) {
    // A failed open arrives as a null handle, which setFileHandle refuses, so a handle set earlier
    // stays in place.
    return setFileHandle(KFileHandle::fileHandleForReadingAtPath(path).get());
}

KResult KFileInputStream::seek(uint64_t offset) {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? handle->seekToFileOffset(offset) : KResultFail;
}

uint64_t KFileInputStream::position() {
    KSmartPtr<KFileHandle> handle = fileHandle();
    // Test the answer against uint64_t(-1): a check for less than 0 never holds on an unsigned
    // number.
    return handle ? uint64_t(handle->offsetInFile()) : uint64_t(-1);
}

uint64_t KFileInputStream::seekToEnd() {
    KSmartPtr<KFileHandle> handle = fileHandle();
    return handle ? uint64_t(handle->seekToEndOfFile()) : uint64_t(-1);
}

KSmartPtr<KFileInputStream> KFileInputStream::inputStreamWithFileHandle(KFileHandle* handle) {
    KSmartPtr<KFileInputStream> stream = kNew<KFileInputStream>();
    if (stream->setFileHandle(handle) < 0)
        return nullptr;
    return stream;
}

KSmartPtr<KFileInputStream> KFileInputStream::inputStreamWithFileAtPath(KString* path) {
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForReadingAtPath(path);
    return handle ? inputStreamWithFileHandle(handle.get()) : nullptr;
}

// Declared with the other factories of KInputStream; they live here so that the base class does
// not depend on its implementations.
KSmartPtr<KInputStream> KInputStream::inputStreamWithFileAtPath(KString* path) {
    KSmartPtr<KFileInputStream> stream = kNew<KFileInputStream>();
    if (stream->openAtPath(path) < 0)
        return nullptr;
    return stream;
}

KResult KInputStream::openInputStreamWithFileAtPath(KString* path, KSmartPtr<KInputStream>& stream) {
    KSmartPtr<KFileInputStream> opened = kNew<KFileInputStream>();
    const KResult r = opened->openAtPath(path);
    if (r < 0)
        return r;
    // Assigned on success only; after a failure the caller's pointer is as it was.
    stream = opened;
    return r;
}
