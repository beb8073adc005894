#include "RFBReadAheadStream.h"

#include "core/KThread.h"
#include "net/KSocket.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketPosix.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

RFBReadAheadStream::RFBReadAheadStream(KInputStream* stream)
    : m_stream(stream),
      m_buffer(capacity),
      m_position(0),
      m_end(0),
      m_receiveCalls(0),
      m_socket(kQueryClass<KSocketInputStream>(m_stream)),
      m_drained(m_socket != nullptr),
      m_wanted(0),
      m_mark(1),
      m_waitedMicroseconds(0),
      m_wakeDescriptor(m_socket ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1) {
    if (stream)
        KInputStream::setTimeout(stream->timeout());
}

RFBReadAheadStream::~RFBReadAheadStream() {
    if (m_wakeDescriptor >= 0)
        ::close(m_wakeDescriptor);
}

KResult RFBReadAheadStream::readFullySlowly(void* buffer, uint64_t length, uint64_t* count) {
    if (!m_stream)
        return KResultFail;
    // The connection's time-out is set on its own stream, at any time.
    KInputStream::setTimeout(m_stream->timeout());
    return KInputStream::readFully(buffer, length, count);
}

KResult RFBReadAheadStream::readFullyGuarded(void* buffer, uint64_t length, KRecursiveMutex& guard) {
    if (!m_stream)
        return length == 0 ? KResultOK : KResultFail;
    KInputStream::setTimeout(m_stream->timeout());
    return readFullyHolding(buffer, length, guard, nullptr);
}

KResult RFBReadAheadStream::read(void* buffer, uint64_t size, uint64_t* length) {
    *length = 0;
    if (m_position < m_end) {
        const uint64_t n = size < m_end - m_position ? size : m_end - m_position;
        if (n > 0)
            std::memcpy(buffer, m_buffer.data() + m_position, size_t(n));
        m_position += n;
        *length = n;
        return KResultOK;
    }
    if (!m_stream)
        return KResultFail;
    m_wanted = size;
    if (m_drained) {
        // Once only: a reader that does not wait before it reads again gets a receive call.
        m_drained = false;
        return KResultNoData;
    }
    if (size >= directReadLength)
        return receive(buffer, size, length);
    m_position = m_end = 0;
    uint64_t got = 0;
    const KResult r = receive(m_buffer.data(), capacity, &got);
    if (got > 0)
        m_pagesInUse = true;
    if (got > capacity)
        got = capacity;
    m_end = got;
    const uint64_t n = size < got ? size : got;
    if (n > 0)
        std::memcpy(buffer, m_buffer.data(), size_t(n));
    m_position = n;
    *length = n;
    // End of stream with bytes still held is reported once they are all handed out.
    if (r == KResultEndOfStream && m_position < m_end)
        return KResultOK;
    return r;
}

KResult RFBReadAheadStream::receive(void* buffer, uint64_t size, uint64_t* length) {
    ++m_receiveCalls;
    uint64_t got = 0;
    const KResult r = m_stream->read(buffer, size, &got);
    // Nothing there: the caller waits now, for what it wanted.
    m_drained = m_socket && r >= 0 && got < size;
    if (r != KResultNoData)
        m_wanted = 0;
    *length = r >= 0 || r == KResultEndOfStream || r == KResultNoData ? got : 0;
    return r;
}

KResult RFBReadAheadStream::waitForData(double timeout) {
    if (m_position < m_end)
        return KResultOK;
    if (!m_stream)
        return KResultFail;
    const uint64_t wanted = m_wanted < capacity ? m_wanted : uint64_t(capacity);
    m_wanted = 0;
    const int64_t start = monotonicTimeMicroseconds();
    KResult r;
    KSmartPtr<KSocket> socket = m_socket ? m_socket->socket() : nullptr;
    if (socket) {
        // The mark is a power of two, so that the waits of one screen update, each for what
        // its field still lacks, seldom need another one.
        uint64_t mark = 1;
        while (mark * 2 <= wanted)
            mark *= 2;
        if (mark != m_mark) {
            if (socket->setReceiveLowWatermark(int32_t(mark)) == KResultOK)
                m_mark = mark;
            else
                m_mark = 0;  // unknown: set again next time
        }
        r = socket->pollReadWithTimeout(timeout);
    } else {
        r = m_stream->waitForData(timeout);
    }
    m_waitedMicroseconds += monotonicTimeMicroseconds() - start;
    // Bytes are there now: the next read receives them at once.
    if (r == KResultOK)
        m_drained = false;
    return r;
}

