#include "KSSHChannel.h"

#include "KSSHSession.h"

#include <libssh2.h>

KSSHChannel::KSSHChannel(KSSHSession* session, LIBSSH2_CHANNEL* channel) : m_session(session), m_channel(channel) {}

KSSHChannel::~KSSHChannel() { close(); }

KResult KSSHChannel::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (length)
        *length = 0;
    if (!buffer || !length)
        return KResultInvalidArguments;
    if (m_session->isCancelled())
        return KResultCancelled;
    KLocker<KRecursiveMutex> lock(m_session->mutex());
    if (!m_channel)
        return KResultEndOfStream;
    if (capacity == 0)
        return KResultOK;
    m_session->reapClosingChannels();
    const ssize_t count = libssh2_channel_read(m_channel, static_cast<char*>(buffer), size_t(capacity));
    if (count > 0) {
        *length = uint64_t(count);
        return KResultOK;
    }
    if (count == 0 || count == LIBSSH2_ERROR_EAGAIN) {
        if (libssh2_channel_eof(m_channel))
            return KResultEndOfStream;
        return KResultNoData;
    }
    if (count == LIBSSH2_ERROR_CHANNEL_CLOSED || count == LIBSSH2_ERROR_CHANNEL_EOF_SENT)
        return KResultEndOfStream;
    return m_session->resultFromLibrary(int(count), KResultSSHFailed);
}

KResult KSSHChannel::write(const void* bytes, uint64_t length, uint64_t* sent) {
    if (sent)
        *sent = 0;
    if ((!bytes && length) || !sent)
        return KResultInvalidArguments;
    if (m_session->isCancelled())
        return KResultCancelled;
    KLocker<KRecursiveMutex> lock(m_session->mutex());
    if (!m_channel)
        return KResultEndOfStream;
    if (length == 0)
        return KResultOK;
    m_session->reapClosingChannels();
    const ssize_t count = libssh2_channel_write(m_channel, static_cast<const char*>(bytes), size_t(length));
    if (count > 0) {
        *sent = uint64_t(count);
        return KResultOK;
    }
    if (count == 0 || count == LIBSSH2_ERROR_EAGAIN)
        return KResultInProgress;
    if (count == LIBSSH2_ERROR_CHANNEL_CLOSED || count == LIBSSH2_ERROR_CHANNEL_EOF_SENT)
        return KResultEndOfStream;
    return m_session->resultFromLibrary(int(count), KResultSSHFailed);
}

KResult KSSHChannel::sendEOF() {
    KLocker<KRecursiveMutex> lock(m_session->mutex());
    if (!m_channel)
        return KResultEndOfStream;
    const int code = libssh2_channel_send_eof(m_channel);
    return m_session->resultFromLibrary(code, KResultSSHFailed);
}

bool KSSHChannel::isEOF() {
    KLocker<KRecursiveMutex> lock(m_session->mutex());
    return !m_channel || libssh2_channel_eof(m_channel) != 0;
}

void KSSHChannel::close() {
    KLocker<KRecursiveMutex> lock(m_session->mutex());
    if (!m_channel)
        return;
    m_session->freeChannel(m_channel);
    m_channel = nullptr;
}
