// What the server sends, read from the connection's stream in large pieces and handed out from
// memory: the engine reads one protocol field at a time, and a receive call, a clock read and a
// lock for each of them would cost more than decoding the pixels. A field that is already held
// costs a copy; a long payload that is not goes straight from the connection into the caller's
// memory, past the held bytes.
//
// Over a socket stream, a receive call that found less than it had room for emptied the socket:
// the next read that finds nothing held answers KResultNoData without asking the socket again,
// and the wait that follows lasts until about as many bytes as that read wanted have arrived
// (the largest power of two not above it, up to the held area's capacity), so that they come in
// with one or two receive calls instead of many small ones. The socket's low-water mark is set
// only when a wait wants another mark than the last one. Other streams (TLS, SSH channels, memory) are asked at every
// read and waited on as such.
//
// Over a plain socket, the wait of a reader between messages can also be ended from another
// thread (`waitForDataOrWake`, `wake`), so that it may last until the reader's next deadline and
// still see work that other threads leave for it at once. Such a wait that ends with nothing
// come gives the held area's pages back to the system: a resting connection holds none.
//
// Reads happen on the connection thread only; `cancel` and `wake` may come from any thread.
#pragma once

#include "core/KInputStream.h"
#include "core/KObject.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class KSocketInputStream;

K_CLASS_STATICS(RFBReadAheadStream);

class RFBReadAheadStream : public KInherits<KInputStream, RFBReadAheadStream_statics::typeNameVal> {
public:
    enum : uint64_t {
        capacity = 256 * 1024,
        // Reads at least this long skip the held area once it is empty.
        directReadLength = 64 * 1024,
    };

    explicit RFBReadAheadStream(KInputStream* stream);
    ~RFBReadAheadStream() override;
    RFBReadAheadStream(const RFBReadAheadStream&) = delete;
    RFBReadAheadStream& operator=(const RFBReadAheadStream&) = delete;

    // The next `length` bytes when they are all held already (they stay valid until the next
    // read), null otherwise; nothing is consumed then.
    uint8_t* takeHeld(uint64_t length) {
        if (m_end - m_position < length)
            return nullptr;
        uint8_t* bytes = m_buffer.data() + m_position;
        m_position += length;
        return bytes;
    }
    uint64_t heldLength() const { return m_end - m_position; }

    KResult readFully(void* buffer, uint64_t length, uint64_t* count) override {
        if (uint8_t* held = takeHeld(length)) {
            if (length > 0)
                std::memcpy(buffer, held, size_t(length));
            if (count)
                *count = length;
            return KResultOK;
        }
        return readFullySlowly(buffer, length, count);
    }
    // Same, each copy into `buffer` holding `guard` (see RFBNetworkSource::readFullyGuarded).
    KResult readFullyGuarded(void* buffer, uint64_t length, KRecursiveMutex& guard);

    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    KResult waitForData(double timeout) override;
    // As waitForData, and also ends, answering KResultNoData, when `wake` is called meanwhile or
    // was called since the last such wait. Over other streams than a plain socket's it is
    // waitForData (see `wakes`).
    KResult waitForDataOrWake(double timeout);
    // Any thread.
    void wake();
    // Whether `wake` ends a wait: the stream is a plain socket's.
    bool wakes();
    void cancel() override;

    KInputStream* wrappedStream() const { return m_stream.get(); }
    // Receive calls made on the wrapped stream so far, for the benchmarks.
    uint64_t receiveCalls() const { return m_receiveCalls; }
    // Microseconds spent in waits for data so far: the time the reader did not work.
    int64_t waitedMicroseconds() const { return m_waitedMicroseconds; }
    // Puts the socket's low-water mark back to one byte, before anything else waits on the
    // socket (TLS taking it over).
    void resetLowWatermark();
    // Bytes of the held area's pages in memory now, for the tests and benchmarks.
    size_t residentBytes() const;

private:
    KResult readFullySlowly(void* buffer, uint64_t length, uint64_t* count);
    KResult receive(void* buffer, uint64_t size, uint64_t* length);
    // Gives the pages of an empty held area back to the system (it reads as zeros afterwards).
    void returnHeldPages();

    KSmartPtr<KInputStream> m_stream;
    std::vector<uint8_t> m_buffer;
    uint64_t m_position;
    uint64_t m_end;
    uint64_t m_receiveCalls;
    // The wrapped stream when it is a socket's (borrowed: m_stream holds it), else null.
    KSocketInputStream* m_socket;
    // The last receive call emptied the socket.
    bool m_drained;
    // What the read that answered KResultNoData unasked wanted; the next wait waits for it.
    uint64_t m_wanted;
    // The low-water mark the socket has now (1: the system's default).
    uint64_t m_mark;
    int64_t m_waitedMicroseconds;
    // An event descriptor that `wake` signals; -1 when the stream is not a socket's.
    int m_wakeDescriptor;
    // The held area's pages are in memory: it was made zeroed, or bytes were received into it,
    // since its pages were last given back.
    bool m_pagesInUse = true;
};
