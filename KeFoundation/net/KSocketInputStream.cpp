#include "net/KSocketInputStream.h"

#include "net/KSocket.h"

#include <cstdint>

KSocketInputStream::KSocketInputStream(KSocket* socket) : m_socket(socket) {}

// The socket is released, not closed: it closes its descriptor when its own last reference goes.
KSocketInputStream::~KSocketInputStream() = default;

KSmartPtr<KSocketInputStream> KSocketInputStream::inputStreamWithSocket(KSocket* socket) {
    return kNew<KSocketInputStream>(socket);
}

KResult KSocketInputStream::waitForData(double timeout) {
    KSmartPtr<KSocket> socket;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        socket = m_socket;
    }
    if (!socket)
        return KResultFail;
    return socket->pollReadWithTimeout(timeout);
}

KResult KSocketInputStream::waitForBytes(uint64_t count, double timeout) {
    KSmartPtr<KSocket> socket;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        socket = m_socket;
    }
    if (!socket)
        return KResultFail;
    if (count <= 1)
        return socket->pollReadWithTimeout(timeout);
    const int32_t mark = count > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(count);
    const bool raised = socket->setReceiveLowWatermark(mark) == KResultOK;
    const KResult r = socket->pollReadWithTimeout(timeout);
    // Back to the system's default at once: every other wait on the socket means one byte.
    if (raised)
        socket->setReceiveLowWatermark(1);
    return r;
}

KResult KSocketInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_socketMutex);
    if (!m_socket)
        return KResultFail;
    uint64_t received = 0;
    const KResult result = m_socket->receiveFrom(buffer, capacity, &received, nullptr);
    if (result < 0)
        return result;
    if (length)
        *length = received;
    KLocker<KRecursiveMutex> counters(m_mutex);
    m_bytesRead += received;
    return result;
}

void KSocketInputStream::cancel() {
    KInputStream::cancel();
    KSmartPtr<KSocket> socket;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        socket = m_socket;
        m_socket = nullptr;
    }
    // Closed outside the lock: closing takes run-loop registrations out, and loops call into
    // streams.
    if (socket)
        socket->close();
}

KSmartPtr<MRunLoopSource> KSocketInputStream::runLoopSource() {
    KLocker<KRecursiveMutex> lock(m_socketMutex);
    return kQueryClass<MRunLoopSource>(m_socket);
}

KSmartPtr<KSocket> KSocketInputStream::socket() {
    KLocker<KRecursiveMutex> lock(m_socketMutex);
    return m_socket;
}
