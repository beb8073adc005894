#include "core/KInputStream.h"

#include "core/KData.h"
#include "core/KLockedValue.h"

#include <ctime>

namespace {

// Elapsed time only; the wall clock may jump while a read waits.
double monotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

const uint64_t kReadAllChunk = 2048;

}  // namespace

KInputStream::KInputStream() : m_cancelled(false), m_timeout(60.0), m_bytesRead(0) {}

KInputStream::~KInputStream() = default;

uint32_t KInputStream::pollStatus(uint32_t events) {
    if (!(events & KRunLoopEventRead))
        return KRunLoopEventError;
    switch (waitForData(0)) {
    case KResultOK:
        return KRunLoopEventRead;
    case KResultNoData:
        return 0;
    case KResultEndOfStream:
        return KRunLoopEventEndOfStream;
    default:
        return KRunLoopEventError;
    }
}

void KInputStream::setTimeout(double seconds) { kSetLockedValue(m_mutex, m_timeout, seconds); }

double KInputStream::timeout() { return kLockedValue(m_mutex, m_timeout); }

KResult KInputStream::waitForDataWithTimeout() {
    double timeout;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        timeout = m_timeout;
    }
    return waitForData(timeout);
}

KResult KInputStream::readFully(void* buffer, uint64_t length, uint64_t* count) {
    return readFullyWith(buffer, length, count, nullptr);
}

KResult KInputStream::readFullyHolding(void* buffer, uint64_t length, KRecursiveMutex& guard, uint64_t* count) {
    return readFullyWith(buffer, length, count, &guard);
}

KResult KInputStream::readFullyWith(void* buffer, uint64_t length, uint64_t* count, KRecursiveMutex* guard) {
    const double start = monotonicSeconds();
    double timeout;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        timeout = m_timeout;
    }
    uint64_t total = 0;
    auto storeCount = [&] {
        if (count)
            *count = total;
    };
    if (length == 0) {
        storeCount();
        return KResultOK;
    }
    uint8_t* cursor = static_cast<uint8_t*>(buffer);
    // Set once a wait has said data is there; a stream that keeps saying so while `read` finds
    // nothing must still run out of time instead of spinning for ever.
    bool waitSaidReady = false;
    for (;;) {
        uint64_t n = 0;
        KResult r;
        if (guard) {
            KLocker<KRecursiveMutex> held(*guard);
            r = read(cursor, length, &n);
        } else {
            r = read(cursor, length, &n);
        }
        if (r >= 0) {
            if (n > length)
                n = length;  // a subclass never claims more than it was given room for
            total += n;
            cursor += n;
            length -= n;
            if (length == 0) {
                storeCount();
                return r;
            }
        } else if (r == KResultEndOfStream) {
            total += n <= length ? n : length;
            storeCount();
            return r;
        } else if (r == KResultNoData) {
            if (waitSaidReady && monotonicSeconds() - start > timeout) {
                storeCount();
                return KResultTimeout;
            }
            KResult w = waitForData(timeout);
            if (isCancelled())
                return KResultCancelled;
            if (w == KResultNoData) {
                if (monotonicSeconds() - start > timeout) {
                    storeCount();
                    return KResultTimeout;
                }
            } else if (w < 0) {
                storeCount();
                return w;
            } else {
                waitSaidReady = true;
            }
        } else {
            storeCount();
            return r;
        }
    }
}

void KInputStream::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cancelled = true;
}

KSmartPtr<KMutableData> KInputStream::readAllData() {
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    for (;;) {
        KResult r = waitForDataWithTimeout();
        if (r == KResultEndOfStream)
            return data;
        if (r < 0)
            return nullptr;
        const uint64_t previous = data->length();
        data->setLength(previous + kReadAllChunk);
        uint64_t n = 0;
        r = read(static_cast<uint8_t*>(data->mutableBytes()) + previous, kReadAllChunk, &n);
        if (r == KResultEndOfStream) {
            data->setLength(previous);
            return data;
        }
        if (r < 0)
            return nullptr;
        data->setLength(previous + (n <= kReadAllChunk ? n : kReadAllChunk));
    }
}

KSmartPtr<MRunLoopSource> KInputStream::runLoopSource() { return nullptr; }

bool KInputStream::isCancelled() { return kLockedValue(m_mutex, m_cancelled); }

uint64_t KInputStream::bytesRead() { return kLockedValue(m_mutex, m_bytesRead); }
