// The framework's socket: a reference-counted object around one socket, through which every
// network path of the program goes. KSocket is the abstract layer (counters, lock, run-loop
// plumbing of asynchronous connect and accept, the composite operations); KServerSocket adds
// listening and accepting; KSocketPosix is the descriptor-backed implementation. Other layers
// derive their own sockets (reliable UDP, virtual sockets), so the virtual operations below are
// a contract: add new ones at the end.
//
// Results: 0 done, KResultFail failure, KResultTimeout time-out of a composite operation, KResultCancelled closed while
// waiting, KResultOverflow an address that does not fit, KResultNotImplemented not offered by this kind of socket,
// KResultInProgress in progress / would block / no writability within the time-out, KResultNoData nothing to read / no
// readability within the time-out, KResultEndOfStream the peer closed, -104 to -107 the network's refusals,
// KResultNotReady no descriptor (closed or never opened); other system errors through resultFromErrno.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/MRunLoopSource.h"

#include <cstdint>

class KRunLoop;
class KSocket;
class KSocketEndpoint;

// Socket kinds; the families are KSocketAddress's.
enum : int32_t {
    KSocketKindTCP = 0,
    KSocketKindUDP = 1,
    KSocketKindICMP = 2,
};

// Performed on the run loop's thread with (the socket, the result).
typedef KSelectorMethod<KSocket*, KResult> KSocketConnectSelector;
// Performed on the run loop's thread with (the listening socket, the result, the accepted
// socket or null).
typedef KSelectorMethod<KSocket*, KResult, KSocket*> KSocketAcceptSelector;

K_CLASS_STATICS(KSocket);

class KSocket : public KInheritsImplements1<KObject, MRunLoopSource, KSocket_statics::typeNameVal> {
public:
    ~KSocket() override;

    // ---- Creation. Every socket made here is non-blocking. A socket whose socket() call failed
    // still exists and answers KResultNotReady to receive, send, accept and the waits.

    // Null for a combination that does not exist (IPv6 ICMP, unknown family or kind). Datagram
    // sockets never get SO_REUSEADDR, whatever is asked; Unix-domain sockets are always streams.
    static KSmartPtr<KSocket> socketWithFamily(int32_t family, int32_t kind, bool reuseAddress);
    static KSmartPtr<KSocket> socketWithFamilyAndKind(int32_t family, int32_t kind);
    static KSmartPtr<KSocket> tcpSocket(int32_t family);
    // The flag is kept for the callers' sake and has no effect.
    static KSmartPtr<KSocket> udpSocket(int32_t family, bool flag);
    static KSmartPtr<KSocket> unixSocket();
    // Null when no socket can be made or bind fails.
    static KSmartPtr<KSocket> tcpSocketBoundToEndpoint(KSocketEndpoint* endpoint, bool reuseAddress);
    static KSmartPtr<KSocket> udpSocketBoundToEndpoint(KSocketEndpoint* endpoint, bool flag);

    // ---- KObject.

    KSmartPtr<KString> description() override;

    // ---- Virtual operations.

