// The plain recursive system mutex that objects embed to guard their own state. It is not an
// object; KMutex is the reference-counted form.
#pragma once

#include <pthread.h>

class KRecursiveMutex {
public:
    KRecursiveMutex() {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    ~KRecursiveMutex() { pthread_mutex_destroy(&m_mutex); }
    KRecursiveMutex(const KRecursiveMutex&) = delete;
    KRecursiveMutex& operator=(const KRecursiveMutex&) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    void unlock() { pthread_mutex_unlock(&m_mutex); }
    bool tryLock() { return pthread_mutex_trylock(&m_mutex) == 0; }
    pthread_mutex_t* native() { return &m_mutex; }

private:
    pthread_mutex_t m_mutex;
};

// Scoped lock over anything with lock() and unlock().
template <class M>
class KLocker {
public:
    explicit KLocker(M& m) : m_mutex(m) { m_mutex.lock(); }
    ~KLocker() { m_mutex.unlock(); }
    KLocker(const KLocker&) = delete;
    KLocker& operator=(const KLocker&) = delete;

private:
    M& m_mutex;
};

// The opposite scope: a lock the caller holds once is released for the scope and taken again
// at its end, for calls that run foreign code or block.
template <class M>
class KUnlocker {
public:
    explicit KUnlocker(M& m) : m_mutex(m) { m_mutex.unlock(); }
    ~KUnlocker() { m_mutex.lock(); }
    KUnlocker(const KUnlocker&) = delete;
    KUnlocker& operator=(const KUnlocker&) = delete;

private:
    M& m_mutex;
};
