/*
 * Wraps one BSD socket descriptor for addressing, transfer, waiting and options, and turns errno
 * values into KResult codes. Calls that may take long (connect, accept, receive, send, poll)
 * follow one pattern: take the descriptor and count the call under m_mutex, run the system call
 * unlocked, then lock again to count it out and see whether a close came in. Short calls, such as
 * the options, hold m_mutex throughout. That mutex guards the descriptor, the in-flight count, the
 * closing mark and the byte counters, and it has to be recursive because locked methods call
 * others that lock again.
 */
#include "net/KSocketPosix.h"

#include "core/KLockedValue.h"
#include "core/KLog.h"
#include "core/KResultPosix.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const char kModule[] = "KSocketPosix";

// Room for a socket address of any family.
const socklen_t kAddressBufferSize = 128;

// An endpoint's address in the form the system calls take.
struct SystemAddress {
    // Aligned because the bytes are read through a sockaddr pointer, and a plain byte array
    // promises no alignment.
    alignas(8) uint8_t bytes[kAddressBufferSize];
    uint64_t length = 0;

    sockaddr* get() { return reinterpret_cast<sockaddr*>(bytes); }
    socklen_t size() const { return socklen_t(length); }
};

// Fails without an endpoint, else gives what the endpoint's writing gave: a port or a path that
// does not fit is reported as such rather than as a bare failure.
KResult systemAddressOf(KSocketEndpoint* endpoint, SystemAddress* address) {
    // sendTo treats a null endpoint as valid and therefore skips this helper; for bind and connect
    // a null endpoint is an error.
    if (!endpoint)
        return KResultFail;
    return endpoint->writeSockaddr(address->bytes, sizeof address->bytes, &address->length);
}

// The monotonic clock does not jump when the wall clock is set, so a deadline computed from it
// stays right. The value only has meaning as a difference between two readings.
double monotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Converts to the argument poll() takes: any negative time becomes -1, which waits without limit.
// Fractions of a millisecond are cut off, so 1.5 gives 1500 and 0.0004 gives 0, a check without
// waiting. A time such as 3000000 seconds would be 3000000000 ms, more than an int holds, and is
// held at INT_MAX.
int timeoutMilliseconds(double seconds) {
    if (seconds < 0)
        return -1;
    const double ms = seconds * 1000.0;
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

// Splits seconds into whole seconds and microseconds: 2.25 gives tv_sec 2 and tv_usec 250000.
// Negative input is raised to 0 first, since floor would otherwise give a negative tv_sec.
timeval timevalFromSeconds(double seconds) {
    timeval tv;
    if (seconds < 0)
        seconds = 0;
    const double whole = std::floor(seconds);
    tv.tv_sec = time_t(whole);
    tv.tv_usec = suseconds_t((seconds - whole) * 1000000.0);
    return tv;
}

// A receive or send that failed with error: cancelled when the socket was closed meanwhile,
// wouldBlock (and no bytes moved) when nothing could move now, else the system's error.
KResult socketTransferFailure(int error, bool closedMeanwhile, uint64_t* moved, KResult wouldBlock) {
    // Tested first because the error seen after a close is only a result of the shutdown. The
    // moved count is left unwritten here and for real errors; only the would-block case sets it to
    // 0.
    if (closedMeanwhile)
        return KResultCancelled;
    if (error == EAGAIN || error == EWOULDBLOCK) {
        if (moved)
            *moved = 0;
        return wouldBlock;
    }
    return resultFromErrno(error);
}

}  // namespace

// Nothing is checked or changed on the descriptor here, so its blocking mode is up to whoever
// opened it; accept, for one, sets it itself. The wake pipe is made by the first wait, so sockets
// that never wait spend no descriptors on it.
KSocketPosix::KSocketPosix(int32_t descriptor, int32_t protocol)
    : m_descriptor(descriptor),
      m_wakePipeRead(-1),
      m_wakePipeWrite(-1),
      m_closing(0),
      m_protocol(protocol),
      m_keepDescriptor(false),
      m_callsInFlight(0),
      m_descriptorToClose(-1) {}

