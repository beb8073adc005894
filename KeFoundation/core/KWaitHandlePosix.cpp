#include "core/KWaitHandlePosix.h"

#include "core/KLog.h"
#include "core/KMultipleHandleWaitPosix.h"
#include "core/KResultPosix.h"

#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const char kModule[] = "KWaitHandlePosix";

}  // namespace

KWaitHandlePosix::~KWaitHandlePosix() {
    if (m_readEnd >= 0)
        close(m_readEnd);
    if (m_writeEnd >= 0)
        close(m_writeEnd);
}

KResult KWaitHandlePosix::open() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_readEnd >= 0)
        return KResultOK;
    int ends[2];
    // Non-blocking: a reset after a failed signal finds no byte and must not hang on the read.
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return resultFromLastErrno();
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    return KResultOK;
}

void KWaitHandlePosix::signal() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_signalled)
        return;
    m_signalled = true;
    const unsigned char byte = 0;
    ssize_t written = write(m_writeEnd, &byte, 1);
    if (written != 1)
        logMessage(kModule, this, kLogDebug, "wait handle signal fail %d", static_cast<int32_t>(written));
}

void KWaitHandlePosix::reset() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_signalled)
        return;
    m_signalled = false;
    // Finds nothing when the signal's write had failed; the pipe does not block.
    unsigned char byte;
    ssize_t drained = read(m_readEnd, &byte, 1);
    (void)drained;
}

KResult KWaitHandlePosix::waitWithTimeout(double seconds) {
    int readEnd;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        readEnd = m_readEnd;
    }
    if (readEnd < 0)
        return KResultFail;
    int64_t timeoutNanoseconds;
    if (seconds < 0)
        timeoutNanoseconds = -1;
    else if (std::isnan(seconds))
        timeoutNanoseconds = 0;
    else
        timeoutNanoseconds = static_cast<int64_t>(std::fmin(seconds, 1e9) * 1e9);

    struct pollfd descriptor = {readEnd, POLLIN, 0};
    int ready = pollDescriptors(&descriptor, 1, timeoutNanoseconds);
    if (ready <= 0)
        return KResultTimeout;
    return (descriptor.revents & POLLIN) ? KResultOK : KResultFail;
}

int32_t KWaitHandlePosix::readHandle() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_readEnd;
}

int32_t KWaitHandlePosix::nativeHandle() { return readHandle(); }
