#include "RFBNetworkSource.h"

#include "RFBAppleEncryptedInputStream.h"

#include "core/KLog.h"
#include "core/KThread.h"
#include "crypto/KAESCryptorCBC.h"

#include <cstdlib>

static const char* const kModule = "RFBNetworkSource";

RFBNetworkSource::RFBNetworkSource(KInputStream* stream)
    : m_readAhead(kNew<RFBReadAheadStream>(stream)),
      m_stream(stream ? static_cast<KInputStream*>(m_readAhead.get()) : nullptr),
      m_decrypting(false),
      m_networkBuffer(nullptr),
      m_networkBufferSize(0),
      m_zlibBuffer(nullptr),
      m_zlibBufferSize(0),
      m_maximumBufferSize(defaultMaximumBufferSize),
      m_workStart(0),
      m_workWaitedAtStart(0) {
    allocateNetworkBuffer(initialBufferSize);
    allocateZlibBuffer(initialBufferSize);
}

RFBNetworkSource::~RFBNetworkSource() {
    std::free(m_networkBuffer);
    std::free(m_zlibBuffer);
}

KSmartPtr<RFBNetworkSource> RFBNetworkSource::sourceWithStream(KInputStream* stream) {
    return kNew<RFBNetworkSource>(stream);
}

KSmartPtr<KInputStream> RFBNetworkSource::stream() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_stream;
}

KResult RFBNetworkSource::readFully(void* buffer, uint64_t length, uint64_t* count) {
    if (!m_decrypting.load(std::memory_order_relaxed))
        return m_readAhead->readFully(buffer, length, count);
    return readFullyDecrypting(buffer, length, count);
}

KResult RFBNetworkSource::readFullyDecrypting(void* buffer, uint64_t length, uint64_t* count) {
    if (length == 0) {
        if (count)
            *count = 0;
        return KResultOK;
    }
    KSmartPtr<KInputStream> s = stream();
    if (!s)
        return KResultFail;
    return s->readFully(buffer, length, count);
}

KResult RFBNetworkSource::readFullyGuarded(void* buffer, uint64_t length, KRecursiveMutex& guard) {
    if (!m_decrypting.load(std::memory_order_relaxed))
        return m_readAhead->readFullyGuarded(buffer, length, guard);
    KSmartPtr<KInputStream> s = stream();
    if (!s)
        return length == 0 ? KResultOK : KResultFail;
    return s->readFullyHolding(buffer, length, guard);
}

KResult RFBNetworkSource::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KSmartPtr<KInputStream> s = stream();
    if (!s)
        return KResultFail;
    return s->read(buffer, capacity, length);
}

KResult RFBNetworkSource::waitForData(double timeout) {
    KSmartPtr<KInputStream> s = stream();
    if (!s)
        return KResultFail;
    return s->waitForData(timeout);
}

KResult RFBNetworkSource::waitForDataOrWake(double timeout) {
    KSmartPtr<KInputStream> s = stream();
    if (!s)
        return KResultFail;
    if (s.get() != m_readAhead.get())
        return s->waitForData(timeout);
    return m_readAhead->waitForDataOrWake(timeout);
}

bool RFBNetworkSource::waitWakes() {
    KSmartPtr<KInputStream> s = stream();
    return s && s.get() == m_readAhead.get() && m_readAhead->wakes();
}

void RFBNetworkSource::cancel() {
    KInputStream::cancel();
    // Reached from another thread while the connection thread is blocked in a read: the wrapped
    // stream's own cancel is what wakes it.
    KSmartPtr<KInputStream> s = stream();
    if (s)
        s->cancel();
}

void RFBNetworkSource::startWorkClock() {
    m_workStart = monotonicTimeMicroseconds();
    m_workWaitedAtStart = m_readAhead->waitedMicroseconds();
}

