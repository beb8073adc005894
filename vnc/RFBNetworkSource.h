// The one object through which a VNC session reads what the server sends: an input stream over
// the connection's stream, with the two scratch buffers that the engine and the decoders share
// (message bodies and inflated data). Whatever is in them belongs to whoever used them last.
#pragma once

#include "core/KInputStream.h"
#include "core/KObject.h"

#include <cstdint>

class KAESCryptorCBC;

K_CLASS_STATICS(RFBNetworkSource);

class RFBNetworkSource : public KInherits<KInputStream, RFBNetworkSource_statics::typeNameVal> {
public:
    enum : uint64_t {
        initialBufferSize = 2048,
        // A server can announce lengths up to 4 GiB; nothing it legitimately sends comes near this.
        defaultMaximumBufferSize = 256ull * 1024 * 1024,
    };

    explicit RFBNetworkSource(KInputStream* stream);
    ~RFBNetworkSource() override;
    RFBNetworkSource(const RFBNetworkSource&) = delete;
    RFBNetworkSource& operator=(const RFBNetworkSource&) = delete;

    static KSmartPtr<RFBNetworkSource> sourceWithStream(KInputStream* stream);

    // Exactly `length` bytes from the wrapped stream, or its negative result (-1 without one).
    KResult readFully(void* buffer, uint64_t length);
    // KInputStream's form, so that code holding a plain input stream reads the same way.
    KResult readFully(void* buffer, uint64_t length, uint64_t* count) override;
    // Exactly `length` bytes straight into memory that another thread reads under `guard` (the
    // framebuffer's rows): each copy out of the wrapped stream holds the guard, no wait does, so
    // that thread is never kept waiting on the network. The results of readFully.
    KResult readFullyGuarded(void* buffer, uint64_t length, KRecursiveMutex& guard);
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    KResult waitForData(double timeout) override;
    void cancel() override;

    // Reads and drops `length` bytes through the network buffer, so the stream stays in step
    // with the server when a message is not wanted.
    KResult skipBytes(uint64_t length);

    uint8_t* networkBuffer() { return m_networkBuffer; }
    uint64_t networkBufferSize() const { return m_networkBufferSize; }
    uint8_t* zlibBuffer() { return m_zlibBuffer; }
    uint64_t zlibBufferSize() const { return m_zlibBufferSize; }

    // Grow to the smallest power of two from 8 that holds `minimum` bytes; buffers never shrink.
    // 0, KResultOverflow when `minimum` is above the maximum buffer size (nothing changes), KResultFail when memory
    // ran out (the old buffer stays). Callers fail the session on a negative result.
    KResult growNetworkBuffer(uint64_t minimum);
    KResult growZlibBuffer(uint64_t minimum);
    // Allocate a buffer that is missing (after a failed allocation); 0 or -1.
    KResult allocateNetworkBuffer(uint64_t size);
    KResult allocateZlibBuffer(uint64_t size);

    // The bound on both buffers and so on every length the server announces.
    uint64_t maximumBufferSize() const { return m_maximumBufferSize; }
    void setMaximumBufferSize(uint64_t size) { m_maximumBufferSize = size; }

    // Apple's encrypted transport: from the next byte on, everything is read through an
    // RFBAppleEncryptedInputStream over the wrapped stream. Once per connection: KResultFail when
    // it is on already, KResultInvalidArguments without a cryptor.
    KResult enableDecryption(KAESCryptorCBC* cryptor);
    bool isDecrypting();

    KSmartPtr<KInputStream> stream();

private:
    KResult grow(uint8_t*& buffer, uint64_t& size, uint64_t minimum, bool zlib);

    KSmartPtr<KInputStream> m_stream;
    uint8_t* m_networkBuffer;
    uint64_t m_networkBufferSize;
    uint8_t* m_zlibBuffer;
    uint64_t m_zlibBufferSize;
    uint64_t m_maximumBufferSize;
};
