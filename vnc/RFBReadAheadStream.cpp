#include "RFBReadAheadStream.h"

RFBReadAheadStream::RFBReadAheadStream(KInputStream* stream)
    : m_stream(stream), m_buffer(capacity), m_position(0), m_end(0), m_receiveCalls(0) {
    if (stream)
        KInputStream::setTimeout(stream->timeout());
}

RFBReadAheadStream::~RFBReadAheadStream() = default;

KResult RFBReadAheadStream::readFullySlowly(void* buffer, uint64_t length, uint64_t* count) {
    if (!m_stream)
        return KResultFail;
    // The connection's time-out is set on its own stream, at any time.
    KInputStream::setTimeout(m_stream->timeout());
    return KInputStream::readFully(buffer, length, count);
}

KResult RFBReadAheadStream::readFullyGuarded(void* buffer, uint64_t length, KRecursiveMutex& guard) {
    if (!m_stream)
        return length == 0 ? KResultOK : KResultFail;
    KInputStream::setTimeout(m_stream->timeout());
    return readFullyHolding(buffer, length, guard, nullptr);
}

KResult RFBReadAheadStream::read(void* buffer, uint64_t size, uint64_t* length) {
    *length = 0;
    if (m_position < m_end) {
        const uint64_t n = size < m_end - m_position ? size : m_end - m_position;
        if (n > 0)
            std::memcpy(buffer, m_buffer.data() + m_position, size_t(n));
        m_position += n;
        *length = n;
        return KResultOK;
    }
    if (!m_stream)
        return KResultFail;
    ++m_receiveCalls;
    if (size >= directReadLength)
        return m_stream->read(buffer, size, length);
    m_position = m_end = 0;
    uint64_t got = 0;
    const KResult r = m_stream->read(m_buffer.data(), capacity, &got);
    if (got > capacity)
        got = capacity;
    m_end = got;
    const uint64_t n = size < got ? size : got;
    if (n > 0)
        std::memcpy(buffer, m_buffer.data(), size_t(n));
    m_position = n;
    *length = n;
    // End of stream with bytes still held is reported once they are all handed out.
    if (r == KResultEndOfStream && m_position < m_end)
        return KResultOK;
    return r;
}

KResult RFBReadAheadStream::waitForData(double timeout) {
    if (m_position < m_end)
        return KResultOK;
    if (!m_stream)
        return KResultFail;
    return m_stream->waitForData(timeout);
}

void RFBReadAheadStream::cancel() {
    KInputStream::cancel();
    if (m_stream)
        m_stream->cancel();
}
