// The writing side of an SSH channel as a framework output stream. A write waits until the
// channel has taken every byte, at most the stream's time-out (0 or less: without limit).
#pragma once

#include "core/KOutputStream.h"

#include <atomic>

class KSSHChannel;

K_CLASS_STATICS(KSSHOutputStream);

class KSSHOutputStream : public KInherits<KOutputStream, KSSHOutputStream_statics::typeNameVal> {
public:
    explicit KSSHOutputStream(KSSHChannel* channel);
    ~KSSHOutputStream() override;

    // Null for a null channel.
    static KSmartPtr<KSSHOutputStream> streamWithChannel(KSSHChannel* channel);

    KResult write(const void* bytes, uint64_t length) override;
    void cancel() override;

    KSSHChannel* channel() const { return m_channel.get(); }

private:
    const KSmartPtr<KSSHChannel> m_channel;
    std::atomic<bool> m_cancelFlag;
};
