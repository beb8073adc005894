#include "KSSLOutputStream.h"

#include "KOpenSSLStream.h"

KSSLOutputStream::KSSLOutputStream(KOpenSSLStream* stream) : m_stream(stream) {}

KSSLOutputStream::~KSSLOutputStream() = default;

KResult KSSLOutputStream::write(const void* bytes, uint64_t length) {
    if (!bytes && length)
        return KResultInvalidArguments;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return KResultCancelled;
    }
    const KResult result = m_stream->writePlain(bytes, length);
    if (result == KResultOK) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_bytesWritten += length;
    }
    return result;
}

void KSSLOutputStream::cancel() {
    KOutputStream::cancel();
    m_stream->cancelOutput();
}