KSocketPosix::~KSocketPosix() {
    // A call in flight holds a reference, so none is left here.
    if (m_descriptor != -1 && !m_keepDescriptor)
        closeDescriptor(m_descriptor, m_protocol == IPPROTO_TCP);
    m_descriptor = -1;
    if (m_descriptorToClose != -1)
        ::close(m_descriptorToClose);
    // The pipe ends live until here rather than until close, because a wait that close has just
    // woken may still be polling the read end.
    if (m_wakePipeRead != -1)
        ::close(m_wakePipeRead);
    if (m_wakePipeWrite != -1)
        ::close(m_wakePipeWrite);
}

// The lock is held over the whole text so that counters, peer and name belong to the same moment.
// localAddress and reservedHandle take it again, which works only because it is recursive.
KSmartPtr<KString> KSocketPosix::description() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8Format("<KSocketPosix[tr %llu tw %llu]", (unsigned long long)m_bytesRead,
                           (unsigned long long)m_bytesWritten);
    if (m_peer)
        text->appendUTF8Format("[peer %K]", static_cast<KObject*>(m_peer.get()));
    KSmartPtr<KSocketEndpoint> local = localAddress();
    if (local)
        text->appendUTF8Format("[name %K]", static_cast<KObject*>(local.get()));
    text->appendUTF8Format("[wp %lld]>", (long long)reservedHandle());
    return text;
}

int32_t KSocketPosix::nativeHandle() { return descriptor(); }

// ---------------------------------------------------------------------------------------------
// Calls without the lock

int32_t KSocketPosix::beginCall() {
    // After a close the member is -1, so no new call can start on a descriptor that is about to
    // go. The caller must not call endCall after getting -1, since nothing was counted.
    if (m_descriptor == -1)
        return -1;
    ++m_callsInFlight;
    return m_descriptor;
}

void KSocketPosix::endCall() {
    // Example: close finds two calls in flight on descriptor 7 and stores 7. The first call out
    // takes the count from 2 to 1 and leaves 7 open; the second takes it to 0 and closes it. No
    // shutdown is asked for because close has already done it.
    if (--m_callsInFlight == 0 && m_descriptorToClose != -1) {
        closeDescriptor(m_descriptorToClose, false);
        m_descriptorToClose = -1;
    }
}

int32_t KSocketPosix::beginCallLocking() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return beginCall();
}

bool KSocketPosix::endCallLocking() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    endCall();
    // Read under the same lock as the count, so the caller learns of any close that ran before its
    // call was counted out.
    return m_closing != 0;
}

// Shutdown acts on the connection itself, so the peer sees the end even if another descriptor
// still refers to the same socket. A failing close is only logged: there is nothing left for a
// caller to do with the number.
void KSocketPosix::closeDescriptor(int32_t descriptor, bool shutDown) {
    if (shutDown)
        ::shutdown(descriptor, SHUT_RDWR);
    if (::close(descriptor) != 0)
        logMessage(kModule, this, kLogDebug, "socket %d close failed with %s", descriptor, std::strerror(errno));
}

// ---------------------------------------------------------------------------------------------
// Addresses and connections

KResult KSocketPosix::bind(KSocketEndpoint* endpoint) {
    SystemAddress address;
    // The address is prepared before the lock is taken, so an endpoint that cannot be written
    // fails without touching the socket.
    const KResult written = systemAddressOf(endpoint, &address);
    if (written != KResultOK)
        return written;
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The leading :: is needed, as the member function of the same name would otherwise be found
    // first.
    if (::bind(m_descriptor, address.get(), address.size()) != 0)
        return resultFromLastErrno();
    return KResultOK;
}

KResult KSocketPosix::connect(KSocketEndpoint* endpoint) {
    SystemAddress address;
    const KResult written = systemAddressOf(endpoint, &address);
    if (written != KResultOK)
        return written;
    int32_t descriptor;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Recorded before the attempt and kept when it fails, so peerAddress names the last
        // endpoint tried, not necessarily one that is connected.
        m_peer = endpoint;
        descriptor = beginCall();
    }
    // A socket switched to blocking mode may sit here; close wakes it with shutdown.
    const int result = ::connect(descriptor, address.get(), address.size());
    // Saved at once, because the locking and a possible close() in endCall can overwrite errno
    // before it is examined. The other unlocked calls do the same.
    const int error = errno;
    KLocker<KRecursiveMutex> lock(m_mutex);
    // With no descriptor nothing was counted, so endCall must be skipped or the count would go
    // negative. The system call then failed on -1 and its error is returned below.
    if (descriptor != -1) {
        endCall();
        if (m_closing)
            return KResultCancelled;
    }
    // On a non-blocking socket a connection still being set up also arrives here, as EINPROGRESS;
    // pollConnectWithTimeout can then wait for the outcome.
    if (result != 0)
        return resultFromErrno(error);
    return KResultOK;
}

