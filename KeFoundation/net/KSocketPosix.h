// The BSD socket. Descriptors are always non-blocking; blocking with a time-out is poll() on the
// socket plus a private wake pipe, so that close from another thread ends a wait at once.
//
// A descriptor is never closed while another thread is inside a system call with it: close
// marks the socket, wakes the waiters (pipe, and shutdown for calls that may block in the
// system) and leaves the close() itself to the last call that comes out. Otherwise the number
// could be reused by a connection opened meanwhile and the late call would read or write that
// connection.
#pragma once

#include "core/MRunLoopSourceNative.h"
#include "net/KServerSocket.h"

class KSocketEndpoint;

K_CLASS_STATICS(KSocketPosix);

class KSocketPosix
    : public KInheritsImplements1<KServerSocket, MRunLoopSourceNative, KSocketPosix_statics::typeNameVal> {
public:
    // Takes over an open descriptor (or -1); `protocol` is the one given to socket().
    KSocketPosix(int32_t descriptor, int32_t protocol);
    ~KSocketPosix() override;

    KSmartPtr<KString> description() override;

    // MRunLoopSourceNative
    int32_t nativeHandle() override;

    KResult bind(KSocketEndpoint* endpoint) override;
    KResult connect(KSocketEndpoint* endpoint) override;
    KResult receiveFrom(void* buffer, uint64_t capacity, uint64_t* length,
                        KSmartPtr<KSocketEndpoint>* endpoint) override;
    KResult sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) override;
    KResult pollConnectWithTimeout(double timeout) override;
    KResult pollReadWithTimeout(double timeout) override;
    KResult pollWriteWithTimeout(double timeout) override;
    KResult pollReadWriteWithTimeout(bool* readable, bool* writable, double timeout) override;
    KSmartPtr<KSocketEndpoint> localAddress() override;
    KSmartPtr<KSocketEndpoint> peerAddress() override;
    KResult setBroadcast(bool enable) override;
    KResult setMulticastTTL(int32_t ttl) override;
    KResult joinMulticastGroup(uint32_t group, uint32_t interface) override;
    KResult leaveMulticastGroup(uint32_t group, uint32_t interface) override;
    void close() override;
    int32_t descriptor() override;
    int32_t receiveBufferSize() override;
    KResult setReceiveBufferSize(int32_t size) override;
    int32_t sendBufferSize() override;
    KResult setSendBufferSize(int32_t size) override;
    bool isKeepAlive() override;
    KResult setKeepAlive(bool enable) override;
    int32_t keepAliveIdle() override;
    KResult setKeepAliveIdle(int32_t seconds) override;
    int32_t keepAliveInterval() override;
    KResult setKeepAliveInterval(int32_t seconds) override;
    int32_t keepAliveCount() override;
    KResult setKeepAliveCount(int32_t count) override;
    int32_t receiveLowWatermark() override;
    int32_t sendLowWatermark() override;
    KResult detachDescriptor() override;
    KResult setBlocking(bool blocking) override;
    KResult setReceiveTimeout(double seconds) override;
    KResult setSendTimeout(double seconds) override;
    KResult setNoDelay() override;
    KResult noDelay(bool* enabled) override;
    int64_t pendingOutputBytes() override;
    int64_t reservedHandle() override;
    KResult setTTL(long long ttl) override;
    KResult ttl(long long* ttl) override;
    KResult setReceiveLowWatermark(int32_t bytes) override;
    KResult listen(int32_t backlog) override;
    KResult accept(KSmartPtr<KSocket>* socket) override;

private:
    // Under m_mutex: the descriptor for a system call made without the lock, counted as in
    // flight, or -1 when there is none.
    int32_t beginCall();
    // Under m_mutex: the call is out; the last one closes a descriptor that close left behind.
    void endCall();
    // beginCall() under a lock of its own.
    int32_t beginCallLocking();
    // endCall() under a lock of its own; true when the socket was closed meanwhile.
    bool endCallLocking();
    // Under m_mutex. 0, or the code of a failing pipe().
    KResult ensureWakePipe();
    // The shared wait: poll() on the socket for `events` and on the wake pipe. On 0 the socket's
    // returned events are in `returned`; KResultCancelled when the socket was closed meanwhile.
    KResult waitForEvents(short events, double timeout, short* returned);
    // Under m_mutex: the mapped SO_ERROR, -1 when it is 0.
    KResult pendingError();
    KResult setIntOption(int level, int name, int value);
    // SO_RCVTIMEO or SO_SNDTIMEO set to seconds (0 for a negative time).
    KResult setTimeoutOption(int option, double seconds);
    // 0 when the query fails.
    int32_t intOption(int level, int name);
    int32_t bufferSize(int name);
    KResult setBufferSize(int name, int32_t size);
    KResult changeMembership(int option, uint32_t group, uint32_t interface);
    void closeDescriptor(int32_t descriptor, bool shutDown);

    int32_t m_descriptor;
    int32_t m_wakePipeRead;
    int32_t m_wakePipeWrite;
    KSmartPtr<KSocketEndpoint> m_peer;
    int32_t m_closing;
    int32_t m_protocol;
    bool m_keepDescriptor;
    // System calls made without the lock that are still inside the system.
    int32_t m_callsInFlight;
    // The descriptor close took away while calls were in flight; the last of them closes it.
    int32_t m_descriptorToClose;
};
