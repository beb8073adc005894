// The one object through which a VNC session reads what the server sends: an input stream over
// the connection's stream, with the two scratch buffers that the engine and the decoders share
// (message bodies and inflated data). Whatever is in them belongs to whoever used them last.
#pragma once

#include "RFBReadAheadStream.h"
#include "core/KInputStream.h"
#include "core/KObject.h"

#include <atomic>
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
    // The connection is read ahead in large pieces, so most fields come from memory.
    KResult readFully(void* buffer, uint64_t length) {
        if (!m_decrypting.load(std::memory_order_relaxed))
            return m_readAhead->readFully(buffer, length, nullptr);
        return readFullyDecrypting(buffer, length, nullptr);
    }
    // The next `length` bytes when they have arrived already, consumed and valid until the next
    // read; null (nothing consumed) when reading them would have to wait. For decoders that hold
    // the framebuffer's lock while they work from memory and let go of it only to wait.
    uint8_t* takeIfHeld(uint64_t length) {
        if (m_decrypting.load(std::memory_order_relaxed))
            return nullptr;
        return m_readAhead->takeHeld(length);
    }
    // Bytes read from the connection that no reader has taken yet. Anything that reads the
    // connection's stream itself (TLS taking over the socket) needs this to be 0.
    uint64_t heldLength() const { return m_readAhead->heldLength(); }
    // The stream the source was made over, below the read-ahead and any decryption.
    KInputStream* connectionStream() const { return m_readAhead->wrappedStream(); }
    // Receive calls made on the connection's stream, for the benchmarks.
    uint64_t receiveCalls() const { return m_readAhead->receiveCalls(); }
    // Bytes of the read-ahead's held area in memory now.
    size_t readAheadResidentBytes() const { return m_readAhead->residentBytes(); }
    // Puts the socket's low-water mark back to one byte before TLS reads the socket itself.
    void resetLowWatermark() { m_readAhead->resetLowWatermark(); }
    // The clock of the decoders' work on one screen update: started with the update, it counts
    // the time not spent waiting for the network. A server can make a few bytes cost a whole
    // screen of pixels many times over; once that work has taken longer than the connection's
    // time-out, the update is given up (workOverdue).
    void startWorkClock();
    bool workOverdue() const;
    // KInputStream's form, so that code holding a plain input stream reads the same way.
    KResult readFully(void* buffer, uint64_t length, uint64_t* count) override;
    // Exactly `length` bytes straight into memory that another thread reads under `guard` (the
    // framebuffer's rows): each copy out of the wrapped stream holds the guard, no wait does, so
    // that thread is never kept waiting on the network. The results of readFully.
    KResult readFullyGuarded(void* buffer, uint64_t length, KRecursiveMutex& guard);
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    KResult waitForData(double timeout) override;
    // A wait between messages that `wakeWait` also ends (KResultNoData), from any thread; over
    // other streams than a plain socket's, and while decrypting, it is waitForData and
    // `waitWakes` is false.
    KResult waitForDataOrWake(double timeout);
    void wakeWait() { m_readAhead->wake(); }
    bool waitWakes();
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
    KResult readFullyDecrypting(void* buffer, uint64_t length, uint64_t* count);
    KResult grow(uint8_t*& buffer, uint64_t& size, uint64_t minimum, bool zlib);

    // The read-ahead over the connection's stream; m_stream is it, or the decrypting stream over it.
    KSmartPtr<RFBReadAheadStream> m_readAhead;
    KSmartPtr<KInputStream> m_stream;
    std::atomic<bool> m_decrypting;
    uint8_t* m_networkBuffer;
    uint64_t m_networkBufferSize;
    uint8_t* m_zlibBuffer;
    uint64_t m_zlibBufferSize;
    uint64_t m_maximumBufferSize;
    int64_t m_workStart;
    int64_t m_workWaitedAtStart;
};
