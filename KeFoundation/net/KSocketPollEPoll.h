// The readiness wait on epoll, woken through an eventfd that is only signalled while the loop
// may be asleep.
#pragma once

#include "core/KRecursiveMutex.h"
#include "net/KSocketPoll.h"

#include <atomic>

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

    // Guards the epoll descriptor's changes; never held while waiting.
    KRecursiveMutex m_mutex;
    int m_epoll;
    int m_wake;
    // A wake-up asked for since the last wait began, and a wait in progress (or about to be).
    std::atomic<bool> m_wakeRequested;
    std::atomic<bool> m_waiting;
    // The last wait ended with a wake-up that came soon after it began: the loop is in a
    // request-and-answer exchange with another thread, and the next wait spins before it sleeps.
    // Touched by the loop's own thread only.
    bool m_spinBeforeSleep = false;
};
