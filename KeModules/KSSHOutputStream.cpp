#include "KSSHOutputStream.h"

#include "KSSHChannel.h"
#include "KSSHSession.h"
#include "core/KThread.h"

KSSHOutputStream::KSSHOutputStream(KSSHChannel* channel) : m_channel(channel), m_cancelFlag(false) {}

KSSHOutputStream::~KSSHOutputStream() = default;

KSmartPtr<KSSHOutputStream> KSSHOutputStream::streamWithChannel(KSSHChannel* channel) {
    return channel ? kNew<KSSHOutputStream>(channel) : nullptr;
}

void KSSHOutputStream::cancel() {
    KOutputStream::cancel();
    m_cancelFlag = true;
}

KResult KSSHOutputStream::write(const void* bytes, uint64_t length) {
    if (!bytes && length)
        return KResultInvalidArguments;
    double timeout;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        timeout = m_timeout;
    }
    const int64_t deadline = timeout > 0 ? monotonicTimeMicroseconds() + int64_t(timeout * 1e6) : 0;
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    uint64_t left = length;
    while (left > 0) {
        if (m_cancelFlag)
            return KResultCancelled;
        uint64_t sent = 0;
        const KResult result = m_channel->write(next, left, &sent);
        if (result == KResultOK) {
            next += sent;
            left -= sent;
            KLocker<KRecursiveMutex> lock(m_mutex);
            m_bytesWritten += sent;
            continue;
        }
        if (result != KResultInProgress)
            return result;
        const KResult waited = m_channel->session()->waitForSocket(deadline, &m_cancelFlag);
        if (waited != KResultOK)
            return waited;
    }
    return KResultOK;
}
