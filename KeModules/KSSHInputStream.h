// The reading side of an SSH channel as a framework input stream. Reading never waits; the
// waits poll the session's socket in bounded slices, so cancelling the stream or its session
// from another thread ends them at once.
#pragma once

#include "core/KInputStream.h"

#include <atomic>

class KSSHChannel;

K_CLASS_STATICS(KSSHInputStream);

class KSSHInputStream : public KInherits<KInputStream, KSSHInputStream_statics::typeNameVal> {
public:
    explicit KSSHInputStream(KSSHChannel* channel);
    ~KSSHInputStream() override;

    // Null for a null channel.
    static KSmartPtr<KSSHInputStream> streamWithChannel(KSSHChannel* channel);

    KResult waitForData(double timeout) override;
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    void cancel() override;

    KSSHChannel* channel() const { return m_channel.get(); }

private:
    const KSmartPtr<KSSHChannel> m_channel;
    std::atomic<bool> m_cancelFlag;
    // What a wait has taken from the channel and no read has yet, under m_mutex.
    uint8_t m_pending[16384];
    uint64_t m_pendingStart;
    uint64_t m_pendingEnd;
};