void RFBReadAheadStream::resetLowWatermark() {
    if (m_mark == 1)
        return;
    KSmartPtr<KSocket> socket = m_socket ? m_socket->socket() : nullptr;
    if (socket && socket->setReceiveLowWatermark(1) == KResultOK)
        m_mark = 1;
}

bool RFBReadAheadStream::wakes() {
    if (m_wakeDescriptor < 0)
        return false;
    KSmartPtr<KSocket> socket = m_socket->socket();
    return kQueryClass<KSocketPosix>(static_cast<KObject*>(socket.get())) != nullptr;
}

void RFBReadAheadStream::wake() {
    if (m_wakeDescriptor < 0)
        return;
    const uint64_t one = 1;
    // A full counter already wakes the next wait.
    (void)!::write(m_wakeDescriptor, &one, sizeof one);
}

KResult RFBReadAheadStream::waitForDataOrWake(double timeout) {
    if (m_position < m_end)
        return KResultOK;
    KSmartPtr<KSocket> socket = m_socket && m_wakeDescriptor >= 0 ? m_socket->socket() : nullptr;
    if (!kQueryClass<KSocketPosix>(static_cast<KObject*>(socket.get())) || socket->descriptor() < 0 || isCancelled())
        return waitForData(timeout);
    // Between messages: whatever arrives is worth reading at once.
    resetLowWatermark();
    m_wanted = 0;
    const int64_t start = monotonicTimeMicroseconds();
    pollfd entries[2];
    entries[0].fd = socket->descriptor();
    entries[0].events = POLLIN;
    entries[1].fd = m_wakeDescriptor;
    entries[1].events = POLLIN;
    const int64_t deadline = start + int64_t(std::max(timeout, 0.0) * 1e6);
    int ready;
    for (;;) {
        entries[0].revents = entries[1].revents = 0;
        const int64_t left = std::max<int64_t>(0, deadline - monotonicTimeMicroseconds());
        ready = ::poll(entries, 2, int((left + 999) / 1000));
        if (ready >= 0 || errno != EINTR)
            break;
    }
    m_waitedMicroseconds += monotonicTimeMicroseconds() - start;
    if (entries[1].revents & POLLIN) {
        uint64_t count = 0;
        (void)!::read(m_wakeDescriptor, &count, sizeof count);
    }
    // The socket's own answer for what it has, its errors and its end included.
    if (ready > 0 && entries[0].revents != 0)
        return waitForData(0);
    if (isCancelled())
        return KResultCancelled;
    // A whole wait without a message: the connection rests, and the held area's pages go back to
    // the system until the next burst fills them again.
    if (ready == 0)
        returnHeldPages();
    return KResultNoData;
}

void RFBReadAheadStream::returnHeldPages() {
    if (!m_pagesInUse || m_position < m_end)
        return;
    m_pagesInUse = false;
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(m_buffer.data());
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t last = (start + m_buffer.size()) / page * page;
    // Only the pages wholly inside the area, which nothing reads before it is written again.
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);  // NOLINT(performance-no-int-to-ptr)
}

size_t RFBReadAheadStream::residentBytes() const {
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(m_buffer.data());
    const uintptr_t first = start / page * page;
    const uintptr_t last = (start + m_buffer.size() + page - 1) / page * page;
    std::vector<unsigned char> pages((last - first) / page);
    void* address = reinterpret_cast<void*>(first);  // NOLINT(performance-no-int-to-ptr)
    if (::mincore(address, last - first, pages.data()) != 0)
        return m_buffer.size();
    size_t resident = 0;
    for (const unsigned char one : pages)
        resident += (one & 1) ? page : 0;
    return resident;
}

void RFBReadAheadStream::cancel() {
    KInputStream::cancel();
    if (m_stream)
        m_stream->cancel();
    // A wait on the socket's descriptor does not end when the socket is closed.
    wake();
}
