#include "KSSLInputStream.h"

#include "KOpenSSLStream.h"

KSSLInputStream::KSSLInputStream(KOpenSSLStream* stream) : m_stream(stream) {}

KSSLInputStream::~KSSLInputStream() = default;

KResult KSSLInputStream::waitForData(double timeout) {
    if (isCancelled())
        return KResultCancelled;
    return m_stream->waitForPlain(timeout);
}

KResult KSSLInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (!buffer || !length)
        return KResultInvalidArguments;
    *length = 0;
    if (isCancelled())
        return KResultCancelled;
    const KResult result = m_stream->readPlain(buffer, capacity, length);
    if (result == KResultOK) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_bytesRead += *length;
    }
    return result;
}

void KSSLInputStream::cancel() {
    KInputStream::cancel();
    m_stream->cancelInput();
}
