#include "core/KFileHandlePosix.h"

#include "core/KResultPosix.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

// Longest single poll: a close from another thread is noticed within this time.
const double kWaitSlice = 0.5;

// The monotonic clock: a wall-clock step during a wait must neither stretch nor cut it.
double secondsNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

KFileHandlePosix::KFileHandlePosix(int32_t descriptor, bool closeOnRelease)
    : m_closeOnRelease(closeOnRelease), m_descriptor(descriptor) {}

KFileHandlePosix::~KFileHandlePosix() {
    if (m_descriptor != -1 && m_closeOnRelease)
        ::close(m_descriptor);
}

KResult KFileHandlePosix::waitForData(double timeout) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultNotReady;
    const double start = secondsNow();
    for (;;) {
        const double remaining = std::min(kWaitSlice, timeout - (secondsNow() - start));
        // Rounded up: a remainder under one millisecond would otherwise be polled as 0 ms over
        // and over, spinning until it has passed.
        const int milliseconds = remaining > 0 ? int(std::ceil(remaining * 1000.0)) : 0;
        struct pollfd entry = {m_descriptor, POLLIN, 0};
        m_mutex.unlock();
        const int ready = ::poll(&entry, 1, milliseconds);
        const int pollError = errno;
        m_mutex.lock();
        if (m_descriptor == -1)
            return KResultCancelled;
        // A signal delivered to this thread cuts the slice short; it is no reason to fail.
        if (ready < 0 && pollError != EINTR)
            return resultFromErrno(pollError);
        if (ready > 0) {
            if (entry.revents & POLLIN)
                return KResultOK;
            if (entry.revents & (POLLERR | POLLNVAL))
                return KResultFail;
            if (entry.revents & POLLHUP)
                return KResultEndOfStream;
            return KResultOK;
        }
        if (secondsNow() - start >= timeout)
            return KResultNoData;
    }
}

KResult KFileHandlePosix::readBytes(void* buffer, uint64_t size, int64_t* count) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return KResultFail;
    ssize_t n = ::read(m_descriptor, buffer, size);
    if (count)
        *count = n;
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

int64_t KFileHandlePosix::offsetInFile() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_descriptor == -1)
        return -1;
    return ::lseek(m_descriptor, 0, SEEK_CUR);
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