KResult KSocketPosix::listen(int32_t backlog) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (::listen(m_descriptor, backlog) != 0)
        return resultFromLastErrno();
    return KResultOK;
}

KResult KSocketPosix::accept(KSmartPtr<KSocket>* socket) {
    const int32_t descriptor = beginCallLocking();
    if (descriptor == -1)
        return KResultNotReady;
    alignas(8) uint8_t address[kAddressBufferSize];
    socklen_t length = sizeof address;
    const int accepted = ::accept(descriptor, reinterpret_cast<sockaddr*>(address), &length);
    const int error = errno;
    if (endCallLocking()) {
        // No object owns the new descriptor yet, so it has to be closed by hand or it would leak.
        if (accepted >= 0)
            ::close(accepted);
        return KResultCancelled;
    }
    // An empty queue on a non-blocking listener also takes this path: EAGAIN goes through the
    // general errno mapping, not to KResultNoData as it does in receiveFrom.
    if (accepted < 0)
        return resultFromErrno(error);

    // From here the connection object owns the descriptor and its destructor closes it. The TCP
    // protocol passed in makes that close shut the connection down first.
    KSmartPtr<KSocketPosix> connection = kNew<KSocketPosix>(accepted, IPPROTO_TCP);
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is set
    // again. A failure is logged and the connection is still handed out.
    int on = 1;
    if (ioctl(accepted, FIONBIO, &on) != 0)
        logMessage(kModule, connection.get(), kLogInfo, "setting non-blocking failed");
    connection->m_peer = KSocketEndpoint::endpointWithSockaddr(address, length);
    if (socket)
        *socket = connection;
    return KResultOK;
}

KSmartPtr<KSocketEndpoint> KSocketPosix::localAddress() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    alignas(8) uint8_t address[1024];
    socklen_t length = sizeof address;
    // The address is asked of the system each time instead of being stored, so it reflects a port
    // the system picked at bind or connect. Null stands for both a closed socket and a failed
    // query.
    if (m_descriptor == -1 || getsockname(m_descriptor, reinterpret_cast<sockaddr*>(address), &length) != 0)
        return nullptr;
    return KSocketEndpoint::endpointWithSockaddr(address, length);
}

KSmartPtr<KSocketEndpoint> KSocketPosix::peerAddress() { return kLockedValue(m_mutex, m_peer); }

// ---------------------------------------------------------------------------------------------
// Receive and send

KResult KSocketPosix::receiveFrom(void* buffer, uint64_t capacity, uint64_t* length,
                                  KSmartPtr<KSocketEndpoint>* endpoint) {
    const int32_t descriptor = beginCallLocking();
    if (descriptor == -1)
        return KResultNotReady;
    alignas(8) uint8_t address[kAddressBufferSize];
    socklen_t addressLength = sizeof address;
    const ssize_t received =
        ::recvfrom(descriptor, buffer, capacity, 0, reinterpret_cast<sockaddr*>(address), &addressLength);
    const int error = errno;
    const bool closedMeanwhile = endCallLocking();
    if (received < 0)
        return socketTransferFailure(error, closedMeanwhile, length, KResultNoData);
    // Bytes that arrived are handed out even when a close came in meanwhile; the nothing that a
    // shut-down socket answers is the close, not the peer's end.
    if (received == 0 && closedMeanwhile)
        return KResultCancelled;
    // A connected stream may report no sender address, and then the caller's endpoint stays as it
    // was. An endpoint passed in is updated in place, which spares a new object for each datagram
    // in a receive loop.
    if (endpoint && addressLength > 0) {
        if (*endpoint)
            (*endpoint)->updateFromSockaddr(address, addressLength);
        else
            *endpoint = KSocketEndpoint::endpointWithSockaddr(address, addressLength);
    }
    if (length)
        *length = uint64_t(received);
    {
        // A second, short lock: the counter is shared with description, and the call has already
        // been counted out above.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_bytesRead += uint64_t(received);
    }
    return received == 0 ? KResultEndOfStream : KResultOK;
}

