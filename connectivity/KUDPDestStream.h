// The output stream of one KUDP channel: written bytes wait in a ring buffer (which grows rather
// than refuse them) until the sender cuts them into data packets.
#pragma once

#include "MOutputStreamBufferInfo.h"
#include "MStreamPriority.h"

#include "core/KOutputStream.h"
#include "core/MOutputStreamFlush.h"
#include "streams/KRingBuffer.h"

#include <cstdint>

class KUDPEvent;

K_CLASS_STATICS(KUDPDestStream);

class KUDPDestStream : public KInheritsImplementsN<KOutputStream, KUDPDestStream_statics::typeNameVal,
                                                   MOutputStreamBufferInfo, MOutputStreamFlush, MStreamPriority> {
public:
    // `senderEvent` wakes the sender when bytes arrive; `spaceEvent` (the socket's write event)
    // is signalled when the sender takes bytes.
    KUDPDestStream(KUDPEvent* senderEvent, KUDPEvent* spaceEvent, uint16_t channel, uint64_t bufferSize);

    KResult write(const void* bytes, uint64_t length) override;
    void cancel() override;
    // Waits (10 ms steps) until the sender took every byte; KResultCancelled when cancelled first.
    KResult flush() override;
    void setPriority(int32_t priority) override;
    int32_t priority() override;
    uint64_t bufferedLength() override;
    KResult waitForSpace(uint64_t limit, int64_t timeoutMicroseconds) override;

    // KResultOK when a byte is free in the ring, else KResultInProgress.
    KResult hasSpace();
    // Moves up to `most` bytes out for a packet.
    uint64_t take(void* buffer, uint64_t most);
    uint16_t channel() const { return m_channel; }
    bool isCancelled();

private:
    KRingBuffer m_ring;
    KSmartPtr<KUDPEvent> m_senderEvent;
    KSmartPtr<KUDPEvent> m_spaceEvent;
    uint64_t m_bufferSize;
    uint16_t m_channel;
    int32_t m_priority;
};
