#include "core/KThread.h"

#include "core/KLockedValue.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThreadPosix.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Written only by the thread itself, so a plain thread-local slot needs no lock.
thread_local KThread* tCurrentThread = nullptr;

// Far beyond any real sleep, and small enough for time_t and the nanosecond arithmetic.
constexpr double kLongestSleep = 1e9;

}  // namespace

int64_t monotonicTimeMicroseconds() {
    struct timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0)
        return -1;
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t monotonicTimeNanoseconds() {
    struct timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0)
        return -1;
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// ---------------------------------------------------------------------------------------------

KThread::KThread() : KThread(nullptr) {}

KThread::KThread(const char* name)
    : m_name(name),
      m_dictionary(KMutableDictionary::mutableDictionary()),
      m_cancelled(false),
      m_finished(false),
      m_cancelHandlers(KPointerVector::kPowerOfTwoPolicy) {}

KThread::~KThread() {
    for (uint64_t i = 0; i < m_cancelHandlers.count; i++)
        static_cast<MCancellable*>(m_cancelHandlers.data[i])->release();
    m_cancelHandlers.resize(0);
}

KSmartPtr<KThread> KThread::threadWithSelector(KSelector* selector, const char* name, bool registered) {
    KSmartPtr<KThread> thread = threadWithName(name, registered);
    thread->setSelector(selector);
    return thread;
}

KSmartPtr<KThread> KThread::threadWithName(const char* name, bool registered) {
    return kNew<KThreadPosix>(name, registered);
}

KThread* KThread::currentThreadObject() { return tCurrentThread; }

void KThread::setCurrentThreadObject(KThread* thread) { tCurrentThread = thread; }

KSmartPtr<KThread> KThread::currentThread() { return KSmartPtr<KThread>(tCurrentThread); }

bool KThread::isMainThread() { return tCurrentThread == nullptr; }

const char* KThread::currentThreadName() {
    KThread* thread = currentThreadObject();
    if (!thread)
        return "Main";
    const char* name = thread->name();
    return name ? name : "";
}

bool KThread::isCurrentThreadCancelled() {
    KThread* thread = currentThreadObject();
    return thread && thread->isCancelled();
}

void KThread::sleepForTimeInterval(double seconds) {
    // A negative interval would turn into an unsigned count of centuries.
    if (!(seconds > 0))
        seconds = 0;
    seconds = std::fmin(seconds, kLongestSleep);
    struct timespec interval;
    interval.tv_sec = static_cast<time_t>(seconds);
    interval.tv_nsec = static_cast<long>((seconds - static_cast<double>(interval.tv_sec)) * 1e9);
    nanosleep(&interval, nullptr);
}

bool KThread::isCancelled() { return kLockedValue(m_mutex, m_cancelled); }

bool KThread::isFinished() { return kLockedValue(m_mutex, m_finished); }

void KThread::setFinished() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_finished = true;
}

KSmartPtr<KSelector> KThread::selector() { return nullptr; }

KResult KThread::setPriority(int32_t) { return KResultNotImplemented; }

void KThread::setSelector(KSelector*) {}

void KThread::start() {}

bool KThread::representsMainThread() { return false; }

const char* KThread::name() { return kLockedValue(m_mutex, m_name); }

void KThread::setName(const char*) {}

KSmartPtr<KMutableDictionary> KThread::dictionary() { return kLockedValue(m_mutex, m_dictionary); }

void KThread::lock() { m_mutex.lock(); }

void KThread::unlock() { m_mutex.unlock(); }

void KThread::addCancelHandler(MCancellable* handler) {
    if (!handler)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    handler->retain();
    m_cancelHandlers.resize(m_cancelHandlers.count + 1);
    m_cancelHandlers.data[m_cancelHandlers.count - 1] = handler;
}

void KThread::removeCancelHandler(MCancellable* handler) {
    // Released after the lock: the handler's destructor may call back into this thread.
    KSmartPtr<MCancellable> removed;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        for (uint64_t i = 0; i < m_cancelHandlers.count; i++) {
            if (m_cancelHandlers.data[i] != handler)
                continue;
            removed = handler;
            handler->release();
            std::memmove(m_cancelHandlers.data + i, m_cancelHandlers.data + i + 1,
                         (m_cancelHandlers.count - i - 1) * sizeof(void*));
            m_cancelHandlers.resize(m_cancelHandlers.count - 1);
            break;
        }
    }
}

void KThread::cancel() {
    KSmartPtr<KRunLoop> runLoop;
    // Held, not borrowed: another thread may remove and release a handler while we call it.
    std::vector<KSmartPtr<MCancellable>> handlers;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_cancelled = true;
        // Only a run loop is stopped; anything else kept under the key is the caller's own.
        KSmartPtr<KObject> stored = m_dictionary->objectForKey(KSTR(KThreadRunLoopKey));
        runLoop = kQueryClass<KRunLoop>(stored.get());
        handlers.reserve(m_cancelHandlers.count);
        for (uint64_t i = 0; i < m_cancelHandlers.count; i++)
            handlers.emplace_back(static_cast<MCancellable*>(m_cancelHandlers.data[i]));
    }
    // Outside the lock, so that the loop's stop and the handlers may call back into the thread.
    if (runLoop)
        runLoop->stop();
    for (const KSmartPtr<MCancellable>& handler : handlers)
        handler->cancel();
}
