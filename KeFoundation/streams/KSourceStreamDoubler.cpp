/*
 * Reads a source for one consumer and queues the same bytes for another. read appends what the
 * source delivered to m_copyBuffer, and takeCopiedBytes removes it from the front. One mutex
 * covers both, so a take never sees half of an append. Taking copied bytes does not read the
 * source: an empty copy stays empty until the first consumer reads again.
 */
#include "streams/KSourceStreamDoubler.h"

#include "core/KMutableData.h"

#include <cstring>

KSourceStreamDoubler::KSourceStreamDoubler(KInputStream* source)
    : m_copyBuffer(KMutableData::dataWithLength(0)), m_source(source) {}

// The source goes before the copy.
KSourceStreamDoubler::~KSourceStreamDoubler() { m_source = nullptr; }

KSmartPtr<KSourceStreamDoubler> KSourceStreamDoubler::initWithInputStream(KInputStream* source) {
    return kNew<KSourceStreamDoubler>(source);
}

KResult KSourceStreamDoubler::waitForData(double timeout) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (!m_source)
        return KResultFail;
    return m_source->waitForData(timeout);
}

KResult KSourceStreamDoubler::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (!m_source)
        return KResultFail;
    uint64_t count = 0;
    const KResult r = m_source->read(buffer, capacity, &count);
    if (r != KResultOK)
        return r;
    // Keeps the memcpy below inside the caller's buffer if the source reports more than it was
    // asked for.
    if (count > capacity)
        count = capacity;
    const uint64_t previous = m_copyBuffer->length();
    m_copyBuffer->setLength(previous + count);
    if (count)
        std::memcpy(static_cast<uint8_t*>(m_copyBuffer->mutableBytes()) + previous, buffer, count);
    if (length)
        *length = count;
    return KResultOK;
}

KResult KSourceStreamDoubler::copiedBytesAvailable() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    return m_copyBuffer->length() > 0 ? KResultOK : KResultFail;
}

KResult KSourceStreamDoubler::takeCopiedBytes(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    const uint64_t available = m_copyBuffer->length();
    if (available == 0) {
        if (length)
            *length = 0;
        return KResultNoData;
    }
    const uint64_t n = capacity < available ? capacity : available;
    uint8_t* bytes = static_cast<uint8_t*>(m_copyBuffer->mutableBytes());
    std::memcpy(buffer, bytes, n);
    if (length)
        *length = n;
    // The ranges can overlap, hence memmove: with 10 bytes and a capacity of 4, 6 bytes move from
    // offset 4 to 0. Each take shifts the whole remainder, so small takes from a long copy are
    // costly.
    std::memmove(bytes, bytes + n, available - n);
    m_copyBuffer->setLength(available - n);
    return KResultOK;
}
