// The bytes of a media sample: a growable store that sizes itself exactly or in powers of two.
// Storage comes from malloc, not the framework's wrappers, so that a length from a remote peer
// that cannot be allocated is a failure instead of an abort.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(KMediaSampleBuffer);

enum : uint8_t {
    kKMediaSampleBufferPowerOfTwo = 1,
    kKMediaSampleBufferNeverShrink = 2,
};

class KMediaSampleBuffer : public KInherits<KObject, KMediaSampleBuffer_statics::typeNameVal> {
public:
    KMediaSampleBuffer();
    // Growth flags of kKMediaSampleBufferPowerOfTwo and kKMediaSampleBufferNeverShrink.
    explicit KMediaSampleBuffer(uint8_t growthFlags);
    ~KMediaSampleBuffer() override;
    KMediaSampleBuffer(const KMediaSampleBuffer&) = delete;
    KMediaSampleBuffer& operator=(const KMediaSampleBuffer&) = delete;

    static KSmartPtr<KMediaSampleBuffer> init();
    // Power-of-two sizing; the bytes are copied when given.
    static KSmartPtr<KMediaSampleBuffer> initWithBytes(const void* bytes, uint64_t length);

    // The resizing operations answer -4 when the storage cannot be had; the buffer then keeps
    // its old storage and length.
    KResult setBytes(const void* bytes, uint64_t length);
    KResult setLength(uint64_t length);
    KResult appendBytes(const void* bytes, uint64_t count);

    virtual const void* bytes() { return m_data; }
    virtual void* mutableBytes() { return m_data; }
    virtual uint64_t length() { return m_length; }

    uint64_t capacity() const { return m_capacity; }
    uint8_t growthFlags() const { return m_growthFlags; }

protected:
    KResult resize(uint64_t length);

    uint8_t* m_data;
    uint64_t m_capacity;
    uint64_t m_length;
    uint8_t m_growthFlags;
};
