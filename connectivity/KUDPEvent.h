// A wake-up that cannot be lost (an event count): a waiter takes a ticket before it looks at
// what it waits for, and its wait returns at once when a signal came after the ticket. Signals
// need no lock of the waiter's, so stream writers, the receiver and the sender can wake each
// other whatever locks they hold. Waits are on the monotonic clock.
#pragma once

#include "core/KObject.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

K_CLASS_STATICS(KUDPEvent);

class KUDPEvent : public KInherits<KObject, KUDPEvent_statics::typeNameVal> {
public:
    uint64_t ticket() { return m_generation.load(); }
    // Waits at most `seconds` (negative: without limit) for a signal after `ticket`; true when
    // one came.
    bool wait(uint64_t ticket, double seconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_waiters.fetch_add(1);
        auto signalled = [&] { return m_generation.load() != ticket; };
        bool result = true;
        if (seconds < 0)
            m_condition.wait(lock, signalled);
        else
            result = m_condition.wait_for(lock, std::chrono::duration<double>(seconds), signalled);
        m_waiters.fetch_sub(1);
        return result;
    }
    // Costs one atomic step while nobody waits: the sender signals for every packet it takes.
    void signal() {
        m_generation.fetch_add(1);
        if (m_waiters.load() == 0)
            return;
        // A waiter counted itself before it looked at the generation; taking the lock makes
        // sure it is inside its wait, or has seen the new generation, before the wake-up.
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_condition.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<int32_t> m_waiters{0};
};
