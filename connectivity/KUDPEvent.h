// A wake-up that cannot be lost (an event count): a waiter takes a ticket before it looks at
// what it waits for, and its wait returns at once when a signal came after the ticket. Signals
// need no lock of the waiter's, so stream writers, the receiver and the sender can wake each
// other whatever locks they hold. Waits are on the monotonic clock.
#pragma once

#include "core/KObject.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

K_CLASS_STATICS(KUDPEvent);

class KUDPEvent : public KInherits<KObject, KUDPEvent_statics::typeNameVal> {
public:
    uint64_t ticket() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_generation;
    }
    // Waits at most `seconds` (negative: without limit) for a signal after `ticket`; true when
    // one came.
    bool wait(uint64_t ticket, double seconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto signalled = [&] { return m_generation != ticket; };
        if (seconds < 0) {
            m_condition.wait(lock, signalled);
            return true;
        }
        return m_condition.wait_for(lock, std::chrono::duration<double>(seconds), signalled);
    }
    void signal() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_generation;
        }
        m_condition.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    uint64_t m_generation = 0;
};
