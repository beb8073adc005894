#include "KSSHChannel.h"

#include "KSSHSession.h"

#include <libssh2.h>

KSSHChannel::KSSHChannel(KSSHSession* session, LIBSSH2_CHANNEL* channel) : m_session(session), m_channel(channel) {}

KSSHChannel::~KSSHChannel() { close(); }

template <class Transfer, class Idle>
KResult KSSHChannel::transfer(uint64_t length, uint64_t* done, Transfer call, Idle idle) {
    if (m_session->isCancelled())
        return KResultCancelled;
    KLocker<KRecursiveMutex> lock(m_session->mutex());
    if (!m_channel)
        return KResultEndOfStream;
    if (length == 0)
        return KResultOK;
    m_session->reapClosingChannels();
    const ssize_t count = call(m_channel, size_t(length));
    if (count > 0) {
        *done = uint64_t(count);
        return KResultOK;
    }
    if (count == 0 || count == LIBSSH2_ERROR_EAGAIN)
        return idle();
    if (count == LIBSSH2_ERROR_CHANNEL_CLOSED || count == LIBSSH2_ERROR_CHANNEL_EOF_SENT)
        return KResultEndOfStream;
    return m_session->resultFromLibrary(int(count), KResultSSHFailed);
}

KResult KSSHChannel::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (length)
        *length = 0;
    if (!buffer || !length)
        return KResultInvalidArguments;
    return transfer(
        capacity, length,
        [buffer](LIBSSH2_CHANNEL* channel, size_t size) {
            return libssh2_channel_read(channel, static_cast<char*>(buffer), size);
        },
        [this] { return libssh2_channel_eof(m_channel) ? KResultEndOfStream : KResultNoData; });
}

KResult KSSHChannel::write(const void* bytes, uint64_t length, uint64_t* sent) {
    if (sent)
        *sent = 0;
    if ((!bytes && length) || !sent)
        return KResultInvalidArguments;
    return transfer(
        length, sent,
        [bytes](LIBSSH2_CHANNEL* channel, size_t size) {
            return libssh2_channel_write(channel, static_cast<const char*>(bytes), size);
        },
        [] { return KResultInProgress; });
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