KResult KSocketPosix::sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) {
    SystemAddress address;
    // Without an endpoint the data goes to the connected peer through send, and the address stays
    // unused.
    if (endpoint) {
        const KResult written = systemAddressOf(endpoint, &address);
        if (written != KResultOK) {
            logMessage(kModule, this, kLogDebug, "failed to obtain socket address, failing");
            return written;
        }
    }
    const int32_t descriptor = beginCallLocking();
    if (descriptor == -1)
        return KResultNotReady;
    // A peer that went away must give a result, not SIGPIPE, which would end the process.
    const ssize_t count = endpoint ? ::sendto(descriptor, bytes, length, MSG_NOSIGNAL, address.get(), address.size())
                                   : ::send(descriptor, bytes, length, MSG_NOSIGNAL);
    const int error = errno;
    bool closedMeanwhile;
    {
        // The steps of endCallLocking are written out so that the byte counter is updated under
        // the same lock.
        KLocker<KRecursiveMutex> lock(m_mutex);
        endCall();
        closedMeanwhile = m_closing != 0;
        // The system may take fewer bytes than offered: 4096 of 10000 counts 4096 here and in
        // sent, still with KResultOK. The caller has to send the rest.
        if (count > 0)
            m_bytesWritten += uint64_t(count);
    }
    if (count < 0)
        return socketTransferFailure(error, closedMeanwhile, sent, KResultInProgress);
    if (sent)
        *sent = uint64_t(count);
    return count == 0 ? KResultEndOfStream : KResultOK;
}

// ---------------------------------------------------------------------------------------------
// Waits

KResult KSocketPosix::ensureWakePipe() {
    // Made once and kept for the life of the socket, since every wait polls the same read end.
    // Both members are set together, so testing one is enough.
    if (m_wakePipeRead != -1)
        return KResultOK;
    int descriptors[2];
    if (pipe(descriptors) != 0) {
        const KResult code = resultFromLastErrno();
        logMessage(kModule, this, kLogDebug, "epic pipe %d", code);
        logMessage(kModule, this, kLogDebug, "pipe creation failed");
        return code;
    }
    m_wakePipeRead = descriptors[0];
    m_wakePipeWrite = descriptors[1];
    return KResultOK;
}

KResult KSocketPosix::pendingError() {
    // Reading SO_ERROR also clears it in the system, so the cause is reported once; a second query
    // finds 0 and gives KResultFail. That code also covers a poll that flagged trouble, such as a
    // hang-up, without a recorded error.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return resultFromLastErrno();
    return error == 0 ? KResultFail : resultFromErrno(error);
}

KResult KSocketPosix::waitForEvents(short events, double timeout, short* returned) {
    int32_t descriptor;
    int32_t wakeRead;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_descriptor == -1)
            return KResultNotReady;
        // Must come before beginCall: returning on a pipe failure after the call was counted would
        // leave the count raised, and close would then never see it reach 0. Both happen under one
        // lock, so a close either came earlier and left -1, or comes later and finds the pipe to
        // write to.
        const KResult pipeResult = ensureWakePipe();
        if (pipeResult != KResultOK)
            return pipeResult;
        descriptor = beginCall();
        wakeRead = m_wakePipeRead;
    }

    pollfd entries[2];
    entries[0].fd = descriptor;
    entries[0].events = events;
    entries[1].fd = wakeRead;
    entries[1].events = POLLIN;
    // Signals (the crash reporter's, a debugger's) interrupt poll; the wait goes on for what is
    // left of the time-out instead of failing.
    const double deadline = timeout < 0 ? 0 : monotonicSeconds() + timeout;
    int ready;
    int error = 0;
    for (;;) {
        entries[0].revents = 0;
        entries[1].revents = 0;
        // Recomputed on each round: with a time-out of 5 and a signal after 2 seconds, the next
        // poll gets about 3000 ms. The lower bound of 0 matters because a slightly negative rest
        // would be taken as a wait without limit.
        const double left = timeout < 0 ? -1 : std::max(0.0, deadline - monotonicSeconds());
        ready = ::poll(entries, 2, timeoutMilliseconds(left));
        error = errno;
        if (ready >= 0 || error != EINTR)
            break;
    }

    KLocker<KRecursiveMutex> lock(m_mutex);
    endCall();
    // Checked before the poll result, so a close wins even when the socket became ready at the
    // same moment. It also covers the case where only the wake pipe was readable.
    if (m_closing)
        return KResultCancelled;
    if (ready < 0)
        return resultFromErrno(error);
    if (ready == 0)
        return KResultNoData;
    *returned = entries[0].revents;
    return KResultOK;
}

