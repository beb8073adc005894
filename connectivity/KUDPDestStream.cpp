/*
 * Queues a channel's bytes between writers and the sender: write fills the ring and wakes the
 * sender, take empties it and wakes whoever waits for space. One mutex guards the ring and the
 * cancel flag, and events are signalled after it is released. Cancelling turns new writes away but
 * leaves the queued bytes for take to fetch.
 */
#include "KUDPDestStream.h"

#include "KUDPEvent.h"

#include "core/KThread.h"

KUDPDestStream::KUDPDestStream(KUDPEvent* senderEvent, KUDPEvent* spaceEvent, uint16_t channel, uint64_t bufferSize)
    : m_senderEvent(senderEvent),
      m_spaceEvent(spaceEvent),
      m_bufferSize(bufferSize),
      m_channel(channel),
      m_priority(5) {
    m_ring.initWithCapacity(bufferSize);
}

KResult KUDPDestStream::write(const void* bytes, uint64_t length) {
    KSmartPtr<KUDPEvent> wake;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Nothing drains a cancelled stream any more: refusing the bytes tells the writer so,
        // where taking them would lose them unseen.
        if (m_cancelled)
            return KResultCancelled;
        if (length == 0)
            return KResultOK;
        const KResult r = m_ring.write(bytes, length);
        if (r < 0)
            return r;
        m_bytesWritten += length;
        // This reference keeps the event alive for the signal outside the lock, even if cancel
        // drops m_senderEvent in between.
        wake = m_senderEvent;
    }
    if (wake)
        wake->signal();
    return KResultOK;
}

void KUDPDestStream::cancel() {
    KSmartPtr<KUDPEvent> space;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_senderEvent = nullptr;
        m_cancelled = true;
        space = m_spaceEvent;
    }
    // Without this signal a thread in waitForSpace would sleep out its time-out before it noticed
    // the cancellation.
    if (space)
        space->signal();
}

bool KUDPDestStream::isCancelled() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cancelled;
}

KResult KUDPDestStream::flush() {
    for (;;) {
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            // Emptiness is tested before cancellation, so a cancelled stream whose bytes were all
            // taken still answers KResultOK.
            if (m_ring.length() == 0)
                return KResultOK;
            if (m_cancelled)
                return KResultCancelled;
        }
        // The lock is released while sleeping, otherwise take could not drain the ring.
        KThread::sleepForTimeInterval(0.01);
    }
}

void KUDPDestStream::setPriority(int32_t priority) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_priority = priority;
}

int32_t KUDPDestStream::priority() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_priority;
}

uint64_t KUDPDestStream::bufferedLength() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_ring.length();
}

KResult KUDPDestStream::waitForSpace(uint64_t limit, int64_t timeoutMicroseconds) {
    // The ticket is drawn before the ring is looked at: a take between the look and the wait then
    // ends the wait at once instead of being missed.
    const uint64_t ticket = m_spaceEvent->ticket();
    bool wait = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        wait = m_ring.length() > limit && !m_cancelled;
    }
    if (wait)
        m_spaceEvent->wait(ticket, static_cast<double>(timeoutMicroseconds) / 1e6);
    // There is a single wait, and a signal does not prove enough room, so the ring is measured
    // again. With limit 1000 and 1500 bytes queued, a take of 400 leaves 1100 and the caller gets
    // KResultInProgress.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return KResultCancelled;
    return m_ring.length() > limit ? KResultInProgress : KResultOK;
}

KResult KUDPDestStream::hasSpace() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Against the size asked for, not the ring's capacity: a burst that grew the ring does not
    // raise what writers may queue after it.
    return m_ring.length() < m_bufferSize ? KResultOK : KResultInProgress;
}

uint64_t KUDPDestStream::take(void* buffer, uint64_t most) {
    uint64_t n = 0;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        n = m_ring.read(buffer, most);
    }
    if (n > 0)
        m_spaceEvent->signal();
    return n;
}
