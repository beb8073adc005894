#include "core/KOutputStream.h"

#include "core/KFileOutputStream.h"
#include "core/KLockedValue.h"

KOutputStream::KOutputStream() : m_cancelled(false), m_bytesWritten(0), m_timeout(60.0) {}

KOutputStream::~KOutputStream() = default;

void KOutputStream::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cancelled = true;
}

void KOutputStream::setTimeout(double seconds) { kSetLockedValue(m_mutex, m_timeout, seconds); }

uint64_t KOutputStream::bytesWritten() { return kLockedValue(m_mutex, m_bytesWritten); }

KSmartPtr<KOutputStream> KOutputStream::outputStreamToFileAtPath(KString* path) {
    KSmartPtr<KOutputStream> stream;
    if (openOutputStreamToFileAtPath(path, stream) < 0)
        return nullptr;
    return stream;
}

KResult KOutputStream::openOutputStreamToFileAtPath(KString* path, KSmartPtr<KOutputStream>& stream) {
    KSmartPtr<KFileOutputStream> opened = kNew<KFileOutputStream>();
    KResult result = opened->openAtPath(path);
    if (result >= 0)
        stream = opened;
    return result;
}