KResult KSocketPosix::pollReadWithTimeout(double timeout) {
    short events = 0;
    const KResult result = waitForEvents(POLLIN, timeout, &events);
    if (result != KResultOK)
        return result;
    // Tested before the error and hang-up bits, so that data still buffered when the peer hangs up
    // can be read first. Only a hang-up without readable data is reported as the end of the
    // stream.
    if (events & POLLIN)
        return KResultOK;
    if (events & (POLLERR | POLLNVAL)) {
        // waitForEvents has released the lock by now, and pendingError needs it to read
        // m_descriptor. If a close slips in between, the query fails on -1 and that error is
        // returned.
        KLocker<KRecursiveMutex> lock(m_mutex);
        return pendingError();
    }
    if (events & POLLHUP)
        return KResultEndOfStream;
    return KResultOK;
}

KResult KSocketPosix::pollWriteWithTimeout(double timeout) {
    short events = 0;
    const KResult result = waitForEvents(POLLOUT, timeout, &events);
    // Time-outs of the write side are reported as KResultInProgress, matching what sendTo gives
    // when it cannot send now; the read side keeps KResultNoData.
    if (result == KResultNoData)
        return KResultInProgress;
    if (result != KResultOK)
        return result;
    if (!(events & (POLLERR | POLLHUP | POLLNVAL)))
        return KResultOK;
    KLocker<KRecursiveMutex> lock(m_mutex);
    return pendingError();
}

// A pending connect makes the socket writable when it succeeds and raises an error event when it
// fails, so the write wait gives the answer, with the cause taken from SO_ERROR.
KResult KSocketPosix::pollConnectWithTimeout(double timeout) { return pollWriteWithTimeout(timeout); }

KResult KSocketPosix::pollReadWriteWithTimeout(bool* readable, bool* writable, double timeout) {
    short events = 0;
    const KResult result = waitForEvents(POLLIN | POLLOUT, timeout, &events);
    if (result == KResultNoData)
        return KResultInProgress;
    if (result != KResultOK)
        return result;
    if (events & POLLERR) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return pendingError();
    }
    // Here a hang-up is reported even if data is readable, unlike in pollReadWithTimeout. The two
    // flags are written only on KResultOK and keep their old values otherwise.
    if (events & POLLHUP)
        return KResultEndOfStream;
    if (readable)
        *readable = (events & POLLIN) != 0;
    if (writable)
        *writable = (events & POLLOUT) != 0;
    return KResultOK;
}

// ---------------------------------------------------------------------------------------------
// Close

void KSocketPosix::close() {
    // Pending asynchronous work goes first, while the descriptor can still be taken out of the
    // loops: once it is closed the system forgets it silently, the registration would never fire
    // and the loop and the socket would keep each other for ever.
    cancelConnect();
    cancelAccept();

    KLocker<KRecursiveMutex> lock(m_mutex);
    // Never reset, so each counted call that comes out after this point sees the close. It is set
    // before the wake-up and under the lock, so a woken wait cannot miss it.
    m_closing = 1;
    // The byte is never read back, so the pipe stays readable and one write wakes all waits,
    // however many threads are polling.
    if (m_wakePipeWrite != -1) {
        const char zero = 0;
        if (::write(m_wakePipeWrite, &zero, 1) < 0)
            logMessage(kModule, this, kLogDebug, "wake write failed with %s", std::strerror(errno));
    } else {
        logMessage(kModule, this, kLogDebug, "no pipe for wake!");
    }
    // A repeated close ends here, as the first one already took the descriptor away.
    if (m_descriptor == -1)
        return;
    const int32_t descriptor = m_descriptor;
    m_descriptor = -1;
    // A detached descriptor is only forgotten, neither shut down nor closed; whoever fetched its
    // number now has to close it.
    if (m_keepDescriptor)
        return;
    if (m_callsInFlight > 0) {
        // The pipe has woken the waits; shutdown also ends a receive, send, accept or connect
        // that blocks in the system (a socket switched to blocking mode). The last of them to
        // come out closes the descriptor.
        ::shutdown(descriptor, SHUT_RDWR);
        m_descriptorToClose = descriptor;
        return;
    }
    closeDescriptor(descriptor, m_protocol == IPPROTO_TCP);
}

