/*
 * Serves the copied side of a stream doubler: wait and read each take this stream's lock and pass
 * the question on to the doubler.
 */
#include "streams/KDoublerInputStream.h"

#include "streams/KSourceStreamDoubler.h"

KDoublerInputStream::KDoublerInputStream(KSourceStreamDoubler* doubler) : m_doubler(doubler) {}

KDoublerInputStream::~KDoublerInputStream() = default;

KSmartPtr<KDoublerInputStream> KDoublerInputStream::inputStreamWithDoubler(KSourceStreamDoubler* doubler) {
    return kNew<KDoublerInputStream>(doubler);
}

KResult KDoublerInputStream::waitForData(double) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (!m_doubler)
        return KResultFail;
    // Whatever the doubler answers other than KResultOK, a failure included, reaches the caller as
    // KResultNoData.
    return m_doubler->copiedBytesAvailable() == KResultOK ? KResultOK : KResultNoData;
}

KResult KDoublerInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (!m_doubler)
        return KResultFail;
    return m_doubler->takeCopiedBytes(buffer, capacity, length);
}
