/*
 * Turns bytes pulled from an input stream into UTF-16 units or code points, one for each call.
 * Both readers have fillPendingBytes gather a character in m_pendingBytes, then decode it and set
 * the count back to zero. A gathering cut short keeps its bytes in the object, so the same call
 * can simply be repeated.
 */
#include "core/KStreamToString.h"

#include "core/KInputStream.h"

KStreamToString::KStreamToString()
    : m_encoding(KStringEncodingUTF8),
      m_pendingBytes(),
      m_pendingByteCount(0),
      m_pendingUnit(0),
      m_hasPendingUnit(false) {}

KStreamToString::~KStreamToString() = default;

KResult KStreamToString::setInputStream(KInputStream* stream, KStringEncoding encoding) {
    m_stream = stream;
    m_encoding = encoding;
    return KResultOK;
}

KResult KStreamToString::fillPendingBytes() {
    if (!m_stream)
        return KResultNotReady;
    // One byte is read first because only the lead byte tells how long the sequence is. For E2 82
    // AC the lead gives length 3, so the second read asks for 2. If that read times out after 82,
    // the count is 2 and the next call skips this step and asks for 1.
    if (m_pendingByteCount == 0) {
        KResult r = m_stream->readFully(m_pendingBytes, 1, nullptr);
        if (r < 0)
            return r;
        m_pendingByteCount = 1;
    }
    if (m_encoding != KStringEncodingUTF8)
        return KResultOK;
    const int length = utf8SequenceLength(m_pendingBytes[0]);
    if (length < 0) {
        // A byte that starts no character is dropped: the next read goes on behind it instead
        // of failing on it again.
        m_pendingByteCount = 0;
        return KResultFail;
    }
    if (m_pendingByteCount < uint64_t(length)) {
        // After a time-out in the middle of a character the bytes that did arrive stay, and the
        // next call asks only for the rest.
        uint64_t got = 0;
        KResult r = m_stream->readFully(m_pendingBytes + m_pendingByteCount, length - m_pendingByteCount, &got);
        m_pendingByteCount += got;
        if (r < 0)
            return r;
    }
    return KResultOK;
}

KResult KStreamToString::readChar(uint16_t* unit) {
    if (m_hasPendingUnit) {
        m_hasPendingUnit = false;
        if (unit)
            *unit = m_pendingUnit;
        return KResultOK;
    }
    KResult r = fillPendingBytes();
    if (r < 0)
        return r;
    if (m_encoding != KStringEncodingUTF8) {
        m_pendingByteCount = 0;
        if (unit)
            *unit = m_pendingBytes[0];
        return KResultOK;
    }
    uint16_t units[8];
    uint64_t written = 0;
    const bool decoded = convertUTF8ToUTF16(m_pendingBytes, m_pendingByteCount, units, &written);
    m_pendingByteCount = 0;
    if (!decoded || written == 0)
        return KResultFail;
    // Characters above U+FFFF take two units. U+1F600 decodes to D83D DE00: this call hands out
    // D83D, and the next returns DE00 without touching the stream.
    if (written > 1) {
        m_pendingUnit = units[1];
        m_hasPendingUnit = true;
    }
    if (unit)
        *unit = units[0];
    return KResultOK;
}

KResult KStreamToString::readCodePoint(uint32_t* codePoint) {
    KResult r = fillPendingBytes();
    if (r < 0)
        return r;
    uint32_t values[8];
    uint64_t written = 0;
    const bool decoded = convertUTF8ToUTF32(m_pendingBytes, m_pendingByteCount, values, &written);
    m_pendingByteCount = 0;
    if (!decoded || written != 1)
        return KResultFail;
    // A null pointer discards the value, but the character is consumed all the same.
    if (codePoint)
        *codePoint = values[0];
    return KResultOK;
}