// The number is a snapshot and is not counted as a call in flight, so a close on another thread
// may make it stale at any time.
int32_t KSocketPosix::descriptor() { return kLockedValue(m_mutex, m_descriptor); }

KResult KSocketPosix::detachDescriptor() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The socket goes on using the descriptor; the mark only changes what close and the destructor
    // do. It must be set before close, since a descriptor already left to the last call in flight
    // is closed regardless.
    m_keepDescriptor = true;
    return KResultOK;
}

// ---------------------------------------------------------------------------------------------
// Options

KResult KSocketPosix::setIntOption(int level, int name, int value) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (setsockopt(m_descriptor, level, name, &value, sizeof value) != 0)
        return resultFromLastErrno();
    return KResultOK;
}

int32_t KSocketPosix::intOption(int level, int name) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    int value = 0;
    socklen_t size = sizeof value;
    // A result of 0 can mean a closed socket, a failed query or an option that really is 0;
    // callers cannot tell these apart.
    if (m_descriptor == -1 || getsockopt(m_descriptor, level, name, &value, &size) != 0)
        return 0;
    return value;
}

KResult KSocketPosix::setBroadcast(bool enable) { return setIntOption(SOL_SOCKET, SO_BROADCAST, enable ? 1 : 0); }

KResult KSocketPosix::setMulticastTTL(int32_t ttl) { return setIntOption(IPPROTO_IP, IP_MULTICAST_TTL, ttl); }

KResult KSocketPosix::changeMembership(int option, uint32_t group, uint32_t interface) {
    ip_mreq request;
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = interface;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (setsockopt(m_descriptor, IPPROTO_IP, option, &request, sizeof request) != 0)
        return resultFromLastErrno();
    return KResultOK;
}

KResult KSocketPosix::joinMulticastGroup(uint32_t group, uint32_t interface) {
    return changeMembership(IP_ADD_MEMBERSHIP, group, interface);
}

KResult KSocketPosix::leaveMulticastGroup(uint32_t group, uint32_t interface) {
    return changeMembership(IP_DROP_MEMBERSHIP, group, interface);
}

namespace {

// A buffer size counts as set only when the socket reports back the size asked for: the kernel
// may adjust it, and the caller must then not rely on it.
KResult confirmBufferSize(int descriptor, int name, int32_t size) {
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(descriptor, SOL_SOCKET, name, &value, &length) != 0 || value != size)
        return KResultFail;
    return KResultOK;
}

}  // namespace

int32_t KSocketPosix::bufferSize(int name) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_descriptor == 0 ? 0 : intOption(SOL_SOCKET, name);
}

KResult KSocketPosix::setBufferSize(int name, int32_t size) {
    // Held over setting and reading back, so no other thread can change the size or close the
    // socket in between. KResultFail does not mean that nothing changed: the new size may be in
    // force when only the comparison fails.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (setIntOption(SOL_SOCKET, name, size) != KResultOK)
        return KResultFail;
    return confirmBufferSize(m_descriptor, name, size);
}

int32_t KSocketPosix::receiveBufferSize() { return bufferSize(SO_RCVBUF); }
KResult KSocketPosix::setReceiveBufferSize(int32_t size) { return setBufferSize(SO_RCVBUF, size); }
int32_t KSocketPosix::sendBufferSize() { return bufferSize(SO_SNDBUF); }
KResult KSocketPosix::setSendBufferSize(int32_t size) { return setBufferSize(SO_SNDBUF, size); }

bool KSocketPosix::isKeepAlive() { return intOption(SOL_SOCKET, SO_KEEPALIVE) != 0; }

KResult KSocketPosix::setKeepAlive(bool enable) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    int value = enable ? 1 : 0;
    // Every failure becomes plain KResultFail; the errno is not passed on as it is by
    // setIntOption.
    return setsockopt(m_descriptor, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0 ? KResultOK : KResultFail;
}

