/*
 * Wraps one descriptor, with each I/O operation making a single system call under the handle's
 * mutex. The value -1 marks a closed handle, and the I/O operations test for it after taking the
 * lock, so closeFile on another thread cannot free the number in the middle of a call. A call that
 * blocks therefore holds up the others on the same handle.
 */
#include "KFileHandlePosix.h"

#include "KResultPosix.h"

#include <unistd.h>

KFileHandlePosix::KFileHandlePosix(int32_t descriptor, bool closeOnRelease)
    : m_closeOnRelease(closeOnRelease), m_descriptor(descriptor) {}

KFileHandlePosix::~KFileHandlePosix() {
    // A handle that does not own its descriptor leaves it open here, although closeFile closes it
    // regardless of m_closeOnRelease.
    if (m_descriptor != -1 && m_closeOnRelease)
        ::close(m_descriptor);
}

KResult KFileHandlePosix::readBytes(void* buffer, uint64_t size, int64_t* count) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultFail;
    ssize_t n = ::read(m_descriptor, buffer, size);
    // Stored before the result is judged, so the caller sees 0 at the end and -1 on an error.
    if (count)
        *count = n;
    // A read of zero bytes also returns 0 and is reported as the end of the stream.
    if (n == 0)
        return KResultEndOfStream;
    if (n < 0)
        return resultFromLastErrno();
    return KResultOK;
}

KResult KFileHandlePosix::writeBytes(const void* bytes, uint64_t length, int64_t* count) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultFail;
    ssize_t n = ::write(m_descriptor, bytes, length);
    // Unlike in readBytes, a failure leaves `count` untouched.
    if (n < 0)
        return KResultFail;
    if (count)
        *count = n;
    return KResultOK;
}

int64_t KFileHandlePosix::seekToEndOfFile() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return -1;
    return ::lseek(m_descriptor, 0, SEEK_END);
}

KResult KFileHandlePosix::seekToFileOffset(uint64_t offset) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultFail;
    return ::lseek(m_descriptor, off_t(offset), SEEK_SET) == -1 ? KResultFail : KResultOK;
}

KResult KFileHandlePosix::synchronizeFile() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultFail;
    return ::fsync(m_descriptor) == 0 ? KResultOK : resultFromLastErrno();
}

KResult KFileHandlePosix::closeFile() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultFail;
    // Linux frees the descriptor even when close fails; keeping the number would let the
    // destructor close whatever file the process opens under it next.
    KResult result = ::close(m_descriptor) == 0 ? KResultOK : resultFromLastErrno();
    m_descriptor = -1;
    return result;
}

int32_t KFileHandlePosix::fileDescriptor() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_descriptor;
}

int32_t KFileHandlePosix::nativeHandle() { return fileDescriptor(); }
