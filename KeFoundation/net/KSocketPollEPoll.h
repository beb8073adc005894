// The readiness wait on epoll, woken through a pipe that holds at most one byte.
#pragma once

#include "core/KRecursiveMutex.h"
#include "net/KSocketPoll.h"

K_CLASS_STATICS(KSocketPollEPoll);

class KSocketPollEPoll : public KInherits<KSocketPoll, KSocketPollEPoll_statics::typeNameVal> {
public:
    KSocketPollEPoll();
    ~KSocketPollEPoll() override;

    // Sockets only; the run loop hands other descriptors to addSource all the same.
    bool acceptsSource(KObject* object) override;
    KResult addSource(MRunLoopSourceNative* source, uint32_t kinds) override;
    KResult updateSource(MRunLoopSourceNative* source, uint32_t kinds) override;
    KResult removeSource(MRunLoopSourceNative* source) override;
    KResult wait(KSocketPollItem* items, uint32_t maximum, uint32_t* count, int64_t timeoutMicroseconds) override;
    bool supportsBlockingWait() override { return true; }
    void wakeUp() override;

private:
    KResult control(int operation, MRunLoopSourceNative* source, uint32_t kinds);

    // Guards the descriptors and wakePending; never held while waiting.
    KRecursiveMutex m_mutex;
    int m_epoll;
    bool m_wakePending;
    int m_wakeRead;
    int m_wakeWrite;
};
