// The framework thread on POSIX threads; KThread::threadWithName makes it.
#pragma once

#include "core/KThread.h"

#include <pthread.h>

K_CLASS_STATICS(KThreadPosix);

class KThreadPosix : public KInherits<KThread, KThreadPosix_statics::typeNameVal> {
public:
    KThreadPosix(const char* name, bool registered);
    ~KThreadPosix() override;

    KSmartPtr<KSelector> selector() override;
    KResult setPriority(int32_t priority) override;
    void setSelector(KSelector* selector) override;
    void start() override;
    void setName(const char* name) override;
    void join() override;

private:
    struct Launch;
    static void* threadMain(void* launch);
    void detachLocked();
    KResult applyPriorityLocked(int32_t priority);

    pthread_t m_handle;
    KSmartPtr<KSelector> m_selector;
    bool m_registered;
    bool m_started;
    // Set once, by whichever of join and detach comes first.
    bool m_joinedOrDetached;
    int32_t m_priority;
    pthread_t m_joiner;  // for diagnosis only
};
