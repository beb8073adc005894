#include "net/KSocketPollEPoll.h"

#include "core/KLog.h"
#include "core/KResultPosix.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const char kModule[] = "KSocketPollEPoll";

// How long a loop in an exchange with another thread waits awake for the next post: about what
// falling asleep in epoll and being woken through the eventfd costs the two threads together.
constexpr std::chrono::microseconds kSpinTime{20};

inline void relaxProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

// The socket class's name, declared exactly as its own header declares it, so that the query
// below matches its name pointer without this layer depending on the socket classes.
K_CLASS_STATICS(KSocketPosix);

KSocketPollEPoll::KSocketPollEPoll() : m_epoll(-1), m_wake(-1), m_wakeRequested(false), m_waiting(false) {
    // A poll that could not be set up reports the failure from its first wait.
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake >= 0) {
        struct epoll_event event = {};
        // Edge-triggered: every signal is an edge of its own, so the counter is never read back
        // and a wake-up costs the waker one write and the loop nothing past its wait. The
        // counter would take centuries of wake-ups to fill.
        event.events = EPOLLIN | EPOLLET;
        event.data.ptr = nullptr;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
    }
}

KSocketPollEPoll::~KSocketPollEPoll() {
    for (int descriptor : {m_epoll, m_wake})
        if (descriptor >= 0)
            close(descriptor);
}

bool KSocketPollEPoll::acceptsSource(KObject* object) {
    return object && object->queryClass(KSocketPosix_statics::typeNameVal) != nullptr;
}

KResult KSocketPollEPoll::control(int operation, MRunLoopSourceNative* source, uint32_t kinds) {
    // A null data pointer is the wake-up eventfd's mark.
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
        logMessage(kModule, this, kLogDebug, "err epoll add %d", result);
    } else {
        logMessage(kModule, this, kLogDebug, operation == EPOLL_CTL_MOD ? "err epoll update %d" : "err epoll remove %d",
                   code);
        if (code < 0)
            logMessage(kModule, this, kLogDebug, "fail");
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
    int timeout =
        timeoutMicroseconds < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMicroseconds / 1000, INT_MAX));
    using Clock = std::chrono::steady_clock;
    const bool mayBlock = timeout != 0;
    bool spunIntoWakeUp = false;
    if (mayBlock && m_spinBeforeSleep) {
        // While the loop spins it is awake: a post only sets the request, without a write.
        const Clock::time_point until = Clock::now() + kSpinTime;
        while (!m_wakeRequested.load(std::memory_order_acquire) && Clock::now() < until)
            relaxProcessor();
        spunIntoWakeUp = m_wakeRequested.load(std::memory_order_acquire);
    }
    // Saying that the loop is about to sleep, then looking for a wake-up asked for while it was
    // awake: wakeUp does the same in the other order, so one of the two sees the other and a
    // wake-up is never lost. One asked for while the loop was awake ends this wait at once.
    m_waiting.store(true, std::memory_order_seq_cst);
    const bool requestedAwake = m_wakeRequested.exchange(false, std::memory_order_seq_cst);
    if (requestedAwake)
        timeout = 0;
    // Only a wait that may sleep is timed; the run loop's look after every busy turn is not.
    const Clock::time_point slept = mayBlock ? Clock::now() : Clock::time_point();
    struct epoll_event events[kMaximumItems];
    const int ready = epoll_wait(epoll, events, static_cast<int>(std::min(maximum, kMaximumItems)), timeout);
    const int error = errno;
    m_waiting.store(false, std::memory_order_seq_cst);
    // Wake-ups asked for from here on are seen by the next wait.
    m_wakeRequested.store(false, std::memory_order_seq_cst);
    if (mayBlock) {
        bool woken = spunIntoWakeUp || requestedAwake;
        for (int i = 0; !woken && i < ready; i++)
            woken = events[i].data.ptr == nullptr;
        m_spinBeforeSleep = woken && (spunIntoWakeUp || requestedAwake || Clock::now() - slept < kSpinTime);
    }

    KLocker<KRecursiveMutex> lock(m_mutex);
    if (ready == 0)
        return KResultNoData;
    if (ready < 0) {
        if (error == EINTR) {
            logMessage(kModule, this, kLogDebug, "epoll interrupted");
            return KResultNoData;
        }
        logMessage(kModule, this, kLogDebug, "epoll failed ");
        return resultFromErrno(error);
    }

    uint32_t filled = 0;
    for (int i = 0; i < ready; i++) {
        const struct epoll_event& event = events[i];
        if (!event.data.ptr)
            continue;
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
    // A loop that is awake sees the request before it next sleeps: the descriptor is only
    // signalled for a loop that may be asleep, and once for every wait.
    if (m_wakeRequested.exchange(true, std::memory_order_seq_cst))
        return;
    if (!m_waiting.load(std::memory_order_seq_cst))
        return;
    const uint64_t one = 1;
    ssize_t written = write(m_wake, &one, sizeof one);
    (void)written;
}
