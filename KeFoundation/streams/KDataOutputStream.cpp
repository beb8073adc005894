#include "streams/KDataOutputStream.h"

#include "core/KData.h"

KDataOutputStream::KDataOutputStream(KMutableData* data) : m_data(data) {}

KDataOutputStream::~KDataOutputStream() = default;

KSmartPtr<KDataOutputStream> KDataOutputStream::initWithData(KMutableData* data) {
    return kNew<KDataOutputStream>(data);
}

KResult KDataOutputStream::write(const void* bytes, uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_data)
        return KResultFail;
    if (length > UINT64_MAX - m_data->length())
        return KResultOverflow;
    // A null source would only grow the length and leave whatever the allocator gave.
    if (!bytes && length)
        return KResultInvalidArguments;
    m_data->appendBytes(bytes, length);
    return KResultOK;
}

KSmartPtr<KMutableData> KDataOutputStream::data() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_data;
}

// Declared with the other factories of KOutputStream; it lives here so that the base class does
// not depend on its implementations.
KSmartPtr<KOutputStream> KOutputStream::outputStreamToData(KMutableData* data) { return kNew<KDataOutputStream>(data); }