bool RFBNetworkSource::workOverdue() const {
    KInputStream* stream = m_readAhead->wrappedStream();
    const double timeout = stream ? stream->timeout() : 0;
    if (timeout <= 0 || m_workStart == 0)
        return false;
    const int64_t worked =
        monotonicTimeMicroseconds() - m_workStart - (m_readAhead->waitedMicroseconds() - m_workWaitedAtStart);
    return double(worked) > timeout * 1e6;
}

KResult RFBNetworkSource::skipBytes(uint64_t length) {
    while (length > 0) {
        const uint64_t chunk = length < m_networkBufferSize ? length : m_networkBufferSize;
        if (chunk == 0)
            return KResultFail;
        const KResult r = readFully(m_networkBuffer, chunk);
        if (r < 0)
            return r;
        length -= chunk;
    }
    return KResultOK;
}

KResult RFBNetworkSource::grow(uint8_t*& buffer, uint64_t& size, uint64_t minimum, bool zlib) {
    if (size >= minimum && buffer)
        return KResultOK;
    if (minimum > m_maximumBufferSize) {
        logMessage(kModule, this, kLogWarn, "buffer of %llu bytes refused, the limit is %llu.",
                   (unsigned long long)minimum, (unsigned long long)m_maximumBufferSize);
        return KResultOverflow;
    }
    uint64_t capacity = 8;
    while (capacity < minimum)
        capacity <<= 1;
    // Not memoryReallocate, which ends the program: a server that makes us run out of memory
    // ends its session, not the program.
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(buffer, capacity));
    if (!grown) {
        logMessage(kModule, this, kLogWarn, "buffer of %llu bytes could not be allocated.",
                   (unsigned long long)capacity);
        return KResultFail;
    }
    buffer = grown;
    size = capacity;
    if (zlib)
        logMessage(kModule, this, kLogDebug, "zlib buffer reallocated, size %ld (%p - %p).", int(capacity),
                   static_cast<void*>(grown), static_cast<void*>(grown + capacity));
    else
        logMessage(kModule, this, kLogDebug, "network buffer reallocated, length %d", int(capacity));
    return KResultOK;
}

KResult RFBNetworkSource::growNetworkBuffer(uint64_t minimum) {
    return grow(m_networkBuffer, m_networkBufferSize, minimum, false);
}

KResult RFBNetworkSource::growZlibBuffer(uint64_t minimum) {
    return grow(m_zlibBuffer, m_zlibBufferSize, minimum, true);
}

KResult RFBNetworkSource::allocateNetworkBuffer(uint64_t size) {
    if (m_networkBuffer)
        return KResultOK;
    m_networkBuffer = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    m_networkBufferSize = m_networkBuffer ? size : 0;
    return m_networkBuffer ? KResultOK : KResultFail;
}

KResult RFBNetworkSource::allocateZlibBuffer(uint64_t size) {
    if (m_zlibBuffer) {
        logMessage(kModule, this, kLogDebug, "zlib buffer already allocated.");
        return KResultOK;
    }
    m_zlibBuffer = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    m_zlibBufferSize = m_zlibBuffer ? size : 0;
    if (m_zlibBuffer)
        logMessage(kModule, this, kLogDebug, "zlib buffer allocated, size %ld.", int(size));
    return m_zlibBuffer ? KResultOK : KResultFail;
}

KResult RFBNetworkSource::enableDecryption(KAESCryptorCBC* cryptor) {
    if (!cryptor)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (!m_stream)
        return KResultFail;
    if (kQueryClass<RFBAppleEncryptedInputStream>(m_stream)) {
        logMessage(kModule, this, kLogInfo, "encrypted transport is already on.");
        return KResultFail;
    }
    // Over the read-ahead: what it holds already are the first encrypted packets.
    m_stream = kNew<RFBAppleEncryptedInputStream>(m_stream.get(), cryptor);
    m_decrypting = true;
    return KResultOK;
}

bool RFBNetworkSource::isDecrypting() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return kQueryClass<RFBAppleEncryptedInputStream>(m_stream) != nullptr;
}
