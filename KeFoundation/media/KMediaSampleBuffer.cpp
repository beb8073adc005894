#include "media/KMediaSampleBuffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// The smallest power of two not below n, from 8 up; 0 when there is none in 64 bits.
uint64_t powerOfTwoCapacity(uint64_t n) {
    uint64_t capacity = 8;
    while (capacity < n) {
        if (capacity > (UINT64_MAX >> 1))
            return 0;
        capacity <<= 1;
    }
    return capacity;
}

}  // namespace

KMediaSampleBuffer::KMediaSampleBuffer() : KMediaSampleBuffer(0) {}

KMediaSampleBuffer::KMediaSampleBuffer(uint8_t growthFlags)
    : m_data(nullptr), m_capacity(0), m_length(0), m_growthFlags(growthFlags) {}

KMediaSampleBuffer::~KMediaSampleBuffer() { std::free(m_data); }

KSmartPtr<KMediaSampleBuffer> KMediaSampleBuffer::init() { return kNew<KMediaSampleBuffer>(); }

KSmartPtr<KMediaSampleBuffer> KMediaSampleBuffer::initWithBytes(const void* bytes, uint64_t length) {
    KSmartPtr<KMediaSampleBuffer> buffer(new KMediaSampleBuffer(kKMediaSampleBufferPowerOfTwo));
    if (length == 0)
        return buffer;
    if (buffer->resize(length) < 0)
        return nullptr;
    if (bytes)
        std::memcpy(buffer->m_data, bytes, length);
    return buffer;
}

KResult KMediaSampleBuffer::resize(uint64_t n) {
    uint64_t target = m_capacity;
    if (m_growthFlags & kKMediaSampleBufferPowerOfTwo) {
        const uint64_t wanted = powerOfTwoCapacity(n);
        if (wanted == 0)
            return KResultOverflow;
        const bool shrink = wanted < m_capacity / 2 && !(m_growthFlags & kKMediaSampleBufferNeverShrink);
        if (shrink || m_capacity < n)
            target = wanted;
    } else {
        target = n;
    }
    if (target != m_capacity) {
        if (target == 0) {
            std::free(m_data);
            m_data = nullptr;
        } else {
            void* grown = std::realloc(m_data, size_t(target));
            if (!grown)
                return KResultOverflow;
            m_data = static_cast<uint8_t*>(grown);
        }
        m_capacity = target;
    }
    m_length = n;
    return KResultOK;
}

KResult KMediaSampleBuffer::setBytes(const void* bytes, uint64_t length) {
    KResult r = resize(length);
    if (r < 0)
        return r;
    if (bytes && length)
        std::memmove(m_data, bytes, length);
    return KResultOK;
}

KResult KMediaSampleBuffer::setLength(uint64_t length) { return resize(length); }

KResult KMediaSampleBuffer::appendBytes(const void* bytes, uint64_t count) {
    if (count == 0)
        return KResultOK;
    const uint64_t old = m_length;
    if (count > UINT64_MAX - old)
        return KResultOverflow;
    KResult r = resize(old + count);
    if (r < 0)
        return r;
    if (bytes)
        std::memcpy(m_data + old, bytes, count);
    return KResultOK;
}