    virtual KResult bind(KSocketEndpoint* endpoint) = 0;
    // KResultInProgress while a non-blocking connect is in progress.
    virtual KResult connect(KSocketEndpoint* endpoint) = 0;
    // connect, then a wait for writability; KResultTimeout when nothing happened within the time-out.
    virtual KResult connectWithTimeout(KSocketEndpoint* endpoint, double timeout);
    // A connect that finishes at once (0) or fails at once is reported only by the result and
    // the selector is never performed. On KResultInProgress the socket is registered with the run loop and
    // the selector is performed there once with 0, KResultFail (error) or KResultEndOfStream (peer closed). `name` is
    // the registration's tag: a constant text (not copied), null for "socket connect".
    virtual KResult connectAsync(KRunLoop* runLoop, KSocketEndpoint* endpoint, KSocketConnectSelector* selector,
                                 const char* name);
    // The selector of a pending asynchronous connect is then never performed; it is let go at once
    // rather than kept until the next connect, since it holds its target, which often holds this socket.
    virtual void cancelConnect();
    // Never waits. 0 with at least one byte in `length`, KResultNoData (length 0) when nothing is there,
    // KResultEndOfStream when the peer closed. With `endpoint`, the sender is stored there: an endpoint that is
    // already there is updated in place, so a loop over datagrams allocates nothing.
    virtual KResult receiveFrom(void* buffer, uint64_t capacity, uint64_t* length,
                                KSmartPtr<KSocketEndpoint>* endpoint) = 0;
    // May move fewer bytes than asked; KResultInProgress (count 0) when it would block.
    virtual KResult sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) = 0;
    virtual KResult read(void* buffer, uint64_t capacity, uint64_t* length, KSmartPtr<KSocketEndpoint>* endpoint);
    virtual KResult write(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint);
    // The waits. A negative time-out waits without limit. Closing the socket from another thread
    // ends a wait at once with KResultCancelled.
    virtual KResult pollConnectWithTimeout(double timeout) = 0;
    // 0 readable, KResultNoData nothing within the time-out, KResultEndOfStream hang-up, or the pending socket error.
    virtual KResult pollReadWithTimeout(double timeout) = 0;
    // 0 writable, KResultInProgress nothing within the time-out, or the pending socket error.
    virtual KResult pollWriteWithTimeout(double timeout) = 0;
    virtual KResult pollReadWriteWithTimeout(bool* readable, bool* writable, double timeout) = 0;
    virtual KSmartPtr<KSocketEndpoint> localAddress() = 0;
    virtual KSmartPtr<KSocketEndpoint> peerAddress() = 0;
    virtual KResult setBroadcast(bool enable);
    virtual KResult setMulticastTTL(int32_t ttl);
    // Group and interface: IPv4 addresses in network order.
    virtual KResult joinMulticastGroup(uint32_t group, uint32_t interface);
    virtual KResult leaveMulticastGroup(uint32_t group, uint32_t interface);
    // Final, and the way another thread cancels a wait on the socket.
    virtual void close() = 0;
    virtual int32_t descriptor() = 0;
    virtual int32_t readWaitHandle();
    virtual uint64_t bytesRead();
    virtual uint64_t bytesWritten();
    virtual int32_t receiveBufferSize();
    // -1 whenever the size read back differs from the size asked for, also when the system
    // applied a size of its own (Linux doubles it).
    virtual KResult setReceiveBufferSize(int32_t size);
    virtual int32_t sendBufferSize();
    virtual KResult setSendBufferSize(int32_t size);
    virtual bool isKeepAlive();
    virtual KResult setKeepAlive(bool enable);
    virtual int32_t keepAliveIdle();
    virtual KResult setKeepAliveIdle(int32_t seconds);
    virtual int32_t keepAliveInterval();
    virtual KResult setKeepAliveInterval(int32_t seconds);
    virtual int32_t keepAliveCount();
    virtual KResult setKeepAliveCount(int32_t count);
    virtual int32_t receiveLowWatermark();
    virtual int32_t sendLowWatermark();
    // From then on neither close nor destruction touches the descriptor: whoever took it over
    // owns it.
    virtual KResult detachDescriptor();
    virtual KResult setBlocking(bool blocking);
    virtual KResult setReceiveTimeout(double seconds);
    virtual KResult setSendTimeout(double seconds);
    // Sets TCP_NODELAY; it never clears it.
    virtual KResult setNoDelay();
    virtual KResult noDelay(bool* enabled);
    virtual KResult reservedOperation();
    // Bytes queued but not yet sent; -1 when unknown.
    virtual int64_t pendingOutputBytes();
    virtual int64_t reservedHandle();
    virtual KResult setTTL(long long ttl);
    virtual KResult ttl(long long* ttl);
    // SO_RCVLOWAT: a wait for readability ends only once this many bytes are queued (or the peer
    // closed, or an error came); reads themselves still take whatever is there.
    virtual KResult setReceiveLowWatermark(int32_t bytes);

protected:
    KSocket();

    // Guards every field of the socket and of its subclasses. Never held while calling into a
    // run loop: loops ask a socket for its descriptor under their own lock.
    KRecursiveMutex m_mutex;
    uint64_t m_bytesRead;
    uint64_t m_bytesWritten;
    // A pending asynchronous connect; the selector's target is retained while it is stored.
    // The registration is made outside the lock, so a cancel can slip in before it exists: each
    // start counts a generation, and a start whose own generation was cancelled meanwhile takes
    // its registration out again.
    KSmartPtr<KRunLoop> m_connectRunLoop;
    KSmartPtr<KSocketConnectSelector> m_connectSelector;
    uint64_t m_connectGeneration;
    bool m_connectCancelled;
    // A pending asynchronous accept (KServerSocket), the same way.
    bool m_acceptScheduled;
    KSmartPtr<KRunLoop> m_acceptRunLoop;
    KSmartPtr<KSocketAcceptSelector> m_acceptSelector;
    uint64_t m_acceptGeneration;
    bool m_acceptCancelled;

private:
    void connectReady(KObject* source, uint32_t events);
};
