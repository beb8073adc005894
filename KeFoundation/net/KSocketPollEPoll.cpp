#include "net/KSocketPollEPoll.h"

#include "core/KLog.h"
#include "core/KResultPosix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

const char kModule[] = "KSocketPollEPoll";

}  // namespace

// The socket class's name, declared exactly as its own header declares it, so that the query
// below matches its name pointer without this layer depending on the socket classes.
K_CLASS_STATICS(KSocketPosix);

KSocketPollEPoll::KSocketPollEPoll() : m_epoll(-1), m_wakePending(false), m_wakeRead(-1), m_wakeWrite(-1) {
    // A poll that could not be set up reports the failure from its first wait.
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_wakeRead = ends[0];
        m_wakeWrite = ends[1];
        struct epoll_event event = {};
        event.events = EPOLLIN;
        event.data.ptr = nullptr;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeRead, &event);
    }
}

KSocketPollEPoll::~KSocketPollEPoll() {
    for (int descriptor : {m_epoll, m_wakeRead, m_wakeWrite})
        if (descriptor >= 0)
            close(descriptor);
}

bool KSocketPollEPoll::acceptsSource(KObject* object) {
    return object && object->queryClass(KSocketPosix_statics::typeNameVal) != nullptr;
}

KResult KSocketPollEPoll::control(int operation, MRunLoopSourceNative* source, uint32_t kinds) {
    // A null data pointer is the wake-up pipe's mark.
    if (!source)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    struct epoll_event event = {};
    event.events = EPOLLRDHUP;
    if (kinds & KRunLoopEventRead)
        event.events |= EPOLLIN;
    if (kinds & KRunLoopEventWrite)
        event.events |= EPOLLOUT;
    event.data.ptr = source;
    int result = epoll_ctl(m_epoll, operation, source->nativeHandle(), &event);
    if (result == 0)
        return KResultOK;
    KResult code = resultFromLastErrno();
    if (operation == EPOLL_CTL_ADD) {
        logMessage(kModule, this, 3, "err epoll add %d", result);
    } else {
        logMessage(kModule, this, 3, operation == EPOLL_CTL_MOD ? "err epoll update %d" : "err epoll remove %d", code);
        if (code < 0)
            logMessage(kModule, this, 3, "fail");
    }
    return code;
}

KResult KSocketPollEPoll::addSource(MRunLoopSourceNative* source, uint32_t kinds) {
    return control(EPOLL_CTL_ADD, source, kinds);
}

KResult KSocketPollEPoll::updateSource(MRunLoopSourceNative* source, uint32_t kinds) {
    return control(EPOLL_CTL_MOD, source, kinds);
}

KResult KSocketPollEPoll::removeSource(MRunLoopSourceNative* source) { return control(EPOLL_CTL_DEL, source, 0); }

KResult KSocketPollEPoll::wait(KSocketPollItem* items, uint32_t maximum, uint32_t* count, int64_t timeoutMicroseconds) {
    if (count)
        *count = 0;
    if (!items || maximum == 0)
        return KResultInvalidArguments;

    int epoll;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        epoll = m_epoll;
    }
    // Whole milliseconds, so that a time-out under one millisecond does not block.
    const int timeout =
        timeoutMicroseconds < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMicroseconds / 1000, INT_MAX));
    struct epoll_event events[kMaximumItems];
    const int ready = epoll_wait(epoll, events, static_cast<int>(std::min(maximum, kMaximumItems)), timeout);
    const int error = errno;

    KLocker<KRecursiveMutex> lock(m_mutex);
    if (ready == 0)
        return KResultNoData;
    if (ready < 0) {
        if (error == EINTR) {
            logMessage(kModule, this, 3, "epoll interrupted");
            return KResultNoData;
        }
        logMessage(kModule, this, 3, "epoll failed ");
        return resultFromErrno(error);
    }

    uint32_t filled = 0;
    for (int i = 0; i < ready; i++) {
        const struct epoll_event& event = events[i];
        if (!event.data.ptr) {
            unsigned char byte;
            ssize_t drained = read(m_wakeRead, &byte, 1);
            (void)drained;
            m_wakePending = false;
            continue;
        }
        uint32_t bits = 0;
        if (event.events & EPOLLIN)
            bits |= KRunLoopEventRead;
        if (event.events & EPOLLOUT)
            bits |= KRunLoopEventWrite;
        if (event.events & (EPOLLERR | EPOLLHUP))
            bits |= KRunLoopEventError;
        if (event.events & EPOLLRDHUP)
            bits |= KRunLoopEventEndOfStream;
        if (bits == 0)
            continue;
        items[filled].source = static_cast<MRunLoopSourceNative*>(event.data.ptr);
        items[filled].events = bits;
        filled++;
    }
    if (count)
        *count = filled;
    return filled > 0 ? KResultOK : KResultNoData;
}

void KSocketPollEPoll::wakeUp() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_wakePending)
        return;
    const unsigned char byte = 0;
    // Only a byte that went in is waiting to be read; otherwise the next wake-up tries again.
    m_wakePending = write(m_wakeWrite, &byte, 1) == 1;
}
