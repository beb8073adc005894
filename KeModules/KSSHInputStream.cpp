#include "KSSHInputStream.h"

#include "KSSHChannel.h"
#include "KSSHSession.h"
#include "core/KThread.h"

#include <cstring>

KSSHInputStream::KSSHInputStream(KSSHChannel* channel)
    : m_channel(channel), m_cancelFlag(false), m_pendingStart(0), m_pendingEnd(0) {}

KSSHInputStream::~KSSHInputStream() = default;

KSmartPtr<KSSHInputStream> KSSHInputStream::streamWithChannel(KSSHChannel* channel) {
    return channel ? kNew<KSSHInputStream>(channel) : nullptr;
}

void KSSHInputStream::cancel() {
    KInputStream::cancel();
    m_cancelFlag = true;
}

KResult KSSHInputStream::waitForData(double timeout) {
    const int64_t deadline = monotonicTimeMicroseconds() + int64_t((timeout > 0 ? timeout : 0) * 1e6);
    for (;;) {
        if (m_cancelFlag)
            return KResultCancelled;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_pendingEnd > m_pendingStart)
                return KResultOK;
            uint64_t length = 0;
            const KResult result = m_channel->read(m_pending, sizeof m_pending, &length);
            if (result == KResultOK && length > 0) {
                m_pendingStart = 0;
                m_pendingEnd = length;
                return KResultOK;
            }
            if (result != KResultNoData)
                return result;
        }
        if (timeout <= 0)
            return KResultNoData;
        const KResult waited = m_channel->session()->waitForSocket(deadline, &m_cancelFlag);
        if (waited == KResultTimeout)
            return KResultNoData;
        if (waited != KResultOK)
            return waited;
    }
}

KResult KSSHInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (length)
        *length = 0;
    if (!buffer || !length)
        return KResultInvalidArguments;
    if (m_cancelFlag)
        return KResultCancelled;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_pendingEnd > m_pendingStart) {
        const uint64_t count = std::min(capacity, m_pendingEnd - m_pendingStart);
        std::memcpy(buffer, m_pending + m_pendingStart, size_t(count));
        m_pendingStart += count;
        *length = count;
        m_bytesRead += count;
        return KResultOK;
    }
    const KResult result = m_channel->read(buffer, capacity, length);
    if (result == KResultOK)
        m_bytesRead += *length;
    return result;
}
