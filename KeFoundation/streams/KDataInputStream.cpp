/*
 * Serves a range of memory through a cursor: setBytes or setData points the stream at it, read
 * copies from the cursor and advances it, and the seeks move it. The end is a separate flag, set
 * by the read that finds nothing left and cleared by a seek or by new bytes.
 */
#include "streams/KDataInputStream.h"

#include "core/KData.h"

#include <cstring>

KDataInputStream::KDataInputStream()
    : m_bytes(nullptr), m_length(0), m_position(0), m_ended(false), m_hasBytes(false) {}

KDataInputStream::~KDataInputStream() = default;

KSmartPtr<KDataInputStream> KDataInputStream::inputStreamWithBytes(const void* bytes, uint64_t length) {
    KSmartPtr<KDataInputStream> stream = kNew<KDataInputStream>();
    stream->setBytes(bytes, length);
    return stream;
}

KSmartPtr<KDataInputStream> KDataInputStream::inputStreamWithData(KData* data) {
    KSmartPtr<KDataInputStream> stream = kNew<KDataInputStream>();
    stream->setData(data);
    return stream;
}

void KDataInputStream::setBytes(const void* bytes, uint64_t length) {
    m_bytes = static_cast<const uint8_t*>(bytes);
    m_length = length;
    m_position = 0;
    m_ended = false;
    m_hasBytes = bytes != nullptr;
}

void KDataInputStream::setData(KData* data) {
    m_data = data;  // retains the new one before releasing the old, so the same data is safe
    setBytes(data ? data->bytes() : nullptr, data ? data->length() : 0);
    // Must follow setBytes, which goes by the address alone: an empty data object with a null
    // address would otherwise read as KResultFail rather than as the end.
    m_hasBytes = data != nullptr;
}

KResult KDataInputStream::waitForData(double) { return KResultOK; }

KResult KDataInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (!m_hasBytes)
        return KResultFail;
    if (m_ended)
        return KResultEndOfStream;
    // With 10 bytes and a capacity of 4, reads give 4, 4 and 2 bytes, all with KResultOK; only the
    // fourth reports the end.
    if (m_position < m_length) {
        const uint64_t left = m_length - m_position;
        const uint64_t n = capacity < left ? capacity : left;
        if (n)
            std::memcpy(buffer, m_bytes + m_position, n);
        m_position += n;
        if (length)
            *length = n;
        return KResultOK;
    }
    m_ended = true;
    if (length)
        *length = 0;
    return KResultEndOfStream;
}

KResult KDataInputStream::seek(uint64_t offset) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    // An offset equal to the length is accepted, and the next read then reports the end.
    if (offset > m_length)
        return KResultInvalidArguments;
    m_position = offset;
    m_ended = false;
    return KResultOK;
}

uint64_t KDataInputStream::position() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    return m_position;
}

uint64_t KDataInputStream::seekToEnd() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    m_position = m_length;
    m_ended = false;
    return m_length;
}
