// The recursive mutex as a reference-counted object, for state shared by objects that come and
// go independently (streams and their buffers). KCondition waits on it.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <pthread.h>

K_CLASS_STATICS(KMutex);

class KMutex : public KInherits<KObject, KMutex_statics::typeNameVal> {
public:
    KMutex() = default;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    pthread_mutex_t* native() { return m_mutex.native(); }

private:
    KRecursiveMutex m_mutex;
};
