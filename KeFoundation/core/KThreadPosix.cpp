#include "core/KThreadPosix.h"

#include "core/KClassFactory.h"
#include "core/KLockedValue.h"
#include "core/KLog.h"

#include <cerrno>
#include <cstring>
#include <sched.h>

namespace {

const char kModule[] = "ThreadPosix";

// Linux refuses names of more than 15 bytes outright; a cut name still tells threads apart in
// a debugger and a crash report. The cut never splits a UTF-8 sequence.
void setSystemThreadName(const char* name) {
    char cut[16];
    size_t length = std::strlen(name);
    if (length >= sizeof(cut)) {
        length = sizeof(cut) - 1;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xc0) == 0x80)
            length--;
    }
    std::memcpy(cut, name, length);
    cut[length] = 0;
    pthread_setname_np(pthread_self(), cut);
}

}  // namespace

// What start hands to the new system thread: the references the body runs on. Taken before the
// thread exists, so that the caller may drop its reference the moment start returns.
struct KThreadPosix::Launch {
    KSmartPtr<KThreadPosix> thread;
    KSmartPtr<KSelector> selector;
    bool registered;
};

KThreadPosix::KThreadPosix(const char* name, bool registered)
    : KInherits(name),
      m_handle(),
      m_registered(registered),
      m_started(false),
      m_joinedOrDetached(false),
      m_priority(1),
      m_joiner() {}

KThreadPosix::~KThreadPosix() {
    bool mustJoin = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_started && !m_joinedOrDetached) {
            if (pthread_equal(m_handle, pthread_self()))
                detachLocked();
            else
                mustJoin = true;
        }
    }
    if (mustJoin)
        join();
}

KSmartPtr<KSelector> KThreadPosix::selector() { return kLockedValue(m_mutex, m_selector); }

void KThreadPosix::setSelector(KSelector* selector) { kSetLockedValue(m_mutex, m_selector, selector); }

void KThreadPosix::setName(const char* name) { kSetLockedValue(m_mutex, m_name, name); }

KResult KThreadPosix::setPriority(int32_t priority) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_started) {
        m_priority = priority;
        return KResultOK;
    }
    return applyPriorityLocked(priority);
}

KResult KThreadPosix::applyPriorityLocked(int32_t priority) {
    m_priority = priority;
    int error;
    if (m_joinedOrDetached) {
        // The handle of a joined or detached thread may already name a thread that is gone.
        error = ESRCH;
    } else {
        struct sched_param parameters;
        std::memset(&parameters, 0, sizeof(parameters));
        parameters.sched_priority = priority == 0 ? sched_get_priority_max(SCHED_RR) : 0;
        error = pthread_setschedparam(m_handle, SCHED_RR, &parameters);
    }
    if (error != 0) {
        logMessage(kModule, this, kLogDebug, "KThread::setPriority %d error %d", priority, error);
        return KResultFail;
    }
    return KResultOK;
}

void KThreadPosix::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_started)
        return;
    if (m_registered) {
        if (m_selector)
            m_selector->retainTarget();
        KClassFactory::registerThreadShared(this);
    }
    Launch* launch = new Launch{KSmartPtr<KThreadPosix>(this), m_selector, m_registered};
    int error = pthread_create(&m_handle, nullptr, threadMain, launch);
    if (error != 0) {
        char text[128];
        logMessage(kModule, this, kLogDebug, "failed to create thread with reason %s",
                   strerror_r(error, text, sizeof(text)));
        delete launch;
        // Shut-down must not wait for a thread that never ran, nor keep its target alive.
        if (m_registered) {
            KClassFactory::unregisterThreadShared(this);
            if (m_selector)
                m_selector->releaseTarget();
        }
        return;
    }
    m_started = true;
    if (m_priority != 1)
        applyPriorityLocked(m_priority);
}

void* KThreadPosix::threadMain(void* argument) {
    Launch* launch = static_cast<Launch*>(argument);
    KSmartPtr<KThreadPosix> thread = std::move(launch->thread);
    KSmartPtr<KSelector> selector = std::move(launch->selector);
    const bool registered = launch->registered;
    delete launch;

    setCurrentThreadObject(thread);
    // Named here rather than by start, so that the body never runs unnamed. Reading the name
    // waits for start to let go of the mutex.
    if (const char* name = thread->name())
        setSystemThreadName(name);

    if (selector)
        selector->perform();

    if (registered && selector)
        selector->releaseTarget();
    thread->setFinished();
    if (registered)
        KClassFactory::unregisterThreadShared(thread);
    // The closure's arguments go before the thread detaches, so that a join that returns has
    // seen them go.
    selector = nullptr;
    {
        KLocker<KRecursiveMutex> lock(thread->m_mutex);
        thread->detachLocked();
    }
    // The last reference may go here; nothing that its destruction releases must find a thread
    // object that is being destroyed.
    setCurrentThreadObject(nullptr);
    thread = nullptr;
    return nullptr;
}

void KThreadPosix::detachLocked() {
    if (m_joinedOrDetached)
        return;
    m_joinedOrDetached = true;
    pthread_detach(m_handle);
}

void KThreadPosix::join() {
    pthread_t handle;
    bool started;
    bool wasJoinedOrDetached;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        started = m_started;
        wasJoinedOrDetached = m_joinedOrDetached;
        handle = m_handle;
        if (started && !wasJoinedOrDetached && pthread_equal(handle, pthread_self())) {
            // A body joining itself would deadlock; it must still detach when it ends.
            logMessage(kModule, this, kLogDebug, "join %x error %d", static_cast<uint32_t>(handle), EDEADLK);
            return;
        }
        // A join before start must not keep the started thread from being joined or detached.
        if (started && !wasJoinedOrDetached) {
            m_joinedOrDetached = true;
            m_joiner = pthread_self();
        }
    }
    if (!started || wasJoinedOrDetached) {
        logMessage(kModule, this, kLogDebug, "skipping join %d created %d joined", started ? 1 : 0,
                   wasJoinedOrDetached ? 1 : 0);
        return;
    }
    int error = pthread_join(handle, nullptr);
    if (error != 0)
        logMessage(kModule, this, kLogDebug, "join %x error %d", static_cast<uint32_t>(handle), error);
}