int32_t KSocketPosix::keepAliveIdle() { return intOption(IPPROTO_TCP, TCP_KEEPIDLE); }
KResult KSocketPosix::setKeepAliveIdle(int32_t seconds) { return setIntOption(IPPROTO_TCP, TCP_KEEPIDLE, seconds); }
int32_t KSocketPosix::keepAliveInterval() { return intOption(IPPROTO_TCP, TCP_KEEPINTVL); }
KResult KSocketPosix::setKeepAliveInterval(int32_t seconds) {
    return setIntOption(IPPROTO_TCP, TCP_KEEPINTVL, seconds);
}
int32_t KSocketPosix::keepAliveCount() { return intOption(IPPROTO_TCP, TCP_KEEPCNT); }
KResult KSocketPosix::setKeepAliveCount(int32_t count) { return setIntOption(IPPROTO_TCP, TCP_KEEPCNT, count); }
int32_t KSocketPosix::receiveLowWatermark() { return intOption(SOL_SOCKET, SO_RCVLOWAT); }
int32_t KSocketPosix::sendLowWatermark() { return intOption(SOL_SOCKET, SO_SNDLOWAT); }
KResult KSocketPosix::setReceiveLowWatermark(int32_t bytes) {
    // Raised to at least 1, so 0 and -5 both set 1: a receive becomes ready at the first byte.
    return setIntOption(SOL_SOCKET, SO_RCVLOWAT, bytes > 0 ? bytes : 1);
}

KResult KSocketPosix::setBlocking(bool blocking) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // FIONBIO takes the opposite sense, 1 for non-blocking. After a switch to blocking mode,
    // receive, send, accept and connect may sit in the system, and close relies on shutdown to end
    // them.
    int nonBlocking = blocking ? 0 : 1;
    if (ioctl(m_descriptor, FIONBIO, &nonBlocking) != 0) {
        const KResult code = resultFromLastErrno();
        logMessage(kModule, this, kLogDebug, "socket blocking %d failed", blocking ? 1 : 0);
        return code;
    }
    return KResultOK;
}

KResult KSocketPosix::setTimeoutOption(int option, double seconds) {
    // A zero timeval means no time-out to the system, so 0 and negative seconds both switch the
    // limit off. The limit only affects calls on a socket in blocking mode; the poll waits take
    // their own time-out.
    const timeval tv = timevalFromSeconds(seconds);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (setsockopt(m_descriptor, SOL_SOCKET, option, &tv, sizeof tv) != 0)
        return resultFromLastErrno();
    return KResultOK;
}

KResult KSocketPosix::setReceiveTimeout(double seconds) { return setTimeoutOption(SO_RCVTIMEO, seconds); }

KResult KSocketPosix::setSendTimeout(double seconds) { return setTimeoutOption(SO_SNDTIMEO, seconds); }

KResult KSocketPosix::setNoDelay() { return setIntOption(IPPROTO_TCP, TCP_NODELAY, 1); }

KResult KSocketPosix::noDelay(bool* enabled) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    int value = 0;
    socklen_t size = sizeof value;
    if (getsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &value, &size) != 0)
        return resultFromLastErrno();
    if (enabled)
        *enabled = value != 0;
    return KResultOK;
}

int64_t KSocketPosix::pendingOutputBytes() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    int value = 0;
    // Asks how many bytes the socket's send queue still holds. Failure is -1 because 0 is a valid
    // answer, an empty queue.
    if (m_descriptor == -1 || ioctl(m_descriptor, TIOCOUTQ, &value) != 0)
        return -1;
    return value;
}

int64_t KSocketPosix::reservedHandle() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // This socket type has no such handle, so the answer is fixed; description prints it as the wp
    // value.
    return -1;
}

// The value is narrowed to int, the type the system expects; the range check is left to
// setsockopt, whose error is returned.
KResult KSocketPosix::setTTL(long long ttl) { return setIntOption(IPPROTO_IP, IP_TTL, int(ttl)); }

KResult KSocketPosix::ttl(long long* ttl) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    int value = 0;
    socklen_t size = sizeof value;
    // Unlike intOption, this returns the error separately from the value, so a failed query cannot
    // pass for a TTL of 0. A null pointer still tests whether the query works.
    if (getsockopt(m_descriptor, IPPROTO_IP, IP_TTL, &value, &size) != 0)
        return resultFromLastErrno();
    if (ttl)
        *ttl = value;
    return KResultOK;
}
