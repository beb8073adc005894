// An RFBConnection whose session thread can be waited for after a cancel, so that a test (or the
// test tool) ends only once the session has.
#pragma once

#include "RFBConnection.h"
#include "core/KThread.h"

class JoinableConnection : public RFBConnection {
public:
    void joinThread() {
        KSmartPtr<KThread> thread;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            thread = m_thread;
        }
        if (thread)
            thread->join();
    }
};
